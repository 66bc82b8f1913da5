// TMDFeR: infDoc by unloading municipality with its five document lists, their transport and
// cargo units and dangerous goods; the insurance and the predominant product.
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/ValorCampo.h"
#include "documents/mdfe/xml/MDFeCampos.h"
#include "documents/mdfe/xml/MDFeR.h"

using namespace dfe;

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

// A decimal text rounded to the four places of the model; 0 when it is no number.
Currency quatroCasas(const QString &texto)
{
    // canonico receives the text in plain decimal form and the rounding is done on that text,
    // before the conversion to Currency: 1.23456 becomes 1.2346.
    QString canonico;
    Currency valor;
    if (NumeroDeTexto(texto, canonico))
        Currency::tryParse(ArredondarDecimal(canonico, 4), valor);
    return valor;
}

} // namespace

// Every successful call of grupo makes the element it found the current group, and the field reads
// work on that one. The municipality's own code and name are therefore read before
// lerInfMunDescarga moves on to the documents below it.
void TMDFeR::lerInfDoc()
{
    if (!grupo(1, u"infDoc"_s))
        return;
    TinfMunDescargaCollection &municipios = MDFe.infDoc.infMunDescarga;
    // Emptied because the reader is given a model that may already hold data, and New only
    // appends. A manifest without infDoc has returned above, so it leaves the list as it was.
    municipios.Clear();
    for (int i = 1; grupo(2, u"infMunDescarga"_s, i); ++i) {
        TinfMunDescargaCollectionItem &mun = *municipios.New();
        mun.cMunDescarga = inteiro(u"cMunDescarga"_s);
        mun.xMunDescarga = texto(u"xMunDescarga"_s);
        lerInfMunDescarga(mun);
    }
}

// Reads the five document lists of one municipality, all at level 3. In each of them the
// document's own fields come first, since the units and dangerous goods at level 4 then become the
// current group. The municipality was just created, so its lists need no clearing.
void TMDFeR::lerInfMunDescarga(TinfMunDescargaCollectionItem &mun)
{
    // Groups are found by their element's name: infNFe is never an infNFePrestParcial, nor infCT
    // an infCTe.
    for (int i = 1; grupo(3, u"infCTe"_s, i); ++i) {
        TinfCTeCollectionItem &cte = *mun.infCTe.New();
        cte.chCTe = texto(u"chCTe"_s);
        cte.SegCodBarra = texto(u"SegCodBarra"_s);
        // Below 3.00 these fields are not looked up at all and keep the values the new item was
        // created with.
        if (v3()) {
            cte.indReentrega = texto(u"indReentrega"_s);
            cte.indPrestacaoParcial = codigo(StrToIndicadorEx, u"indPrestacaoParcial"_s);
        }
        lerInfUnidTransp(4, cte.infUnidTransp);
        if (!v3())
            continue;
        lerPeri(4, cte.peri);
        // This is a single group, so it is asked for once; when it is missing both quantities stay
        // at their initial values.
        if (grupo(4, u"infEntregaParcial"_s)) {
            cte.infEntregaParcial.qtdTotal = moeda(u"qtdTotal"_s);
            cte.infEntregaParcial.qtdParcial = moeda(u"qtdParcial"_s);
        }
        for (int k = 1; grupo(4, u"infNFePrestParcial"_s, k); ++k)
            cte.infNFePrestParcial.New()->chNFe = texto(u"chNFe"_s);
    }
    for (int i = 1; grupo(3, u"infCT"_s, i); ++i) {
        TinfCTCollectionItem &ct = *mun.infCT.New();
        campos(CamposInfCT(), ct);
        ct.dEmi = data(u"dEmi"_s);
        lerInfUnidTransp(4, ct.infUnidTransp);
    }
    for (int i = 1; grupo(3, u"infNFe"_s, i); ++i) {
        TinfNFeCollectionItem &nfe = *mun.infNFe.New();
        nfe.chNFe = texto(u"chNFe"_s);
        nfe.SegCodBarra = texto(u"SegCodBarra"_s);
        if (v3())
            nfe.indReentrega = texto(u"indReentrega"_s);
        lerInfUnidTransp(4, nfe.infUnidTransp);
        if (v3())
            lerPeri(4, nfe.peri);
    }
    for (int i = 1; grupo(3, u"infNF"_s, i); ++i) {
        // The item joins the list before its fields are read, so when inteiroEstrito throws on nNF
        // a partly filled invoice remains in the model.
        TinfNFCollectionItem &nf = *mun.infNF.New();
        nf.CNPJ = texto(u"CNPJ"_s);
        campos(CamposInfNF(), nf);
        // The number is a whole number or the document cannot be read.
        nf.nNF = inteiroEstrito(u"nNF"_s);
        nf.dEmi = data(u"dEmi"_s);
        lerInfUnidTransp(4, nf.infUnidTransp);
    }
    for (int i = 1; grupo(3, u"infMDFeTransp"_s, i); ++i) {
        TinfMDFeTranspCollectionItem &m = *mun.infMDFeTransp.New();
        m.chMDFe = texto(u"chMDFe"_s);
        if (v3())
            m.indReentrega = texto(u"indReentrega"_s);
        lerInfUnidTransp(4, m.infUnidTransp);
        if (v3())
            lerPeri(4, m.peri);
    }
}

