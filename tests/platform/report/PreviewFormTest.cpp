// The preview window offscreen: pages, navigation keys, the notice of a missing template.
#include "ReportFixtures.h"

#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/report/Engine.h"
#include "platform/report/ui/PreviewForm.h"
#include "support/ScriptedDialogs.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

class PreviewFormTest : public testing::Test {
protected:
    PreviewFormTest() : m_folder(m_dir.path()), m_clock(QDateTime(QDate(2026, 3, 5), QTime(14, 30)))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Relatorio"));
        QFile::copy(dataFile(QStringLiteral("RelProdutosGrupo.fr3")), m_dir.file(QStringLiteral("Relatorio/RelProdutosGrupo.fr3")));
        m_engine.setDataset(QStringLiteral("frxDBEmpresa"), makeEmpresa());
        m_engine.setDataset(QStringLiteral("frxDBProduto"), makeProdutos({
            {1, "REFRIGERANTE COLA 2L", "BEBIDAS", "789100010010", base::Currency::fromString("8,99")},
            {2, "AGUA MINERAL 500ML", "BEBIDAS", "789100010011", base::Currency::fromString("2,50")},
            {3, "DETERGENTE NEUTRO 500ML", "LIMPEZA", "789100010012", base::Currency::fromString("3,49")},
            {4, "PAO FRANCES KG", "PADARIA", "789100010015", base::Currency::fromString("16,80")}}));
        m_engine.setDataset(QStringLiteral("frxDBGrade"), makeGrades({{1, "P", 3}, {1, "G", 7}}));
        m_engine.setMasterDetail(QStringLiteral("frxDBProduto"), QStringLiteral("frxDBGrade"), {"CODIGO"}, {"FK_PRODUTO"});
        m_engine.setVariable(QStringLiteral("PARAMETRO"), QStringLiteral(" ORDERNADO P/ DESCRIÇÃO "));
    }

    static QStringList labels(const QWidget &w)
    {
        QStringList out;
        for (const QLabel *l : w.findChildren<QLabel *>())
            out << l->text();
        return out;
    }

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
    EXPECT_EQ(form.currentPage(), 1);
    QTest::keyClick(&form, Qt::Key_End);
    EXPECT_EQ(form.currentPage(), 2);
    EXPECT_TRUE(labels(form).contains(QStringLiteral("Página 3 de 3")));
    QTest::keyClick(&form, Qt::Key_PageDown);
    EXPECT_EQ(form.currentPage(), 2) << "stays on the last page";
    QTest::keyClick(&form, Qt::Key_Home);
    EXPECT_EQ(form.currentPage(), 0);
    QTest::keyClick(&form, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(form.zoom(), 1.25);
}

TEST_F(PreviewFormTest, MissingTemplate_WarnsThroughDialogsAndKeepsTheNoticeOnScreen)
{
    testsupport::ScriptedDialogs dialogs;
    dialogs.expectWarning(QStringLiteral("Relatório não encontrado"));
    const auto previousPreview = report::setPreviewHandler({});
    const auto previousNotice = report::setNoticeHandler({});
    report::installPreviewWindow();
    EXPECT_FALSE(m_engine.loadFromFile(QStringLiteral("RelGrupo.fr3")));
    QStringList seen;
    QTimer::singleShot(0, [&seen] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            seen = labels(*w);
            testsupport::screenshot(w, QStringLiteral("report_preview_missing_template"));
            w->close();
        }
    });
    m_engine.showPreview();
    report::setPreviewHandler(previousPreview);
    report::setNoticeHandler(previousNotice);
    EXPECT_TRUE(seen.contains(QStringLiteral("Relatório não encontrado: ") + m_dir.file(QStringLiteral("Relatorio/RelGrupo.fr3"))));
    EXPECT_TRUE(seen.contains(QStringLiteral("Página 1 de 1")));
}

} // namespace

int main(int argc, char **argv)
{
    // Test discovery runs the executable outside ctest's environment: never look for a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
