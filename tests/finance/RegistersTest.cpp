// The money registers: payment methods (defaults of a new one, the checks, the card term kept as
// typed, the searches), accounts (the general cash never changed, the kind search, the list's
// status and last user) and the chart of accounts; rights; the printed lists read from the PDF.
#include "FinanceFixture.h"

#include "finance/Contas.h"
#include "finance/FPG.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using core::campo;
using finance::TfrmContas;
using finance::TfrmFPG;
using finance::TfrmPlano;

namespace financetest {
namespace {

// Exercises the registers of payment methods, accounts and chart entries through the steps a user
// takes: open, add or change, type, save, search and print. Registros grants the rights and opens
// any of the forms the same way, and each test then works on the form's own dataset and compares
// it with what SQL finds in the table. The helper coluna turns a filtered list into a plain list
// of texts, with null as an empty one. The printing tests go through imprime, which exports a PDF
// and reads its text back.
QStringList coluna(db::Dataset &lista, const QString &nome)
{
    QStringList valores;
    const int i = lista.fieldIndex(nome);
    for (int r = 0; r < lista.recordCount(); ++r)
        valores << lista.value(r, i).toString();
    return valores;
}

// pdftotext's reading of a PDF.
QString textoDoPdf(const QString &pdf)
{
    QProcess p;
    // The final "-" sends the text to standard output. UTF-8 is asked for so that accented words
    // match the expected ones, and -layout keeps the columns of a line side by side.
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Registros : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // Every right is given by default; a test that needs fewer calls direitoTela again before
        // it opens the form, as opening comes after the rights are stored.
        for (const char *m : {"MnFormadePagamento", "MnContas", "MnPlanoContas"})
            direitoTela(QString::fromLatin1(m), QStringLiteral("SSSS"));
    }
    template <typename T>
    std::unique_ptr<T> abre()
    {
        // FormCreate must precede FormShow. The caller owns the form and gets it open on its list.
        auto t = std::make_unique<T>(*dados);
        t->FormCreate();
        t->FormShow();
        return t;
    }
    QString imprime(registry::Cadastro &c, const QString &nome)
    {
        QDir(pasta.path()).mkpath("Relatorio");
        const QString modelo = c.definicao().relatorio;
        // QFile::copy does not overwrite, so a template already in the folder stays as it is.
        QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath(modelo), QDir(pasta.path()).filePath("Relatorio/" + modelo));
        report::Engine relatorio;
        c.preparaRelatorio(relatorio);
        // Non-fatal, so a missing template is reported with the engine's notice and the export is
        // still attempted.
        EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
        const QString pdf = QDir(pasta.path()).filePath(nome);
        relatorio.exportPdf(pdf);
        testsupport::guardaArquivoArtefato("finance/" + nome, pdf);
        return textoDoPdf(pdf);
    }
};

TEST_F(Registros, NewPaymentMethodSavedUntouchedIsACreditCardPostingNothingActive)
{
    auto f = abre<TfrmFPG>();
    ASSERT_TRUE(f->bbNovoClick());
    EXPECT_EQ(f->foco, "Nome");
    db::Query &l = f->lista();
    const int codigo = campo(l, "CODIGO").asInteger();
    // The fixture holds three payment methods, so the next code is 4.
    EXPECT_EQ(codigo, 4);
    campo(l, "DESCRICAO").setAsString(QStringLiteral("VISA CREDITO"));
    ASSERT_TRUE(f->btnGravarClick());
    const QVariantMap linha{{"TIPO", "C"}, {"GERACR", "N"}, {"ATIVO", "S"}, {"USAVD", "N"}, {"USACR", "N"},
                            {"GERACH", "N"}, {"ECARTAO", "N"}};
    for (auto it = linha.begin(); it != linha.end(); ++it)
        EXPECT_EQ(valor(QStringLiteral("select %1 from FORMA_PAGAMENTO where CODIGO=:C").arg(it.key()), {{"C", codigo}}).toString(),
                  it.value().toString())
            << it.key().toStdString();
    for (const char *c : {"PARCELAS", "DIAS", "INTERVALO", "TAXA", "ENTRADA"})
        EXPECT_EQ(valor(QStringLiteral("select %1 from FORMA_PAGAMENTO where CODIGO=:C").arg(QLatin1String(c)), {{"C", codigo}}).toInt(), 0)
            << c;
    EXPECT_EQ(f->pagina, registry::Cadastro::Lista);
}

