// Reading and writing back a published NF-e, and comparing the two texts element by element.
#include "IdaEVoltaNFe.h"

#include "documents/dfe/FusoHorario.h"
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace idavolta {

// Loads sample NF-e texts, passes them through reader and writer, and turns XML into lists of
// lines that can be compared. A test takes names from amostras, loads one with lerAmostra, gives
// the text to reescrever, and compares the elementos of both texts, calling diferencas when they
// differ. The schema accessors lend the validators the tests run on those texts. reescrever
// changes the shared NF-e time zone setting while it works and puts it back at the end.
QString pastaAmostras()
{
    const QString env = qEnvironmentVariable("FISCAL_SAMPLES_DIR");
    return env.isEmpty() ? esquemas::pastaExemplos() + u"/nfe"_s : env;
}

bool ehNFe(const QString &xml)
{
    QXmlStreamReader leitor(xml);
    // Only the first start tag decides. On empty or broken text the reader reports its error,
    // atEnd turns true and the answer is false.
    while (!leitor.atEnd())
        if (leitor.readNext() == QXmlStreamReader::StartElement)
            return leitor.name() == u"NFe" || leitor.name() == u"nfeProc";
    return false;
}

QStringList amostras()
{
    QStringList nfe;
    for (const QString &nome : QDir(pastaAmostras()).entryList({u"*.xml"_s}, QDir::Files, QDir::Name))
        if (ehNFe(lerAmostra(nome)))
            nfe << nome;
    return nfe;
}

QString lerAmostra(const QString &nome)
{
    QFile f(QDir(pastaAmostras()).filePath(nome));
    // A file that cannot be opened gives an empty text, which ehNFe rejects, so amostras leaves it
    // out.
    QString texto = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

Escrita reescrever(const QString &fonte)
{
    // A copy, not a reference: the next line overwrites the setting this value must restore.
    const TTimeZoneConf anterior = TimeZoneConfNFe();
    TimeZoneConfNFe().ModoDeteccao = tzPCN; // the documents carry their state's offset
    TNFe nfe;
    TNFeR leitor(nfe);
    leitor.Leitor.Arquivo = fonte;
    leitor.LerXml();
    TNFeW escritor(nfe);
    escritor.Gerador.Opcoes.RetirarAcentos = false;
    escritor.Gerador.Opcoes.RetirarEspacos = false;
    escritor.GerarXml();
    TimeZoneConfNFe() = anterior;
    return {escritor.Gerador.ArquivoFormatoXML, escritor.Gerador.ListaDeAlertas};
}

const esquemas::Validador &esquemaProc()
{
    static const esquemas::Validador validador(esquemas::pastaEsquemas() + u"/nfe-pl010/procNFe_v4.00.xsd"_s);
    return validador;
}

const esquemas::Validador &esquemaNFe()
{
    static const esquemas::Validador validador(esquemas::pastaEsquemas() + u"/nfe-pl010/nfe_v4.00.xsd"_s);
    return validador;
}

namespace {

QString porValor(const QString &texto)
{
    static const QRegularExpression decimal(u"^-?\\d+\\.\\d+$"_s);
    // The point is required: without it a code such as "10" would lose its zero and equal "1".
    if (!decimal.match(texto).hasMatch())
        return texto;
    QString valor = texto;
    while (valor.endsWith(u'0'))
        valor.chop(1);
    // "2.00" is "2." by now and ends as "2".
    if (valor.endsWith(u'.'))
        valor.chop(1);
    return valor;
}

} // namespace

QStringList elementos(const QString &xml)
{
    QStringList lista;
    QStringList caminho;
    QList<qsizetype> abertos; // each open element's line in `lista`
    QString texto;
    // True from a start tag until the next end tag, so a parent, closing after its children, gets
    // no text.
    bool folha = true;
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd()) {
        switch (leitor.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The NF-e's own namespace goes without saying; another (the signature's) is shown.
            const QString ns = leitor.namespaceUri().toString();
            caminho << (ns == u"http://www.portalfiscal.inf.br/nfe" ? QString() : u'{' + ns + u'}') +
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
        // Text may arrive in pieces, for instance around CDATA, so it is gathered until the end
        // tag.
        case QXmlStreamReader::Characters:
            texto += leitor.text();
            break;
        case QXmlStreamReader::EndElement:
            // An empty leaf still gets its "=", so an empty element differs from an absent one.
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
    // The error becomes a line of its own, so a text cut short does not pass for a shorter
    // document.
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
    // Three positions are shown even past the end, as "(nada)", so the result says something only
    // for lists that differ.
    for (qsizetype j = i; j < i + 3; ++j)
        linhas << u"  origem:  "_s + (j < origem.size() ? origem[j] : u"(nada)"_s) + u"\n  escrito: "_s +
                      (j < escrito.size() ? escrito[j] : u"(nada)"_s);
    return linhas.join(u'\n');
}

} // namespace idavolta
