// The master-data windows offscreen: hidden-tab pages, the marked title, the key map, the digits-only
// search box, a screenshot of each list and editor, the modal opening and the printed group list.
#include "RegistryFixture.h"

#include "registry/Contador.h"
#include "registry/Entregador.h"
#include "registry/Grupo.h"
#include "registry/ICMS.h"
#include "registry/LCP.h"
#include "registry/Marca.h"
#include "registry/TabelaPreco.h"
#include "registry/Unidade.h"
#include "registry/Vendedor.h"
#include "registry/ui/ComandosRegistry.h"
#include "registry/ui/ContadorForm.h"
#include "registry/ui/EntregadorForm.h"
#include "registry/ui/GrupoForm.h"
#include "registry/ui/ICMSForm.h"
#include "registry/ui/LCPForm.h"
#include "registry/ui/MarcaForm.h"
#include "registry/ui/TabelaPrecoForm.h"
#include "registry/ui/UnidadeForm.h"
#include "registry/ui/VendedorForm.h"

#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/report/Engine.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Artifacts.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>

using namespace registry;
using namespace registryui;

namespace registrytest {
namespace {

// Opens the master-data windows offscreen and works them with real key presses and mouse clicks,
// checking the widgets and also the logic object behind each window. kJanelas lists the windows
// that share one pattern, and its factories build the logic and then the window on top of it; two
// tests run over every entry. The JanelaGrupo tests cover single cases such as rights, approval,
// modal opening, the menu table, the ICMS grid and the printed list. Rights and dados->aMenu are
// set before a screen is created, and dialog answers before the key that raises the dialog.
struct Aberta {
    // Declared before janela because members are destroyed in reverse order: the window, built on
    // this object, has to go first.
    std::unique_ptr<Cadastro> logica;
    std::unique_ptr<CadastroForm> janela;
};

struct Janela {
    const char *nome;
    // Key of the rights and of the menu item. An empty string marks a screen without rights, and
    // SetUp then grants none.
    const char *menu;
    std::function<Aberta(core::TDados &)> abre;
    // UTF-8 text with accents, so the tests convert it with fromUtf8; fromLatin1 would garble
    // "Código".
    const char *tituloCodigo;
    const char *novo;     // caption of the New button
    const char *gravar;   // caption of the save button
};

// GoogleTest finds this by argument lookup and prints the name in its messages instead of the
// bytes of the struct.
void PrintTo(const Janela &j, std::ostream *os) { *os << j.nome; }

// Gives a factory, not a window: kJanelas is filled before any test runs, when there is no TDados
// yet. The test calls the factory with its own data.
template <typename L, typename F>
std::function<Aberta(core::TDados &)> abre()
{
    return [](core::TDados &d) {
        auto l = std::make_unique<L>(d);
        // The window is built from logic that is already set up, so FormCreate comes before the F
        // constructor.
        l->FormCreate();
        auto f = std::make_unique<F>(*l);
        // Moving the pointers leaves the objects where they are, so what the window refers to
        // stays valid.
        return Aberta{std::move(l), std::move(f)};
    };
}

// The entries differ where the screens do: Unidade is keyed by "Sigla", Vendedor saves with
// "Salvar" instead of "Gravar", and LCP has no menu key.
const Janela kJanelas[] = {
    {"Grupo", "MnGrupo", abre<TfrmGrupo, GrupoForm>(), "Código", "F2 | Novo", "F5 | Gravar"},
    {"Marca", "MnMarca", abre<TfrmMarca, MarcaForm>(), "Código", "F2 | Novo", "F5 | Gravar"},
    {"Unidade", "MnUnidades", abre<TfrmUnidade, UnidadeForm>(), "Sigla", "F2 | Novo", "F5 | Gravar"},
    {"TabelaPreco", "MnTabelaPreco", abre<TfrmTabelaPreco, TabelaPrecoForm>(), "Código", "F2 | Novo", "F5 | Gravar"},
    {"Vendedor", "MnVendedores", abre<TfrmVendedor, VendedorForm>(), "Código", "F2 | Novo", "F5 | Salvar"},
    {"Entregador", "MnEntregador", abre<TfrmEntregador, EntregadorForm>(), "Código", "F2 | Novo", "F5 | Gravar"},
    {"Contador", "MnContador", abre<TfrmContador, ContadorForm>(), "Código", "F2 | Novo", "F5 | Gravar"},
    {"LCP", "", abre<TfrmLCP, LCPForm>(), "Código", "F2 | Novo", "F5 | Gravar"},
};

class Janelas : public RegistryTest, public ::testing::WithParamInterface<Janela> {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since it provides the database and the company row these
        // inserts refer to. It also leaves a group with code 1, so the new group takes code 2.
        RegistryTest::SetUp();
        executa("insert into GRUPO (EMPRESA, CODIGO, DESCRICAO, ATIVO) values (1, 2, 'BEBIDAS', 'S')");
        executa("insert into TABELA_PRECO (CODIGO, DESCRICAO, FKEMPRESA, ATIVO, ACRESCIMO) values (1, 'CARTAO', 1, 'S', 2.5)");
        executa("insert into VENDEDORES (CODIGO, NOME, CMA, CMP, ATIVO, EMPRESA) values (1, 'ANA', 1.5, 2, 'S', 1)");
        executa("insert into ENTREGADOR (CODIGO, NOME) values (1, 'JOSE MOTOBOY')");
        executa("insert into CONTADOR (CODIGO, NOME, FK_EMPRESA, CRC) values (1, 'JOANA CONTADORA', 1, 'SC012345')");
        executa("insert into NFSE_LCP (CODIGO, DESCRICAO, ATIVO) values ('0101', 'ANALISE E DESENVOLVIMENTO DE SISTEMAS', 'S')");
        // Tests the first character: for LCP the string is empty and no right is stored.
        if (*GetParam().menu)
            direitoTela(QString::fromLatin1(GetParam().menu), QStringLiteral("SSSS"));
        // Has to be set before the factory runs, because the screen looks up its rights under this
        // key.
        dados->aMenu = QString::fromLatin1(GetParam().menu);
    }
};

TEST_P(Janelas, ListAndEditor_TitlesKeysAndScreenshots)
{
    Aberta a = GetParam().abre(*dados);
    CadastroForm &f = *a.janela;
    f.show();
    QApplication::processEvents();
    // Focus and mouse positions are reliable only once the window is on screen, hence the wait
    // before the checks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    QAbstractItemModel *titulos = f.DBGrid1->model();
    // The ">>" in front and the bold font both mark the column that the list is ordered and
    // searched by, here the code.
    EXPECT_EQ(titulos->headerData(0, Qt::Horizontal).toString(), ">>" + QString::fromUtf8(GetParam().tituloCodigo));
    EXPECT_TRUE(titulos->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(titulos->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(f.GroupBox1->title(), "F6 | Localizar <<" + QString::fromUtf8(GetParam().tituloCodigo) + ">>");
    EXPECT_EQ(f.bbNovo->text(), QString::fromUtf8(GetParam().novo));
    EXPECT_EQ(QApplication::focusWidget(), f.edtLoc);
    testsupport::screenshot(&f, QStringLiteral("registry-%1-lista").arg(GetParam().nome));

    // The section's left edge is taken in viewport coordinates, and five pixels are added so that
    // the click lands inside the second title and not on the border, where a drag would resize the
    // column.
    QTest::mouseClick(f.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(f.DBGrid1->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(titulos->headerData(1, Qt::Horizontal).toString().left(2), ">>") << "a title click marks its column";
    // The logic has to follow the widget: the click moves its column index from 0 to 1.
    EXPECT_EQ(a.logica->idx, 1);

    testsupport::tecla(f, Qt::Key_F2);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_EQ(f.btnGravar->text(), QString::fromUtf8(GetParam().gravar));
    // Screens whose code is typed by the user start on the code; the others fill it in themselves
    // and start on the name. focoEditor() tells the two apart.
    const bool codigoDigitado = a.logica->focoEditor() != QLatin1String("Nome");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The edits carry their database field as object name, so the name field is found through
    // campoNome, DESCRICAO or NOME depending on the screen.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), codigoDigitado ? QStringLiteral("CODIGO") : a.logica->definicao().campoNome)
        << "the editor opens on the field to type first";
    testsupport::screenshot(&f, QStringLiteral("registry-%1-cadastro").arg(GetParam().nome));
    // Only some screens ask before dropping an edit. The answer must be queued before Escape, and
    // only for those, or the last check finds it still pending.
    if (!a.logica->definicao().perguntaAoCancelar.isEmpty())
        dialogos->expectQuestion(true, a.logica->definicao().perguntaAoCancelar);
    testsupport::tecla(f, Qt::Key_Escape);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    // Browse shows that the record begun by F2 was given up and not left open behind the list.
    EXPECT_EQ(a.logica->lista().state(), db::DatasetState::Browse);
    EXPECT_EQ(dialogos->pending(), 0);
}

TEST_P(Janelas, CtrlDelInTheList_NeverDeletesWithoutAQuestion)
{
    Aberta a = GetParam().abre(*dados);
    CadastroForm &f = *a.janela;
    f.show();
    QApplication::processEvents();
    const int antes = a.logica->lista().recordCount();
    // Only the screens with CtrlDel::Grade ask here, and the answer is No. For the others nothing
    // is queued, so a question there would be unexpected.
    if (a.logica->definicao().ctrlDel == CtrlDel::Grade)
        dialogos->expectQuestion(false, "Excluir registro?");
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    // Zero pending shows that the question did appear where it was queued; an unchanged count
    // alone would also result from a key that never arrived.
    EXPECT_EQ(dialogos->pending(), 0);
    a.logica->localiza();
    EXPECT_EQ(a.logica->lista().recordCount(), antes);
}

// The entry's name becomes the end of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Telas, Janelas, ::testing::ValuesIn(kJanelas),
                         [](const ::testing::TestParamInfo<Janela> &i) { return std::string(i.param.nome); });

// Has no parameter and no shared rows: each test stores the rows and rights it needs before
// creating its screen.
class JanelaGrupo : public RegistryTest {};

TEST_F(JanelaGrupo, SearchBoxOfTheCodeTakesDigitsOnlyAndF2WithoutTheRightDoesNothing)
{
    // The New button is hidden and Edit shown with these flags. PadraoTest.cpp hides both with
    // "SNNN", which differs only in the third flag, so the third one governs Edit.
    direitoTela("MnGrupo", "SNSN");
    dados->aMenu = "MnGrupo";
    TfrmGrupo logica(*dados);
    logica.FormCreate();
    GrupoForm f(logica);
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(f.bbNovo->isVisible());
    EXPECT_TRUE(f.bbAlterar->isVisible());
    // The letter is dropped and the digit kept, so the box holds "1" and the list shows the one
    // group with that code.
    QTest::keyClicks(f.edtLoc, "a1");
    EXPECT_EQ(f.edtLoc->text(), "1");
    EXPECT_EQ(logica.lista().recordCount(), 1);
    // The key must respect the right just as the hidden button does; otherwise F2 would be a way
    // around it.
    testsupport::tecla(f, Qt::Key_F2);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_EQ(logica.lista().state(), db::DatasetState::Browse);
    testsupport::tecla(f, Qt::Key_F3);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.campo("Nome"));
    // The old name is selected so that the typing replaces it instead of being added to it.
    qobject_cast<QLineEdit *>(f.campo("Nome"))->selectAll();
    QTest::keyClicks(f.campo("Nome"), "diversos gerais");
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_EQ(valor("select DESCRICAO from GRUPO where CODIGO=1").toString(), "DIVERSOS GERAIS") << "typed in upper case";
}

// Del on the seller list: the question box, then the supervisor's approval dialog, then the row goes.
TEST_F(JanelaGrupo, SellerDelKey_AsksTheQuestionThenTheSupervisorDialogAndDeletes)
{
    executa("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (1, 'ANA', 1, 'S')");
    executa("insert into VENDEDORES (CODIGO, NOME, EMPRESA, ATIVO) values (2, 'BRUNO', 1, 'S')");
    direitoTela("MnVendedores", "SSSS");
    dados->aMenu = "MnVendedores";
    TfrmVendedor logica(*dados);
    logica.FormCreate();
    VendedorForm f(logica);
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.windowTitle().endsWith(" - Vendedores"));
    dialogos->expect(Kind::Confirmacao, true, "Tem certeza que deseja excluir esse registro?");
    bool pediu = false;
    // Registered before the key press, because the dialog runs its own event loop and keyClick
    // returns only once it is closed. The handler fills in the dialog and confirms it from inside
    // that loop.
    testsupport::quandoModal<coreui::SupervisorForm>([&pediu](coreui::SupervisorForm *s) {
        pediu = true;
        s->cbUsuario->setFieldValue(2);
        QTest::keyClicks(s->Edit2, "chefe");
        QTest::mouseClick(s->BitBtn1, Qt::LeftButton);
    });
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
    // Without this check a deletion that skipped the approval would still pass the row counts
    // below.
    EXPECT_TRUE(pediu);
    EXPECT_EQ(contaLinhas("select * from VENDEDORES"), 1);
    EXPECT_EQ(contaLinhas("select * from VENDEDORES where CODIGO=1"), 0) << "the current row, the first by code";
}

// A screen opener whose showing fails, as a screen whose showing raises an error.
class TelasQueFalham : public ui::Telas {
public:
    int modal(ui::Form &tela) override
    {
        // Kept before the throw, so the test can ask afterwards what became of the window.
        aberta = &tela;
        throw base::Error(QStringLiteral("falha ao mostrar"));
    }
    // A QPointer turns null when its object is destroyed; a plain pointer would keep the old
    // address and tell nothing.
    QPointer<ui::Form> aberta;
};

TEST_F(JanelaGrupo, ModalScreen_IsReleasedAlsoWhenShowingItFails)
{
    TelasQueFalham telas;
    // No event loop runs between the throw and the next check, so the window has to be destroyed
    // at once; one left to deleteLater would still be there.
    EXPECT_THROW(GrupoForm::executa(*dados, telas), base::Error);
    EXPECT_TRUE(telas.aberta.isNull()) << "the window was released";
}

TEST_F(JanelaGrupo, MenuCommands_EveryItemOpensItsScreenModallyUnderItsKey)
{
    ui::TabelaComandos tabela;
    registryui::registraComandos(tabela, *dados);
    // Menu item and object name of the window it opens. These 17 and the 4 embedded commands make
    // the 21 that the size check expects, so a new command has to be added here as well.
    const std::pair<const char *, const char *> itens[] = {
        {"MnGrupo", "frmGrupo"},           {"MnUnidades", "frmUnidade"},       {"MnMarca", "frmMarca"},
        {"MnTabelaPreco", "frmTabelaPreco"}, {"MnVendedores", "frmVendedor"}, {"MnEntregador", "frmEntregador"},
        {"MnContador", "frmContador"},     {"MnTabelaICMS", "FrmICMS"},         {"MnImpressaoEtiquetas", "frmEtiquetas"},
        {"MnEtiquetaFast", "frmEtiquetasFast"}, {"MnAjustaPreco", "FrmAjustaPreco"}, {"MnListaAniver", "FrmAniversariante"},
        {"MnBalanca", "frmBalanca"}, {"MnFabricarProduto", "frmFabricar"}, {"MnTribNCM", "frmBuscaTribNCM"},
        {"MnCFOP", "frmCFOP"}, {"MnIBPT", "frmIBPT"}};
    // The people, company, carrier and product lists are the embedded commands (checked with their windows elsewhere).
    EXPECT_EQ(tabela.tamanho(), std::size(itens) + 4) << "the service list has no menu item";
    // The key is not always the item's name: MnContatos works under the rights of MnPessoas.
    for (const auto &[item, chave] : {std::pair{"MnContatos", "MnPessoas"}, std::pair{"MnEmpresa", "MnEmpresa"},
                                      std::pair{"MnMotorista", "MnMotorista"}, std::pair{"MnProdutos", "MnProdutos"}}) {
        ASSERT_NE(tabela.busca(item), nullptr);
        EXPECT_EQ(tabela.busca(item)->abertura, ui::Abertura::Embutida);
        EXPECT_EQ(tabela.busca(item)->chave, chave);
    }
    for (const auto &[item, janela] : itens) {
        // Names the item in any failure message inside the loop, which would otherwise look the
        // same for all of them.
        SCOPED_TRACE(item);
        const ui::Comando *c = tabela.busca(QString::fromLatin1(item));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->abertura, ui::Abertura::Modal);
        // The scale files' screen records no key: the key of the screen before stays.
        EXPECT_EQ(c->chave, QLatin1String(item) == QLatin1String("MnBalanca") ? QString() : QString::fromLatin1(item));
        // Set before the opening, as the screen reads its rights by this key while it is being
        // created.
        dados->aMenu = c->chave;
        if (c->chave == QLatin1String("MnEtiquetaFast"))
            dialogos->expectQuestion(true, QStringLiteral("Deseja Sair?")); // that screen asks before closing
        QString vista;
        // Capturing vista by reference works because abre returns only after the modal window is
        // closed, within the same pass of the loop. If no window appears, vista stays empty and
        // the comparison fails.
        testsupport::quandoModal<QWidget>([&vista](QWidget *w) {
            vista = w->objectName();
            w->close();
        });
        c->abre(ui::telas());
        EXPECT_EQ(vista, QString::fromLatin1(janela));
    }
}

TEST_F(JanelaGrupo, IcmsWindow_ReadOnlyWithoutTheEditRightAndAScreenshot)
{
    executa("delete from TABELA_ICMS");
    // One row for each state that destinos() lists; the last check counts on 27 of them.
    for (const QString &uf : TFrmICMS::destinos())
        executa("insert into TABELA_ICMS (ORIGEM, SP, P_I, SC) values (:O, 12, 7, 17)", {{"O", uf}});
    // The third flag, Edit, is off, which turns the grid read-only.
    direitoTela("MnTabelaICMS", "SSNN");
    dados->aMenu = "MnTabelaICMS";
    TFrmICMS logica(*dados);
    logica.FormCreate();
    ICMSForm f(logica);
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.DBGrid1->isReadOnly());
    EXPECT_EQ(f.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "UF>>");
    EXPECT_EQ(f.GroupBox1->title(), "F6 | Localizar  <<UF>>");
    testsupport::screenshot(&f, "registry-ICMS");
    // The lower-case letter is turned into a capital, and the search matches the beginning of the
    // state: SC, SE and SP.
    QTest::keyClicks(f.edtLoc, "s");
    EXPECT_EQ(f.edtLoc->text(), "S");
    EXPECT_EQ(coluna(logica.qryICMS, "ORIGEM"), (QStringList{"SC", "SE", "SP"}));
    f.DBGrid1->setFocus();
    // Insert and Ctrl+Del would add and delete rows in an editable grid. The count below goes to
    // the table, not to the list narrowed to three rows, so 27 means that neither key had an
    // effect.
    QTest::keyClick(f.DBGrid1, Qt::Key_Insert);
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(contaLinhas("select * from TABELA_ICMS"), 27);
}