// Each step mends the last refusal and causes the next. On the third click the kind is still
// empty, yet the message is about the description, so the name is checked before the kind. The
// three rows counted afterwards are the fixture's own: no refused save reached the table.
TEST_F(Registros, CashPostingWithoutADestinationAccountIsRefused)
{
    auto f = abre<TfrmFPG>();
    ASSERT_TRUE(f->bbNovoClick());
    campo(f->lista(), "DESCRICAO").setAsString(QStringLiteral("DINHEIRO LOJA 2"));
    campo(f->lista(), "GERACR").setAsString(QStringLiteral("X"));
    dialogos->expectInformation(QStringLiteral("Informe a Conta de Destino!"));
    EXPECT_FALSE(f->btnGravarClick());
    EXPECT_EQ(f->foco, "Tipo");
    campo(f->lista(), "TIPO").clear();
    campo(f->lista(), "FKCONTADESTINO").setAsInteger(1);
    dialogos->expectInformation(QStringLiteral("Digite o Tipo de Pagamento!"));
    EXPECT_FALSE(f->btnGravarClick());
    EXPECT_EQ(f->foco, "Nome");
    campo(f->lista(), "DESCRICAO").setAsString(QStringLiteral("   "));
    dialogos->expectInformation(QStringLiteral("Digite o Descrição!"));
    EXPECT_FALSE(f->btnGravarClick());
    EXPECT_EQ(contaLinhas("select * from FORMA_PAGAMENTO"), 3);
    campo(f->lista(), "DESCRICAO").setAsString(QStringLiteral("DINHEIRO LOJA 2"));
    campo(f->lista(), "TIPO").setAsString(QStringLiteral("D"));
    EXPECT_TRUE(f->btnGravarClick());
    EXPECT_EQ(valor("select FKCONTADESTINO from FORMA_PAGAMENTO where DESCRICAO='DINHEIRO LOJA 2'").toInt(), 1);
}

TEST_F(Registros, CardTermStaysAsTypedBesideTheInterval)
{
    auto f = abre<TfrmFPG>();
    ASSERT_TRUE(f->lista().locate("CODIGO", 2));
    ASSERT_TRUE(f->bbAlterarClick());
    // Interval and days are given different values to show that saving derives neither from the
    // other: 30 and 2 must both come back.
    campo(f->lista(), "INTERVALO").setAsInteger(30);
    campo(f->lista(), "DIAS").setAsInteger(2);
    campo(f->lista(), "PARCELAS").clear();
    ASSERT_TRUE(f->btnGravarClick());
    EXPECT_EQ(valor("select DIAS from FORMA_PAGAMENTO where CODIGO=2").toInt(), 2);
    EXPECT_EQ(valor("select INTERVALO from FORMA_PAGAMENTO where CODIGO=2").toInt(), 30);
    EXPECT_EQ(valor("select PARCELAS from FORMA_PAGAMENTO where CODIGO=2").toInt(), 1) << "an empty maximum is one instalment";
}

