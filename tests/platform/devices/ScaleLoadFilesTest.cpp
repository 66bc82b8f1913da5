// Scale load files: every model's files for a fixture of weighed, unit and EAN items against
// golden files, the layout table itself against its written description, progress and errors.
//
// Source of the layouts: the makers' published load-file layouts as we know them (Toledo's MGV
// ITENSMGV.TXT/TXITENS.TXT, Filizola's CADTXT.TXT/SETORTXT.TXT and the Urano, Ramuza and Triunfo
// loaders' item files); no published example file was at hand to compare with, so the goldens
// follow the field tables in tests/data/devices/carga/LAYOUTS.txt, which the test below keeps
// equal to the code's tables, position by position.
#include "Golden.h"

#include "platform/base/Error.h"
#include "platform/devices/ScaleLoadFiles.h"
#include "platform/devices/ScaleLoadLayouts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace devices;

namespace {

const char *const kModelNames[] = {
    "modFilizola", "modToledo", "modUrano", "modUranoS", "modToledoMGV5", "modToledoMGV6",
    "modToledoMGV7", "modUranoURF32", "modRamuza", "modToledoMGV5Ver1", "modTriunfoRdc429",
};

// Weighed bread, a unit cake whose name runs past one description line, an EAN-13 cheese; sector
// 1 without a name and validity in days, as the back office fills them.
void fillFixture(ScaleLoadFiles &carga)
{
    const struct {
        qint64 code;
        const char *description;
        const char *price;
        LoadFileSaleKind kind;
        int validity;
    } rows[] = {
        {1, "PÃO FRANCÊS", "12,90", LoadFileSaleKind::tpvPeso, 1},
        {25, "BOLO DE CENOURA COM COBERTURA DE CHOCOLATE; GRANULADO", "18,5", LoadFileSaleKind::tpvUnidade, 3},
        {123456, "QUEIJO MUSSARELA FATIADO", "39,899", LoadFileSaleKind::tpvEAN13, 10},
    };
    for (const auto &r : rows) {
        ScaleLoadItem &item = carga.novoItem();
        item.ModeloEtiqueta = 1;
        item.Tipo = r.kind;
        item.Setor.Codigo = 1;
        item.Setor.Descricao.clear();
        item.Codigo = r.code;
        item.Descricao = QString::fromUtf8(r.description);
        item.ValorVenda = base::Currency::fromString(QString::fromLatin1(r.price));
        item.Validade = r.validity;
    }
}

class LoadFileGolden : public testing::TestWithParam<int> {};

TEST_P(LoadFileGolden, EveryFileOfTheModelMatchesItsGolden)
{
    const auto model = LoadFileModel(GetParam());
    testsupport::TempDir dir;
    ScaleLoadFiles carga;
    carga.setModelo(model);
    fillFixture(carga);
    QList<std::tuple<QString, int, int>> progress;
    carga.OnProgresso = [&](const QString &m, int step, int total) { progress.append({m, step, total}); };
    const QStringList written = carga.GerarArquivos(dir.path());
    ASSERT_EQ(written.size(), loadFileNames(model).size());
    for (const QString &name : loadFileNames(model)) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        devicestest::expectGolden(QStringLiteral("carga/%1/%2").arg(QLatin1String(kModelNames[GetParam()]), name), f.readAll());
    }
    ASSERT_EQ(progress.size(), 3 * written.size());
    EXPECT_EQ(progress.last(), std::make_tuple(QStringLiteral("Gerando arquivo %1...").arg(loadFileNames(model).last()), 3, 3));
}

INSTANTIATE_TEST_SUITE_P(Models, LoadFileGolden, testing::Range(0, 11),
                         [](const auto &info) { return std::string(kModelNames[info.param]); });

