// The CF-e writer's items: each det with its product and its taxes (ICMS or ISSQN, PIS, COFINS and
// their substitution groups).
#include "documents/model/CFeCampos.h"
#include "documents/model/CFeCodigos.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/CFeW.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

bool positivo(const Currency &v) { return v > Currency(); }

// The fields of PIS and COFINS (and of their substitution groups) under their own tags and IDs:
// both contributions have the same layout, letter by letter apart.
struct Contribuicao {
    QString grupo;       // "PIS", "COFINS"
    QChar letra;         // 'Q', 'S' (and 'R', 'T' for the substitution groups)
    QString tagAliquota; // "pPIS", "pCOFINS"
    QString tagValor;    // "vPIS", "vCOFINS"
    QString descAliquota;
    QString descValor;
    QString alertaOutr;
    int minValorAliq; // the rate form's value: 1 for PIS, 3 for COFINS
};

const Contribuicao kPIS{u"PIS"_s, u'Q', u"pPIS"_s, u"vPIS"_s, u"Alíquota do PIS (em percentual)"_s, u"Valor do PIS"_s,
                        u"As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s,
                        1};
const Contribuicao kCOFINS{
    u"COFINS"_s, u'S', u"pCOFINS"_s, u"vCOFINS"_s, u"Alíquota da COFINS (em percentual)"_s, u"Valor do COFINS"_s,
    u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s, 3};

struct ValoresContribuicao {
    QString cst;
    Currency vBC, aliquota, valor, qBCProd, vAliqProd;
};

QString id(QChar letra, int numero)
{
    return letra + QString::number(numero).rightJustified(2, u'0');
}

// The code of a PIS/COFINS situation decides the subgroup.
QString subgrupo(const QString &cst)
{
    const int c = cst.toInt();
    if (c == 1 || c == 2 || c == 5)
        return u"Aliq"_s;
    if (c == 3)
        return u"Qtde"_s;
    if (c == 4 || (c >= 6 && c <= 9))
        return u"NT"_s;
    if (c == 49)
        return u"SN"_s;
    return u"Outr"_s;
}

void gerarContribuicao(TGerador &g, bool completo, const Contribuicao &t, const ValoresContribuicao &v)
{
    const QChar L = t.letra;
    const QString sub = subgrupo(v.cst);
    const QString descCST = u"Código da situação tributária "_s;
    const auto cst = [&] { g.wCampo(tcStr, id(L, 7), u"CST"_s, 2, 2, 1, v.cst, descCST); };
    const auto formaAliquota = [&](int minValor) {
        cst();
        g.wCampo(tcDe2, id(L, 8), u"vBC"_s, 3, 15, 1, v.vBC, u"Valor da BC do ICMS"_s);
        g.wCampo(tcDe4, id(L, 9), t.tagAliquota, 5, 5, 1, v.aliquota, t.descAliquota);
        if (completo)
            g.wCampo(tcDe2, id(L, 10), t.tagValor, minValor, 15, 1, v.valor, t.descValor);
    };
    const auto formaQuantidade = [&](int minQuantidade) {
        cst();
        g.wCampo(tcDe4, id(L, 11), u"qBCProd"_s, minQuantidade, 16, 1, v.qBCProd, u"BC da CIDE"_s);
        g.wCampo(tcDe4, id(L, 12), u"vAliqProd"_s, 5, 15, 1, v.vAliqProd, u"Valor da alíquota (em reais)"_s);
        if (completo)
            g.wCampo(tcDe2, id(L, 10), t.tagValor, 3, 15, 1, v.valor, t.descValor);
    };

    g.wGrupo(t.grupo, id(L, 1));
    const QString tagSub = t.grupo + sub;
    if (sub == u"Aliq") {
        g.wGrupo(tagSub, id(L, 2));
        formaAliquota(t.minValorAliq);
    } else if (sub == u"Qtde") {
        g.wGrupo(tagSub, id(L, 3));
        formaQuantidade(1);
    } else if (sub == u"NT" || sub == u"SN") {
        g.wGrupo(tagSub, id(L, sub == u"NT" ? 4 : 5));
        cst();
    } else {
        g.wGrupo(tagSub, id(L, 6));
        const bool porQuantidade = positivo(v.vAliqProd + v.qBCProd);
        if (positivo(v.aliquota + v.vBC) && porQuantidade)
            g.wAlerta(id(L, 6), tagSub, u"Grupo PIS outras operações"_s, t.alertaOutr);
        if (porQuantidade)
            formaQuantidade(5);
        else
            formaAliquota(3);
    }
    g.wGrupo(u'/' + tagSub);
    g.wGrupo(u'/' + t.grupo);
}

