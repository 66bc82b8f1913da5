// The shipped templates on a fresh install: every member's report rendered to PDF by the engine
// from the Relatorio folder, and the ABC curve, the cash book and the receivables read back with
// pdftotext: their rows, totals and parameter line.
#include "RelatoriosFixture.h"

#include "bookkeeping/relatorios/HistoricoVendaProduto.h"
#include "bookkeeping/relatorios/ParContas.h"
#include "bookkeeping/relatorios/ParFinanceiro.h"
#include "bookkeeping/relatorios/ParFiscal.h"
#include "bookkeeping/relatorios/ParVendas.h"
#include "bookkeeping/relatorios/Parametros.h"

#include "platform/report/Report.h"
#include "support/Artifacts.h"
#include "support/Cadastros.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace relatoriostest;

namespace {

// Renders report forms through the real report engine and reads the resulting PDFs back as text.
// SetUp swaps the recording report for the engine, copies the templates into the temporary program
// folder and seeds three products with one finished sale. A test then builds a form, sets its
// choices and calls executa(). After that, pdf() lets the form fill a report from that run,
// exports it and returns the page text to search. imagemDaPagina() works from the PDF that pdf()
// wrote, so it has to come after it with the same name.
class Modelos : public RelatoriosTest {
protected:
    void SetUp() override
    {
        RelatoriosTest::SetUp();
        // The base SetUp has just installed the recorder, so it can be released no earlier than
        // this. TearDown resets the same pointer again, which does nothing on an empty one.
        relatorios.reset(); // the engine itself
        instalaModelos();
        produto(1, QStringLiteral("ARROZ TIPO 1"), "4");
        produto(2, QStringLiteral("FEIJAO CARIOCA"), "3");
        produto(3, QStringLiteral("SAL REFINADO"), "1");
        testsupport::makeVendedor(dados->Conexao, {.codigo = 2, .nome = QStringLiteral("ANA"), .outras = {{"CMA", 5}}});
        // The lines come to 10 x 5 = 50, 6 x 5 = 30 and 4 x 5 = 20. The total of 100 lets amounts
        // double as percentages, with cumulative shares of 50, 80 and 100.
        venda(1, QDate(2026, 12, 2), QStringLiteral("F"), {{1, "10", "5"}, {2, "6", "5"}, {3, "4", "5"}}, {{"FK_VENDEDOR", 2}});
    }
    // Renders the member's last run to PDF; its text.
    QString pdf(bookkeeping::TParRelatorio &f, const QString &nome)
    {
        std::unique_ptr<report::Report> r = report::createReport();
        // Fills the report from what the form's last executa() left behind, so callers run that
        // first.
        f.prepara(*r);
        // EXPECT is needed here because the ASSERT macros can't be used in a function that returns
        // a value. The notice tells why a template wasn't found.
        EXPECT_TRUE(r->templateFound()) << f.Modelo.toStdString() << ": " << r->notice().toStdString();
        EXPECT_GE(r->pageCount(), 1) << f.Modelo.toStdString();
        const QString arquivo = QDir(pasta.path()).filePath(nome + QStringLiteral(".pdf"));
        r->exportPdf(arquivo);
        testsupport::guardaArquivoArtefato(QStringLiteral("relatorios/") + nome + QStringLiteral(".pdf"), arquivo);
        return textoPdf(arquivo);
    }
    // The first page as the preview shows it, under SCREENSHOTS_DIR.
    void imagemDaPagina(const QString &nome)
    {
        const QString destino = qEnvironmentVariable("SCREENSHOTS_DIR");
        const QString pdf = QDir(pasta.path()).filePath(nome + QStringLiteral(".pdf"));
        // Without SCREENSHOTS_DIR a normal run makes no picture, and a PDF that wasn't written is
        // skipped.
        if (destino.isEmpty() || !QFile::exists(pdf))
            return;
        QDir().mkpath(destino);
        // With -singlefile, pdftoppm writes just the first page and adds no page number, so the
        // target name is given without its .png ending. The call blocks until the tool ends, and
        // its result plays no part in the test's verdict.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-singlefile"),
                                                      pdf, QDir(destino).filePath(QStringLiteral("relatorios-previa-") + nome)});
    }
};

// Applies ajusta before FormCreate, so that settings such as Tag and vtipo are in place when the
// form sets itself up. The caller names Forma, since it can't be deduced from a lambda. The form
// comes back as its base class, which lets different forms share one list.
template <typename Forma>
std::unique_ptr<bookkeeping::TParRelatorio> cria(core::TDados &d, const std::function<void(Forma &)> &ajusta = {})
{
    auto f = std::make_unique<Forma>(d);
    if (ajusta)
        ajusta(*f);
    f->FormCreate();
    return f;
}

