// A published document's samples, and its elements compared before and after a round trip.
#include "support/esquemas/IdaEVolta.h"

#include "support/esquemas/EsquemasFiscais.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace idavolta {

// Finds the sample files of one document kind and flattens XML texts into lists of lines that can
// be compared one by one. The folder comes from the environment variable when it is set and not
// empty, otherwise from the repository's samples. Files are chosen by the root element of their
// text, not by name. A test flattens the source and the rewritten text with elementos and, when
// the lists differ, shows the place with diferencas.
QString Amostras::pasta() const
{
    const QString env = qEnvironmentVariable(variavel);
    return env.isEmpty() ? esquemas::pastaExemplos() + u'/' + subpasta : env;
}

bool Amostras::ehDoTipo(const QString &xml) const
{
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd())
        if (leitor.readNext() == QXmlStreamReader::StartElement)
            return raizes.contains(leitor.name().toString());
    return false;
}

QStringList Amostras::lista() const
{
    QStringList doTipo;
    // Sorting by name keeps the order the same on each run. A file that cannot be opened reads as
    // empty text and so is left out.
    for (const QString &nome : QDir(pasta()).entryList({u"*.xml"_s}, QDir::Files, QDir::Name))
        if (ehDoTipo(ler(nome)))
            doTipo << nome;
    return doTipo;
}

QString Amostras::ler(const QString &nome) const
{
    QFile f(QDir(pasta()).filePath(nome));
    QString texto = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

namespace {

QString porValor(const QString &texto)
{
    // Only digits with a point qualify, so "100" keeps its zeros, while "10.00" loses two zeros
    // and then the point to give "10".
    static const QRegularExpression decimal(u"^-?\\d+\\.\\d+$"_s);
    if (!decimal.match(texto).hasMatch())
        return texto;
    QString valor = texto;
    while (valor.endsWith(u'0'))
        valor.chop(1);
    if (valor.endsWith(u'.'))
        valor.chop(1);
    return valor;
}

} // namespace

QStringList elementos(const QString &xml, const QString &namespaceProprio)
{
    QStringList lista;
    QStringList caminho;
    // Kept as positions, since the text of an element is known only at its end tag, after its line
    // was added.
    QList<qsizetype> abertos; // each open element's line in `lista`
    QString texto;
    bool folha = true;
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd()) {
        switch (leitor.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The kind's own namespace goes without saying; another (the signature's) is shown.
            const QString ns = leitor.namespaceUri().toString();
            caminho << (ns == namespaceProprio ? QString() : u'{' + ns + u'}') +
                           leitor.name().toString();
            QStringList atributos;
            for (const QXmlStreamAttribute &a : leitor.attributes())
                atributos << a.name().toString() + u'=' + a.value().toString();
            std::sort(atributos.begin(), atributos.end());
            lista << caminho.join(u'/') + u'{' + atributos.join(u' ') + u'}';
            abertos << lista.size() - 1;
            texto.clear();
            folha = true;
            break;
        }
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, so they are joined.
            texto += leitor.text();
            break;
        case QXmlStreamReader::EndElement:
            // `folha` is still true only if no child closed since this start tag. For
            // <a><b>1</b></a>, the end of b writes "a/b{}=1" and clears it, so a stays "a{}".
            if (folha)
                lista[abertos.last()] += u'=' + porValor(texto.trimmed());
            abertos.removeLast();
            caminho.removeLast();
            texto.clear();
            folha = false;
            break;
        default:
            break;
        }
    }
    // The error becomes a line of its own, so a text cut short does not pass for a complete,
    // shorter document.
    if (leitor.hasError())
        lista << u"XML mal formado: "_s + leitor.errorString();
    return lista;
}

QString diferencas(const QStringList &origem, const QStringList &escrito)
{
    // From the first line that differs: a missing or extra element shifts everything after it.
    qsizetype i = 0;
    while (i < origem.size() && i < escrito.size() && origem[i] == escrito[i])
        ++i;
    QStringList linhas;
    // Shows three pairs from the first difference. Equal lists would give three pairs of "(nada)"
    // rather than an empty text, so call it only for lists that differ.
    for (qsizetype j = i; j < i + 3; ++j)
        linhas << u"  origem:  "_s + (j < origem.size() ? origem[j] : u"(nada)"_s) + u"\n  escrito: "_s +
                      (j < escrito.size() ? escrito[j] : u"(nada)"_s);
    return linhas.join(u'\n');
}

} // namespace idavolta
