// Payables, receivables and the money-side forms on fixture rows: the clause texts the choices
// put in place of the markers, the bound values, the period kinds, the days late and interest,
// the cash book's balances, the company conditions, and the parameter lines.
#include "RelatoriosFixture.h"

#include "bookkeeping/relatorios/ParContas.h"
#include "bookkeeping/relatorios/ParFinanceiro.h"

#include "checkout/ResumoCaixa.h"
#include "core/CamposDataset.h"
#include "support/Cadastros.h"
#include "support/Consultas.h"

#include <gtest/gtest.h>

using namespace relatoriostest;
using base::Currency;

namespace {

// Fills the database with a few hand-computed rows, runs the report forms on them and compares the
// SQL, rows, totals and report variables they leave behind. Two fixtures supply the rows: Contas
// for payables and receivables, LivroCaixa for cash movements, on which the payment, chart, card
// and shift tests also build. A test calls FormCreate, sets choices directly on the form's fields,
// then calls executa or btnImprimirClick and reads the queries and Variaveis. Row codes are
// collected from first to last, so comparing them checks the order as well as the selection.
// Expected texts rest on kHoje being 18/12/2026.
QList<int> codigos(db::Dataset &ds)
{
    QList<int> c;
    for (ds.first(); !ds.eof(); ds.next())
        c << int(core::campo(ds, "CODIGO").asInteger());
    return c;
}

// Amounts start from text rather than from a double, so the expected values carry no binary
// rounding.
Currency dinheiro(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

// Seeds four accounts under the same codes in both CRECEBER and CPAGAR, so the receivable and
// payable tests can reason about one set of rows. The open balances are 100, 50, 0 and 30, and the
// face values 150, 50, 80 and 30. Codes 1 to 3 belong to company 1 and code 4 to company 2.
class Contas : public RelatoriosTest {
protected:
    void SetUp() override
    {
        RelatoriosTest::SetUp();
        // Person 5 is the customer and person 6 the supplier that receber writes into the rows, so
        // these codes must stay in step with the ones used there.
        testsupport::makePessoa(dados->Conexao, {.codigo = 5, .razao = QStringLiteral("CLIENTE CINCO")});
        testsupport::makePessoa(dados->Conexao, {.codigo = 6, .razao = QStringLiteral("FORNECEDOR SEIS"), .cli = QStringLiteral("N"),
                                                 .forn = QStringLiteral("S")});
        // Receivables: 1 issued in November, due 10 days ago, open (100 left); 2 due today; 3 paid; 4 of company 2.
        receber(1, QDate(2026, 11, 20), kHoje.addDays(-10), "A", "150", "100", 1);
        // Due exactly today, this row marks the border between open and late: it belongs to the
        // open accounts and must stay out of the overdue ones.
        receber(2, QDate(2026, 12, 1), kHoje, "A", "50", "50", 1);
        // The one settled row, with nothing left open and a receipt date. It is what the
        // "Recebidas" and "Pagas" choices have to find.
        receber(3, QDate(2026, 12, 2), QDate(2026, 12, 10), "T", "80", "0", 1, QDate(2026, 12, 10));
        // Due on 5 December and still open, so it is overdue, and as company 2's single row it
        // shows whether the company filter works.
        receber(4, QDate(2026, 12, 3), QDate(2026, 12, 5), "A", "30", "30", 2);
    }
    // The company's grace days and daily interest, as the data module reads them.
    void juros(int carencia, int porDia)
    {
        // The update goes straight to the table, so the dataset is reopened to see it and then
        // placed on company 1 again. A failed ASSERT here leaves this helper but does not stop the
        // test that called it.
        executa(QStringLiteral("update EMPRESA set CARENCIA_JUROS = :C, JUROS_DIA = :J where CODIGO = 1"), {{"C", carencia}, {"J", porDia}});
        core::reabre(dados->qryEmpresa);
        ASSERT_TRUE(dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1));
    }
    // Writes one account into both tables, changing just the column names that differ between
    // them. The paid amount is derived as value minus remainder, so 150 with 100 left is stored as
    // 50 paid. Without a receipt date the column is stored as null.
    void receber(int codigo, const QDate &data, const QDate &vencimento, const char *situacao, const char *valor, const char *restante,
                 int empresa, const QDate &recebido = {})
    {
        for (const char *tabela : {"CRECEBER", "CPAGAR"}) {
            const bool cr = QLatin1String(tabela) == QLatin1String("CRECEBER");
            executa(QStringLiteral("insert into %1 (CODIGO, DOC, DATA, DTVENCIMENTO, %2, SITUACAO, VALOR, VL_RESTANTE, JUROS, DESCONTO, "
                                   "%3, FKEMPRESA, %4) values (:C, 'DOC', :D, :V, :R, :S, :VL, :RS, 0, 0, :PG, :E, :P)")
                        .arg(QLatin1String(tabela), cr ? QStringLiteral("DATA_RECEBIMENTO") : QStringLiteral("DATA_PAGAMENTO"),
                             cr ? QStringLiteral("VRECEBIDO") : QStringLiteral("VLPAGO"), cr ? QStringLiteral("FKCLIENTE") : QStringLiteral("FKFORNECE")),
                    {{"C", codigo}, {"D", data}, {"V", vencimento}, {"R", recebido.isValid() ? QVariant(recebido) : QVariant()},
                     {"S", QString::fromLatin1(situacao)}, {"VL", QVariant::fromValue(dinheiro(valor))},
                     {"RS", QVariant::fromValue(dinheiro(restante))},
                     {"PG", QVariant::fromValue(dinheiro(valor) - dinheiro(restante))}, {"E", empresa}, {"P", cr ? 5 : 6}});
        }
    }
};

// One case per choice: the clause it puts in place of the marker, with its bound value, and
// the rows it leaves.
struct CasoContas {
    // Also becomes the generated test's name, so it must be unique and made of letters and digits,
    // as GoogleTest requires.
    const char *nome;
    // Zero means no choice: the clause for that company or person must then be missing from the
    // SQL.
    int empresa, pessoa;
    // The option texts exactly as the form knows them, accents included, which is why they are
    // read as UTF-8.
    const char *situacao, *periodo;
    QStringList trechos;    // in the SQL after the markers
    QStringList ausentes;   // never in it
    // Expected CODIGO values in the order the report lists them.
    QList<int> linhas;
    // The line describing the period that the report prints as PARAMETRO.
    const char *parametro;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const CasoContas &c, std::ostream *os)
{
    *os << c.nome;
}

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would not do, as it
// brings in a second Test base class.
class ContasCasos : public Contas, public ::testing::WithParamInterface<CasoContas> {};

// Runs the same form twice and examines the second run, so a clause or bound value left over from
// the first shows up as a wrong text or a missing row.
TEST_P(ContasCasos, ReceivablesClausesBoundValuesAndRows)
{
    const CasoContas &c = GetParam();
    bookkeeping::TfrmParReceber f(*dados);
    f.FormCreate();
    // A first run with other choices: nothing of it may stay in the second.
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 2;
    f.lookup(QStringLiteral("cbPessoa")).codigo = 5;
    f.opcao(QStringLiteral("cbSituacao")).valor = QStringLiteral("Recebidas");
    // This first run has to succeed, or the second would prove nothing about leftovers.
    ASSERT_TRUE(f.executa());
    f.lookup(QStringLiteral("cbEmpresa")).codigo = c.empresa;
    f.lookup(QStringLiteral("cbPessoa")).codigo = c.pessoa;
    f.opcao(QStringLiteral("cbSituacao")).valor = QString::fromUtf8(c.situacao);
    f.opcao(QStringLiteral("cbPeriodo")).valor = QString::fromUtf8(c.periodo);
    f.MaskInicio = QDate(2026, 12, 1);
    f.MaskFim = kHoje;
    f.btnImprimirClick();
    // The SQL is read after the run, once the markers have been replaced. The comparisons ignore
    // case because the clauses mix upper and lower case.
    const QString sql = f.qryRelatorio.sql();
    for (const QString &t : c.trechos)
        EXPECT_TRUE(sql.contains(t, Qt::CaseInsensitive)) << t.toStdString() << "\n" << sql.toStdString();
    for (const QString &t : c.ausentes)
        EXPECT_FALSE(sql.contains(t, Qt::CaseInsensitive)) << t.toStdString() << "\n" << sql.toStdString();
    // Without a company the SQL holds no EMPRESA parameter, so there is no bound value to compare.
    if (c.empresa) {
        EXPECT_EQ(f.qryRelatorio.paramByName(QStringLiteral("EMPRESA")).value().toInt(), c.empresa);
    }
    // No document was typed, so the pattern is the bare wildcard and narrows nothing.
    EXPECT_EQ(f.qryRelatorio.paramByName(QStringLiteral("doc")).value().toString(), QStringLiteral("%"));
    EXPECT_EQ(codigos(f.qryRelatorio), c.linhas);
    const auto &preparo = relatorios->last().last();
    EXPECT_EQ(preparo.templateName, QStringLiteral("\\Relatorio\\RelReceber.fr3"));
    ASSERT_NE(preparo.dataset(QStringLiteral("frxDBReceber")), nullptr);
    // The report must receive the same number of rows as the query gave.
    EXPECT_EQ(preparo.dataset(QStringLiteral("frxDBReceber"))->rowCount(), c.linhas.size());
    ASSERT_NE(preparo.dataset(QStringLiteral("frxDBEmpresa")), nullptr);
    EXPECT_EQ(preparo.variable(QStringLiteral("PARAMETRO")).toString(), QString::fromUtf8(c.parametro));
    EXPECT_EQ(preparo.variable(QStringLiteral("SALDO")).toString(), QStringLiteral("0,00"));
}

// The dates run from 1 to 18 December. "TudoTodo" still lists row 1, issued in November, because
// the whole period ignores them. "EmpresaUm" drops row 1 by its issue date and row 4 by its
// company, leaving 2 and 3. The open accounts by due date leave row 2 alone: 1 and 4 are overdue
// and 3 is settled. The overdue case finds 1, due on 8 December, and 4, due on the 5th, listed by
// issue date. The period kind also decides the column in the order clause, as the due date case
// shows.
INSTANTIATE_TEST_SUITE_P(
    Escolhas, ContasCasos,
    ::testing::Values(
        CasoContas{"TudoTodo", 0, 0, "<Todos>", "<Todos>", {"cr.data between :data1 and :data2", " order by CR.DATA, CR.CODIGO"},
                   {"FKEMPRESA", "FKCLIENTE=", "situacao"}, {1, 2, 3, 4}, "<TODO O PERÍODO>"},
        CasoContas{"EmpresaUm", 1, 0, "<Todos>", "Emissão", {" AND CR.FKEMPRESA=:EMPRESA"}, {"FKCLIENTE="}, {2, 3},
                   "Emissão DE 01/12/2026 ATÉ 18/12/2026"},
        CasoContas{"AReceberPorVencimento", 0, 5, "À Receber", "Vencimento",
                   {" AND CR.FKCLIENTE=:PESSOA", " and CR.dtvencimento>=:HOJE and CR.situacao<>:QUITADA", "cr.DTVENCIMENTO between",
                    " order by CR.DTVENCIMENTO, CR.CODIGO"},
                   {"FKEMPRESA"}, {2}, "Vencimento DE 01/12/2026 ATÉ 18/12/2026"},
        // Due today is not late yet.
        CasoContas{"AtrasadasTodas", 0, 0, "Atrasadas", "<Todos>", {" and CR.dtvencimento<:HOJE and CR.situacao<>:QUITADA"}, {}, {1, 4},
                   "<TODO O PERÍODO>"},
        CasoContas{"RecebidasPorRecebimento", 0, 0, "Recebidas", "Recebimento", {" and CR.situacao=:QUITADA", "cr.DATA_RECEBIMENTO between"},
                   {}, {3}, "Recebimento DE 01/12/2026 ATÉ 18/12/2026"}),
    [](const auto &info) { return std::string(info.param.nome); });

// Days late follow the company's grace days; interest is rate × days × open balance ÷ 100.
TEST_F(Contas, ReceivablesDaysLateAndInterestFollowTheGraceDays)
{
    struct Caso {
        int carencia;
        int dias;
        const char *juros;
    };
    // Row 1 is 10 days late. Grace is a threshold and not a deduction: with 3 or 9 days all 10 are
    // counted, not 7 or 1, while with 10 or 12 the result is zero. Lateness equal to the grace is
    // therefore still forgiven. At 1 % a day the interest is 1 × 10 × 100 ÷ 100 = 10.
    for (const Caso &c : {Caso{3, 10, "10"}, Caso{12, 0, "0"}, Caso{10, 0, "0"}, Caso{9, 10, "10"}}) {
        juros(c.carencia, 1);
        // A new form per case, created after the company row has been reloaded, keeps results of
        // the previous grace setting out.
        bookkeeping::TfrmParReceber f(*dados);
        f.FormCreate();
        ASSERT_TRUE(f.executa());
        ASSERT_TRUE(f.qryRelatorio.locate(QStringLiteral("CODIGO"), 1));
        EXPECT_EQ(core::campo(f.qryRelatorio, "DIAS_ATRASO").asInteger(), c.dias) << "carência " << c.carencia;
        EXPECT_EQ(core::campo(f.qryRelatorio, "JUROS_ATRASO").asCurrency(), dinheiro(c.juros)) << "carência " << c.carencia;
    }
    // 2 % a day over 100 left for 10 days.
    juros(3, 2);
    bookkeeping::TfrmParReceber f(*dados);
    f.FormCreate();
    ASSERT_TRUE(f.executa());
    ASSERT_TRUE(f.qryRelatorio.locate(QStringLiteral("CODIGO"), 1));
    // 2 × 10 × 100 ÷ 100 = 20.
    EXPECT_EQ(core::campo(f.qryRelatorio, "JUROS_ATRASO").asCurrency(), dinheiro("20"));
    // No filter was chosen, so the totals span all four rows, settled and company 2 included: 100
    // + 50 + 0 + 30 = 180 open and 150 + 50 + 80 + 30 = 310 in face value.
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("TSALDO")).value<Currency>(), dinheiro("180"));
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("TTOTAL")).value<Currency>(), dinheiro("310"));
}

