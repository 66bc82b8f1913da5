// TNFeW: totals, transport, billing, payment, intermediary, additional information, export,
// purchase, sugar cane and the technical-responsible group.
#include "documents/model/NFeW.h"

#include "documents/model/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace Qt::StringLiterals;

void TNFeW::gerarTotal()
{
    Gerador.wGrupo(u"total"_s, u"W01"_s);
    gerarICMSTot();
    const TISSQNtot &s = NFe.Total.ISSQNtot;
    if (s.vServ > 0 || s.vBC > 0 || s.vISS > 0 || s.vPIS > 0 || s.vCOFINS > 0)
        gerarISSQNtot();
    gerarRetTrib();
    Gerador.wGrupo(u"/total"_s);
}

void TNFeW::gerarICMSTot()
{
    const TICMSTot &t = NFe.Total.ICMSTot;
    const bool v310 = versaoMinima(ve310), v4 = versaoMinima(ve400);
    auto d2 = [this](const char *id, const char *tag, int occ, const Currency &v) {
        Gerador.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, occ, v);
    };
    Gerador.wGrupo(u"ICMSTot"_s, u"W02"_s);
    d2("W03", "vBC", 1, t.vBC);
    d2("W04", "vICMS", 1, t.vICMS);
    if (v310) {
        d2("W04a", "vICMSDeson", 1, t.vICMSDeson);
        d2("W04c", "vFCPUFDest", 0, t.vFCPUFDest);
        d2("W04e", "vICMSUFDest", 0, t.vICMSUFDest);
        d2("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet);
    }
    if (v4)
        d2("W04h", "vFCP", 1, t.vFCP);
    d2("W05", "vBCST", 1, t.vBCST);
    d2("W06", "vST", 1, t.vST);
    if (v4) {
        d2("W06a", "vFCPST", 1, t.vFCPST);
        d2("W06b", "vFCPSTRet", 1, t.vFCPSTRet);
        d2("W06b1", "qBCMono", 0, t.qBCMono);
        d2("W06c", "vICMSMono", 0, t.vICMSMono);
        d2("W06c1", "qBCMonoReten", 0, t.qBCMonoReten);
        d2("W06d", "vICMSMonoReten", 0, t.vICMSMonoReten);
        d2("W06d1", "qBCMonoRet", 0, t.qBCMonoRet);
        d2("W06e", "vICMSMonoRet", 0, t.vICMSMonoRet);
    }
    d2("W07", "vProd", 1, t.vProd);
    d2("W08", "vFrete", 1, t.vFrete);
    d2("W09", "vSeg", 1, t.vSeg);
    d2("W10", "vDesc", 1, t.vDesc);
    d2("W11", "vII", 1, t.vII);
    d2("W12", "vIPI", 1, t.vIPI);
    if (v4)
        d2("W12a", "vIPIDevol", 1, t.vIPIDevol);
    d2("W13", "vPIS", 1, t.vPIS);
    d2("W14", "vCOFINS", 1, t.vCOFINS);
    d2("W15", "vOutro", 1, t.vOutro);
    d2("W16", "vNF", 1, t.vNF);
    d2("W16a", "vTotTrib", 0, t.vTotTrib);
    Gerador.wGrupo(u"/ICMSTot"_s);
}

void TNFeW::gerarISSQNtot()
{
    const TISSQNtot &s = NFe.Total.ISSQNtot;
    auto d2 = [this](const char *id, const char *tag, const Currency &v) {
        Gerador.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, 0, v);
    };
    Gerador.wGrupo(u"ISSQNtot"_s, u"W17"_s);
    d2("W18", "vServ", s.vServ);
    d2("W19", "vBC", s.vBC);
    d2("W20", "vISS", s.vISS);
    d2("W21", "vPIS", s.vPIS);
    d2("W22", "vCOFINS", s.vCOFINS);
    if (versaoMinima(ve310)) {
        Gerador.wCampo(tcDat, u"W22a"_s, u"dCompet"_s, 10, 10, 1, s.dCompet);
        d2("W22b", "vDeducao", s.vDeducao);
        d2("W22c", "vOutro", s.vOutro);
        d2("W22d", "vDescIncond", s.vDescIncond);
        d2("W22e", "vDescCond", s.vDescCond);
        d2("W22f", "vISSRet", s.vISSRet);
        if (s.cRegTrib != RTISSNenhum)
            Gerador.wCampo(tcStr, u"W22g"_s, u"cRegTrib"_s, 1, 1, 0, RegTribISSQNToStr(s.cRegTrib));
    }
    Gerador.wGrupo(u"/ISSQNtot"_s);
}

