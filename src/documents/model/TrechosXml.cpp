#include "documents/model/TrechosXml.h"

#include <QFile>

namespace docfiscal {

using namespace Qt::StringLiterals;

QString TextoEntre(const QString &texto, const QString &inicio, const QString &fim)
{
    const qsizetype a = texto.indexOf(inicio);
    if (a < 0)
        return {};
    const qsizetype b = texto.indexOf(fim, a + inicio.size());
    return b < 0 ? QString() : texto.mid(a + inicio.size(), b - a - inicio.size());
}

QString ElementoCopiado(const QString &fonte, const QString &tag)
{
    const QString abre = u'<' + tag + u'>';
    const QString fecha = u"</"_s + tag + u'>';
    return abre + TextoEntre(fonte, abre, fecha) + fecha;
}

QString LerTextoUtf8(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace docfiscal
