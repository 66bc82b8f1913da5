// The NFC-e screen as the menu opens it, offscreen: embedded under "MnNFCe", the list of the
// period with its total, the buttons the user's rights allow and their keys, the items page and
// the voiding page; SAT companies do not get it under that entry.
#include "NFCeFixture.h"

#include "fiscal/DMSat.h"
#include "fiscal/ui/NFCeForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Enums.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace fiscaltest;

namespace {

// A key as the user presses it: to the focused control of the window, or the window itself.
void tecla(QWidget *janela, int key)
{
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela->window() ? foco : janela, Qt::Key(key));
}

class NFCeJanela : public NFCeTeste {
protected:
    void SetUp() override
    {
        NFCeTeste::SetUp();
        fiscal::dmNFe = nfe.get();
        core::DMEstoque = estoque.get();
        signintest::SigninTest::tela(70, u"MnNFCe"_s, u"NFC-e"_s, 1, 1);
        produto(1);
        produto(2, u"DESCRICAO = 'CAFE TORRADO 500G'"_s);
    }
    void TearDown() override
    {
        delete m_janela;
        fiscal::dmNFe = nullptr;
        core::DMEstoque = nullptr;
        NFCeTeste::TearDown();
    }
    // The screen opened through the command table, as the menu and the "NFCe" button do.
    fiscalui::NFCeForm *abre()
    {
        ui::TabelaComandos tabela;
        fiscalui::registraComandos(tabela, *dados);
        const ui::Comando *c = tabela.busca(u"MnNFCe"_s);
        EXPECT_NE(c, nullptr);
        if (!c)
            return nullptr;
        EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
        EXPECT_EQ(c->chave, u"MnNFCe"_s);
        c->abre(ui::telas());
        m_janela = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<fiscalui::NFCeForm *>(w))
                m_janela = f;
        if (m_janela) {
            m_janela->resize(1280, 640);
            m_janela->show();
            QApplication::processEvents();
        }
        return m_janela;
    }
    fiscalui::NFCeForm *m_janela = nullptr;
};

