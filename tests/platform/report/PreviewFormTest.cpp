// The preview window offscreen: pages, navigation keys, the notice of a missing template, the
// export buttons; printing on the computer's printers.
#include "support/relatorio/ReportFixtures.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/report/Engine.h"
#include "platform/report/ui/PreviewForm.h"
#include "platform/report/ui/Printing.h"
#include "platform/ui/QtDialogs.h"
#include "support/Artifacts.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Drives the preview window on an offscreen display and checks what it shows, what its buttons
// write and what reaches a printer. The constructor builds a temporary program folder with one
// template, freezes the clock and gives the engine its datasets, so that a test has only to load
// the template, take the prepared pages and open a form on them. Dialogs are replaced before a
// button is triggered, because the answer must be waiting when the form asks. The handlers for
// preview, notices and printers are shared by the whole program, so tests that change them keep
// the previous ones and put them back.
class PreviewFormTest : public testing::Test {
protected:
    PreviewFormTest() : m_folder(m_dir.path()), m_clock(QDateTime(QDate(2026, 3, 5), QTime(14, 30)))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Relatorio"));
        // The copy goes under Relatorio in the overridden program folder, which is where
        // loadFromFile finds a template given by its bare name.
        QFile::copy(dataFile(QStringLiteral("RelProdutosGrupo.fr3")), m_dir.file(QStringLiteral("Relatorio/RelProdutosGrupo.fr3")));
        m_engine.setDataset(QStringLiteral("frxDBEmpresa"), makeEmpresa());
        // Four products in three groups, already in group order. Each group starts a new page, so
        // the report has three pages: BEBIDAS with two rows, then LIMPEZA and PADARIA with one
        // each. The page counts expected by the tests below depend on this.
        m_engine.setDataset(QStringLiteral("frxDBProduto"), makeProdutos({
            {1, "REFRIGERANTE COLA 2L", "BEBIDAS", "789100010010", base::Currency::fromString("8,99")},
            {2, "AGUA MINERAL 500ML", "BEBIDAS", "789100010011", base::Currency::fromString("2,50")},
            {3, "DETERGENTE NEUTRO 500ML", "LIMPEZA", "789100010012", base::Currency::fromString("3,49")},
            {4, "PAO FRANCES KG", "PADARIA", "789100010015", base::Currency::fromString("16,80")}}));
        // Both rows carry the key 1, so they are details of the cola only.
        m_engine.setDataset(QStringLiteral("frxDBGrade"), makeGrades({{1, "P", 3}, {1, "G", 7}}));
        m_engine.setMasterDetail(QStringLiteral("frxDBProduto"), QStringLiteral("frxDBGrade"), {"CODIGO"}, {"FK_PRODUTO"});
        m_engine.setVariable(QStringLiteral("PARAMETRO"), QStringLiteral(" ORDERNADO P/ DESCRIÇÃO "));
    }

    // Gathers the text of each QLabel below the widget at any depth, hidden ones included, so a
    // test can look for a text without knowing which label holds it.
    static QStringList labels(const QWidget &w)
    {
        QStringList out;
        for (const QLabel *l : w.findChildren<QLabel *>())
            out << l->text();
        return out;
    }

    // Declaration order matters: m_folder is built from m_dir.path(), so m_dir must come first.
    // Destruction runs backwards, so the engine and the overrides are gone before the folder is
    // removed.
    testsupport::TempDir m_dir;
    base::ProgramFolderOverride m_folder;
    base::ClockOverride m_clock;
    report::Engine m_engine;
};

TEST_F(PreviewFormTest, ShowsPagesAndMovesWithTheKeys)
{
    ASSERT_TRUE(m_engine.loadFromFile(QStringLiteral("RelProdutosGrupo.fr3")));
    report::PreviewForm form(m_engine.prepared());
    form.show();
    EXPECT_TRUE(labels(form).contains(QStringLiteral("Página 1 de 3")));
    testsupport::screenshot(&form, QStringLiteral("report_preview"));
    QTest::keyClick(&form, Qt::Key_PageDown);
    // currentPage counts from 0 while the label counts from 1: index 1 is the second page, and
    // index 2 goes with "Página 3 de 3".
    EXPECT_EQ(form.currentPage(), 1);
    QTest::keyClick(&form, Qt::Key_End);
    EXPECT_EQ(form.currentPage(), 2);
    EXPECT_TRUE(labels(form).contains(QStringLiteral("Página 3 de 3")));
    // The form is already at index 2, the last of three pages, so one more step must not move it
    // to 3.
    QTest::keyClick(&form, Qt::Key_PageDown);
    EXPECT_EQ(form.currentPage(), 2) << "stays on the last page";
    QTest::keyClick(&form, Qt::Key_Home);
    EXPECT_EQ(form.currentPage(), 0);
    QTest::keyClick(&form, Qt::Key_Plus);
    // One press of the plus key must bring the zoom to exactly 1.25.
    EXPECT_DOUBLE_EQ(form.zoom(), 1.25);
}

