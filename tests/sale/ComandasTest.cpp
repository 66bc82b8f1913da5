// The slips of a fixture sale (code 7, table 3, 42 columns) as files next to the executable,
// compared with golden files laid out by hand from the slip rules, and as the bytes that reached
// the captured receipt, bar and kitchen printers.
#include "support/venda/VendaAbertaFixture.h"

#include "core/DMImpressao.h"
#include "sale/Comandas.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"

#include "platform/base/Clock.h"
#include "platform/base/Paths.h"

#include <QFile>

using namespace sale;

namespace saletest {
namespace {

// A golden file that cannot be opened yields an empty string, and so does a slip that was never
// written when `arquivo` reads it. The two would compare equal, so the EXPECT here is what still
// fails the test in that case.
QString golden(const char *nome)
{
    QFile f(QStringLiteral(SALE_GOLDEN_DIR "/") + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// A test sets the bar and kitchen paths it needs, opens the screen through naMesa or noDelivery,
// queues the dialogs it expects and gives the print command. It then compares the files through
// arquivo and golden, and the printer bytes through chegou.
class Comandas : public VendaAbertaTest {
protected:
    void SetUp() override
    {
        VendaAbertaTest::SetUp();
        executa("update EMPRESA set FANTASIA='BOM SABOR', ENDERECO='RUA DAS PALMEIRAS', NUMERO='45', BAIRRO='CENTRO', "
                "CIDADE='CAMPINAS', UF='SP', FONE='(19) 3232-4545' where CODIGO=1");
        terminalFlag("RESTAURANTE", "S");
        terminalFlag("DELIVERY", "S");
        terminalFlag("COLUNAS", 42);
        // With "2" the slips reach the captured receipt printer. InactivePrinter_SaysSo sets "1"
        // instead and gets an error dialog.
        terminalFlag("TIPOIMPRESSORA", "2");
        terminalFlag("MODELO", "EPSON");
        terminalFlag("PORTA", caixa.port());
        cliente(5, "JOAO DA SILVA", "987654321");
        // The three products cover the routing: kind B goes to the bar, kind C to the kitchen, and
        // the product without a kind to the kitchen too. The name of product 12 has 43 characters,
        // longer than the widest description column (36), so it is cut on each slip that lists it.
        produto(11, 50, "9.50", {{"DESCRICAO", "CERVEJA PILSEN LONG NECK 355ML"}, {"TIPO_ALIMENTO", "B"}});
        produto(12, 50, "64.90", {{"DESCRICAO", "FILE A PARMEGIANA COM ARROZ E FRITAS PORCAO"}, {"TIPO_ALIMENTO", "C"}});
        produto(13, 50, "4.00", {{"DESCRICAO", "AGUA MINERAL SEM GAS 500ML"}});
        // The amounts agree with the items below: 2 x 9.50 + 1 x 64.90 + 3 x 4.00 = 95.90, less
        // the discount of 5.90 gives 90.00. The golden files hold these figures, so a change here
        // has to be carried over to them.
        vendaCom(7, {{"TELA", "RESTAURANTE"}, {"TIPO", "R"}, {"FK_MESA", 3}, {"ID_CLIENTE", 5}, {"DATA_EMISSAO", QDate(2026, 12, 18)},
                     {"SUBTOTAL", "95.90"}, {"DESCONTO", "5.90"}, {"TOTAL", "90.00"}, {"OBSERVACOES", "MESA PERTO DA JANELA"}});
        item(7, 1, 11, "2", "9.50");
        item(7, 2, 12, "1", "64.90", {{"OBSERVACAO", "SEM CEBOLA"}});
        item(7, 3, 13, "3", "4.00");
        // The table must be occupied and point to sale 7, because naMesa reaches the sale through
        // the table and not by its code.
        mesa(3, "O", 7);
        impressao = std::make_unique<core::TDMImpressao>(*dados);
    }
    // The sale screen on the tables page with table 3 and its sale.
    TFrmPDV &naMesa()
    {
        dados->FTIpoPDV = "RESTAURANTE";
        TFrmPDV &t = tela(0);
        t.impressao = impressao.get();
        // The table list is loaded again before the row is sought. ImgOcupadoClick takes no
        // argument and acts on the current row of qryMesas, so the locate has to come before the
        // click.
        t.ReabreMesas();
        EXPECT_TRUE(dados->qryMesas.locate("CODIGO", 3));
        t.ImgOcupadoClick();
        EXPECT_EQ(t.vendaAtual(), 7);
        return t;
    }
    // The sale screen on the delivery page with the fixture sale made a delivery order (`extra`
    // more columns set on it).
    TFrmPDV &noDelivery(const char *extra = "")
    {
        // `extra` lands directly behind TIPO='D', so it must begin with a comma: ", FK_MESA=null"
        // gives "TIPO='D', FK_MESA=null where CODIGO=7". The default empty text leaves the
        // statement valid.
        executa(QStringLiteral("update VENDAS_MASTER set TELA='DELIVERY', TIPO='D'%1 where CODIGO=7").arg(QString::fromLatin1(extra)));
        dados->FTIpoPDV = "DELIVERY";
        TFrmPDV &t = tela(0);
        t.impressao = impressao.get();
        t.AbreVenda(7, "DELIVERY");
        EXPECT_EQ(t.vendaAtual(), 7);
        return t;
    }
    // Gives the slip as it lies in the program folder and keeps a copy among the test artifacts
    // for inspection. A missing file gives an empty string and no failure of its own; the
    // comparison in the caller has to catch it.
    QString arquivo(const char *nome)
    {
        QFile f(base::pathJoin(base::programFolder(), QString::fromLatin1(nome)));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        testsupport::guardaArtefato(QStringLiteral("sale/") + QString::fromLatin1(nome), bytes);
        return QString::fromUtf8(bytes);
    }
    // The bytes of `texto` as the configured printer renders them have arrived at `impressora`.
    void chegou(testsupport::CapturingPrinter &impressora, const QString &texto)
    {
        // The expected text goes through the same printer component as the slip, so its tags
        // become the same control bytes. Just the end of the capture is compared, which lets a
        // printer have received other bytes earlier in the test.
        const QByteArray esperado = impressao->DAZuPosPrinter1.render(texto);
        const QByteArray bytes = impressora.waitForBytes(esperado.size());
        EXPECT_TRUE(bytes.endsWith(esperado)) << bytes.size() << " bytes";
    }

    // Holds the clock on the sale's own issue date for the life of the fixture, so whatever a slip
    // takes from the current time is the same on every run.
    base::ClockOverride relogio{QDateTime(QDate(2026, 12, 18), QTime(20, 15, 30))};
    testsupport::CapturingPrinter caixa, bar, cozinha;
    // The fixture owns the print module; the screen gets a bare pointer to it from naMesa or
    // noDelivery.
    std::unique_ptr<core::TDMImpressao> impressao;
};

TEST_F(Comandas, ColumnFunctions_CutAndFill)
{
    EXPECT_EQ(padRight("ABC", 5), "ABC  ");
    // Text that is too long loses its end, and padLeft cuts the same way: "123456789" in 8 columns
    // keeps the first eight digits, not the last eight.
    EXPECT_EQ(padRight("ABCDEFG", 5), "ABCDE");
    EXPECT_EQ(padLeft("4,50", 8), "    4,50");
    EXPECT_EQ(padLeft("123456789", 8), "12345678");
    // 15 characters in 42: 13 asterisks in front, 14 behind.
    EXPECT_EQ(padCenter("Pedido No. 0007", 42, '*'), QString(13, '*') + "Pedido No. 0007" + QString(14, '*'));
}

TEST_F(Comandas, TableOrder_ConferenceThenBarThenKitchen_AsFilesAndPrinterBytes)
{
    // The two paths must differ here. With equal paths no bar or kitchen slip is made, as the next
    // test shows.
    terminalFlag("CAMINHO_BAR", bar.port());
    terminalFlag("CAMINHO_COZINHA", cozinha.port());
    TFrmPDV &t = naMesa();
    dialogos->expectQuestion(true, "Deseja Imprimir Pedido?");
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_S, Qt::ControlModifier, QString()));
    const QString conferencia = arquivo("caixa.txt");
    EXPECT_EQ(conferencia, golden("conferencia-mesa.txt"));
    // The kitchen's slip replaced the bar's copy in the file.
    EXPECT_EQ(arquivo("Restaurante.txt"), golden("pedido-cozinha.txt"));
    chegou(caixa, conferencia);
    // Both order slips use Restaurante.txt in turn, so once the command is over the bar's slip can
    // be checked just by the bytes its printer received.
    chegou(bar, golden("pedido-bar.txt"));
    chegou(cozinha, golden("pedido-cozinha.txt"));
    // Descriptions are cut, never wrapped: 36 on the orders, 26 on the conference.
    EXPECT_TRUE(golden("pedido-cozinha.txt").contains("FILE A PARMEGIANA COM ARROZ E FRITAS1"));
    // The quantity stands right behind the description column: "FILE A PARMEGIANA COM ARRO" fills
    // 26 characters and the 1 is the quantity.
    EXPECT_TRUE(conferencia.contains("FILE A PARMEGIANA COM ARRO1"));
    EXPECT_TRUE(golden("pedido-bar.txt").contains("<n>" + QString(13, '*') + "Pedido No. 0007" + QString(14, '*') + "</n>"));
    EXPECT_FALSE(golden("pedido-bar.txt").contains("AGUA")) << "items without a kind go to the kitchen";
}

TEST_F(Comandas, EqualBarAndKitchenPaths_OnlyTheConference)
{
    // Two pairs of equal paths, one empty and one that can be opened. The second shows that
    // equality stops the slips, not a missing path.
    for (const char *caminho : {"", "/dev/null"}) {
        SCOPED_TRACE(caminho);
        // The file outlives the test that wrote it. Without this removal an earlier slip would
        // make the check for its absence fail.
        QFile::remove(base::pathJoin(base::programFolder(), "Restaurante.txt"));
        terminalFlag("CAMINHO_BAR", caminho);
        terminalFlag("CAMINHO_COZINHA", caminho);
        TFrmPDV &t = naMesa();
        dialogos->expectQuestion(true, "Deseja Imprimir Pedido?");
        t.btnImprimirPedidosClick();
        EXPECT_EQ(arquivo("caixa.txt"), golden("conferencia-mesa.txt"));
        EXPECT_FALSE(QFile::exists(base::pathJoin(base::programFolder(), "Restaurante.txt")));
    }
}

TEST_F(Comandas, OnlyBarItems_TheKitchenSlipIsSkipped)
{
    // Leaves the beer alone, an item of kind B. A kitchen slip without items would have replaced
    // the bar's copy in Restaurante.txt, so finding that copy shows the slip was skipped.
    executa("delete from VENDAS_DETALHE where ID_PRODUTO<>11");
    terminalFlag("CAMINHO_BAR", bar.port());
    terminalFlag("CAMINHO_COZINHA", cozinha.port());
    TFrmPDV &t = naMesa();
    dialogos->expectQuestion(true);
    t.btnImprimirPedidosClick();
    EXPECT_EQ(arquivo("Restaurante.txt"), golden("pedido-bar.txt"));
}

TEST_F(Comandas, OrderTerminal_ConferenceHasOnlyTheTotal)
{
    terminalFlag("EH_CAIXA", "N");
    TFrmPDV &t = naMesa();
    dialogos->expectQuestion(true);
    t.btnImprimirPedidosClick();
    const QString conferencia = arquivo("caixa.txt");
    EXPECT_EQ(conferencia, golden("conferencia-mesa-pedido.txt"));
    EXPECT_FALSE(conferencia.contains("SubtTotal"));
    EXPECT_TRUE(conferencia.contains("Total......: 90,00"));
}

TEST_F(Comandas, KitchenItem_TheCurrentItemWithItsNote)
{
    TFrmPDV &t = naMesa();
    // The item slip prints the current row of qryItem. Item 2 is chosen because it is the one
    // carrying a note.
    ASSERT_TRUE(t.qryItem.locate("ITEM", 2));
    dialogos->expectQuestion(true, "Deseja Imprimir Item");
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_E, Qt::ControlModifier, QString()));
    const QString slip = arquivo("Restaurante.txt");
    EXPECT_EQ(slip, golden("item-cozinha.txt"));
    // No kitchen path is set in this test, and the item slip comes out on the receipt printer.
    chegou(caixa, slip);
}