// The group list printed with the repository's template: title, header and the rows, read back
// from the PDF.
TEST_F(JanelaGrupo, GroupListPrintedToPdf_HasTheTitleAndTheRows)
{
    executa("insert into GRUPO (EMPRESA, CODIGO, DESCRICAO, ATIVO) values (1, 2, 'BEBIDAS', 'S')");
    executa("insert into GRUPO (EMPRESA, CODIGO, DESCRICAO, ATIVO) values (1, 3, 'HORTIFRUTI', 'N')");
    QDir(pasta.path()).mkpath("Relatorio");
    // QFile::copy does not overwrite, so this relies on the test's folder starting without these
    // files.
    for (const QString &nome : QDir(RIDA_RELATORIO_DIR).entryList({"*.fr3"}))
        ASSERT_TRUE(QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath(nome), QDir(pasta.path()).filePath("Relatorio/" + nome)));
    TfrmGrupo logica(*dados);
    logica.FormShow();
    report::Engine relatorio;
    logica.preparaRelatorio(relatorio);
    // The notice is printed on failure because it comes from the engine that looked for the
    // template.
    EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
    const QString pdf = QDir(pasta.path()).filePath("grupos.pdf");
    relatorio.exportPdf(pdf);
    testsupport::guardaArquivoArtefato("registry/grupos.pdf", pdf);
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the columns of a row on
    // one line. The tool must be installed: if it cannot start, waitForFinished returns false and
    // the test stops there.
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *esperado : {"LISTAGEM DE GRUPOS", "MERCADINHO BOA VISTA", "MERCADINHO BOA VISTA LTDA", "END: RUA DAS FLORES, 120",
                                 "CÓDIGO", "DESCRIÇÃO", "DIVERSOS", "BEBIDAS", "HORTIFRUTI", "Relatório emitido em", "Pág.1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // DIVERSOS has code 1 and BEBIDAS code 2, so this is the order by code; by name BEBIDAS would
    // come first.
    EXPECT_LT(texto.indexOf("DIVERSOS"), texto.indexOf("BEBIDAS")) << "in the list's order";
}

} // namespace
} // namespace registrytest
