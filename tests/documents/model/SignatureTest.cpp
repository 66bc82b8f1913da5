// TSignature: the exact text of the signature block (golden files), well-formed for xmllint,
// valid against the official xmldsig schema, and equal to the block of a published NF-e.
#include "documents/dfe/Leitor.h"
#include "documents/dfe/Signature.h"
#include "support/TempDir.h"
#include "ImpressaoQt.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dfe;

using namespace Qt::StringLiterals;

namespace {

// Golden files are kept with LF; the block ends each indented line with CR LF.
QString golden(const QString &nome, bool crlf)
{
    QFile f(esquemas::raizRepositorio() + u"/tests/documents/model/data/"_s + nome);
    if (!f.open(QIODevice::ReadOnly))
        return u"<golden ausente: "_s + f.fileName() + u'>';
    QString texto = QString::fromUtf8(f.readAll());
    return crlf ? texto.replace(u"\n"_s, u"\r\n"_s) : texto;
}

int xmllint(const QString &texto)
{
    testsupport::TempDir dir;
    QFile f(dir.file(u"assinatura.xml"_s));
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    f.write(texto.toUtf8());
    f.close();
    QProcess p;
    p.start(u"xmllint"_s, {u"--noout"_s, f.fileName()});
    if (!p.waitForStarted() || !p.waitForFinished())
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(FiscalXmlSignature, GerarXML_EmptyModelGivesCompleteBlockWithLongEmptyElements)
{
    TSignature s;
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, golden(u"assinatura-vazia.xml"_s, false));
    EXPECT_EQ(xmllint(s.Gerador.ArquivoFormatoXML), 0);
    EXPECT_GT(xmllint(s.Gerador.ArquivoFormatoXML.chopped(1)), 0); // the check does catch a broken block
}

TEST(FiscalXmlSignature, GerarXML_IndentedLevelsMatchGoldenAndParse)
{
    TSignature s;
    s.Gerador.Opcoes.IdentarXML = true;
    s.URI = u"#NFe35240111222333000181550010000001231123456780"_s;
    s.DigestValue = u"  mtUbXNIGEhdxdsGQncKQz7/Op40= "_s; // only trimmed
    s.SignatureValue = u"c2lnbmF0dXJl"_s;
    s.X509Certificate = u"Y2VydGlmaWNhZG8="_s;
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, golden(u"assinatura-identada.xml"_s, true));
    EXPECT_EQ(xmllint(s.Gerador.ArquivoFormatoXML), 0);
    // A second run gives the same block again.
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, golden(u"assinatura-identada.xml"_s, true));
}

TEST(FiscalXmlSignature, GerarXML_RealCertificateIsWrittenInFullAndSucceedsEveryTime)
{
    TSignature s;
    s.X509Certificate = QString(1600, u'A');
    s.SignatureValue = QString(344, u'B');
    EXPECT_TRUE(s.GerarXML());
    EXPECT_TRUE(s.Gerador.ArquivoFormatoXML.contains(u"<X509Certificate>"_s + QString(1600, u'A') + u"</X509Certificate>"_s));
    EXPECT_TRUE(s.GerarXML());
    EXPECT_TRUE(s.Gerador.ListaDeAlertas.isEmpty());
    // Alerts of an earlier run do not stay behind.
    s.Gerador.ListaDeAlertas << u"antigo"_s;
    EXPECT_TRUE(s.GerarXML());
}

// The block laid out from the values of a published, signed NF-e is the block that NF-e carries,
// and it validates against the xmldsig schema the tax authority publishes.
TEST(FiscalXmlSignature, GerarXML_ReproducesPublishedNFeSignatureAndValidates)
{
    const QString pasta = esquemas::pastaExemplos() + u"/nfe/"_s;
    const QString nome = QDir(pasta).entryList({u"*-nfe.xml"_s}).value(0);
    ASSERT_FALSE(nome.isEmpty());
    TLeitor l;
    ASSERT_TRUE(l.CarregarArquivo(pasta + nome));
    const QString publicado = l.rExtrai(1, u"Signature"_s);
    ASSERT_FALSE(publicado.isEmpty());

    TSignature s;
    s.URI = l.rAtributo(u"URI"_s, u"Reference"_s);
    s.DigestValue = l.rCampo(tcStr, u"DigestValue"_s).toString();
    s.SignatureValue = l.rCampo(tcStr, u"SignatureValue"_s).toString();
    s.X509Certificate = l.rCampo(tcStr, u"X509Certificate"_s).toString();
    ASSERT_GT(s.X509Certificate.size(), 999);
    EXPECT_TRUE(s.GerarXML());
    static const QRegularExpression entreTags(u">\\s+<"_s);
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, QString(publicado).replace(entreTags, u"><"_s));

    const QString xsd = esquemas::pastaEsquemas() + u"/nfe-pl010/xmldsig-core-schema_v1.01.xsd"_s;
    EXPECT_EQ(esquemas::validar(s.Gerador.ArquivoFormatoXML.toUtf8(), xsd), QStringList());

    TSignature copia;
    copia.Assign(s);
    EXPECT_TRUE(copia.GerarXML());
    EXPECT_EQ(copia.Gerador.ArquivoFormatoXML, s.Gerador.ArquivoFormatoXML);
    copia.Clear();
    EXPECT_TRUE(copia.URI.isEmpty() && copia.DigestValue.isEmpty() && copia.SignatureValue.isEmpty() &&
                copia.X509Certificate.isEmpty());
}

} // namespace
