// The windows of the sales list, the returns, the exchange dialog and the receipts offscreen:
// the three menu commands open their embedded screens under their keys, a hidden command does
// nothing from its key, and screenshots of each screen as a user sees it.
#include "VendasFixture.h"

#include "orders/CadDevolucao.h"
#include "orders/CadRecibo.h"
#include "orders/Devolucao.h"
#include "orders/PedidoVenda.h"
#include "orders/Recibo.h"
#include "orders/TrocaPDV.h"
#include "orders/ui/CadDevolucaoForm.h"
#include "orders/ui/ComandosOrders.h"
#include "orders/ui/DevolucaoForm.h"
#include "orders/ui/PedidoVendaForm.h"
#include "orders/ui/ReciboForm.h"
#include "orders/ui/TrocaPDVForm.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orderstest;

namespace {

// The shell's screen host stood in for: each embedded screen kept and shown as a window.
class TelasGravadas : public ui::Telas {
public:
    // Opening a class a second time shows the form already built. The creator gets no parent, so
    // the forms are separate windows owned by this host, which deletes them at the end of the
    // test.
    ui::Form *embute(const QString &classe, const std::function<ui::Form *(QWidget *)> &cria) override
    {
        classes << classe;
        if (!telas.contains(classe))
            telas[classe] = cria(nullptr);
        telas[classe]->show();
        return telas[classe];
    }
    ~TelasGravadas() override { qDeleteAll(telas); }
    QStringList classes;
    QMap<QString, ui::Form *> telas;
};

class JanelasVendas : public VendasTest {
protected:
    void SetUp() override
    {
        VendasTest::SetUp();
        // The global borrows the fixture's stock object for one test; TearDown clears it before
        // the base class takes its part down.
        core::DMEstoque = estoque.get();
    }
    void TearDown() override
    {
        core::DMEstoque = nullptr;
        VendasTest::TearDown();
    }
};

TEST_F(JanelasVendas, MenuCommands_OpenTheEmbeddedListsUnderTheirKeys_Screenshots)
{
    // The first sale's number is kept because the return below is made from it. The second sale is
    // there only to give the list another row.
    const int venda = vendaFinalizada({{11, "2"}, {12, "1"}}, {{Dinheiro, "35"}});
    vendaFinalizada({{14, "1"}}, {{Dinheiro, "50"}});
    executa(QStringLiteral("insert into RECIBO (CODIGO, FKEMPRESA, DATA_EMISSAO, NOMINAL, REFERENTE1, VALOR, SITUACAO) values "
                           "(7, 1, :D, 'JOSE DOS SANTOS', 'CONSERTO DE GELADEIRA', 350, 'A')"),
            {{"D", kDia}});
    orders::TfrmCadDevolucao d(*dados, *estoque);
    d.novo();
    d.ImportarVenda(venda);
    // The record set has to stand on a line before its CODIGO is read. One unit at 10 is then
    // returned from that first line, which gives the total of 10,00 checked at the end.
    d.qryItens.first();
    d.gravaLinha(int(core::campo(d.qryItens, "CODIGO").asInteger()), Currency(1), Currency(10));
    d.tipo = orders::kTrocaMercadoria;
    // Queued before Gravar, which shows the message while it saves.
    dialogos->expectInformation(QStringLiteral("Devolução salva com sucesso!"));
    d.Gravar();

    ui::TabelaComandos tabela;
    ordersui::registraComandos(tabela, *dados);
    TelasGravadas telas;
    // Each case gives the menu item, the key expected on its command, the form class and the
    // screenshot's name. The receipt command differs from the others in having an empty key.
    const struct {
        const char *item, *chave, *classe, *foto;
    } casos[] = {
        {"MnListadeVendas", "MnListadeVendas", "ordersui::PedidoVendaForm", "orders-PedidoVenda"},
        {"MnDevolucaodeVenda", "MnDevolucaodeVenda", "ordersui::DevolucaoForm", "orders-Devolucao"},
        {"MnRecibo", "", "ordersui::ReciboForm", "orders-Recibo"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.item);
        const ui::Comando *cmd = tabela.busca(QString::fromLatin1(c.item));
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->abertura, ui::Abertura::Embutida);
        EXPECT_EQ(cmd->chave, QString::fromLatin1(c.chave));
        // The current menu item is set before each opening, as the form is built inside that call.
        dados->aMenu = QString::fromLatin1(c.item);
        cmd->abre(telas);
        ASSERT_EQ(telas.classes.last(), QString::fromLatin1(c.classe));
        ui::Form *tela = telas.telas[telas.classes.last()];
        tela->resize(1200, 700);
        QApplication::processEvents();
        // The loop only has the base form type, so the grid is found by its object name, which the
        // three screens share.
        auto *grade = tela->findChild<ui::Grid *>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grade, nullptr);
        EXPECT_GE(grade->model()->rowCount(), 1);
        testsupport::screenshot(tela, QString::fromLatin1(c.foto));
    }
    // Opening the screens must leave the current menu item alone, so it still names the last case
    // of the loop.
    EXPECT_EQ(dados->aMenu, QStringLiteral("MnRecibo"));
    auto *vendas = static_cast<ordersui::PedidoVendaForm *>(telas.telas[QStringLiteral("ordersui::PedidoVendaForm")]);
    EXPECT_EQ(vendas->windowTitle(), QStringLiteral("Pedido de Vendas"));
    EXPECT_EQ(vendas->DBGrid1->model()->rowCount(), 2);
    // Without the right the cancel is hidden, and its key does nothing (no question is asked).
    vendas->logica().btnCancelarVisivel = false;
    // The flag was changed in the logic object only. Running an empty handler through the window
    // makes it bring its buttons in line with the logic.
    vendas->executaHandler([] {});
    EXPECT_FALSE(vendas->btnCancelar->isVisible());
    testsupport::tecla(*vendas, Qt::Key_F4);
    // F4 is the cancel's key, and no answer is queued for a question. The sales are read from the
    // database to confirm that none was cancelled.
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from VENDAS_MASTER where SITUACAO = 'C'")), "0");
    testsupport::tecla(*vendas, Qt::Key_F6);
    EXPECT_TRUE(vendas->pnlImpressao->isVisible());
    testsupport::screenshot(vendas, QStringLiteral("orders-PedidoVenda-impressao"));
    auto *devolucoes = static_cast<ordersui::DevolucaoForm *>(telas.telas[QStringLiteral("ordersui::DevolucaoForm")]);
    EXPECT_EQ(devolucoes->lblTotal->text(), QStringLiteral("10,00"));
}

