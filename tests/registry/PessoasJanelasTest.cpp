// The people windows offscreen: the list embedded by its command and refreshed by the background
// search, the editor's tabs and Esc question, the pickers' Esc, the quick dialog and the birthday
// list, each with a screenshot.
#include "HostTelas.h"
#include "RegistryFixture.h"

#include "registry/Aniversariante.h"
#include "registry/CadPessoa.h"
#include "registry/CadPessoaRapido.h"
#include "registry/ConsCliente.h"
#include "registry/Pessoas.h"
#include "registry/ui/AniversarianteForm.h"
#include "registry/ui/CadPessoaForm.h"
#include "registry/ui/CadPessoaRapidoForm.h"
#include "registry/ui/ComandosRegistry.h"
#include "registry/ui/ConsultasPessoasForm.h"
#include "registry/ui/PessoasForm.h"

#include "core/Dados.h"
#include "platform/report/Engine.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Artifacts.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace registry;
using namespace registryui;

namespace registrytest {
namespace {

using Host = HostTelas;

// A key as a user presses it: to the control that has the focus (the window when none has).
void tecla(QWidget *janela, Qt::Key k)
{
    // A focused control that belongs to another top-level window is passed over, so the key still
    // lands in `janela`. Comparing window() on both sides lets a caller pass a child widget as
    // well.
    QWidget *alvo = QApplication::focusWidget();
    QTest::keyClick(alvo && alvo->window() == janela->window() ? alvo : janela, k);
}

// Each test starts with the right to the people screen and four active customers of company 1,
// coded 1 to 4 in the order of `nomes`. The tests below rely on these codes, names and birth
// dates, so a change here moves their expected values.
class JanelasPessoas : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        direitoTela("MnPessoas", "SSSS");
        executa("delete from PESSOA");
        const char *nomes[] = {"CONSUMIDOR FINAL", "ANA PAULA", "BRUNO COSTA", "CARLA DIAS"};
        // The birth date advances one year and one day per person: code 1 gets 10/05/1980, ANA
        // PAULA 11/05/1981, BRUNO COSTA 12/05/1982 and CARLA DIAS 13/05/1983. They all fall in
        // May, which the birthday window and the printed list count on.
        for (int i = 0; i < 4; ++i)
            executa("insert into PESSOA (CODIGO, EMPRESA, TIPO, CNPJ, RAZAO, FANTASIA, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
                    "DT_CADASTRO, MUNICIPIO, UF, DT_NASC) values (:C, 1, 'FÍSICA', '000.000.000-00', :R, :R, 'S', 'N', 'N', 'N', 'N', "
                    "'N', 'S', current_date, 'FLORIANOPOLIS', 'SC', :N)",
                    {{"C", i + 1}, {"R", nomes[i]}, {"N", QDate(1980 + i, 5, 10 + i)}});
    }
};

TEST_F(JanelasPessoas, MenuAndButtonEmbedTheSameList_SearchRefreshesTheGrid)
{
    ui::TabelaComandos tabela;
    registryui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca("MnContatos");
    ASSERT_NE(c, nullptr);
    Host host;
    dados->aMenu = c->chave;
    c->abre(host);
    c->abre(host);
    ASSERT_EQ(host.telas.size(), 1) << "one instance, shown again";
    auto *tela = qobject_cast<PessoasForm *>(host.telas.first());
    ASSERT_NE(tela, nullptr);
    // The background search has to finish first; processEvents then lets the window handle what is
    // still queued before the grid is read.
    tela->logica().aguardaBusca();
    QApplication::processEvents();
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(tela->TabSet1->tabText(tela->TabSet1->currentIndex()), "Clientes");
    EXPECT_EQ(tela->TabSet2->tabText(tela->TabSet2->currentIndex()), "Ativos");
    EXPECT_TRUE(tela->cxNovo->isVisible());
    testsupport::screenshot(&host.janela, "registry-pessoas-lista");
    tela->DBGrid1->sortByTitle(1);
    tela->logica().aguardaBusca();
    // Typed in lower case, the letter shows as "B", and of the four names just BRUNO COSTA
    // matches. The sort by name comes first because the text is looked up in the sorted column,
    // and a letter matches no code.
    QTest::keyClicks(tela->edtLoc, "b");
    tela->logica().aguardaBusca();
    QApplication::processEvents();
    EXPECT_EQ(tela->edtLoc->text(), "B");
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(tela->GroupBox1->title(), QStringLiteral("F6 | Localizar <<Nome/Razão>>"));
}

