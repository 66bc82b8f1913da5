// TNFeW: the ICMS group of an item: one inner group chosen by the monophasic CST, the Simples
// Nacional CSOSN or the regular CST, with the shared field blocks.
#include "documents/model/NFeW.h"

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

// Shorthands for the typed fields of the tax groups; P is the rate format of the layout.
struct Campos {
    TGerador &g;
    TpcnTipoCampo P;
    int maxP;

    void d2(const char *id, const char *tag, int occ, const Currency &v, int max = 15) const
    {
        g.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, max, occ, v);
    }
    void d4(const char *id, const char *tag, int max, int occ, const Currency &v) const
    {
        g.wCampo(tcDe4, QString::fromLatin1(id), QString::fromLatin1(tag), 1, max, occ, v);
    }
    void p(const char *id, const char *tag, int occ, const Currency &v) const
    {
        g.wCampo(P, QString::fromLatin1(id), QString::fromLatin1(tag), 1, maxP, occ, v);
    }
    void s(const char *id, const char *tag, int min, int max, int occ, const QString &v) const
    {
        g.wCampo(tcStr, QString::fromLatin1(id), QString::fromLatin1(tag), min, max, occ, v);
    }
};

bool algum(std::initializer_list<Currency> valores)
{
    for (const Currency &v : valores)
        if (v > 0)
            return true;
    return false;
}