// Takes one payables form through three situations in a row, so each run also has to undo the
// choices of the one before.
TEST_F(Contas, PayablesCompanyClauseOrderAndTemplate)
{
    bookkeeping::TfrmParPagar f(*dados);
    f.FormCreate();
    EXPECT_EQ(f.Caption, QStringLiteral("Parâmetros - Contas à Pagar"));
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 2;
    f.lookup(QStringLiteral("cbPessoa")).codigo = 6;
    f.opcao(QStringLiteral("cbSituacao")).valor = QStringLiteral("À Pagar");
    ASSERT_TRUE(f.executa());
    // The fragment joins both clauses, which fixes their order too: company first, then supplier.
    EXPECT_TRUE(f.qryRelatorio.sql().contains(QStringLiteral(" AND CP.FKEMPRESA=:EMPRESA AND CP.FKFORNECE=:PESSOA")))
        << f.qryRelatorio.sql().toStdString();
    EXPECT_TRUE(f.qryRelatorio.sql().contains(QStringLiteral(" order by cp.data")));
    EXPECT_EQ(codigos(f.qryRelatorio), QList<int>{}); // company 2's only payable is overdue
    // The same company and supplier now find row 4, due on 5 December.
    f.opcao(QStringLiteral("cbSituacao")).valor = QStringLiteral("Atrasadas");
    ASSERT_TRUE(f.executa());
    EXPECT_EQ(codigos(f.qryRelatorio), QList<int>{4});
    EXPECT_EQ(f.Modelo, QStringLiteral("RelPagar.fr3"));
    EXPECT_EQ(f.Datasets.front().first, QStringLiteral("frxDBPagar"));
    // Row 4 has its full 30 still open, so nothing has been paid.
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("TRECEBIDO")).value<Currency>(), Currency(0));
    f.opcao(QStringLiteral("cbSituacao")).valor = QStringLiteral("Pagas");
    // Back to zero, meaning no company and no supplier, so that the settled row of company 1 can
    // be found.
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 0;
    f.lookup(QStringLiteral("cbPessoa")).codigo = 0;
    ASSERT_TRUE(f.executa());
    EXPECT_EQ(codigos(f.qryRelatorio), QList<int>{3});
    // Row 3 has a value of 80 and nothing left, so 80 was paid.
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("TRECEBIDO")).value<Currency>(), dinheiro("80"));
    EXPECT_FALSE(f.qryRelatorio.sql().contains(QStringLiteral("FKEMPRESA")));
}

