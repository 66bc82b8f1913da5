#include "documents/dfe/TrechosXml.h"

#include "documents/dfe/FuncoesFiscais.h"

#include <QFile>

namespace dfe {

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

QString EscaparAtributoXML(const QString &valor)
{
    QString r = valor;
    r.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s).replace(u'"', u"&quot;"_s);
    return r;
}

QString ElementoTextoXML(const QString &tag, const QString &valor)
{
    return u'<' + tag + u'>' + FiltrarTextoXML(false, valor, false, false) + u"</"_s + tag + u'>';
}

bool XMLContemAssinatura(const QString &xml)
{
    return xml.contains(u"<signature"_s, Qt::CaseInsensitive);
}

} // namespace dfe