void TNFeW::gerarRetTrib()
{
    const TretTrib &r = NFe.Total.retTrib;
    if (!(r.vRetPIS > 0 || r.vRetCOFINS > 0 || r.vRetCSLL > 0 || r.vBCIRRF > 0 || r.vIRRF > 0 ||
          r.vBCRetPrev > 0 || r.vRetPrev > 0))
        return;
    auto d2 = [this](const char *id, const char *tag, const Currency &v) {
        Gerador.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, 0, v);
    };
    Gerador.wGrupo(u"retTrib"_s, u"W23"_s);
    d2("W24", "vRetPIS", r.vRetPIS);
    d2("W25", "vRetCOFINS", r.vRetCOFINS);
    d2("W26", "vRetCSLL", r.vRetCSLL);
    d2("W27", "vBCIRRF", r.vBCIRRF);
    d2("W28", "vIRRF", r.vIRRF);
    d2("W29", "vBCRetPrev", r.vBCRetPrev);
    d2("W30", "vRetPrev", r.vRetPrev);
    Gerador.wGrupo(u"/retTrib"_s);
}

void TNFeW::gerarTransp()
{
    const TTransp &t = NFe.Transp;
    Gerador.wGrupo(u"transp"_s, u"X01"_s);
    Gerador.wCampo(tcStr, u"X02"_s, u"modFrete"_s, 1, 1, 1, ModalidadeFreteToStr(t.modFrete));
    const TTransporta &tr = t.Transporta;
    if (!(tr.CNPJCPF + tr.xNome + tr.IE + tr.xEnder + tr.xMun + tr.UF).trimmed().isEmpty()) {
        Gerador.wGrupo(u"transporta"_s, u"X03"_s);
        if (!tr.CNPJCPF.trimmed().isEmpty())
            Gerador.wCampoCNPJCPF(u"X04"_s, u"X05"_s, tr.CNPJCPF, true, true);
        Gerador.wCampo(tcStr, u"X06"_s, u"xNome"_s, 1, 60, 0, tr.xNome);
        const QString ie = tr.IE.trimmed() == u"ISENTO" ? tr.IE.trimmed() : SomenteNumeros(tr.IE);
        Gerador.wCampo(tcStr, u"X07"_s, u"IE"_s, 2, 14, 0, ie);
        Gerador.wCampo(tcStr, u"X08"_s, u"xEnder"_s, 1, 60, 0, tr.xEnder);
        Gerador.wCampo(tcStr, u"X09"_s, u"xMun"_s, 1, 60, 0, tr.xMun);
        if (!tr.UF.trimmed().isEmpty()) {
            Gerador.wCampo(tcStr, u"X10"_s, u"UF"_s, 1, 2, 0, tr.UF);
            if (!UFValida(tr.UF))
                alertaInvalido(u"X10"_s, u"UF"_s, u"Sigla da UF"_s);
        }
        Gerador.wGrupo(u"/transporta"_s);
    }
    const TretTransp &r = t.retTransp;
    if (r.vServ > 0 || r.vBCRet > 0 || r.pICMSRet > 0 || r.vICMSRet > 0 || !r.CFOP.trimmed().isEmpty() || r.cMunFG > 0) {
        Gerador.wGrupo(u"retTransp"_s, u"X11"_s);
        Gerador.wCampo(tcDe2, u"X12"_s, u"vServ"_s, 1, 15, 1, r.vServ);
        Gerador.wCampo(tcDe2, u"X13"_s, u"vBCRet"_s, 1, 15, 1, r.vBCRet);
        Gerador.wCampo(tcDe2, u"X14"_s, u"pICMSRet"_s, 1, 5, 1, r.pICMSRet);
        Gerador.wCampo(tcDe2, u"X15"_s, u"vICMSRet"_s, 1, 15, 1, r.vICMSRet);
        Gerador.wCampo(tcEsp, u"X16"_s, u"CFOP"_s, 4, 4, 1, SomenteNumeros(r.CFOP));
        Gerador.wCampo(tcStr, u"X17"_s, u"cMunFG"_s, 7, 7, 1, QString::number(r.cMunFG));
        if (!CodigoMunicipioValido(r.cMunFG))
            alertaInvalido(u"X17"_s, u"cMunFG"_s, u"Código do Município FG"_s);
        Gerador.wGrupo(u"/retTransp"_s);
    }
    const TveicTransp &v = t.veicTransp;
    if (!(v.placa + v.UF + v.RNTC).trimmed().isEmpty()) {
        Gerador.wGrupo(u"veicTransp"_s, u"X18"_s);
        Gerador.wCampo(tcStr, u"X19"_s, u"placa"_s, 6, 7, 1, v.placa);
        Gerador.wCampo(tcStr, u"X20"_s, u"UF"_s, 2, 2, 0, v.UF);
        if (!v.UF.isEmpty() && !UFValida(v.UF))
            alertaInvalido(u"X20"_s, u"UF"_s, u"Sigla da UF"_s);
        Gerador.wCampo(tcStr, u"X21"_s, u"RNTC"_s, 1, 20, 0, v.RNTC);
        Gerador.wGrupo(u"/veicTransp"_s);
    }
    alertaOcorrencias(u"X22"_s, u"reboque"_s, t.Reboque.Count(), 5, u"Reboque"_s);
    for (int i = 0; i < t.Reboque.Count(); ++i) {
        const TreboqueCollectionItem &rb = t.Reboque[i];
        Gerador.wGrupo(u"reboque"_s, u"X22"_s);
        Gerador.wCampo(tcStr, u"X23"_s, u"placa"_s, 6, 7, 1, rb.placa);
        Gerador.wCampo(tcStr, u"X24"_s, u"UF"_s, 2, 2, 0, rb.UF);
        if (!rb.UF.isEmpty() && !UFValida(rb.UF))
            alertaInvalido(u"X24"_s, u"UF"_s, u"Sigla da UF"_s);
        Gerador.wCampo(tcStr, u"X25"_s, u"RNTC"_s, 1, 20, 0, rb.RNTC);
        Gerador.wGrupo(u"/reboque"_s);
    }
    Gerador.wCampo(tcStr, u"X25a"_s, u"vagao"_s, 1, 20, 0, t.vagao);
    Gerador.wCampo(tcStr, u"X25b"_s, u"balsa"_s, 1, 20, 0, t.balsa);
    gerarVol();
    Gerador.wGrupo(u"/transp"_s);
}