TEST_F(NFCeJanela, MnNFCeAbreAListaComTotalItensEInutilizacao)
{
    direito(1, 70, u"SSSS"_s);
    const int r1 = recibo(101, u"G"_s, {{1, u"2"_s, u"10.00"_s}, {2, u"1"_s, u"18.90"_s}});
    const int r2 = recibo(102, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
    recibo(103, u"C"_s, {{2, u"1"_s, u"18.90"_s}});
    // Two of them authorised, as the sale closing would have sent them.
    for (int r : {r1, r2})
        autoriza(r);

    fiscalui::NFCeForm *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dados->aMenu, u"MnNFCe"_s);
    EXPECT_EQ(f->windowTitle(), u"NFC-e"_s);
    EXPECT_EQ(f->abas->count(), 7);
    EXPECT_EQ(f->abas->tabText(0), u"Transmitidos"_s);
    EXPECT_EQ(f->grdNFCe->model()->rowCount(), 2);
    EXPECT_EQ(f->lblTotal->text(), u"TOTAL DE NFC-E  |  48,90"_s);
    EXPECT_EQ(f->lblLocalizar->text(), u"Localizar <<Série>>"_s);
    // Newest first: the list opens on 102.
    EXPECT_EQ(f->logica().qryNFCe.fieldByName(u"NUMERO"_s).asInteger(), 102);
    EXPECT_TRUE(f->btnTransmitir->isVisible());
    EXPECT_TRUE(f->btnCancelar->isVisible());
    EXPECT_EQ(f->btnInutilizar->text(), u"F3 | Inutilizar"_s);
    testsupport::screenshot(f, u"fiscal-NFCe-lista"_s);

    // F5 on an authorised receipt does nothing: no question, nothing sent.
    const int atendidas = sefaz->requisicoesAtendidas();
    tecla(f, Qt::Key_F5);
    EXPECT_EQ(sefaz->requisicoesAtendidas(), atendidas);

    // A click on "Chave" makes it the search column; typing filters by it.
    int secaoChave = -1;
    for (int i = 0; i < f->grdNFCe->model()->columnCount(); ++i)
        if (f->grdNFCe->model()->headerData(i, Qt::Horizontal, ui::FieldNameRole).toString() == u"CHAVE"_s)
            secaoChave = i;
    ASSERT_GE(secaoChave, 0);
    f->grdNFCe->sortByTitle(secaoChave);
    EXPECT_EQ(f->lblLocalizar->text(), u"Localizar <<Chave>>"_s);
    EXPECT_EQ(f->grdNFCe->model()->headerData(secaoChave, Qt::Horizontal).toString(), u">>Chave"_s);
    const QString chave101 = coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r1);
    QTest::keyClicks(f->edtLocalizar, chave101.left(36));
    EXPECT_EQ(f->grdNFCe->model()->rowCount(), 1);
    f->edtLocalizar->clear();
    EXPECT_EQ(f->grdNFCe->model()->rowCount(), 2);

    // The "Cancelados" tab.
    f->abas->setCurrentIndex(5);
    EXPECT_EQ(f->grdNFCe->model()->rowCount(), 1);
    EXPECT_EQ(f->lblTotal->text(), u"TOTAL DE NFC-E  |  18,90"_s);
    f->abas->setCurrentIndex(0);

    // Double click: the items of the selected receipt with their total.
    f->logica().qryNFCe.locate(u"NUMERO"_s, 101);
    emit f->grdNFCe->doubleClicked(f->grdNFCe->model()->index(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(f->paginas->currentIndex(), 1);
    EXPECT_EQ(f->grdItens->model()->rowCount(), 2);
    EXPECT_EQ(f->lblTotalItens->text(), u"TOTAL  |  38,90"_s);
    testsupport::screenshot(f, u"fiscal-NFCe-itens"_s);

    // F3: the voiding page filled from the selected receipt.
    tecla(f, Qt::Key_F3);
    EXPECT_EQ(f->paginas->currentIndex(), 2);
    EXPECT_EQ(f->edtAno->text(), u"2026"_s);
    EXPECT_EQ(f->edtModelo->text(), u"65"_s);
    EXPECT_EQ(f->edtSerie->text(), u"1"_s);
    EXPECT_EQ(f->edtJustificativa->text(), u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
    EXPECT_TRUE(f->edtAno->isReadOnly());
    testsupport::screenshot(f, u"fiscal-NFCe-inutilizar"_s);
}

// The product registration as the items page opens it: which product it shows, and a change
// made while it is open.
class TelasDoCadastro : public ui::Telas {
public:
    int modal(ui::Form &tela) override
    {
        classe = QString::fromLatin1(tela.metaObject()->className());
        if (auto *codigo = tela.findChild<QLineEdit *>(u"CODIGO"_s))
            produto = codigo->text();
        if (alteracao)
            alteracao();
        return 0;
    }
    QString classe, produto;
    std::function<void()> alteracao;
};

TEST_F(NFCeJanela, SetasNaPesquisaEDuploCliqueNoItemAbreOProduto)
{
    direito(1, 70, u"SSSS"_s);
    recibo(101, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
    recibo(102, u"G"_s, {{1, u"1"_s, u"10.00"_s}, {2, u"1"_s, u"18.90"_s}});
    fiscalui::NFCeForm *f = abre();
    ASSERT_NE(f, nullptr);
    f->abas->setCurrentIndex(3);
    ASSERT_EQ(f->grdNFCe->model()->rowCount(), 2);
    db::Query &lista = f->logica().qryNFCe;
    EXPECT_EQ(lista.fieldByName(u"NUMERO"_s).asInteger(), 102);

    // Up and Down in the search box move the list's row and leave the text alone.
    f->edtLocalizar->setFocus();
    QTest::keyClicks(f->edtLocalizar, u"1"_s);
    QTest::keyClick(f->edtLocalizar, Qt::Key_Down);
    EXPECT_EQ(lista.fieldByName(u"NUMERO"_s).asInteger(), 101);
    QTest::keyClick(f->edtLocalizar, Qt::Key_Down);
    EXPECT_EQ(lista.fieldByName(u"NUMERO"_s).asInteger(), 101);
    QTest::keyClick(f->edtLocalizar, Qt::Key_Up);
    EXPECT_EQ(lista.fieldByName(u"NUMERO"_s).asInteger(), 102);
    EXPECT_EQ(f->edtLocalizar->text(), u"1"_s);
    EXPECT_EQ(f->grdNFCe->model()->rowCount(), 2);

    // Double click on the second item: the product registration on product 2, then the items
    // read again with what was changed there.
    emit f->grdNFCe->doubleClicked(f->grdNFCe->model()->index(0, 0));
    ASSERT_EQ(f->grdItens->model()->rowCount(), 2);
    f->logica().qryItens.locate(u"ITEM"_s, 2);
    TelasDoCadastro cadastro;
    cadastro.alteracao = [this] { executa(u"update PRODUTO set DESCRICAO = 'CAFE MOIDO 250G' where CODIGO = 2"_s); };
    ui::Telas *anterior = ui::setTelas(&cadastro);
    dados->vLiberaProduto = true;
    emit f->grdItens->doubleClicked(f->grdItens->model()->index(1, 0));
    EXPECT_EQ(cadastro.classe, u"registryui::CadProdutoForm"_s);
    EXPECT_EQ(cadastro.produto, u"2"_s);
    EXPECT_EQ(f->logica().qryItens.fieldByName(u"DESCRICAO"_s).asString(), u"CAFE MOIDO 250G"_s);
    EXPECT_EQ(f->logica().qryItens.fieldByName(u"ITEM"_s).asInteger(), 2);

    // A user who may not change products is told so and nothing opens.
    cadastro.classe.clear();
    dados->vLiberaProduto = false;
    dialogos->expectWarning(u"Usuário não tem permissão para alterar os dados cadastrais do produto!"_s);
    emit f->grdItens->doubleClicked(f->grdItens->model()->index(1, 0));
    EXPECT_TRUE(cadastro.classe.isEmpty());
    ui::setTelas(anterior);
}

TEST_F(NFCeJanela, F11AbreOFechamentoDoMesEGeraOArquivo)
{
    ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Relatorio"), pasta.file(u"Relatorio"_s)));
    direito(1, 70, u"SSSS"_s);
    executa(u"insert into CONTADOR (CODIGO, NOME, EMAIL) values (1, 'ESCRITORIO CONTABIL', 'contador@escritorio.com.br')"_s);
    autoriza(recibo(101, u"G"_s, {{1, u"1"_s, u"10.00"_s}}));

    fiscalui::NFCeForm *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->btnFecharMes->text(), u"F11\nFechar Mês"_s);
    tecla(f, Qt::Key_F11);
    EXPECT_EQ(f->paginas->currentIndex(), 3);
    EXPECT_EQ(f->cbEmailContador->currentText(), u"contador@escritorio.com.br"_s);
    EXPECT_TRUE(f->edtArquivo->text().endsWith(u"/34128745000152/202603.ZIP"_s)) << f->edtArquivo->text().toStdString();
    dialogos->expectInformation(u"Compactação concluída!"_s);
    f->btnGerar->click();
    EXPECT_TRUE(QFileInfo::exists(f->edtArquivo->text()));
    EXPECT_EQ(f->lstArquivos->count(), 1);
    testsupport::screenshot(f, u"fiscal-NFCe-fechamento"_s);
}

TEST_F(NFCeJanela, SemDireitoDeEditarNaoMostraAsAcoes)
{
    direito(1, 70, u"SSNN"_s);
    fiscalui::NFCeForm *f = abre();
    ASSERT_NE(f, nullptr);
    for (QPushButton *b : {f->btnCancelar, f->btnInutilizar, f->btnRecuperar, f->btnTransmitir})
        EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
    // A key never bypasses the right that hides its button.
    tecla(f, Qt::Key_F3);
    EXPECT_EQ(f->paginas->currentIndex(), 0);
}

TEST_F(NFCeJanela, EmpresaDeSatNaoAbreANFCe)
{
    parametros(u"TIPO_APLICATIVO = 'S'"_s);
    // The SAT company gets the SAT screen under the same entry.
    fiscal::TDMSat satDaEmpresa(*dados);
    fiscal::DMSat = &satDaEmpresa;
    EXPECT_EQ(abre(), nullptr);
    QWidget *telaSat = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == u"frmSat"_s)
            telaSat = w;
    EXPECT_NE(telaSat, nullptr);
    delete telaSat;
    fiscal::DMSat = nullptr;
}

} // namespace
