// TNFeR: totals, transport, billing and payment groups of an NF-e.
#include "documents/model/NFeR.h"

#include "platform/base/Error.h"

using namespace Qt::StringLiterals;

void TNFeR::lerTotal()
{
    if (!grupo(1, u"total"_s))
        return;
    if (grupo(2, u"ICMSTot"_s))
        lerICMSTot(NFe.Total.ICMSTot);
    if (grupo(2, u"ISSQNtot"_s))
        lerISSQNtot(NFe.Total.ISSQNtot);
    if (grupo(2, u"retTrib"_s)) {
        TretTrib &r = NFe.Total.retTrib;
        r.vRetPIS = moeda(u"vRetPIS"_s);
        r.vRetCOFINS = moeda(u"vRetCOFINS"_s);
        r.vRetCSLL = moeda(u"vRetCSLL"_s);
        r.vBCIRRF = moeda(u"vBCIRRF"_s);
        r.vIRRF = moeda(u"vIRRF"_s);
        r.vBCRetPrev = moeda(u"vBCRetPrev"_s);
        r.vRetPrev = moeda(u"vRetPrev"_s);
    }
}

void TNFeR::lerICMSTot(TICMSTot &t)
{
    t.vBC = moeda(u"vBC"_s);
    t.vICMS = moeda(u"vICMS"_s);
    t.vICMSDeson = moeda(u"vICMSDeson"_s);
    t.vFCPUFDest = moeda(u"vFCPUFDest"_s);
    t.vICMSUFDest = moeda(u"vICMSUFDest"_s);
    t.vICMSUFRemet = moeda(u"vICMSUFRemet"_s);
    t.vFCP = moeda(u"vFCP"_s);
    t.vBCST = moeda(u"vBCST"_s);
    t.vST = moeda(u"vST"_s);
    t.vFCPST = moeda(u"vFCPST"_s);
    t.vFCPSTRet = moeda(u"vFCPSTRet"_s);
    t.qBCMono = moeda(u"qBCMono"_s);
    t.vICMSMono = moeda(u"vICMSMono"_s);
    t.qBCMonoReten = moeda(u"qBCMonoReten"_s);
    t.vICMSMonoReten = moeda(u"vICMSMonoReten"_s);
    t.qBCMonoRet = moeda(u"qBCMonoRet"_s);
    t.vICMSMonoRet = moeda(u"vICMSMonoRet"_s);
    t.vProd = moeda(u"vProd"_s);
    t.vFrete = moeda(u"vFrete"_s);
    t.vSeg = moeda(u"vSeg"_s);
    t.vDesc = moeda(u"vDesc"_s);
    t.vII = moeda(u"vII"_s);
    t.vIPI = moeda(u"vIPI"_s);
    t.vIPIDevol = moeda(u"vIPIDevol"_s);
    t.vPIS = moeda(u"vPIS"_s);
    t.vCOFINS = moeda(u"vCOFINS"_s);
    t.vOutro = moeda(u"vOutro"_s);
    t.vNF = moeda(u"vNF"_s);
    t.vTotTrib = moeda(u"vTotTrib"_s);
}

void TNFeR::lerISSQNtot(TISSQNtot &t)
{
    t.vServ = moeda(u"vServ"_s);
    t.vBC = moeda(u"vBC"_s);
    t.vISS = moeda(u"vISS"_s);
    t.vPIS = moeda(u"vPIS"_s);
    t.vCOFINS = moeda(u"vCOFINS"_s);
    if (!v3())
        return;
    t.dCompet = data(u"dCompet"_s);
    t.vDeducao = moeda(u"vDeducao"_s);
    t.vOutro = moeda(u"vOutro"_s);
    t.vDescIncond = moeda(u"vDescIncond"_s);
    t.vDescCond = moeda(u"vDescCond"_s);
    t.vISSRet = moeda(u"vISSRet"_s);
    const QString regime = texto(u"cRegTrib"_s);
    t.cRegTrib = RTISSNenhum;
    if (!regime.isEmpty()) {
        bool ok = false;
        t.cRegTrib = StrToRegTribISSQN(ok, regime);
    }
}