TEST_F(JanelasPessoas, Editor_TabsTitleAndEscAsksBeforeLeaving)
{
    dados->qryPessoas.open();
    dados->qryPessoas.append();
    // The type is set before the editor's logic is built, so the mask and the disabled employee
    // box checked below are those of a legal person.
    dados->qryPessoas.fieldByName("TIPO").setAsString("JURÍDICA");
    dados->qryPessoas.fieldByName("RAZAO").setAsString("MERCADO SOUZA LTDA");
    TfrmCadPessoa logica(*dados);
    CadPessoaForm form(logica);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.windowTitle().endsWith(" - Cadastro de Pessoas"));
    ASSERT_EQ(form.PageControl1->count(), 4);
    EXPECT_EQ(form.PageControl1->tabText(0), QStringLiteral("Dados Básicos"));
    EXPECT_EQ(form.PageControl1->tabText(3), "Foto");
    EXPECT_EQ(logica.mascaraCnpj, ">aa.aaa.aaa/aaaa-##;1;");
    EXPECT_FALSE(form.controle(QStringLiteral("Funcionários"))->isEnabled()) << "a legal person is no employee";
    testsupport::screenshot(&form, "registry-pessoa-editor");
    // The question and its answer are registered before the key is sent, because the dialog comes
    // up while the key is being handled. A "no" must leave both the window and the unsaved insert
    // as they were; the "yes" further down closes the window and drops the insert, which puts the
    // dataset back in Browse.
    dialogos->expectQuestion(false, "Tem Certeza de que deseja sair da tela?");
    tecla(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dados->qryPessoas.state(), db::DatasetState::Insert);
    dialogos->expectQuestion(true, "Tem Certeza de que deseja sair da tela?");
    tecla(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dados->qryPessoas.state(), db::DatasetState::Browse) << "discarded";
}

TEST_F(JanelasPessoas, CustomerPicker_EscAnswersNoCustomer_EnterChooses)
{
    // -1 is neither a customer's code nor the answer for Esc, so the 0 checked afterwards must
    // have been written by executa.
    int codigo = -1;
    QString razao, fantasia;
    // executa does not return while the dialog is open, so the handler that presses the keys has
    // to be registered before the call.
    testsupport::quandoModal<ConsClienteForm>([](ConsClienteForm *f) {
        testsupport::screenshot(f, "registry-consulta-cliente");
        tecla(f, Qt::Key_Escape);
    });
    ConsClienteForm::executa(*dados, codigo, razao, fantasia);
    EXPECT_EQ(codigo, 0);
    testsupport::quandoModal<ConsClienteForm>([](ConsClienteForm *f) {
        // No column title is clicked, so the search runs on the code: "3" finds the third person
        // of the fixture, and Return hands back both code and name.
        QTest::keyClicks(f->edtLoc, "3");
        tecla(f, Qt::Key_Return);
    });
    ConsClienteForm::executa(*dados, codigo, razao, fantasia);
    EXPECT_EQ(codigo, 3);
    EXPECT_EQ(razao, "BRUNO COSTA");
}

TEST_F(JanelasPessoas, SellerPicker_EscKeepsTheSalesSeller)
{
    executa("insert into VENDEDORES (CODIGO, NOME, CMA, CMP, ATIVO, EMPRESA) values (1, 'ALINE', 0, 0, 'S', 1)");
    executa("insert into VENDEDORES (CODIGO, NOME, CMA, CMP, ATIVO, EMPRESA) values (2, 'BRUNO', 0, 0, 'S', 1)");
    int vendedor = 2;
    QString nome = "BRUNO";
    testsupport::quandoModal<ConsNomeForm>([](ConsNomeForm *f) {
        testsupport::screenshot(f, "registry-consulta-vendedor");
        // Up moves the highlight from BRUNO to ALINE before Esc, so the highlighted row and the
        // caller's seller differ. If leaving copied the highlighted row, `vendedor` would come
        // back as 1.
        tecla(f, Qt::Key_Up);
        tecla(f, Qt::Key_Escape);
    });
    ConsNomeForm::vendedor(*dados, vendedor, nome);
    EXPECT_EQ(vendedor, 2);
    EXPECT_EQ(nome, "BRUNO");
}

