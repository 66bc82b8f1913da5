// The sale screen's modes and start-up: the terminal's flags choose the active and visible pages,
// a computer without a terminal row is refused, the cashier's open or closed register and the
// order terminal set the labels, and the key map runs only what is enabled.
#include "support/venda/VendaFixture.h"

#include "core/Dados.h"

using namespace sale;

namespace saletest {
namespace {

// Runs the sale screen without a user and checks its public state. A test first puts the database
// rows and terminal or company flags in place, then calls tela() for the screen, and then reads
// captions, panels, pages and the visibility and enabled maps. Keys go in through FormKeyDown,
// whose result tells whether the key was taken, and small lambdas stand in for the actions behind
// the keys. Expected dialogs have to be registered before the step that raises them. The dados
// object is shared between test and screen, so both sides see the same mode, account and lot.
class Modos : public VendaTest {};

// One row of the mode table: the three terminal flags as "S" or "N", then the page expected to be
// active and the tabs expected to show.
struct CasoModo {
    const char *nome;
    const char *pdv, *restaurante, *delivery;
    Pagina ativa;
    bool abaPDV, abaMesas, abaDelivery;
};

// Delivery wins over tables, and tables win over the counter. A counter on its own needs no tabs,
// and three "N" flags behave the same way. For example N, S, S must start on Delivery with the
// tables and delivery tabs shown and the counter tab hidden.
TEST_F(Modos, TerminalFlagsChooseTheActiveAndVisiblePages)
{
    venda();
    const CasoModo casos[] = {
        {"nenhuma marca: balcão sem abas", "N", "N", "N", Pagina::PDV, false, false, false},
        {"só PDV: balcão sem abas", "S", "N", "N", Pagina::PDV, false, false, false},
        {"mesas com balcão", "S", "S", "N", Pagina::Restaurante, true, true, false},
        {"mesas sem balcão", "N", "S", "N", Pagina::Restaurante, false, true, false},
        {"delivery e mesas começa no delivery", "N", "S", "S", Pagina::Delivery, false, true, true},
        {"delivery com balcão", "S", "N", "S", Pagina::Delivery, true, false, true},
    };
    for (const CasoModo &c : casos) {
        SCOPED_TRACE(c.nome);
        // All three flags are written on every round, so no value is left over from the case
        // before.
        terminalFlag(QStringLiteral("PDV"), QString::fromLatin1(c.pdv));
        terminalFlag(QStringLiteral("RESTAURANTE"), QString::fromLatin1(c.restaurante));
        terminalFlag(QStringLiteral("DELIVERY"), QString::fromLatin1(c.delivery));
        // The back office's command: "PDV", then the terminal row decides.
        dados->FTIpoPDV = QStringLiteral("PDV");
        // Has to run after the flags are stored and before tela(), because the mode it settles on
        // is the one the screen is checked against.
        dados->ChecaPDV();
        TFrmPDV &t = tela();
        EXPECT_EQ(t.paginaAtiva, c.ativa);
        // The page index is fixed: 0 is the counter, 1 the tables and 2 the delivery.
        EXPECT_EQ(t.paginas[0].abaVisivel, c.abaPDV);
        EXPECT_EQ(t.paginas[1].abaVisivel, c.abaMesas);
        EXPECT_EQ(t.paginas[2].abaVisivel, c.abaDelivery);
        EXPECT_EQ(t.lbl_StatusCaixa, QStringLiteral("CAIXA ABERTO"));
    }
}

TEST_F(Modos, AComputerWithoutTerminalRowIsRefusedAndTheScreenCloses)
{
    executa(QStringLiteral("delete from VENDAS_TERMINAIS"));
    // Registered before tela(), since the refusal is raised while the screen is starting.
    dialogos->expectError(QStringLiteral("Terminal não cadastrado!"));
    TFrmPDV &t = tela();
    EXPECT_TRUE(t.fechar);
}

// The account, lot and sale numbers expected here come from the fixture's rows, so changing those
// rows means changing these values too.
TEST_F(Modos, OpenRegisterEnablesTheEntryAndNamesTheAccount)
{
    venda();
    TFrmPDV &t = tela();
    EXPECT_TRUE(t.CaixaAberto);
    EXPECT_EQ(dados->idCaixa, 1);
    // The same lot comes back in the Ctrl+R test, where the receipts list must receive 7.
    EXPECT_EQ(dados->Lote, 7);
    EXPECT_EQ(t.Caption, QStringLiteral(" PDV - Venda de Balcão"));
    EXPECT_EQ(t.paineis[0], QStringLiteral("Conta:CAIXA 1"));
    EXPECT_EQ(t.paineis[1], QStringLiteral("Usuário:CAIXA"));
    EXPECT_EQ(dados->vConta, QStringLiteral("CAIXA 1"));
    EXPECT_TRUE(t.paginas[0].painelHabilitado);
    EXPECT_TRUE(t.visivel.value("btnFinaliza"));
    EXPECT_TRUE(t.habilitado.value("mnVendedor"));
    EXPECT_EQ(t.foco, QStringLiteral("EdtProdutoP"));
    EXPECT_EQ(t.vendaAtual(), 1);
    EXPECT_EQ(dados->tela, QStringLiteral("PDV"));
}

TEST_F(Modos, ClosedRegisterHidesTheSaleLabelsButKeepsTheCounterOnes)
{
    // The account is closed before the screen exists, so this checks the start-up state and not a
    // change on a running screen.
    executa(QStringLiteral("update CONTAS set SITUACAO='F'"));
    TFrmPDV &t = tela(0);
    EXPECT_FALSE(t.CaixaAberto);
    EXPECT_EQ(t.lbl_StatusCaixa, QStringLiteral("CAIXA FECHADO"));
    EXPECT_TRUE(t.btnCaixaCaption.startsWith(QStringLiteral("F2 Abrir Caixa")));
    EXPECT_EQ(t.btnCaixaTag, 1);
    EXPECT_FALSE(t.paginas[0].painelHabilitado);
    EXPECT_FALSE(t.visivel.value("btnFinaliza"));
    EXPECT_FALSE(t.visivel.value("btnCancVenda"));
    // The counter's own labels come back whatever the register.
    EXPECT_TRUE(t.visivel.value("btnImportar"));
    EXPECT_TRUE(t.visivel.value("btnAvancada"));
    EXPECT_TRUE(t.visivel.value("btnRemoveProduto"));
    EXPECT_EQ(t.Caption, QStringLiteral(" "));
    EXPECT_FALSE(t.habilitado.value("mnVendedor"));
    // F2 on a closed register opens one and then resumes the sale.
    QStringList passos;
    // Both actions are replaced by recorders. Comparing the whole list then fails on a wrong
    // order, a missing step or a repeated one.
    t.abreCaixa = [&] { passos << "abre"; };
    t.retomaVenda = [&] { passos << "retoma"; };
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_F2, Qt::NoModifier, QStringLiteral("EdtProdutoP")));
    EXPECT_EQ(passos, (QStringList{"abre", "retoma"}));
}

