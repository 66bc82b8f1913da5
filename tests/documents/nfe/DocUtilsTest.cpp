// The document utilities: the access key and its parts, the numeric code, the field checks, the
// CSRT hash and the signature template.
#include "documents/model/UtilNFe.h"
#include "documents/dfe/TrechosXml.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Municipio.h"
#include "platform/security/Certificate.h"
#include "platform/security/XmlSignature.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

// The example of the CSRT technical note (NT 2018.005): its access key and its hashCSRT.
const QString kChaveNT = u"41180678393592000146558900000006041028190697"_s;
const QString kCSRTNT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;

// The 44 digits split as 41 | 1806 | 78393592000146 | 55 | 890 | 000000604 | 1 | 02819069 | 7:
// state, year and month, CNPJ without punctuation, model, series, number, emission type, numeric
// code and check digit. Short values are padded with zeros on the left, which is why the code
// 2819069 gains one.
TEST(DocUtils, MontarChaveAcesso_RebuildsThePublishedKeyFromItsFields)
{
    const QString chave = MontarChaveAcesso(41, QDateTime(QDate(2018, 6, 20), QTime(10, 0)), u"78.393.592/0001-46"_s,
                                            55, 890, 604, 1, 2819069);
    EXPECT_EQ(chave, kChaveNT);
    EXPECT_TRUE(ChaveAcessoValida(chave));
    EXPECT_EQ(UFChaveAcesso(chave), 41);
    EXPECT_EQ(ModeloChaveAcesso(chave), u"55"_s);
    EXPECT_EQ(SerieChaveAcesso(chave), 890);
    EXPECT_EQ(TipoEmissaoChaveAcesso(chave), 1);
    EXPECT_EQ(CodigoChaveAcesso(chave), 2819069);
    EXPECT_EQ(DigitoChaveAcesso(chave), 7);
    EXPECT_EQ(CNPJCPFChaveAcesso(chave), u"78393592000146"_s);
    int digito = -1;
    // The check digit covers the first 43 digits, weighted 2 to 9 in a cycle from the right. Here
    // the sum is 829, the remainder by 11 is 4, and 11 - 4 gives 7. Starting from -1 shows that
    // the call really wrote its result.
    EXPECT_TRUE(CalcularDigitoChave(chave.left(43), digito));
    EXPECT_EQ(digito, 7);
    const QString grupos = FormatarChaveEmGrupos(chave);
    // 44 digits in groups of four make 11 groups, and the 10 spaces between them bring the length
    // to 54.
    EXPECT_EQ(grupos.size(), 54);
    EXPECT_EQ(grupos.split(u' ').size(), 11);
    EXPECT_EQ(grupos.left(10), u"4118 0678 "_s);
}

// Tries all 396 single-digit changes. A change shifts the weighted sum by a weight times a
// difference, both below 11, so the remainder always moves. This key has remainder 4, which no
// other remainder shares a digit with; a key ending in 0 would suit the test less well, because
// remainders 0 and 1 both give that digit.
TEST(DocUtils, ChaveAcessoValida_AnyOneDigitChangedIsRefused)
{
    for (int i = 0; i < 44; ++i)
        for (int d = 0; d <= 9; ++d) {
            QString chave = kChaveNT;
            if (chave.at(i).digitValue() == d)
                continue;
            chave[i] = QChar(u'0' + d);
            SCOPED_TRACE(chave.toStdString());
            EXPECT_FALSE(ChaveAcessoValida(chave));
        }
    // Judged on its characters alone: the formatted key is the same key.
    EXPECT_TRUE(ChaveAcessoValida(FormatarChaveEmGrupos(kChaveNT)));
}

