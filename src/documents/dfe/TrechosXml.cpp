/*
 * Finds, copies and re-declares pieces of XML through string searches and regular expressions,
 * with no parser and no state kept between calls that affects a result. ElementoCopiado is built
 * on TextoEntre, and ComDeclaracaoUTF8 asks DeclaraUTF8 before it replaces the declaration with
 * the help of SemDeclaracaoXML. SepararDocumentos stands alone and consumes its text from the
 * front, one document at a time.
 */
#include "documents/dfe/TrechosXml.h"

#include "documents/dfe/FuncoesFiscais.h"

#include <QFile>
#include <QRegularExpression>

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

// The opening tag is matched without attributes. When the element is missing, the result is still
// an empty pair, <tag></tag>, not an empty string.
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
    // The ampersand must go first; otherwise the "&lt;" made from "<" would be escaped again into
    // "&amp;lt;".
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

bool DeclaraUTF8(const QString &xml)
{
    const QString inicio = xml.left(50).toLower();
    const qsizetype encoding = inicio.indexOf(u"encoding"_s);
    return encoding >= 0 && inicio.indexOf(u"utf-8"_s, encoding) > 0;
}

QString VersaoDoXML(const QString &xml)
{
    // [^?!] passes over the XML declaration and comment openings, and [^>] keeps the attribute
    // search within one tag.
    static const QRegularExpression versao(QStringLiteral("<[^?!][^>]*?\\sversao\\s*=\\s*[\"']([^\"']*)[\"']"));
    return versao.match(xml).captured(1);
}

bool FalhaSoap(const QString &corpo, QString &motivo)
{
    static const QRegularExpression falha(QStringLiteral("<(\\w+:)?Fault[\\s>]"));
    if (!falha.match(corpo).hasMatch())
        return false;
    // Text carries the reason in SOAP 1.2 and faultstring in SOAP 1.1. `motivo` is written only
    // once a Fault was found.
    static const QRegularExpression texto(QStringLiteral("<(?:\\w+:)?(?:Text|faultstring)[^>]*>([^<]*)<"));
    motivo = texto.match(corpo).captured(1).trimmed();
    if (motivo.isEmpty())
        motivo = QStringLiteral("Falha SOAP");
    return true;
}

QString SemDeclaracaoXML(QString xml)
{
    static const QRegularExpression declaracao(u"^\\s*<\\?xml[^>]*\\?>\\s*"_s);
    return xml.remove(declaracao);
}

QString ComDeclaracaoUTF8(const QString &xml)
{
    return DeclaraUTF8(xml) ? xml : u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + SemDeclaracaoXML(xml);
}

QStringList SepararDocumentos(QString texto, const QString &documento, const QStringList &envoltorios,
                              const QString &protocolo)
{
    const QString fecha = u"</"_s + documento + u'>';
    const QString nomes = envoltorios.join(u'|');
    // The blank or '>' after the name keeps a wrapper from matching a longer element name that
    // begins the same way.
    const QRegularExpression abreEnvoltorio(u"^(<\\?xml[^>]*\\?>\\s*)?<("_s + nomes + u")[\\s>]"_s);
    const QRegularExpression fechaEnvoltorio(u"^(\\s*<"_s + protocolo + u"\\b.*?</"_s + protocolo + u">)?\\s*</("_s +
                                                 nomes + u")>"_s,
                                             QRegularExpression::DotMatchesEverythingOption);
    QStringList pecas;
    texto = texto.trimmed();
    // Each pass removes at least one closing tag from the front, so the loop ends.
    for (qsizetype fim = texto.indexOf(fecha); fim >= 0; fim = texto.indexOf(fecha)) {
        qsizetype corte = fim + fecha.size();
        if (abreEnvoltorio.match(texto).hasMatch()) {
            // Matching on the view that starts at the cut lets ^ anchor there, and makes
            // capturedEnd a length that can be added to `corte`. Without a match the piece ends at
            // the document's own closing tag.
            const QRegularExpressionMatch m = fechaEnvoltorio.match(QStringView(texto).mid(corte));
            if (m.hasMatch())
                corte += m.capturedEnd();
        }
        pecas << texto.left(corte);
        texto = texto.mid(corte).trimmed();
    }
    return pecas;
}

} // namespace dfe