// The preview opens inside the screen's free area (the offscreen screen is smaller than the
// window's own size), its button bar in sight and the page scrolling under it.
TEST_F(PreviewFormTest, OpensInsideTheScreenWithItsButtonsInSight)
{
    ASSERT_TRUE(m_engine.loadFromFile(QStringLiteral("RelProdutosGrupo.fr3")));
    report::PreviewForm form(m_engine.prepared());
    form.show();
    // Lets the pending show, resize and layout events run; geometry read before them could still
    // be that of an unplaced window.
    QApplication::processEvents();
    const QRect area = form.screen()->availableGeometry();
    // On a screen of 820 or more the window would fit without being shrunk, and the checks below
    // would prove nothing.
    ASSERT_LT(area.height(), 820) << "the test needs a screen smaller than the preview's own size";
    // frameGeometry counts the window's frame too, so borders and title bar must also fit in the
    // free area.
    EXPECT_TRUE(area.contains(form.frameGeometry())) << form.frameGeometry().height() << " in " << area.height();
    const QList<QToolBar *> barras = form.findChildren<QToolBar *>();
    // Fatal on purpose, since barras[0] is read next.
    ASSERT_EQ(barras.size(), 1);
    // mapTo turns the bar's own origin into the form's coordinates; the whole bar, not just its
    // corner, must lie within the form.
    EXPECT_TRUE(form.rect().contains(QRect(barras[0]->mapTo(&form, QPoint(0, 0)), barras[0]->size())));
}

TEST_F(PreviewFormTest, MissingTemplate_WarnsThroughDialogsAndKeepsTheNoticeOnScreen)
{
    testsupport::ScriptedDialogs dialogs;
    // Queued before the load, because the warning is raised while loadFromFile runs.
    dialogs.expectWarning(QStringLiteral("Relatório não encontrado"));
    // The setters return the handler they replace. Both are emptied first, so what the test sees
    // comes from installPreviewWindow and not from an earlier installation.
    const auto previousPreview = report::setPreviewHandler({});
    const auto previousNotice = report::setNoticeHandler({});
    report::installPreviewWindow();
    EXPECT_FALSE(m_engine.loadFromFile(QStringLiteral("RelGrupo.fr3")));
    QStringList seen;
    // Registered before showPreview because the window is read and closed from inside this
    // callback. The labels are copied to seen, as the widget is no longer there to ask afterwards.
    testsupport::quandoModal<QWidget>([&seen](QWidget *w) {
        seen = labels(*w);
        testsupport::screenshot(w, QStringLiteral("report_preview_missing_template"));
        w->close();
    });
    m_engine.showPreview();
    // Restored before the expectations, so later tests get the handlers they started with whatever
    // the result here.
    report::setPreviewHandler(previousPreview);
    report::setNoticeHandler(previousNotice);
    EXPECT_TRUE(seen.contains(QStringLiteral("Relatório não encontrado: ") + m_dir.file(QStringLiteral("Relatorio/RelGrupo.fr3"))));
    // A report without its template still yields one page, which carries the notice.
    EXPECT_TRUE(seen.contains(QStringLiteral("Página 1 de 1")));
}