TEST_F(Comandas, Delivery_TheCourierSlip_CutAt24)
{
    TFrmPDV &t = noDelivery();
    dialogos->expectQuestion(true, "Deseja Imprimir Pedido?");
    t.btnImprimirPedidosClick();
    const QString slip = arquivo("delivery.txt");
    EXPECT_EQ(slip, golden("delivery.txt"));
    // The courier line has the code in 5 columns, the description cut at 24 and the quantity
    // right-aligned in 6: "12   ", "FILE A PARMEGIANA COM AR", "     1".
    EXPECT_TRUE(slip.contains("<c>12   FILE A PARMEGIANA COM AR     1"));
    chegou(caixa, slip);
}

TEST_F(Comandas, InactivePrinter_SaysSo_AndTheFileIsWrittenAnyway)
{
    terminalFlag("TIPOIMPRESSORA", "1");
    TFrmPDV &t = naMesa();
    dialogos->expectQuestion(true).expectError("Erro ao imprimir!");
    t.btnImprimirPedidosClick();
    EXPECT_EQ(arquivo("caixa.txt"), golden("conferencia-mesa.txt"));
    // Queued after the first command, so this message can be matched by Ctrl+P alone.
    dialogos->expectInformation("Em desenvolvimento!");
    t.FormKeyDown(Qt::Key_P, Qt::ControlModifier, QString());
}

