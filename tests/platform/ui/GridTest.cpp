// The dataset model and the grid over a real query on a temporary Firebird database.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"

#include "ProdutoDatabase.h"
#include "QtPrinters.h"
#include "support/Screenshot.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;

// Runs the grid over the query, model and connection of the database fixture, which starts with
// four price tables. Column positions in these tests follow the query: 0 CODIGO, 1 DESCRICAO, 2
// ATIVO, 3 ACRESCIMO.
class GridTest : public ProdutoDatabaseTest {
protected:
    // Reads the display text through the grid's own model, so the rows come in the order shown,
    // after sorting, and with the column's format applied.
    QStringList column(int gridColumn)
    {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.model()->index(r, gridColumn).data().toString();
        return out;
    }

    // Clicks the title with the mouse, 5 pixels inside the section's left edge and at half its
    // height. The position is in viewport coordinates, so the column has to be in view.
    void clickTitle(int logical)
    {
        QHeaderView *header = grid.horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
    }

    void showGrid()
    {
        // After field, title and width come the check box flag, the read-only flag and the number
        // format. With "#,##0.00" the grid shows 49,90 where the bare model gives 49,9.
        grid.setColumns({{"CODIGO", "Código", 60},
                         {"DESCRICAO", "Descrição", 200},
                         {"ATIVO", "Ativo", 50, true},
                         {"ACRESCIMO", "Preço", 80, false, false, "#,##0.00"}});
        showGridWithColumnsAsSet();
    }

    // Shared by showGrid and by tests that set columns of their own. Whatever shapes the first
    // read, such as the first page size, has to be set before this call, because it opens the
    // query.
    void showGridWithColumnsAsSet()
    {
        grid.setDatasetModel(&model);
        query.open();
        grid.resize(500, 200);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
    }

    ui::Grid grid;
};


TEST_F(GridTest, DatasetModel_PassesTheModelTesterThroughOpenEditDeleteClose)
{
    ScriptedDialogs script;
    // Attached before the query opens, so the signals of opening, editing, deleting and closing
    // are all checked. Fatal mode aborts the run at the first broken model rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setReadOnly(false);
    query.open();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, ui::FieldNameRole).toString(), QStringLiteral("DESCRICAO"));
    // ColumnRole gives the typed Currency value, while the display role below gives text.
    EXPECT_EQ(model.index(0, 3).data(ui::ColumnRole).value<base::Currency>(), base::Currency::fromString("2,50"));
    EXPECT_EQ(model.index(2, 3).data().toString(), QStringLiteral("49,9"));
    EXPECT_EQ(model.index(1, 1).data(ui::KeyRole).toInt(), 2);

    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("ABACATE")));
    // The dot groups thousands and the comma marks decimals, so this is stored as 1234,56.
    EXPECT_TRUE(model.setData(model.index(1, 3), QStringLiteral("1.234,56")));
    EXPECT_TRUE(model.removeRow(0));
    query.close();
    EXPECT_EQ(model.rowCount(), 0);
    // Reopening reads the rows again, so the edits must have left the model's memory. With row 0
    // deleted three of four rows remain, and the edited row moves up from 1 to 0.
    query.open();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("ABACATE"));
    EXPECT_EQ(model.index(0, 3).data(ui::ColumnRole).value<base::Currency>(), base::Currency::fromString("1234,56"));
}