void TNFeW::gerarVol()
{
    for (int i = 0; i < NFe.Transp.Vol.Count(); ++i) {
        const TVolCollectionItem &v = NFe.Transp.Vol[i];
        Gerador.wGrupo(u"vol"_s, u"X26"_s);
        Gerador.wCampo(tcInt, u"X27"_s, u"qVol"_s, 1, 15, 1, v.qVol);
        Gerador.wCampo(tcStr, u"X28"_s, u"esp"_s, 1, 60, 0, v.esp);
        Gerador.wCampo(tcStr, u"X29"_s, u"marca"_s, 1, 60, 0, v.marca);
        Gerador.wCampo(tcStr, u"X30"_s, u"nVol"_s, 1, 60, 0, v.nVol);
        Gerador.wCampo(tcDe3, u"X31"_s, u"pesoL"_s, 1, 15, 0, v.pesoL);
        Gerador.wCampo(tcDe3, u"X32"_s, u"pesoB"_s, 1, 15, 0, v.pesoB);
        for (int j = 0; j < v.Lacres.Count(); ++j) {
            Gerador.wGrupo(u"lacres"_s, u"X33"_s);
            Gerador.wCampo(tcStr, u"X34"_s, u"nLacre"_s, 1, 60, 1, v.Lacres[j].nLacre);
            Gerador.wGrupo(u"/lacres"_s);
        }
        Gerador.wGrupo(u"/vol"_s);
    }
}

