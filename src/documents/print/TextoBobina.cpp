// Tag-language lines for the ESC/POS receipts.
#include "documents/print/TextoBobina.h"

#include "platform/base/Error.h"
#include "platform/devices/PosPrinter.h"

namespace docprint::bobina {

// Builds receipt lines as plain strings with markup tags, fitted to the printer's column count.
// This accessor turns a missing printer into an exception, so callers get a valid reference,
// whereas colunas() accepts null and falls back to a width, letting text be composed without a
// device.
devices::PosPrinter &impressora(devices::PosPrinter *impressora)
{
    if (!impressora)
        throw base::Error(QStringLiteral("Impressora de bobina não associada ao layout."));
    return *impressora;
}

int colunas(const devices::PosPrinter *impressora)
{
    return impressora ? impressora->ColunasFonteNormal() : 42;
}

QString par(const QString &esquerda, const QString &direita, int colunas)
{
    // At least one space must separate the parts: in 42 columns, 20 + 21 characters still share a
    // line, but 21 + 21 leave 0 and are split.
    const int livre = colunas - int(esquerda.size()) - int(direita.size());
    if (livre >= 1)
        return esquerda + QString(livre, u' ') + direita;
    // rightJustified pads but does not cut, so a right part longer than the line keeps all its
    // characters.
    return esquerda + u'\n' + direita.rightJustified(colunas, u' ');
}

QStringList pares(const QList<std::pair<QString, QString>> &pares, int colunas, bool ultimoNegrito)
{
    QStringList linhas;
    for (int i = 0; i < pares.size(); ++i) {
        const QString linha = par(pares[i].first, pares[i].second, colunas);
        // Bold is applied after the padding, because the tag characters would otherwise be counted
        // as columns.
        linhas << (ultimoNegrito && i + 1 == pares.size() ? negrito(linha) : linha);
    }
    return linhas;
}

QString centro(const QString &texto)
{
    return QStringLiteral("<ce>") + texto + QStringLiteral("</ce>");
}

QString negrito(const QString &texto)
{
    return QStringLiteral("<n>") + texto + QStringLiteral("</n>");
}

QString condensado(const QString &texto)
{
    return QStringLiteral("<c>") + texto + QStringLiteral("</c>");
}

} // namespace docprint::bobina