// ---- Cash book ----

class LivroCaixa : public RelatoriosTest {
protected:
    // Gives each cash book figure a known origin. For company 1, accounts 1 and 2 take in 100 and
    // pay out 30 in November, then take in 40 and pay out 15 in December. That makes 70 brought
    // forward and 95 at the end.
    void SetUp() override
    {
        RelatoriosTest::SetUp();
        executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (1, 'CAIXA GERAL', 'X', 'S', 1)"));
        executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (2, 'BANCO', 'B', 'S', 1)"));
        // Type S sets this account apart from the other two, and its movement must stay out of the
        // cash book.
        executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (3, 'CAIXA PDV', 'S', 'S', 1)"));
        executa(QStringLiteral("insert into PLANO (CODIGO, DESCRICAO, DC) values (10, 'VENDAS', 'C')"));
        linha(1, QDate(2026, 11, 10), 1, "100", "0", 1);
        linha(2, QDate(2026, 11, 20), 2, "0", "30", 1);
        // The one movement with a chart entry, code 10, so filtering by that entry must return
        // this row alone.
        linha(3, QDate(2026, 12, 5), 1, "40", "0", 1, 10);
        linha(4, QDate(2026, 12, 6), 2, "0", "15", 1);
        linha(5, QDate(2026, 12, 7), 3, "999", "0", 1);   // a register's account: never in the book
        linha(6, QDate(2026, 12, 8), 1, "500", "0", 2);   // company 2
    }
    // A chart code of zero is stored as null, so the movement has no chart entry at all rather
    // than one numbered 0.
    void linha(int codigo, const QDate &d, int conta, const char *e, const char *s, int empresa, int plano = 0)
    {
        executa(QStringLiteral("insert into CAIXA (CODIGO, EMISSAO, FKCONTA, ENTRADA, SAIDA, EMPRESA, FKPLANO, HISTORICO) values "
                               "(:C, :D, :F, :E, :S, :EM, :P, :H)"),
                {{"C", codigo}, {"D", d}, {"F", conta}, {"E", QVariant::fromValue(dinheiro(e))}, {"S", QVariant::fromValue(dinheiro(s))},
                 {"EM", empresa}, {"P", plano ? QVariant(plano) : QVariant()}, {"H", QStringLiteral("MOVIMENTO %1").arg(codigo)}});
    }
};