// The series has three positions, the number nine and the issuer fourteen. A part that does not
// fit, or a negative number, yields an empty key instead of a truncated or shifted one, so callers
// have to test for empty.
TEST(DocUtils, MontarChaveAcesso_RefusesPartsWiderThanTheirField)
{
    const QDateTime data(QDate(2024, 3, 15), QTime(9, 0));
    struct Caso {
        const char *nome;
        int serie, numero;
        QString emitente;
    } casos[] = {{"serie 1000", 1000, 1, u"78393592000146"_s},
                 {"numero 10 digitos", 1, 1000000000, u"78393592000146"_s},
                 {"CNPJ de 15 caracteres", 1, 1, u"783935920001460"_s},
                 {"numero negativo", 1, -5, u"78393592000146"_s}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(MontarChaveAcesso(35, data, c.emitente, 55, c.serie, c.numero, 1, 12345678).isEmpty());
    }
    // The widest values that still fit are accepted, which pins the limits from the other side.
    EXPECT_EQ(MontarChaveAcesso(35, data, u"78393592000146"_s, 55, 999, 999999999, 1, 12345678).size(), 44);
}

TEST(DocUtils, MontarChaveAcesso_CodeZeroIsDrawnAndMinusFiveIsZeros)
{
    const QDateTime data(QDate(2024, 3, 15), QTime(9, 0));
    // The code is random when 0 is passed, so one pass would prove little; 200 keys are drawn and
    // each must have an acceptable code.
    for (int i = 0; i < 200; ++i) {
        const QString chave = MontarChaveAcesso(35, data, u"78393592000146"_s, 65, 1, 12345678, 1, 0);
        ASSERT_EQ(chave.size(), 44);
        // The code starts at offset 35, after 2 + 4 + 14 + 2 + 3 + 9 + 1 digits. toInt drops its
        // leading zeros, hence the width of 8 passed to the validity check.
        const int codigo = chave.mid(35, 8).toInt();
        EXPECT_TRUE(CodigoNumericoValido(codigo, 12345678, 8)) << codigo;
        EXPECT_TRUE(ChaveAcessoValida(chave));
    }
    // Passing -5 asks for a literal 00000000, a code that CodigoNumericoValido itself would
    // refuse.
    EXPECT_EQ(MontarChaveAcesso(35, data, u"78393592000146"_s, 65, 1, 5, 1, -5).mid(35, 8), u"00000000"_s);
    // The last argument, 3, takes the first of the eight code positions and leaves seven for the
    // code, so 1234567 becomes 31234567.
    const QString comSite = MontarChaveAcesso(35, data, u"78393592000146"_s, 65, 1, 5, 1, 1234567, 3);
    EXPECT_EQ(comSite.mid(35, 8), u"31234567"_s);
}

TEST(DocUtils, CodigoNumericoValido_RefusesTheTwentyForbiddenCodesAndTheNumber)
{
    // Ten codes repeat one digit, with 0 standing for 00000000, and ten are ascending runs that
    // wrap from 9 to 0. The run 01234567 is written without its zero because a leading zero would
    // make it an octal literal in C++.
    const int proibidos[] = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                             77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                             56789012, 67890123, 78901234, 89012345, 90123456, 1234567};
    for (int codigo : proibidos) {
        SCOPED_TRACE(codigo);
        EXPECT_FALSE(CodigoNumericoValido(codigo, 1, 8));
    }
    // A code equal to the document number is refused too: 5 fails for number 5 but passes for
    // number 6.
    EXPECT_FALSE(CodigoNumericoValido(5, 5, 8));
    EXPECT_TRUE(CodigoNumericoValido(5, 6, 8));
    EXPECT_TRUE(CodigoNumericoValido(12345679, 1, 8));
}

TEST(DocUtils, GerarCodigoAleatorioDFe_DiffersBetweenRuns)
{
    // Each process draws from the system's source: two fresh draws are not one fixed sequence.
    QSet<int> codigos;
    for (int i = 0; i < 20; ++i)
        codigos.insert(GerarCodigoAleatorioDFe(1, 8));
    // Twenty draws from eight-digit codes should hardly ever collide; asking for more than 15
    // distinct values tolerates up to four repeats, so chance does not break the test.
    EXPECT_GT(codigos.size(), 15);
}

