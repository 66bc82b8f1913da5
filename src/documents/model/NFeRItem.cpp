// TNFeR: the items of an NF-e, each read on its own text, with the product and its sub-groups.
#include "documents/model/NFeR.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Error.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Entries of an earlier read are dropped first, so reading twice does not double the items.
// ParaCadaItem then hands over the nItem text of one item at a time, and lerItem fills one new
// entry from it.
void TNFeR::lerItens()
{
    NFe.Det.Clear();
    Leitor.ParaCadaItem(m_aspas, true, [this](const QString &numero) { lerItem(numero); });
}

// The number is checked before New(), so a bad nItem such as "1a" or an empty text throws without
// leaving a half-filled entry for that item; the items read before it stay in NFe.Det.
void TNFeR::lerItem(const QString &numero)
{
    bool ok = false;
    const int nItem = numero.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(u"O número do item (nItem) não é um número inteiro: \"%1\""_s.arg(numero));
    grupo(1, u"det"_s); // the item alone is the document while it is read
    TDetCollectionItem &item = *NFe.Det.New();
    item.Prod.nItem = nItem;
    // Belongs to det itself, so it is read before grupo selects prod.
    item.infAdProd = texto(u"infAdProd"_s);
    if (grupo(2, u"prod"_s))
        lerProd(item.Prod);
    lerCredPresumido(item.Prod);
    lerImposto(item);
    lerImpostoDevolObsItem(item);
}

// The product's own fields come first, because the later steps select level 3 groups and from then
// on the reads apply to those.
void TNFeR::lerProd(TProd &prod)
{
    campos(CamposProdCodigo(), prod);
    prod.cEAN = texto(u"cEAN"_s);
    campos(CamposProdCodigoBarra(), prod);
    prod.xProd = texto(u"xProd"_s);
    campos(CamposProdNCM(), prod);
    campos(CamposProdCEST(), prod);
    campos(CamposProdComercial(), prod);
    prod.cEANTrib = texto(u"cEANTrib"_s);
    campos(CamposProdTributavel(), prod);
    // An indicator that is no number counts as "0".
    QString indTot;
    if (!NumeroDeTexto(bruto(u"indTot"_s), indTot))
        indTot = u"0"_s;
    // The ok flag is not looked at; the kind the conversion returns is what gets stored.
    prod.IndTot = [&] { bool ok; return StrToIndicadorTotal(ok, indTot); }();
    campos(CamposProdPedido(), prod);
    campos(CamposProdRECOPI(), prod);
    lerNVE(prod);
    lerDI(prod);
    lerDetExport(prod);
    lerRastro(prod);
    if (grupo(3, u"veicProd"_s))
        campos(CamposVeicProd(), prod.veicProd);
    lerMed(prod);
    lerArma(prod);
    if (grupo(3, u"comb"_s))
        lerComb(prod.comb);
}

// Before layout 4.00 the list is left untouched, not even cleared.
void TNFeR::lerCredPresumido(TProd &prod)
{
    if (!v4())
        return;
    prod.CredPresumido.Clear();
    for (int i = 1; grupo(2, u"gCred"_s, i); ++i)
        campos(CamposCredPresumido(), *prod.CredPresumido.New());
}

void TNFeR::lerNVE(TProd &prod)
{
    prod.NVE.Clear();
    // The index counts from 1 and the first one not found ends the loop: with two NVE groups, 1
    // and 2 add an entry and 3 stops.
    for (int i = 1; grupo(3, u"NVE"_s, i); ++i)
        campos(CamposNVE(), *prod.NVE.New());
}

// Two levels of repetition: adi is sought at level 4 inside the DI selected at level 3, so its
// count restarts at 1 for the next DI. The DI's own fields must be read before the inner loop
// moves to adi.
void TNFeR::lerDI(TProd &prod)
{
    prod.DI.Clear();
    for (int i = 1; grupo(3, u"DI"_s, i); ++i) {
        TDICollectionItem &di = *prod.DI.New();
        campos(CamposDI(), di);
        di.CNPJ = Leitor.rCampoCNPJCPF();
        campos(CamposDIExportador(), di);
        for (int j = 1; grupo(4, u"adi"_s, j); ++j)
            campos(CamposAdi(), *di.adi.New());
    }
}

void TNFeR::lerDetExport(TProd &prod)
{
    prod.detExport.Clear();
    for (int i = 1; grupo(3, u"detExport"_s, i); ++i) {
        TdetExportCollectionItem &exp = *prod.detExport.New();
        campos(CamposDetExport(), exp);
        // The indirect export fields go into the same entry; without the group they keep their
        // initial values.
        if (grupo(4, u"exportInd"_s))
            campos(CamposExportInd(), exp);
    }
}

void TNFeR::lerRastro(TProd &prod)
{
    prod.rastro.Clear();
    for (int i = 1; grupo(3, u"rastro"_s, i); ++i)
        campos(CamposRastro(), *prod.rastro.New());
}

void TNFeR::lerMed(TProd &prod)
{
    prod.med.Clear();
    for (int i = 1; grupo(3, u"med"_s, i); ++i)
        campos(CamposMed(), *prod.med.New());
}

void TNFeR::lerArma(TProd &prod)
{
    prod.arma.Clear();
    for (int i = 1; grupo(3, u"arma"_s, i); ++i)
        campos(CamposArma(), *prod.arma.New());
}

void TNFeR::lerComb(TComb &comb)
{
    campos(CamposComb(), comb);
    campos(CamposCombUFCons(), comb);
    campos(CamposCombBio(), comb);
    // Seeds the state of consumption from the fuel group. It has to stay ahead of the ICMSCons
    // table below, so that what that group carries is applied last.
    comb.ICMSCons.UFcons = comb.UFcons;
    comb.origComb.Clear();
    for (int i = 1; grupo(4, u"origComb"_s, i); ++i)
        campos(CamposOrigComb(), *comb.origComb.New());
    if (grupo(4, u"CIDE"_s))
        campos(CamposCIDE(), comb.CIDE);
    if (grupo(4, u"encerrante"_s))
        campos(CamposEncerrante(), comb.encerrante);
    // The fuel ICMS groups of the older layouts.
    if (grupo(4, u"ICMSComb"_s))
        campos(CamposICMSComb(), comb.ICMS);
    if (grupo(4, u"ICMSInter"_s))
        campos(CamposICMSInter(), comb.ICMSInter);
    if (grupo(4, u"ICMSCons"_s))
        campos(CamposICMSCons(), comb.ICMSCons);
}

} // namespace docfiscal
