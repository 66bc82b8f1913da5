// A1 certificates from the tests' own authority: the fields read, each refusal with its own
// message, the folder that stands in for the system store, and no secret in any message.
#include "SecurityFixtures.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/security/CertificateStore.h"
#include "platform/security/XmlSignature.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <functional>

namespace {

using security::Certificate;
using testsupport::A1Options;
using testsupport::TestCertificateAuthority;

QByteArray emitido(const A1Options &options = {}, const QString &senha = fixtures::kSenhaA1)
{
    return TestCertificateAuthority::instance().issueA1(options, senha);
}

QString mensagemDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const base::Error &e) {
        return e.message();
    }
    return {};
}

TEST(Certificate, ReadsTheFieldsOfAnA1)
{
    A1Options options;
    options.cnpj = QStringLiteral("11222333000181");
    options.notBefore = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    options.notAfter = QDateTime(QDate(2031, 6, 7), QTime(8, 9, 10), Qt::UTC);
    const Certificate c = fixtures::a1(options);
    EXPECT_EQ(c.cnpj(), QStringLiteral("11222333000181"));
    EXPECT_EQ(c.commonName(), QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));
    EXPECT_TRUE(c.subject().startsWith(QStringLiteral("CN=EMPRESA TESTE LTDA:11222333000181, "))) << c.subject().toStdString();
    EXPECT_TRUE(c.issuer().contains(QStringLiteral("CN=AC TESTE RIDA"))) << c.issuer().toStdString();
    EXPECT_EQ(c.notBefore(), options.notBefore);
    EXPECT_EQ(c.notAfter(), options.notAfter);

    // The serial as openssl itself prints it.
    testsupport::TempDir pasta;
    const QString pem = pasta.file(QStringLiteral("a1.crt"));
    QFile f(pem);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.certificatePem());
    f.close();
    const fixtures::Ferramenta openssl =
        fixtures::executa(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"),
                                                      QStringLiteral("-serial"), QStringLiteral("-in"), pem});
    if (openssl.encontrada) {
        EXPECT_EQ(openssl.saida.trimmed(), QStringLiteral("serial=") + c.serialNumber());
    }
    EXPECT_EQ(c.serialNumber(), c.serialNumber().toUpper());

    // What the TLS client takes: the key matches the certificate; the chain holds the CA.
    X509 *cert = nullptr;
    {
        const QByteArray pemBytes = c.certificatePem();
        BIO *bio = BIO_new_mem_buf(pemBytes.constData(), int(pemBytes.size()));
        cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
    }
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(X509_check_private_key(cert, c.privateKey()), 1);
    X509_free(cert);
    EXPECT_TRUE(c.privateKeyPem().startsWith("-----BEGIN PRIVATE KEY-----"));
    EXPECT_EQ(c.chainPem(), TestCertificateAuthority::instance().caCertificatePem());
    EXPECT_EQ(Certificate::fromPkcs12(c.toPkcs12(QStringLiteral("outra")), QStringLiteral("outra")).serialNumber(),
              c.serialNumber());
}

TEST(Certificate, WithoutTheCnpjOtherNameTheCnpjComesFromTheCommonName)
{
    A1Options options;
    options.cnpjInOtherName = false;
    options.commonName = QStringLiteral("MERCADO DO BAIRRO LTDA:99888777000166");
    EXPECT_EQ(fixtures::a1(options).cnpj(), QStringLiteral("99888777000166"));
    options.commonName = QStringLiteral("MERCADO SEM CNPJ");
    EXPECT_EQ(fixtures::a1(options).cnpj(), QString());
}

struct CasoDeCertificado {
    const char *nome;
    std::function<void()> acao;
    QString mensagem;  // exact, or its start when it ends with "*"
};