TEST_F(Registros, PaymentMethodSearchesByCodeAndByTheStartOfTheName)
{
    // This name has "CAR" in its middle. The last search must leave it out and find only the
    // method that begins with those letters.
    executa("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) values (12, 'VALE CARTÃO', 'P', 'N', 'S')");
    pesquisaPorParte(true); // the payment methods search from the start whatever the company says
    auto f = abre<TfrmFPG>();
    EXPECT_EQ(f->titulo(0), ">>Código");
    EXPECT_EQ(f->captionLocalizar, "F6 | Localizar <<Código>>");
    // While the code column is being searched a letter is rejected; after the click on the name's
    // title the same key is accepted.
    EXPECT_FALSE(f->edtLocKeyPress(QChar('A')));
    f->edtLocChange("12");
    EXPECT_EQ(coluna(f->lista(), "CODIGO"), QStringList{"12"});
    f->DBGrid1TitleClick(1);
    EXPECT_TRUE(f->edtLocKeyPress(QChar('A')));
    f->edtLocChange("CAR");
    EXPECT_EQ(coluna(f->lista(), "DESCRICAO"), QStringList{QString::fromUtf8("CARTÃO DE CRÉDITO")});
}

TEST_F(Registros, WithoutTheRightToAddNewDoesNothing)
{
    direitoTela("MnFormadePagamento", "SNSN");
    // Against "SNSN" above, the third letter has also become N, and with it the change button
    // stops working as well as the new one.
    direitoTela("MnContas", "SNNN");
    auto fpg = abre<TfrmFPG>();
    EXPECT_FALSE(fpg->bbNovoVisivel);
    EXPECT_TRUE(fpg->bbAlterarVisivel);
    // Calling the click directly shows that the right is checked in the action too, not only by
    // hiding the button.
    EXPECT_FALSE(fpg->bbNovoClick());
    EXPECT_EQ(fpg->pagina, registry::Cadastro::Lista);
    auto contas = abre<TfrmContas>();
    EXPECT_FALSE(contas->bbNovoClick());
    EXPECT_FALSE(contas->bbAlterarClick());
    EXPECT_EQ(dados->aMenu, "MnContas");
}

TEST_F(Registros, GeneralCashCannotBeChanged)
{
    auto f = abre<TfrmContas>();
    ASSERT_TRUE(f->lista().locate("CODIGO", 1));
    try {
        f->bbAlterarClick();
        // Reached only when nothing was thrown; without it a change that was let through would
        // pass unnoticed.
        ADD_FAILURE() << "account 1 went into edit";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não é permitido alterar o caixa geral!"));
    }
    EXPECT_EQ(f->pagina, registry::Cadastro::Lista);
    // The dataset never entered edit, so there is nothing to cancel after the refusal. Account 2
    // is then changed normally, which ties the rule to account 1.
    EXPECT_EQ(f->lista().state(), db::DatasetState::Browse);
    ASSERT_TRUE(f->lista().locate("CODIGO", 2));
    ASSERT_TRUE(f->bbAlterarClick());
    EXPECT_EQ(f->pagina, registry::Cadastro::Editor);
    campo(f->lista(), "DESCRICAO").setAsString(QStringLiteral("BANCO DO NORDESTE"));
    ASSERT_TRUE(f->btnGravarClick());
    EXPECT_EQ(valor("select DESCRICAO from CONTAS where CODIGO=2").toString(), "BANCO DO NORDESTE");
}

TEST_F(Registros, NewAccountBelongsToTheCompanyAndNeedsAName)
{
    auto f = abre<TfrmContas>();
    ASSERT_TRUE(f->bbNovoClick());
    // The next code after the fixture's three accounts; the company is filled in from the current
    // one, not typed.
    EXPECT_EQ(campo(f->lista(), "CODIGO").asInteger(), 4);
    EXPECT_EQ(campo(f->lista(), "EMPRESA").asInteger(), 1);
    campo(f->lista(), "TIPO").setAsString(QStringLiteral("C"));
    dialogos->expectInformation(QStringLiteral("Digite o Descrição!"));
    EXPECT_FALSE(f->btnGravarClick());
    campo(f->lista(), "DESCRICAO").setAsString(QStringLiteral("COFRE"));
    ASSERT_TRUE(f->btnGravarClick());
    EXPECT_EQ(valor("select TIPO from CONTAS where CODIGO=4").toString(), "C");
}

