// Reports over the database layer's datasets: a Firebird query with its detail query, and a MemTable.
#include "support/relatorio/ReportFixtures.h"

#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/report/DbSource.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"
#include "support/TestDatabase.h"
#include "support/TempDir.h"

#include <QDir>

using namespace reporttest;

namespace {

// Runs reports on live datasets: SetUp creates two small tables of orders and items, and one test
// prints them through a master query and a detail query bound to it. The queries are wrapped as
// report sources, the engine lays out the template and writes a PDF, and the PDF's text is
// compared line by line. Printing moves the same cursors that a screen would be using, so the test
// also checks that they are back in place afterwards. The other test reads an in-memory table
// through the same wrapper, without an engine.
class DbSourceTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        db::ScriptRunner runner(connection());
        // Firebird lets a new table be used only after the statement that creates it is committed,
        // so the inserts depend on a commit after each statement.
        runner.setCommitEach(true);
        runner.run(QString::fromUtf8(
            "RECREATE TABLE RPT_PED (CODIGO INTEGER NOT NULL PRIMARY KEY, CLIENTE VARCHAR(40), TOTAL NUMERIC(18,2));"
            "RECREATE TABLE RPT_ITEM (PEDIDO INTEGER NOT NULL, ITEM INTEGER NOT NULL, DESCRICAO VARCHAR(40),"
            " VALOR NUMERIC(18,2), PRIMARY KEY (PEDIDO, ITEM));"
            "INSERT INTO RPT_PED VALUES (10, 'Ana Souza', 18.49);"
            "INSERT INTO RPT_PED VALUES (20, 'Bia Lima', 1000.01);"
            "INSERT INTO RPT_ITEM VALUES (10, 1, 'Arroz 5kg', 17.99);"
            "INSERT INTO RPT_ITEM VALUES (10, 2, 'Sal 1kg', 0.50);"
            "INSERT INTO RPT_ITEM VALUES (20, 1, 'Geladeira', 1000.01);"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Relatorio"));
    }

    testsupport::TempDir m_dir;
    // Has to stay below m_dir: members are built in order of declaration, and this one takes its
    // path from m_dir.
    base::ProgramFolderOverride m_folder{m_dir.path()};
};

// Bands find their data through DataSetName, which must match the names given to setDataset.
// Inside the XML attributes, &#34; stands for a double quote and &#60; and &#62; for angle
// brackets, so the engine sees expressions such as SUM(<frxDBPedido."TOTAL">,MasterData1).
constexpr const char *kPedidos = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1">
<TfrxMasterData Name="MasterData1" Top="10" Height="20" DataSetName="frxDBPedido">
<TfrxMemoView Left="0" Top="0" Width="400" Height="18" Text="Pedido [frxDBPedido.&#34;CODIGO&#34;] - [frxDBPedido.&#34;CLIENTE&#34;]"/>
</TfrxMasterData>
<TfrxDetailData Name="DetailData1" Top="40" Height="20" DataSetName="frxDBItens">
<TfrxMemoView Left="20" Top="0" Width="300" Height="18" Text="[frxDBItens.&#34;ITEM&#34;]. [frxDBItens.&#34;DESCRICAO&#34;]"/>
<TfrxMemoView Left="400" Top="0" Width="200" Height="18" HAlign="haRight" DisplayFormat.FormatStr="R$ #,##0.00" DisplayFormat.Kind="fkNumeric" Text="[frxDBItens.&#34;VALOR&#34;]"/>
</TfrxDetailData>
<TfrxFooter Name="FooterItens" Top="70" Height="20">
<TfrxMemoView Left="20" Top="0" Width="300" Height="18" Text="Itens: [COUNT(DetailData1)]"/>
</TfrxFooter>
<TfrxFooter Name="Footer1" Top="100" Height="20">
<TfrxMemoView Left="0" Top="0" Width="600" Height="18" HAlign="haRight" DisplayFormat.FormatStr="R$ #,##0.00" DisplayFormat.Kind="fkNumeric" Text="Total: [SUM(&#60;frxDBPedido.&#34;TOTAL&#34;&#62;,MasterData1)]"/>
</TfrxFooter>
</TfrxReportPage></TfrxReport>)";