// Every refusal has its own message; none of them shows the password, the key or the certificate.
TEST(Certificate, EachRefusalHasItsOwnMessageAndNoSecret)
{
    testsupport::TempDir pasta;
    A1Options vencido;
    vencido.notBefore = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    vencido.notAfter = QDateTime(QDate(2024, 3, 15), QTime(12, 0), Qt::UTC);
    const QByteArray bom = emitido();
    QByteArray danificado = bom;
    danificado.truncate(bom.size() / 2);
    const Certificate empresa = fixtures::a1Padrao();  // CNPJ 12345678000195

    const CasoDeCertificado casos[] = {
        {"senha errada", [&] { Certificate::fromPkcs12(bom, QStringLiteral("errada")); },
         QStringLiteral("Senha do certificado digital incorreta.")},
        {"arquivo danificado", [&] { Certificate::fromPkcs12(danificado, fixtures::kSenhaA1); },
         QStringLiteral("Arquivo do certificado digital danificado ou em formato inválido (esperado um PFX/PKCS#12).")},
        {"não é um PFX", [&] { Certificate::fromPkcs12(empresa.certificatePem(), fixtures::kSenhaA1); },
         QStringLiteral("Arquivo do certificado digital danificado ou em formato inválido (esperado um PFX/PKCS#12).")},
        {"arquivo ausente", [&] { Certificate::fromFile(pasta.file(QStringLiteral("nao-ha.pfx")), fixtures::kSenhaA1); },
         QStringLiteral("Arquivo do certificado digital não encontrado: ") + pasta.file(QStringLiteral("nao-ha.pfx"))},
        {"vencido", [&] { fixtures::a1(vencido).ensureNotExpired(); },
         QStringLiteral("Data de Validade do Certificado já expirou: ") +
             vencido.notAfter.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))},
        {"CNPJ de outra empresa", [&] { empresa.ensureHolder(QStringLiteral("11.222.333/0001-81")); },
         QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital")},
        {"CNPJ do documento inválido", [&] { empresa.ensureHolder(QStringLiteral("12345678000100")); },
         QStringLiteral("Erro CNPJ Documento: CNPJ inválido: 12345678000100")},
        {"série fora da pasta", [&] { security::CertificateStore(pasta.path()).load(QStringLiteral("ab 12"), QString()); },
         QStringLiteral("Certificado digital com número de série AB12 não encontrado na pasta de certificados: ") +
             pasta.path()},
    };
    const QByteArray chave = empresa.privateKeyPem();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString mensagem = mensagemDe(caso.acao);
        EXPECT_EQ(mensagem, caso.mensagem);
        EXPECT_FALSE(mensagem.contains(fixtures::kSenhaA1));
        EXPECT_FALSE(mensagem.contains(QStringLiteral("errada")));
        EXPECT_FALSE(mensagem.contains(QStringLiteral("BEGIN")));
        // No run of the key's or the certificate's Base64 either.
        for (const QByteArray &segredo : {chave, empresa.certificateBase64()})
            for (qsizetype at = 40; at + 24 < segredo.size(); at += 200)
                EXPECT_FALSE(mensagem.contains(QString::fromLatin1(segredo.mid(at, 24))));
    }
}

TEST(Certificate, AnotherCompanysCertificateIsRefusedBeforeSigning)
{
    const Certificate empresa = fixtures::a1Padrao();
    EXPECT_NO_THROW(empresa.ensureHolder(QStringLiteral("12345678000195")));
    EXPECT_NO_THROW(empresa.ensureHolder(QStringLiteral("12.345.678/0002-76")));  // a branch of the same company
    EXPECT_NO_THROW(empresa.ensureHolder(QStringLiteral("123.456.789-09")));      // a person: not checked
    EXPECT_FALSE(empresa.isExpired());
    EXPECT_NO_THROW(empresa.ensureNotExpired());
}

