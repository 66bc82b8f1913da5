// The product list, CFOP, ICMS help and IBPT import windows offscreen: the list embedded by its
// command, searched and duplicated into the product screen; the CFOP screen edited only, its
// direction stored as one letter; the help beside the CST fields; an IBPT file previewed with its
// bad line under "Erros" and confirmed. Each with a screenshot.
#include "HostTelas.h"
#include "ProdutoFixture.h"

#include "registry/CFOP.h"
#include "registry/CadProduto.h"
#include "registry/IBPT.h"
#include "registry/Produtos.h"
#include "registry/ui/CFOPForm.h"
#include "registry/ui/CadProdutoForm.h"
#include "registry/ui/ComandosRegistry.h"
#include "registry/ui/IBPTForm.h"
#include "registry/ui/ProdutosForm.h"

#include "core/Dados.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace registry;
using namespace registryui;

namespace registrytest {
namespace {

// A key as a user presses it: to the control that has the focus (the window when none has).
void tecla(QWidget *janela, Qt::Key k)
{
    // The focus belongs to the whole application and may be in another window or nowhere. In both
    // cases the key goes to `janela`, so it does not land in a foreign form.
    QWidget *alvo = QApplication::focusWidget();
    QTest::keyClick(alvo && alvo->window() == janela->window() ? alvo : janela, k);
}

// The rows are picked to separate close cases: 10.49 and 10.50 lie on either side of a search for
// 10,5, "BISCOITO CAFE" contains the word that "CAFE 500G" starts with, and CAFETEIRA is inactive.
class ListaJanelas : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        // The table is emptied so that whole lists can be compared, and so that the highest code
        // is 4 and a copy gets 5.
        executa(QStringLiteral("delete from PRODUTO"));
        produto(1, QStringLiteral("CAFE 500G"), {{"PR_VENDA", "10.5"}, {"CODBARRA", "7891000100103"}, {"REFERENCIA", "CF5"}});
        produto(2, QStringLiteral("BISCOITO CAFE"), {{"PR_VENDA", "10.49"}});
        produto(3, QStringLiteral("CAFETEIRA"), {{"PR_VENDA", "89.9"}, {"ATIVO", "N"}});
        produto(4, QStringLiteral("ARROZ"), {{"PR_VENDA", "25"}});
        direitoTela(QStringLiteral("MnProdutos"), QStringLiteral("SSSS"));
        dados->eSupervisor = true;
    }
    static QStringList linhas(ui::Grid *g, int coluna)
    {
        // Reads the displayed text in the order of the rows on screen, so a comparison checks
        // formatting, filter and sort together.
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, coluna).data().toString();
        return r;
    }
};