// PISST and COFINSST: written only when they hold a value.
struct SubstituicaoTributaria {
    QString grupo;
    QChar letra;
    QString tagAliquota, tagValor, descAliquota, descValor;
    int minQuantidade; // 5 for PIS, 4 for COFINS
    int minValor;      // 3 for PIS, 1 for COFINS
    int ocorrValor;    // PIS always writes its value, COFINS leaves a zero out
};

void gerarSubstituicao(TGerador &g, bool completo, const SubstituicaoTributaria &t, const Currency &vBC,
                       const Currency &aliquota, const Currency &qBCProd, const Currency &vAliqProd,
                       const Currency &valor)
{
    if (!positivo(vBC) && !positivo(aliquota) && !positivo(qBCProd) && !positivo(vAliqProd) && !positivo(valor))
        return;
    const QChar L = t.letra;
    g.wGrupo(t.grupo, id(L, 1));
    if (positivo(vAliqProd + qBCProd)) {
        g.wCampo(tcDe4, id(L, 4), u"qBCProd"_s, t.minQuantidade, 16, 0, qBCProd, u"BC da CIDE"_s);
        g.wCampo(tcDe4, id(L, 5), u"vAliqProd"_s, t.minQuantidade, 15, 0, vAliqProd, u"Valor da alíquota (em reais)"_s);
    } else {
        g.wCampo(tcDe2, id(L, 2), u"vBC"_s, 3, 15, 0, vBC, u"Valor da BC do ICMS"_s);
        g.wCampo(tcDe4, id(L, 3), t.tagAliquota, 5, 5, 0, aliquota, t.descAliquota);
    }
    if (completo)
        g.wCampo(tcDe2, id(L, 6), t.tagValor, t.minValor, 15, t.ocorrValor, valor, t.descValor);
    g.wGrupo(u'/' + t.grupo);
}

} // namespace

void TCFeW::gerarDet()
{
    for (int i = 0; i < CFe.Det.Count(); ++i) {
        cfe::TDetCollectionItem &det = CFe.Det[i];
        Gerador.wGrupo(u"det nItem=\""_s + QString::number(det.nItem) + u'"', u"H01"_s);
        gerarProd(det);
        gerarImposto(det);
        wCampos(Gerador, CamposCFeDet(), det, versao());
        Gerador.wGrupo(u"/det"_s);
    }
    if (CFe.Det.Count() > 500)
        Gerador.wAlerta(u"H02"_s, u"nItem"_s, u"Numero do item"_s,
                        u"Número de ocorrências maior que o máximo permitido - Máximo 500"_s);
}

void TCFeW::gerarProd(cfe::TDetCollectionItem &det)
{
    cfe::TProd &p = det.Prod;
    // The fuel flag alone decides the rule: fuel prices are truncated, everything else rounded.
    p.indRegra = p.EhCombustivel ? irTruncamento : irArredondamento;
    Gerador.wGrupo(u"prod"_s, u"I01"_s);
    wCampos(Gerador, CamposCFeProd(completo()), p, versao());
    gerarObsFiscoDet(p);
    if (desde("0.10"))
        wCampos(Gerador, CamposCFeProdANP(), p, versao());
    Gerador.wGrupo(u"/prod"_s);
}

void TCFeW::gerarObsFiscoDet(const cfe::TProd &prod)
{
    for (int i = 0; i < prod.obsFiscoDet.Count(); ++i) {
        const cfe::TobsFiscoDetCollectionItem &obs = prod.obsFiscoDet[i];
        Gerador.wGrupo(u"obsFiscoDet xCampoDet=\""_s + EscaparAtributoXML(obs.xCampoDet) + u'"', u"I18"_s);
        Gerador.wCampo(tcStr, u"I19"_s, u"xTextoDet"_s, 1, 60, 1, obs.xTextoDet, u"Conteúdo do Campo"_s);
        Gerador.wGrupo(u"/obsFiscoDet"_s);
    }
}

void TCFeW::gerarImposto(const cfe::TDetCollectionItem &det)
{
    const cfe::TImposto &imp = det.Imposto;
    Gerador.wGrupo(u"imposto"_s, u"M01"_s);
    wCampos(Gerador, CamposCFeImposto(), imp, versao());
    if (imp.ISSQN.cNatOp > 0)
        gerarISSQN(imp.ISSQN);
    else
        gerarICMS(imp.ICMS);
    gerarPIS(imp.PIS);
    gerarPISST(imp.PISST);
    gerarCOFINS(imp.COFINS);
    gerarCOFINSST(imp.COFINSST);
    Gerador.wGrupo(u"/imposto"_s);
}