// The key's RSA-SHA1 signature of a text (the contingency QR codes carry it) is checked with the
// certificate's public key by OpenSSL itself: it holds for that text and for no other.
TEST(Certificate, SignsWithItsKeyOverSha1)
{
    const Certificate c = fixtures::a1Padrao();
    const QByteArray texto = "35240311222333000181580010000000421202420259";
    const QByteArray assinatura = c.signSha1(texto);
    EXPECT_EQ(assinatura.size(), EVP_PKEY_get_size(c.privateKey()));
    EXPECT_EQ(c.signSha1(texto), assinatura); // PKCS#1 v1.5: the same every time
    const auto confere = [&](const QByteArray &dados) {
        EVP_MD_CTX *contexto = EVP_MD_CTX_new();
        EVP_PKEY *publica = X509_get_pubkey(c.x509());
        const int r = EVP_DigestVerifyInit(contexto, nullptr, EVP_sha1(), nullptr, publica) == 1
                          ? EVP_DigestVerify(contexto, reinterpret_cast<const unsigned char *>(assinatura.constData()),
                                             size_t(assinatura.size()),
                                             reinterpret_cast<const unsigned char *>(dados.constData()),
                                             size_t(dados.size()))
                          : -1;
        EVP_PKEY_free(publica);
        EVP_MD_CTX_free(contexto);
        return r;
    };
    EXPECT_EQ(confere(texto), 1);
    EXPECT_EQ(confere(texto.left(43) + "8"), 0);
}

// A company whose CNPJ has letters: its documents and its branches' are its own, another root is
// another company's, and a number written in lower case is no CNPJ at all.
TEST(Certificate, AlphanumericHolderIsComparedByItsRoot)
{
    A1Options options;
    options.cnpj = QStringLiteral("12ABC34501DE35");
    const Certificate empresa = fixtures::a1(options);
    EXPECT_EQ(empresa.cnpj(), QStringLiteral("12ABC34501DE35"));
    EXPECT_NO_THROW(empresa.ensureHolder(QStringLiteral("12.ABC.345/01DE-35")));
    EXPECT_NO_THROW(empresa.ensureHolder(QStringLiteral("12ABC345000269")));  // a branch of the same company
    EXPECT_EQ(mensagemDe([&] { empresa.ensureHolder(QStringLiteral("12ABC346000122")); }),
              QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
    EXPECT_EQ(mensagemDe([&] { empresa.ensureHolder(QStringLiteral("12abc34501de35")); }),
              QStringLiteral("Erro CNPJ Documento: CNPJ inválido: 12abc34501de35"));
}

TEST(Certificate, ExpiryFollowsTheClock)
{
    A1Options options;
    options.notAfter = QDateTime(QDate(2030, 5, 20), QTime(15, 0), Qt::UTC);
    const Certificate c = fixtures::a1(options);
    base::ClockOverride antes(QDateTime(QDate(2030, 5, 20), QTime(14, 59), Qt::UTC).toLocalTime());
    EXPECT_FALSE(c.isExpired());
    antes.set(QDateTime(QDate(2030, 5, 20), QTime(15, 1), Qt::UTC).toLocalTime());
    EXPECT_TRUE(c.isExpired());
}

TEST(CertificateStore, FindsACertificateBySerialNumber)
{
    testsupport::TempDir pasta;
    const security::CertificateStore store(pasta.path());
    const QByteArray primeiro = emitido();
    A1Options outra;
    outra.cnpj = QStringLiteral("11222333000181");
    const Certificate instalado = store.install(primeiro, fixtures::kSenhaA1);
    store.install(emitido(outra), fixtures::kSenhaA1);
    EXPECT_EQ(store.serialNumbers().size(), 2);
    EXPECT_TRUE(store.serialNumbers().contains(instalado.serialNumber()));

    // As typed in the settings: blanks and lower case.
    QString digitado = instalado.serialNumber().toLower();
    digitado.insert(4, u' ');
    EXPECT_EQ(store.load(digitado, fixtures::kSenhaA1).cnpj(), QStringLiteral("12345678000195"));
    EXPECT_EQ(mensagemDe([&] { store.load(instalado.serialNumber(), QStringLiteral("errada")); }),
              QStringLiteral("Senha do certificado digital incorreta."));

    // A file saved under a name of its own is still found.
    A1Options terceira;
    terceira.cnpj = QStringLiteral("99888777000166");
    const QByteArray bytes = emitido(terceira);
    QFile f(pasta.file(QStringLiteral("certificado da loja.pfx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QString serie = Certificate::fromPkcs12(bytes, fixtures::kSenhaA1).serialNumber();
    EXPECT_EQ(store.load(serie, fixtures::kSenhaA1).cnpj(), QStringLiteral("99888777000166"));
}

} // namespace
