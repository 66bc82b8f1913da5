// The product registration screen's rules: opening, new-row defaults, the save checks in order
// and the write with what it leaves around the product row.
#include "registry/CadProduto.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/NextKey.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace registry {

using base::Currency;
using core::campo;

namespace {

// Stored in CODBARRA for a product without a barcode. Many products share it, so
// confereCodigoBarras leaves it out of the duplicate check, and antesDeGravar writes it over a
// blank field.
const char kSemGtin[] = "SEM GTIN";

// The two digits of the ICMS situation that the screen accepts after the origin digit.
const char *const kCstIcms[] = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "61", "70", "90"};
// The situations with tax substitution, whose products must carry a CEST.
const char *const kCstComCest[] = {"10", "30", "60", "61", "70"};

// Exact comparison against a list of n literals. The length travels separately because the array
// reaches this function as a plain pointer.
bool contem(const char *const *lista, size_t n, const QString &valor)
{
    for (size_t i = 0; i < n; ++i)
        if (valor == QLatin1String(lista[i]))
            return true;
    return false;
}

// The company columns a new product takes its tax codes from, in the product's column names.
struct DaEmpresa {
    const char *produto;
    const char *empresa;
};
// Copied by novaLinha as a block, and only when the row's CFOP is still empty. The two names of a
// pair can differ, as in CSTICMS, which is filled from CST_ICMS.
constexpr DaEmpresa kCodigosDaEmpresa[] = {
    {"CFOP", "CFOP"},           {"CSTICMS", "CST_ICMS"},     {"CSOSN", "CSOSN"},
    {"CFOP_EXTERNO", "CFOP_EXTERNO"}, {"CST_EXTERNO", "CST_EXTERNO"}, {"CSOSN_EXTERNO", "CSOSN_EXTERNO"},
    {"CSTE", "CST_ENTRADA"},    {"CSTS", "CST_SAIDA"},       {"CSTIPI", "CST_IPI"}};
// Unlike the codes above, these rates are copied whenever the company row exists, whatever the
// product row already holds.
constexpr DaEmpresa kAliquotasDaEmpresa[] = {{"ALIQ_ICM", "ALIQ_ICMS"},
                                             {"ALIQ_PIS", "ALIQ_PIS"},
                                             {"ALIQ_COF", "ALIQ_COF"},
                                             {"ALIQ_IPI", "ALIQ_IPI"},
                                             {"ALIQ_ICMS_EXTERNO", "ALIQ_ICMS_EXTERNO"}};

// A company's text code into a product column, which may be an integer one (CFOP_EXTERNO): an
// empty code leaves the column empty instead of failing the conversion.
void copiaCodigo(db::Field &destino, const QVariant &valor)
{
    if (valor.isNull() || valor.toString().trimmed().isEmpty())
        destino.clear();
    else
        destino.setValue(valor.toString().trimmed());
}

} // namespace

TFrmCadProduto::TFrmCadProduto(core::TDados &dados)
    : qryProdutos(dados.Conexao), qryCSOSN(dados.Conexao), qryCstPisCofins(dados.Conexao), qryCstIpi(dados.Conexao),
      qryNCM(dados.Conexao), qryEmpresas(dados.Conexao), qryComposicao(dados.Conexao), qryGrade(dados.Conexao), qryTabPreco(dados.Conexao), qryTabelas(dados.Conexao),
      qryUltimosPrecos(dados.Conexao), m_dados(dados)
{
    preparaComposicao();
    preparaGrades();
    // GRUPO_SL comes from the join and is there for display; naming PRODUTO as the update table
    // directs the write at the product row alone. The left join keeps a product whose group is
    // missing or unset.
    qryProdutos.setSql(QStringLiteral("select PRO.*, gr.descricao GRUPO_SL from PRODUTO PRO "
                                      "left join GRUPO gr on gr.codigo = PRO.grupo where PRO.CODIGO = :CODIGO"));
    qryProdutos.setUpdateTable(QStringLiteral("PRODUTO"));
    qryProdutos.onNewRecord = [this](db::Dataset &d) { novaLinha(d); };
    qryCSOSN.setSql(QStringLiteral("select CODIGO, DESCRICAO from CSOSN"));
    qryCstPisCofins.setSql(QStringLiteral("select CODIGO, DESCRICAO from CTS_PIS_COFINS order by CODIGO"));
    qryCstIpi.setSql(QStringLiteral("select CODIGO, DESCRICAO from CST_IPI order by CODIGO"));
    // IBPT can hold several rows for one code. Grouping with min(DESCRICAO) leaves one line per
    // code in the list, and the length filter drops codes that do not have eight characters.
    qryNCM.setSql(QStringLiteral("select CODIGO, min(DESCRICAO) DESCRICAO from IBPT where char_length(CODIGO) = 8 "
                                 "group by CODIGO order by CODIGO"));
    qryEmpresas.setSql(QStringLiteral("select CODIGO, FANTASIA from EMPRESA order by CODIGO"));
    // These queries feed lists on the screen and are never written through, unlike qryProdutos.
    for (db::Query *q : {&qryCSOSN, &qryCstPisCofins, &qryCstIpi, &qryNCM, &qryEmpresas})
        q->setReadOnly(true);
}

