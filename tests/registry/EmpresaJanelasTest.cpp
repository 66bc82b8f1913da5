// The company windows offscreen: the list embedded by its command with its search, the company
// form opened on the current company by F3 and saved by F5 (the list shows the change), Esc's
// question, and the rights that hide the buttons; each with a screenshot.
#include "HostTelas.h"
#include "RegistryFixture.h"

#include "registry/ConsEmpresa.h"
#include "registry/Empresa.h"
#include "registry/ui/ComandosRegistry.h"
#include "registry/ui/ConsEmpresaForm.h"
#include "registry/ui/EmpresaForm.h"

#include "core/Dados.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace registry;
using namespace registryui;

namespace registrytest {
namespace {

using Host = HostTelas;

// The tests press keys in real Qt windows and then check what is shown and what the database
// holds. abreLista opens the list through its command and gives it the focus, so that F2 and F3
// sent to the host window reach it. The company form is reached in two ways: as a modal window
// opened by F3, handled by a function registered beforehand, or built directly over a TfrmEmpresa
// that already has company 1 in edit. An expected question is announced to dialogos before the key
// that raises it, and pending() at zero shows that none was left unasked.
class JanelasEmpresa : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        // Company 1 gets its address and tax data first, because the tests save it through the
        // form and expect the form to close without a message.
        executa("update EMPRESA set TIPO='JURÍDICA', ENDERECO='RUA DAS ACACIAS', NUMERO='15', BAIRRO='CENTRO', "
                "CIDADE='FLORIANÓPOLIS', UF='SC', ID_CIDADE=4205407, CNPJ='11444777000161', IE='', FONE='4833224455', "
                "CNAE='4711302' where CODIGO=1");
        // RDB$DATABASE is Firebird's one-row system table, so this adds one row at most, and none
        // when company 1 already has its parameters.
        executa("insert into VENDAS_PARAMETROS (EMPRESA, GERA_FI_ES) select 1, 'N' from RDB$DATABASE "
                "where not exists (select 1 from VENDAS_PARAMETROS where EMPRESA = 1)");
    }
    // Rights have to be granted with direitoTela before this call, since the screen is opened in
    // here. The returned list belongs to the host's screens, not to the caller.
    ConsEmpresaForm &abreLista()
    {
        registryui::registraComandos(tabela, *dados);
        const ui::Comando *c = tabela.busca("MnEmpresa");
        EXPECT_NE(c, nullptr);
        // Set before the command runs; it is the same key, MnEmpresa, under which the tests grant
        // their rights.
        dados->aMenu = c->chave;
        c->abre(host);
        // Opened a second time on purpose: had this made another window, the count below would be
        // 2.
        c->abre(host);
        EXPECT_EQ(host.telas.size(), 1) << "one instance, shown again";
        auto *tela = qobject_cast<ConsEmpresaForm *>(host.telas.first());
        host.janela.activateWindow();
        // Typed keys go to the focused widget of the active window, so the window must be active
        // before the search box takes the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host.janela));
        tela->edtLoc->setFocus();
        QApplication::processEvents();
        return *tela;
    }
    ui::TabelaComandos tabela;
    Host host;
};

// The search narrows the list to company 1, F3 opens that company in the form, and F5 stores the
// new trade name. The checks then look at the database and at the list, which must show the change
// without being opened again.
TEST_F(JanelasEmpresa, ListSearchesThenF3OpensTheCompanyAndF5SavesIt)
{
    direitoTela("MnEmpresa", "SSSS");
    ConsEmpresaForm &lista = abreLista();
    EXPECT_EQ(lista.DBGrid1->model()->rowCount(), 2);
    EXPECT_TRUE(lista.cxNovo->isVisible());
    EXPECT_TRUE(lista.bbAlterar->isVisible());
    testsupport::screenshot(&host.janela, "registry-empresa-lista");

    // Makes the code the search column, so the x typed below is dropped and the 1 leaves a single
    // row, the company F3 will open.
    lista.DBGrid1->sortByTitle(0);
    QTest::keyClicks(lista.edtLoc, QStringLiteral("x1"));
    QApplication::processEvents();
    EXPECT_EQ(lista.edtLoc->text(), "1") << "the code column takes digits only";
    EXPECT_EQ(lista.DBGrid1->model()->rowCount(), 1);
    const QString fantasiaAntes = valor("select FANTASIA from EMPRESA where CODIGO=1").toString();

    // Set inside the function below. Without it, a form that did not open would skip all the
    // checks in there and the test would still pass.
    bool mostrou = false;
    // Registered before F3 is pressed, because the key press does not return until the modal form
    // is closed; the form can be worked on only from in here.
    testsupport::quandoModal<EmpresaForm>([&](EmpresaForm *f) {
        mostrou = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Dados da Empresa"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(f->controle("CODIGO"))->text(), "1");
        EXPECT_EQ(qobject_cast<QLineEdit *>(f->controle("FANTASIA"))->text(), fantasiaAntes);
        testsupport::screenshot(f, "registry-empresa-ficha");
        QApplication::setActiveWindow(f); // the list's window stays active offscreen otherwise
        auto *fantasia = qobject_cast<QLineEdit *>(f->controle("FANTASIA"));
        fantasia->setFocus();
        fantasia->selectAll();
        QTest::keyClicks(fantasia, QStringLiteral("mercado souza"));
        f->controle("RAZAO")->setFocus();
        testsupport::tecla(*f, Qt::Key_F5);
        // If the save was refused the form is still open, and without the reject its modal loop
        // would keep the test waiting.
        if (f->isVisible()) {
            ADD_FAILURE() << "F5 did not save and close the form";
            f->reject();
        }
    });
    testsupport::tecla(host.janela, Qt::Key_F3);
    ASSERT_TRUE(mostrou);
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(valor("select FANTASIA from EMPRESA where CODIGO=1").toString(), "MERCADO SOUZA") << "typed in upper case";
    // The save must leave a field that was not touched as it was.
    EXPECT_EQ(valor("select CNPJ from EMPRESA where CODIGO=1").toString(), "11444777000161");
    EXPECT_EQ(lista.logica().qryEmpresa.fieldByName("FANTASIA").asString(), "MERCADO SOUZA") << "the list shows the change";
}