TEST_F(JanelasVendas, ReturnEditorExchangeDialogAndReceiptEditor_Screenshots)
{
    // Three products in the sale give the return three lines, although only one of them gets a
    // quantity below.
    const int venda = vendaFinalizada({{11, "2"}, {12, "1"}, {14, "1"}}, {{Dinheiro, "85"}});
    orders::TfrmCadDevolucao d(*dados, *estoque);
    d.novo();
    d.ImportarVenda(venda);
    d.qryItens.first();
    d.gravaLinha(int(core::campo(d.qryItens, "CODIGO").asInteger()), Currency(1), Currency(10));
    d.tipo = orders::kDevolveDinheiro;
    d.obs = QStringLiteral("TAMANHO ERRADO");
    {
        // The block ends the window's life before the next screen is built, while the return it
        // works on is still alive.
        ordersui::CadDevolucaoForm janela(d);
        janela.show();
        QApplication::processEvents();
        EXPECT_EQ(janela.edtCliente->text(), QStringLiteral("MARIA DA SILVA"));
        EXPECT_EQ(janela.cbTipo->currentText(), orders::kDevolveDinheiro);
        EXPECT_EQ(janela.lblTotal->text(), QStringLiteral("10,00"));
        // This return has not been saved with Gravar, so it is still open and its lines can be
        // changed.
        EXPECT_EQ(janela.lblSituacao->text(), QStringLiteral("ABERTO"));
        EXPECT_EQ(janela.grdItens->model()->rowCount(), 3);
        testsupport::screenshot(&janela, QStringLiteral("orders-CadDevolucao"));
        // The current line's quantity typed below the grid and written with Enter.
        janela.grdItens->setFocus();
        // The line already returns 1 unit at 10. Typing 2 and pressing Enter must replace that
        // quantity and not add to it: 2 x 10 = 20, where adding would give 30.
        janela.edtQtd->setText(QStringLiteral("2"));
        janela.edtQtd->setFocus();
        testsupport::tecla(janela, Qt::Key_Return);
        EXPECT_EQ(janela.lblTotal->text(), QStringLiteral("20,00"));
    }

    orders::TfrmTrocaPDV troca(*dados);
    troca.FormShow();
    // The search runs before the window exists, so the window must show results already held by
    // the logic: one product for the text, and the one sale made above.
    troca.Pesquisa(QStringLiteral("CAMISETA"));
    {
        ordersui::TrocaPDVForm janela(troca);
        janela.show();
        QApplication::processEvents();
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Troca"));
        EXPECT_EQ(janela.grdProdutos->model()->rowCount(), 1);
        EXPECT_EQ(janela.grdVendas->model()->rowCount(), 1);
        testsupport::screenshot(&janela, QStringLiteral("orders-TrocaPDV"));
    }

    orders::TfrmCadRecibo r(*dados);
    r.novo(7);
    r.nominal = QStringLiteral("JOSÉ DOS SANTOS");
    r.referente1 = QStringLiteral("CONSERTO DE GELADEIRA");
    // fromString takes a decimal point here, whatever the screen shows. The amount has both whole
    // and cent parts, so the text in words must cover each: 1234 in reais and 56 in centavos.
    r.valor = Currency::fromString(QStringLiteral("1234.56"));
    {
        ordersui::CadReciboForm janela(r);
        janela.show();
        QApplication::processEvents();
        EXPECT_EQ(janela.edtExtenso->text(), QStringLiteral("UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"));
        EXPECT_EQ(janela.edtCodigo->text(), QStringLiteral("7"));
        testsupport::screenshot(&janela, QStringLiteral("orders-CadRecibo"));
        // The answer is no, so Esc must leave the editor open.
        dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair do cadastro de recibo?"));
        testsupport::tecla(janela, Qt::Key_Escape);
        EXPECT_TRUE(janela.isVisible());
    }
}

} // namespace
