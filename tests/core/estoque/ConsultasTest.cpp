// The data module's one-value lookups against the seeded schema: ICMS by state, IBGE codes,
// instalment text, payment methods, CFOP, people and products.
#include "EstoqueFixture.h"

#include "platform/base/Clock.h"

using namespace core;

namespace estoquetest {
namespace {

using base::Currency;

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class ConsultasTest : public EstoqueTest {};

// The destination state selects a column, and a column name cannot be bound as a parameter. The
// lookup therefore has to map PI to p_i and TO to t_o, accept lower case, and raise an error for
// text that is not a state.
TEST_F(ConsultasTest, BuscaIcms_ReadsTheDestinationColumnRenamedForPiAndTo)
{
    executa(QStringLiteral("update tabela_icms set p_i = 7.5, t_o = 8.25, mg = 4 where origem = 'SP'"));
    const struct {
        const char *destino, *aliquota;
    } casos[] = {{"PI", "7.5"}, {"TO", "8.25"}, {"MG", "4"}, {"SP", "18"}, {"pi", "7.5"}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.destino);
        EXPECT_EQ(dados->BuscaIcms(QString(), QStringLiteral("SP"), QString::fromLatin1(k.destino)),
                  Currency::fromString(QString::fromLatin1(k.aliquota)));
    }
    // An origin without a row gives zero and not an error, unlike the invalid destination below.
    EXPECT_EQ(dados->BuscaIcms(QString(), QStringLiteral("XX"), QStringLiteral("MG")), Currency());
    EXPECT_THROW(dados->BuscaIcms(QString(), QStringLiteral("SP"), QStringLiteral("ORIGEM; drop table x")), base::Error);
}

// City and state must match together: São Paulo is found under SP, but under RN the answer is 0,
// the same as for an unknown city.
TEST_F(ConsultasTest, BuscaCodigoIbge_IgnoresCaseAndAccents)
{
    const struct {
        const char *cidade, *uf;
        int codigo;
    } casos[] = {
        {"São Paulo", "sp", 3550308}, {"uberlândia", "Mg", 3170206}, {"SAO PAULO", "SP", 3550308},
        {"São Paulo", "RN", 0}, {"Cidade Nenhuma", "SP", 0},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.cidade);
        EXPECT_EQ(dados->BuscaCodigoIbge(QString::fromUtf8(k.cidade), QString::fromLatin1(k.uf)), k.codigo);
    }
}

// Each instalment adds a blank, the due date, a blank and the value, so a non-empty result starts
// with a blank. Values have a comma, two decimals and no thousands separator: 1234.5 becomes
// 1234,50.
TEST_F(ConsultasTest, GetParcelas_LeadingBlankDateAndValue)
{
    EXPECT_EQ(dados->GetParcelas(10), QString());
    const QString parcela = QStringLiteral("insert into creceber (codigo, fk_venda, dtvencimento, valor) values (:c, 10, :d, :v)");
    executa(parcela, {{"c", 1}, {"d", QDate(2026, 9, 5)}, {"v", QStringLiteral("10.5")}});
    executa(parcela, {{"c", 2}, {"d", QDate(2026, 10, 5)}, {"v", QStringLiteral("1234.5")}});
    EXPECT_EQ(dados->GetParcelas(10), QStringLiteral(" 05/09/2026 10,50 05/10/2026 1234,50"));
}

// The two methods differ in type, interval, shortcut and rate, so a lookup that read the wrong row
// would return a visibly different number.
TEST_F(ConsultasTest, PaymentMethodLookups_FirstRowOrZero)
{
    const QString forma = QStringLiteral("insert into forma_pagamento (codigo, descricao, tipo, intervalo, atalho, taxa) values (:c, 'X', :t, :i, :a, :x)");
    executa(forma, {{"c", 3}, {"t", "C"}, {"i", 30}, {"a", "2"}, {"x", QStringLiteral("2.5")}});
    executa(forma, {{"c", 4}, {"t", "D"}, {"i", 0}, {"a", "1"}, {"x", QStringLiteral("0")}});
    EXPECT_EQ(dados->buscafpg(QStringLiteral("C")), 3);
    EXPECT_EQ(dados->buscafpg(QStringLiteral("B")), 0);
    EXPECT_EQ(dados->BuscaIntervalo(QStringLiteral("C")), 30);
    EXPECT_EQ(dados->GetIdFormaForAtalho(QStringLiteral("1")), 4);
    EXPECT_EQ(dados->GetIdFormaForAtalho(QStringLiteral("9")), 0);
    EXPECT_EQ(dados->BuscaTaxaCartao(3), Currency::fromString(QStringLiteral("2,5")));
    EXPECT_EQ(dados->BuscaTaxaCartao(99), Currency());

    const QString pagamento = QStringLiteral("insert into vendas_fpg (codigo, vendas_master, tipo, valor) values (:c, 8, :t, :v)");
    executa(pagamento, {{"c", 1}, {"t", "D"}, {"v", QStringLiteral("10")}});
    executa(pagamento, {{"c", 2}, {"t", "D"}, {"v", QStringLiteral("5.25")}});
    executa(pagamento, {{"c", 3}, {"t", "D"}, {"v", QStringLiteral("-3")}});
    // The sum is 10 + 5.25 = 15.25: the line of -3 is left out, since counting it would give
    // 12.25.
    EXPECT_EQ(dados->BuscaValor(8, QStringLiteral("D")), Currency::fromString(QStringLiteral("15,25")));
    EXPECT_EQ(dados->BuscaValor(8, QStringLiteral("C")), Currency());
}

