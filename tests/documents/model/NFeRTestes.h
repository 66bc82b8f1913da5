// Builders of small NF-e texts and the reading of a text into a new model, for the reader tests.
#pragma once

#include "documents/model/NFeR.h"

#include <QString>

#include <memory>

namespace nfer {

inline const QString kId = QStringLiteral("NFe35180834128745000152550010000474491454651420");

// <NFe><infNFe versao=... Id=...> + corpo + </infNFe></NFe>
inline QString nfe(const QString &corpo, const QString &versao = QStringLiteral("4.00"),
                   const QString &id = kId)
{
    return QStringLiteral("<NFe><infNFe versao=\"%1\" Id=\"%2\">").arg(versao, id) + corpo +
           QStringLiteral("</infNFe></NFe>");
}

// One item with the given product and tax groups' contents.
inline QString det(int n, const QString &prod, const QString &imposto = QString(), const QString &resto = QString())
{
    return QStringLiteral("<det nItem=\"%1\"><prod>").arg(n) + prod + QStringLiteral("</prod><imposto>") + imposto +
           QStringLiteral("</imposto>") + resto + QStringLiteral("</det>");
}

// An item whose imposto holds `imposto`, followed by an empty total so that items are read.
inline QString comImposto(const QString &imposto, const QString &ide = QStringLiteral("<ide><tpNF>1</tpNF></ide>"))
{
    return nfe(ide + det(1, QStringLiteral("<cProd>1</cProd>"), imposto) + QStringLiteral("<total></total>"));
}

// Reads `xml` into a new model; reader errors propagate.
inline std::unique_ptr<docfiscal::TNFe> ler(const QString &xml)
{
    auto doc = std::make_unique<docfiscal::TNFe>();
    docfiscal::TNFeR leitor(*doc);
    leitor.Leitor.Arquivo = xml;
    leitor.LerXml();
    return doc;
}

} // namespace nfer