TEST_F(JanelasPessoas, QuickCustomerAndBirthdayList_Screenshots)
{
    TfrmCadPessoaRapido rapido(*dados);
    rapido.abre(0);
    {
        // The form lives in its own block so that it is destroyed before the logic it was built on
        // is told to leave.
        CadPessoaRapidoForm form(rapido);
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.windowTitle(), "Cadastro de Cliente");
        testsupport::screenshot(&form, "registry-pessoa-rapida");
    }
    rapido.cxSairClick();
    TFrmAniversariante logica(*dados);
    AniversarianteForm form(logica);
    form.show();
    form.chkPeriodo->setChecked(true);
    // The year of the window does not matter to the match: births from 10/05/1980 to 13/05/1983
    // all fall between 01/05 and 31/05, hence four rows.
    form.edtInicio->setText("01/05/2026");
    form.edtFim->setText("31/05/2026");
    form.btnFiltrar->click();
    QApplication::processEvents();
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Relação Aniversariantes"));
    testsupport::screenshot(&form, "registry-aniversariantes");
}

// Read back from the PDF the repository's templates make.
QString textoDoPdf(const QString &pdf)
{
    // The final "-" sends the text to standard output, where it is read below, so no second file
    // is needed. The pdftotext program must be installed for this helper to work.
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    // The checks are EXPECT and not ASSERT, because ASSERT leaves with a bare return, which does
    // not compile in a function that returns a QString. After a failure the caller still gets
    // whatever text was read.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(JanelasPessoas, PrintedLists_PeopleWithTheirParameterLine_AndBirthdays)
{
    // QFile::copy does not create the target folder, so the folder is made first. The templates
    // must be in place before the reports are prepared.
    QDir(pasta.path()).mkpath("Relatorio");
    for (const char *nome : {"RelPessoas.fr3", "RelAniversariante.fr3"})
        ASSERT_TRUE(QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath(nome), QDir(pasta.path()).filePath(QStringLiteral("Relatorio/") + nome)));
    TfrmPessoas lista(*dados);
    lista.FormCreate();
    lista.FormShow();
    lista.aguardaBusca();
    lista.DBGrid1TitleClick(1);
    // The search started by the title click is not waited for: this later one replaces it, and a
    // single wait covers the final result.
    lista.edtLocChange("ANA");
    lista.aguardaBusca();
    report::Engine relatorio;
    lista.preparaRelatorioPessoas(relatorio);
    EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
    const QString pdf = QDir(pasta.path()).filePath("pessoas.pdf");
    relatorio.exportPdf(pdf);
    testsupport::guardaArquivoArtefato("registry/pessoas.pdf", pdf);
    const QString texto = textoDoPdf(pdf);
    for (const char *esperado : {"LISTAGEM DE PESSOAS", "TIPO:Clientes | SITUAÇÃO:Ativos | FILTRO:ANA | ORDENADO: Nome/Razão", "ANA PAULA",
                                 "MERCADINHO BOA VISTA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // His absence shows that the filter reached the printed rows and not just the parameter line.
    EXPECT_FALSE(texto.contains("BRUNO COSTA"));

    TFrmAniversariante aniversarios(*dados);
    aniversarios.informarPeriodo = true;
    // Both ends count: 11/05 takes in ANA PAULA and 12/05 BRUNO COSTA, while CARLA DIAS, born on
    // 13/05, falls one day outside.
    aniversarios.dataInicial = "11/05/2026";
    aniversarios.dataFinal = "12/05/2026";
    aniversarios.btnFiltrarClick();
    report::Engine lista2;
    aniversarios.preparaRelatorio(lista2);
    EXPECT_TRUE(lista2.templateFound()) << lista2.notice().toStdString();
    const QString pdf2 = QDir(pasta.path()).filePath("aniversariantes.pdf");
    lista2.exportPdf(pdf2);
    testsupport::guardaArquivoArtefato("registry/aniversariantes.pdf", pdf2);
    const QString texto2 = textoDoPdf(pdf2);
    for (const char *esperado : {"RELAÇÃO DE ANIVERSARIANTES", "ANA PAULA", "BRUNO COSTA", "11/05/1981"})
        EXPECT_TRUE(texto2.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto2.toStdString();
    EXPECT_FALSE(texto2.contains("CARLA DIAS"));
}

} // namespace
} // namespace registrytest
