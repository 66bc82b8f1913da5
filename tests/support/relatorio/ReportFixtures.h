// Builders of report datasets and readers of the PDF files the report tests produce.
#pragma once

#include "platform/base/Currency.h"
#include "platform/report/DataSource.h"

#include <QStringList>

#include <memory>

namespace reporttest {

struct Produto {
    int codigo;
    QString descricao;
    QString grupo;
    QString codBarra;
    base::Currency preco;
};

// The company record as the templates see it, with a small PNG logo.
std::shared_ptr<report::Table> makeEmpresa();
std::shared_ptr<report::Table> makeProdutos(const std::vector<Produto> &produtos);
// `count` products of one group, codes 1..count, price code,10 each ("R$ 1,10", "R$ 2,10" ...).
std::shared_ptr<report::Table> makeManyProdutos(int count, const QString &grupo);
// Size rows (FK_PRODUTO, GRADE, QTD) for the detail band.
std::shared_ptr<report::Table> makeGrades(const std::vector<std::tuple<int, QString, int>> &rows);

// A file under tests/data/report.
QString dataFile(const QString &name);
// The text of each page of a PDF, through pdftotext -layout.
QStringList pdfPages(const QString &pdfPath);
// The number of images in a PDF, through pdfimages -list.
int pdfImageCount(const QString &pdfPath);
// Decodes the barcodes of an image file with zbarimg; each symbol's data, in order.
QStringList decodeBarcodes(const QString &imagePath);

} // namespace reporttest