// A query reading its first page: the grid scrolled to its end gets the rest as rows added after
// those shown, and the view stays where it was.
TEST_F(GridTest, ScrolledToTheEnd_TheRestOfAFirstPageComesAsNewRows)
{
    // Codes 5 to 60 add 56 rows to the four already there, 60 in total.
    for (int i = 5; i <= 60; ++i)
        connection().execSQL(QStringLiteral("insert into TABELA_PRECO (CODIGO, DESCRICAO, FKEMPRESA, ATIVO, ACRESCIMO) "
                                            "values (:C, :D, 1, 'S', 1)"),
                             {{QStringLiteral("C"), i}, {QStringLiteral("D"), QStringLiteral("ITEM %1").arg(i)}});
    connection().commit();
    // Set before showGrid opens the query, so the first read stops at 20 rows.
    query.setFirstPage(20);
    showGrid();
    ASSERT_EQ(grid.model()->rowCount(), 20);
    int inseridas = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int primeira, int ultima) {
        // Rows 0 to 19 are loaded, so the new ones start at 20. The span is inclusive: 20 to 59
        // counts 59 - 20 + 1 = 40.
        EXPECT_EQ(primeira, 20);
        inseridas += ultima - primeira + 1;
    });
    // Counts model resets. A reset would make the view drop its scroll position and current row,
    // so the rest has to arrive as insertions.
    int zeradas = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++zeradas; });
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    // Lets queued work triggered by the scrolling run before the counts are checked.
    QApplication::processEvents();
    EXPECT_EQ(inseridas, 40);
    EXPECT_EQ(zeradas, 0);
    ASSERT_EQ(grid.model()->rowCount(), 60);
    EXPECT_EQ(column(0).last(), QStringLiteral("60"));
    EXPECT_GT(grid.verticalScrollBar()->value(), 0) << "the view stays down where it was scrolled";
    // Reading the remaining rows must not leave the dataset on the last one.
    EXPECT_EQ(query.recNo(), 1) << "the current row is not moved";
    EXPECT_FALSE(model.canFetchMore({}));
}

TEST_F(GridTest, TitleClick_SortsByThatColumnAndToggles)
{
    showGrid();
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), 200);

    // The first click sorts ascending and marks the title with ">>" and bold type; a second click
    // on the same title reverses the order.
    clickTitle(1);
    EXPECT_EQ(column(1), (QStringList{"ABACAXI", "BORRACHA", "CANETA", "MOUSE"}));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral(">>Descrição"));
    EXPECT_TRUE(grid.model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    clickTitle(1);
    EXPECT_EQ(column(1), (QStringList{"MOUSE", "CANETA", "BORRACHA", "ABACAXI"}));
    EXPECT_EQ(grid.sortOrder(), Qt::DescendingOrder);

    // Money sorts by value, not by its text; another column starts ascending again.
    clickTitle(3);
    // Sorted as text, "49,90" would come before "7,99".
    EXPECT_EQ(column(3), (QStringList{"1,00", "2,50", "7,99", "49,90"}));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
}

TEST_F(GridTest, SortHandler_LetsTheScreenOrderItsQuery)
{
    showGrid();
    QStringList asked;
    // With a handler set, a title click hands over the field and the order, and the handler reads
    // the query again in that order. The grid keeps the toggle itself: the second click asks for
    // DESC though the query was closed and reopened in between.
    grid.setSortHandler([&](int, const QString &field, Qt::SortOrder order) {
        asked << field + (order == Qt::AscendingOrder ? " ASC" : " DESC");
        query.close();
        query.setSql("select CODIGO, DESCRICAO, ATIVO, ACRESCIMO from TABELA_PRECO order by " +
                     QString(field == "ACRESCIMO" ? "ACRESCIMO" : "DESCRICAO") + (order == Qt::AscendingOrder ? " asc" : " desc"));
        query.open();
    });
    clickTitle(1);
    clickTitle(1);
    EXPECT_EQ(asked, (QStringList{"DESCRICAO ASC", "DESCRICAO DESC"}));
    EXPECT_EQ(column(1), (QStringList{"MOUSE", "CANETA", "BORRACHA", "ABACAXI"}));
}

TEST_F(GridTest, Rows_AlternateTheirColours)
{
    showGrid();
    // Rows 0 and 2 share one colour and row 1 has the other, so the colour goes by the row's
    // position in the grid.
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor("#E7ECF1"));
    EXPECT_EQ(grid.model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor("#F5F8FA"));
    EXPECT_EQ(grid.model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor("#E7ECF1"));
}

