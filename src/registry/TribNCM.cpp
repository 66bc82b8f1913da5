// NCM tax rules: the company scope, the checks of the editor's boxes in the order the user meets
// them, the rule stored once per key, the reduction table, and the code pickers' lists.
#include "registry/TribNCM.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <cmath>

namespace registry {

namespace {

void informa(const QString &m) { ui::dialogs().information(m); }

// A box's number as typed ("12,5"); empty is 0. Nothing when it is not a number.
std::optional<double> numero(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = QString(t).replace(QLatin1Char('.'), QString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Rounds halves away from zero: 70.588 becomes 70.59.
double duasCasas(double v) { return std::round(v * 100.0) / 100.0; }

// A number for a box: two decimals, comma, no trailing zeros ("12", "70,59", "12,5").
QString textoNumero(double v)
{
    QString s = QString::number(duasCasas(v), 'f', 2);
    // The loop stops at the decimal point, so zeros of the whole part survive: 100 goes "100.00",
    // "100.", "100". Zero itself ends as "0".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString ufEmpresa(core::TDados &dados)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("select UF from EMPRESA where CODIGO = :id"));
    q.paramByName(QStringLiteral("id")).setAsInteger(dados.idEmpresa);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString().trimmed();
}

// The whole trimmed text must be a number that fits an int. Blank text gives nothing, not 0,
// unlike numero.
std::optional<int> inteiro(const QString &texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

// Gives the EMPRESA value under which rules are read and written. A company flagged "S" works on
// the common set stored under 0; otherwise, or when the company has no row, its own number is
// used. Every query on TB_TRIBNCM has to go through this, or it would look at a different set from
// the one grava writes.
int escopoTribNCM(core::TDados &dados)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("select USAR_TRIB_TODAS_EMP from EMPRESA where CODIGO = :id"));
    q.paramByName(QStringLiteral("id")).setAsInteger(dados.idEmpresa);
    q.open();
    return !q.isEmpty() && q.field(0).asString() == QLatin1String("S") ? 0 : dados.idEmpresa;
}

// The reduction is the reduced rate as a percentage of the full one: 17 and 12 give 12 / 17 * 100
// = 70.588, returned as "70,59". Two decimals are kept, so 18 and 9 give "50,00". A blank,
// unreadable or non-positive full rate gives an empty text, which also avoids dividing by zero.
QString reducaoPorAliquota(const QString &aliquota, const QString &aliquotaReduzida)
{
    const auto a = numero(aliquota);
    const auto r = numero(aliquotaReduzida);
    // The blank tests are needed beside the numeric ones because numero turns a blank box into 0.
    if (!a || !r || *a <= 0 || aliquota.trimmed().isEmpty() || aliquotaReduzida.trimmed().isEmpty())
        return {};
    return QString::number(duasCasas(*r / *a * 100.0), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The inverse of reducaoPorAliquota: a rate of 18 with "48" gives 18 * 48 / 100 = 8.64, returned
// as "8,64". Rounding makes the pair agree: 17 with "70,59" gives 12.0003, shown as "12".
QString aliquotaPorReducao(const QString &aliquota, const QString &reducao)
{
    QString red = reducao.trimmed();
    // Two characters typed ("48") are a whole percentage.
    if (red.size() == 2)
        red += QStringLiteral(",00");
    const auto a = numero(aliquota);
    const auto r = numero(red);
    if (!a || !r || *a <= 0 || aliquota.trimmed().isEmpty() || red.isEmpty())
        return {};
    return textoNumero(*a * *r / 100.0);
}

// The editor.

TfrmCadTribNcm::TfrmCadTribNcm(core::TDados &dados) : m_dados(dados) {}

// The IBPT table is the list of known NCM codes. The comparison is on the whole trimmed code, so
// part of a code is not found.
bool TfrmCadTribNcm::confereNCM(const QString &ncm)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select first 1 CODIGO from IBPT where CODIGO = :ncm"));
    q.paramByName(QStringLiteral("ncm")).setAsString(ncm.trimmed());
    q.open();
    if (!q.isEmpty())
        return true;
    informa(QStringLiteral("NCM não encontrado!"));
    foco = QStringLiteral("NCM");
    return false;
}

// Turns what was typed in a code box into a stored code and the "code - description" text to show.
// The code goes to the member of that box, and is cleared when the text is blank or nothing
// matches, so an old code never stays behind a new text.
QString TfrmCadTribNcm::saiCodigo(CaixaCodigo caixa, const QString &digitado)
{
    struct Caixa {
        const char *tabela;
        const char *tipo; // TIPO filter, or null
        bool maiusculas;  // compared upper-cased
        const char *vazio;
        const char *nenhum;
        QString *codigo;
    };
    // Anything but "E" counts as outgoing, "ES" included.
    const QString ipiTipo = cfopEouS == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("S");
    // One row per box: its table, filter, messages and the member that receives the code. The
    // "IPI" in the last row is only a mark that a filter exists; the value bound further down is
    // ipiTipo.
    const Caixa c = [&]() -> Caixa {
        switch (caixa) {
        case CaixaCodigo::CstIcms: return {"CST_ICMS", nullptr, false, "Informe CST de ICMS!", "CST de ICMS não Cadastrado", &cstICMSCodigo};
        case CaixaCodigo::Csosn: return {"CSOSN", nullptr, true, "Informe CSOSN de ICMS!", "CSOSN não Cadastrado!", &csosnCodigo};
        case CaixaCodigo::PisCofinsEntrada:
            return {"CTS_PIS_COFINS", "E", true, "Informe CST DE PIS/COFINS de Entrada!", "CST DE PIS/COFINS de Entrada não Cadatrado!", &csteCodigo};
        case CaixaCodigo::PisCofinsSaida:
            return {"CTS_PIS_COFINS", "S", true, "Informe CST DE PIS/COFINS de Saída!", "CST DE PIS/COFINS de saída não Cadastrado!", &cstsCodigo};
        case CaixaCodigo::Ipi: return {"CST_IPI", "IPI", true, nullptr, "CST DE IPI Não Cadastrado!", &cstIPICodigo};
        }
        return {};
    }();
    const QString t = digitado.trimmed().toUpper();
    if (t.isEmpty()) {
        c.codigo->clear();
        // Only CST 20 opens the reduction boxes, so clearing this code closes them too.
        if (caixa == CaixaCodigo::CstIcms)
            reducaoHabilitada = false;
        if (c.vazio)
            informa(QString::fromUtf8(c.vazio));
        return {};
    }
    // The search runs over code and description joined, so either may be typed. The coalesce is
    // needed because joining a null description would make the whole text null and hide the row.
    // The outer parentheses let "upper" be put in front as a function call.
    const QString texto = QStringLiteral("(CODIGO || ' - ' || coalesce(DESCRICAO, ''))");
    QString sql = QStringLiteral("select first 1 CODIGO, DESCRICAO from ") + QString::fromLatin1(c.tabela) + QStringLiteral(" where ") +
                  (c.maiusculas ? QStringLiteral("upper") + texto : texto) + QStringLiteral(" containing :t");
    if (c.tipo)
        sql += QStringLiteral(" and TIPO = :tipo");
    // Several rows may contain the text; the order makes the lowest code win instead of an
    // arbitrary one. Typing "20" can therefore pick a lower code that has 20 in its description.
    sql += QStringLiteral(" order by CODIGO");
    db::Query q(m_dados.Conexao);
    q.setSql(sql);
    q.paramByName(QStringLiteral("t")).setAsString(t);
    if (c.tipo)
        q.paramByName(QStringLiteral("tipo")).setAsString(caixa == CaixaCodigo::Ipi ? ipiTipo : QString::fromLatin1(c.tipo));
    q.open();
    if (q.isEmpty()) {
        c.codigo->clear();
        informa(QString::fromUtf8(c.nenhum));
        return {};
    }
    *c.codigo = q.field(0).asString().trimmed();
    if (caixa == CaixaCodigo::CstIcms)
        reducaoHabilitada = *c.codigo == QLatin1String("20");
    return *c.codigo + QStringLiteral(" - ") + q.field(1).asString();
}

// A counter sale is possible only inside the company's own state, with an existing outgoing CFOP.
// The state comes from the database at each call, so an unregistered company or one without a
// state is refused.
bool TfrmCadTribNcm::podeVendaPdv(const QString &ncm, const QString &origem, const QString &destino, const QString &cfop)
{
    const QString uf = ufEmpresa(m_dados);
    const auto codigo = inteiro(cfop);
    if (uf.isEmpty() || origem != uf || destino != uf || !codigo)
        return false;
    // The type is read from the row that BuscarCFOP leaves in qryCFOP, so the call must come
    // first; the "or" skips the read when the CFOP was not found.
    if (m_dados.BuscarCFOP(QString::number(*codigo)) != QLatin1String("SIM") ||
        m_dados.qryCFOP.fieldByName(QStringLiteral("TIPO")).asString() != QLatin1String("S"))
        return false;
    // One counter-sale rule per NCM and state pair: another CFOP of the pair may not hold it too.
    db::Query q(m_dados.Conexao);
    // The CFOP being edited is left out of the count, so saving a rule that already holds the flag
    // does not collide with itself. A count always returns one row, so it is read without testing
    // for an empty result.
    q.setSql(QStringLiteral("select count(*) from TB_TRIBNCM where EMPRESA = :e and NCM = :n and ORIGEM = :o and DESTINO = :d "
                            "and VENDA_PDV = 'S' and CFOP <> :c"));
    q.paramByName(QStringLiteral("e")).setAsInteger(escopoTribNCM(m_dados));
    q.paramByName(QStringLiteral("n")).setAsString(ncm);
    q.paramByName(QStringLiteral("o")).setAsString(origem);
    q.paramByName(QStringLiteral("d")).setAsString(destino);
    q.paramByName(QStringLiteral("c")).setAsInteger(*codigo);
    q.open();
    return q.field(0).asInteger() == 0;
}

// Finds a rule by its full key: scope, NCM, both states and CFOP. entraCstIcms uses it to load an
// existing rule and grava to choose between update and insert.
std::optional<RegraNCM> TfrmCadTribNcm::busca(const QString &ncm, const QString &origem, const QString &destino, int cfop)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select * from TB_TRIBNCM where EMPRESA = :e and NCM = :n and ORIGEM = :o and DESTINO = :d and CFOP = :c"));
    q.paramByName(QStringLiteral("e")).setAsInteger(escopoTribNCM(m_dados));
    q.paramByName(QStringLiteral("n")).setAsString(ncm);
    q.paramByName(QStringLiteral("o")).setAsString(origem);
    q.paramByName(QStringLiteral("d")).setAsString(destino);
    q.paramByName(QStringLiteral("c")).setAsInteger(cfop);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto txt = [&q](const char *c) { return q.fieldByName(QString::fromLatin1(c)).asString().trimmed(); };
    // Numbers become box text with two decimals and a comma, the form numero reads back: 18.5
    // becomes "18,50" and returns as 18.5. A plain dot would be taken as a thousands separator.
    const auto num = [&q](const char *c) {
        return QString::number(q.fieldByName(QString::fromLatin1(c)).asFloat(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    RegraNCM r;
    r.ncm = txt("NCM");
    r.origem = txt("ORIGEM");
    r.destino = txt("DESTINO");
    r.cfop = txt("CFOP");
    r.cstIcms = txt("CSTICMS");
    r.csosn = txt("CSOSN");
    r.aliqIcms = num("ALIQ_ICMS");
    r.reducao = num("REDUCAO_BASE");
    r.aliqReduzida = num("ALIQ_REDUZIDA");
    r.fcp = num("FCP");
    r.icmsDiferido = num("ICMS_DIFERIDO");
    r.monofasica = txt("TRIBUTACAO_MONOFASICA") == QLatin1String("S");
    r.mvaNormal = num("MVA_NORMAL");
    r.mvaSimples = num("MVA");
    r.cste = txt("CSTE");
    r.csts = txt("CSTS");
    r.aliqPis = num("ALIQ_PIS");
    r.aliqCof = num("ALIQ_COF");
    r.cstIpi = txt("CSTIPI");
    r.aliqIpi = num("ALIQ_IPI");
    r.anp = txt("ANP");
    r.glp = num("GLP");
    r.gnn = num("GNN");
    r.gni = num("GNI");
    r.vendaPdv = txt("VENDA_PDV") == QLatin1String("S");
    return r;
}

// Runs when the user enters the CST box, once the key is typed. It returns a rule only if one
// exists for the key and the user agrees to change it; a missing key field, a filled box, a new
// key or a refusal all give nothing.
std::optional<RegraNCM> TfrmCadTribNcm::entraCstIcms(const RegraNCM &chave, bool caixaVazia)
{
    const std::pair<const QString *, const char *> exigidos[] = {{&chave.ncm, "NCM Não informado!"},
                                                                 {&chave.origem, "Estado Origem não informado!"},
                                                                 {&chave.destino, "Estado Destino não informado!"},
                                                                 {&chave.cfop, "CFOP não informado!"}};
    for (const auto &[valor, mensagem] : exigidos) {
        if (valor->trimmed().isEmpty()) {
            informa(QString::fromUtf8(mensagem));
            return std::nullopt;
        }
    }
    // Done before the early return below, so the counter-sale option is updated even when the CST
    // box already has a value.
    vendaPdvHabilitado = podeVendaPdv(chave.ncm, chave.origem, chave.destino, chave.cfop);
    if (!caixaVazia)
        return std::nullopt;
    const auto cfop = inteiro(chave.cfop);
    const auto regra = cfop ? busca(chave.ncm, chave.origem, chave.destino, *cfop) : std::nullopt;
    if (!regra) {
        informa(QStringLiteral("Registro Novo!"));
        return std::nullopt;
    }
    if (!ui::dialogs().question(QStringLiteral("Tibutação já está cadastrada. Deseja Alterar dados da tributação?")))
        return std::nullopt;
    // The code members are filled straight from the rule, since saiCodigo has not run for these
    // boxes. The reduction flag is set by the same CST 20 test it uses.
    cstICMSCodigo = regra->cstIcms;
    csosnCodigo = regra->csosn;
    csteCodigo = regra->cste;
    cstsCodigo = regra->csts;
    cstIPICodigo = regra->cstIpi;
    reducaoHabilitada = cstICMSCodigo == QLatin1String("20");
    return regra;
}

// Checks in the order of the screen, then writes the rule. The first failure shows its message,
// sets the focus and returns false before anything is written. A database error is not caught here
// and goes to the caller.
bool TfrmCadTribNcm::grava(RegraNCM r)
{
    const struct {
        const QString &valor;
        const char *mensagem;
        const char *controle;
        const char *pagina;
    } exigidos[] = {{r.ncm, "Informe o NCM!", "NCM", nullptr},
                    {r.origem, "Informe o Estado Origem!", "Origem", nullptr},
                    {r.destino, "Informe o Estado Destino!", "Destino", nullptr},
                    {r.cfop, "Informe o CFOP!", "CFOP", nullptr},
                    {r.cstIcms, "Informe o CST ICMS!", "CST ICMS", nullptr},
                    {r.csosn, "Informe o CSOSN!", "CSOSN", nullptr},
                    {r.cste, "Informe o CST PIS E CONFIS Entrada!", "CST Entrada", "PIS/COFINS"},
                    {r.csts, "Informe o CST PIS E CONFIS Saída!", "CST Saída", "PIS/COFINS"}};
    for (const auto &e : exigidos) {
        if (e.valor.trimmed().isEmpty()) {
            informa(QString::fromUtf8(e.mensagem));
            foco = QString::fromUtf8(e.controle);
            // The page changes only for controls on the PIS/COFINS page; for the others it keeps
            // its value.
            if (e.pagina)
                pagina = QString::fromUtf8(e.pagina);
            return false;
        }
    }
    // The loop above only proved that the CFOP is not blank. A text such as "51A" gets that far
    // and is refused here.
    const auto cfop = inteiro(r.cfop);
    if (!cfop) {
        informa(QStringLiteral("Informe o CFOP!"));
        foco = QStringLiteral("CFOP");
        return false;
    }
    // Every numeric box: empty is 0; a text that is not a number is refused by its caption.
    const std::pair<const QString *, const char *> numeros[] = {
        {&r.aliqIcms, "% Aliquota "}, {&r.reducao, "% Redução"}, {&r.aliqReduzida, "% Aliquota Reduzida"},
        {&r.fcp, "% fundo de combate a pobreza"}, {&r.icmsDiferido, "% ICMS DIFERENCIADO"}, {&r.mvaNormal, "% MVA NORMAL"},
        {&r.mvaSimples, "% MVA SIMPLES"}, {&r.aliqPis, "% PIS"}, {&r.aliqCof, "% COFINS"}, {&r.aliqIpi, "% IPI"},
        {&r.glp, "GLP"}, {&r.gnn, "GNN"}, {&r.gni, "GNI"}};
    // The parsed numbers are keyed by caption and read back below by the same caption, trailing
    // space of "% Aliquota " included. A caption changed in one place only would bind a null
    // instead of the number.
    QVariantMap valores;
    for (const auto &[valor, rotulo] : numeros) {
        const auto v = numero(*valor);
        if (!v) {
            informa(QStringLiteral("Valor inválido em %1: %2").arg(QString::fromUtf8(rotulo).trimmed(), *valor));
            foco = QString::fromUtf8(rotulo);
            return false;
        }
        valores.insert(QString::fromUtf8(rotulo), *v);
    }
    // podeVendaPdv is asked only when the option is marked, and repeats its queries on the values
    // about to be stored.
    if (r.vendaPdv && !podeVendaPdv(r.ncm, r.origem, r.destino, r.cfop)) {
        informa(QStringLiteral("Já existe tributação de venda no PDV para este NCM e estados!"));
        foco = QStringLiteral("Utilizar como venda no PDV");
        return false;
    }
    // The scope is taken before the transaction and becomes part of the key: a company using the
    // common rules inserts and updates under 0.
    const int escopo = escopoTribNCM(m_dados);
    const bool existe = busca(r.ncm, r.origem, r.destino, *cfop).has_value();
    // The names are the parameters of both statements below, which share this map, so a new column
    // needs an entry here and a place in each statement. A blank ANP is stored as "0", and the two
    // flags as "S" or "N".
    QVariantMap p{{"e", escopo},
                  {"n", r.ncm.trimmed()},
                  {"o", r.origem.trimmed()},
                  {"d", r.destino.trimmed()},
                  {"c", *cfop},
                  {"csticms", r.cstIcms},
                  {"csosn", r.csosn},
                  {"aliq_icms", valores.value(QStringLiteral("% Aliquota "))},
                  {"reducao", valores.value(QStringLiteral("% Redução"))},
                  {"reduzida", valores.value(QStringLiteral("% Aliquota Reduzida"))},
                  {"fcp", valores.value(QStringLiteral("% fundo de combate a pobreza"))},
                  {"diferido", valores.value(QStringLiteral("% ICMS DIFERENCIADO"))},
                  {"mono", r.monofasica ? QStringLiteral("S") : QStringLiteral("N")},
                  {"mva_normal", valores.value(QStringLiteral("% MVA NORMAL"))},
                  {"mva", valores.value(QStringLiteral("% MVA SIMPLES"))},
                  {"cste", r.cste},
                  {"csts", r.csts},
                  {"pis", valores.value(QStringLiteral("% PIS"))},
                  {"cof", valores.value(QStringLiteral("% COFINS"))},
                  {"cstipi", r.cstIpi},
                  {"ipi", valores.value(QStringLiteral("% IPI"))},
                  {"anp", r.anp.trimmed().isEmpty() ? QStringLiteral("0") : r.anp.trimmed()},
                  {"glp", valores.value(QStringLiteral("GLP"))},
                  {"gnn", valores.value(QStringLiteral("GNN"))},
                  {"gni", valores.value(QStringLiteral("GNI"))},
                  {"pdv", r.vendaPdv ? QStringLiteral("S") : QStringLiteral("N")}};
    // The write is committed before the success message is shown. If execSQL fails, neither the
    // commit nor the message is reached.
    db::Transaction unidade(m_dados.Conexao);
    if (existe)
        m_dados.Conexao.execSQL(
            QStringLiteral("update TB_TRIBNCM set CSTICMS=:csticms, CSOSN=:csosn, ALIQ_ICMS=:aliq_icms, REDUCAO_BASE=:reducao, "
                           "ALIQ_REDUZIDA=:reduzida, FCP=:fcp, ICMS_DIFERIDO=:diferido, TRIBUTACAO_MONOFASICA=:mono, "
                           "MVA_NORMAL=:mva_normal, MVA=:mva, CSTE=:cste, CSTS=:csts, ALIQ_PIS=:pis, ALIQ_COF=:cof, CSTIPI=:cstipi, "
                           "ALIQ_IPI=:ipi, ANP=:anp, GLP=:glp, GNN=:gnn, GNI=:gni, VENDA_PDV=:pdv "
                           "where EMPRESA=:e and NCM=:n and ORIGEM=:o and DESTINO=:d and CFOP=:c"),
            p);
    else
        m_dados.Conexao.execSQL(
            QStringLiteral("insert into TB_TRIBNCM (EMPRESA, NCM, ORIGEM, DESTINO, CFOP, CSTICMS, CSOSN, ALIQ_ICMS, REDUCAO_BASE, "
                           "ALIQ_REDUZIDA, FCP, ICMS_DIFERIDO, TRIBUTACAO_MONOFASICA, MVA_NORMAL, MVA, CSTE, CSTS, ALIQ_PIS, ALIQ_COF, "
                           "CSTIPI, ALIQ_IPI, ANP, GLP, GNN, GNI, ISSQN, VENDA_PDV) values (:e, :n, :o, :d, :c, :csticms, :csosn, "
                           ":aliq_icms, :reducao, :reduzida, :fcp, :diferido, :mono, :mva_normal, :mva, :cste, :csts, :pis, :cof, "
                           ":cstipi, :ipi, :anp, :glp, :gnn, :gni, 0, :pdv)"),
            p);
    unidade.commit();
    informa(existe ? QStringLiteral("Tributação Alterada com Sucesso!") : QStringLiteral("Tributação Cadastrada com Sucesso!"));
    return true;
}

// The list.

TfrmBuscaTribNCM::TfrmBuscaTribNCM(core::TDados &dados)
    : qryTribNCM(dados.Conexao), qryProdutos(dados.Conexao), qryRelatorio(dados.Conexao), m_dados(dados)
{
    qryTribNCM.setReadOnly(true);
    qryRelatorio.setReadOnly(true);
    qryProdutos.setReadOnly(true);
    // Set once here; abreProdutos only changes the NCM and reopens.
    qryProdutos.setSql(QStringLiteral("select EMPRESA, CODIGO, CODBARRA, DESCRICAO from PRODUTO where NCM = :ncm order by CODIGO"));
}

// Empties the remembered filter as well, so a report printed afterwards covers all the rules of
// the scope.
void TfrmBuscaTribNCM::atualiza() { pesquisa({}, {}, {}, {}, false); }

namespace {
// The search's filters on the rules (alias T), every value bound.
db::Clause filtroRegras(const QString &ncm, const QString &origem, const QString &destino, const QString &cfop, bool vendaPdv)
{
    // Each piece begins with "and" because it follows the company condition of the template. A
    // blank box adds nothing.
    db::Clause filtro;
    if (!ncm.trimmed().isEmpty())
        filtro += db::Clause(QStringLiteral(" and T.NCM = :ncm"), {{QStringLiteral("ncm"), ncm.trimmed()}});
    if (!origem.trimmed().isEmpty())
        filtro += db::Clause(QStringLiteral(" and T.ORIGEM = :origem"), {{QStringLiteral("origem"), origem.trimmed()}});
    if (!destino.trimmed().isEmpty())
        filtro += db::Clause(QStringLiteral(" and T.DESTINO = :destino"), {{QStringLiteral("destino"), destino.trimmed()}});
    if (!cfop.trimmed().isEmpty()) {
        const auto c = inteiro(cfop);
        // A CFOP that is not a number is bound as null. In SQL an equality with null is never
        // true, so the search finds nothing instead of ignoring the box.
        filtro += db::Clause(QStringLiteral(" and T.CFOP = :cfop"), {{QStringLiteral("cfop"), c ? QVariant(*c) : QVariant()}});
    }
    if (vendaPdv)
        filtro += db::Clause(QStringLiteral(" and T.VENDA_PDV = :pdv"), {{QStringLiteral("pdv"), QStringLiteral("S")}});
    return filtro;
}
} // namespace

void TfrmBuscaTribNCM::pesquisa(const QString &ncm, const QString &origem, const QString &destino, const QString &cfop, bool vendaPdv)
{
    // Remembered for consultaRelatorio, so that the report follows the last search made and not
    // what has since been typed in the boxes.
    m_filtro = {ncm, origem, destino, cfop, vendaPdv};
    db::Clause filtro = filtroRegras(ncm, origem, destino, cfop, vendaPdv);
    filtro += db::Clause(QStringLiteral(" order by T.NCM, T.ORIGEM, T.DESTINO, T.CFOP"));
    db::applyTemplate(qryTribNCM, QStringLiteral("select T.* from TB_TRIBNCM T where T.EMPRESA = :empresa /*where*/"),
                      {{QStringLiteral("where"), filtro}});
    qryTribNCM.paramByName(QStringLiteral("empresa")).setAsInteger(escopoTribNCM(m_dados));
    qryTribNCM.open();
    qryTribNCM.first();
    // Opening the rules puts the cursor on the first one, and its products have to follow it.
    abreProdutos();
}

// Fills qryRelatorio and tells whether there is anything to print. Page 0 repeats the last search
// over the rules; any other page takes the products of the NCM under the list's cursor.
bool TfrmBuscaTribNCM::consultaRelatorio(int pagina)
{
    if (pagina == 0) {
        db::Clause filtro = filtroRegras(m_filtro.ncm, m_filtro.origem, m_filtro.destino, m_filtro.cfop, m_filtro.vendaPdv);
        filtro += db::Clause(QStringLiteral(" order by T.NCM, T.ORIGEM, T.DESTINO, T.CFOP"));
        // The IBPT table may carry a code more than once (its exceptions): one description each.
        db::applyTemplate(qryRelatorio,
                          QStringLiteral("select T.*, (select first 1 I.DESCRICAO from IBPT I where I.CODIGO = T.NCM) as DESCRICAO_NCM "
                                         "from TB_TRIBNCM T where T.EMPRESA = :empresa /*where*/"),
                          {{QStringLiteral("where"), filtro}});
    } else {
        // The NCM comes from the selected rule, so of the last search only the counter-sale filter
        // is applied; states and CFOP are not.
        db::Clause filtro;
        if (m_filtro.vendaPdv)
            filtro += db::Clause(QStringLiteral(" and T.VENDA_PDV = :pdv"), {{QStringLiteral("pdv"), QStringLiteral("S")}});
        filtro += db::Clause(QStringLiteral(" order by P.CODIGO, T.CFOP, T.DESTINO"));
        // The join gives one row per product and rule: a product whose NCM has three rules appears
        // three times. The product's company is renamed because the rule's columns also include an
        // EMPRESA.
        db::applyTemplate(qryRelatorio,
                          QStringLiteral("select P.EMPRESA as EMPRESA_PRODUTO, P.CODIGO, P.CODBARRA, P.DESCRICAO, T.* from PRODUTO P "
                                         "join TB_TRIBNCM T on T.NCM = P.NCM and T.EMPRESA = :empresa where P.NCM = :ncmRegra /*where*/"),
                          {{QStringLiteral("where"), filtro}});
        qryRelatorio.paramByName(QStringLiteral("ncmRegra"))
            .setAsString(qryTribNCM.active() && !qryTribNCM.isEmpty() ? qryTribNCM.fieldByName(QStringLiteral("NCM")).asString() : QString());
    }
    // Both SQL texts use this parameter, so it is bound once for either page, after the template
    // is in place.
    qryRelatorio.paramByName(QStringLiteral("empresa")).setAsInteger(escopoTribNCM(m_dados));
    qryRelatorio.open();
    return !qryRelatorio.isEmpty();
}

// consultaRelatorio must have run with the same page, since the layout reads the columns that page
// selected. The dataset name must be the one used inside the layout file.
void TfrmBuscaTribNCM::preparaRelatorio(report::Report &relatorio, int pagina)
{
    if (pagina == 0) {
        relatorio.loadFromFile(QStringLiteral("RelTribNCM.fr3"));
        relatorio.setDataset(QStringLiteral("frxDBTribNCM"), report::fromDataset(qryRelatorio));
    } else {
        relatorio.loadFromFile(QStringLiteral("RelTribNCMProdutos.fr3"));
        relatorio.setDataset(QStringLiteral("frxDBProdutosNCM"), report::fromDataset(qryRelatorio));
    }
}

void TfrmBuscaTribNCM::imprime(int pagina)
{
    // The button stays off while the report is built and shown. Each way out turns it on again,
    // and an error is passed on after that.
    btnImpHabilitado = false;
    try {
        if (consultaRelatorio(pagina)) {
            std::unique_ptr<report::Report> relatorio = report::createReport();
            preparaRelatorio(*relatorio, pagina);
            relatorio->showPreview();
        } else {
            informa(QStringLiteral("Informações não encontradas!"));
        }
    } catch (...) {
        btnImpHabilitado = true;
        throw;
    }
    btnImpHabilitado = true;
}

// Has to be called whenever the rule under the cursor changes. With no rule, an empty NCM is bound
// so the query can still open.
void TfrmBuscaTribNCM::abreProdutos()
{
    qryProdutos.close();
    qryProdutos.paramByName(QStringLiteral("ncm"))
        .setAsString(qryTribNCM.active() && !qryTribNCM.isEmpty() ? qryTribNCM.fieldByName(QStringLiteral("NCM")).asString() : QString());
    qryProdutos.open();
}

bool TfrmBuscaTribNCM::confereCFOP(const QString &origem, const QString &destino, const QString &cfop)
{
    const auto recusa = [](const char *m) {
        informa(QString::fromUtf8(m));
        return false;
    };
    // Tested first, so that only a number reaches BuscarCFOP.
    if (!inteiro(cfop))
        return recusa("CFOP NÃO ENCONTRADO!");
    // Equal states mean an internal operation. The direction becomes "ES", either way, and the
    // scope "I"; both members stay set even if a later check refuses the CFOP. With different
    // states they are not assigned, only compared.
    if (origem == destino) {
        cfopEouS = QStringLiteral("ES");
        cfopEstInt = QStringLiteral("I");
        // An internal operation is accepted only in the company's own state: a company in SP
        // cannot search MG to MG.
        if (destino != ufEmpresa(m_dados))
            return recusa("Não é possível buscar operação interna com estado diferente de emissão!");
        if (m_dados.BuscarCFOP(cfop) != QLatin1String("SIM"))
            return recusa("CFOP NÃO ENCONTRADO!");
        // qryCFOP holds the row BuscarCFOP has just found, so this read must come after that call.
        if (m_dados.qryCFOP.fieldByName(QStringLiteral("OPERACAO")).asString() != QLatin1String("I"))
            return recusa("Operação Estadual para CFOP Interestadual!");
        return true;
    }
    if (m_dados.BuscarCFOP(cfop) != QLatin1String("SIM"))
        return recusa("CFOP NÃO ENCONTRADO!");
    const QString tipo = m_dados.qryCFOP.fieldByName(QStringLiteral("TIPO")).asString();
    // With direction "S" an incoming CFOP is refused, and with "E" an outgoing one. "ES" takes
    // either and ends the check here, so the scope below is compared only when the types are
    // equal.
    if (tipo != cfopEouS) {
        if (cfopEouS == QLatin1String("S"))
            return recusa("Operação de saida e CFOP de Entrada!");
        if (cfopEouS == QLatin1String("ES"))
            return true;
        return recusa("Operação de entrada e CFOP de Saída!");
    }
    if (m_dados.qryCFOP.fieldByName(QStringLiteral("OPERACAO")).asString() != cfopEstInt)
        return recusa(cfopEstInt != QLatin1String("I") ? "Operação Interestadual para CFOP Estadual!" : "Operação Estadual para CFOP Interestadual!");
    return true;
}

// The pickers.

ConsultaCodigo::ConsultaCodigo(core::TDados &dados, Seletor tipo_) : tipo(tipo_), qry(dados.Conexao), m_dados(dados)
{
    qry.setReadOnly(true);
}

QString ConsultaCodigo::caption() const
{
    switch (tipo) {
    case Seletor::NCM: return QStringLiteral("Buscar NCM - Descontinuado");
    case Seletor::Estado: return QStringLiteral("Consulta Estado");
    case Seletor::CFOP: return QStringLiteral("Consulta CFOP");
    // One picker serves two tables. Any value other than "CST" means CSOSN, both here and in
    // FormShow.
    case Seletor::CstIcms: return CSOSNorCST == QLatin1String("CST") ? QStringLiteral("Consulta CST De ICMS") : QStringLiteral("Consulta CSOSN");
    case Seletor::PisCofins: return QStringLiteral("Consulta Pis e Cofins");
    case Seletor::IPI: return QStringLiteral("Consulta IPI");
    }
    return {};
}

QString ConsultaCodigo::tituloBusca() const
{
    switch (tipo) {
    case Seletor::NCM: return QStringLiteral("Buscar NCM / Descrição");
    case Seletor::Estado: return QStringLiteral("Pesquisar Sigla/Estado");
    case Seletor::CFOP: return QStringLiteral("Pesquisar CFOP");
    // The pickers without a title are the ones whose edtLocChange does nothing.
    default: return {};
    }
}

namespace {
// Closes before changing the SQL and binds before opening. The keys of the map must be the
// parameter names used in the SQL.
void abre(db::Query &q, const QString &sql, const QVariantMap &params = {})
{
    q.close();
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    q.first();
}
const QString kCfop = QStringLiteral("select CODIGO, DESCRICAO, TIPO, OPERACAO from CFOP");
const QString kEstados = QStringLiteral("select CODIGO, DESCRICAO, SIGLA from TB_ESTADO");
} // namespace

void ConsultaCodigo::FormShow()
{
    switch (tipo) {
    case Seletor::NCM:
        abre(qry, QStringLiteral("select CODIGO, DESCRICAO from IBPT"));
        break;
    case Seletor::Estado:
        // "N" means no preset search. The member is put back to "N" before searching, so a preset
        // acts once and the next opening shows every state.
        if (cons != QLatin1String("N")) {
            const QString preset = cons;
            cons = QStringLiteral("N");
            edtLocChange(preset);
            if (!preset.isEmpty())
                break;
        }
        abre(qry, kEstados);
        break;
    case Seletor::CFOP:
        // With "ES" only the scope filters the list, since both types are wanted. A single type
        // filters by type and scope, and an empty filter shows the whole table.
        if (filtro1 == QLatin1String("ES"))
            abre(qry, kCfop + QStringLiteral(" WHERE OPERACAO =:pFiltro2"), {{"pFiltro2", filtro2}});
        else if (!filtro1.isEmpty())
            abre(qry, kCfop + QStringLiteral(" WHERE TIPO =:pFiltro1 and OPERACAO =:pFiltro2"), {{"pFiltro1", filtro1}, {"pFiltro2", filtro2}});
        else
            abre(qry, kCfop);
        break;
    case Seletor::CstIcms:
        abre(qry, CSOSNorCST == QLatin1String("CST") ? QStringLiteral("select CODIGO, DESCRICAO from CST_ICMS")
                                                     : QStringLiteral("select CODIGO, DESCRICAO from CSOSN"));
        break;
    case Seletor::PisCofins:
        abre(qry, QStringLiteral("select CODIGO, DESCRICAO, TIPO from CTS_PIS_COFINS where TIPO=:pTIPO"), {{"pTIPO", tipoES}});
        break;
    case Seletor::IPI:
        abre(qry, QStringLiteral("select CODIGO, DESCRICAO, TIPO from CST_IPI where TIPO =:pTipo"), {{"pTipo", tipoES}});
        break;
    }
}

void ConsultaCodigo::edtLocChange(const QString &texto)
{
    const QString t = texto.trimmed().toUpper();
    switch (tipo) {
    case Seletor::NCM:
        if (t.isEmpty())
            return;
        // Digits search the code and other text the description. The text itself is bound, not the
        // number, so "0101" keeps its leading zero; "8471.30" is not an integer and is looked for
        // in the description.
        if (inteiro(t))
            abre(qry, QStringLiteral("select CODIGO, DESCRICAO from IBPT where CODIGO containing :p"), {{"p", t}});
        else
            abre(qry, QStringLiteral("select CODIGO, upper(DESCRICAO) as DESCRICAO from IBPT where upper(DESCRICAO) containing :p"), {{"p", t}});
        return;
    case Seletor::Estado:
        // BuscaEstadoGrid: one or two letters are a state code, more are part of a name.
        if (t.isEmpty())
            abre(qry, kEstados);
        else if (t.size() <= 2)
            abre(qry, kEstados + QStringLiteral(" where SIGLA =:pSigla"), {{"pSigla", t}});
        else
            abre(qry, kEstados + QStringLiteral(" where upper(DESCRICAO) containing :pDescricao"), {{"pDescricao", t}});
        return;
    case Seletor::CFOP: {
        if (t.isEmpty())
            return;
        const auto codigo = inteiro(t);
        if (!codigo) {
            // The list is closed before the error is raised, so codigo returns "0" and no row of
            // the previous search can be chosen.
            qry.close();
            throw base::Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto));
        }
        // The code must match exactly. With a single type set, a CFOP of the other type or scope
        // is not found even if it exists.
        if (filtro1.isEmpty() || filtro1 == QLatin1String("ES"))
            abre(qry, kCfop + QStringLiteral(" where CODIGO=:pCodigo"), {{"pCodigo", *codigo}});
        else
            abre(qry, kCfop + QStringLiteral(" WHERE CODIGO=:pCodigo and TIPO =:pFiltro1 and OPERACAO =:pFiltro2"),
                 {{"pCodigo", *codigo}, {"pFiltro1", filtro1}, {"pFiltro2", filtro2}});
        return;
    }
    default:
        return;
    }
}

// States are identified by their SIGLA, the rest by CODIGO. With no row a CFOP is "0", which
// escolhe refuses; the other pickers give an empty text.
QString ConsultaCodigo::codigo()
{
    if (!qry.active() || qry.isEmpty())
        return tipo == Seletor::CFOP ? QStringLiteral("0") : QString();
    return qry.fieldByName(tipo == Seletor::Estado ? QStringLiteral("SIGLA") : QStringLiteral("CODIGO")).asString().trimmed();
}

bool ConsultaCodigo::escolhe()
{
    // These two pickers accept the choice without looking at the code, so an empty list also
    // closes them.
    if (tipo == Seletor::PisCofins || tipo == Seletor::IPI)
        return true;
    return codigo() != QLatin1String("0");
}

} // namespace registry