// Esc asks before leaving: "no" keeps the typed text in the form, "yes" leaves without saving.
TEST_F(JanelasEmpresa, EscAsksAndLeavesWithoutSaving)
{
    // Here the form is built directly over its logic and shown with show(), not as a modal window,
    // so the test stays in control after each key. The logic must have company 1 in edit before
    // the form is made.
    TfrmEmpresa logica(*dados);
    logica.FormCreate();
    logica.edita(1);
    logica.FormShow();
    // Read before anything is typed, to compare with the database after leaving.
    const QString antes = valor("select RAZAO from EMPRESA where CODIGO=1").toString();
    EmpresaForm f(logica);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto *razao = qobject_cast<QLineEdit *>(f.controle("RAZAO"));
    razao->setFocus();
    razao->selectAll();
    QTest::keyClicks(razao, QStringLiteral("OUTRA RAZAO"));
    dialogos->expectQuestion(false, QStringLiteral("Deseja Sair da Tela?"));
    testsupport::tecla(f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(razao->text(), "OUTRA RAZAO");
    dialogos->expectQuestion(true, QStringLiteral("Deseja Sair da Tela?"));
    testsupport::tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(valor("select RAZAO from EMPRESA where CODIGO=1").toString(), antes);
}

// In the dunning message Enter breaks the line (it moves on everywhere else) and F5 is not the
// save; the text with its line break is what the save stores.
TEST_F(JanelasEmpresa, EnterInTheDunningMessageBreaksTheLine)
{
    TfrmEmpresa logica(*dados);
    logica.FormCreate();
    logica.edita(1);
    logica.FormShow();
    EmpresaForm f(logica);
    f.show();
    QApplication::setActiveWindow(&f);
    auto *memo = qobject_cast<QPlainTextEdit *>(f.controle("MENSAGEM_COBRANCA"));
    ASSERT_NE(memo, nullptr);
    // A widget on a hidden tab page cannot hold the keyboard focus, so the page that contains the
    // memo is brought to the front first.
    f.PageControl1->setCurrentIndex(f.PageControl1->indexOf(memo->parentWidget()));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Ola"));
    testsupport::tecla(f, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("Pague hoje"));
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_TRUE(f.isVisible()) << "F5 stays in the text";
    EXPECT_EQ(QApplication::focusWidget(), memo);
    testsupport::screenshot(&f, "registry-empresa-cobranca");
    // Checks the start only, because the company may already have a message, and the typed text
    // goes in ahead of it: the cursor of an untouched text box stands at the beginning.
    EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("Ola\nPague hoje"))) << memo->toPlainText().toStdString();
    f.controle("RAZAO")->setFocus();
    f.PageControl1->setCurrentIndex(0);
    // The focus is requested again now that the first page is in front. With the focus out of the
    // memo, the same F5 saves and closes.
    f.controle("RAZAO")->setFocus();
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_TRUE(valor("select MENSAGEM_COBRANCA from EMPRESA where CODIGO=1").toString().startsWith(QStringLiteral("Ola\nPague hoje")));
}

// Without the right to add or edit, the list hides the buttons and F2/F3 open nothing.
TEST_F(JanelasEmpresa, WithoutRightsTheButtonsHideAndTheKeysOpenNothing)
{
    // Of the four letters only the first is granted: the list still opens, but without adding or
    // editing.
    direitoTela("MnEmpresa", "SNNN");
    ConsEmpresaForm &lista = abreLista();
    EXPECT_FALSE(lista.cxNovo->isVisible());
    EXPECT_FALSE(lista.bbAlterar->isVisible());
    bool abriu = false;
    // Stands in for showing the form: a key that got through would set abriu instead of opening a
    // window that waits for someone to close it.
    lista.logica().mostraEmpresa = [&abriu](TfrmEmpresa &) { abriu = true; };
    testsupport::tecla(host.janela, Qt::Key_F2);
    testsupport::tecla(host.janela, Qt::Key_F3);
    EXPECT_FALSE(abriu);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
} // namespace registrytest