TEST(DocUtils, CodigoMunicipioValido_EveryMunicipalityOfTheIbgeTablePasses)
{
    for (int i = 0; i < fiscalutil::kMunicipiosIbgeCount; ++i) {
        const auto &m = fiscalutil::kMunicipiosIbge[i];
        EXPECT_TRUE(CodigoMunicipioValido(m.codigo)) << m.codigo;
    }
    EXPECT_GT(fiscalutil::kMunicipiosIbgeCount, 5500);
    EXPECT_TRUE(CodigoMunicipioValido(9999999));
    // These codes carry a last digit that differs from the calculated one. For 220191 the weights
    // 1, 2, 1, 2, 1, 2 give 2 + 4 + 0 + 2 + 9 + 2 = 19, hence digit 1, yet the real code ends in
    // 9.
    const int excecoes[] = {2201919, 2202251, 2201988, 2611533, 3117836, 3152131, 4305871, 5203939, 5203962};
    for (int e : excecoes) {
        SCOPED_TRACE(e);
        EXPECT_TRUE(CodigoMunicipioValido(e));
        for (int d = 0; d <= 9; ++d) {
            // Swaps the last digit for each of the other nine, so 2201919 also tries 2201910 to
            // 2201918. Even the arithmetically correct 2201911 must be refused.
            if (e / 10 * 10 + d != e) {
                EXPECT_FALSE(CodigoMunicipioValido(e / 10 * 10 + d));
            }
        }
    }
    EXPECT_FALSE(CodigoMunicipioValido(3500000 + 5)); // digits 3-6 all zeros
}

TEST(DocUtils, FieldChecks)
{
    // This check answers with a number rather than a bool, so it is compared with 1.
    EXPECT_EQ(CodigoPaisValido(1058), 1);
    EXPECT_TRUE(CodigoNVEValido(u"AB1234"_s));
    // The first two characters must be letters, so a digit in second place is refused.
    EXPECT_FALSE(CodigoNVEValido(u"A11234"_s));
    // Empty text passes here, whereas SomenteDigitos below refuses it.
    EXPECT_TRUE(NumeroREValido(u""_s));
    EXPECT_TRUE(NumeroREValido(u"000000000000"_s));
    EXPECT_TRUE(CodigoUFValido(35));
    EXPECT_TRUE(CodigoUFValido(91));
    EXPECT_FALSE(CodigoUFValido(36));
    EXPECT_TRUE(UFValida(u"EX"_s));
    // The state abbreviation is case-sensitive: lower case is refused.
    EXPECT_FALSE(UFValida(u"sp"_s));
    EXPECT_TRUE(AnoMesAAMMValido(u"2412"_s));
    EXPECT_FALSE(AnoMesAAMMValido(u"2413"_s));
    EXPECT_TRUE(SomenteDigitos(u"0123"_s));
    EXPECT_FALSE(SomenteDigitos(u""_s));
    // Punctuation is ignored, and the same function takes both the 14-digit CNPJ and the 11-digit
    // CPF.
    EXPECT_TRUE(CNPJCPFValido(u"78.393.592/0001-46"_s));
    EXPECT_TRUE(CNPJCPFValido(u"111.444.777-35"_s));
    EXPECT_FALSE(CNPJCPFValido(u"111.444.777-36"_s));
    EXPECT_TRUE(GTINValido(u"7891000315507"_s));
    EXPECT_FALSE(GTINValido(u"7891000315508"_s));
    // GS1 prefixes: 789/790 Brazil, 400-440 Germany, 978 ISBN; 200-299 restricted, 990-999 coupons.
    EXPECT_TRUE(PrefixoGTINValido(u"7891000315507"_s));
    EXPECT_TRUE(PrefixoGTINValido(u"4006381333931"_s));
    EXPECT_TRUE(PrefixoGTINValido(u"9788535902778"_s));
    // A 14-digit code has a packaging digit in front, so the prefix 789 begins at its second
    // position.
    EXPECT_TRUE(PrefixoGTINValido(u"17891000315504"_s));
    EXPECT_TRUE(PrefixoGTINValido(u"012345678905"_s));
    EXPECT_FALSE(PrefixoGTINValido(u"2001234567895"_s));
    EXPECT_FALSE(PrefixoGTINValido(u"9912345678904"_s));
    EXPECT_FALSE(PrefixoGTINValido(u"SEM GTIN"_s));
    // SUFRAMA: the ninth digit is 11 - (sum of weights 9..2 over the first eight) mod 11.
    EXPECT_TRUE(SuframaValido(u"200106023"_s));
    // For 20010602 the weighted sum is 18 + 6 + 24 + 4 = 52, the remainder is 8 and the digit is
    // 3, so an ending of 4 fails.
    EXPECT_FALSE(SuframaValido(u"200106024"_s));
    EXPECT_FALSE(SuframaValido(u"20010602"_s));
    EXPECT_TRUE(ItemListaServicoValido(1401));
    EXPECT_TRUE(ItemListaServicoValido(4001));
    // Items are written without the dot: 301 is 3.01 and 1707 is 17.07, two items vetoed from the
    // national service list.
    EXPECT_FALSE(ItemListaServicoValido(301));
    EXPECT_FALSE(ItemListaServicoValido(1707));
    EXPECT_TRUE(CodigoPermitidoNaVersao(2, 4.0));
    EXPECT_FALSE(CodigoPermitidoNaVersao(2, 3.1));
    // Spaces are trimmed, the number is padded to nine digits and dots are set every three.
    EXPECT_EQ(FormatarNumeroComPontos(u" 1234 "_s), u"000.001.234"_s);
    EXPECT_EQ(CompletarZerosEsquerda3(true, u"5"_s), u"005"_s);
    EXPECT_EQ(CompletarZerosEsquerda3(true, u"45"_s), u"045"_s);
    EXPECT_EQ(CompletarZerosEsquerda3(false, u"5"_s), u"5"_s);
    // Padding needs both the flag and purely numeric text; otherwise the value comes back as it
    // was.
    EXPECT_EQ(CompletarZerosEsquerda3(true, u"A1"_s), u"A1"_s);
    // The signature is found whatever the case of the tag name.
    EXPECT_TRUE(XMLContemAssinatura(u"<NFe><SIGNATURE/></NFe>"_s));
}