TEST_F(Modos, OrderTerminalShowsPreSaleAndIgnoresTheRegisterKeys)
{
    venda();
    // Set before tela(), because the panel text and caption checked below are already in place
    // when the screen is returned.
    terminalFlag(QStringLiteral("EH_CAIXA"), QStringLiteral("N"));
    TFrmPDV &t = tela();
    EXPECT_EQ(t.paineis[0], QStringLiteral("PRÉ-VENDA"));
    EXPECT_EQ(t.Caption, QStringLiteral("PV - Pedido de Venda"));
    EXPECT_TRUE(t.paginas[0].painelHabilitado);
    QStringList chamadas;
    // A handler is registered for every key tried, so an empty list shows that the key was held
    // back and not merely that nothing was attached. The lambda copies k because the loop variable
    // changes on each round.
    for (const char *k : {"F2", "F5", "F8", "F9", "F10"})
        t.teclas[QString::fromLatin1(k)] = [&chamadas, k] { chamadas << QString::fromLatin1(k); };
    for (int k : {Qt::Key_F2, Qt::Key_F5, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10})
        EXPECT_FALSE(t.FormKeyDown(k, Qt::NoModifier, QStringLiteral("EdtProdutoP")));
    EXPECT_TRUE(chamadas.isEmpty()) << chamadas.join(",").toStdString();
}

