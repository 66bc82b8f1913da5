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

// Writes the det elements of a CF-e: for each item its product, then its taxes, then the item's
// own fields. The tax group holds either ISSQN or ICMS, followed by PIS and COFINS and, when they
// hold values, their substitution groups. PIS and COFINS share two templates that take the tag,
// the ID letter and a function returning the field table, so a change there affects both
// contributions. A situation code with no group raises an alert in the shared writer and the
// document goes on, which in the end makes GerarXml return false.
bool positivo(const Currency &v) { return v > Currency(); }

// The inner groups of PIS and COFINS under their own tags and IDs: both contributions have the same
// layout, letter by letter apart ('Q', 'S'; 'R', 'T' for the substitution groups).
struct Contribuicao {
    // Used as the outer tag and also as the start of the inner one: "PIS" plus "Aliq" gives
    // PISAliq.
    QString grupo; // "PIS", "COFINS"
    // First character of the level IDs, completed by id().
    QChar letra;
    // Alert text for the "Outr" subgroup when both bases are filled.
    QString alertaOutr;
};

const Contribuicao kPIS{u"PIS"_s, u'Q',
                        u"As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s};
const Contribuicao kCOFINS{
    u"COFINS"_s, u'S', u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s};

// What decides the inner group: the situation code and which of the two bases holds a value.
struct ValoresContribuicao {
    // Left empty by the substitution groups, which have no situation code to choose by.
    QString cst;
    // Two pairs: vBC with aliquota is the percentage base, qBCProd with vAliqProd the quantity
    // base. The callers fill them by position, so swapping two of them still compiles.
    Currency vBC, aliquota, qBCProd, vAliqProd;
};

// Pads the number to two digits: id('Q', 6) is "Q06".
QString id(QChar letra, int numero)
{
    return letra + QString::number(numero).rightJustified(2, u'0');
}

// The code of a PIS/COFINS situation decides the subgroup.
QString subgrupo(const QString &cst)
{
    // Read as a number, so "01" is 1. Text that is no number becomes 0 and ends up in "Outr".
    const int c = cst.toInt();
    if (c == 1 || c == 2 || c == 5)
        return u"Aliq"_s;
    if (c == 3)
        return u"Qtde"_s;
    // Codes 4 and 6 to 9; 5 was already taken by "Aliq" above.
    if (c == 4 || (c >= 6 && c <= 9))
        return u"NT"_s;
    if (c == 49)
        return u"SN"_s;
    // The rest, for instance 99.
    return u"Outr"_s;
}

// Opens the outer group, then the subgroup for the situation code, and asks `campos` for the table
// of the matching form and mode. For PIS with code "01" that is PIS (Q01), PISAliq (Q02) and the
// fcAliquota table; for COFINS the same code gives S01 and S02.
template <class G>
void gerarContribuicao(TGerador &g, bool completo, double versao, const Contribuicao &t, const ValoresContribuicao &v,
                       const G &grupo, const TCamposXML<G> &(*campos)(TFormaContribuicaoCFe, bool))
{
    const QChar L = t.letra;
    const QString sub = subgrupo(v.cst);
    g.wGrupo(t.grupo, id(L, 1));
    const QString tagSub = t.grupo + sub;
    // The NT and SN branches leave this as it is, so they get the table for the code alone.
    TFormaContribuicaoCFe forma = fcSoCST;
    if (sub == u"Aliq") {
        g.wGrupo(tagSub, id(L, 2));
        forma = fcAliquota;
    } else if (sub == u"Qtde") {
        g.wGrupo(tagSub, id(L, 3));
        forma = fcQuantidade;
    } else if (sub == u"NT" || sub == u"SN") {
        g.wGrupo(tagSub, id(L, sub == u"NT" ? 4 : 5));
    } else {
        g.wGrupo(tagSub, id(L, 6));
        // Either quantity value is enough: a vAliqProd of 0.50 with qBCProd at zero already
        // selects the quantity form.
        const bool porQuantidade = positivo(v.vAliqProd + v.qBCProd);
        // The two bases exclude each other. With both filled the alert is raised and the quantity
        // form is still written.
        if (positivo(v.aliquota + v.vBC) && porQuantidade)
            g.wAlerta(id(L, 6), tagSub, u"Grupo PIS outras operações"_s, t.alertaOutr);
        forma = porQuantidade ? fcOutrQuantidade : fcOutrAliquota;
    }
    wCampos(g, campos(forma, completo), grupo, versao);
    g.wGrupo(u'/' + tagSub);
    g.wGrupo(u'/' + t.grupo);
}

// PISST and COFINSST: written only when they hold a value.
template <class G>
void gerarSubstituicao(TGerador &g, bool completo, double versao, const QString &tag, QChar letra, const G &grupo,
                       const ValoresContribuicao &v, const Currency &valor,
                       const TCamposXML<G> &(*campos)(bool, bool))
{
    // Any one of the five values above zero keeps the group, the tax amount alone included.
    if (!positivo(v.vBC) && !positivo(v.aliquota) && !positivo(v.qBCProd) && !positivo(v.vAliqProd) && !positivo(valor))
        return;
    g.wGrupo(tag, id(letra, 1));
    // The first argument picks the quantity table over the percentage one, by the same sum as in
    // the "Outr" subgroup.
    wCampos(g, campos(positivo(v.vAliqProd + v.qBCProd), completo), grupo, versao);
    g.wGrupo(u'/' + tag);
}

} // namespace

