// The component's answers about NF-e documents: answer codes, the authorisation layout, the schema
// of a layout, the endpoint of a layout (with the contingency authorities) and the NFC-e QR code
// and query page.
#include "documents/model/ConversaoNFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QFile>

#include <gtest/gtest.h>

using namespace dfe;

using namespace nfe;
using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

TEST(DAZuNFeAnswers, StatusCodes)
{
    for (int c : {100, 150}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(TDAZuNFe::CstatConfirmada(c));
        EXPECT_TRUE(TDAZuNFe::CstatProcessado(c));
        EXPECT_FALSE(TDAZuNFe::CstatCancelada(c));
    }
    for (int c : {101, 135, 151, 155}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(TDAZuNFe::CstatCancelada(c));
        EXPECT_FALSE(TDAZuNFe::CstatConfirmada(c));
    }
    for (int c : {110, 204, 301, 539, 0}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(TDAZuNFe::CstatProcessado(c));
        EXPECT_FALSE(TDAZuNFe::CstatCancelada(c));
    }
}

TEST(DAZuNFeAnswers, AuthorisationLayout)
{
    struct Caso {
        TpcnVersaoDF versao;
        TpcnModeloDF modelo;
        int uf;
        bool esperado;
    } casos[] = {
        {ve310, moNFCe, 13, false}, {ve310, moNFCe, 35, true}, {ve310, moNFe, 13, true}, {ve400, moNFCe, 13, true},
        {ve400, moNFe, 35, true},   {ve300, moNFe, 35, false}, {ve200, moNFCe, 35, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.versao << "/" << c.modelo << "/" << c.uf);
        EXPECT_EQ(TDAZuNFe::EhAutorizacao(c.versao, c.modelo, c.uf), c.esperado);
    }
}

class DAZuNFeComPrograma : public ::testing::Test, protected testenfe::ProgramaComSchemas {
protected:
    TDAZuNFe c;

    void configuraNFCe(const QString &idCSC, const QString &csc)
    {
        TGeralConfNFe &g = c.Configuracoes().Geral();
        g.SetModeloDF(moNFCe);
        g.SetIdCSC(idCSC);
        g.SetCSC(csc);
    }
};

TEST_F(DAZuNFeComPrograma, SchemaOfALayout)
{
    EXPECT_TRUE(c.GerarNomeArqSchema(LayNfeAutorizacao, 4.00).endsWith(u"nfe_v4.00.xsd"_s))
        << c.GerarNomeArqSchema(LayNfeAutorizacao, 4.00).toStdString();
    EXPECT_TRUE(c.GerarNomeArqSchema(LayNfeStatusServico, 4.00).endsWith(u"consStatServ_v4.00.xsd"_s));
    EXPECT_EQ(c.GerarNomeArqSchema(LayNFeURLQRCode, 4.00), QString());
}

TEST_F(DAZuNFeComPrograma, EndpointOfALayoutFollowsTheContingencyAuthority)
{
    struct Caso {
        TpcnTipoEmissao forma;
        const char *trecho;
    } casos[] = {{teNormal, "fazenda.sp.gov.br"}, {teSVCAN, "svc.fazenda.gov.br"}, {teSVCRS, "svrs.rs.gov.br"}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.trecho);
        c.Configuracoes().Geral().FormaEmissao = caso.forma;
        double versao = 0;
        QString url = u"x"_s, servico = u"x"_s, acao = u"x"_s;
        c.LerServicoDeParams(LayNfeAutorizacao, versao, url, servico, acao);
        EXPECT_TRUE(url.contains(QString::fromLatin1(caso.trecho))) << url.toStdString();
        EXPECT_DOUBLE_EQ(versao, 4.00);
    }
    c.Configuracoes().Geral().FormaEmissao = teNormal;
    EXPECT_EQ(c.LerVersaoDeParams(LayNfeStatusServico), u"4.00"_s);
}

