// Enveloped signatures of the published fiscal documents, signed again with a test A1 and checked
// by xmlsec1 itself and by our own verification.
#include "SecurityFixtures.h"

#include "platform/base/Error.h"
#include "platform/security/XmlSignature.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

namespace {

using security::signXml;
using security::verifyXmlSignature;

// Signs sample documents with a test A1 and checks the result. Each Documento drives one run of
// SignedSample: the old signature is stripped, the element signed, the output compared with the
// input, and both xmlsec1 and verifyXmlSignature asked for a verdict before and after one
// character is changed. The separate XmlSignature tests start mostly from primeiraNFe and cover
// signing again, the reasons given for a failed check, input that cannot be signed, and external
// entities.
struct Documento {
    QString arquivo;
    QString elemento;  // the element with the Id that is signed
    QByteArray alvoDaAlteracao;  // a text inside that element to change one character of
};

void PrintTo(const Documento &d, std::ostream *os) { *os << QFileInfo(d.arquivo).fileName().toStdString(); }

// GoogleTest accepts only letters, digits and underscores in a case name and needs each name to be
// unique within the suite. A long name is cut to 20 + 1 + 24 = 45 characters, keeping both ends
// because the middle tells the samples apart least.
std::string nomeDoCaso(const testing::TestParamInfo<Documento> &info)
{
    QString nome = QFileInfo(info.param.arquivo).completeBaseName();
    nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    // The start names the kind ("cancelameto", "encerramento"), the end the key.
    return (nome.size() > 60 ? nome.left(20) + u'_' + nome.right(24) : nome).toStdString();
}

// The marker paired with each element is a start tag, brackets included, so that alterado lands on
// the first character of its value. It must lie inside the signed element, or the change would not
// disturb the digest.
std::vector<Documento> documentos()
{
    std::vector<Documento> out;
    for (const QString &f : fixtures::amostras(QStringLiteral("nfe"), QStringLiteral("*-nfe.xml")))
        out.push_back({f, QStringLiteral("infNFe"), "<natOp>"});
    for (const QString &f : fixtures::amostras(QStringLiteral("nfe"), QStringLiteral("*-ped-inu.xml")))
        out.push_back({f, QStringLiteral("infInut"), "<xJust>"});
    for (const QString &f : fixtures::amostras(QStringLiteral("mdfe"), QStringLiteral("*-mdfe.xml")))
        out.push_back({f, QStringLiteral("infMDFe"), "<xMunCarrega>"});
    for (const QString &f : fixtures::amostras(QStringLiteral("mdfe"), QStringLiteral("*-ped-eve.xml")))
        out.push_back({f, QStringLiteral("infEvento"), "<dhEvento>"});
    return out;
}

// The document with one character of the value after `marca` changed.
QByteArray alterado(QByteArray xml, const QByteArray &marca)
{
    // Points just past the marker: with "<natOp>" at index 100, at is 107. The marker has to occur
    // in xml, since the position is computed from where it was found.
    const qsizetype at = xml.indexOf(marca) + marca.size();
    // A '1' becomes '2' and anything else becomes '1', so the byte always differs and the length
    // stays the same.
    xml[at] = xml.at(at) == '1' ? '2' : '1';
    return xml;
}

class SignedSample : public testing::TestWithParam<Documento> {};

TEST_P(SignedSample, XmlsecAndOurVerificationAcceptItAndOneChangedCharacterFailsBoth)
{
    const Documento &d = GetParam();
    // The samples' own signatures are removed first, so the output can be compared with a document
    // that had none.
    const QByteArray original = fixtures::semAssinatura(fixtures::leArquivo(d.arquivo));
    ASSERT_FALSE(original.isEmpty()) << d.arquivo.toStdString();

    const security::SignedXml assinado = signXml(original, d.elemento, fixtures::a1Padrao());
    const QString nome = QStringLiteral("assinados/") + QFileInfo(d.arquivo).fileName();
    testsupport::guardaArtefato(nome, assinado.xml);

    // Nothing but the Signature was added, and it is the last child of the element's parent.
    static const QRegularExpression bloco(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
                                                         "<SignedInfo>.*</Signature>"));
    // The dot in bloco does not match line breaks here, so a signature broken over lines would
    // already fail the match below.
    const QString texto = QString::fromUtf8(assinado.xml);
    const QRegularExpressionMatch assinatura = bloco.match(texto);
    ASSERT_TRUE(assinatura.hasMatch());
    // Cutting the signature out must give back the input byte for byte, which shows that signing
    // did not reformat or re-encode the rest.
    EXPECT_EQ(QString(texto).remove(assinatura.capturedStart(), assinatura.capturedLength()).toUtf8(), original);
    // If the next thing after the signature, whitespace aside, is a closing tag, no sibling
    // follows it.
    const QString depois = texto.mid(assinatura.capturedEnd()).trimmed();
    EXPECT_TRUE(depois.startsWith(u"</")) << depois.left(40).toStdString();
    EXPECT_FALSE(assinatura.captured().contains(u'\n')) << "the authorities refuse formatting characters";
    EXPECT_EQ(assinatura.captured().count(QStringLiteral("<X509Certificate>")), 1);
    EXPECT_EQ(security::signatureDigestValue(assinado.xml, d.elemento), assinado.digestValue);
    EXPECT_EQ(QByteArray::fromBase64(assinado.digestValue.toLatin1()).size(), 20);  // SHA-1