// Every template of the member table prints from a fresh install, in each of its layouts.
TEST_F(Modelos, EveryMemberPrintsItsShippedTemplate)
{
    using namespace bookkeeping;
    core::TDados &d = *dados;
    std::vector<std::unique_ptr<TParRelatorio>> formas;
    formas.push_back(cria<TfrmParCaixa>(d));
    formas.push_back(cria<TfrmParDiario>(d));
    // These forms spell the layout choice in capitals, unlike the mixed-case spelling of the group
    // further down.
    for (const char *tipo : {"RESUMIDO", "DETALHADO"}) {
        formas.push_back(cria<TfrmParFPG>(d, [tipo](TfrmParFPG &f) { f.opcao(QStringLiteral("cbTipo")).valor = QString::fromLatin1(tipo); }));
        formas.push_back(cria<TfrmParPlanoConta>(d, [tipo](TfrmParPlanoConta &f) { f.opcao(QStringLiteral("cbTipo")).valor = QString::fromLatin1(tipo); }));
        // vtipo picks the report inside TFrmParametros; 3 is the purchase history.
        for (const char *vtipo : {"1", "3"})
            formas.push_back(cria<TFrmParametros>(d, [tipo, vtipo](TFrmParametros &f) {
                f.vtipo = QString::fromLatin1(vtipo);
                f.opcao(QStringLiteral("cbTipo")).valor = QString::fromLatin1(tipo);
            }));
    }
    formas.push_back(cria<TfrmParFinanceiro>(d));
    formas.push_back(cria<TfrmParBalanco>(d));
    formas.push_back(cria<TfrmParFinanceiroCartao>(d));
    formas.push_back(cria<TfrmParCurvaABC>(d));
    formas.push_back(cria<TfrmParOrcamento>(d));
    formas.push_back(cria<TfrmPrecoAlterado>(d));
    formas.push_back(cria<TfrmParCSOSNCST>(d));
    formas.push_back(cria<TfrmParCSOSN_CFOP>(d));
    for (const char *tipo : {"Resumido", "Detalhado"}) {
        // TfrmParComissao keeps its layout choice in cbSituacao, the others given this lambda keep
        // it in cbTipo. It runs before FormCreate, so NomeClasse has to be set by the constructor.
        const auto t = [tipo](auto &f) { f.opcao(f.NomeClasse == QLatin1String("TfrmParComissao") ? QStringLiteral("cbSituacao") : QStringLiteral("cbTipo")).valor = QString::fromLatin1(tipo); };
        formas.push_back(cria<TfrmParComissao>(d, std::function<void(TfrmParComissao &)>(t)));
        formas.push_back(cria<TfrmParEstoqueFI>(d, std::function<void(TfrmParEstoqueFI &)>(t)));
        formas.push_back(cria<TfrmParProdutoMono>(d, std::function<void(TfrmParProdutoMono &)>(t)));
        formas.push_back(cria<TfrmHistoricoVendaProduto>(d, std::function<void(TfrmHistoricoVendaProduto &)>(t)));
        formas.push_back(cria<TfrmHistoricoVendaProduto_Cliente>(d, std::function<void(TfrmHistoricoVendaProduto_Cliente &)>(t)));
        formas.push_back(cria<TfrmHistoricoVendaProduto_VDD>(d, std::function<void(TfrmHistoricoVendaProduto_VDD &)>(t)));
    }
    // Tag selects the report of TfrmParProduto: 1 is the best-seller ranking, 5 the profitability.
    for (int tag : {1, 5})
        formas.push_back(cria<TfrmParProduto>(d, [tag](TfrmParProduto &f) { f.Tag = tag; }));
    QStringList modelos;
    for (auto &f : formas) {
        // Rendering needs a completed run, so the first form that fails ends the test.
        ASSERT_TRUE(f->executa()) << f->NomeClasse.toStdString();
        const QString nome = QFileInfo(f->Modelo).completeBaseName();
        const QString texto = pdf(*f, nome);
        // The name of company 1 comes from the database, so finding it shows that data reached the
        // page and not just the template's fixed text.
        EXPECT_TRUE(texto.contains(QStringLiteral("LOJA CENTRO"))) << nome.toStdString() << "\n" << texto.toStdString();
        modelos << f->Modelo;
    }
    modelos.removeDuplicates();
    // The list holds 2 + 8 + 8 + 12 + 2 = 32 forms, so 32 distinct names mean that no two of them
    // chose the same template. A layout choice that had no effect would lower the number.
    EXPECT_EQ(modelos.size(), 32) << modelos.join(QLatin1Char(' ')).toStdString();
}