TEST_F(ListaJanelas, Produtos_CommandEmbedsOneList_SearchTabsAndDuplicateOpenTheCopy)
{
    ui::TabelaComandos tabela;
    registryui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnProdutos"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
    HostTelas host;
    dados->aMenu = c->chave;
    c->abre(host);
    c->abre(host);
    // An ASSERT, because first() below must not be called on an empty list. The second opening
    // must show the existing window instead of adding one.
    ASSERT_EQ(host.telas.size(), 1) << "one instance, shown again";
    auto *tela = qobject_cast<ProdutosForm *>(host.telas.first());
    ASSERT_NE(tela, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(tela->cbCampo->currentText(), QStringLiteral("DESCRIÇÃO"));
    EXPECT_EQ(linhas(tela->DBGrid1, 3), (QStringList{"ARROZ", "BISCOITO CAFE", "CAFE 500G"})) << "active ones by description";

    // The price field, "10,5" typed and Enter: 10,50 and above, by price.
    tela->cbCampo->setCurrentIndex(5);
    // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the test
    // sends it to have the form react.
    emit tela->cbCampo->activated(5);
    EXPECT_TRUE(tela->edtLoc->text().isEmpty()) << "another field clears the box";
    tela->edtLoc->setFocus();
    QTest::keyClicks(tela->edtLoc, QStringLiteral("10,5"));
    QTest::keyClick(tela->edtLoc, Qt::Key_Return);
    // The 10.49 of BISCOITO CAFE falls below the limit and 10.50 is on it. CAFETEIRA, at 89.90,
    // also passes, but appears only once the tab for all is chosen.
    EXPECT_EQ(linhas(tela->DBGrid1, 3), (QStringList{"CAFE 500G", "ARROZ"}));
    tela->TabSet1->setCurrentIndex(TfrmProdutos::Todos);
    EXPECT_EQ(linhas(tela->DBGrid1, 3), (QStringList{"CAFE 500G", "ARROZ", "CAFETEIRA"}));
    testsupport::screenshot(&host.janela, "registry-produtos-lista");

    // F8 on CAFE 500G, the search cleared: the copy is made, listed and opened in the product screen.
    tela->btnLimpar->click();
    // F8 copies the record the list stands on, so the list is first placed on product 1.
    ASSERT_TRUE(tela->logica().lista().locate(QStringLiteral("CODIGO"), 1));
    QString aberta;
    int codigoAberto = 0;
    testsupport::quandoModal<CadProdutoForm>([&](CadProdutoForm *f) {
        aberta = f->windowTitle();
        // -1 stands for a form without this field, so that it differs from the 0 left when no form
        // opened.
        codigoAberto = f->controle(QStringLiteral("CODIGO")) ? f->controle(QStringLiteral("CODIGO"))->property("text").toInt() : -1;
        testsupport::screenshot(f, "registry-produtos-duplicado");
        // Closes the product screen, so that the F8 press below can return.
        f->reject();
    });
    tecla(tela, Qt::Key_F8);
    EXPECT_FALSE(aberta.isEmpty()) << "the product screen opened on the copy";
    EXPECT_EQ(codigoAberto, 5);
    // The copy keeps the description but starts with price 0 and without barcode and reference.
    // coalesce turns a null into a word that can be compared.
    EXPECT_EQ(isql(QStringLiteral("select DESCRICAO, PR_VENDA, coalesce(CODBARRA, 'NULO'), coalesce(REFERENCIA, 'NULO') "
                                  "from PRODUTO where CODIGO = 5;"))
                  .last(),
              QStringLiteral("CAFE 500G 0.00 NULO NULO"));
}

TEST_F(ListaJanelas, Produtos_WithoutTheEditRightNoAlterAndF3OpensNothing)
{
    direitoTela(QStringLiteral("MnProdutos"), QStringLiteral("SNNN"));
    dados->aMenu = QStringLiteral("MnProdutos");
    ProdutosForm f(*dados);
    // The form is shown here without a host, so the test calls the logic's FormShow itself, before
    // show().
    f.logica().FormShow();
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(f.cxAlterar->isVisible());
    // A window that opened would run its own loop, where this closes it.
    bool abriu = false;
    // With a delay of 0 the timer fires as soon as an event loop runs: inside a modal window if F3
    // opened one, otherwise in the processEvents below.
    QTimer::singleShot(0, [&abriu] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            abriu = true;
            w->close();
        }
    });
    tecla(&f, Qt::Key_F3);
    // Lets the timer fire now if F3 opened nothing. It holds a reference to `abriu` and must not
    // be left pending when the test ends.
    QApplication::processEvents();
    EXPECT_FALSE(abriu);
}