void TNFeW::gerarCobr()
{
    const TCobr &c = NFe.Cobr;
    const bool fat = !c.Fat.nFat.trimmed().isEmpty() || c.Fat.vOrig > 0 || c.Fat.vDesc > 0 || c.Fat.vLiq > 0;
    if (!fat && c.Dup.Count() == 0)
        return;
    const bool v4 = versaoMinima(ve400);
    Gerador.wGrupo(u"cobr"_s, u"Y01"_s);
    if (fat) {
        const int occ = Opcoes.CamposFatObrigatorios && v4 ? 1 : 0;
        Gerador.wGrupo(u"fat"_s, u"Y02"_s);
        Gerador.wCampo(tcStr, u"Y03"_s, u"nFat"_s, 1, 60, occ, c.Fat.nFat);
        Gerador.wCampo(tcDe2, u"Y04"_s, u"vOrig"_s, 1, 15, occ, c.Fat.vOrig);
        Gerador.wCampo(tcDe2, u"Y05"_s, u"vDesc"_s, 1, 15, occ, c.Fat.vDesc);
        Gerador.wCampo(tcDe2, u"Y06"_s, u"vLiq"_s, 1, 15, occ, c.Fat.vLiq);
        Gerador.wGrupo(u"/fat"_s);
    }
    for (int i = 0; i < c.Dup.Count(); ++i) {
        const TDupCollectionItem &d = c.Dup[i];
        Gerador.wGrupo(u"dup"_s, u"Y07"_s);
        Gerador.wCampo(tcStr, u"Y08"_s, u"nDup"_s, 1, 60, v4 ? 1 : 0, d.nDup);
        Gerador.wCampo(tcDat, u"Y09"_s, u"dVenc"_s, 10, 10, v4 ? 1 : 0, d.dVenc);
        Gerador.wCampo(tcDe2, u"Y10"_s, u"vDup"_s, 1, 15, 1, d.vDup);
        Gerador.wGrupo(u"/dup"_s);
    }
    alertaOcorrencias(u"Y07"_s, u"dup"_s, c.Dup.Count(), 120, u"Numero do item"_s);
    Gerador.wGrupo(u"/cobr"_s);
}