TEST_F(DbSourceTest, QueryWithItsDetailQuery_PrintsEachOrderWithItsOwnItems)
{
    db::Query pedidos(connection());
    pedidos.setSql(QStringLiteral("SELECT * FROM RPT_PED ORDER BY CODIGO"));
    db::Query itens(connection());
    itens.setSql(QStringLiteral("SELECT * FROM RPT_ITEM WHERE PEDIDO = :CODIGO ORDER BY ITEM"));
    // The parameter :CODIGO takes its value from the master's current row, so the detail holds the
    // items of one order at a time.
    itens.setMaster(&pedidos, QStringLiteral("CODIGO"));
    // The master is opened first so that the detail has a current row to take its parameter from.
    pedidos.open();
    itens.open();
    pedidos.first(); // where the screen's grid stands

    report::Engine engine;
    engine.loadFromText(kPedidos, QStringLiteral("RelPedidos.fr3"));
    engine.setDataset(QStringLiteral("frxDBPedido"), report::fromDataset(pedidos));
    engine.setDataset(QStringLiteral("frxDBItens"), report::fromDataset(itens));
    // Ties the printed master row to the query's cursor: as the report moves to the next order,
    // the detail query has to follow. Otherwise both orders would print the items of the row where
    // the cursor stood.
    report::followMasterCursor(engine, QStringLiteral("frxDBPedido"), pedidos, QStringLiteral("frxDBItens"));
    const QString pdf = m_dir.file(QStringLiteral("pedidos.pdf"));
    engine.exportPdf(pdf);
    testsupport::guardaArquivoArtefato(QStringLiteral("relatorios/pedidos-e-itens-do-banco.pdf"), pdf);
    const QStringList pages = pdfPages(pdf);
    // Must stop the test on a mismatch, because pages[0] is read right after.
    ASSERT_EQ(pages.size(), 1);
    QStringList lines;
    // Text taken from a PDF may hold runs of spaces between the columns; simplified() reduces them
    // to one.
    for (const QString &l : pages[0].split(u'\n', Qt::SkipEmptyParts))
        lines << l.simplified();
    // The first footer below the detail is the detail's, the next one the master's.
    const QStringList expected{"Pedido 10 - Ana Souza", "1. Arroz 5kg R$ 17,99", "2. Sal 1kg R$ 0,50", "Itens: 2",
                               "Pedido 20 - Bia Lima", "1. Geladeira R$ 1.000,01", "Itens: 1", "Total: R$ 1.018,50"};
    // The item count starts again for each order, 2 and then 1, while the total adds each order
    // once: 18.49 + 1000.01 = 1018.50.
    EXPECT_EQ(lines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(pedidos.recNo(), 1) << "the screen's current row is kept";
    // Two items belong to order 10, the first row; order 20 would give one.
    EXPECT_EQ(itens.recordCount(), 2) << "and its detail shows that row's items again";
}

TEST_F(DbSourceTest, MemTable_IsReadWithItsTypes)
{
    db::MemTable etiquetas;
    etiquetas.addColumn(QStringLiteral("CODIGO"), db::FieldType::Integer);
    etiquetas.addColumn(QStringLiteral("DESCRICAO"), db::FieldType::String, 100);
    etiquetas.addColumn(QStringLiteral("PR_VENDA"), db::FieldType::Numeric, 0, 2);
    etiquetas.open();
    etiquetas.appendRecord({7, QStringLiteral("CAFÉ 500G"), QVariant::fromValue(base::Currency::fromString("21,9"))});
    const report::DataSourcePtr source = report::fromDataset(etiquetas);
    // The extra parentheses keep the commas of the list from being taken as separate macro
    // arguments.
    ASSERT_EQ(source->fieldNames(), (QStringList{"CODIGO", "DESCRICAO", "PR_VENDA"}));
    ASSERT_EQ(source->rowCount(), 1);
    EXPECT_EQ(source->value(0, 1).toString(), QStringLiteral("CAFÉ 500G"));
    // The amount arrives as Currency and not as a floating-point number; 21,9 and 21,90 are the
    // same value.
    EXPECT_EQ(source->value(0, 2).value<base::Currency>(), base::Currency::fromString("21,90"));
    etiquetas.close();
    // The source follows the dataset it wraps: closing the table changes the row count of a source
    // made earlier.
    EXPECT_EQ(source->rowCount(), 0) << "a closed dataset prints no rows";
}

} // namespace