void TCFeW::gerarDet()
{
    for (int i = 0; i < CFe.Det.Count(); ++i) {
        // Not const, because gerarProd stores the rounding rule in the item.
        cfe::TDetCollectionItem &det = CFe.Det[i];
        Gerador.wGrupo(u"det nItem=\""_s + QString::number(det.nItem) + u'"', u"H01"_s);
        gerarProd(det);
        gerarImposto(det);
        wCampos(Gerador, CamposCFeDet(), det, versao());
        Gerador.wGrupo(u"/det"_s);
    }
    // Raised once after the loop; items past the 500th are written all the same.
    if (CFe.Det.Count() > 500)
        Gerador.wAlerta(u"H02"_s, u"nItem"_s, u"Numero do item"_s,
                        u"Número de ocorrências maior que o máximo permitido - Máximo 500"_s);
}

void TCFeW::gerarProd(cfe::TDetCollectionItem &det)
{
    // A reference into the model: the rule set next stays in the caller's document after writing,
    // and it is in place before the field table receives the product.
    cfe::TProd &p = det.Prod;
    // The fuel flag alone decides the rule: fuel prices are truncated, everything else rounded.
    p.indRegra = p.EhCombustivel ? irTruncamento : irArredondamento;
    Gerador.wGrupo(u"prod"_s, u"I01"_s);
    wCampos(Gerador, CamposCFeProd(completo()), p, versao());
    gerarObsFiscoDet(p);
    // Layouts before 0.10 end the product with the notes; from 0.10 on these fields follow them.
    if (desde("0.10"))
        wCampos(Gerador, CamposCFeProdANP(), p, versao());
    Gerador.wGrupo(u"/prod"_s);
}

// One group for each note, in list order; the field name is an attribute and is escaped for that
// reason.
void TCFeW::gerarObsFiscoDet(const cfe::TProd &prod)
{
    for (int i = 0; i < prod.obsFiscoDet.Count(); ++i) {
        const cfe::TobsFiscoDetCollectionItem &obs = prod.obsFiscoDet[i];
        Gerador.wGrupo(u"obsFiscoDet xCampoDet=\""_s + EscaparAtributoXML(obs.xCampoDet) + u'"', u"I18"_s);
        Gerador.wCampo(tcStr, u"I19"_s, u"xTextoDet"_s, 1, 60, 1, obs.xTextoDet, u"Conteúdo do Campo"_s);
        Gerador.wGrupo(u"/obsFiscoDet"_s);
    }
}