void TNFeW::gerarPag()
{
    const bool v4 = versaoMinima(ve400);
    if (v4)
        Gerador.wGrupo(u"pag"_s, u"YA01"_s);
    for (int i = 0; i < NFe.pag.Count(); ++i) {
        const TpagCollectionItem &p = NFe.pag[i];
        if (v4) {
            Gerador.wGrupo(u"detPag"_s, u"YA01a"_s);
            Gerador.wCampo(tcStr, u"YA01b"_s, u"indPag"_s, 1, 1, 0, IndicadorPagamentoToStr(p.indPag));
        } else {
            Gerador.wGrupo(u"pag"_s, u"YA01"_s);
        }
        Gerador.wCampo(tcStr, u"YA02"_s, u"tPag"_s, 2, 2, 1, FormaPagamentoToStr(p.tPag));
        Gerador.wCampo(tcStr, u"YA02a"_s, u"xPag"_s, 2, 60, 0, p.xPag);
        Gerador.wCampo(tcDe2, u"YA03"_s, u"vPag"_s, 1, 15, 1, p.vPag);
        Gerador.wCampo(tcDat, u"YA03a"_s, u"dPag"_s, 10, 10, 0, p.dPag);
        if (!p.CNPJPag.isEmpty() || !p.UFPag.isEmpty()) {
            Gerador.wCampo(tcStr, u"YA03c"_s, u"CNPJPag"_s, 14, 14, 1, p.CNPJPag);
            Gerador.wCampo(tcStr, u"YA03d"_s, u"UFPag"_s, 2, 2, 1, p.UFPag);
        }
        if (p.tpIntegra != tiNaoInformado) {
            Gerador.wGrupo(u"card"_s, u"YA04"_s);
            Gerador.wCampo(tcStr, u"YA04a"_s, u"tpIntegra"_s, 1, 1, 1, TpIntegraToStr(p.tpIntegra));
            Gerador.wCampo(tcStr, u"YA05"_s, u"CNPJ"_s, 14, 14, 0, p.CNPJ);
            Gerador.wCampo(tcStr, u"YA06"_s, u"tBand"_s, 2, 2, 0, BandeiraCartaoToStr(p.tBand));
            Gerador.wCampo(tcStr, u"YA07"_s, u"cAut"_s, 1, 128, 0, p.cAut);
            Gerador.wCampo(tcStr, u"YA07a"_s, u"CNPJReceb"_s, 14, 14, 0, p.CNPJReceb);
            Gerador.wCampo(tcStr, u"YA07b"_s, u"idTermPag"_s, 0, 40, 0, p.idTermPag);
            Gerador.wGrupo(u"/card"_s);
        }
        Gerador.wGrupo(v4 ? u"/detPag"_s : u"/pag"_s);
    }
    if (v4) {
        // The layout requires at least one payment: a document without one is reported.
        if (NFe.pag.Count() == 0)
            Gerador.wAlerta(u"YA01a"_s, u"detPag"_s, u"Grupo Detalhamento do Pagamento"_s, u"Nenhum valor informado"_s);
        Gerador.wCampo(tcDe2, u"YA09"_s, u"vTroco"_s, 1, 15, 0, NFe.pag.vTroco);
        Gerador.wGrupo(u"/pag"_s);
    }
    alertaOcorrencias(u"YA01"_s, u"pag"_s, NFe.pag.Count(), 100);
}

void TNFeW::gerarInfIntermed()
{
    const TinfIntermed &i = NFe.infIntermed;
    if ((i.CNPJ + i.idCadIntTran).trimmed().isEmpty())
        return;
    Gerador.wGrupo(u"infIntermed"_s, u"YB01"_s);
    Gerador.wCampo(tcStr, u"YB02"_s, u"CNPJ"_s, 14, 14, 1, i.CNPJ);
    Gerador.wCampo(tcStr, u"YB03"_s, u"idCadIntTran"_s, 2, 60, 1, i.idCadIntTran);
    Gerador.wGrupo(u"/infIntermed"_s);
}