TEST_F(ConsultasTest, CfopPeopleAndProducts_FoundOrEmpty)
{
    EXPECT_EQ(dados->BuscarCFOP(QStringLiteral("5102")), QStringLiteral("SIM"));
    // The lookup also leaves qryCFOP on the row it found, so its other fields can be read after a
    // SIM.
    EXPECT_EQ(dados->qryCFOP.fieldByName(QStringLiteral("CODIGO")).asInteger(), 5102);
    EXPECT_EQ(dados->BuscarCFOP(QStringLiteral("5999")), QStringLiteral("NAO"));
    // The third character is the letter O. Text that is not a number raises an error, whereas the
    // well-formed but unknown 5999 just answers NAO.
    EXPECT_THROW(dados->BuscarCFOP(QStringLiteral("51O2")), base::Error);

    // The code 77 and the reference 1077 differ on purpose, so the lookup by reference cannot pass
    // by returning its own argument.
    executa(QStringLiteral("insert into pessoa (codigo, empresa, tipo, cli, fun, forn, adm, fab, tran, ativo, dt_cadastro, razao, email1, referencia) values (77, 1, 'JURIDICA', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '2026-01-02', 'MARIA LTDA', 'maria@x.com', 1077)"));
    EXPECT_EQ(dados->PegaNomePessoa(77), QStringLiteral("MARIA LTDA"));
    EXPECT_EQ(dados->PegaNomePessoa(78), QString());
    EXPECT_EQ(dados->buscaemailPessoa(77), QStringLiteral("maria@x.com"));
    EXPECT_EQ(dados->buscacodigoPessoa(QStringLiteral("1077")), 77);
    EXPECT_EQ(dados->buscacodigoPessoa(QStringLiteral("1078")), 0);
    // The quote has to be treated as part of the value; if it ended the SQL string, the condition
    // would match every person and a code would come back in place of 0.
    EXPECT_EQ(dados->buscacodigoPessoa(QStringLiteral("' or 1=1 --")), 0);

    makeProduto({5, 1});
    executa(QStringLiteral("update produto set codbarra = '7891000315507' where codigo = 5"));
    EXPECT_EQ(dados->BuscaDescricaoProduto(5), QStringLiteral("PRODUTO 5"));
    EXPECT_EQ(dados->BuscaDescricaoProdutoBarra(QStringLiteral("7891000315507")), QStringLiteral("PRODUTO 5"));
    // The caller supplies the query, with :b as the place for the searched value.
    EXPECT_EQ(dados->buscacodigoProduto(QStringLiteral("select codigo from produto where codbarra = :b"), QStringLiteral("7891000315507")), 5);
    // This lookup reports a missing product by raising an error, where the person lookups above
    // return 0.
    try {
        dados->buscacodigoProduto(QStringLiteral("select codigo from produto where codbarra = :b"), QStringLiteral("0"));
        ADD_FAILURE() << "produto encontrado";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Produto não encontrado!"));
    }
    executa(QStringLiteral("insert into plano (codigo, dc, descricao) values (12, 'C', 'VENDAS')"));
    EXPECT_TRUE(dados->BuscaPlanoConta(12));
    EXPECT_FALSE(dados->BuscaPlanoConta(13));
}

// The interest comes from the current rows of qryEmpresa and qryCR and from the clock, as the call
// takes no arguments.
TEST_F(ConsultasTest, CalculaJuros_DaysLateTimesTheDailyRate)
{
    empresa(QStringLiteral("N")); // grace of 3 days, 0.5 % a day
    executa(QStringLiteral("insert into creceber (codigo, fkempresa, dtvencimento, valor) values (1, 1, '2026-05-01', 100)"));
    // Both datasets are reopened so that they hold the company settings and the receivable just
    // written by SQL.
    dados->qryEmpresa.close();
    dados->qryEmpresa.open();
    dados->qryCR.close();
    dados->qryCR.open();
    const struct {
        QDate hoje;
        const char *juros;
    } casos[] = {{QDate(2026, 5, 4), "0"}, {QDate(2026, 5, 5), "2"}, {QDate(2026, 5, 11), "5"}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.hoje.toString(Qt::ISODate).toStdString());
        // The override lasts for one round, so each date is undone before the next is set.
        base::ClockOverride relogio(QDateTime(k.hoje, QTime(10, 0)));
        EXPECT_EQ(dados->CalculaJuros(), Currency::fromString(QString::fromLatin1(k.juros)));
    }
}

// The picker is a replaceable function that fills the arguments by reference. With none installed
// the caller's values stay as they were.
TEST_F(ConsultasTest, ConsultaCliente_CopiesThePickersChoiceOrKeepsTheArguments)
{
    int codigo = 5;
    QString razao = QStringLiteral("ANTES"), fantasia = QStringLiteral("ANTES");
    dados->SeletorCliente = nullptr;
    dados->ConsultaCliente(codigo, razao, fantasia);
    EXPECT_EQ(codigo, 5);
    dados->SeletorCliente = [](int &c, QString &r, QString &f) {
        c = 9;
        r = QStringLiteral("CLIENTE SA");
        f = QStringLiteral("CLIENTE");
    };
    dados->ConsultaCliente(codigo, razao, fantasia);
    EXPECT_EQ(codigo, 9);
    EXPECT_EQ(razao, QStringLiteral("CLIENTE SA"));
    EXPECT_EQ(fantasia, QStringLiteral("CLIENTE"));
    // An error raised by the picker must not leave ConsultaCliente, and the client chosen before
    // it stays in the arguments.
    dados->SeletorCliente = [](int &, QString &, QString &) { throw base::Error(QStringLiteral("falhou")); };
    dados->ConsultaCliente(codigo, razao, fantasia);
    EXPECT_EQ(codigo, 9);
    dados->SeletorCliente = nullptr;
}

} // namespace
} // namespace estoquetest