// Clicks the toolbar button with that caption, as the user does.
void clickButton(QWidget &form, const QString &caption)
{
    // Triggers the action directly, without mouse events, and stops at the first match so that a
    // caption found twice runs only once.
    for (QAction *a : form.findChildren<QAction *>())
        if (a->text() == caption) {
            a->trigger();
            return;
        }
    // ADD_FAILURE marks the test as failed but does not leave it, so the caller goes on to its own
    // checks.
    ADD_FAILURE() << "no button " << caption.toStdString();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, which then fails the startsWith check for
    // any non-empty beginning.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One row per export button; the same test body runs for each row.
struct ExportCase {
    const char *name;
    // Read with fromLatin1, so a caption with accents must not be written here as UTF-8.
    const char *button;
    // Includes the dot, as it is appended directly to a file name or title.
    const char *suffix;
    QByteArray start;     // what the written file begins with
    // An empty value skips this check.
    QByteArray contains;  // and a piece of the report it carries
};
// ctest and gtest list the case by its name, not its bytes.
void PrintTo(const ExportCase &c, std::ostream *os) { *os << c.name; }

// Joins the fixture's engine and folder with gtest's parameter support, so TEST_P bodies can use
// both m_engine and GetParam().
class PreviewExportTest : public PreviewFormTest, public testing::WithParamInterface<ExportCase> {};

TEST_P(PreviewExportTest, WritesTheChosenFile_CancelWritesNothing)
{
    const ExportCase &c = GetParam();
    const QString caption = QString::fromLatin1(c.button);
    ASSERT_TRUE(m_engine.loadFromFile(QStringLiteral("RelProdutosGrupo.fr3")));
    const auto pages = m_engine.prepared();
    report::PreviewForm form(pages);
    form.show();
    // A second folder, apart from the one with the template, so that an empty listing really means
    // that the export left nothing.
    testsupport::TempDir out;
    const QString path = out.file(QStringLiteral("relatorio") + QLatin1String(c.suffix));

    testsupport::ScriptedDialogs dialogs;
    // The question offers the report's title as the file name.
    dialogs.expect(testsupport::ScriptedDialogs::Kind::SaveFile, path, pages->title + QLatin1String(c.suffix));
    // The trigger runs the whole export before returning, so the file can be read straight after
    // it.
    clickButton(form, caption);
    // Fatal, because at(0) on an empty list would be out of range.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).caption, caption);
    const QByteArray written = readAll(path);
    testsupport::guardaArtefato(QStringLiteral("relatorios/pre-visualizacao-exportada") + QLatin1String(c.suffix), written);
    EXPECT_TRUE(written.startsWith(c.start)) << written.left(16).toStdString();
    EXPECT_TRUE(c.contains.isEmpty() || written.contains(c.contains));

    // Cancelled: nothing written, nothing else asked or told.
    QFile::remove(path);
    // An empty path stands for the user cancelling the question.
    dialogs.expect(testsupport::ScriptedDialogs::Kind::SaveFile, QString());
    clickButton(form, caption);
    // The list keeps growing: one question from the first export and one from this, with no
    // message in between.
    EXPECT_EQ(dialogs.shown().size(), 2);
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would also
    // be caught.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // A place that cannot be written: the user is told, and no file appears.
    const QString unwritable = out.file(QStringLiteral("nao-existe/relatorio") + QLatin1String(c.suffix));
    dialogs.expect(testsupport::ScriptedDialogs::Kind::SaveFile, unwritable);
    // Queued after the save question, in the order in which the form raises them: first the path
    // is chosen, then writing to it fails.
    dialogs.expectError(QStringLiteral("Não foi possível gravar o arquivo ") + unwritable);
    clickButton(form, caption);
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The PDF row checks only the header; the spreadsheet row expects the UTF-8 byte order mark and a
// product name. The last argument names the cases, which gtest requires to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Buttons, PreviewExportTest,
                         testing::Values(ExportCase{"Pdf", "Exportar PDF", ".pdf", "%PDF-", {}},
                                         ExportCase{"Planilha", "Exportar Planilha", ".csv", "\xEF\xBB\xBF",
                                                    "REFRIGERANTE COLA 2L"}),
                         [](const testing::TestParamInfo<ExportCase> &info) { return std::string(info.param.name); });

// The program's own dialogs: Qt's save dialog opens over the preview with the report's name.
TEST_F(PreviewFormTest, ExportAsksInTheSaveDialogOfTheProgram)
{
    ASSERT_TRUE(m_engine.loadFromFile(QStringLiteral("RelProdutosGrupo.fr3")));
    const auto pages = m_engine.prepared();
    report::PreviewForm form(pages);
    form.show();
    form.activateWindow();
    ui::QtDialogs qtDialogs;
    // Puts the previous dialogs back even when an ASSERT leaves the test early. It is declared
    // after qtDialogs and so destroyed before it, and the program never keeps a pointer to a dead
    // object.
    struct Install {
        ui::Dialogs *previous;
        ~Install() { ui::setDialogs(previous); }
    } install{ui::setDialogs(&qtDialogs)};
    testsupport::TempDir out;
    const QString chosen = out.file(QStringLiteral("escolhido.pdf"));
    struct Seen {
        QString title;
        QStringList filters, selected;
        bool saving = false;
    } seen;
    // Schedules the answer to the next dialog. The click blocks in the dialog's own event loop, so
    // the answer must be set up beforehand and run from that loop through a zero timer. accept is
    // captured by value because the parameter is gone when the timer fires; the rest lives in the
    // test body.
    auto answer = [&](bool accept) {
        QTimer::singleShot(0, [&, accept] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no save dialog";
                // Closing an unexpected modal window lets the click return, so the test fails
                // instead of hanging.
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            // Read before answering, while the dialog still holds the name and filter it opened
            // with.
            seen = {d->windowTitle(), d->nameFilters(), d->selectedFiles(), d->acceptMode() == QFileDialog::AcceptSave};
            if (!accept) {
                d->reject();
                return;
            }
            d->selectFile(chosen);
            // accept is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog *>(d)->accept();
        });
    };
    answer(false);
    clickButton(form, QStringLiteral("Exportar PDF"));
    EXPECT_EQ(seen.title, QStringLiteral("Exportar PDF"));
    EXPECT_TRUE(seen.saving);
    EXPECT_EQ(seen.filters, QStringList{QStringLiteral("Arquivo PDF (*.pdf)")});
    ASSERT_EQ(seen.selected.size(), 1);
    // The leading slash makes the whole file name match, so a longer name that merely ends in the
    // title would fail.
    EXPECT_TRUE(seen.selected.at(0).endsWith(u'/' + pages->title + QStringLiteral(".pdf"))) << seen.selected.at(0).toStdString();
    EXPECT_FALSE(QFile::exists(chosen));

    answer(true);
    clickButton(form, QStringLiteral("Exportar PDF"));
    EXPECT_TRUE(readAll(chosen).startsWith("%PDF-"));
}