void proprio(const Campos &c, const TICMS &i, bool comPRedBC, int occPRedBC)
{
    c.s("N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsToStr(i.modBC));
    if (comPRedBC)
        c.p("N14", "pRedBC", occPRedBC, i.pRedBC);
    c.d2("N15", "vBC", 1, i.vBC);
    c.p("N16", "pICMS", 1, i.pICMS);
    c.d2("N17", "vICMS", 1, i.vICMS);
}

void blocoFCP(const Campos &c, const TICMS &i, bool v4, int occ = 1, bool idsST = false)
{
    if (!v4 || !algum({i.vBCFCP, i.pFCP, i.vFCP}))
        return;
    c.d2(idsST ? "N23a" : "N17a", "vBCFCP", occ, i.vBCFCP);
    c.p(idsST ? "N23b" : "N17b", "pFCP", occ, i.pFCP);
    c.d2(idsST ? "N23d" : "N17c", "vFCP", occ, i.vFCP);
}

void blocoST(const Campos &c, const TICMS &i)
{
    c.s("N18", "modBCST", 1, 1, 1, DeterminacaoBaseIcmsSTToStr(i.modBCST));
    c.p("N19", "pMVAST", 0, i.pMVAST);
    c.p("N20", "pRedBCST", 0, i.pRedBCST);
    c.d2("N21", "vBCST", 1, i.vBCST);
    c.p("N22", "pICMSST", 1, i.pICMSST);
    c.d2("N23", "vICMSST", 1, i.vICMSST);
}

void blocoFCPST(const Campos &c, const TICMS &i, bool v4, int occ = 1)
{
    if (!v4 || !algum({i.vBCFCPST, i.pFCPST, i.vFCPST}))
        return;
    c.d2("N23a", "vBCFCPST", occ, i.vBCFCPST);
    c.p("N23b", "pFCPST", occ, i.pFCPST);
    c.d2("N23d", "vFCPST", occ, i.vFCPST);
}

void blocoDES(const Campos &c, const TICMS &i, bool v4, bool idsN13 = false)
{
    if (!(i.vICMSDeson > 0))
        return;
    c.d2(idsN13 ? "N13a" : "N27a", "vICMSDeson", 1, i.vICMSDeson);
    c.s(idsN13 ? "N13b" : "N28", "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSToStr(i.motDesICMS));
    if (v4)
        c.s(idsN13 ? "N13c" : "N28b", "indDeduzDeson", 1, 1, 0, IndicadorExToStr(i.indDeduzDeson));
}

void blocoDESST(const Campos &c, const TICMS &i, bool v4)
{
    if (!v4 || !(i.vICMSSTDeson > 0))
        return;
    c.d2("N33a", "vICMSSTDeson", 1, i.vICMSSTDeson);
    c.s("N33b", "motDesICMSST", 1, 2, 1, MotivoDesoneracaoICMSToStr(i.motDesICMSST));
}

void blocoRET(const Campos &c, const TICMS &i, bool v4, bool r938, const char *idPST = "N26a")
{
    if (!algum({i.vBCSTRet, i.pST, i.vICMSSubstituto, i.vICMSSTRet}) && !r938)
        return;
    c.d2("N26", "vBCSTRet", 1, i.vBCSTRet);
    if (v4) {
        c.p(idPST, "pST", 1, i.pST);
        c.d2("N26b", "vICMSSubstituto", r938 ? 1 : 0, i.vICMSSubstituto);
    }
    c.d2("N27", "vICMSSTRet", 1, i.vICMSSTRet);
}

void blocoFCPSTRet(const Campos &c, const TICMS &i, const char *idBC)
{
    if (!algum({i.vBCFCPSTRet, i.pFCPSTRet, i.vFCPSTRet}))
        return;
    c.d2(idBC, "vBCFCPSTRet", 1, i.vBCFCPSTRet);
    c.p("N27b", "pFCPSTRet", 1, i.pFCPSTRet);
    c.d2("N27d", "vFCPSTRet", 1, i.vFCPSTRet);
}

void blocoEFET(const Campos &c, const TICMS &i, bool r906)
{
    if (!algum({i.pRedBCEfet, i.vBCEfet, i.pICMSEfet, i.vICMSEfet}) && !r906)
        return;
    c.p("N34", "pRedBCEfet", 1, i.pRedBCEfet);
    c.d2("N35", "vBCEfet", 1, i.vBCEfet);
    c.p("N36", "pICMSEfet", 1, i.pICMSEfet);
    c.d2("N37", "vICMSEfet", 1, i.vICMSEfet);
}

void partilha(const Campos &c, const TICMS &i)
{
    if (i.UFST.isEmpty() && i.pBCOp == 0)
        return;
    c.p("N25", "pBCOp", 1, i.pBCOp);
    c.s("N24", "UFST", 2, 2, 1, i.UFST);
}

// The retained-ST group of CST 41 and 60 on transfers between states.
void grupoICMSST(const Campos &c, const TICMS &i, bool v4, bool r938, bool r906)
{
    c.d2("N26", "vBCSTRet", 1, i.vBCSTRet);
    if (v4) {
        c.p("N26a", "pST", r938 ? 1 : 0, i.pST);
        c.d2("N26b", "vICMSSubstituto", r938 ? 1 : 0, i.vICMSSubstituto);
    }
    c.d2("N27", "vICMSSTRet", 1, i.vICMSSTRet);
    if (algum({i.vBCFCPSTRet, i.pFCPSTRet, i.vFCPSTRet})) {
        c.d2("N27a", "vBCFCPSTRet", 0, i.vBCFCPSTRet);
        c.p("N27b", "pFCPSTRet", 0, i.pFCPSTRet);
        c.d2("N27c", "vFCPSTRet", 0, i.vFCPSTRet);
    }
    c.d2("N31", "vBCSTDest", 1, i.vBCSTDest);
    c.d2("N32", "vICMSSTDest", 1, i.vICMSSTDest);
    blocoEFET(c, i, r906);
}

// ICMS90 and ICMSPart of CST 90 share their first part. In ICMS90 the own and ST blocks are
// optional and left out when empty; ICMSPart requires both, so they are always written there.
void grupo90(const Campos &c, const TICMS &i, bool v4, bool comFCP, bool blocosObrigatorios = false)
{
    if (blocosObrigatorios || i.vBC > 0 || i.vICMS > 0) {
        c.s("N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsToStr(i.modBC));
        c.d2("N15", "vBC", 1, i.vBC);
        c.p("N14", "pRedBC", 0, i.pRedBC);
        c.p("N16", "pICMS", 1, i.pICMS);
        c.d2("N17", "vICMS", 1, i.vICMS);
    }
    if (comFCP)
        blocoFCP(c, i, v4, 0);
    // MVA rates keep the rate format (four places from 3.10), as in every other ST block.
    if (blocosObrigatorios || i.vBCST > 0 || i.vICMSST > 0)
        blocoST(c, i);
    blocoFCPST(c, i, v4, 0);
}

void monofasico(const Campos &c, const TICMS &i)
{
    switch (i.CST) {
    case cst02:
    case cst15:
        c.d4("N15", "qBCMono", 15, 1, i.qBCMono);
        c.d4("N15", "adRemICMS", 5, 1, i.adRemICMS);
        c.d2("N17", "vICMSMono", 1, i.vICMSMono);
        if (i.CST == cst02)
            return;
        c.d4("N15", "qBCMonoReten", 15, 1, i.qBCMonoReten);
        c.d4("N15", "adRemICMSReten", 5, 1, i.adRemICMSReten);
        c.d2("N17", "vICMSMonoReten", 1, i.vICMSMonoReten);
        if (i.pRedAdRem != 0) {
            c.d2("N17", "pRedAdRem", 1, i.pRedAdRem, 5);
            c.s("N33b", "motRedAdRem", 1, 1, 1, MotRedAdRemToStr(i.motRedAdRem));
        }
        return;
    case cst53:
        c.d4("N15", "qBCMono", 15, 1, i.qBCMono);
        c.d4("N15", "adRemICMS", 5, 0, i.adRemICMS);
        c.d2("N17", "vICMSMonoOp", 0, i.vICMSMonoOp);
        c.d4("N17", "pDif", 15, 0, i.pDif);
        c.d2("N17", "vICMSMonoDif", 0, i.vICMSMonoDif);
        c.d2("N17", "vICMSMono", 0, i.vICMSMono);
        return;
    default: // cst61
        c.d4("N15", "qBCMonoRet", 15, 1, i.qBCMonoRet);
        c.d4("N15", "adRemICMSRet", 5, 1, i.adRemICMSRet);
        c.d2("N17", "vICMSMonoRet", 1, i.vICMSMonoRet);
    }
}

} // namespace

void TNFeW::gerarICMS(TDetCollectionItem &item)
{
    const TICMS &icms = item.Imposto.ICMS;
    Gerador.wGrupo(u"ICMS"_s, u"N01"_s);
    const bool mono = icms.CST == cst02 || icms.CST == cst15 || icms.CST == cst53 || icms.CST == cst61;
    if (!mono && (NFe.Emit.CRT == crtSimplesNacional || NFe.Emit.CRT == crtMEI))
        gerarICMSSN(icms);
    else
        gerarICMSNormal(icms);
    Gerador.wGrupo(u"/ICMS"_s);
}

void TNFeW::gerarICMSNormal(const TICMS &i)
{
    const bool v4 = versaoMinima(ve400);
    const bool r938 = forcar(Opcoes.ForcarGerarTagRejeicao938);
    const bool r906 = forcar(Opcoes.ForcarGerarTagRejeicao906) && NFe.Ide.indFinal == cfConsumidorFinal;
    const Campos c{Gerador, FormatoValor4ou2, Usar_tcDe4 ? 7 : 5};
    QString sufixo = CSTIcmsToPosicaoLayout(i.CST);
    QString grupo;
    switch (i.CST) {
    case cst40: case cst41: case cst50: grupo = u"40"_s; break;
    case cstPart10: case cstPart90: grupo = u"Part"_s; break;
    case cstRep41: grupo = u"ST"_s; break;
    // Below 4.00 the retained ST of CST 60 goes in the layout's own ICMS60 group.
    case cstRep60: grupo = v4 ? u"ST"_s : u"60"_s; sufixo = v4 ? u"10b"_s : u"08"_s; break;
    default: grupo = sufixo.isEmpty() ? QString() : CSTIcmsToStr(i.CST);
    }
    const QString id = u"N"_s + sufixo;
    Gerador.wGrupo(u"ICMS"_s + grupo, id);
    c.s("N11", "orig", 1, 1, 1, OrigemMercadoriaToStr(i.orig));
    c.s("N12", "CST", 2, 2, 1, CSTIcmsToStr(i.CST));
    switch (i.CST) {
    case cst00:
        proprio(c, i, false, 0);
        if (v4 && (i.pFCP > 0 || i.vFCP > 0)) {
            c.p("N17b", "pFCP", 1, i.pFCP);
            c.d2("N17c", "vFCP", 1, i.vFCP);
        }
        break;
    case cst10:
        proprio(c, i, false, 0);
        blocoFCP(c, i, v4);
        blocoST(c, i);
        blocoFCPST(c, i, v4);
        blocoDESST(c, i, v4);
        break;
    case cstPart10:
        c.s("N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsToStr(i.modBC));
        c.d2("N15", "vBC", 1, i.vBC);
        c.d2("N14", "pRedBC", 0, i.pRedBC, 5);
        c.p("N16", "pICMS", 1, i.pICMS);
        c.d2("N17", "vICMS", 1, i.vICMS);
        blocoST(c, i);
        blocoFCPST(c, i, v4);
        partilha(c, i);
        break;
    case cst20:
        proprio(c, i, true, 1);
        blocoFCP(c, i, v4);
        if (versaoMinima(ve310))
            blocoDES(c, i, v4);
        break;
    case cst30:
        blocoST(c, i);
        blocoFCPST(c, i, v4);
        if (versaoMinima(ve310))
            blocoDES(c, i, v4);
        break;
    case cst40: case cst41: case cst50:
        if (versaoMinima(ve310)) {
            blocoDES(c, i, v4, true);
        } else {
            c.d2("N17", "vICMS", 0, i.vICMS);
            if (i.vICMS > 0)
                c.s("N28", "motDesICMS", 1, 1, 0, MotivoDesoneracaoICMSToStr(i.motDesICMS));
        }
        break;
    case cst51:
        gerarICMS51(i);
        break;
    case cst60:
        if (NFe.infNFe.Versao >= 2) {
            blocoRET(c, i, v4, r938);
            if (v4) {
                blocoFCPSTRet(c, i, "N23a");
                blocoEFET(c, i, r906);
            }
        } else {
            c.d2("N21", "vBCST", 1, i.vBCST);
            c.d2("N23", "vICMSST", 1, i.vICMSST);
        }
        break;
    case cst70:
        proprio(c, i, true, 1);
        blocoFCP(c, i, v4, 1, true);
        blocoST(c, i);
        blocoFCPST(c, i, v4);
        if (versaoMinima(ve300))
            blocoDES(c, i, v4);
        blocoDESST(c, i, v4);
        break;
    case cst90:
        grupo90(c, i, v4, true);
        if (versaoMinima(ve310))
            blocoDES(c, i, v4);
        blocoDESST(c, i, v4);
        break;
    case cstPart90:
        grupo90(c, i, v4, false, true);
        partilha(c, i);
        break;
    case cstRep41:
        grupoICMSST(c, i, v4, r938, r906);
        break;
    case cstRep60:
        if (v4) {
            grupoICMSST(c, i, v4, r938, r906);
        } else {
            // The layouts before 4.00 have no destination-state fields in ICMS60.
            c.d2("N26", "vBCSTRet", 1, i.vBCSTRet);
            c.d2("N27", "vICMSSTRet", 1, i.vICMSSTRet);
        }
        break;
    case cst02: case cst15: case cst53: case cst61:
        monofasico(c, i);
        break;
    default:
        break;
    }
    Gerador.wGrupo(u"/ICMS"_s + grupo);
}

void TNFeW::gerarICMS51(const TICMS &i)
{
    const bool v4 = versaoMinima(ve400);
    const Campos c{Gerador, FormatoValor4ou2, Usar_tcDe4 ? 7 : 5};
    if (i.modBC != dbiNenhum)
        c.s("N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsToStr(i.modBC));
    c.p("N14", "pRedBC", 1, i.pRedBC);
    c.s("N14a", "cBenefRBC", 8, 10, 0, i.cBenefRBC);
    c.d2("N15", "vBC", 1, i.vBC);
    c.p("N16", "pICMS", 1, i.pICMS);
    c.d2("N16a", "vICMSOp", 1, i.vICMSOp);
    c.p("N16b", "pDif", 1, i.pDif);
    c.d2("N16c", "vICMSDif", 1, i.vICMSDif);
    c.d2("N17", "vICMS", 1, i.vICMS);
    blocoFCP(c, i, v4);
    if (v4 && algum({i.pFCPDif, i.vFCPDif, i.vFCPEfet})) {
        c.p("N17d", "pFCPDif", 1, i.pFCPDif);
        c.d2("N17e", "vFCPDif", 1, i.vFCPDif);
        c.d2("N17f", "vFCPEfet", 0, i.vFCPEfet);
    }
}

void TNFeW::gerarICMSSN(const TICMS &i)
{
    const bool v4 = versaoMinima(ve400);
    const bool r938 = forcar(Opcoes.ForcarGerarTagRejeicao938);
    const bool r906 = forcar(Opcoes.ForcarGerarTagRejeicao906) && NFe.Ide.indFinal == cfConsumidorFinal;
    const Campos c{Gerador, FormatoValor4ou2, Usar_tcDe4 ? 7 : 5};
    const QString grupo = CSOSNToGrupoICMSSN(i.CSOSN);
    const QString posicao = CSOSNToPosicaoLayout(i.CSOSN);
    Gerador.wGrupo(u"ICMSSN"_s + grupo, u"N"_s + posicao);
    const bool origOpcional = i.CSOSN == csosn102 || i.CSOSN == csosn103 || i.CSOSN == csosn300 ||
                              i.CSOSN == csosn400 || i.CSOSN == csosn900;
    c.s("N11", "orig", 1, 1, origOpcional ? 0 : 1, OrigemMercadoriaToStr(i.orig));
    c.s("N12a", "CSOSN", 3, 3, 1, CSOSNIcmsToStr(i.CSOSN));
    auto credito = [&] {
        c.p("N29", "pCredSN", 1, i.pCredSN);
        c.d2("N30", "vCredICMSSN", 1, i.vCredICMSSN);
    };
    switch (i.CSOSN) {
    case csosn101: credito(); break;
    case csosn201: blocoST(c, i); blocoFCPST(c, i, v4); credito(); break;
    case csosn202: case csosn203: blocoST(c, i); blocoFCPST(c, i, v4); break;
    case csosn500:
        blocoRET(c, i, v4, r938, "N26.1");
        if (v4) {
            blocoFCPSTRet(c, i, "N27a");
            blocoEFET(c, i, r906);
        }
        break;
    case csosn900:
        if (i.vBC > 0 || i.vICMS > 0) {
            c.s("N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsToStr(i.modBC));
            c.d2("N15", "vBC", 1, i.vBC);
            c.p("N14", "pRedBC", 0, i.pRedBC);
            c.p("N16", "pICMS", 1, i.pICMS);
            c.d2("N17", "vICMS", 1, i.vICMS);
        }
        if (i.vBCST > 0 || i.vICMSST > 0)
            blocoST(c, i);
        blocoFCPST(c, i, v4);
        if (i.pCredSN > 0)
            credito();
        break;
    default: break;
    }
    Gerador.wGrupo(u"/ICMSSN"_s + grupo);
}

} // namespace docfiscal