TEST_F(Modelos, AbcCurvePdfShowsClassesTotalAndParameterLine)
{
    bookkeeping::TfrmParCurvaABC f(*dados);
    f.FormCreate();
    f.chkPeriodo = true;
    // The end date stays as FormCreate left it, and the expected line shows it as the fixture's
    // fixed day.
    f.MaskInicio = QDate(2026, 12, 1);
    ASSERT_TRUE(f.executa());
    const QString texto = pdf(f, QStringLiteral("curva-abc"));
    imagemDaPagina(QStringLiteral("curva-abc"));
    // 80,00 can only be the cumulative share after the second product, 50 + 30, as no single line
    // has that value.
    for (const char *esperado : {"CURVA ABC DE PRODUTOS", "PERÍODO DE 01/12/2026 ATÉ 18/12/2026", "ARROZ TIPO 1", "FEIJAO CARIOCA",
                                 "SAL REFINADO", "50,00", "80,00", "100,00", "TOTAL:", "100,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(Modelos, CashBookPdfShowsMovementsClosingBalanceAndParameterLine)
{
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (1, 'CAIXA GERAL', 'X', 'S', 1)"));
    // Dated before the period, this entry may count only towards the opening balance of 70; its
    // own text must not be printed.
    executa(QStringLiteral("insert into CAIXA (CODIGO, EMISSAO, FKCONTA, ENTRADA, SAIDA, EMPRESA, HISTORICO) values (1, '2026-11-01', 1, 70, 0, 1, 'SALDO NOVEMBRO')"));
    executa(QStringLiteral("insert into CAIXA (CODIGO, EMISSAO, FKCONTA, ENTRADA, SAIDA, EMPRESA, HISTORICO) values (2, '2026-12-05', 1, 40, 0, 1, 'VENDA BALCAO')"));
    executa(QStringLiteral("insert into CAIXA (CODIGO, EMISSAO, FKCONTA, ENTRADA, SAIDA, EMPRESA, HISTORICO) values (3, '2026-12-06', 1, 0, 15, 1, 'PAGAMENTO LUZ')"));
    bookkeeping::TfrmParCaixa f(*dados);
    f.FormCreate();
    f.chkPeriodo = true;
    ASSERT_TRUE(f.executa());
    const QString texto = pdf(f, QStringLiteral("livro-caixa"));
    imagemDaPagina(QStringLiteral("livro-caixa"));
    // The closing balance is 70 + 40 - 15 = 95.
    for (const char *esperado : {"PERÍODO DE 01/12/2026 ATÉ 18/12/2026", "VENDA BALCAO", "PAGAMENTO LUZ", "70,00", "40,00", "15,00", "95,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("SALDO NOVEMBRO")));
}

// RelReceber.fr3 is the receivables list's template, which the report form shares.
TEST_F(Modelos, ReceivablesPdfShowsRowsTotalsAndParameterLine)
{
    // The macro is a string literal joined to the file name at compile time. It names the folder
    // instalaModelos() copies from, so a template absent there would be absent from the program
    // folder too.
    if (!QFile::exists(QStringLiteral(RIDA_RELATORIO_DIR "/RelReceber.fr3")))
        GTEST_SKIP() << "RelReceber.fr3 comes with the receivables list";
    testsupport::makePessoa(dados->Conexao, {.codigo = 5, .razao = QStringLiteral("JOSE DA SILVA")});
    executa(QStringLiteral("insert into CRECEBER (CODIGO, DOC, DATA, DTVENCIMENTO, SITUACAO, VALOR, VL_RESTANTE, FKCLIENTE, FKEMPRESA, HISTORICO) "
                           "values (1, 'DOC1', '2026-12-01', '2026-12-08', 'A', 123.45, 123.45, 5, 1, 'PARCELA 1/2')"));
    bookkeeping::TfrmParReceber f(*dados);
    f.FormCreate();
    // chkPeriodo is left alone, which is why the parameter line is expected to name the whole
    // period.
    ASSERT_TRUE(f.executa());
    const QString texto = pdf(f, QStringLiteral("contas-receber"));
    for (const char *esperado : {"<TODO O PERÍODO>", "JOSE DA SILVA", "123,45"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

} // namespace
