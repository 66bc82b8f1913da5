// The NF-e the document benchmarks work on: a published sample grown to the wanted number of items.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <stdexcept>

namespace benchnfe {

// The published sample with its first item repeated `itens` times, renumbered, unsigned.
inline QString nfeComItens(int itens)
{
    QFile f(QStringLiteral(RIDA_SOURCE_DIR "/tests/data/fiscal-samples/nfe/35180834128745000152550010000476861118934859-nfe.xml"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("sample not found");
    const QString amostra = QString::fromUtf8(f.readAll());
    QString nfe = amostra.mid(amostra.indexOf(QStringLiteral("<NFe ")),
                              amostra.indexOf(QStringLiteral("</NFe>")) + 6 - amostra.indexOf(QStringLiteral("<NFe ")));
    nfe.remove(QRegularExpression(QStringLiteral("<Signature .*?</Signature>"),
                                  QRegularExpression::DotMatchesEverythingOption));
    static const QRegularExpression det(QStringLiteral("<det nItem=\"\\d+\">.*?</det>\\s*"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch primeiro = det.match(nfe);
    const qsizetype onde = primeiro.capturedStart();
    nfe.remove(det);
    QString texto;
    for (int i = 1; i <= itens; ++i)
        texto += QString(primeiro.captured()).replace(QRegularExpression(QStringLiteral("nItem=\"\\d+\"")),
                                                      QStringLiteral("nItem=\"%1\"").arg(i));
    nfe.insert(onde, texto);
    return nfe;
}

} // namespace benchnfe