// The "Seriais" page: its search runs in the background and, when searches overlap, the list
// ends with the latest text's result; only the product and the serial columns filter and sort.
TEST_F(ListaJanelas, Seriais_BackgroundSearchEndsWithTheLatestText)
{
    // Matching starts at the beginning of the text for now. It is switched to any position further
    // down, where "900" has to find "AR-900".
    pesquisaPorParte(false);
    const char *const seriais[][4] = {{"1", "1", "SN-CAFE-001", ""}, {"2", "1", "SN-CAFE-002", "NFCE 55"},
                                      {"3", "4", "AR-900", ""},      {"4", "3", "SN-BULE-7", ""}};
    // Serials 1 and 2 belong to CAFE 500G, 3 to ARROZ and 4 to CAFETEIRA. An empty last entry is
    // stored as null and not as an empty text.
    for (const auto &s : seriais)
        executa(QStringLiteral("insert into PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE, DOC_SAIDA) values (:C, :P, :N, :D)"),
                {{"C", s[0]}, {"P", s[1]}, {"N", s[2]}, {"D", QString::fromLatin1(s[3]).isEmpty() ? QVariant() : QVariant(s[3])}});
    dados->aMenu = QStringLiteral("MnProdutos");
    ProdutosForm f(*dados);
    f.logica().FormShow();
    f.show();
    QApplication::processEvents();
    f.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(f.PageControl1->tabText(1), QStringLiteral("Seriais"));

    // Three searches typed one after the other: whatever order their threads end in, the list
    // is the last text's.
    TfrmProdutos &l = f.logica();
    // The texts are chosen so that a stale result shows: "AR" and "CAFETEIRA" find one serial,
    // while "CAFE" finds three, two of CAFE 500G and one of CAFETEIRA. They are not waited for in
    // between, so that the searches can overlap.
    for (const char *texto : {"AR", "CAFETEIRA", "CAFE"}) {
        l.edtLoc = QString::fromLatin1(texto);
        l.LocalizaSerial();
    }
    // The list must not be read before this wait, as the searches run in the background.
    l.aguardaSerial();
    QStringList achados = linhas(f.DBGridSerial, 1);
    // Sorting by description leaves the two serials of CAFE 500G tied, so their order is not
    // relied on.
    achados.sort();
    EXPECT_EQ(achados, (QStringList{"SN-BULE-7", "SN-CAFE-001", "SN-CAFE-002"})) << "the products whose description starts with CAFE";
    // CAFETEIRA is inactive, so this page lists serials of inactive products too.
    EXPECT_EQ(linhas(f.DBGridSerial, 0).last(), QStringLiteral("CAFETEIRA")) << "by description";
    EXPECT_EQ(f.DBGridSerial->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Produto>>"));

    // The serial number column, by a title click: the search box is cleared, the text typed and
    // Enter searched on this page.
    f.DBGridSerial->sortByTitle(1);
    EXPECT_TRUE(f.edtLoc->text().isEmpty());
    EXPECT_EQ(l.idxSerial, 1);
    f.edtLoc->setFocus();
    QTest::keyClicks(f.edtLoc, QStringLiteral("SN"));
    QTest::keyClick(f.edtLoc, Qt::Key_Return);
    l.aguardaSerial();
    // Serial numbers differ from one another, so here the exact order can be compared without
    // sorting first.
    EXPECT_EQ(linhas(f.DBGridSerial, 1), (QStringList{"SN-CAFE-002", "SN-CAFE-001", "SN-BULE-7"})) << "a new column starts descending";
    testsupport::screenshot(&f, QStringLiteral("registry-produtos-seriais"));
    // The last columns neither filter nor sort.
    f.DBGridSerial->sortByTitle(3);
    // The title of column 3 is ignored and the sort stays on column 1. For column 2 the search
    // clause comes out empty.
    EXPECT_EQ(l.idxSerial, 1);
    EXPECT_TRUE(TfrmProdutos::clausulaSerial(QStringLiteral("X"), 2, QStringLiteral(" ASC"), {}).isEmpty());
    // With searching anywhere, a piece of the serial number is found.
    pesquisaPorParte(true);
    l.edtLoc = QStringLiteral("900");
    l.LocalizaSerial();
    l.aguardaSerial();
    EXPECT_EQ(linhas(f.DBGridSerial, 1), QStringList{"AR-900"});
}

// The fiscal stock column shows only for a company that keeps it, also after searches reopen the
// list; the sort mark stands on the title of the column the list is sorted by.
TEST_F(ListaJanelas, Produtos_FiscalStockColumnAndSortMarkOnTheirColumns)
{
    dados->aMenu = QStringLiteral("MnProdutos");
    // Collects the visible captions from left to right. Sections are walked by their place on
    // screen and translated to the model's column, since a header can show them in another order.
    const auto titulos = [](ProdutosForm &f) {
        QStringList t;
        QHeaderView *h = f.DBGrid1->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int logica = h->logicalIndex(v);
            if (!h->isSectionHidden(logica))
                t << f.DBGrid1->model()->headerData(logica, Qt::Horizontal).toString();
        }
        return t;
    };
    for (const char *fiscal : {"N", "S"}) {
        // There is no where clause, so the setting changes for all companies. A new form is made
        // in each round to read it afresh.
        executa(QStringLiteral("update EMPRESA set EXIBE_ESTOQUE_FISCAL = :F"), {{"F", fiscal}});
        ProdutosForm f(*dados);
        f.logica().FormShow();
        f.show();
        QApplication::processEvents();
        // Searching reopens the list, and a column hidden at the start must still be hidden
        // afterwards, so the titles are read after the click.
        f.btnPesquisa->click();
        const QStringList t = titulos(f);
        EXPECT_EQ(t.contains(QStringLiteral("Qtd.Fiscal")), QLatin1String(fiscal) == QLatin1String("S")) << t.join(u'|').toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Localização"))) << t.join(u'|').toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral(">>Descrição"))) << t.join(u'|').toStdString();
        // A click on the "Preço" title: the list is searched and sorted by price, marked there.
        QHeaderView *h = f.DBGrid1->horizontalHeader();
        // The column is searched by its caption, which at this point has no sort mark because the
        // list is sorted by description. -1 means not found and stops the test before sortByTitle.
        int preco = -1;
        for (int c = 0; c < h->count(); ++c)
            if (f.DBGrid1->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Preço"))
                preco = c;
        ASSERT_GE(preco, 0);
        f.DBGrid1->sortByTitle(preco);
        EXPECT_EQ(f.cbCampo->currentText(), QStringLiteral("PREÇO DE VENDA"));
        f.btnPesquisa->click();
        EXPECT_TRUE(titulos(f).contains(QStringLiteral(">>Preço"))) << titulos(f).join(u'|').toStdString();
        // The search box is empty, so the three active products remain, and 10.49 comes before
        // 10.50 and 25.
        EXPECT_EQ(linhas(f.DBGrid1, 3).first(), QStringLiteral("BISCOITO CAFE")) << "the cheapest first";
        if (QLatin1String(fiscal) == QLatin1String("S"))
            testsupport::screenshot(&f, QStringLiteral("registry-produtos-fiscal"));
    }
}

TEST_F(ListaJanelas, ProdutoScreen_GtinButtonBesideTheBarcodeRefusesLetters)
{
    TFrmCadProduto logica(*dados);
    logica.abre(1);
    logica.FormShow();
    CadProdutoForm f(logica);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_NE(f.btnConsultaGtin, nullptr);
    auto *barras = static_cast<QLineEdit *>(f.controle(QStringLiteral("CODBARRA")));
    barras->setFocus();
    barras->selectAll();
    // The field itself lets the letter in; the refusal comes from the button.
    QTest::keyClicks(barras, QStringLiteral("78A1"));
    // click() does not move the focus by itself, so without this line the barcode field would not
    // be left before the button acts.
    f.btnConsultaGtin->setFocus(); // as the click takes it
    // The warning is announced before the click that raises it.
    dialogos->expectWarning(QStringLiteral("Digite um código de barras apenas com dígitos numéricos."));
    f.btnConsultaGtin->click();
    testsupport::screenshot(&f, "registry-produto-gtin");
    logica.FormClose();
}

// One active and one inactive code, enough to tell the status tabs apart. 5102 is stored with TIPO
// 'E', so that an edit has to turn it into 'S'.
class CFOPJanela : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        executa(QStringLiteral("delete from CFOP"));
        executa(QStringLiteral("insert into CFOP (CODIGO, DESCRICAO, TIPO, OPERACAO, MOV_ES, ATIVO) values "
                               "(5102, 'VENDA DE MERCADORIA', 'E', 'I', 'S', 'S')"));
        executa(QStringLiteral("insert into CFOP (CODIGO, DESCRICAO, TIPO, OPERACAO, MOV_ES, ATIVO) values "
                               "(6102, 'VENDA FORA DO ESTADO', 'S', 'E', 'S', 'N')"));
        // Committed, so that the rows are also there for isql-fb, which reads through a connection
        // of its own.
        dados->Conexao.commit();
    }
};