    testsupport::TempDir pasta;
    const QString arquivo = pasta.file(QStringLiteral("assinado.xml"));
    {
        // The inner scope closes the file, so its content is flushed to disk before xmlsec1 reads
        // it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(assinado.xml);
    }
    const fixtures::Ferramenta xmlsec = fixtures::xmlsecVerifica(arquivo, d.elemento);
    // The checks on the signature's form have already run by now; the skip leaves out both
    // verifications and the altered document.
    if (!xmlsec.encontrada)
        GTEST_SKIP() << "xmlsec1 is not installed";
    EXPECT_EQ(xmlsec.codigo, 0) << xmlsec.saida.toStdString();
    const security::SignatureCheck nossa = verifyXmlSignature(assinado.xml, d.elemento);
    EXPECT_TRUE(nossa.valid) << nossa.message.toStdString();

    const QByteArray mexido = alterado(assinado.xml, d.alvoDaAlteracao);
    ASSERT_NE(mexido, assinado.xml);
    testsupport::guardaArtefato(QStringLiteral("invalid/") + nome, mexido);
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(mexido);
    }
    EXPECT_NE(fixtures::xmlsecVerifica(arquivo, d.elemento).codigo, 0);
    const security::SignatureCheck falha = verifyXmlSignature(mexido, d.elemento);
    EXPECT_FALSE(falha.valid);
    // The change is in the signed content and not in SignedInfo, so the digest comparison is what
    // must be reported as failing.
    EXPECT_TRUE(falha.message.contains(QStringLiteral("DigestValue"))) << falha.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Samples, SignedSample, testing::ValuesIn(documentos()), nomeDoCaso);

QByteArray primeiraNFe()
{
    return fixtures::semAssinatura(fixtures::leArquivo(fixtures::amostras(QStringLiteral("nfe"), QStringLiteral("*-nfe.xml")).first()));
}

TEST(XmlSignature, KeepsADocumentWithoutDeclarationWithoutOne)
{
    QByteArray xml = primeiraNFe();
    // Drops everything before the root element, the XML declaration included.
    xml.remove(0, xml.indexOf("<nfeProc"));
    const security::SignedXml assinado = signXml(xml, QStringLiteral("infNFe"), fixtures::a1Padrao());
    EXPECT_TRUE(assinado.xml.startsWith("<nfeProc")) << assinado.xml.left(60).toStdString();
    EXPECT_TRUE(verifyXmlSignature(assinado.xml, QStringLiteral("infNFe")).valid);
}