// Follows one form through a period with movements, a period without them, and no period at all.
TEST_F(LivroCaixa, ClosingBalanceIsOpeningPlusMovementsAlsoWithoutMovement)
{
    bookkeeping::TfrmParCaixa f(*dados);
    f.FormCreate();
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 1;
    f.chkPeriodo = true;
    f.MaskInicio = QDate(2026, 12, 1);
    f.MaskFim = kHoje;
    ASSERT_TRUE(f.executa());
    EXPECT_TRUE(f.qryCaixa.sql().contains(QStringLiteral(" AND (LC.EMPRESA=:EMPRESA) ORDER BY LC.EMISSAO, LC.CODIGO")));
    // Row 5 is missing because of its account and row 6 because of its company; rows 1 and 2 come
    // before the period.
    EXPECT_EQ(codigos(f.qryCaixa), (QList<int>{3, 4}));
    // Opening balance from the November rows: 100 − 30 = 70.
    EXPECT_EQ(core::campo(f.qrySaldo, "SALDO").asCurrency(), dinheiro("70"));
    // Closing balance: 70 + 40 − 15 = 95.
    EXPECT_EQ(f.Saldo, dinheiro("95"));
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("SALDO")).toString(), QStringLiteral("95,00"));
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("PERÍODO DE 01/12/2026 ATÉ 18/12/2026"));
    EXPECT_EQ(f.Modelo, QStringLiteral("RelCaixa.fr3"));

    // A period without movement keeps the balance brought forward.
    f.MaskInicio = QDate(2026, 12, 10);
    // From 10 December on there are no rows, but the opening balance now takes in rows 3 and 4.
    // The closing figure must come from it and not from a last movement, which does not exist
    // here.
    ASSERT_TRUE(f.executa());
    EXPECT_TRUE(f.qryCaixa.isEmpty());
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("SALDO")).toString(), QStringLiteral("95,00"));

    // Account and chart clauses in their order; "all companies" sets none.
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 0;
    f.lookup(QStringLiteral("cbConta")).codigo = 1;
    f.lookup(QStringLiteral("cbPlano")).codigo = 10;
    // With the period switched off, the dates still held in the form no longer count.
    f.chkPeriodo = false;
    ASSERT_TRUE(f.executa());
    EXPECT_TRUE(f.qryCaixa.sql().contains(QStringLiteral(" AND (LC.FKCONTA=:CONTA) AND (LC.FKPLANO=:PLANO) ORDER BY")));
    EXPECT_FALSE(f.qryCaixa.sql().contains(QStringLiteral("LC.EMPRESA")));
    EXPECT_EQ(codigos(f.qryCaixa), QList<int>{3});
    // Without a period the line shows the company choice instead, here the bare code 0.
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("EMPRESA:0"));
}