TEST_F(GridTest, CheckBoxColumn_ShowsAndStoresSN)
{
    ScriptedDialogs script;
    model.setReadOnly(false);
    grid.setReadOnly(false);
    showGrid();
    // Row 1 is the table with code 2, the one that is not active, so its box starts unchecked.
    const QModelIndex ativo = grid.model()->index(1, 2);
    EXPECT_EQ(grid.model()->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(ativo.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(ativo.flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(grid.model()->setData(ativo, Qt::Checked, Qt::CheckStateRole));
    // Setting a cell through the model need not leave the query on that row, so the record is
    // located before its field is read.
    query.locate("CODIGO", 2);
    EXPECT_EQ(query.fieldByName("ATIVO").asString(), QStringLiteral("S"));
}

TEST_F(GridTest, ReadOnlyGrid_DoesNotEditNorDelete)
{
    // Neither the model nor the grid had setReadOnly called, so this checks their default state.
    showGrid();
    EXPECT_FALSE(grid.model()->index(0, 1).flags() & Qt::ItemIsEditable);
    grid.setCurrentIndex(grid.model()->index(0, 0));
    ScriptedDialogs script; // no dialog expected
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(query.recordCount(), 4);
}

TEST_F(GridTest, CtrlDel_AsksAndDeletesTheCurrentRow)
{
    model.setReadOnly(false);
    grid.setReadOnly(false);
    showGrid();
    grid.setCurrentIndex(grid.model()->index(2, 1));
    ScriptedDialogs script;
    // The first answer is no and the record must stay. The second is yes and removes code 3, shown
    // in row 2.
    script.expectQuestion(false, QStringLiteral("Excluir registro?"));
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(query.recordCount(), 4);
    script.expectQuestion(true);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_FALSE(query.locate("CODIGO", 3));
}

TEST_F(GridTest, Enter_GoesToTheNextColumnThenTheNextRow)
{
    model.setReadOnly(false);
    grid.setReadOnly(false);
    showGrid();
    // Column 2 is the last but one, so the first Return reaches column 3 and the second wraps to
    // column 0 of the next row.
    grid.setCurrentIndex(grid.model()->index(0, 2));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 3));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 0));
}

TEST_F(GridTest, EditableCell_EnterStoresTheValueAndGoesOn)
{
    ScriptedDialogs script;
    model.setReadOnly(false);
    grid.setReadOnly(false);
    // Here the price is column 2 and the last one, so Enter after editing it must go to the start
    // of the next row.
    grid.setColumns({{"CODIGO", "Código", 60, false, true}, {"DESCRICAO", "Descrição", 200}, {"ACRESCIMO", "Preço", 80}});
    showGridWithColumnsAsSet();
    EXPECT_FALSE(grid.model()->index(0, 0).flags() & Qt::ItemIsEditable) << "a read-only column";
    grid.setCurrentIndex(grid.model()->index(0, 2));
    QTest::keyClick(&grid, Qt::Key_F2); // opens the cell editor
    QWidget *editor = QApplication::focusWidget();
    // The focus must have moved to an editor widget; if it were still on the grid, the keys below
    // would go to the grid instead of a cell.
    ASSERT_NE(editor, &grid);
    // Selects the old value so that the typed one replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("12,34"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits and closes from the event loop
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 0));
    ASSERT_TRUE(query.locate("CODIGO", 1));
    EXPECT_EQ(query.fieldByName("ACRESCIMO").asCurrency(), base::Currency::fromString(QStringLiteral("12,34")));
}

TEST_F(GridTest, CurrentRow_FollowsTheDatasetBothWays)
{
    showGrid();
    clickTitle(1); // sorted: ABACAXI (code 2) first
    grid.setCurrentIndex(grid.model()->index(0, 0));
    // Choosing a row in the grid moves the dataset, even though sorting has put code 2 in row 0.
    // The locate below goes the other way and moves the grid.
    EXPECT_EQ(query.fieldByName("CODIGO").asInteger(), 2);
    ASSERT_TRUE(query.locate("CODIGO", 3));
    EXPECT_EQ(grid.currentIndex().row(), 3); // MOUSE is last by name
}

