// The recording report double that screen tests install instead of the engine.
#include "support/relatorio/ReportFixtures.h"

#include "platform/base/Paths.h"
#include "support/RecordingReport.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// What a registration screen's print does: its list and the company, the template, a preview.
void imprimeGrupos(const std::shared_ptr<report::Table> &grupos, const QString &situacao)
{
    // Goes through the replaceable factory, so with a RecordingReports alive this code gets the
    // double without knowing it.
    std::unique_ptr<report::Report> r = report::createReport();
    r->loadFromFile(QStringLiteral("Relatorio\\RelProdutosGrupo.fr3"));
    r->setDataset(QStringLiteral("frxDBEmpresa"), makeEmpresa());
    r->setDataset(QStringLiteral("frxDBProduto"), grupos);
    r->setVariable(QStringLiteral("TITULO"), QStringLiteral("LISTAGEM"));
    // situacao is captured by value, so the callback does not depend on the argument's lifetime.
    // Returning false leaves the other names as they are; returning true hands over the new value.
    r->setVariableCallback([situacao](const QString &name, QVariant &value) {
        if (name != QLatin1String("PARAMETRO"))
            return false;
        value = QStringLiteral(" | SITUAÇÃO:") + situacao;
        return true;
    });
    r->showPreview();
}

TEST(RecordingReport, RecordsTemplateDatasetRowsAndVariablesAtPrepareTime)
{
    testsupport::TempDir dir;
    base::ProgramFolderOverride folder(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Relatorio"));
    ASSERT_TRUE(QFile::copy(dataFile(QStringLiteral("RelProdutosGrupo.fr3")), dir.file(QStringLiteral("Relatorio/RelProdutosGrupo.fr3"))));
    // Must exist before createReport is called, since it is what makes the factory return
    // recording reports.
    testsupport::RecordingReports reports;

    auto produtos = makeManyProdutos(3, QStringLiteral("BEBIDAS"));
    imprimeGrupos(produtos, QStringLiteral("Ativos"));
    // Added after the preview on purpose: the record must still show three rows, which proves that
    // it does not follow later changes to the table.
    produtos->append({99, QStringLiteral("DEPOIS"), QStringLiteral("X"), QString(), 1});

    const testsupport::ReportRecord &rec = reports.last();
    EXPECT_EQ(rec.templateName, QStringLiteral("Relatorio\\RelProdutosGrupo.fr3"));
    EXPECT_EQ(rec.actions, (QStringList{"load Relatorio\\RelProdutosGrupo.fr3", "prepare", "preview"}));
    const auto &prep = rec.last();
    EXPECT_TRUE(prep.templateFound);
    // Asked in lower case although it was set as frxDBProduto: names are matched without regard to
    // case.
    const report::Table *rows = prep.dataset(QStringLiteral("frxdbproduto"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rowCount(), 3) << "rows as they were when the report was prepared";
    EXPECT_EQ(rows->value(2, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("PRODUTO NUMERO 3"));
    // makeManyProdutos prices row n at n plus ten cents, so the first row costs 1,10.
    EXPECT_EQ(rows->value(0, QStringLiteral("PR_VENDA")).value<base::Currency>(), base::Currency::fromString("1,10"));
    ASSERT_TRUE(prep.dataset(QStringLiteral("frxDBEmpresa")));
    EXPECT_EQ(prep.dataset(QStringLiteral("frxDBEmpresa"))->value(0, QStringLiteral("FANTASIA")).toString(),
              QStringLiteral("MERCADINHO BOA VISTA"));
    // This value came only from the callback, so the double must have asked it when preparing.
    EXPECT_EQ(prep.variable(QStringLiteral("PARAMETRO")).toString(), QStringLiteral(" | SITUAÇÃO:Ativos"));
    EXPECT_EQ(prep.variable(QStringLiteral("TITULO")).toString(), QStringLiteral("LISTAGEM"));
    EXPECT_FALSE(prep.variable(QStringLiteral("RODAPE")).isValid()) << "template defaults are the engine's, not the screen's";
}

TEST(RecordingReport, KeepsOneRecordPerReportAndTellsAMissingTemplate)
{
    // No template is copied into this folder, so both reports are prepared without one.
    testsupport::TempDir dir;
    base::ProgramFolderOverride folder(dir.path());
    testsupport::RecordingReports reports;
    imprimeGrupos(makeManyProdutos(1, QStringLiteral("A")), QStringLiteral("Todos"));
    imprimeGrupos(makeManyProdutos(2, QStringLiteral("B")), QStringLiteral("Inativos"));
    ASSERT_EQ(reports.records().size(), 2u);
    EXPECT_EQ(reports.records()[0]->last().dataset(QStringLiteral("frxDBProduto"))->rowCount(), 1);
    // The first last() picks the latest report and the second its latest preparation. The sizes 1
    // and 2 tell the two reports apart.
    EXPECT_EQ(reports.last().last().dataset(QStringLiteral("frxDBProduto"))->rowCount(), 2);
    // The missing template is recorded, yet the datasets and variables are still there to check.
    EXPECT_FALSE(reports.last().last().templateFound);
    EXPECT_EQ(reports.last().last().variable(QStringLiteral("PARAMETRO")).toString(), QStringLiteral(" | SITUAÇÃO:Inativos"));
}

TEST(RecordingReport, FactoryIsRestoredAfterTheGuard)
{
    {
        // The inner block ends the guard's life, and its destructor puts the earlier factory back.
        testsupport::RecordingReports reports;
        EXPECT_TRUE(dynamic_cast<testsupport::RecordingReport *>(report::createReport().get()));
    }
    // With the guard gone, the same call must no longer give a recording report.
    EXPECT_FALSE(dynamic_cast<testsupport::RecordingReport *>(report::createReport().get()));
}

} // namespace