// Checks that choosing no company adds up every company, first in the financial summary and then
// in the balance.
TEST_F(LivroCaixa, FinancialSummaryAndBalanceWithAllCompaniesSetNoCompanyCondition)
{
    executa(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA) values (200, 'LOJA DUZENTOS')"));
    // A large amount in a third company makes a leftover company condition plain in the totals.
    linha(7, QDate(2026, 12, 9), 1, "1000", "0", 200);
    bookkeeping::TfrmParFinanceiro f(*dados);
    f.FormCreate();
    ASSERT_TRUE(f.executa());
    EXPECT_FALSE(f.qryFinanceiro.sql().contains(QStringLiteral("empresa"), Qt::CaseInsensitive));
    ASSERT_TRUE(f.qryFinanceiro.locate(QStringLiteral("CONTA"), QStringLiteral("CAIXA GERAL")));
    // Account 1 over companies 1, 2 and 200: 100 + 40 + 500 + 1000 = 1640.
    EXPECT_EQ(core::campo(f.qryFinanceiro, "SALDO").asCurrency(), dinheiro("1640"));
    ASSERT_TRUE(f.qryFinanceiro.locate(QStringLiteral("CONTA"), QStringLiteral("CONTAS A PAGAR")));
    EXPECT_EQ(core::campo(f.qryFinanceiro, "SALDO").asCurrency(), Currency(0)) << "no payables: a zero, not an empty balance";
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("DATA:18/12/2026 | EMPRESA:<todas as empresas>"));
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 1;
    ASSERT_TRUE(f.executa());
    ASSERT_TRUE(f.qryFinanceiro.locate(QStringLiteral("CONTA"), QStringLiteral("CAIXA GERAL")));
    // Company 1 alone keeps 100 + 40 = 140 of the same account.
    EXPECT_EQ(core::campo(f.qryFinanceiro, "SALDO").asCurrency(), dinheiro("140"));

    bookkeeping::TfrmParBalanco b(*dados);
    b.FormCreate();
    // The end date is preset to the last day of the current month, not to today.
    EXPECT_EQ(b.MaskFim, QDate(2026, 12, 31));
    ASSERT_TRUE(b.executa());
    EXPECT_FALSE(b.qryBalanco.sql().contains(QStringLiteral("cx.empresa"), Qt::CaseInsensitive));
    ASSERT_TRUE(b.qryBalanco.locate(QStringLiteral("NOME"), QStringLiteral("CAIXA GERAL")));
    // The 1640 includes the 100 of November, so the preset period reaches back before the current
    // month.
    EXPECT_EQ(core::campo(b.qryBalanco, "ENTRADA").asCurrency(), dinheiro("1640"));
    ASSERT_TRUE(b.qryBalanco.locate(QStringLiteral("NOME"), QStringLiteral("BANCO")));
    // Outgoing money is shown as a negative figure: 30 + 15 gives −45.
    EXPECT_EQ(core::campo(b.qryBalanco, "SAIDA").asCurrency(), dinheiro("-45"));
}