void TNFeR::lerTransp()
{
    if (!grupo(1, u"transp"_s))
        return;
    TTransp &transp = NFe.Transp;
    transp.modFrete = codigo(StrToModalidadeFrete, u"modFrete"_s);
    transp.vagao = texto(u"vagao"_s);
    transp.balsa = texto(u"balsa"_s);
    if (grupo(2, u"transporta"_s)) {
        TTransporta &t = transp.Transporta;
        t.CNPJCPF = Leitor.rCampoCNPJCPF();
        t.xNome = texto(u"xNome"_s);
        t.IE = texto(u"IE"_s);
        t.xEnder = texto(u"xEnder"_s);
        t.xMun = texto(u"xMun"_s);
        t.UF = texto(u"UF"_s);
    }
    if (grupo(2, u"retTransp"_s)) {
        TretTransp &r = transp.retTransp;
        r.vServ = moeda(u"vServ"_s);
        r.vBCRet = moeda(u"vBCRet"_s);
        r.pICMSRet = moeda(u"pICMSRet"_s);
        r.vICMSRet = moeda(u"vICMSRet"_s);
        r.CFOP = bruto(u"CFOP"_s);
        const QString municipio = texto(u"cMunFG"_s);
        bool ok = false;
        r.cMunFG = municipio.toInt(&ok);
        if (!ok)
            throw base::Error(u"O município do ICMS do transporte (cMunFG) não é um número inteiro: \"%1\""_s
                                  .arg(municipio));
    }
    if (grupo(2, u"veicTransp"_s)) {
        transp.veicTransp.placa = texto(u"placa"_s);
        transp.veicTransp.UF = texto(u"UF"_s);
        transp.veicTransp.RNTC = texto(u"RNTC"_s);
    }
    transp.Reboque.Clear();
    for (int i = 1; grupo(2, u"reboque"_s, i); ++i) {
        TreboqueCollectionItem &r = *transp.Reboque.New();
        r.placa = texto(u"placa"_s);
        r.UF = texto(u"UF"_s);
        r.RNTC = texto(u"RNTC"_s);
    }
    lerVol();
}

void TNFeR::lerVol()
{
    TVolCollection &lista = NFe.Transp.Vol;
    lista.Clear();
    for (int i = 1; grupo(2, u"vol"_s, i); ++i) {
        TVolCollectionItem &vol = *lista.New();
        vol.qVol = inteiro(u"qVol"_s);
        vol.esp = texto(u"esp"_s);
        vol.marca = texto(u"marca"_s);
        vol.nVol = texto(u"nVol"_s);
        vol.pesoL = moeda(u"pesoL"_s);
        vol.pesoB = moeda(u"pesoB"_s);
        for (int j = 1; grupo(3, u"lacres"_s, j); ++j)
            vol.Lacres.New()->nLacre = texto(u"nLacre"_s);
    }
}

void TNFeR::lerCobr()
{
    if (!grupo(1, u"cobr"_s))
        return;
    TCobr &cobr = NFe.Cobr;
    if (grupo(1, u"fat"_s)) {
        cobr.Fat.nFat = texto(u"nFat"_s);
        cobr.Fat.vOrig = moeda(u"vOrig"_s);
        cobr.Fat.vDesc = moeda(u"vDesc"_s);
        cobr.Fat.vLiq = moeda(u"vLiq"_s);
    }
    cobr.Dup.Clear();
    for (int i = 1; grupo(1, u"dup"_s, i); ++i) {
        TDupCollectionItem &dup = *cobr.Dup.New();
        dup.nDup = texto(u"nDup"_s);
        dup.dVenc = data(u"dVenc"_s);
        dup.vDup = moeda(u"vDup"_s);
    }
}

void TNFeR::lerPag()
{
    // Payments came with layout 3.10; 4.00 put the change in pag and each payment in detPag.
    if (!v3())
        return;
    NFe.pag.Clear();
    QString repetido = u"pag"_s;
    if (v4()) {
        if (grupo(1, u"pag"_s))
            NFe.pag.vTroco = moeda(u"vTroco"_s);
        repetido = u"detPag"_s;
    }
    for (int i = 1; grupo(1, repetido, i); ++i)
        lerDetPag(*NFe.pag.New());
}

void TNFeR::lerDetPag(TpagCollectionItem &pag)
{
    pag.indPag = codigo(StrToIndicadorPagamento, u"indPag"_s);
    pag.tPag = codigo(StrToFormaPagamento, u"tPag"_s);
    pag.xPag = texto(u"xPag"_s);
    pag.vPag = moeda(u"vPag"_s);
    pag.dPag = data(u"dPag"_s);
    pag.CNPJPag = texto(u"CNPJPag"_s);
    pag.UFPag = texto(u"UFPag"_s);
    if (!grupo(2, u"card"_s))
        return;
    pag.tpIntegra = codigo(StrToTpIntegra, u"tpIntegra"_s);
    pag.CNPJ = texto(u"CNPJ"_s);
    pag.tBand = codigo(StrToBandeiraCartao, u"tBand"_s);
    pag.cAut = texto(u"cAut"_s);
    pag.CNPJReceb = texto(u"CNPJReceb"_s);
    pag.idTermPag = texto(u"idTermPag"_s);
}