// Serves all five document lists. nivel is the level of infUnidTransp itself: called with 4, it
// finds the seals and cargo units at 5 and the cargo units' seals at 6.
void TMDFeR::lerInfUnidTransp(int nivel, TinfUnidTranspCTeCollection &unidades)
{
    for (int i = 1; grupo(nivel, u"infUnidTransp"_s, i); ++i) {
        TinfUnidTranspCollectionItem &u = *unidades.New();
        u.tpUnidTransp = codigo(StrToUnidTransp, u"tpUnidTransp"_s);
        u.idUnidTransp = texto(u"idUnidTransp"_s);
        // The unit's own apportioned quantity follows its cargo units, which carry one each.
        u.qtdRat = quatroCasas(textoProprio(nivel, u"infUnidTransp"_s, i, u"qtdRat"_s, u"infUnidCarga"_s));
        for (int k = 1; grupo(nivel + 1, u"lacUnidTransp"_s, k); ++k)
            u.lacUnidTransp.New()->nLacre = texto(u"nLacre"_s);
        for (int k = 1; grupo(nivel + 1, u"infUnidCarga"_s, k); ++k) {
            TinfUnidCargaCollectionItem &c = *u.infUnidCarga.New();
            campos(CamposInfUnidCarga(), c);
            // A plain read is enough here because the cargo unit is the current group. For the
            // transport unit it would not be: with no quantity of its own and a cargo unit of 4, a
            // plain search would bring back that 4 instead of 0.
            c.qtdRat = moeda(u"qtdRat"_s);
            for (int l = 1; grupo(nivel + 2, u"lacUnidCarga"_s, l); ++l)
                c.lacUnidCarga.New()->nLacre = texto(u"nLacre"_s);
        }
    }
}

void TMDFeR::lerPeri(int nivel, TPeriCTeCollection &peri)
{
    for (int i = 1; grupo(nivel, u"peri"_s, i); ++i)
        campos(CamposPeri(), *peri.New());
}

void TMDFeR::lerSeg()
{
    // Cleared before the first lookup, so a manifest without insurance ends with an empty list.
    MDFe.seg.Clear();
    for (int i = 1; grupo(1, u"seg"_s, i); ++i) {
        TSegCollectionItem &seg = *MDFe.seg.New();
        seg.nApol = texto(u"nApol"_s);
        // nAver repeats directly under seg, with no group around it, so each occurrence is entered
        // as a group and its text is then read from it.
        for (int k = 1; grupo(2, u"nAver"_s, k); ++k)
            seg.aver.New()->nAver = texto(u"nAver"_s);
        if (grupo(2, u"infResp"_s)) {
            seg.respSeg = codigo(StrToRspSegMDFe, u"respSeg"_s);
            seg.CNPJCPF = Leitor.rCampoCNPJCPF();
        }
        if (grupo(2, u"infSeg"_s)) {
            seg.xSeg = texto(u"xSeg"_s);
            seg.CNPJ = texto(u"CNPJ"_s);
        }
    }
}

void TMDFeR::lerProdPred()
{
    if (!grupo(1, u"prodPred"_s))
        return;
    TprodPred &p = MDFe.prodPred;
    p.tpCarga = codigo(StrToCarga, u"tpCarga"_s);
    p.xProd = texto(u"xProd"_s);
    p.cEAN = texto(u"cEAN"_s);
    p.NCM = texto(u"NCM"_s);
    // Without infLotacao both places keep what the model held.
    if (!grupo(2, u"infLotacao"_s))
        return;
    lerLocal(u"infLocalCarrega"_s, p.infLocalCarrega);
    lerLocal(u"infLocalDescarrega"_s, p.infLocalDescarrega);
}

// The loading and unloading places have the same three fields and differ only in their element's
// name. The level is fixed at 3, so infLotacao must have been entered at level 2 first.
void TMDFeR::lerLocal(const QString &tag, TinfLocal &local)
{
    if (!grupo(3, tag))
        return;
    local.CEP = inteiro(u"CEP"_s);
    local.latitude = real(u"latitude"_s);
    local.longitude = real(u"longitude"_s);
}

} // namespace mdfe