// Counts payments by kind, first in the summary for one company and then in the detailed report
// for all companies from a given date.
TEST_F(LivroCaixa, SalesByPaymentKindCountFinishedPaymentsAndSayTodosWithoutAPeriod)
{
    executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (1, 'DINHEIRO', 'D', 'S')"));
    executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (2, 'CARTAO', 'C', 'S')"));
    venda(1, QDate(2026, 12, 2), QStringLiteral("F"), {});
    // Sale 2 belongs to company 2 and is a day later than sale 1, so both the company and the date
    // filter can tell them apart.
    venda(2, QDate(2026, 12, 3), QStringLiteral("F"), {}, {{"FKEMPRESA", 2}});
    int c = 0;
    // Inside the loop the name venda is the sale's number and hides the fixture's method of that
    // name. The rows of 5 and 7 differ from the cash row of 30 just in type T and situation X, so
    // each tests one reason for being left out.
    for (const auto &[venda, forma, tipo, situacao, total] :
         QList<std::tuple<int, int, const char *, const char *, const char *>>{{1, 1, "D", "F", "30"}, {1, 2, "C", "F", "20"},
                                                                              {1, 1, "T", "F", "5"}, {1, 1, "D", "X", "7"}, {2, 1, "D", "F", "11"}})
        executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, SITUACAO, VALOR, TOTAL) values (:C, :V, :F, :T, :S, :VL, :VL)"),
                {{"C", ++c}, {"V", venda}, {"F", forma}, {"T", QString::fromLatin1(tipo)}, {"S", QString::fromLatin1(situacao)},
                 {"VL", QVariant::fromValue(dinheiro(total))}});
    bookkeeping::TfrmParFPG f(*dados);
    f.FormCreate();
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 1;
    ASSERT_TRUE(f.executa());
    EXPECT_TRUE(f.qryFPG.sql().contains(QStringLiteral(" and vm.fkempresa=:EMPRESA")));
    QStringList linhas;
    for (f.qryFPG.first(); !f.qryFPG.eof(); f.qryFPG.next())
        linhas << core::campo(f.qryFPG, "DESCRICAO").asString() + QLatin1Char('=') + core::campo(f.qryFPG, "VALOR").asCurrency().toString();
    // Cash stays at 30: the type T row of 5, the situation X row of 7 and the 11 of company 2 are
    // not added. The kinds come in alphabetical order.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("CARTAO=20"), QStringLiteral("DINHEIRO=30")}));
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("Empresa:LOJA CENTRO | TODOS"));
    EXPECT_EQ(f.Modelo, QStringLiteral("RelVendasFpg.fr3"));
    f.chkPeriodo = true;
    // The start lies one day after sale 1, so the payments of that sale drop out.
    f.MaskInicio = QDate(2026, 12, 3);
    f.opcao(QStringLiteral("cbTipo")).valor = QStringLiteral("DETALHADO");
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 0;
    ASSERT_TRUE(f.executa());
    // The payment of 11 in sale 2 is what remains. The payments were inserted without a date, so
    // the period works through the sale's date.
    EXPECT_EQ(f.qryFPGD.recordCount(), 1);
    EXPECT_EQ(f.Modelo, QStringLiteral("RelVendasFPGD.fr3"));
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(),
              QStringLiteral("Empresa:<todas as empresas> | Periodo de :03/12/2026 até18/12/2026"));
}