TFrmCadProduto::~TFrmCadProduto() = default;

bool TFrmCadProduto::editando() const { return core::editando(qryProdutos); }

// On a new row this is the provisional code until antesDeGravar replaces it. Checks that must
// exclude the product itself use codigoGravado instead.
int TFrmCadProduto::codigo() { return int(campo(qryProdutos, "CODIGO").asInteger()); }

int TFrmCadProduto::codigoGravado()
{
    // The code a new row shows is provisional and may by now be another product's: that product
    // is not this one.
    return qryProdutos.state() == db::DatasetState::Insert ? -1 : codigo();
}

QString TFrmCadProduto::texto(const char *nome) { return campo(qryProdutos, nome).asString(); }

// Opens the query on code -1, which gives an empty result with the product's columns in place; the
// append then fires novaLinha to fill the row.
void TFrmCadProduto::novo()
{
    qryProdutos.close();
    qryProdutos.paramByName(QStringLiteral("CODIGO")).setAsInteger(-1);
    qryProdutos.open();
    qryProdutos.append();
}

void TFrmCadProduto::abre(int codigoProduto)
{
    qryProdutos.close();
    qryProdutos.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigoProduto);
    qryProdutos.open();
    // Tested before edit, so a missing product reaches the caller as an error and does not turn
    // into a new row.
    if (qryProdutos.isEmpty())
        throw base::Error(QStringLiteral("Produto %1 não encontrado.").arg(codigoProduto));
    qryProdutos.edit();
    // The grids that follow the product row, and the picture it holds.
    abreComposicao();
    abreTabPreco();
    mostraFoto();
}