TEST_F(Registros, AccountListSearchesTheKindAndShowsStatusAndLastUser)
{
    pesquisaPorParte(true);
    auto f = abre<TfrmContas>();
    // One entry per account: an account may have no status at all, and only the third has a last
    // user. Both show as empty text.
    EXPECT_EQ(coluna(f->lista(), "VIRTUAL_SITUACAO"), (QStringList{"FECHADO", "", "ABERTO"}));
    EXPECT_EQ(coluna(f->lista(), "LOGIN"), (QStringList{"", "", "ADMIN"}));
    f->DBGrid1TitleClick(2);
    f->edtLocChange("B");
    EXPECT_EQ(coluna(f->lista(), "CODIGO"), QStringList{"2"});
    // Changing the search column drops the earlier filter. Account 3 could not be found if the
    // search for kind "B", which left only account 2, still applied.
    f->DBGrid1TitleClick(1);
    f->edtLocChange("01"); // anywhere in the name, as the company searches
    EXPECT_EQ(coluna(f->lista(), "CODIGO"), QStringList{"3"});
}

TEST_F(Registros, ChartEntryNeedsANameAndAKind)
{
    auto f = abre<TfrmPlano>();
    EXPECT_EQ(dados->aMenu, "MnPlanoContas");
    ASSERT_TRUE(f->bbNovoClick());
    EXPECT_EQ(f->foco, "Conta Completa");
    dialogos->expectInformation(QStringLiteral("Digite o Descrição!"));
    EXPECT_FALSE(f->btnGravarClick());
    campo(f->lista(), "DESCRICAO").setAsString(QStringLiteral("VENDAS A VISTA"));
    // The form itself checks only the name; a missing kind is refused further down and arrives as
    // an error dialog, whose text is not compared here.
    dialogos->expectError();
    EXPECT_FALSE(f->btnGravarClick()) << "DC is required by the data layer";
    campo(f->lista(), "DC").setAsString(QStringLiteral("C"));
    ASSERT_TRUE(f->btnGravarClick());
    // One credit entry comes from the fixture and one from this save.
    EXPECT_EQ(contaLinhas("select * from PLANO where DC='C'"), 2);
    f->DBGrid1TitleClick(2);
    f->edtLocChange("D");
    EXPECT_EQ(coluna(f->lista(), "CODIGO"), QStringList{"9"});
}

TEST_F(Registros, PaymentMethodListPrintedToPdf)
{
    // Gives the card method values that can be recognised in print; 10 must appear as "10,00",
    // with a decimal comma.
    executa("update FORMA_PAGAMENTO set PARCELAS=6, INTERVALO=30, ENTRADA=10 where CODIGO=2");
    auto f = abre<TfrmFPG>();
    const QString texto = imprime(*f, "RelFPG.pdf");
    for (const char *esperado : {"LISTAGEM DE FORMA DE PAGAMENTO", "MERCADINHO BOA VISTA", "DINHEIRO", "CARTÃO DE CRÉDITO", "30", "10,00", "3,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The instalments as "n x" (the PDF's text may close the gap).
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("\\b6 ?x\\b")))) << texto.toStdString();
}

// Prints two registers in one test, each with its own template and PDF name. The expected words
// include the status and the last user, so the columns the list adds to an account must reach the
// paper too.
TEST_F(Registros, AccountAndChartListsPrintedToPdf)
{
    auto contas = abre<TfrmContas>();
    QString texto = imprime(*contas, "RelContas.pdf");
    for (const char *esperado : {"LISTAGEM DE CONTAS", "CAIXA GERAL", "BANCO DO BRASIL", "CAIXA 01", "ABERTO", "FECHADO", "ADMIN"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    auto plano = abre<TfrmPlano>();
    texto = imprime(*plano, "RelPlano.pdf");
    for (const char *esperado : {"LISTAGEM DO PLANO DE CONTAS", "RECEBIMENTOS DE CLIENTES", "1.01.01.01.01.0001-1", "TAXAS DE CARTAO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

} // namespace
} // namespace financetest