TEST_F(CFOPJanela, EditOnly_SaidaIsStoredAsS_StatusTabsFilter)
{
    direitoTela(QStringLiteral("MnCFOP"), QStringLiteral("SSSS"));
    dados->aMenu = QStringLiteral("MnCFOP");
    TfrmCFOP logica(*dados);
    // The order matters to what is shown: FormCreate prepares the logic before the form is built
    // on it, and FormShow runs before the window appears.
    logica.FormCreate();
    CFOPForm f(logica);
    logica.FormShow();
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(f.bbNovo->isVisible()) << "a code is never added";
    EXPECT_FALSE(f.btnImp->isVisible());
    EXPECT_TRUE(f.bbAlterar->isVisible());
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);
    // The list opens with both codes. The tab for inactive ones leaves 6102 alone, and the tab for
    // all brings 5102 back for the edit.
    f.TabSet1->setCurrentIndex(TfrmCFOP::Inativos);
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 1);
    f.TabSet1->setCurrentIndex(TfrmCFOP::Todos);
    testsupport::screenshot(&f, "registry-cfop-lista");

    // F3 edits the record the query stands on, so 5102 is located first.
    ASSERT_TRUE(logica.qryCFOP.locate(QStringLiteral("CODIGO"), 5102));
    tecla(&f, Qt::Key_F3);
    ASSERT_EQ(f.PageControl1->currentIndex(), 1);
    // The stored letters are shown as words: 'E' in TIPO as ENTRADA and 'I' in OPERACAO as DENTRO
    // DO ESTADO.
    EXPECT_EQ(f.cbTipo->currentText(), QStringLiteral("ENTRADA"));
    EXPECT_EQ(f.cbOperacao->currentText(), QStringLiteral("DENTRO DO ESTADO"));
    f.cbTipo->setCurrentIndex(1);
    // As in the product list, setCurrentIndex alone does not send activated, and the form would
    // not take the new choice.
    emit f.cbTipo->activated(1);
    f.cbOperacao->setCurrentIndex(1);
    emit f.cbOperacao->activated(1);
    testsupport::screenshot(&f, "registry-cfop-edicao");
    tecla(&f, Qt::Key_F5);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_EQ(isql(QStringLiteral("select TIPO, OPERACAO from CFOP where CODIGO = 5102;")).last(), QStringLiteral("S E"));
}

