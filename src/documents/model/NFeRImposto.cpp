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
        lerICMSUFDest(imposto.ICMSUFDest);
    lerIPI(imposto.IPI);
    if (grupo(3, u"II"_s))
        lerII(imposto.II);
    lerPIS(imposto);
    lerCOFINS(imposto);
    if (grupo(3, u"ISSQN"_s))
        lerISSQN(imposto.ISSQN);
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

void TNFeR::lerICMSUFDest(TICMSUFDest &uf)
{
    uf.vBCUFDest = moeda(u"vBCUFDest"_s);
    uf.vBCFCPUFDest = moeda(u"vBCFCPUFDest"_s);
    uf.pFCPUFDest = moeda(u"pFCPUFDest"_s);
    uf.pICMSUFDest = moeda(u"pICMSUFDest"_s);
    uf.pICMSInter = moeda(u"pICMSInter"_s);
    uf.pICMSInterPart = moeda(u"pICMSInterPart"_s);
    uf.vFCPUFDest = moeda(u"vFCPUFDest"_s);
    uf.vICMSUFDest = moeda(u"vICMSUFDest"_s);
    uf.vICMSUFRemet = moeda(u"vICMSUFRemet"_s);
}

void TNFeR::lerIPI(TIPI &ipi)
{
    if (!grupo(3, u"IPI"_s))
        return;
    ipi.clEnq = texto(u"clEnq"_s);
    ipi.CNPJProd = texto(u"CNPJProd"_s);
    ipi.cSelo = texto(u"cSelo"_s);
    ipi.qSelo = inteiro(u"qSelo"_s);
    ipi.cEnq = texto(u"cEnq"_s);
    // Without a taxed or untaxed group the kind of note decides the CST.
    ipi.CST = NFe.Ide.tpNF == tnEntrada ? ipi53 : ipi03;
    if (grupo(3, u"IPITrib"_s)) {
        ipi.CST = codigo(StrToCSTIpi, u"CST"_s);
        ipi.vBC = moeda(u"vBC"_s);
        ipi.qUnid = moeda(u"qUnid"_s);
        ipi.vUnid = moeda(u"vUnid"_s);
        ipi.pIPI = moeda(u"pIPI"_s);
        ipi.vIPI = moeda(u"vIPI"_s);
    }
    if (grupo(3, u"IPINT"_s))
        ipi.CST = codigo(StrToCSTIpi, u"CST"_s);
}

void TNFeR::lerII(TII &ii)
{
    ii.vBc = moeda(u"vBC"_s);
    ii.vDespAdu = moeda(u"vDespAdu"_s);
    ii.vII = moeda(u"vII"_s);
    ii.vIOF = moeda(u"vIOF"_s);
}

void TNFeR::lerPIS(TImposto &imposto)
{
    if (grupo(3, u"PIS"_s)) {
        TPIS &pis = imposto.PIS;
        pis.CST = codigo(StrToCSTPis, u"CST"_s);
        pis.vBC = moeda(u"vBC"_s);
        pis.pPIS = moeda(u"pPIS"_s);
        pis.vPIS = moeda(u"vPIS"_s);
        pis.qBCProd = moeda(u"qBCProd"_s);
        pis.vAliqProd = moeda(u"vAliqProd"_s);
    }
    if (grupo(3, u"PISST"_s)) {
        TPISST &st = imposto.PISST;
        st.vBc = moeda(u"vBC"_s);
        st.pPis = moeda(u"pPIS"_s);
        st.qBCProd = moeda(u"qBCProd"_s);
        st.vAliqProd = moeda(u"vAliqProd"_s);
        st.vPIS = moeda(u"vPIS"_s);
        st.indSomaPISST = codigo(StrToIndSomaPISST, u"indSomaPISST"_s);
    }
}

void TNFeR::lerCOFINS(TImposto &imposto)
{
    if (grupo(3, u"COFINS"_s)) {
        TCOFINS &c = imposto.COFINS;
        c.CST = codigo(StrToCSTCofins, u"CST"_s);
        c.vBC = moeda(u"vBC"_s);
        c.pCOFINS = moeda(u"pCOFINS"_s);
        c.vCOFINS = moeda(u"vCOFINS"_s);
        c.qBCProd = moeda(u"qBCProd"_s);
        c.vAliqProd = moeda(u"vAliqProd"_s);
    }
    if (grupo(3, u"COFINSST"_s)) {
        TCOFINSST &st = imposto.COFINSST;
        st.vBC = moeda(u"vBC"_s);
        st.pCOFINS = moeda(u"pCOFINS"_s);
        st.qBCProd = moeda(u"qBCProd"_s);
        st.vAliqProd = moeda(u"vAliqProd"_s);
        st.vCOFINS = moeda(u"vCOFINS"_s);
        st.indSomaCOFINSST = codigo(StrToIndSomaCOFINSST, u"indSomaCOFINSST"_s);
    }
}

void TNFeR::lerISSQN(TISSQN &issqn)
{
    issqn.vBC = moeda(u"vBC"_s);
    issqn.vAliq = moeda(u"vAliq"_s);
    issqn.vISSQN = moeda(u"vISSQN"_s);
    issqn.cMunFG = inteiro(u"cMunFG"_s);
    issqn.cListServ = texto(u"cListServ"_s);
    issqn.cSitTrib = codigo(StrToISSQNcSitTrib, u"cSitTrib"_s);
    issqn.vDeducao = moeda(u"vDeducao"_s);
    issqn.vOutro = moeda(u"vOutro"_s);
    issqn.vDescIncond = moeda(u"vDescIncond"_s);
    issqn.vDescCond = moeda(u"vDescCond"_s);
    issqn.vISSRet = moeda(u"vISSRet"_s);
    issqn.indISS = codigo(StrToIndISS, u"indISS"_s);
    issqn.cServico = texto(u"cServico"_s);
    issqn.cMun = inteiro(u"cMun"_s);
    issqn.cPais = inteiro(u"cPais"_s);
    issqn.nProcesso = texto(u"nProcesso"_s);
    issqn.indIncentivo = codigo(StrToIndIncentivo, u"indIncentivo"_s);
}

void TNFeR::lerImpostoDevolObsItem(TDetCollectionItem &item)
{
    if (grupo(2, u"impostoDevol"_s)) {
        item.pDevol = moeda(u"pDevol"_s);
        if (grupo(3, u"IPI"_s))
            item.vIPIDevol = moeda(u"vIPIDevol"_s);
    }
    if (!grupo(2, u"obsItem"_s))
        return;
    if (grupo(3, u"obsCont"_s)) {
        item.obsCont.xCampo = Leitor.rAtributo(u"xCampo"_s);
        item.obsCont.xTexto = texto(u"xTexto"_s);
    }
    if (grupo(3, u"obsFisco"_s)) {
        item.obsFisco.xCampo = Leitor.rAtributo(u"xCampo"_s);
        item.obsFisco.xTexto = texto(u"xTexto"_s);
    }
}

} // namespace docfiscal