// Fills a fresh row, and is called a second time by completaNovoDaLista on a row that already has
// values. It must therefore stay repeatable: apart from the company's codes, it overwrites what it
// finds.
void TFrmCadProduto::novaLinha(db::Dataset &d)
{
    // A provisional code to show; the write takes the final one.
    campo(d, "CODIGO").setAsInteger(m_dados.Numerador(QStringLiteral("PRODUTO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    for (const char *n : {"ATIVO", "EFISCAL"})
        campo(d, n).setAsString(QStringLiteral("S"));
    for (const char *n : {"PAGA_COMISSAO", "SERVICO", "PRECO_VARIAVEL", "COMPOSICAO", "USA_IMEI"})
        campo(d, n).setAsString(QStringLiteral("N"));
    for (const char *n : {"PR_VENDA", "PR_CUSTO", "E_MEDIO", "QTD_ATUAL", "QTD_ATACADO", "PR_CUSTO_ANTERIOR", "PR_VENDA_ANTERIOR",
                          "PRECO_ATACADO", "MARGEM", "COMISSAO", "DESCONTO"})
        campo(d, n).setAsCurrency(Currency());
    campo(d, "QTD_MIN").setAsCurrency(Currency(1));
    for (const char *n : {"ULT_COMPRA", "ULT_COMPRA_ANTERIOR", "ORIGEM"})
        campo(d, n).setAsInteger(0);
    campo(d, "NCM").setAsString(QStringLiteral("00000000"));
    campo(d, "TIPO").setAsString(QStringLiteral("00-MERCADORIA PARA REVENDA"));
    campo(d, "DT_CADASTRO").setAsDate(base::Clock::today());
    campo(d, "EMPRESA").setAsInteger(m_dados.idEmpresa);
    // Read before the company query, because CFOP is itself among the columns filled there. A CFOP
    // already present keeps the whole set of codes untouched, not just that one column.
    const bool semCodigos = campo(d, "CFOP").asString().isEmpty();
    core::consulta(m_dados.Conexao, QStringLiteral("select * from EMPRESA where CODIGO = :id"), {{QStringLiteral("id"), m_dados.idEmpresa}},
                   [&](db::Query &empresa) {
                       // Without a company row the codes and rates stay as they are, and the
                       // product can still be entered.
                       if (empresa.isEmpty())
                           return;
                       if (semCodigos)
                           for (const DaEmpresa &c : kCodigosDaEmpresa)
                               copiaCodigo(campo(d, c.produto), campo(empresa, c.empresa).value());
                       for (const DaEmpresa &c : kAliquotasDaEmpresa)
                           campo(d, c.produto).setAsCurrency(campo(empresa, c.empresa).asCurrency());
                   });
}

// Completes a row that is already being inserted. Since novaLinha runs last, prices, stock,
// margin, NCM and the ATIVO and SERVICO flags return to their defaults too, so a caller must set
// its own values after this call.
void TFrmCadProduto::completaNovoDaLista()
{
    for (const char *n : {"REMEDIO", "GRADE", "CONTROLA_ESTOQUE_GRADE", "COMBUSTIVEL", "PRODUTO_PESADO", "USA_TAB_PRECO"})
        campo(qryProdutos, n).setAsString(QStringLiteral("N"));
    campo(qryProdutos, "RESTAUTANTE").setAsString(QStringLiteral("S"));
    campo(qryProdutos, "APLICACAO").clear();
    for (const char *n : {"PR_CUSTO2", "PERC_CUSTO", "ESTOQUE_INICIAL", "MVA", "REDUCAO_BASE", "FCP"})
        campo(qryProdutos, n).setAsCurrency(Currency());
    // The company's codes and rates again, over anything the caller set, and the code again.
    campo(qryProdutos, "CFOP").clear();
    // Clearing CFOP just above is what makes novaLinha copy the company's codes again; with a CFOP
    // in place it would refresh the rates and skip the codes.
    novaLinha(qryProdutos);
}

// Run it after novo or abre and before the user can type: it takes the price that antesDeGravar
// later compares with the edited one.
void TFrmCadProduto::FormShow()
{
    for (db::Query *q : {&qryCSOSN, &qryCstPisCofins, &qryCstIpi, &qryNCM, &qryEmpresas})
        core::reabre(*q);
    for (db::Query *q : {&m_dados.qryUnidade, &m_dados.qryGrupo, &m_dados.qryMarca})
        core::reabre(*q);
    abreUltimosPrecos();
    // A row being inserted counts even if the dataset still reports itself empty. With no row at
    // all the reference price is zero.
    const bool temLinha = qryProdutos.active() && (editando() || !qryProdutos.isEmpty());
    rUltimoPreco = temLinha ? campo(qryProdutos, "PR_VENDA").asCurrency() : Currency();
    // A Tag of 1 starts the user on the cost price; any other value starts on the description.
    foco = Tag == 1 ? QStringLiteral("PR_CUSTO") : QStringLiteral("DESCRICAO");
}

QString TFrmCadProduto::dataCadastro() const
{
    // The const is cast away because field access goes through the non-const dataset interface;
    // the row is only read here.
    db::Query &q = const_cast<db::Query &>(qryProdutos);
    return q.active() ? campo(q, "DT_CADASTRO").asDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The four tab tests follow the flag on the current row, so a tab appears or disappears as soon as
// the flag is edited. With the query closed they are false.
bool TFrmCadProduto::abaComposicao() { return qryProdutos.active() && texto("COMPOSICAO") == QLatin1String("S"); }
bool TFrmCadProduto::abaGrade() { return qryProdutos.active() && texto("GRADE") == QLatin1String("S"); }
bool TFrmCadProduto::abaCombustivel() { return qryProdutos.active() && texto("COMBUSTIVEL") == QLatin1String("S"); }
bool TFrmCadProduto::abaTabPreco() { return qryProdutos.active() && texto("USA_TAB_PRECO") == QLatin1String("S"); }

void TFrmCadProduto::EstoqueInicialExit()
{
    // The initial stock sets the current stock only while the product is new. Editing the field on
    // a stored product must not overwrite the stock it has since moved to.
    if (qryProdutos.state() == db::DatasetState::Insert)
        campo(qryProdutos, "QTD_ATUAL").setAsCurrency(campo(qryProdutos, "ESTOQUE_INICIAL").asCurrency());
}

void TFrmCadProduto::ReferenciaExit()
{
    if (editando() && texto("REFERENCIA").trimmed().isEmpty())
        campo(qryProdutos, "REFERENCIA").setAsString(QString::number(codigo()));
}

// Expects exactly three characters: an origin digit from 0 to 8, then one of the listed
// situations. "060" passes, as "0" is in range and "60" is listed; "960" fails on the origin,
// "062" on the situation and "60" on the length.
bool TFrmCadProduto::cstIcmsValido(const QString &cst)
{
    if (cst.size() != 3 || cst.at(0) < QLatin1Char('0') || cst.at(0) > QLatin1Char('8'))
        return false;
    return contem(kCstIcms, std::size(kCstIcms), cst.mid(1));
}

// Looks at the situation and ignores the origin, so "060" and "160" both ask for a CEST while
// "000" does not. confereCampos calls it after cstIcmsValido has accepted the value.
bool TFrmCadProduto::exigeCest(const QString &cst) { return contem(kCstComCest, std::size(kCstComCest), cst.mid(1, 2)); }

// Refuses a barcode held by another product and names the one with the lowest code. The comparison
// uses the text as typed; trimming serves only to recognise a blank field.
bool TFrmCadProduto::confereCodigoBarras()
{
    const QString barra = texto("CODBARRA");
    if (barra == QLatin1String(kSemGtin) || barra.trimmed().isEmpty())
        return true;
    QString outro;
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select first 1 CODIGO, DESCRICAO from PRODUTO where CODBARRA = :B and CODIGO <> :C order by CODIGO"),
                   {{QStringLiteral("B"), barra}, {QStringLiteral("C"), codigoGravado()}}, [&](db::Query &q) {
                       if (!q.isEmpty())
                           outro = campo(q, "CODIGO").asString() + QLatin1Char('-') + campo(q, "DESCRICAO").asString();
                   });
    if (outro.isEmpty())
        return true;
    ui::dialogs().information(QStringLiteral("Já existe produto cadastrado com este CÓDIGO DE BARRAS!\n") + outro);
    return false;
}

// A repeated description is a warning the user may accept, unlike a repeated barcode or reference,
// which blocks the save. For a new row codigoGravado gives -1, so no stored product is excluded
// from the search.
bool TFrmCadProduto::confereDescricao()
{
    if (!core::existe(m_dados.Conexao, QStringLiteral("select 1 from PRODUTO where DESCRICAO = :D and CODIGO <> :C"),
                      {{QStringLiteral("D"), texto("DESCRICAO")}, {QStringLiteral("C"), codigoGravado()}}))
        return true;
    return ui::dialogs().question(QStringLiteral("Já existe produto cadastrado com esta DESCRIÇÃO!\nDeseja Continuar?"));
}

// Applies when three settings coincide: the product uses variants, their stock is controlled, and
// the company blocks negative stock. If one is off, the totals may differ.
bool TFrmCadProduto::confereGradeEstoque()
{
    if (texto("GRADE") != QLatin1String("S") || texto("CONTROLA_ESTOQUE_GRADE") != QLatin1String("S"))
        return true;
    if (!core::existe(m_dados.Conexao, QStringLiteral("select 1 from EMPRESA where CODIGO = :id and BLOQUEAR_ESTOQUE_NEGATIVO = 'S'"),
                      {{QStringLiteral("id"), m_dados.idEmpresa}}))
        return true;
    // Sums the stored variants, with coalesce turning "no variants" into zero. A product with
    // variants of 3 and 4 passes with a current stock of 7 and is refused with 10.
    Currency grade;
    core::consulta(m_dados.Conexao, QStringLiteral("select coalesce(sum(QTD), 0) from PRODUTO_GRADE where FK_PRODUTO = :P"),
                   {{QStringLiteral("P"), codigoGravado()}}, [&](db::Query &q) { grade = q.field(0).asCurrency(); });
    if (grade == campo(qryProdutos, "QTD_ATUAL").asCurrency())
        return true;
    ui::dialogs().error(QStringLiteral("Quantidade em Grade é Diferente de Estoque Atual!!"));
    return false;
}

// The three shares must total exactly 100, or all be left at zero, which counts as not informed.
// 60 + 30 + 10 passes; 60 + 30 + 0 gives 90 and is refused.
bool TFrmCadProduto::confereCombustivel()
{
    if (texto("COMBUSTIVEL") != QLatin1String("S"))
        return true;
    const Currency soma = campo(qryProdutos, "GLP").asCurrency() + campo(qryProdutos, "GNN").asCurrency()
                          + campo(qryProdutos, "GNI").asCurrency();
    if (soma == Currency() || soma == Currency(100))
        return true;
    ui::dialogs().error(QStringLiteral("A soma das alíquotas de GLP, GNi e GNn são diferentes de 100% "));
    return false;
}

// A blank reference passes here because antesDeGravar fills it with the product's code. A filled
// one must not belong to another product.
bool TFrmCadProduto::confereReferencia()
{
    const QString referencia = texto("REFERENCIA");
    if (referencia.trimmed().isEmpty()
        || !core::existe(m_dados.Conexao, QStringLiteral("select 1 from PRODUTO where REFERENCIA = :R and CODIGO <> :C"),
                         {{QStringLiteral("R"), referencia}, {QStringLiteral("C"), codigoGravado()}}))
        return true;
    ui::dialogs().information(QStringLiteral("Referência já Cadastrado!"));
    foco = QStringLiteral("REFERENCIA");
    return false;
}

bool TFrmCadProduto::confereCampos()
{
    const QString cst = texto("CSTICMS");
    // Returns false in every case, so that each check below can show its message, set the focus
    // and leave in one statement.
    const auto recusa = [this](const QString &mensagem, const QString &campoFoco) {
        ui::dialogs().information(mensagem);
        foco = campoFoco;
        return false;
    };
    // Comes first so that the CEST rule further down works on a well-formed three-character value.
    if (!cstIcmsValido(cst))
        return recusa(QStringLiteral("CST ICMS inválido"), QStringLiteral("CSTICMS"));
    if (texto("DESCRICAO").trimmed().isEmpty())
        return recusa(QStringLiteral("Digite DESCRIÇÃO!"), QStringLiteral("DESCRICAO"));
    if (campo(qryProdutos, "PR_VENDA").asCurrency() == Currency())
        return recusa(QStringLiteral("Digite o Preço de Venda!"), QStringLiteral("PR_VENDA"));
    if (texto("UNIDADE").trimmed().isEmpty())
        return recusa(QStringLiteral("Digite a Unidade!"), QStringLiteral("UNIDADE"));
    if (exigeCest(cst) && texto("CEST").trimmed().isEmpty())
        return recusa(QStringLiteral("Informe o CEST!"), QStringLiteral("CEST"));
    return true;
}

namespace {
const char kGradeComEstoque[] = "A grade deste produto possui estoque! Zere o estoque das variações antes de desmarcar a opção Grade.";
}

bool TFrmCadProduto::confereGradeDesmarcada()
{
    // Clearing "Grade" deletes the variant rows with the write: never while they hold stock,
    // and only after the user agreed.
    m_excluiGrade = false;
    if (texto("GRADE") == QLatin1String("S"))
        return true;
    // Only a product stored with "Grade" loses variants here; rows a product without it carries
    // from elsewhere are left alone (and never deleted unasked).
    const QVariantMap produto{{QStringLiteral("P"), codigoGravado()}};
    if (!core::existe(m_dados.Conexao,
                      QStringLiteral("select 1 from PRODUTO p where p.CODIGO = :P and p.GRADE = 'S' and exists "
                                     "(select 1 from PRODUTO_GRADE g where g.FK_PRODUTO = p.CODIGO)"),
                      produto))
        return true;
    // Any quantity other than zero blocks the removal, negative ones included, since deleting the
    // variant would lose that balance.
    if (core::existe(m_dados.Conexao, QStringLiteral("select 1 from PRODUTO_GRADE where FK_PRODUTO = :P and QTD <> 0"), produto)) {
        ui::dialogs().information(QString::fromUtf8(kGradeComEstoque));
        foco = QStringLiteral("GRADE");
        return false;
    }
    if (!ui::dialogs().question(QStringLiteral("Ao desmarcar a opção Grade todas as variações deste produto serão excluídas!\n"
                                               "Deseja Continuar?")))
        return false;
    // The deletion itself waits for depoisDeGravar, inside the write; until then this is only the
    // user's consent.
    m_excluiGrade = true;
    return true;
}

bool TFrmCadProduto::btnSalvarClick()
{
    // With nothing being edited there is nothing to check or write, so the screen simply closes.
    if (!editando()) {
        fechar = true;
        return true;
    }
    // Evaluation stops at the first refusal, so the user sees one problem at a time. The variant
    // check stays last because it may ask for consent to delete, which makes sense only once
    // everything else has passed.
    if (!confereCodigoBarras() || !confereDescricao() || !confereGradeEstoque() || !confereCombustivel() || !confereReferencia()
        || !confereCampos() || !confereGradeDesmarcada())
        return false;
    try {
        // An error leaves the method before fechar is set, so the screen stays open.
        gravaProduto();
    } catch (const base::Error &e) {
        // The row stays in its edit state with everything typed.
        ui::dialogs().error(e.message());
        return false;
    }
    fechar = true;
    return true;
}

// Runs once per write attempt, so each step must bear repeating: after a key collision the whole
// method runs again and takes another code.
void TFrmCadProduto::antesDeGravar()
{
    const bool novoProduto = qryProdutos.state() == db::DatasetState::Insert;
    // Kept in a member because depoisDeGravar decides by it whether an initial-stock entry is due.
    vOperacao = novoProduto ? QStringLiteral("NOVO") : QStringLiteral("ALTERAR");
    if (novoProduto) {
        campo(qryProdutos, "CODIGO").setAsInteger(m_dados.Numerador(QStringLiteral("PRODUTO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
        // Copied again here for a new product, so the stock matches the initial stock even if
        // EstoqueInicialExit never ran.
        campo(qryProdutos, "QTD_ATUAL").setAsCurrency(campo(qryProdutos, "ESTOQUE_INICIAL").asCurrency());
    }
    if (texto("CODBARRA").trimmed().isEmpty())
        campo(qryProdutos, "CODBARRA").setAsString(QString::fromLatin1(kSemGtin));
    if (texto("REFERENCIA").trimmed().isEmpty())
        campo(qryProdutos, "REFERENCIA").setAsString(QString::number(codigo()));
    guardaFoto();
    // Only a product that already existed had a price before; a new one starts its history
    // with its first change.
    const Currency venda = campo(qryProdutos, "PR_VENDA").asCurrency();
    // Hands over the price from before the edit: going from 10.00 to 12.00 passes 10.00. A false
    // result is reported to the user but does not stop the product from being written.
    if (!novoProduto && venda != rUltimoPreco && !m_dados.GravaUltimoPreco(codigo(), rUltimoPreco))
        ui::dialogs().information(QStringLiteral("Falha ao gravar ultimo preço"));
}

void TFrmCadProduto::depoisDeGravar()
{
    const QVariantMap produto{{QStringLiteral("P"), codigo()}};
    const Currency inicial = campo(qryProdutos, "ESTOQUE_INICIAL").asCurrency();
    // An initial stock of zero or less leaves no entry, and neither does a change to an existing
    // product.
    if (vOperacao == QLatin1String("NOVO") && inicial > Currency()) {
        // The initial stock is already in QTD_ATUAL; this row only records where it came from.
        m_dados.InsereNumerado(QStringLiteral("ACERTA_ESTOQUE"), QStringLiteral("CODIGO"), [&](int chave) {
            m_dados.Conexao.execSQL(QStringLiteral("insert into ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, QTD_A, QTD_F, E_S) "
                                                   "values (:K, :P, :D, :A, 0, 'E')"),
                                    {{QStringLiteral("K"), chave},
                                     {QStringLiteral("P"), codigo()},
                                     {QStringLiteral("D"), base::Clock::today()},
                                     {QStringLiteral("A"), QVariant::fromValue(inicial)}});
        });
    }
    // Needs both the consent given in confereGradeDesmarcada and the flag still off on the row.
    if (m_excluiGrade && texto("GRADE") != QLatin1String("S")) {
        // Another terminal may have moved a variant's stock since the question.
        if (core::existe(m_dados.Conexao, QStringLiteral("select 1 from PRODUTO_GRADE where FK_PRODUTO = :P and QTD <> 0"), produto))
            throw base::Error(QString::fromUtf8(kGradeComEstoque));
        m_dados.Conexao.execSQL(QStringLiteral("delete from PRODUTO_GRADE where FK_PRODUTO = :P"), produto);
    }
}

// Expects the checks of btnSalvarClick to have passed, as it repeats only the variant-stock one.
// Errors propagate to the caller.
void TFrmCadProduto::gravaProduto()
{
    db::Connection &conexao = m_dados.Conexao;
    // The row, its price history, its initial-stock entry and the removal of its variants are
    // written together or not at all. The final code is taken again inside the write, and again
    // when another terminal committed the same code first.
    db::unitOfWork(conexao, [&] {
        db::retryOnKeyViolation(
            conexao,
            [&] {
                // One savepoint per attempt: a failed try is undone back to this point, so its
                // stock entry does not remain beside the one the next try writes.
                db::Savepoint ponto(conexao);
                antesDeGravar();
                depoisDeGravar();
                qryProdutos.post();
                ponto.commit();
            },
            [&] { return qryProdutos.state() == db::DatasetState::Insert; });
    });
    // Reached only when the write succeeded, so a failed save never publishes a code that was not
    // stored.
    m_dados.vCodProduto = codigo();
    // The saved price becomes the new reference; otherwise a second save from the same screen
    // would record the older price again.
    rUltimoPreco = campo(qryProdutos, "PR_VENDA").asCurrency();
    m_excluiGrade = false;
    vOperacao.clear();
}

// Only asks and raises fechar; the pending changes are discarded by FormClose.
bool TFrmCadProduto::btnSairClick()
{
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair do cadastro de produtos?")))
        return false;
    fechar = true;
    return true;
}

// Removes variants entered under the code of a product that was never saved. The not exists
// condition keeps the rows when a stored product now owns that code.
void TFrmCadProduto::apagaGradeDoProvisorio(int provisorio)
{
    // The provisional code may since have become another product's: its variants stay.
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("delete from PRODUTO_GRADE g where g.FK_PRODUTO = :P and not exists "
                                               "(select 1 from PRODUTO p where p.CODIGO = g.FK_PRODUTO)"),
                                {{QStringLiteral("P"), provisorio}});
    });
}

void TFrmCadProduto::FormClose()
{
    // After a successful save the row is no longer being edited, so closing leaves it, and the
    // code in vCodProduto, as they are.
    if (!editando())
        return;
    // The state and the code are read before cancel, which ends the insert and drops the row that
    // holds them.
    const bool novoProduto = qryProdutos.state() == db::DatasetState::Insert;
    const int provisorio = codigo();
    qryProdutos.cancel();
    // Zero replaces the code a save would have left, so the discarded product is not taken for a
    // saved one.
    m_dados.vCodProduto = 0;
    if (novoProduto)
        apagaGradeDoProvisorio(provisorio);
}

} // namespace registry