TEST_F(CFOPJanela, IcmsHelp_F2InTheCstFieldShowsTheCurrentTables)
{
    // This fixture adds no products, so the test makes its own.
    produto(9, QStringLiteral("OLEO DIESEL"));
    TFrmCadProduto logica(*dados);
    logica.abre(9);
    logica.FormShow();
    CadProdutoForm f(logica);
    f.show();
    QApplication::processEvents();
    QWidget *cst = f.controle(QStringLiteral("CSTICMS"));
    ASSERT_NE(cst, nullptr);
    // A field on a tab page that is not current cannot take the focus. The loop climbs through the
    // parents and brings forward the one that is a page of the tab control; for the others indexOf
    // gives -1.
    for (QWidget *p = cst->parentWidget(); p; p = p->parentWidget())
        if (f.PageControl1->indexOf(p) >= 0)
            f.PageControl1->setCurrentWidget(p);
    cst->setFocus();
    QApplication::processEvents();
    QTest::keyClick(cst, Qt::Key_F2);
    TabelaForm *ajuda = nullptr;
    // The help is not modal, so the key press returns at once and the window is looked for among
    // the visible top-level ones.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<TabelaForm *>(w); t && t->isVisible())
            ajuda = t;
    ASSERT_NE(ajuda, nullptr) << "the help window is shown without blocking";
    EXPECT_EQ(ajuda->windowTitle(), QStringLiteral("Informações ICMS"));
    const QString texto = ajuda->Memo1->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%")));
    EXPECT_TRUE(texto.contains(QStringLiteral("61 - tributação monofásica")));
    EXPECT_TRUE(texto.contains(QStringLiteral("superior a 40% e inferior ou igual a 70%")));
    testsupport::screenshot(ajuda, "registry-informacoes-icms");
    EXPECT_EQ(TabelaForm::mostra(), ajuda) << "one instance for the run";
    // Escape must hide the window without destroying it: the pointer is read once more right
    // after.
    QTest::keyClick(ajuda, Qt::Key_Escape);
    EXPECT_FALSE(ajuda->isVisible());
}