void TNFeW::gerarInfAdic()
{
    const TInfAdic &a = NFe.InfAdic;
    if (a.infAdFisco.trimmed().isEmpty() && a.infCpl.trimmed().isEmpty() && a.obsCont.Count() == 0 &&
        a.obsFisco.Count() == 0 && a.procRef.Count() == 0)
        return;
    Gerador.wGrupo(u"infAdic"_s, u"Z01"_s);
    Gerador.wCampo(tcStr, u"Z02"_s, u"infAdFisco"_s, 1, 2000, 0, a.infAdFisco);
    Gerador.wCampo(tcStr, u"Z03"_s, u"infCpl"_s, 1, 5000, 0, a.infCpl);
    alertaOcorrencias(u"Z04"_s, u"obsCont"_s, a.obsCont.Count(), 10, u"Observações de interesse do Contribuite"_s);
    for (int i = 0; i < a.obsCont.Count(); ++i) {
        Gerador.wGrupo(u"obsCont xCampo=\""_s + EscaparAtributoXML(a.obsCont[i].xCampo) + u'"', u"Z04"_s);
        alertaXCampo(u"ZO5"_s, a.obsCont[i].xCampo);
        Gerador.wCampo(tcStr, u"Z06"_s, u"xTexto"_s, 1, 60, 1, a.obsCont[i].xTexto);
        Gerador.wGrupo(u"/obsCont"_s);
    }
    alertaOcorrencias(u"Z07"_s, u"obsFisco"_s, a.obsFisco.Count(), 10, u"Observações de interesse do Fisco"_s);
    for (int i = 0; i < a.obsFisco.Count(); ++i) {
        Gerador.wGrupo(u"obsFisco xCampo=\""_s + EscaparAtributoXML(a.obsFisco[i].xCampo.trimmed()) + u'"', u"Z07"_s);
        alertaXCampo(u"ZO8"_s, a.obsFisco[i].xCampo);
        Gerador.wCampo(tcStr, u"Z09"_s, u"xTexto"_s, 1, 60, 1, a.obsFisco[i].xTexto);
        Gerador.wGrupo(u"/obsFisco"_s);
    }
    for (int i = 0; i < a.procRef.Count(); ++i) {
        const TprocRefCollectionItem &p = a.procRef[i];
        Gerador.wGrupo(u"procRef"_s, u"Z10"_s);
        Gerador.wCampo(tcStr, u"Z11"_s, u"nProc"_s, 1, 60, 1, p.nProc);
        Gerador.wCampo(tcStr, u"Z12"_s, u"indProc"_s, 1, 1, 1, IndicadorProcessoToStr(p.indProc));
        if (p.tpAto != taNenhum)
            Gerador.wCampo(tcStr, u"Z13"_s, u"tpAto"_s, 2, 2, 0, TpAtoToStr(p.tpAto));
        Gerador.wGrupo(u"/procRef"_s);
    }
    alertaOcorrencias(u"Z10"_s, u"procRef"_s, a.procRef.Count(), 100);
    Gerador.wGrupo(u"/infAdic"_s);
}

void TNFeW::gerarExporta()
{
    const TExporta &e = NFe.exporta;
    const bool v310 = versaoMinima(ve310);
    const QString uf = v310 ? e.UFSaidaPais : e.UFembarq;
    const QString local = v310 ? e.xLocExporta : e.xLocEmbarq;
    if ((uf + local).trimmed().isEmpty())
        return;
    const QString tagUF = v310 ? u"UFSaidaPais"_s : u"UFEmbarq"_s;
    const QString desc = u"Sigla da UF onde ocorrerá o embarque dos produtos"_s;
    Gerador.wGrupo(u"exporta"_s, u"ZA01"_s);
    Gerador.wCampo(tcStr, u"ZA02"_s, tagUF, 2, 2, 1, uf, desc);
    if (!UFValida(uf))
        alertaInvalido(u"ZA02"_s, tagUF, desc);
    Gerador.wCampo(tcStr, u"ZA03"_s, v310 ? u"xLocExporta"_s : u"xLocEmbarq"_s, 1, 60, 1, local);
    if (v310)
        Gerador.wCampo(tcStr, u"ZA04"_s, u"xLocDespacho"_s, 1, 60, 0, e.xLocDespacho);
    Gerador.wGrupo(u"/exporta"_s);
}

void TNFeW::gerarCompra()
{
    const TCompra &c = NFe.compra;
    if ((c.xNEmp + c.xPed + c.xCont).trimmed().isEmpty())
        return;
    Gerador.wGrupo(u"compra"_s, u"ZB01"_s);
    Gerador.wCampo(tcStr, u"ZB02"_s, u"xNEmp"_s, 1, 22, 0, c.xNEmp);
    Gerador.wCampo(tcStr, u"ZB03"_s, u"xPed"_s, 1, 60, 0, c.xPed);
    Gerador.wCampo(tcStr, u"ZB04"_s, u"xCont"_s, 1, 60, 0, c.xCont);
    Gerador.wGrupo(u"/compra"_s);
}

