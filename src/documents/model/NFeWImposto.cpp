// TNFeW: the item's tax group (IPI, II, PIS, COFINS and their ST forms, ISSQN, the destination
// state's ICMS), the returned-tax group and the item observations.
#include "documents/model/NFeW.h"

#include "documents/model/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {


bool zero(std::initializer_list<Currency> valores)
{
    for (const Currency &v : valores)
        if (v != 0)
            return false;
    return true;
}

} // namespace

void TNFeW::gerarImposto(TDetCollectionItem &item)
{
    const TImposto &imp = item.Imposto;
    Gerador.wGrupo(u"imposto"_s, u"M01"_s);
    Gerador.wCampo(tcDe2, u"M02"_s, u"vTotTrib"_s, 1, 15, 0, imp.vTotTrib);
    const bool servico = imp.ISSQN.cSitTrib != ISSQNcSitTribVazio ||
                         (NFe.infNFe.Versao > 3.00 && !imp.ISSQN.cListServ.isEmpty());
    if (servico) {
        if (versaoMinima(ve300))
            gerarIPI(item);
        gerarISSQN(imp.ISSQN);
    } else {
        gerarICMS(item);
        gerarIPI(item);
        if (imp.II.vBc > 0 || imp.II.vDespAdu > 0 || imp.II.vII > 0 || imp.II.vIOF > 0 ||
            item.Prod.CFOP.startsWith(u'3'))
            gerarII(imp.II);
    }
    gerarPIS(imp.PIS);
    gerarPISST(imp.PISST);
    gerarCOFINS(imp.COFINS);
    gerarCOFINSST(imp.COFINSST);
    if (imp.ICMSUFDest.pICMSInterPart > 0)
        gerarICMSUFDest(imp.ICMSUFDest);
    Gerador.wGrupo(u"/imposto"_s);
}

void TNFeW::gerarIPI(TDetCollectionItem &item)
{
    TIPI &ipi = item.Imposto.IPI;
    if (m_nfce)
        return;
    const bool tributado = ipi.CST == ipi00 || ipi.CST == ipi49 || ipi.CST == ipi50 || ipi.CST == ipi99;
    if (tributado && ipi.cEnq.isEmpty() && ipi.CST == ipi00 && zero({ipi.vBC, ipi.qUnid, ipi.vUnid, ipi.pIPI, ipi.vIPI}))
        return;
    Gerador.wGrupo(u"IPI"_s, u"O01"_s);
    if (!versaoMinima(ve400))
        Gerador.wCampo(tcStr, u"O02"_s, u"clEnq"_s, 1, 5, 0, ipi.clEnq);
    Gerador.wCampo(tcStr, u"O03"_s, u"CNPJProd"_s, 14, 14, 0, ipi.CNPJProd);
    Gerador.wCampo(tcStr, u"O04"_s, u"cSelo"_s, 1, 60, 0, ipi.cSelo);
    Gerador.wCampo(tcInt, u"O05"_s, u"qSelo"_s, 1, 12, 0, ipi.qSelo);
    if (ipi.cEnq.isEmpty())
        ipi.cEnq = u"999"_s;
    Gerador.wCampo(tcStr, u"O06"_s, u"cEnq"_s, 3, 3, 1, ipi.cEnq);
    if (!tributado) {
        Gerador.wGrupo(u"IPINT"_s, u"O08"_s);
        Gerador.wCampo(tcStr, u"O09"_s, u"CST"_s, 2, 2, 1, CSTIpiToStr(ipi.CST));
        Gerador.wGrupo(u"/IPINT"_s);
    } else {
        const bool unidade = ipi.vUnid + ipi.qUnid > 0;
        if (ipi.vBC + ipi.pIPI > 0 && unidade)
            Gerador.wAlerta(u"O07"_s, u"IPITrib"_s, u"IPI Tributável"_s,
                            u"As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"_s);
        Gerador.wGrupo(u"IPITrib"_s, u"O07"_s);
        Gerador.wCampo(tcStr, u"O09"_s, u"CST"_s, 2, 2, 1, CSTIpiToStr(ipi.CST));
        if (unidade) {
            Gerador.wCampo(tcDe4, u"O11"_s, u"qUnid"_s, 1, 16, 1, ipi.qUnid);
            Gerador.wCampo(tcDe4, u"O12"_s, u"vUnid"_s, 1, 15, 1, ipi.vUnid);
        } else {
            Gerador.wCampo(tcDe2, u"O10"_s, u"vBC"_s, 1, 15, 1, ipi.vBC);
            Gerador.wCampo(FormatoValor4ou2, u"O13"_s, u"pIPI"_s, 1, Usar_tcDe4 ? 7 : 5, 1, ipi.pIPI);
        }
        Gerador.wCampo(tcDe2, u"O14"_s, u"vIPI"_s, 1, 15, 1, ipi.vIPI);
        Gerador.wGrupo(u"/IPITrib"_s);
    }
    Gerador.wGrupo(u"/IPI"_s);
}

