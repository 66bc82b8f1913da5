// The acceptance test of the NF-e reader and writer on published documents: every XML file of
// FISCAL_SAMPLES_DIR (default: the published NF-e samples) is read into a TNFe, written back by
// TNFeW with its signature kept as read, validated against the official 4.00 schema and compared,
// value by value and in document order, with the source. One line per file; any difference fails.
#include "documents/dfe/FusoHorario.h"
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "support/nfe/IdaEVoltaNFe.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <iostream>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;

namespace {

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

// Reads `fonte`, writes it back, validates the text written and compares its values with the
// source's; one line of what happened goes to the output under `nome`.
void leEscreveConfere(const QString &nome, const QString &fonte)
{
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
}

TEST(NFeRoundTrip, PublishedDocuments_ReadWriteValidateAndCompare)
{
    const TTimeZoneConf anterior = TimeZoneConfNFe();
    TimeZoneConfNFe().ModoDeteccao = tzPCN; // the samples carry their state's offset
    const QDir pasta(idavolta::pastaAmostras());
    const QStringList arquivos = pasta.entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    ASSERT_FALSE(arquivos.isEmpty()) << pasta.path().toStdString();
    int comparados = 0;
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        const QString fonte = idavolta::lerAmostra(nome);
        if (!idavolta::ehNFe(fonte)) {
            std::cout << nome.toStdString() << ": não é NF-e, ignorado\n";
            continue;
        }
        leEscreveConfere(nome, fonte);
        ++comparados;
    }
    EXPECT_GT(comparados, 0);
    TimeZoneConfNFe() = anterior;
}

// Issuers write infNFe's attributes in either order, and some published documents refer to the
// signed element by a text of their own ("#NFei" and the key): both come back as they were read,
// and the signature block with them, byte for byte.
TEST(NFeRoundTrip, AttributeOrderAndSignatureReference_AsRead)
{
    const TTimeZoneConf anterior = TimeZoneConfNFe();
    TimeZoneConfNFe().ModoDeteccao = tzPCN;
    const QString nome = idavolta::amostras().value(0);
    ASSERT_FALSE(nome.isEmpty());
    QString fonte = idavolta::lerAmostra(nome);
    static const QRegularExpression abertura(u"<infNFe versao=\"([^\"]+)\" Id=\"NFe(\\d{44})\">"_s);
    const QRegularExpressionMatch m = abertura.match(fonte);
    ASSERT_TRUE(m.hasMatch());
    const QString chave = m.captured(2);
    fonte.replace(m.capturedStart(), m.capturedLength(),
                  u"<infNFe Id=\"NFe"_s + chave + u"\" versao=\""_s + m.captured(1) + u"\">"_s);
    const QString referencia = u"Reference URI=\"#NFei"_s + chave + u'"';
    fonte.replace(u"Reference URI=\"#NFe"_s + chave + u'"', referencia);
    ASSERT_TRUE(fonte.contains(referencia));

    leEscreveConfere(nome + u" (Id antes de versao)"_s, fonte);
    const QString escrito = idavolta::reescrever(fonte).xml;
    EXPECT_TRUE(escrito.contains(u"<infNFe Id=\"NFe"_s + chave + u"\" versao=\""_s));
    const auto assinatura = [](const QString &xml) {
        const qsizetype ini = xml.indexOf(u"<Signature"_s), fim = xml.indexOf(u"</Signature>"_s);
        QString bloco = ini >= 0 && fim > ini ? xml.mid(ini, fim - ini) : QString();
        static const QRegularExpression entre(u">\\s+<"_s);
        return bloco.replace(entre, u"><"_s).trimmed();
    };
    EXPECT_EQ(assinatura(escrito).toStdString(), assinatura(fonte).toStdString());
    TimeZoneConfNFe() = anterior;
}

} // namespace