// Runs three smaller reports one after the other on the same cash rows, each with a choice that
// must leave out some of them.
TEST_F(LivroCaixa, ChartCardAndRegisterMovementReportsNarrowByTheirChoices)
{
    bookkeeping::TfrmParPlanoConta plano(*dados);
    plano.FormCreate();
    plano.lookup(QStringLiteral("cbPlano")).codigo = 10;
    plano.lookup(QStringLiteral("cbEmpresa")).codigo = 1;
    ASSERT_TRUE(plano.executa());
    EXPECT_TRUE(plano.qryPlanoR.sql().contains(QStringLiteral(" and cx.empresa=:EMPRESA and cx.FKPLANO=:PLANO")));
    ASSERT_EQ(plano.qryPlanoR.recordCount(), 1);
    EXPECT_EQ(core::campo(plano.qryPlanoR, "ENTRADA").asCurrency(), dinheiro("40"));
    // No period was chosen, yet the line still prints one, made of the widest limits the form
    // uses.
    EXPECT_EQ(plano.Variaveis.value(QStringLiteral("PARAMETRO")).toString(),
              QStringLiteral("Empresa:LOJA CENTRO | Periodo de :01/01/1900 até 01/12/9999"));
    plano.opcao(QStringLiteral("cbTipo")).valor = QStringLiteral("DETALHADO");
    // The detailed choice fills a query of its own, qryPlanoD, so the rows are read from there.
    ASSERT_TRUE(plano.executa());
    EXPECT_EQ(codigos(plano.qryPlanoD), QList<int>{3});

    // Marks one movement of company 1 and one of company 2 as card movements, so the company
    // choice has something to separate.
    executa(QStringLiteral("update CAIXA set ECARTAO = 'C' where CODIGO in (3, 6)"));
    bookkeeping::TfrmParFinanceiroCartao cartao(*dados);
    cartao.FormCreate();
    ASSERT_TRUE(cartao.executa());
    EXPECT_EQ(codigos(cartao.qryCartao), (QList<int>{3, 6}));
    cartao.lookup(QStringLiteral("cbEmpresa")).codigo = 2;
    ASSERT_TRUE(cartao.executa());
    EXPECT_EQ(codigos(cartao.qryCartao), QList<int>{6});

    usuario(7, QStringLiteral("MARIA"), QStringLiteral("X"));
    // Movement 1 fits both the account and the user. Movement 2 differs in the user and movement 3
    // in the account, so losing either clause would raise the count to 2.
    for (const auto &[codigo, conta, usuarioCaixa] : QList<std::tuple<int, int, int>>{{1, 3, 7}, {2, 3, 1}, {3, 1, 7}})
        executa(QStringLiteral("insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, ENTRADA, SAIDA) "
                               "values (:C, :CT, :U, 'VENDA', :D, '10:00', 10, 0)"),
                {{"C", codigo}, {"CT", conta}, {"U", usuarioCaixa}, {"D", kHoje}});
    bookkeeping::TfrmParDiario diario(*dados);
    diario.FormCreate();
    diario.lookup(QStringLiteral("cbCaixa")).codigo = 3;
    diario.lookup(QStringLiteral("cbUsuario")).codigo = 7;
    ASSERT_TRUE(diario.executa());
    EXPECT_TRUE(diario.qryDiario.sql().contains(QStringLiteral(" AND CM.ID_CONTA_CAIXA=:CAIXA AND CM.ID_USUARIO=:USUARIO")));
    EXPECT_EQ(diario.qryDiario.recordCount(), 1);
    EXPECT_EQ(diario.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("DATA:18/12/2026"));
}

