// Report test data and the poppler/zbar readers that check what the engine wrote.
#include "support/relatorio/ReportFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

namespace reporttest {

// Builds report tables in memory and reads finished output back through command-line tools. The
// make functions create a table from its column names and append rows, whose values must follow
// the order of those columns. The readers run pdftotext, pdfimages or zbarimg as a child process,
// wait up to a minute and turn its standard output into lists or counts. When a tool fails to
// finish they record a test failure and return an empty list or -1, so the calling test goes on.
std::shared_ptr<report::Table> makeEmpresa()
{
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(QColor(20, 80, 160));
    QPainter p(&logo);
    p.fillRect(16, 16, 32, 32, Qt::white);
    // The painter must let go of the image before it is saved.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    auto t = std::make_shared<report::Table>(QStringList{"CODIGO", "FANTASIA", "RAZAO", "LOGOMARCA"});
    t->append({1, QStringLiteral("MERCADINHO BOA VISTA"), QStringLiteral("BOA VISTA COMÉRCIO DE ALIMENTOS LTDA"), png});
    return t;
}

std::shared_ptr<report::Table> makeProdutos(const std::vector<Produto> &produtos)
{
    auto t = std::make_shared<report::Table>(QStringList{"CODIGO", "DESCRICAO", "GRUPO", "CODBARRA", "PR_VENDA"});
    for (const Produto &p : produtos)
        t->append({p.codigo, p.descricao, p.grupo, p.codBarra, QVariant::fromValue(p.preco)});
    return t;
}

std::shared_ptr<report::Table> makeManyProdutos(int count, const QString &grupo)
{
    std::vector<Produto> produtos;
    for (int i = 1; i <= count; ++i) {
        // Product 7 gets the barcode 789000000007, twelve digits in all, and a price of 7 plus
        // 0.10, as the raw value 1000 is a tenth.
        produtos.push_back({i, QStringLiteral("PRODUTO NUMERO %1").arg(i), grupo,
                            QStringLiteral("789%1").arg(i, 9, 10, QLatin1Char('0')),
                            base::Currency(i) + base::Currency::fromRaw(1000)});
    }
    return makeProdutos(produtos);
}

std::shared_ptr<report::Table> makeGrades(const std::vector<std::tuple<int, QString, int>> &rows)
{
    auto t = std::make_shared<report::Table>(QStringList{"FK_PRODUTO", "GRADE", "QTD"});
    for (const auto &[produto, grade, qtd] : rows)
        t->append({produto, grade, qtd});
    return t;
}

QString dataFile(const QString &name)
{
    return QStringLiteral(REPORT_TEST_DATA "/") + name;
}

QStringList pdfPages(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdfPath, QStringLiteral("-")});
    // A tool that cannot be started also ends up here, because the wait then returns false.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdfPath.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    // pdftotext ends each page with a form feed, so three pages split into four pieces and the
    // blank last one is dropped.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

int pdfImageCount(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdfimages failed on " << pdfPath.toStdString();
        return -1;
    }
    // Two heading lines, then one line per image.
    return int(QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size()) - 2;
}

QStringList decodeBarcodes(const QString &imagePath)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), imagePath});
    // The exit code is not checked: zbarimg reports a picture without symbols through it, and here
    // that is simply an empty list.
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "zbarimg did not finish";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace reporttest