// The hash is the SHA-1 of the CSRT followed directly by the access key, in base64, so swapping
// the arguments would give another value.
TEST(DocUtils, HashDoCSRT_EqualsTheTechnicalNoteExample)
{
    EXPECT_EQ(HashDoCSRT(kCSRTNT, kChaveNT), u"aWv6LeEM4X6u4+qBI2OYZ8grigw="_s);
}

TEST(DocUtils, EncontrarURI_FindsTheIdAfterOtherAttributes)
{
    const QString xml = u"<NFe><infNFe versao=\"4.00\" Id=\"NFe"_s + kChaveNT + u"\"><ide/></infNFe></NFe>"_s;
    EXPECT_EQ(EncontrarURI(xml, u"infNFe"_s), u"NFe"_s + kChaveNT);
    // An element that is not there gives empty text, but an Id without quotes raises an error, so
    // callers must be ready for both outcomes.
    EXPECT_EQ(EncontrarURI(xml, u"infEvento"_s), QString());
    EXPECT_THROW(EncontrarURI(u"<a Id=x>"_s), base::Error);
}

TEST(DocUtils, ExtrairElementoComNamespace_KeepsOrGivesTheNamespace)
{
    const QString decl = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;
    // An element with its own xmlns keeps it, the y passed in is ignored, and the XML declaration
    // is carried over to the result.
    EXPECT_EQ(ExtrairElementoComNamespace(decl + u"<a><NFe xmlns=\"x\"><b/></NFe></a>"_s, u"NFe"_s, u"y"_s),
              decl + u"<NFe xmlns=\"x\"><b/></NFe>"_s);
    // Without an xmlns the opening tag is rebuilt: the name is matched regardless of case and
    // written as requested, the given namespace is added, and the versao attribute is lost.
    EXPECT_EQ(ExtrairElementoComNamespace(u"<a><nfe versao=\"1\"><b/></nfe></a>"_s, u"NFe"_s, u"y"_s),
              u"<NFe xmlns=\"y\"><b/></NFe>"_s);
    EXPECT_EQ(ExtrairElementoComNamespace(u"<a/>"_s, u"NFe"_s, u"y"_s), QString());
}