// The written description of the layouts: per model and file, each field's positions, width and
// content. Kept as a golden so that a change of a table shows in review beside its files.
QByteArray describeLayouts()
{
    QByteArray out;
    for (int m = 0; m < 11; ++m) {
        for (const LoadFileSpec &file : loadFileSpecs(LoadFileModel(m))) {
            out += QByteArray(kModelNames[m]) + " - " + file.fileName
                   + (file.separator ? QByteArray(" (campos separados por \"") + file.separator + "\")" : QByteArray(" (largura fixa)"))
                   + " - tipo: peso " + file.kinds.weight + ", unidade " + file.kinds.unit + ", EAN-13 " + file.kinds.ean13 + "\n";
            int pos = 1;
            for (const LoadFieldSpec &f : file.fields) {
                const QByteArray where = file.separator ? QByteArray("até ") + QByteArray::number(f.width)
                                                        : QByteArray::number(pos) + "-" + QByteArray::number(pos + f.width - 1);
                out += "  " + where.leftJustified(10, ' ') + " " + QByteArray(f.name)
                       + (f.source == LoadField::Constant ? QByteArray(" = \"") + f.constant + "\"" : QByteArray())
                       + (f.source == LoadField::Zeros ? QByteArray(" (zeros)") : QByteArray()) + "\n";
                pos += f.width;
            }
        }
    }
    return out;
}

TEST(ScaleLoadFiles, LayoutTablesMatchTheirWrittenDescription)
{
    devicestest::expectGolden(QStringLiteral("carga/LAYOUTS.txt"), describeLayouts());
}

// Toledo MGV6, positions from its ITENSMGV.TXT table: 1-2 department, 3 kind, 4-9 item,
// 10-15 price in cents, 16-18 validity, 19-43 and 44-68 the description lines; 150 characters.
TEST(ScaleLoadFiles, ToledoRecordFieldByField)
{
    ScaleLoadFiles carga;
    fillFixture(carga);
    const QStringList r = loadFileRecords(LoadFileModel::modToledoMGV6, QStringLiteral("ITENSMGV.TXT"), carga.Produtos);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1].size(), 150);
    EXPECT_EQ(r[1].mid(0, 2), QStringLiteral("01"));
    EXPECT_EQ(r[1].mid(2, 1), QStringLiteral("1"));
    EXPECT_EQ(r[1].mid(3, 6), QStringLiteral("000025"));
    EXPECT_EQ(r[1].mid(9, 6), QStringLiteral("001850"));
    EXPECT_EQ(r[1].mid(15, 3), QStringLiteral("003"));
    EXPECT_EQ(r[1].mid(18, 25), QStringLiteral("BOLO DE CENOURA COM COBER"));
    EXPECT_EQ(r[1].mid(43, 25), QStringLiteral("TURA DE CHOCOLATE; GRANUL"));
    EXPECT_EQ(r[2].mid(9, 6), QStringLiteral("003990")); // 39,899 rounds half away from zero
    EXPECT_EQ(r[2].mid(2, 1), QStringLiteral("2"));
}

// Filizola CADTXT.TXT: 1-6 code, 7 kind (P/U), 8-29 description, 30-36 price in cents, 37-39
// validity.
TEST(ScaleLoadFiles, FilizolaRecordFieldByField)
{
    ScaleLoadFiles carga;
    fillFixture(carga);
    const QStringList r = loadFileRecords(LoadFileModel::modFilizola, QStringLiteral("CADTXT.TXT"), carga.Produtos);
    EXPECT_EQ(r[0], QString::fromUtf8("000001PPÃO FRANCÊS           0001290001"));
    EXPECT_EQ(r[1], QStringLiteral("000025UBOLO DE CENOURA COM CO0001850003"));
}

TEST(ScaleLoadFiles, EmptyOrMissingFolderRaises)
{
    ScaleLoadFiles carga;
    fillFixture(carga);
    try {
        carga.GerarArquivos(QStringLiteral("  "));
        FAIL();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Diretório não informado."));
    }
    testsupport::TempDir dir;
    try {
        carga.GerarArquivos(dir.file(QStringLiteral("nao-existe")));
        FAIL();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Diretório não encontrado: %1").arg(dir.file(QStringLiteral("nao-existe"))));
    }
}

TEST(ScaleLoadFiles, CodesAndPricesBeyondTheFieldAreRefusedNotCut)
{
    testsupport::TempDir dir;
    ScaleLoadFiles carga;
    carga.setModelo(LoadFileModel::modToledoMGV6);
    fillFixture(carga);
    carga.Produtos[0].Codigo = 1234567;
    try {
        carga.GerarArquivos(dir.path());
        FAIL();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("O campo \"Código do item\" do item 1234567 (1234567) não cabe nos 6 dígitos do arquivo ITENSMGV.TXT."));
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("ITENSMGV.TXT"))));
    carga.Produtos[0].Codigo = 1;
    carga.Produtos[0].ValorVenda = base::Currency(10000);
    EXPECT_THROW(carga.GerarArquivos(dir.path()), base::Error);
}

} // namespace