// A small sample screen: a search edit, the grid and the buttons of the list screens.
class SampleListForm : public ui::Form {
public:
    // The form uses the caller's model without owning it through this parameter, so the model has
    // to outlive the form. In the test below the fixture's model does.
    explicit SampleListForm(ui::DatasetModel &model)
    {
        setWindowTitle(QStringLiteral("Grupos"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(localizar);
        layout->addWidget(grid);
        auto *buttons = new QHBoxLayout;
        for (const auto &[key, text] : {std::pair{"F2", "Novo"}, {"F3", "Alterar"}, {"F4", "Imprimir"}})
            buttons->addWidget(new QPushButton(ui::buttonCaption(key, text), this));
        layout->addLayout(buttons);
        localizar->setUpperCase(true);
        grid->setDatasetModel(&model);
        grid->setColumns({{"CODIGO", "Código", 70}, {"DESCRICAO", "Descrição", 220}, {"ATIVO", "Ativo", 60, true},
                          {"ACRESCIMO", "Preço", 90, false, false, "#,##0.00"}});
        bindKey(Qt::Key_F2, [this] { calls << "novo"; });
        bindKey(Qt::Key_F3, [this] { calls << "alterar"; });
        bindKey(Qt::Key_F5, [this] { calls << "atualizar"; });
        bindKey(Qt::Key_Escape, [this] { calls << "sair"; });
        resize(480, 300);
    }
    ui::Edit *localizar = new ui::Edit(this);
    ui::Grid *grid = new ui::Grid(this);
    QStringList calls;
};

TEST_F(GridTest, SampleForm_KeysSortingAndScreenshot)
{
    SampleListForm form(model);
    query.open();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.localizar->setFocus();
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_Escape})
        QTest::keyClick(form.localizar, key);
    EXPECT_EQ(form.calls, (QStringList{"novo", "alterar", "atualizar", "sair"}));
    // F2 would open the grid's cell editor: with the grid focused it still reaches the form.
    form.grid->setFocus();
    QTest::keyClick(form.grid, Qt::Key_F2);
    EXPECT_EQ(form.calls.last(), QStringLiteral("novo"));

    // Sorts without a mouse click; ABACAXI comes first, as after a first click on that title.
    form.grid->sortByTitle(1);
    EXPECT_EQ(form.grid->model()->index(0, 1).data().toString(), QStringLiteral("ABACAXI"));

    // Saved so that the variable can be put back: the picture goes to a temporary folder for the
    // checks, and the run's own setting must hold for what follows. An unset variable also reads
    // as empty, hence the unset in that case.
    const QByteArray given = qgetenv("SCREENSHOTS_DIR");
    // Has to stay alive until the picture has been loaded, as the file lies in this folder.
    testsupport::TempDir shots;
    qputenv("SCREENSHOTS_DIR", shots.path().toLocal8Bit());
    const QString path = testsupport::screenshot(&form, QStringLiteral("sample_list_form"));
    if (given.isEmpty())
        qunsetenv("SCREENSHOTS_DIR");
    else
        qputenv("SCREENSHOTS_DIR", given);
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The first two data rows carry the two row colours (sampled inside the description cells).
    const QRect first = form.grid->visualRect(form.grid->model()->index(0, 1));
    const QRect second = form.grid->visualRect(form.grid->model()->index(1, 1));
    // visualRect is relative to the grid's viewport, but the picture shows the whole form, so this
    // offset is added to each cell.
    const QPoint origin = form.grid->viewport()->mapTo(&form, QPoint(0, 0));
    const auto pixelAt = [&](const QRect &cell) {
        // A point near the top right corner of the cell, away from the left-aligned text, so that
        // the background is sampled and not a letter.
        return QColor(image.pixel(origin + QPoint(cell.right() - 3, cell.top() + 2)));
    };
    EXPECT_EQ(pixelAt(second), QColor("#F5F8FA"));
    const QColor firstColour = pixelAt(first); // the first row may be the selected one
    EXPECT_TRUE(firstColour == QColor("#E7ECF1") || firstColour == QColor(Qt::gray)) << firstColour.name().toStdString();

    // Kept for people to look at when the run names a folder.
    testsupport::screenshot(&form, QStringLiteral("sample_list_form"));
}

TEST(ScreenshotTest, WithoutTheFolderSet_WritesNothing)
{
    // Cleared here so that the result does not depend on how the run was started; with no folder
    // set, screenshot returns an empty path.
    qunsetenv("SCREENSHOTS_DIR");
    QWidget w;
    EXPECT_EQ(testsupport::screenshot(&w, QStringLiteral("nada")), QString());
}

} // namespace