TEST(XmlSignature, SigningAgainReplacesTheSignatureAndAnEmptyBlockIsFilled)
{
    const security::SignedXml primeira = signXml(primeiraNFe(), QStringLiteral("infNFe"), fixtures::a1Padrao());
    // A newly issued certificate, unlike the cached a1Padrao, so finding its base64 in the output
    // proves that the first signer's certificate was replaced.
    const security::Certificate outro = fixtures::a1({});
    const security::SignedXml segunda = signXml(primeira.xml, QStringLiteral("infNFe"), outro);
    // The trailing space keeps SignatureValue and SignatureMethod out of the count.
    EXPECT_EQ(segunda.xml.count("<Signature "), 1);
    EXPECT_EQ(segunda.digestValue, primeira.digestValue);  // same content, same digest
    EXPECT_TRUE(segunda.xml.contains(outro.certificateBase64()));
    EXPECT_TRUE(verifyXmlSignature(segunda.xml, QStringLiteral("infNFe")).valid);

    // The block a writer lays out before signing, with empty values.
    QByteArray comBloco = primeiraNFe();
    // Placed just before the closing tag of NFe, beside infNFe and not inside it, so the block is
    // no part of the signed content.
    comBloco.insert(comBloco.indexOf("</NFe>"),
                    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/><SignatureValue/></Signature>");
    const security::SignedXml preenchida = signXml(comBloco, QStringLiteral("infNFe"), fixtures::a1Padrao());
    EXPECT_EQ(preenchida.xml.count("<Signature "), 1);
    EXPECT_TRUE(verifyXmlSignature(preenchida.xml, QStringLiteral("infNFe")).valid);
}

TEST(XmlSignature, VerificationSaysWhyItFails)
{
    const security::SignedXml assinado = signXml(primeiraNFe(), QStringLiteral("infNFe"), fixtures::a1Padrao());
    // A changed SignatureValue: the content is intact, the signature is not.
    QByteArray valor = assinado.xml;
    // "<SignatureValue>" is 16 characters long, so adding 20 reaches the fifth character of the
    // value. Swapping in A or B keeps the text valid base64, leaving a wrong signature and not an
    // undecodable one.
    const qsizetype at = valor.indexOf("<SignatureValue>") + 20;
    valor[at] = valor.at(at) == 'A' ? 'B' : 'A';
    const struct {
        const char *caso;
        QByteArray xml;
        QString elemento;
        QString trecho;
    } casos[] = {
        {"sem assinatura", primeiraNFe(), QStringLiteral("infNFe"), QStringLiteral("Documento sem assinatura de infNFe")},
        {"SignatureValue alterado", valor, QStringLiteral("infNFe"), QStringLiteral("SignatureValue")},
        {"elemento ausente", assinado.xml, QStringLiteral("infCte"), QStringLiteral("Elemento infCte com atributo Id")},
        {"XML mal formado", assinado.xml.left(300), QStringLiteral("infNFe"), QStringLiteral("XML mal formado")},
    };
    // Each case must fail through the returned result, with a message holding its own fragment; an
    // exception would fail the test.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const security::SignatureCheck r = verifyXmlSignature(c.xml, c.elemento);
        EXPECT_FALSE(r.valid);
        EXPECT_TRUE(r.message.contains(c.trecho)) << r.message.toStdString();
    }
}

TEST(XmlSignature, SigningAMissingElementOrBrokenXmlSaysSo)
{
    try {
        signXml(primeiraNFe(), QStringLiteral("infEvento"), fixtures::a1Padrao());
        FAIL() << "no infEvento in an NF-e";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Elemento infEvento com atributo Id não encontrado no XML."));
    }
    // Neither element is closed, so the text is not well-formed XML even though the wanted element
    // and its Id are there.
    EXPECT_THROW(signXml("<NFe><infNFe Id=\"x\">", QStringLiteral("infNFe"), fixtures::a1Padrao()), base::Error);
}

// A document cannot make the signer read a file or the network: entities are not expanded and no
// DTD is loaded.
TEST(XmlSignature, ExternalEntitiesAreNeverRead)
{
    testsupport::TempDir pasta;
    const QString segredo = pasta.file(QStringLiteral("segredo.txt"));
    {
        QFile f(segredo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CONTEUDO-SECRETO");
    }
    // The entity is used inside infNFe, the element being signed, so an expanded value would show
    // up in the signed output.
    const QByteArray xml = "<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file://" + segredo.toUtf8() +
                           "\">]><NFe><infNFe Id=\"NFe1\"><natOp>&x;</natOp></infNFe></NFe>";
    // Signing may either succeed or refuse the document. Both outcomes are accepted as long as the
    // file's text appears neither in the output nor in the error message.
    try {
        const security::SignedXml assinado = signXml(xml, QStringLiteral("infNFe"), fixtures::a1Padrao());
        EXPECT_FALSE(assinado.xml.contains("CONTEUDO-SECRETO"));
    } catch (const base::Error &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("CONTEUDO-SECRETO")));
    }
}

} // namespace
