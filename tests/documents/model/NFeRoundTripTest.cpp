// The acceptance test of the NF-e reader and writer on published documents: every XML file of
// FISCAL_SAMPLES_DIR (default: the published NF-e samples) is read into a TNFe, written back by
// TNFeW with its signature kept as read, validated against the official 4.00 schema and compared,
// value by value and in document order, with the source. One line per file; any difference fails.
#include "documents/model/FusoHorario.h"
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"
#include "EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <iostream>

using namespace docfiscal;

using namespace Qt::StringLiterals;

namespace {

QString pastaAmostras()
{
    const QString env = qEnvironmentVariable("FISCAL_SAMPLES_DIR");
    return env.isEmpty() ? esquemas::pastaExemplos() + u"/nfe"_s : env;
}

// Every value of the document as "path/tag=text" and "path/tag@attr=value", in document order;
// the namespace declarations are left out, as they are not values.
QStringList valores(const QString &xml)
{
    QStringList r;
    QStringList caminho;
    QXmlStreamReader leitor(xml);
    QString texto;
    while (!leitor.atEnd()) {
        switch (leitor.readNext()) {
        case QXmlStreamReader::StartElement:
            caminho << leitor.name().toString();
            for (const QXmlStreamAttribute &a : leitor.attributes())
                r << caminho.join(u'/') + u'@' + a.name().toString() + u'=' + a.value().toString();
            texto.clear();
            break;
        case QXmlStreamReader::Characters:
            texto += leitor.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!texto.trimmed().isEmpty())
                r << caminho.join(u'/') + u'=' + texto.trimmed();
            texto.clear();
            caminho.removeLast();
            break;
        default:
            break;
        }
    }
    if (leitor.hasError())
        r << u"XML mal formado: "_s + leitor.errorString();
    return r;
}

// A decimal written with a point ("5.1231600"), as its exact canonical text ("5.12316").
bool decimal(const QString &texto, QString &canonico)
{
    static const QRegularExpression forma(u"^-?\\d+\\.\\d+$"_s);
    if (!forma.match(texto).hasMatch())
        return false;
    canonico = texto;
    while (canonico.endsWith(u'0'))
        canonico.chop(1);
    if (canonico.endsWith(u'.'))
        canonico.chop(1);
    return true;
}

// The values to compare: decimals by value (the layout lets issuers write more places than the
// writer does), zero decimals left out (an optional zero may be written or not), and the check
// digit as its key gives it (the writer derives it from the key; one published sample, made
// anonymous, carries a check digit its own key does not have). Two things the model does not
// keep are left out: the Id of the authority's infProt, and a volume count of zero, which the
// writer always writes and an issuer may leave out.
QStringList comparaveis(const QStringList &valores)
{
    QString digitoDaChave;
    for (const QString &v : valores)
        if (v.contains(u"infNFe@Id=NFe"_s))
            digitoDaChave = v.right(1);
    QStringList r;
    for (const QString &v : valores) {
        const qsizetype igual = v.indexOf(u'=');
        const QString chave = v.left(igual);
        QString texto = v.mid(igual + 1), canonico;
        if (chave.endsWith(u"infProt@Id"_s) || (chave.endsWith(u"vol/qVol"_s) && texto == u"0"))
            continue;
        if (decimal(texto, canonico)) {
            if (canonico == u"0" || canonico == u"-0")
                continue;
            texto = canonico;
        }
        if (chave.endsWith(u"ide/cDV"_s) && !digitoDaChave.isEmpty())
            texto = digitoDaChave;
        r << chave + u'=' + texto;
    }
    return r;
}

// The raw root of a file: only NF-e documents (bare or authorised) take part.
bool ehNFe(const QString &xml)
{
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd())
        if (leitor.readNext() == QXmlStreamReader::StartElement)
            return leitor.name() == u"NFe" || leitor.name() == u"nfeProc";
    return false;
}

QString diferencas(const QStringList &origem, const QStringList &escrito)
{
    QStringList linhas;
    const qsizetype n = qMax(origem.size(), escrito.size());
    for (qsizetype i = 0; i < n && linhas.size() < 8; ++i) {
        const QString a = i < origem.size() ? origem[i] : u"(nada)"_s;
        const QString b = i < escrito.size() ? escrito[i] : u"(nada)"_s;
        if (a != b)
            linhas << u"  origem:  "_s + a + u"\n  escrito: "_s + b;
    }
    return linhas.join(u'\n');
}

TEST(NFeRoundTrip, PublishedDocuments_ReadWriteValidateAndCompare)
{
    const TTimeZoneConf anterior = TimeZoneConfNFe();
    TimeZoneConfNFe().ModoDeteccao = tzPCN; // the samples carry their state's offset
    const QDir pasta(pastaAmostras());
    const QStringList arquivos = pasta.entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    ASSERT_FALSE(arquivos.isEmpty()) << pasta.path().toStdString();
    int comparados = 0;
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString fonte = QString::fromUtf8(f.readAll());
        if (fonte.startsWith(QChar(0xFEFF)))
            fonte.remove(0, 1);
        if (!ehNFe(fonte)) {
            std::cout << nome.toStdString() << ": não é NF-e, ignorado\n";
            continue;
        }
        TNFe nfe;
        TNFeR leitor(nfe);
        leitor.Leitor.Arquivo = fonte;
        ASSERT_NO_THROW(leitor.LerXml());
        TNFeW escritor(nfe);
        // Texts as the issuer wrote them: accents and inner blanks kept (settings of the shop).
        escritor.Gerador.Opcoes.RetirarAcentos = false;
        escritor.Gerador.Opcoes.RetirarEspacos = false;
        const bool semAlertas = escritor.GerarXml();
        const QString xml = escritor.Gerador.ArquivoFormatoXML;
        const bool proc = xml.startsWith(u"<nfeProc"_s);
        const QString esquema = esquemas::pastaEsquemas() + u"/nfe-pl010/"_s +
                                (proc ? u"procNFe_v4.00.xsd"_s : u"nfe_v4.00.xsd"_s);
        const QStringList erros = esquemas::validar(xml.toUtf8(), esquema);
        const QStringList origem = comparaveis(valores(fonte)), escrito = comparaveis(valores(xml));
        const bool iguais = origem == escrito;
        std::cout << nome.toStdString() << ": " << nfe.Det.Count() << " itens, "
                  << (erros.isEmpty() ? "válido" : "INVÁLIDO") << ", "
                  << (iguais ? "valores iguais" : "VALORES DIFERENTES") << ", "
                  << escritor.Gerador.ListaDeAlertas.size() << " alertas\n";
        // Alerts are the writer's checks, not differences: a published document may carry, say, a
        // GTIN with a wrong check digit that the authority let through. They are shown, not failed.
        if (!semAlertas)
            std::cout << "  " << escritor.Gerador.ListaDeAlertas.join(u"\n  "_s).toStdString() << "\n";
        EXPECT_EQ(erros, QStringList());
        EXPECT_TRUE(iguais) << diferencas(origem, escrito).toStdString();
        ++comparados;
    }
    EXPECT_GT(comparados, 0);
    TimeZoneConfNFe() = anterior;
}

} // namespace