void TNFeW::gerarCana()
{
    const TCana &c = NFe.cana;
    if (c.safra.trimmed().isEmpty() && c.ref.trimmed().isEmpty() && c.fordia.Count() == 0 && c.deduc.Count() == 0)
        return;
    Gerador.wGrupo(u"cana"_s, u"ZC01"_s);
    Gerador.wCampo(tcStr, u"ZC02"_s, u"safra"_s, 4, 9, 0, c.safra);
    Gerador.wCampo(tcStr, u"ZC03"_s, u"ref"_s, 4, 9, 0, c.ref);
    if (c.fordia.Count() >= 32)
        alertaOcorrencias(u"ZC04"_s, u"forDia"_s, c.fordia.Count(), 31, u"Grupo de Fornecimento diário de cana"_s);
    for (int i = 0; i < c.fordia.Count(); ++i) {
        Gerador.wGrupo(u"forDia dia=\""_s + QString::number(c.fordia[i].dia) + u'"', u"ZC04"_s);
        Gerador.wCampo(tcDe10, u"ZC06"_s, u"qtde"_s, 11, 21, 1, c.fordia[i].qtde);
        Gerador.wGrupo(u"/forDia"_s);
    }
    Gerador.wCampo(tcDe10, u"ZC07"_s, u"qTotMes"_s, 1, 21, 1, c.qTotMes);
    Gerador.wCampo(tcDe10, u"ZC08"_s, u"qTotAnt"_s, 1, 21, 1, c.qTotAnt);
    Gerador.wCampo(tcDe10, u"ZC09"_s, u"qTotGer"_s, 1, 21, 1, c.qTotGer);
    alertaOcorrencias(u"ZC10"_s, u"deduc"_s, c.deduc.Count(), 10, u"Grupo de Deduções – Taxas e Contribuições"_s);
    for (int i = 0; i < c.deduc.Count(); ++i) {
        Gerador.wGrupo(u"deduc"_s, u"ZC10"_s);
        Gerador.wCampo(tcStr, u"ZC11"_s, u"xDed"_s, 1, 60, 1, c.deduc[i].xDed);
        Gerador.wCampo(tcDe2, u"ZC12"_s, u"vDed"_s, 1, 15, 1, c.deduc[i].vDed);
        Gerador.wGrupo(u"/deduc"_s);
    }
    Gerador.wCampo(tcDe2, u"ZC13"_s, u"vFor"_s, 1, 15, 1, c.vFor);
    Gerador.wCampo(tcDe2, u"ZC14"_s, u"vTotDed"_s, 1, 15, 1, c.vTotDed);
    Gerador.wCampo(tcDe2, u"ZC15"_s, u"vLiqFor"_s, 1, 15, 1, c.vLiqFor);
    Gerador.wGrupo(u"/cana"_s);
}

void TNFeW::gerarInfRespTec()
{
    const TinfRespTec &r = NFe.infRespTec;
    if (r.CNPJ.isEmpty())
        return;
    Gerador.wGrupo(u"infRespTec"_s, u"#081"_s);
    Gerador.wCampoCNPJ(u"#82"_s, r.CNPJ, 1058, true);
    Gerador.wCampo(tcStr, u"#083"_s, u"xContato"_s, 2, 60, 1, r.xContato);
    Gerador.wCampo(tcStr, u"#084"_s, u"email"_s, 6, 60, 1, r.email);
    Gerador.wCampo(tcStr, u"#085"_s, u"fone"_s, 7, 12, 1, r.fone);
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        Gerador.wCampo(tcInt, u"#086"_s, u"idCSRT"_s, 2, 2, 1, IdCSRT);
        Gerador.wCampo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 1, HashDoCSRT(CSRT, ChaveNFe));
    }
    Gerador.wGrupo(u"/infRespTec"_s);
}