// The order of the calls is the order of the taxes in the element. PIS and COFINS are written for
// every item, while PISST and COFINSST decide for themselves whether they appear.
void TCFeW::gerarImposto(const cfe::TDetCollectionItem &det)
{
    const cfe::TImposto &imp = det.Imposto;
    Gerador.wGrupo(u"imposto"_s, u"M01"_s);
    wCampos(Gerador, CamposCFeImposto(), imp, versao());
    // A nature of operation above zero is what marks the item as a service; ICMS is then not
    // written, even if the model holds values for it.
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

// The issuer's regime, not the item, decides which code is read: CST under the normal regime,
// CSOSN under any other.
void TCFeW::gerarICMS(const cfe::TICMS &icms)
{
    Gerador.wGrupo(u"ICMS"_s, u"N01"_s);
    if (CFe.Emit.cRegTrib == RTRegimeNormal)
        gerarICMSNormal(icms);
    else
        gerarICMSSimples(icms);
    Gerador.wGrupo(u"/ICMS"_s);
}

// Eleven codes share ICMS00 and six share ICMS40. For any other the alert is raised and the
// surrounding ICMS group stays empty.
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

// Counterpart of gerarICMSNormal for CSOSN: 102, 300, 400 and 500 share one group, 900 has its
// own, and other codes raise an alert.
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

// The tag and `grupo` must be passed as a matching pair: the first names the element, the second
// selects its fields.
void TCFeW::gerarGrupoICMS(const QString &tag, TGrupoICMSCFe grupo, const cfe::TICMS &icms)
{
    Gerador.wGrupo(tag);
    wCampos(Gerador, CamposCFeICMSGrupo(grupo, completo()), icms, versao());
    Gerador.wGrupo(u'/' + tag);
}

void TCFeW::gerarPIS(const cfe::TPIS &pis)
{
    gerarContribuicao(Gerador, completo(), versao(), kPIS,
                      {CSTPisToStr(pis.CST), pis.vBC, pis.pPIS, pis.qBCProd, pis.vAliqProd}, pis, CamposCFePIS);
}

void TCFeW::gerarCOFINS(const cfe::TCOFINS &cofins)
{
    gerarContribuicao(Gerador, completo(), versao(), kCOFINS,
                      {CSTCofinsToStr(cofins.CST), cofins.vBC, cofins.pCOFINS, cofins.qBCProd, cofins.vAliqProd}, cofins,
                      CamposCFeCOFINS);
}

// The code is passed empty because gerarSubstituicao looks only at the amounts.
void TCFeW::gerarPISST(const cfe::TPISST &st)
{
    gerarSubstituicao(Gerador, completo(), versao(), u"PISST"_s, u'R', st, {{}, st.vBc, st.pPis, st.qBCProd, st.vAliqProd},
                      st.vPIS, CamposCFePISST);
}

void TCFeW::gerarCOFINSST(const cfe::TCOFINSST &st)
{
    gerarSubstituicao(Gerador, completo(), versao(), u"COFINSST"_s, u'T', st,
                      {{}, st.vBC, st.pCOFINS, st.qBCProd, st.vAliqProd}, st.vCOFINS, CamposCFeCOFINSST);
}

// The fields come from two tables, with the optional check of the service code between them. The
// check only raises an alert; the code has already gone to the writer.
void TCFeW::gerarISSQN(const cfe::TISSQN &issqn)
{
    // A service item always carries its ISSQN group, even with every value at zero: the tax group
    // of the item cannot be left out.
    Gerador.wGrupo(u"ISSQN"_s, u"U01"_s);
    wCampos(Gerador, CamposCFeISSQN(completo()), issqn, versao());
    if (Opcoes.ValidarListaServicos && !issqn.cListServ.trimmed().isEmpty()) {
        bool numero = false;
        // Only a whole number passes as an item: "1401" is checked as 1401, while "14.01" fails to
        // convert and is checked as 0.
        const int item = issqn.cListServ.trimmed().toInt(&numero);
        if (!ItemListaServicoValido(numero ? item : 0))
            Gerador.wAlerta(u"U07"_s, u"cListServ"_s, u"Lista Prestação de Serviços"_s, u"Conteúdo inválido"_s);
    }
    wCampos(Gerador, CamposCFeISSQNNatureza(), issqn, versao());
    Gerador.wGrupo(u"/ISSQN"_s);
}

} // namespace docfiscal
