// TNFeR: the taxes of an item (ICMS in every CST and CSOSN group, ICMS to the destination state,
// IPI, II, PIS, COFINS and their ST groups, ISSQN), the returned IPI and the item observations.
#include "documents/model/NFeR.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

void TNFeR::lerImposto(TDetCollectionItem &item)
{
    if (!grupo(2, u"imposto"_s))
        return;
    TImposto &imposto = item.Imposto;
    imposto.vTotTrib = moeda(u"vTotTrib"_s);
    if (grupo(3, u"ICMS"_s))
        lerICMS(imposto.ICMS);
    if (grupo(3, u"ICMSUFDest"_s))
        campos(CamposICMSUFDest(), imposto.ICMSUFDest);
    lerIPI(imposto.IPI);
    if (grupo(3, u"II"_s))
        campos(CamposII(), imposto.II);
    lerPIS(imposto);
    lerCOFINS(imposto);
    if (grupo(3, u"ISSQN"_s))
        campos(CamposISSQN(), imposto.ISSQN);
}

// The ICMS sub-groups (ICMS00 ... ICMSSN900) are not told apart by name: the tags of whichever
// one is present are read, and the CST or CSOSN tells the kind.
void TNFeR::lerICMS(TICMS &icms)
{
    campos(CamposICMS(), icms);
    if (!icms.pRedAdRem.isZero())
        icms.motRedAdRem = codigo(StrToMotRedAdRem, u"motRedAdRem"_s);
    // The sharing and transfer groups carry the plain CST of their kind.
    if (Leitor.rContem(u"ICMSPart"_s)) {
        if (icms.CST == cst10)
            icms.CST = cstPart10;
        else if (icms.CST == cst90)
            icms.CST = cstPart90;
    } else if (Leitor.rContem(u"ICMSST"_s)) {
        if (icms.CST == cst41)
            icms.CST = cstRep41;
        else if (icms.CST == cst60)
            icms.CST = cstRep60;
    }
}

void TNFeR::lerIPI(TIPI &ipi)
{
    if (!grupo(3, u"IPI"_s))
        return;
    campos(CamposIPI(), ipi);
    // Without a taxed or untaxed group the kind of note decides the CST.
    ipi.CST = NFe.Ide.tpNF == tnEntrada ? ipi53 : ipi03;
    if (grupo(3, u"IPITrib"_s))
        campos(CamposIPITrib(), ipi);
    if (grupo(3, u"IPINT"_s))
        campos(CamposIPINT(), ipi);
}

void TNFeR::lerPIS(TImposto &imposto)
{
    if (grupo(3, u"PIS"_s))
        campos(CamposPIS(), imposto.PIS);
    if (grupo(3, u"PISST"_s))
        campos(CamposPISST(), imposto.PISST);
}

void TNFeR::lerCOFINS(TImposto &imposto)
{
    if (grupo(3, u"COFINS"_s))
        campos(CamposCOFINS(), imposto.COFINS);
    if (grupo(3, u"COFINSST"_s))
        campos(CamposCOFINSST(), imposto.COFINSST);
}

void TNFeR::lerImpostoDevolObsItem(TDetCollectionItem &item)
{
    if (grupo(2, u"impostoDevol"_s)) {
        campos(CamposImpostoDevol(), item);
        if (grupo(3, u"IPI"_s))
            campos(CamposIPIDevol(), item);
    }
    if (!grupo(2, u"obsItem"_s))
        return;
    for (const bool fisco : {false, true}) {
        if (grupo(3, fisco ? u"obsFisco"_s : u"obsCont"_s)) {
            TobsItem &obs = fisco ? item.obsFisco : item.obsCont;
            obs.xCampo = Leitor.rAtributo(u"xCampo"_s);
            campos(CamposObsItem(fisco), obs);
        }
    }
}

} // namespace docfiscal
