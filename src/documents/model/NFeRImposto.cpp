// TNFeR: the taxes of an item (ICMS in every CST and CSOSN group, ICMS to the destination state,
// IPI, II, PIS, COFINS and their ST groups, ISSQN), the returned IPI and the item observations.
#include "documents/model/NFeR.h"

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
    icms.orig = codigo(StrToOrigemMercadoria, u"orig"_s);
    icms.CST = codigo(StrToCSTIcms, u"CST"_s);
    const QString csosn = QString::number(inteiro(u"CSOSN"_s));
    bool ok = false;
    icms.CSOSN = StrToCSOSNIcms(ok, csosn);
    icms.modBC = codigo(StrToDeterminacaoBaseIcms, u"modBC"_s);
    icms.modBCST = codigo(StrToDeterminacaoBaseIcmsST, u"modBCST"_s);
    icms.motDesICMS = codigo(StrToMotivoDesoneracaoICMS, u"motDesICMS"_s);
    icms.motDesICMSST = codigo(StrToMotivoDesoneracaoICMS, u"motDesICMSST"_s);
    icms.UFST = texto(u"UFST"_s);
    icms.cBenefRBC = texto(u"cBenefRBC"_s);
    const QString deduz = texto(u"indDeduzDeson"_s);
    icms.indDeduzDeson = deduz == u"1"_s ? tieSim : deduz == u"0"_s ? tieNao : tieNenhum;
    lerICMSValores(icms);
    lerICMSST(icms);
    lerICMSMono(icms);
    if (!icms.pRedAdRem.isZero())
        icms.motRedAdRem = codigo(StrToMotRedAdRem, u"motRedAdRem"_s);
    // The sharing and transfer groups carry the plain CST of their kind.
    const QString &g = Leitor.Grupo;
    if (g.contains(u"<ICMSPart>"_s)) {
        if (icms.CST == cst10)
            icms.CST = cstPart10;
        else if (icms.CST == cst90)
            icms.CST = cstPart90;
    } else if (g.contains(u"<ICMSST>"_s)) {
        if (icms.CST == cst41)
            icms.CST = cstRep41;
        else if (icms.CST == cst60)
            icms.CST = cstRep60;
    }
}

void TNFeR::lerICMSValores(TICMS &icms)
{
    icms.pRedBC = moeda(u"pRedBC"_s);
    icms.vBC = moeda(u"vBC"_s);
    icms.pICMS = moeda(u"pICMS"_s);
    icms.vICMSOp = moeda(u"vICMSOp"_s);
    icms.pDif = moeda(u"pDif"_s);
    icms.vICMSDif = moeda(u"vICMSDif"_s);
    icms.vICMS = moeda(u"vICMS"_s);
    icms.vBCFCP = moeda(u"vBCFCP"_s);
    icms.pFCP = moeda(u"pFCP"_s);
    icms.vFCP = moeda(u"vFCP"_s);
    icms.pBCOp = moeda(u"pBCOp"_s);
    icms.vICMSDeson = moeda(u"vICMSDeson"_s);
    icms.pCredSN = moeda(u"pCredSN"_s);
    icms.vCredICMSSN = moeda(u"vCredICMSSN"_s);
    icms.pRedBCEfet = moeda(u"pRedBCEfet"_s);
    icms.vBCEfet = moeda(u"vBCEfet"_s);
    icms.pICMSEfet = moeda(u"pICMSEfet"_s);
    icms.vICMSEfet = moeda(u"vICMSEfet"_s);
    icms.pFCPDif = moeda(u"pFCPDif"_s);
    icms.vFCPDif = moeda(u"vFCPDif"_s);
    icms.vFCPEfet = moeda(u"vFCPEfet"_s);
}

void TNFeR::lerICMSST(TICMS &icms)
{
    icms.pMVAST = moeda(u"pMVAST"_s);
    icms.pRedBCST = moeda(u"pRedBCST"_s);
    icms.vBCST = moeda(u"vBCST"_s);
    icms.pICMSST = moeda(u"pICMSST"_s);
    icms.vICMSST = moeda(u"vICMSST"_s);
    icms.vBCFCPST = moeda(u"vBCFCPST"_s);
    icms.pFCPST = moeda(u"pFCPST"_s);
    icms.vFCPST = moeda(u"vFCPST"_s);
    icms.vBCSTRet = moeda(u"vBCSTRet"_s);
    icms.vICMSSTRet = moeda(u"vICMSSTRet"_s);
    icms.vBCFCPSTRet = moeda(u"vBCFCPSTRet"_s);
    icms.pFCPSTRet = moeda(u"pFCPSTRet"_s);
    icms.vFCPSTRet = moeda(u"vFCPSTRet"_s);
    icms.pST = moeda(u"pST"_s);
    icms.vBCSTDest = moeda(u"vBCSTDest"_s);
    icms.vICMSSTDest = moeda(u"vICMSSTDest"_s);
    icms.vICMSSTDeson = moeda(u"vICMSSTDeson"_s);
    icms.vICMSSubstituto = moeda(u"vICMSSubstituto"_s);
}

void TNFeR::lerICMSMono(TICMS &icms)
{
    icms.adRemICMS = moeda(u"adRemICMS"_s);
    icms.vICMSMono = moeda(u"vICMSMono"_s);
    icms.adRemICMSReten = moeda(u"adRemICMSReten"_s);
    icms.vICMSMonoReten = moeda(u"vICMSMonoReten"_s);
    icms.vICMSMonoDif = moeda(u"vICMSMonoDif"_s);
    icms.adRemICMSRet = moeda(u"adRemICMSRet"_s);
    icms.vICMSMonoRet = moeda(u"vICMSMonoRet"_s);
    icms.qBCMono = moeda(u"qBCMono"_s);
    icms.qBCMonoReten = moeda(u"qBCMonoReten"_s);
    icms.pRedAdRem = moeda(u"pRedAdRem"_s);
    icms.qBCMonoRet = moeda(u"qBCMonoRet"_s);
    icms.vICMSMonoOp = moeda(u"vICMSMonoOp"_s);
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