TEST_F(Comandas, BarPrinterThatDoesNotOpen_StopsTheCommandBeforeTheKitchenSlip)
{
    // The conference goes to the receipt printer first and still arrives. The error comes at the
    // bar printer, the second step, and the kitchen's turn is never reached.
    terminalFlag("CAMINHO_BAR", "/nao/existe/impressora-bar");
    terminalFlag("CAMINHO_COZINHA", cozinha.port());
    TFrmPDV &t = naMesa();
    dialogos->expectQuestion(true, "Deseja Imprimir Pedido?").expectError("Erro ao imprimir!");
    t.btnImprimirPedidosClick();
    // Both queued dialogs, the question and the single error, have been shown.
    EXPECT_EQ(dialogos->pending(), 0);
    chegou(caixa, arquivo("caixa.txt"));
    // The bar's copy is written before the error, and no kitchen slip replaced it.
    EXPECT_EQ(arquivo("Restaurante.txt"), golden("pedido-bar.txt"));
    EXPECT_EQ(situacao(7), "X") << "the sale stays open";
}

TEST_F(Comandas, KitchenItemOfASaleWithoutTable_TheTableLineStaysBlank)
{
    TFrmPDV &t = noDelivery(", FK_MESA=null");
    ASSERT_TRUE(t.qryItem.locate("ITEM", 1));
    dialogos->expectQuestion(true, "Deseja Imprimir Item");
    t.btnImprimeItemClick();
    const QStringList linhas = arquivo("Restaurante.txt").split('\n');
    ASSERT_GT(linhas.size(), 3);
    EXPECT_EQ(linhas.at(2), "</ae>Mesa...: ");
    // The description has 30 characters, filled to 36, and the quantity is filled to 6, which
    // together make the 42 columns of the paper.
    EXPECT_EQ(linhas.at(7), "CERVEJA PILSEN LONG NECK 355ML      2     ");
}

} // namespace
} // namespace saletest