// ---- Register shift summary ----

TEST_F(LivroCaixa, ShiftSummaryAsksForUserAndShiftThenHandsOverInViewingMode)
{
    usuario(7, QStringLiteral("MARIA"), QStringLiteral("X"));
    // A shift is the group of movements sharing a LOTE. Shift 42 has two movements and shift 43 a
    // single one.
    for (const auto &[codigo, lote, hora] : QList<std::tuple<int, int, QTime>>{{1, 42, QTime(8, 5)}, {2, 42, QTime(11, 40)}, {3, 43, QTime(14, 0)}})
        executa(QStringLiteral("insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, ENTRADA, SAIDA, LOTE) "
                               "values (:C, 3, 7, 'VENDA', :D, :H, 10, 0, :L)"),
                {{"C", codigo}, {"D", kHoje}, {"H", hora}, {"L", lote}});
    bookkeeping::TfrmParResumoCaixa f(*dados);
    f.FormCreate();
    std::vector<bookkeeping::TfrmParResumoCaixa::Passagem> passagens;
    // Collects each hand-over in a list, so the test can see that none happens while a choice is
    // missing.
    f.abreResumo = [&](const bookkeeping::TfrmParResumoCaixa::Passagem &p) { passagens.push_back(p); };

    dialogos->expectInformation(QStringLiteral("Selecione o usuário!"));
    f.btnImprimirClick();
    f.lookup(QStringLiteral("CbUsuario")).codigo = 7;
    // Assigning the code does not announce the change, so the form is told by hand and then loads
    // that user's shifts.
    f.escolhaMudou(QStringLiteral("CbUsuario"));
    // A shift is labelled with the times of its first and last movement, so the one with a single
    // movement shows 14:00 twice.
    EXPECT_EQ(f.opcao(QStringLiteral("cbCaixa")).itens, (QStringList{QStringLiteral("08:05 - 11:40"), QStringLiteral("14:00 - 14:00")}));
    // The shifts are listed by now but none is selected, so the second refusal names the shift
    // instead of the user.
    dialogos->expectInformation(QStringLiteral("Selecione o Caixa!"));
    f.btnImprimirClick();
    EXPECT_TRUE(passagens.empty());

    // The choice is made by label, and the form has to find its way back from "08:05 - 11:40" to
    // shift 42.
    f.opcao(QStringLiteral("cbCaixa")).valor = QStringLiteral("08:05 - 11:40");
    f.btnImprimirClick();
    // An ASSERT, because the lines below index the first element.
    ASSERT_EQ(passagens.size(), 1u);
    EXPECT_EQ(passagens[0].Caption, QStringLiteral("Fechamento de Caixa - Usuário:MARIA"));
    EXPECT_EQ(passagens[0].Tag, 2);
    EXPECT_EQ(passagens[0].FLote, 42);
    EXPECT_EQ(passagens[0].FUsuario, 7);
    EXPECT_TRUE(relatorios->records().empty()) << "no report of its own";

    // The closing summary takes the hand-over in its viewing mode: no count, no closing step.
    checkout::TfrmResumoCaixa resumo(*dados);
    // The three values are copied before FormShow, so they are in place when the window decides
    // what to display.
    resumo.Tag = passagens[0].Tag;
    resumo.FLote = passagens[0].FLote;
    resumo.FUsuario = passagens[0].FUsuario;
    resumo.FormShow();
    EXPECT_FALSE(resumo.btnFinalizarVisivel);
    EXPECT_FALSE(resumo.edtValorVisivel);
}

} // namespace