// One screen serves all six combinations of mode and flag, so each call must also hide what an
// earlier mode showed: btnImportar, shown for PDV, has to be gone when DELIVERY follows.
TEST_F(Modos, HabilitacamposFollowsTheModeWhateverTheFlag)
{
    venda();
    TFrmPDV &t = tela();
    struct Caso {
        const char *modo;
        QStringList mostrados, escondidos;
    };
    const Caso casos[] = {
        {"PDV", {"btnImportar", "btnAvancada", "btnRemoveProduto"}, {"btnImprimeItem", "btnImprimirPedidos", "btnTransferirMesa", "btnAtualizaMesa", "btnAbrirMesa"}},
        {"DELIVERY", {"btnImprimeItem", "btnImprimirPedidos"}, {"btnAtualizaMesa", "btnTransferirMesa", "btnImportar", "btnAvancada", "btnRemoveProduto", "btnAbrirMesa"}},
        {"RESTAURANTE", {"btnTransferirMesa", "btnImprimirPedidos", "btnImprimeItem", "btnAtualizaMesa", "btnAbrirMesa"}, {"btnImportar", "btnAvancada", "btnRemoveProduto"}},
    };
    for (const Caso &c : casos) {
        for (bool campos : {true, false}) {
            SCOPED_TRACE(std::string(c.modo) + (campos ? " true" : " false"));
            // The mode is written directly, without ChecaPDV(), so the terminal row plays no part
            // in the result.
            dados->FTIpoPDV = QString::fromLatin1(c.modo);
            t.habilitacampos(campos);
            for (const QString &m : c.mostrados)
                EXPECT_TRUE(t.visivel.value(m)) << m.toStdString();
            for (const QString &e : c.escondidos)
                EXPECT_FALSE(t.visivel.value(e)) << e.toStdString();
            // These two follow the flag alone, in all three modes.
            EXPECT_EQ(t.visivel.value("btnFinaliza"), campos);
            EXPECT_EQ(t.paginas[1].painelHabilitado, campos);
        }
    }
}

TEST_F(Modos, EscAsksTwiceAndTheOperatorLoginIsRequiredNextTime)
{
    venda();
    empresaFlag(QStringLiteral("PEDIR_LOGIN_OPERADOR"), QStringLiteral("S"));
    TFrmPDV &t = tela();
    // With the counter's search grid showing, Esc belongs to the grid.
    t.paginas[0].buscaVisivel = true;
    EXPECT_FALSE(t.FormKeyDown(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("EdtProdutoP")));
    t.paginas[0].buscaVisivel = false;
    // No at the close confirmation keeps the screen and its sale.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza de que deseja sair?"));
    // The second argument is the answer given: the first question gets yes and this one no, so the
    // screen must stay open.
    dialogos->expect(Kind::Confirmacao, false, QStringLiteral("O PDV será fechado"));
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("EdtProdutoP")));
    EXPECT_FALSE(t.fechar);
    EXPECT_EQ(t.vendaAtual(), 1);
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza de que deseja sair?"));
    dialogos->expect(Kind::Confirmacao, true, QStringLiteral("O PDV será fechado"));
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("EdtProdutoP")));
    EXPECT_TRUE(t.fechar);
    // Besides closing the screen, the second yes must leave this mark in the shared data.
    EXPECT_TRUE(dados->vPDVFechado);
}

TEST_F(Modos, DelOnTheTablesPageDeletesOnlyFromAnEmptyFieldOrTheGrid)
{
    venda();
    terminalFlag(QStringLiteral("RESTAURANTE"), QStringLiteral("S"));
    dados->ChecaPDV();
    TFrmPDV &t = tela();
    // Stops the test here if the mode is wrong, because pagina() below is meant to be the tables
    // page.
    ASSERT_EQ(t.paginaAtiva, Pagina::Restaurante);
    int deletes = 0;
    t.teclas[QStringLiteral("Del")] = [&] { ++deletes; };
    t.pagina().produto = QStringLiteral("COCA");
    // With text in the field the key is reported as not taken, and the handler must not run.
    EXPECT_FALSE(t.FormKeyDown(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("edtProdutoR")));
    EXPECT_EQ(deletes, 0);
    t.pagina().produto.clear();
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("edtProdutoR")));
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("DBGridR")));
    EXPECT_EQ(deletes, 2);
}

TEST_F(Modos, CtrlRMarksTheReceiptsAsThisRegistersWhileTheListIsOpen)
{
    venda();
    TFrmPDV &t = tela();
    bool marcado = false;
    int lote = 0;
    // The values are copied inside the handler because the mark exists only while it runs; by the
    // time FormKeyDown returns it is false again.
    t.teclas[QStringLiteral("Ctrl+R")] = [&] {
        marcado = dados->vLancamentoCaixa;
        lote = dados->vidLote;
    };
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_R, Qt::ControlModifier, QStringLiteral("EdtProdutoP")));
    EXPECT_TRUE(marcado);
    EXPECT_EQ(lote, 7);
    EXPECT_FALSE(dados->vLancamentoCaixa);
}

TEST_F(Modos, LayoutProportionsOfTheEntryBoxes)
{
    const auto l = TFrmPDV::AjustaLayout(1000);
    // The four widths fill the whole 1000: 210 + 210 + 220 + 360.
    EXPECT_EQ(l, (std::array<int, 4>{210, 210, 220, 360}));
}

} // namespace
} // namespace saletest