TEST(DocUtils, SignatureElement_Snapshot)
{
    // The comparison is exact, down to the space before each "/>". The digest, signature and
    // certificate elements stay empty for signing to fill.
    const QString esperado =
        u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
        u"<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
        u"<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
        u"<Reference URI=\"#NFe1\"><Transforms>"
        u"<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
        u"<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
        u"<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" /><DigestValue></DigestValue>"
        u"</Reference></SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate>"
        u"</X509Certificate></X509Data></KeyInfo></Signature>"_s;
    EXPECT_EQ(SignatureElement(u"NFe1"_s, true), esperado);
    // An empty id gives URI="" with no "#", which in XML signatures means the whole document. The
    // false flag leaves out the X509Data frame inside KeyInfo.
    EXPECT_TRUE(SignatureElement(u""_s, false).contains(u"<Reference URI=\"\">"_s));
    EXPECT_TRUE(SignatureElement(u""_s, false).contains(u"<KeyInfo></KeyInfo>"_s));
    // The two attribute texts are pasted in as given, so the caller must supply the leading space.
    const QString sha256 = SignatureElement(u"a"_s, false, u" Id=\"S\""_s, u" Id=\"V\""_s, dgstSHA256);
    EXPECT_TRUE(sha256.contains(u"xmldsig-more#rsa-sha256"_s));
    EXPECT_TRUE(sha256.contains(u"xmlenc#sha256"_s));
    EXPECT_TRUE(sha256.contains(u"<SignatureValue Id=\"V\">"_s));
    EXPECT_TRUE(sha256.startsWith(u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S\">"_s));
}

TEST(DocUtils, SignatureElement_DocumentSignedOnTheTemplateVerifiesWithXmlsec)
{
    const auto &ca = testsupport::TestCertificateAuthority::instance();
    const security::Certificate certificado =
        security::Certificate::fromPkcs12(ca.issueA1(testsupport::A1Options{}, u"1234"_s), u"1234"_s);
    // The same id goes into infNFe and into the template's Reference; if they differed, the
    // signature would point at nothing.
    const QString id = u"NFe"_s + kChaveNT;
    const QString xml = u"<NFe><infNFe versao=\"4.00\" Id=\""_s + id + u"\"><ide><cUF>41</cUF></ide></infNFe>"_s +
                        SignatureElement(id, true) + u"</NFe>"_s;
    const QByteArray assinado = security::signXml(xml.toUtf8(), u"infNFe"_s, certificado).xml;
    EXPECT_TRUE(security::verifyXmlSignature(assinado, u"infNFe"_s).valid);
    // A bare frame that carries the signature, not a whole NF-e: kept with the documents the
    // schema refuses.
    testsupport::guardaArtefato(u"invalid/nfe/assinado-no-modelo.xml"_s, assinado);

    const QString xmlsec = QStandardPaths::findExecutable(u"xmlsec1"_s);
    // GTEST_SKIP leaves the test here, so without the tool only the check by verifyXmlSignature
    // has run. What follows is a second opinion from an independent implementation.
    if (xmlsec.isEmpty())
        GTEST_SKIP() << "xmlsec1 is not installed";
    testsupport::TempDir pasta;
    QFile arquivo(pasta.file(u"assinado.xml"_s));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(assinado);
    // Closing flushes the buffered bytes to disk before the other process opens the file.
    arquivo.close();
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    // There is no DTD to say which attribute is an ID, so xmlsec is told that Id on infNFe is one;
    // otherwise it could not resolve the "#NFe..." reference. The test authority's certificate is
    // passed as the trust root because the signing certificate was issued by it.
    processo.start(xmlsec, {u"--verify"_s, u"--id-attr:Id"_s, u"infNFe"_s, u"--trusted-pem"_s,
                            ca.writeCaPem(pasta.path()), arquivo.fileName()});
    // A value of -1 waits without a time limit; the call returns false if the process never
    // started.
    ASSERT_TRUE(processo.waitForFinished(-1));
    // Error output was merged into standard output above, so a failure prints everything xmlsec
    // said.
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAll().toStdString();
}

} // namespace
