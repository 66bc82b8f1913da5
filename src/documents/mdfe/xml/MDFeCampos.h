// The fields of the MDF-e groups, each declared once for the writer and the reader: the leaves
// of the groups whose choices, conditions and lists stay in the writer's code.
#pragma once

#include "documents/dfe/CamposXML.h"
#include "documents/mdfe/model/MDFe.h"

namespace mdfe {

// The items of a collection, for a range loop.
template <class T>
class TItensMDFe {
public:
    explicit TItensMDFe(const TColecaoMDFe<T> &lista) : m_lista(lista) {}
    struct Iterador {
        const TColecaoMDFe<T> *lista;
        int i;
        const T *operator*() const { return lista->GetItem(i); }
        Iterador &operator++()
        {
            ++i;
            return *this;
        }
        bool operator!=(const Iterador &o) const { return i != o.i; }
    };
    Iterador begin() const { return {&m_lista, 0}; }
    Iterador end() const { return {&m_lista, m_lista.Count()}; }

private:
    const TColecaoMDFe<T> &m_lista;
};
template <class T>
TItensMDFe<T> itens(const TColecaoMDFe<T> &lista)
{
    return TItensMDFe<T>(lista);
}

// The fields from position `de` up to (not including) `ate` of a table, for a group whose code
// writes an element of its own between them.
template <class G>
dfe::TCamposXML<G> Trecho(const dfe::TCamposXML<G> &campos, int de, int ate = -1)
{
    return dfe::TCamposXML<G>(campos.begin() + de, ate < 0 ? campos.end() : campos.begin() + ate);
}

const dfe::TCamposXML<TinfMunCarregaCollectionItem> &CamposInfMunCarrega();
// cMun, xMun and UF as the writer settled them (the issuer's address of the model or normalised).
const dfe::TCamposXML<TenderEmit> &CamposEnderEmit();
const dfe::TCamposXML<TinfAdic> &CamposInfAdic();

// Modals.
const dfe::TCamposXML<TCompCollectionItem> &CamposComp();
const dfe::TCamposXML<TInfPrazoCollectionItem> &CamposInfPrazo();
// The vehicle's identification and capacities, before its owner.
const dfe::TCamposXML<TveicTracao> &CamposVeicTracao();
const dfe::TCamposXML<TveicReboqueCollectionItem> &CamposVeicReboque();
const dfe::TCamposXML<TcondutorCollectionItem> &CamposCondutor();
const dfe::TCamposXML<Taereo> &CamposAereo();
// The vessel and its voyage, before the terminal lists.
const dfe::TCamposXML<Taquav> &CamposAquav();
const dfe::TCamposXML<Tferrov> &CamposTrem();
const dfe::TCamposXML<TvagCollectionItem> &CamposVag();

// Documents and totals.
const dfe::TCamposXML<TinfCTCollectionItem> &CamposInfCT();
// The paper invoice after its issuer's CNPJ.
const dfe::TCamposXML<TinfNFCollectionItem> &CamposInfNF();
const dfe::TCamposXML<TinfUnidCargaCollectionItem> &CamposInfUnidCarga();
const dfe::TCamposXML<TPeriCollectionItem> &CamposPeri();
const dfe::TCamposXML<Ttot> &CamposTot();

} // namespace mdfe
