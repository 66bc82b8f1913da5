// The fields of the CT-e groups, each declared once for the writer and the reader: the leaves of
// the groups whose choices, conditions and lists stay in the writer's code. Versions are the
// layout's numbers (2, 3 and 4).
#pragma once

#include "documents/cte/model/CTe.h"
#include "documents/dfe/CamposXML.h"

namespace cte {

// The kind of document the model holds: its model code, and for model 57 its tpCTe.
TModeloCTe ModeloDoCTe(const TIde &ide);

// The items of a list, for a range loop.
template <class T>
class TItensCTe {
public:
    explicit TItensCTe(const TListaCTe<T> &lista) : m_lista(lista) {}
    struct Iterador {
        const TListaCTe<T> *lista;
        int i;
        T *operator*() const { return lista->GetItem(i); }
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
    const TListaCTe<T> &m_lista;
};
template <class T>
TItensCTe<T> itens(const TListaCTe<T> &lista)
{
    return TItensCTe<T>(lista);
}

// --- identification and complement ---

// Every ide element but the taker groups, the route list and the contingency pair, one
// declaration per tag; the date-times in their 2.00 form (from 3.00 on they carry the offset).
const dfe::TCamposXML<TIde> &CamposIde();
// The ide elements of one kind of document, in its order, with its occurrences.
const dfe::TCamposXML<TIde> &CamposIdeDoModelo(TModeloCTe modelo);
// The tags among them written as date-times of the layout.
bool CampoDataHoraIde(const QString &tag);
// dhCont and xJust, written in contingency (FS-DA) only.
const dfe::TCamposXML<TIde> &CamposIdeContingencia();

const dfe::TCamposXML<TCompl> &CamposCompl();
const dfe::TCamposXML<TFluxo> &CamposFluxo();
const dfe::TCamposXML<TPassCollectionItem> &CamposPass();
const dfe::TCamposXML<TSemData> &CamposSemData();
const dfe::TCamposXML<TComData> &CamposComData();
const dfe::TCamposXML<TNoPeriodo> &CamposNoPeriodo();
const dfe::TCamposXML<TSemHora> &CamposSemHora();
const dfe::TCamposXML<TComHora> &CamposComHora();
const dfe::TCamposXML<TNoInter> &CamposNoInter();
const dfe::TCamposXML<TObsContCollectionItem> &CamposObsCont();
const dfe::TCamposXML<TObsContCollectionItem> &CamposObsFisco();

// --- issuer and parties ---

// IE, IEST, xNome, xFant and CRT; the CNPJ and the address are written by the code.
const dfe::TCamposXML<TEmit> &CamposEmit();
const dfe::TCamposXML<TEnderEmit> &CamposEnderEmit();
// A party's address; the IDs are those of the sender's, each party numbers them from its own.
const dfe::TCamposXML<TEndereco> &CamposEndereco();
// The party's fields after its CNPJ/CPF, the address aside: IE, xNome, (xFant), fone, (ISUF),
// email; the simplified CT-e's taker starts with toma and indIEToma.
const dfe::TCamposXML<TToma> &CamposToma();
const dfe::TCamposXML<TRem> &CamposRem();
const dfe::TCamposXML<TExped> &CamposExped();
const dfe::TCamposXML<TReceb> &CamposReceb();
const dfe::TCamposXML<TDest> &CamposDest();
// The other taker inside ide: toma, then the party's fields as above.
const dfe::TCamposXML<TToma4> &CamposToma4();

// --- service value and taxes ---

const dfe::TCamposXML<TVPrest> &CamposVPrest();
const dfe::TCamposXML<TCompCollectionItem> &CamposComp();
const dfe::TCamposXML<TImp> &CamposImp();
const dfe::TCamposXML<TCST00> &CamposICMS00();
const dfe::TCamposXML<TCST20> &CamposICMS20();
const dfe::TCamposXML<TCST45> &CamposICMS45();
const dfe::TCamposXML<TCST60> &CamposICMS60();
const dfe::TCamposXML<TCST90> &CamposICMS90();
const dfe::TCamposXML<TICMSOutraUF> &CamposICMSOutraUF();
// The fixed CST "90" (from 3.00) and indSN.
const dfe::TCamposXML<TICMSSN> &CamposICMSSN();
const dfe::TCamposXML<TICMSUFFim> &CamposICMSUFFim();
const dfe::TCamposXML<TinfTribFed> &CamposInfTribFed();

// --- normal content ---

// vCarga, proPred, xOutCat and vCargaAverb; the quantities are the code's.
const dfe::TCamposXML<TInfCarga> &CamposInfCarga();
const dfe::TCamposXML<TInfQCollectionItem> &CamposInfQ();
// The paper invoice's fields before its units.
const dfe::TCamposXML<TInfNFCollectionItem> &CamposInfNF();
// PIN and dPrev; the key is the code's.
const dfe::TCamposXML<TInfNFeCollectionItem> &CamposInfNFe();
const dfe::TCamposXML<TInfOutrosCollectionItem> &CamposInfOutros();
// The earlier issuer's UF and xNome; its number and IE are the code's.
const dfe::TCamposXML<TEmiDocAntCollectionItem> &CamposEmiDocAnt();
const dfe::TCamposXML<TIdDocAntPapCollectionItem> &CamposIdDocAntPap();
// respSeg, xSeg, nApol, and the CT-e's nAver and vCarga.
const dfe::TCamposXML<TSegCollectionItem> &CamposSeg();
// The 2.00 form; the 3.00 form's nONU and qTotEmb, and its infTotAP pair.
const dfe::TCamposXML<TPeriCollectionItem> &CamposPeri2();
const dfe::TCamposXML<TPeriCollectionItem> &CamposPeri3();
const dfe::TCamposXML<TPeriCollectionItem> &CamposInfTotAP();
const dfe::TCamposXML<TVeicNovosCollectionItem> &CamposVeicNovos();
const dfe::TCamposXML<TFat> &CamposFat();
const dfe::TCamposXML<TDupCollectionItem> &CamposDup();
// The paper document's fields after its CNPJ/CPF.
const dfe::TCamposXML<TRefNF> &CamposRefNF();

// --- modal groups ---

// The 2.00 road fields after RNTRC: dPrev, lota and CIOT.
const dfe::TCamposXML<TRodo> &CamposRodo2();
const dfe::TCamposXML<TOccCollectionItem> &CamposOcc();
const dfe::TCamposXML<TValePedCollectionItem> &CamposValePed();
// The vehicle's fields before its UF and owner.
const dfe::TCamposXML<TVeicCollectionItem> &CamposVeic();
const dfe::TCamposXML<TMotoCollectionItem> &CamposMoto();
// nMinu, nOCA and dPrevAereo, then the 2.00 xLAgEmi and IdT.
const dfe::TCamposXML<TAereo> &CamposAereo();
const dfe::TCamposXML<TTarifa> &CamposTarifa();
// The waterway group's fields by version; balsa and detCont are the code's, between them.
const dfe::TCamposXML<TAquav> &CamposAquav();
const dfe::TCamposXML<TInfNFAquavCollectionItem> &CamposInfNFAquav();
const dfe::TCamposXML<TDetVagCollectionItem> &CamposDetVag();
const dfe::TCamposXML<TDuto> &CamposDuto();
// COTM and indNegociavel; the insurance group is the code's.
const dfe::TCamposXML<TMultimodal> &CamposMultimodal();

// --- CT-e OS, GTV-e and simplified CT-e ---

// nDoc, serie, subserie, dEmi and vDoc (the BP-e key is the code's).
const dfe::TCamposXML<TinfDocRefCollectionItem> &CamposInfDocRef();
const dfe::TCamposXML<TinfGTVeCompCollectionItem> &CamposGTVeComp();
const dfe::TCamposXML<TinfEspecieCollectionItem> &CamposInfEspecie();
const dfe::TCamposXML<TinfVeiculoCollectionItem> &CamposInfVeiculo();
const dfe::TCamposXML<TdetCollectionItem> &CamposDet();
const dfe::TCamposXML<Ttotal> &CamposTotal();

// --- closing groups ---

// xContato, email and fone; the CNPJ and the security code's pair are the code's.
const dfe::TCamposXML<TinfRespTec> &CamposInfRespTec();
// dEmi; the key is the code's.
const dfe::TCamposXML<TInfCteAnu> &CamposInfCteAnu();

} // namespace cte
