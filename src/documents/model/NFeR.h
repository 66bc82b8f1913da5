// TNFeR: reads the XML of one NF-e or NFC-e, bare or inside nfeProc, back into a TNFe.
#pragma once

#include "documents/dfe/Leitor.h"
#include "documents/model/NFeCampos.h"
#include "documents/model/NFe.h"

namespace docfiscal {

class TNFeR {
public:
    // The model is filled in place and is not owned.
    explicit TNFeR(TNFe &AOwner);

    // The caller puts the XML text here before LerXml.
    dfe::TLeitor Leitor;
    TNFe &NFe;

    // Reads Leitor.Arquivo into NFe; true when the whole text was gone through. Throws base::Error
    // with a Portuguese text when the document cannot be read (no Id or versao in infNFe, an item
    // number or a date that is no number); what was read before the failure stays in the model.
    bool LerXml();

private:
    // Frame, parties and closing groups.
    void lerInfNFe();
    void lerIde();
    void lerNFref();
    void lerEmit();
    void lerEndereco(const dfe::TCamposXML<TEndereco> &tabela, TEndereco &ender);
    void lerAvulsa();
    void lerDest();
    void lerLocal(bool retirada, TLocal &local);
    void lerAutXML();
    void lerInfIntermed();
    void lerInfAdic();
    void lerExportaCompra();
    void lerCana();
    void lerInfRespTec();
    void lerSignature();
    void lerInfNFeSupl();
    void lerAgropecuario();
    void lerProtNFe();

    // Items and products.
    void lerItens();
    void lerItem(const QString &numero);
    void lerProd(TProd &prod);
    void lerCredPresumido(TProd &prod);
    void lerNVE(TProd &prod);
    void lerDI(TProd &prod);
    void lerDetExport(TProd &prod);
    void lerRastro(TProd &prod);
    void lerMed(TProd &prod);
    void lerArma(TProd &prod);
    void lerComb(TComb &comb);

    // Taxes and the item's closing groups.
    void lerImposto(TDetCollectionItem &item);
    void lerICMS(TICMS &icms);
    void lerIPI(TIPI &ipi);
    void lerPIS(TImposto &imposto);
    void lerCOFINS(TImposto &imposto);
    void lerImpostoDevolObsItem(TDetCollectionItem &item);

    // Totals, transport, billing and payment.
    void lerTotal();
    void lerICMSTot(TICMSTot &tot);
    void lerISSQNtot(TISSQNtot &tot);
    void lerTransp();
    void lerVol();
    void lerCobr();
    void lerPag();
    void lerDetPag(TpagCollectionItem &pag);

    // Field reads on Leitor.Grupo; an absent tag gives an empty text, 0 or a null date.
    QString texto(const QString &tag);     // entities decoded
    QString bruto(const QString &tag);     // as written
    int inteiro(const QString &tag);       // digits only
    Currency moeda(const QString &tag);    // exact, from the decimal text
    double real(const QString &tag);
    QDateTime data(const QString &tag);
    QDateTime dataHora(const QString &tag);
    QDateTime hora(const QString &tag);
    template <typename E>
    E codigo(E (*conversor)(bool &, const QString &), const QString &tag)
    {
        bool ok = false;
        return conversor(ok, texto(tag));
    }
    // The fields of a group's table that the document's layout has.
    template <class G>
    void campos(const dfe::TCamposXML<G> &tabela, G &grupo)
    {
        dfe::rCampos(Leitor, tabela, grupo, m_versao);
    }
    // The group `tag` at `nivel` (its `item`-th occurrence); true when it is there.
    bool grupo(int nivel, const QString &tag, int item = 1);

    QChar m_aspas = QLatin1Char('"');
    double m_versao = 0;
    bool v3() const { return m_versao >= 3.0; }
    bool v4() const { return m_versao >= 4.0; }
};

} // namespace docfiscal