void TNFeW::gerarII(const TII &ii)
{
    Gerador.wGrupo(u"II"_s, u"P01"_s);
    Gerador.wCampo(tcDe2, u"P02"_s, u"vBC"_s, 1, 15, 1, ii.vBc);
    Gerador.wCampo(tcDe2, u"P03"_s, u"vDespAdu"_s, 1, 15, 1, ii.vDespAdu);
    Gerador.wCampo(tcDe2, u"P04"_s, u"vII"_s, 1, 15, 1, ii.vII);
    Gerador.wCampo(tcDe2, u"P04"_s, u"vIOF"_s, 1, 15, 1, ii.vIOF);
    Gerador.wGrupo(u"/II"_s);
}

void TNFeW::gerarPIS(const TPIS &pis)
{
    const bool mantem = (pis.CST >= pis04 && pis.CST <= pis09) || pis.CST == pis49 || pis.CST == pis99;
    if (NFe.Ide.modelo != 55 && zero({pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd}) && !mantem)
        return;
    const int maxP = Usar_tcDe4 ? 7 : 5;
    auto aliquota = [&] {
        Gerador.wCampo(tcDe2, u"Q07"_s, u"vBC"_s, 1, 15, 1, pis.vBC);
        Gerador.wCampo(FormatoValor4ou2, u"Q08"_s, u"pPIS"_s, 1, maxP, 1, pis.pPIS);
        Gerador.wCampo(tcDe2, u"Q09"_s, u"vPIS"_s, 1, 15, 1, pis.vPIS);
    };
    auto quantidade = [&] {
        Gerador.wCampo(tcDe4, u"Q10"_s, u"qBCProd"_s, 1, 16, 1, pis.qBCProd);
        Gerador.wCampo(tcDe4, u"Q11"_s, u"vAliqProd"_s, 1, 15, 1, pis.vAliqProd);
        Gerador.wCampo(tcDe2, u"Q09"_s, u"vPIS"_s, 1, 15, 1, pis.vPIS);
    };
    QString grupo, id;
    if (pis.CST <= pis02) { grupo = u"PISAliq"_s; id = u"Q02"_s; }
    else if (pis.CST == pis03) { grupo = u"PISQtde"_s; id = u"Q03"_s; }
    else if (pis.CST <= pis09) { grupo = u"PISNT"_s; id = u"Q04"_s; }
    else { grupo = u"PISOutr"_s; id = u"Q05"_s; }
    const bool unidade = pis.vAliqProd + pis.qBCProd > 0;
    if (grupo == u"PISOutr" && pis.pPIS + pis.vBC > 0 && unidade)
        Gerador.wAlerta(u"Q05"_s, u"PISOutr"_s, u"Grupo PIS outras operações"_s,
                        u"As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
    Gerador.wGrupo(u"PIS"_s, u"Q01"_s);
    Gerador.wGrupo(grupo, id);
    Gerador.wCampo(tcStr, u"Q06"_s, u"CST"_s, 2, 2, 1, CSTPisToStr(pis.CST));
    if (grupo == u"PISAliq" || (grupo == u"PISOutr" && !unidade))
        aliquota();
    else if (grupo == u"PISQtde" || grupo == u"PISOutr")
        quantidade();
    Gerador.wGrupo(u'/' + grupo);
    Gerador.wGrupo(u"/PIS"_s);
}

void TNFeW::gerarCOFINS(const TCOFINS &c)
{
    const bool mantem = (c.CST >= cof04 && c.CST <= cof09) || c.CST == cof49 || c.CST == cof99;
    if (NFe.Ide.modelo != 55 && zero({c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd}) && !mantem)
        return;
    const int maxP = Usar_tcDe4 ? 7 : 5;
    QString grupo, id;
    if (c.CST <= cof02) { grupo = u"COFINSAliq"_s; id = u"S02"_s; }
    else if (c.CST == cof03) { grupo = u"COFINSQtde"_s; id = u"S03"_s; }
    else if (c.CST <= cof09) { grupo = u"COFINSNT"_s; id = u"S04"_s; }
    else { grupo = u"COFINSOutr"_s; id = u"S05"_s; }
    const bool unidade = c.vAliqProd + c.qBCProd > 0;
    // The conflict alert names the COFINS group (the PIS text was a copy slip).
    if (grupo == u"COFINSOutr" && c.pCOFINS + c.vBC > 0 && unidade)
        Gerador.wAlerta(u"S05"_s, u"COFINSOutr"_s, u"Grupo COFINS outras operações"_s,
                        u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
    Gerador.wGrupo(u"COFINS"_s, u"S01"_s);
    Gerador.wGrupo(grupo, id);
    Gerador.wCampo(tcStr, u"S06"_s, u"CST"_s, 2, 2, 1, CSTCofinsToStr(c.CST));
    if (grupo == u"COFINSAliq" || (grupo == u"COFINSOutr" && !unidade)) {
        Gerador.wCampo(tcDe2, u"S07"_s, u"vBC"_s, 1, 15, 1, c.vBC);
        Gerador.wCampo(FormatoValor4ou2, u"S08"_s, u"pCOFINS"_s, 1, maxP, 1, c.pCOFINS);
        Gerador.wCampo(tcDe2, u"S11"_s, u"vCOFINS"_s, 1, 15, 1, c.vCOFINS);
    } else if (grupo == u"COFINSQtde" || grupo == u"COFINSOutr") {
        Gerador.wCampo(tcDe4, u"S09"_s, u"qBCProd"_s, 1, 16, 1, c.qBCProd);
        Gerador.wCampo(tcDe4, u"S10"_s, u"vAliqProd"_s, 1, 15, 1, c.vAliqProd);
        Gerador.wCampo(tcDe2, u"S11"_s, u"vCOFINS"_s, 1, 15, 1, c.vCOFINS);
    }
    Gerador.wGrupo(u'/' + grupo);
    Gerador.wGrupo(u"/COFINS"_s);
}

// Both forms filled: one alert and one group in the unit form, so that the XML stays valid.
void TNFeW::gerarPISST(const TPISST &p)
{
    if (!(p.vBc > 0 || p.pPis > 0 || p.qBCProd > 0 || p.vAliqProd > 0 || p.vPIS > 0))
        return;
    const bool aliquota = p.pPis + p.vBc > 0;
    const bool unidade = p.vAliqProd + p.qBCProd > 0;
    if (aliquota && unidade)
        Gerador.wAlerta(u"R01"_s, u"PISST"_s, u"Grupo PIS outras operações"_s,
                        u"As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
    if (!aliquota && !unidade)
        return;
    Gerador.wGrupo(u"PISST"_s, u"R01"_s);
    if (unidade) {
        Gerador.wCampo(tcDe4, u"R04"_s, u"qBCProd"_s, 1, 16, 1, p.qBCProd);
        Gerador.wCampo(tcDe4, u"R05"_s, u"vAliqProd"_s, 1, 15, 1, p.vAliqProd);
    } else {
        Gerador.wCampo(tcDe2, u"R02"_s, u"vBC"_s, 1, 15, 1, p.vBc);
        Gerador.wCampo(FormatoValor4ou2, u"R03"_s, u"pPIS"_s, 1, Usar_tcDe4 ? 7 : 5, 1, p.pPis);
    }
    Gerador.wCampo(tcDe2, u"R06"_s, u"vPIS"_s, 1, 15, 1, p.vPIS);
    if (versaoMinima(ve400) && p.indSomaPISST != ispNenhum)
        Gerador.wCampo(tcStr, u"R07"_s, u"indSomaPISST"_s, 1, 1, 1, IndSomaPISSTToStr(p.indSomaPISST));
    Gerador.wGrupo(u"/PISST"_s);
}

void TNFeW::gerarCOFINSST(const TCOFINSST &c)
{
    if (!(c.vBC > 0 || c.pCOFINS > 0 || c.qBCProd > 0 || c.vAliqProd > 0 || c.vCOFINS > 0))
        return;
    const bool aliquota = c.pCOFINS + c.vBC > 0;
    const bool unidade = c.vAliqProd + c.qBCProd > 0;
    if (aliquota && unidade)
        Gerador.wAlerta(u"T01"_s, u"COFINSST"_s, u"Grupo de COFINS Substituição Tributária"_s,
                        u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
    if (!aliquota && !unidade)
        return;
    Gerador.wGrupo(u"COFINSST"_s, u"T01"_s);
    if (unidade) {
        Gerador.wCampo(tcDe4, u"T04"_s, u"qBCProd"_s, 1, 16, 1, c.qBCProd);
        Gerador.wCampo(tcDe4, u"T05"_s, u"vAliqProd"_s, 1, 15, 1, c.vAliqProd);
    } else {
        Gerador.wCampo(tcDe2, u"T02"_s, u"vBC"_s, 1, 15, 1, c.vBC);
        Gerador.wCampo(FormatoValor4ou2, u"T03"_s, u"pCOFINS"_s, 1, Usar_tcDe4 ? 7 : 5, 1, c.pCOFINS);
    }
    Gerador.wCampo(tcDe2, u"T06"_s, u"vCOFINS"_s, 1, 15, 1, c.vCOFINS);
    if (versaoMinima(ve400) && c.indSomaCOFINSST != iscNenhum)
        Gerador.wCampo(tcStr, u"T07"_s, u"indSomaCOFINSST"_s, 1, 1, 1, IndSomaCOFINSSTToStr(c.indSomaCOFINSST));
    Gerador.wGrupo(u"/COFINSST"_s);
}

void TNFeW::gerarISSQN(const TISSQN &s)
{
    if (!(s.vBC > 0 || s.vAliq > 0 || s.vISSQN > 0 || s.cMunFG >= 1 || !s.cListServ.isEmpty()))
        return;
    Gerador.wGrupo(u"ISSQN"_s, u"U01"_s);
    Gerador.wCampo(tcDe2, u"U02"_s, u"vBC"_s, 1, 15, 1, s.vBC);
    Gerador.wCampo(FormatoValor4ou2, u"U03"_s, u"vAliq"_s, 1, Usar_tcDe4 ? 7 : 5, 1, s.vAliq);
    Gerador.wCampo(tcDe2, u"U04"_s, u"vISSQN"_s, 1, 15, 1, s.vISSQN);
    Gerador.wCampo(tcInt, u"U05"_s, u"cMunFG"_s, 7, 7, 1, s.cMunFG);
    if (!CodigoMunicipioValido(s.cMunFG))
        alertaInvalido(u"U05"_s, u"cMunFG"_s, u"Código do Município FG"_s);
    if (versaoMinima(ve310))
        Gerador.wCampo(tcStr, u"U06"_s, u"cListServ"_s, 5, 5, 1, s.cListServ);
    else
        Gerador.wCampo(tcStr, u"U06"_s, u"cListServ"_s, 3, 4, 1, s.cListServ);
    if (NFe.infNFe.Versao >= 2 && !versaoMinima(ve300))
        Gerador.wCampo(tcStr, u"U07"_s, u"cSitTrib"_s, 1, 1, 1, ISSQNcSitTribToStr(s.cSitTrib));
    if (versaoMinima(ve310)) {
        Gerador.wCampo(tcDe2, u"U07"_s, u"vDeducao"_s, 1, 15, 0, s.vDeducao);
        Gerador.wCampo(tcDe2, u"U08"_s, u"vOutro"_s, 1, 15, 0, s.vOutro);
        Gerador.wCampo(tcDe2, u"U09"_s, u"vDescIncond"_s, 1, 15, 0, s.vDescIncond);
        Gerador.wCampo(tcDe2, u"U10"_s, u"vDescCond"_s, 1, 15, 0, s.vDescCond);
        Gerador.wCampo(tcDe2, u"U12"_s, u"vISSRet"_s, 1, 15, 0, s.vISSRet);
        Gerador.wCampo(tcStr, u"U13"_s, u"indISS"_s, 1, 1, 1, IndISSToStr(s.indISS));
        Gerador.wCampo(tcStr, u"U14"_s, u"cServico"_s, 1, 20, 0, s.cServico);
        Gerador.wCampo(tcInt, u"U15"_s, u"cMun"_s, 1, 7, 0, s.cMun);
        Gerador.wCampo(tcInt, u"U16"_s, u"cPais"_s, 1, 4, 0, s.cPais);
        Gerador.wCampo(tcStr, u"U17"_s, u"nProcesso"_s, 1, 30, 0, s.nProcesso);
        Gerador.wCampo(tcStr, u"U18"_s, u"indIncentivo"_s, 1, 1, 1, IndIncentivoToStr(s.indIncentivo));
    }
    Gerador.wGrupo(u"/ISSQN"_s);
}

void TNFeW::gerarICMSUFDest(const TICMSUFDest &u)
{
    const int maxP = Usar_tcDe4 ? 7 : 5;
    Gerador.wGrupo(u"ICMSUFDest"_s, u"NA01"_s);
    Gerador.wCampo(tcDe2, u"NA03"_s, u"vBCUFDest"_s, 1, 15, 1, u.vBCUFDest);
    if (versaoMinima(ve400))
        Gerador.wCampo(tcDe2, u"NA04"_s, u"vBCFCPUFDest"_s, 1, 15, 1, u.vBCFCPUFDest);
    Gerador.wCampo(FormatoValor4ou2, u"NA05"_s, u"pFCPUFDest"_s, 1, maxP, 1, u.pFCPUFDest);
    Gerador.wCampo(FormatoValor4ou2, u"NA07"_s, u"pICMSUFDest"_s, 1, maxP, 1, u.pICMSUFDest);
    Gerador.wCampo(tcDe2, u"NA09"_s, u"pICMSInter"_s, 1, 5, 1, u.pICMSInter);
    Gerador.wCampo(FormatoValor4ou2, u"NA11"_s, u"pICMSInterPart"_s, 1, maxP, 1, u.pICMSInterPart);
    Gerador.wCampo(tcDe2, u"NA13"_s, u"vFCPUFDest"_s, 1, 15, 1, u.vFCPUFDest);
    Gerador.wCampo(tcDe2, u"NA15"_s, u"vICMSUFDest"_s, 1, 15, 1, u.vICMSUFDest);
    Gerador.wCampo(tcDe2, u"NA17"_s, u"vICMSUFRemet"_s, 1, 15, 1, u.vICMSUFRemet);
    Gerador.wGrupo(u"/ICMSUFDest"_s);
}

void TNFeW::gerarImpostoDevol(const TDetCollectionItem &item)
{
    Gerador.wGrupo(u"impostoDevol"_s, u"U50"_s);
    Gerador.wCampo(tcDe2, u"U51"_s, u"pDevol"_s, 1, 5, 1, item.pDevol);
    Gerador.wGrupo(u"IPI"_s, u"U60"_s);
    Gerador.wCampo(tcDe2, u"U61"_s, u"vIPIDevol"_s, 1, 15, 1, item.vIPIDevol);
    Gerador.wGrupo(u"/IPI"_s);
    Gerador.wGrupo(u"/impostoDevol"_s);
}

void TNFeW::gerarObsItem(const TDetCollectionItem &item)
{
    if (item.obsCont.xTexto.isEmpty() && item.obsFisco.xTexto.isEmpty())
        return;
    Gerador.wGrupo(u"obsItem"_s, u"VA01"_s);
    struct Obs { const TobsItem &obs; const char *tag; const char *idGrupo; const char *idCampo; const char *idTexto; };
    for (const Obs &o : {Obs{item.obsCont, "obsCont", "VA02", "VA03", "VA04"},
                         Obs{item.obsFisco, "obsFisco", "VA05", "VA06", "VA07"}}) {
        if (o.obs.xTexto.isEmpty())
            continue;
        const QString tag = QString::fromLatin1(o.tag);
        Gerador.wGrupo(tag + u" xCampo=\""_s + EscaparAtributoXML(o.obs.xCampo) + u'"', QString::fromLatin1(o.idGrupo));
        alertaXCampo(QString::fromLatin1(o.idCampo), o.obs.xCampo);
        Gerador.wCampo(tcStr, QString::fromLatin1(o.idTexto), u"xTexto"_s, 1, 60, 1, o.obs.xTexto);
        Gerador.wGrupo(u'/' + tag);
    }
    Gerador.wGrupo(u"/obsItem"_s);
}

void TNFeW::alertaXCampo(const QString &id, const QString &xCampo)
{
    const QString t = xCampo.trimmed();
    if (t.size() > 20)
        Gerador.wAlerta(id, u"xCampo"_s, u"Identificação do Campo"_s, u"Tamanho maior que o máximo permitido"_s);
    else if (t.isEmpty())
        Gerador.wAlerta(id, u"xCampo"_s, u"Identificação do Campo"_s, u"Nenhum valor informado"_s);
}

} // namespace docfiscal