void TCFeW::gerarICMS(const cfe::TICMS &icms)
{
    Gerador.wGrupo(u"ICMS"_s, u"N01"_s);
    if (CFe.Emit.cRegTrib == RTRegimeNormal)
        gerarICMSNormal(icms);
    else
        gerarICMSSimples(icms);
    Gerador.wGrupo(u"/ICMS"_s);
}

void TCFeW::gerarICMSNormal(const cfe::TICMS &icms)
{
    switch (icms.CST) {
    case cst00: case cst20: case cst90: case cst01: case cst12: case cst13: case cst14: case cst21:
    case cst72: case cst73: case cst74:
        gerarGrupoICMS(u"ICMS00"_s, gicmsCFe00, icms);
        return;
    case cst30: case cst40: case cst41: case cst50: case cst60: case cst61:
        gerarGrupoICMS(u"ICMS40"_s, gicmsCFe40, icms);
        return;
    default:
        // The CF-e has no group for this situation: the item cannot be written as it stands.
        Gerador.wAlerta(u"N07"_s, u"CST"_s, u"Código da situação tributária "_s,
                        u"CST "_s + CSTIcmsCFeToStr(icms.CST) + u" não previsto para o CF-e"_s);
    }
}

void TCFeW::gerarICMSSimples(const cfe::TICMS &icms)
{
    switch (icms.CSOSN) {
    case csosn102: case csosn300: case csosn400: case csosn500:
        gerarGrupoICMS(u"ICMSSN102"_s, gicmsCFeSN102, icms);
        return;
    case csosn900:
        gerarGrupoICMS(u"ICMSSN900"_s, gicmsCFeSN900, icms);
        return;
    default:
        Gerador.wAlerta(u"N10"_s, u"CSOSN"_s, u"Código de Situação da Operação – Simples Nacional"_s,
                        u"CSOSN "_s + CSOSNIcmsToStr(icms.CSOSN) + u" não previsto para o CF-e"_s);
    }
}

void TCFeW::gerarGrupoICMS(const QString &tag, TGrupoICMSCFe grupo, const cfe::TICMS &icms)
{
    Gerador.wGrupo(tag);
    wCampos(Gerador, CamposCFeICMSGrupo(grupo, completo()), icms, versao());
    Gerador.wGrupo(u'/' + tag);
}

void TCFeW::gerarPIS(const cfe::TPIS &pis)
{
    gerarContribuicao(Gerador, completo(), kPIS,
                      {CSTPisToStr(pis.CST), pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd});
}

void TCFeW::gerarCOFINS(const cfe::TCOFINS &cofins)
{
    gerarContribuicao(Gerador, completo(), kCOFINS,
                      {CSTCofinsToStr(cofins.CST), cofins.vBC, cofins.pCOFINS, cofins.vCOFINS, cofins.qBCProd,
                       cofins.vAliqProd});
}

void TCFeW::gerarPISST(const cfe::TPISST &st)
{
    static const SubstituicaoTributaria kPISST{u"PISST"_s, u'R', u"pPIS"_s, u"vPIS"_s,
                                               u"Alíquota do PIS (em percentual)"_s, u"Valor do PIS"_s, 5, 3, 1};
    gerarSubstituicao(Gerador, completo(), kPISST, st.vBc, st.pPis, st.qBCProd, st.vAliqProd, st.vPIS);
}

void TCFeW::gerarCOFINSST(const cfe::TCOFINSST &st)
{
    static const SubstituicaoTributaria kCOFINSST{u"COFINSST"_s, u'T', u"pCOFINS"_s, u"vCOFINS"_s,
                                                  u"Alíquota da COFINS (em percentual)"_s, u"Valor do COFINS"_s, 4, 1, 0};
    gerarSubstituicao(Gerador, completo(), kCOFINSST, st.vBC, st.pCOFINS, st.qBCProd, st.vAliqProd, st.vCOFINS);
}

void TCFeW::gerarISSQN(const cfe::TISSQN &issqn)
{
    // A service item always carries its ISSQN group, even with every value at zero: the tax group
    // of the item cannot be left out.
    Gerador.wGrupo(u"ISSQN"_s, u"U01"_s);
    wCampos(Gerador, CamposCFeISSQN(completo()), issqn, versao());
    if (Opcoes.ValidarListaServicos && !issqn.cListServ.trimmed().isEmpty()) {
        bool numero = false;
        const int item = issqn.cListServ.trimmed().toInt(&numero);
        if (!ItemListaServicoValido(numero ? item : 0))
            Gerador.wAlerta(u"U07"_s, u"cListServ"_s, u"Lista Prestação de Serviços"_s, u"Conteúdo inválido"_s);
    }
    wCampos(Gerador, CamposCFeISSQNNatureza(), issqn, versao());
    Gerador.wGrupo(u"/ISSQN"_s);
}

} // namespace docfiscal