TEST_F(CFOPJanela, Ibpt_FilePreviewedWithItsBadLineThenConfirmed)
{
    executa(QStringLiteral("delete from IBPT"));
    // An old row whose code is not in the file. It shows whether the table was touched: it must
    // survive a refused import and be gone after a confirmed one.
    executa(QStringLiteral("insert into IBPT (CODIGO, DESCRICAO, NACIONALFEDERAL) values ('99990001', 'ANTIGO', '1.00')"));
    dados->Conexao.commit();
    const QString caminho = pasta.file(QStringLiteral("TabelaIBPTaxSC.csv"));
    {
        // The braces end the life of `arquivo`, which closes the file and writes out its buffer
        // before the import reads it.
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        // After the heading come two rows with 8-digit codes, a service row with a 9-digit code,
        // and a line cut off after three fields. The first two reach the preview, and the cut line
        // must appear among the errors as it was written.
        arquivo.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
                      "vigenciafim;chave;versao;fonte\r\n"
                      "01012100;;0;CAVALOS;13.45;15.45;18.00;0.00;01/01/2026;31/03/2026;9A8B7C;26.1.A;IBPT\r\n"
                      "02011000;;0;CARCACAS DE BOVINO;4.20;6.10;12.00;0.00;01/01/2026;31/03/2026;9A8B7C;26.1.A;IBPT\r\n"
                      "010101000;;1;SERVICO;13.45;15.45;0.00;2.00;01/01/2026;31/03/2026;9A8B7C;26.1.A;IBPT\r\n"
                      "LINHA CORTADA;;0\r\n");
    }
    TfrmIBPT logica(*dados);
    IBPTForm f(logica);
    f.show();
    QApplication::processEvents();
    // Nothing has been read yet, so there is nothing to confirm. The button is enabled once the
    // preview has rows.
    EXPECT_FALSE(f.btnConfirma->isEnabled());
    f.edArquivo->setText(caminho);
    f.btnAtualizar->click();
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2) << "only the 8-digit NCM rows";
    EXPECT_EQ(f.lblQuantidade->text(), QStringLiteral("Quantidade de itens: 2"));
    EXPECT_EQ(f.lblVersao->text(), QStringLiteral("Versão: 26.1.A"));
    EXPECT_TRUE(f.memoErros->toPlainText().contains(QStringLiteral("LINHA CORTADA;;0")));
    EXPECT_TRUE(f.btnConfirma->isEnabled());
    // The rates as percentages under their short captions: "4.20" is "4,20 %".
    const QAbstractItemModel &previa = *f.DBGrid1->model();
    EXPECT_EQ(previa.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Nacional"));
    EXPECT_EQ(previa.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Importado"));
    // Row 1 is the second product of the file, 02011000, with 4.20 in column 4. Row 0 in column 6
    // is the 18.00 of 01012100.
    EXPECT_EQ(previa.index(1, 4).data().toString(), QStringLiteral("4,20 %"));
    EXPECT_EQ(previa.index(0, 6).data().toString(), QStringLiteral("18,00 %"));
    testsupport::screenshot(&f, "registry-ibpt-previa");
    f.PageControl1->setCurrentIndex(1);
    testsupport::screenshot(&f, "registry-ibpt-erros");

    // The first answer is no: the old row must still be the only one, and the window stays open
    // for another try.
    dialogos->expect(Kind::ConfirmaSimNao, false, QStringLiteral("Confirma a importação dos registros do arquivo?"));
    f.btnConfirma->click();
    EXPECT_EQ(isql(QStringLiteral("select CODIGO from IBPT order by CODIGO;")), QStringList{"99990001"});
    EXPECT_TRUE(f.isVisible());
    // The second answer is yes, followed by the success message, so both dialogs are queued in the
    // order they appear.
    dialogos->expect(Kind::ConfirmaSimNao, true);
    dialogos->expectInformation(QStringLiteral("NCMS inseridos com sucesso! "));
    f.btnConfirma->click();
    // The import replaces the table's content instead of adding to it: 99990001 is gone and the
    // two codes of the file are there.
    EXPECT_EQ(isql(QStringLiteral("select CODIGO from IBPT order by CODIGO;")), (QStringList{"01012100", "02011000"}));
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

} // namespace
} // namespace registrytest