// The NFC-e QR code, version 2, by the rule of the QR-code manual (version 2.00, item 5): the
// parameters are key|2|tpAmb| (an offline key, emission type 9, adds day|vNF|hex of the digest|),
// then the CSC identifier without leading zeros, "|" and the upper-case SHA-1 of parameters +
// identifier + CSC. The manual's published examples cannot be read on this machine: the expected
// texts below are computed from that rule, not copied from the manual.
QString sha1(const QString &s)
{
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

TEST_F(DAZuNFeComPrograma, QRCodeVersion2OnlineAndOffline)
{
    const QString csc = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    configuraNFCe(u"000001"_s, csc);
    const QString base =
        u"https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"_s;
    const QDateTime emissao(QDate(2026, 3, 4), QTime(10, 11, 12));
    const QString digest = u"Xc7k7bJ8b0fU0SG2yvb1p2Zs6ZQ="_s;

    const QString online = u"35260312345678000195650010000000011000000012"_s;
    const QString pOnline = online + u"|2|2|"_s;
    EXPECT_EQ(c.GetURLQRCode(35, taHomologacao, online, {}, emissao, base::Currency::fromString(u"10.50"_s),
                             base::Currency(0), digest, 4.00),
              base + u"?p="_s + pOnline + u"1|"_s + sha1(pOnline + u"1"_s + csc));

    // Offline: state 35 writes the digest's hexadecimal in lower case.
    const QString offline = u"35260312345678000195650010000000019000000012"_s;
    const QString pOffline = offline + u"|2|2|04|10.50|"_s +
                             QString::fromLatin1(digest.toLatin1().toHex()).toLower() + u'|';
    EXPECT_EQ(c.GetURLQRCode(35, taHomologacao, offline, {}, emissao, base::Currency::fromString(u"10.5"_s),
                             base::Currency(0), digest, 4.00),
              base + u"?p="_s + pOffline + u"1|"_s + sha1(pOffline + u"1"_s + csc));

    EXPECT_EQ(c.GetURLConsultaNFCe(35, taHomologacao, 4.00), u"https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"_s);
}

TEST_F(DAZuNFeComPrograma, QRCodeWithoutCscIsRefused)
{
    for (const auto &[id, csc] : {std::pair{u""_s, u"ABC"_s}, std::pair{u"000001"_s, u""_s}}) {
        SCOPED_TRACE(id.toStdString() + "/" + csc.toStdString());
        configuraNFCe(id, csc);
        try {
            c.GetURLQRCode(35, taHomologacao, u"35260312345678000195650010000000011000000012"_s, {}, QDateTime::currentDateTime(),
                           base::Currency(1), base::Currency(0), u"x"_s, 4.00);
            FAIL() << "sem CSC";
        } catch (const EDAZuNFeException &e) {
            EXPECT_EQ(e.message(), u"Informe o CSC e o IdCSC para emitir a NFC-e."_s);
        }
    }
}

// The hash of both QR-code versions against openssl's SHA-1 of the same text, and the case of the
// hexadecimal fields, which states 35, 41 and 50 write in lower case and the others in upper case.
QString sha1PeloOpenSsl(const QString &texto)
{
    QProcess openssl;
    openssl.start(u"openssl"_s, {u"dgst"_s, u"-sha1"_s, u"-r"_s});
    openssl.write(texto.toUtf8());
    openssl.closeWriteChannel();
    EXPECT_TRUE(openssl.waitForFinished(30000));
    return QString::fromLatin1(openssl.readAllStandardOutput()).section(u' ', 0, 0).trimmed().toUpper();
}

TEST_F(DAZuNFeComPrograma, QRCodeHashEqualsOpenSslAndHexCaseFollowsTheState)
{
    const QString csc = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    configuraNFCe(u"000001"_s, csc);
    const QDateTime emissao(QDate(2026, 3, 4), QTime(10, 11, 12));
    const QString digest = u"Xc7k7bJ8b0fU0SG2yvb1p2Zs6ZQ="_s;
    const QString hexDigest = QString::fromLatin1(digest.toLatin1().toHex());
    // Version 1 pages are retired and no longer in the endpoint list: an endpoint file of the
    // test's own gives both versions for the four states.
    testsupport::TempDir pasta;
    QFile servicos(pasta.file(u"servicos.ini"_s));
    ASSERT_TRUE(servicos.open(QIODevice::WriteOnly));
    for (const char *uf : {"SP", "PR", "MS", "RS"})
        servicos.write(QByteArray("[NFCe_") + uf + "_H]\nURL-QRCode_1.00=https://nfce.exemplo.gov.br/qrcode\n" +
                       "URL-QRCode_2.00=https://nfce.exemplo.gov.br/qrcode\n\n");
    servicos.close();
    c.Configuracoes().Arquivos().SetIniServicos(servicos.fileName());
    struct Caso {
        int uf;
        bool minusculo;
    };
    for (const auto versao : {veqr100, veqr200}) {
        c.Configuracoes().Geral().VersaoQRCode = versao;
        for (const Caso caso : {Caso{35, true}, Caso{41, true}, Caso{50, true}, Caso{43, false}}) {
            SCOPED_TRACE(std::to_string(caso.uf) + (versao == veqr100 ? " v1" : " v2"));
            // An offline key (emission type 9), so that version 2 carries the digest too.
            const QString chave = QString::number(caso.uf) + u"260312345678000195650010000000019000000012"_s;
            const QString url = c.GetURLQRCode(caso.uf, taHomologacao, chave, {}, emissao, base::Currency::fromString(u"10.50"_s),
                                               base::Currency(0), digest, 4.00);
            QString hashed, hash;
            if (versao == veqr200) {
                const QString p = url.mid(url.indexOf(u"?p="_s) + 3);
                hash = p.section(u'|', -1);
                hashed = p.left(p.size() - hash.size() - 1) + csc;
            } else {
                const qsizetype ini = url.indexOf(u"chNFe="_s), fim = url.indexOf(u"&cHashQRCode="_s);
                ASSERT_TRUE(ini >= 0 && fim > ini) << url.toStdString();
                hash = url.mid(fim + 13);
                hashed = url.mid(ini, fim - ini) + csc;
            }
            EXPECT_EQ(hash, sha1PeloOpenSsl(hashed)) << url.toStdString();
            EXPECT_TRUE(url.contains(caso.minusculo ? hexDigest.toLower() : hexDigest.toUpper())) << url.toStdString();
        }
    }
    c.Configuracoes().Arquivos().SetIniServicos({});
}

} // namespace