// The printers the program installs with the preview window, for the preview's print button and
// Report::print.
using PrintingTest = PreviewFormTest;

TEST_F(PrintingTest, PrintOnAnUnknownPrinter_FailsWithItsName)
{
    ASSERT_TRUE(m_engine.loadFromFile(QStringLiteral("RelProdutosGrupo.fr3")));
    const auto previousPreview = report::setPreviewHandler({});
    const auto previousNotice = report::setNoticeHandler({});
    const auto previousPrinter = report::setPrinterHandler({});
    report::installPreviewWindow();
    // The message is compared as well as the type, so a plain EXPECT_THROW is not enough.
    // ADD_FAILURE is used rather than FAIL, which would return before the handlers are restored.
    try {
        m_engine.print(QStringLiteral("Impressora Que Nao Existe"));
        ADD_FAILURE() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impressora não encontrada: Impressora Que Nao Existe"));
    }
    // An empty name is refused as well.
    EXPECT_THROW(m_engine.print(QString()), base::Error);
    report::setPreviewHandler(previousPreview);
    report::setNoticeHandler(previousNotice);
    report::setPrinterHandler(previousPrinter);
}

TEST_F(PrintingTest, PrinterOutput_PrintsTheChosenPageRange)
{
    ASSERT_TRUE(m_engine.loadFromFile(QStringLiteral("RelProdutosGrupo.fr3")));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.file(QStringLiteral("impresso.pdf")));
    // Pages are counted from 1 and the end is cut to the report's length: 2 to 9 of a three-page
    // report prints pages 2 and 3.
    report::printReport(*m_engine.prepared(), printer, 2, 9);
    testsupport::guardaArquivoArtefato(QStringLiteral("relatorios/impressao-paginas-2-a-3.pdf"), printer.outputFileName());
    const QStringList pages = pdfPages(printer.outputFileName());
    ASSERT_EQ(pages.size(), 2);
    // The printed numbers stay those of the full report: the first sheet of the output still says
    // page 2 of 3.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("GRUPO: LIMPEZA")) && pages[0].contains(QStringLiteral("Pág.2 de 3")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("GRUPO: PADARIA")) && pages[1].contains(QStringLiteral("Pág.3 de 3")));
}

} // namespace
