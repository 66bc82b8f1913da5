// The endpoint lookup on a small table and on the built-in one, the schema lookup, saving files,
// errors through the log, and e-mail through a local SMTP server.
#include "documents/nfe/DAZuNFe.h"
#include "platform/base/Paths.h"
#include "platform/net/Mail.h"
#include "support/Artifacts.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <QUrl>

using namespace dfe;

using namespace nfe;
using namespace Qt::StringLiterals;
using dfe::taHomologacao;
using dfe::taProducao;

namespace {

// Checks how a request becomes an address: model, state and environment pick a section such as
// NFe_SP_H, service and version pick a key in it, and Usar passes the search on to another
// section. The tests use either this small table, written to a temporary folder, or the one built
// into the component. Fixtures derived from the first one reuse that folder for schemas, saved
// files and attachments. Errors arrive as exceptions and are turned into text, so whole messages
// can be compared.
const char kTabela[] = R"(; tabela de teste
[NFe_SP_H]
NFeAutorizacao_3.10=https://sp.teste/aut310
NFeAutorizacao_4.00=https://sp.teste/aut400
NfeStatusServico=https://sp.teste/status
[NFe_AC_H]
Usar=NFe_SVRS_H
[NFe_SVRS_H]
NFeAutorizacao_4.00=https://svrs.teste/aut400
[NFe_XA_H]
Usar=NFe_XA_H
[NFe_XB_H]
Usar=NFe_XC_H
[NFe_XC_H]
Usar=NFe_XB_H
[NFe_XD_H]
Usar=NFe_NAOEXISTE_H
[NFe_ZZ_H]
Usar=Fe_ZZ_H
[Fe_ZZ_H]
NFeAutorizacao_4.00=https://zz.teste/aut400
[NFe_BA_H]
NFeAutorizacao_4.00=https://ba.teste/aut400
WSDL=WSDL_X
SoapAction=SOAP_X
[WSDL_X]
NFeAutorizacao=wsdl-sem-versao
[SOAP_X]
NFeAutorizacao_4.00=urn:acao400
[NFCe_SP_H]
Usar=NFCe_SVRS_H
URL-QRCode_2.00=https://sp.teste/qrcode
URL-ConsultaNFCe_2.00=https://sp.teste/consulta
[NFCe_SVRS_H]
NFeAutorizacao_4.00=https://svrs.teste/nfce-aut400
URL-QRCode_2.00=https://svrs.teste/qrcode
)";

// The program folder is a temporary one, so no DAZuServicos.ini from elsewhere can replace the
// table under test. The table is saved there as tabela.ini, a name the component does not pick up
// by itself: the built-in table tests run with that file present.
class EndpointLookup : public ::testing::Test {
protected:
    testsupport::TempDir pasta;
    base::ProgramFolderOverride programa{pasta.path()};

    void SetUp() override
    {
        // Closed by its destructor when SetUp returns, which puts the table on disk before a test
        // body reads it.
        QFile f(pasta.file(u"tabela.ini"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTabela);
    }
    // A component on the small table, the schema check left out (no schema kinds).
    template <typename C>
    void usaTabela(C &componente)
    {
        componente.Configuracoes().Arquivos().SetIniServicos(pasta.file(u"tabela.ini"_s));
    }
    // Runs f and returns the message of the component's exception. Without an exception it returns
    // a marker text, so a missing error shows up as a mismatch; exceptions of other types pass
    // through and fail the test.
    static QString mensagemDe(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const EDAZuDFeException &e) {
            return e.message();
        }
        return u"(nenhum erro)"_s;
    }
};

// The key taken is the one with the highest version not above the version asked for: 3.50 finds
// the 3.10 key and 5.00 the 4.00 one. The variable passed in is rewritten with the version found.
TEST_F(EndpointLookup, VersionedKeys)
{
    TDAZuDFe c;
    usaTabela(c);
    struct Caso {
        double pedida, achada;
        const char16_t *url;
    } casos[] = {{4.00, 4.00, u"https://sp.teste/aut400"}, {3.50, 3.10, u"https://sp.teste/aut310"},
                 {3.10, 3.10, u"https://sp.teste/aut310"}, {5.00, 4.00, u"https://sp.teste/aut400"}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.pedida);
        double versao = k.pedida;
        QString url;
        c.LerServicoDeParams(u"NFe"_s, u"SP"_s, taHomologacao, u"NFeAutorizacao"_s, versao, url);
        EXPECT_EQ(url, QString::fromUtf16(k.url));
        EXPECT_DOUBLE_EQ(versao, k.achada);
    }
    // Below every versioned key: the bare key, or the missing-address error without one.
    EXPECT_EQ(mensagemDe([&] {
                  // The lowest NFeAutorizacao key in the section is 3.10 and there is no bare one,
                  // so 3.00 has nothing to fall back on.
                  double v = 3.00;
                  QString url;
                  c.LerServicoDeParams(u"NFe"_s, u"SP"_s, taHomologacao, u"NFeAutorizacao"_s, v, url);
              }),
              u"URL para o serviço \"NFeAutorizacao\" não encontrada na sessão \"NFe_SP_H\" no arquivo \"DAZuServicos\""_s);
    EXPECT_EQ(c.LerURLDeParams(u"NFe"_s, u"SP"_s, taHomologacao, u"NfeStatusServico"_s, 4.00), u"https://sp.teste/status"_s);
    // A bare key has no version to hand back, so the 4.00 asked for is returned unchanged.
    EXPECT_DOUBLE_EQ(c.LerVersaoDeParams(u"NFe"_s, u"SP"_s, taHomologacao, u"NfeStatusServico"_s, 4.00), 4.00);
}

TEST_F(EndpointLookup, RedirectsAndTheirErrors)
{
    TDAZuDFe c;
    usaTabela(c);
    // NFe_AC_H holds nothing but Usar, so the address must come from NFe_SVRS_H.
    EXPECT_EQ(c.LerURLDeParams(u"NFe"_s, u"AC"_s, taHomologacao, u"NFeAutorizacao"_s, 4.00), u"https://svrs.teste/aut400"_s);
    // A section whose name lies inside a visited one's is no loop.
    EXPECT_EQ(c.LerURLDeParams(u"NFe"_s, u"ZZ"_s, taHomologacao, u"NFeAutorizacao"_s, 4.00), u"https://zz.teste/aut400"_s);
    const auto erro = [&](const QString &uf) {
        return mensagemDe([&] { c.LerURLDeParams(u"NFe"_s, uf, taHomologacao, u"NFeAutorizacao"_s, 4.00); });
    };
    EXPECT_EQ(erro(u"XA"_s), u"Redirecionamento circular detectado: Sessão \"NFe_XA_H\" no arquivo \"DAZuServicos\""_s);
    // XB leads to XC and back to XB; the message names the section about to be entered a second
    // time.
    EXPECT_EQ(erro(u"XB"_s), u"Redirecionamento circular detectado: Sessão \"NFe_XB_H\" no arquivo \"DAZuServicos\""_s);
    // The section named is the missing target, not NFe_XD_H, which holds the redirect.
    EXPECT_EQ(erro(u"XD"_s), u"Sessão \"NFe_NAOEXISTE_H\", não encontrada no arquivo \"DAZuServicos\""_s);
    // The built-in table does have MG, as the test over every state shows, so this error also
    // proves that a table named in the settings is not completed from the built-in one.
    EXPECT_EQ(erro(u"MG"_s), u"Sessão \"NFe_MG_H\", não encontrada no arquivo \"DAZuServicos\""_s);
    // An empty model or state gets a message of its own instead of a search for a malformed
    // section name.
    EXPECT_EQ(mensagemDe([&] { c.LerURLDeParams(u""_s, u"SP"_s, taHomologacao, u"X"_s, 4); }),
              u"ModeloDFe não pode ser vazio"_s);
    EXPECT_EQ(mensagemDe([&] { c.LerURLDeParams(u"NFe"_s, u""_s, taHomologacao, u"X"_s, 4); }), u"UF não pode ser vazia"_s);
}

// The WSDL and SoapAction values of the address section name further sections, in which the same
// service is looked up. WSDL_X has the bare key and SOAP_X the versioned one, so both forms must
// be accepted there too.
TEST_F(EndpointLookup, WsdlAndSoapActionSections)
{
    TDAZuDFe c;
    usaTabela(c);
    double versao = 4.00;
    QString url, servico, acao;
    c.LerServicoDeParams(u"NFe"_s, u"BA"_s, taHomologacao, u"NFeAutorizacao"_s, versao, url, servico, acao);
    EXPECT_EQ(url, u"https://ba.teste/aut400"_s);
    EXPECT_EQ(servico, u"wsdl-sem-versao"_s);
    EXPECT_EQ(acao, u"urn:acao400"_s);
    EXPECT_DOUBLE_EQ(versao, 4.00);
}

TEST_F(EndpointLookup, NfceQrKeysFromTheStateSectionServicesFromTheRedirect)
{
    TDAZuDFe c;
    usaTabela(c);
    // NFCe_SVRS_H has a URL-QRCode_2.00 as well, but a key in the state's own section wins over
    // the redirect.
    EXPECT_EQ(c.LerURLDeParams(u"NFCe"_s, u"SP"_s, taHomologacao, u"URL-QRCode"_s, 2.00), u"https://sp.teste/qrcode"_s);
    EXPECT_EQ(c.LerURLDeParams(u"NFCe"_s, u"SP"_s, taHomologacao, u"URL-ConsultaNFCe"_s, 2.00), u"https://sp.teste/consulta"_s);
    // NFCe_SP_H has no key for this service, so the search goes on through Usar.
    EXPECT_EQ(c.LerURLDeParams(u"NFCe"_s, u"SP"_s, taHomologacao, u"NFeAutorizacao"_s, 4.00),
              u"https://svrs.teste/nfce-aut400"_s);
}

// Adds a schema folder filled with empty files. That is enough because these tests depend on file
// names alone; no schema is parsed.
class SchemaFolder : public EndpointLookup {
protected:
    QString schemas;
    void criaSchemas(const QStringList &nomes)
    {
        schemas = pasta.file(u"Schemas"_s);
        // Created even for an empty list, which gives an existing folder without schemas.
        QDir().mkpath(schemas);
        for (const QString &n : nomes) {
            QFile f(schemas + u'/' + n);
            // A failure here leaves only this helper, not the calling test, which would go on with
            // an incomplete folder.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
};

TEST_F(SchemaFolder, EndpointLookup_VersionIsTheAddressKeysAndItsSchemaMustBeInstalled)
{
    criaSchemas({u"nfe_v3.10.xsd"_s, u"nfe_v4.00.xsd"_s, u"consStatServ_v4.00.xsd"_s});
    // Unlike the TDAZuDFe used above, this class ties a service to a schema, so an address is
    // given out only when the schema of its version is installed.
    TDAZuNFe c;
    usaTabela(c);
    c.Configuracoes().Arquivos().SetPathSchemas(schemas);
    double versao = 4.00;
    QString url;
    c.LerServicoDeParams(u"NFe"_s, u"SP"_s, taHomologacao, u"NFeAutorizacao"_s, versao, url);
    EXPECT_DOUBLE_EQ(versao, 4.00);
    EXPECT_EQ(url, u"https://sp.teste/aut400"_s);
    QString arquivo;
    double v = 4.00;
    c.LerVersaoSchema(u"nfe"_s, v, arquivo);
    EXPECT_EQ(arquivo, schemas + u"/nfe_v4.00.xsd"_s);
    v = 3.50;
    // The file must match the version asked for. There is no nfe_v3.50.xsd, so arquivo, which
    // still held the 4.00 path, is emptied, while v drops to 3.10, the highest installed version
    // below 3.50.
    c.LerVersaoSchema(u"nfe"_s, v, arquivo);
    EXPECT_TRUE(arquivo.isEmpty());
    EXPECT_DOUBLE_EQ(v, 3.10);
    EXPECT_EQ(c.VersaoDoArqSchema(u"nfe_v4.00.xsd"_s), u"4.00"_s);
    // Versions are written with two decimals and a point, the form used in keys and file names;
    // reading also takes a decimal comma.
    EXPECT_EQ(c.VersaoComoTexto(3.1), u"3.10"_s);
    EXPECT_DOUBLE_EQ(c.TextoComoVersao(u"3,10"_s), 3.10);
}

TEST_F(SchemaFolder, EndpointLookup_OnlyAnOlderSchemaIsAnErrorNamingTheSchema)
{
    criaSchemas({u"nfe_v3.10.xsd"_s});
    TDAZuNFe c;
    usaTabela(c);
    c.Configuracoes().Arquivos().SetPathSchemas(schemas);
    // The address key is 4.00, so the installed 3.10 schema does not serve: the lookup fails
    // rather than falling back to the 3.10 address. The message spells the schema Nfe although the
    // file on disk starts with nfe, and adds the final slash that the path was set without.
    EXPECT_EQ(mensagemDe([&] { c.LerURLDeParams(u"NFe"_s, u"SP"_s, taHomologacao, u"NFeAutorizacao"_s, 4.00); }),
              u"Arquivo de Schema não encontrado: Nfe_v4.00.xsd\n"_s + schemas + u'/');
    // Asked for 3.10, the 3.10 address and schema agree.
    EXPECT_EQ(c.LerURLDeParams(u"NFe"_s, u"SP"_s, taHomologacao, u"NFeAutorizacao"_s, 3.10), u"https://sp.teste/aut310"_s);
}

TEST_F(SchemaFolder, EndpointLookup_EmptySchemaFolderIsAnError)
{
    criaSchemas({});
    TDAZuNFe c;
    usaTabela(c);
    c.Configuracoes().Arquivos().SetPathSchemas(schemas);
    // A folder with no schemas at all has its own message, apart from the one for a missing
    // version.
    EXPECT_EQ(mensagemDe([&] { c.LerURLDeParams(u"NFe"_s, u"SP"_s, taHomologacao, u"NFeAutorizacao"_s, 4.00); }),
              u"Nenhum arquivo de Schema encontrado na pasta: \n"_s + schemas + u'/');
}

TEST_F(EndpointLookup, IniServicosBesideTheProgramOverridesTheBuiltInTable)
{
    // The same table under the name the component looks for beside the program. usaTabela is not
    // called, so an sp.teste address can come only from this copy.
    QFile::copy(pasta.file(u"tabela.ini"_s), pasta.file(u"DAZuServicos.ini"_s));
    TDAZuDFe c;
    EXPECT_EQ(c.LerURLDeParams(u"NFe"_s, u"SP"_s, taHomologacao, u"NFeAutorizacao"_s, 4.00), u"https://sp.teste/aut400"_s);
}

// The built-in table: every service of the NF-e and NFC-e components, for every state and both
// environments, resolves to an https address; every NFC-e state gives both QR-code pages.
TEST_F(EndpointLookup, BuiltInTable_EveryStateAndServiceResolves)
{
    TDAZuNFe c;
    const QString fontes = qEnvironmentVariable("RIDA_SOURCE_DIR");
    // The real schemas are found through this variable. Without it the test stops here instead of
    // reporting a schema error for every combination.
    ASSERT_FALSE(fontes.isEmpty());
    c.Configuracoes().Arquivos().SetPathSchemas(fontes + u"/schemas/nfe-pl010"_s);
    const QStringList ufs = u"AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS RO RR SC SP SE TO"_s.split(u' ');
    const QStringList servicos = {u"NfeStatusServico"_s,    u"NfeAutorizacao"_s,       u"NfeRetAutorizacao"_s,
                                  u"NfeInutilizacao"_s,     u"NfeConsultaProtocolo"_s, u"RecepcaoEvento"_s};
    // Asks at 4.00 and returns the version of the key found, for the caller to check. An exception
    // is recorded as a failure instead of ending the test, so one run lists all the combinations
    // that do not resolve.
    const auto confere = [&](const QString &modelo, const QString &uf, dfe::TpcnTipoAmbiente amb,
                             const QString &servico) {
        SCOPED_TRACE((modelo + u' ' + uf + u' ' + QString::number(amb) + u' ' + servico).toStdString());
        double versao = 4.00;
        QString url;
        try {
            c.LerServicoDeParams(modelo, uf, amb, servico, versao, url);
        } catch (const EDAZuDFeException &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_TRUE(url.startsWith(u"https://"_s)) << url.toStdString();
        return versao;
    };
    for (auto amb : {taProducao, taHomologacao}) {
        for (const QString &uf : ufs) {
            for (const QString &s : servicos) {
                const double v = confere(u"NFe"_s, uf, amb, s);
                // Each service is asked for at 4.00, but the event service has its key at 1.00 and
                // comes back with that version.
                EXPECT_DOUBLE_EQ(v, s == u"RecepcaoEvento" ? 1.00 : 4.00);
                // For NFC-e only the address is checked; the version returned is not used.
                confere(u"NFCe"_s, uf, amb, s);
            }
            if (uf != u"AM") {
                EXPECT_DOUBLE_EQ(confere(u"NFe"_s, uf, amb, u"NfeConsultaCadastro"_s), 2.00);
            }
            // Asked for at 2.00, since the page keys have versions of their own. The pages need
            // only be present; unlike the services, they are not required to start with https.
            for (const QString &qr : {u"URL-QRCode"_s, u"URL-ConsultaNFCe"_s})
                EXPECT_FALSE(c.LerURLDeParams(u"NFCe"_s, uf, amb, qr, 2.00).isEmpty()) << uf.toStdString();
        }
        // These names, like AN below, are not states but take the state's place in the section
        // name.
        for (const QString &svc : {u"SVC-AN"_s, u"SVC-RS"_s})
            for (const QString &s : servicos)
                confere(u"NFe"_s, svc, amb, s);
        EXPECT_DOUBLE_EQ(confere(u"NFe"_s, u"AN"_s, amb, u"NFeDistribuicaoDFe"_s), 1.01);
        confere(u"NFe"_s, u"AN"_s, amb, u"RecepcaoEvento"_s);
    }
    // The BA section takes its SOAP actions from SOAP_V4_BA.
    double versao = 4.00;
    QString url, servico, acao;
    c.LerServicoDeParams(u"NFe"_s, u"BA"_s, taProducao, u"NfeAutorizacao"_s, versao, url, servico, acao);
    EXPECT_EQ(acao, u"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote"_s);
}

// The NFC-e pages of the built-in table follow the environment: where a state keeps a
// homologation consultation page of its own, its homologation QR code leads to that portal too,
// never to the production one (a test receipt would not be found there).
TEST_F(EndpointLookup, BuiltInTable_NfceQrPagesFollowTheEnvironmentOfTheConsultationPage)
{
    // No schema folder is set or installed here, so the page lookups must work without a schema
    // check.
    TDAZuNFe c;
    const QStringList ufs = u"AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS RO RR SC SP SE TO"_s.split(u' ');
    const auto endereco = [&](const QString &uf, dfe::TpcnTipoAmbiente amb, const QString &chave) {
        return c.LerURLDeParams(u"NFCe"_s, uf, amb, chave, 2.00);
    };
    const auto host = [](const QString &url) {
        // fromUserInput also finds the host of an address written without a scheme, where the
        // plain QUrl constructor would leave it empty and make different portals look equal.
        return QUrl::fromUserInput(url).host().toLower();
    };
    for (const QString &uf : ufs) {
        SCOPED_TRACE(uf.toStdString());
        const QString qrP = endereco(uf, taProducao, u"URL-QRCode"_s), qrH = endereco(uf, taHomologacao, u"URL-QRCode"_s);
        const QString conP = endereco(uf, taProducao, u"URL-ConsultaNFCe"_s),
                      conH = endereco(uf, taHomologacao, u"URL-ConsultaNFCe"_s);
        // Only hosts are compared. Where one host serves the consultation page in both
        // environments, nothing is required of the QR addresses.
        if (host(conH) != host(conP)) {
            EXPECT_NE(host(qrH), host(qrP)) << qrH.toStdString() << " / " << conH.toStdString();
        }
    }
    EXPECT_EQ(endereco(u"MG"_s, taHomologacao, u"URL-QRCode"_s),
              u"https://hportalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"_s);
    EXPECT_EQ(endereco(u"MG"_s, taProducao, u"URL-QRCode"_s),
              u"https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"_s);
}

// Gives the saving and mail tests a suite name of their own while keeping the temporary program
// folder and mensagemDe.
class EndpointLookupBase : public EndpointLookup {};

TEST_F(EndpointLookupBase, Gravar_BareNameGoesToPathSalvarAndUtf8TextIsKept)
{
    TDAZuNFe c;
    // Starts with a UTF-8 declaration, so it must reach the file byte for byte, although the odd
    // tags after it are not well formed.
    const QString utf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ção <-><-></a>"_s;
    ASSERT_TRUE(c.Gravar(u"doc.xml"_s, utf8));
    // PathSalvar() already ends in a separator, so the name is appended directly.
    const QString salvo = c.Configuracoes().Arquivos().PathSalvar() + u"doc.xml"_s;
    QFile f(salvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), utf8.toUtf8());
    // A text of no schema, not even well formed: written as given, it is kept among the invalid.
    testsupport::guardaArquivoArtefato(u"invalid/nfe/gravar-utf8.xml"_s, salvo);

    // Neither sub nor pasta exists yet, so Gravar has to create the whole path. The text has no
    // declaration, and one is put in front of it.
    ASSERT_TRUE(c.Gravar(u"outro.xml"_s, u"<a>é</a>"_s, pasta.file(u"sub/pasta"_s)));
    QFile g(pasta.file(u"sub/pasta/outro.xml"_s));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>é</a>"_s.toUtf8());

    // A declaration of another encoding is replaced, not doubled.
    ASSERT_TRUE(c.Gravar(pasta.file(u"latin.xml"_s), u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>é</a>"_s));
    QFile h(pasta.file(u"latin.xml"_s));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_EQ(h.readAll(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>é</a>"_s.toUtf8());
}

TEST_F(EndpointLookupBase, Gravar_ErrorsGoThroughTheLog)
{
    TDAZuNFe c;
    // Without a log handler the error reaches the caller as an exception.
    EXPECT_EQ(mensagemDe([&] { c.Gravar(u""_s, u"<a/>"_s); }), u"Erro ao salvar.\nNome de arquivo não informado"_s);
    QStringList log;
    c.OnGerarLog = [&](const QString &linha, bool &tratado) {
        log << linha;
        tratado = true;
    };
    // With a handler that marks the line as handled, the same error no longer throws: Gravar
    // returns false and the log gets the message with ERRO: in front.
    EXPECT_FALSE(c.Gravar(u""_s, u"<a/>"_s));
    EXPECT_EQ(log, QStringList{u"ERRO: Erro ao salvar.\nNome de arquivo não informado"_s});
}

// Decodes the first MIME part of the given type: it finds the header, skips to the blank line
// after it and takes the base64 up to the next boundary. A type that is not in the message gives
// an empty string.
QString parteTexto(const QByteArray &mime, const QByteArray &tipo)
{
    const qsizetype i = mime.indexOf("Content-Type: " + tipo);
    if (i < 0)
        return {};
    const qsizetype corpo = mime.indexOf("\r\n\r\n", i) + 4;
    // A hyphen is not in the standard base64 alphabet, so the first line starting with two of them
    // is the boundary and not part of the body.
    const qsizetype fim = mime.indexOf("\r\n--", corpo);
    return QString::fromUtf8(QByteArray::fromBase64(mime.mid(corpo, fim - corpo).replace("\r\n", "")));
}

TEST_F(EndpointLookupBase, EnviarEmail_ThroughTheLocalSmtpServer)
{
    testsupport::SmtpTestServer servidor;
    net::Mail mail;
    mail.settings().host = u"127.0.0.1"_s;
    mail.settings().port = servidor.port();
    // Keeps only a pointer to mail, and the component in turn one to this object, so both are
    // declared before c and outlive it.
    TDAZuMail componenteMail{.Mail = &mail, .From = u"loja@teste.com.br"_s, .FromName = u"Loja"_s};
    TDAZuNFe c;
    c.MAIL = &componenteMail;
    QFile anexo(pasta.file(u"danfe.pdf"_s));
    ASSERT_TRUE(anexo.open(QIODevice::WriteOnly));
    anexo.write("%PDF-1.4 teste");
    // Closed so that the bytes are on disk before EnviarEmail reads the attachment by its name.
    anexo.close();
    QByteArray xml = "<nfeProc>nota</nfeProc>";
    // Works on xml itself rather than on a copy, so xml must stay alive until the message is sent.
    QBuffer fluxo(&xml);
    c.EnviarEmail(u"cliente@teste.com.br"_s, u"Sua nota fiscal"_s, {u"<b>Olá</b>,"_s, u"segue a nota."_s},
                  {u"copia@teste.com.br"_s}, {anexo.fileName()}, &fluxo, u"35240112345678000195550010000000011000000010-nfe.xml"_s,
                  {u"responda@teste.com.br"_s}, {u"oculta@teste.com.br"_s});
    const auto recebidas = servidor.messages();
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(recebidas.size(), 1);
    const auto &m = recebidas.first();
    // The envelope lists the recipient, the copy and the hidden copy in that order. The hidden one
    // may appear only here, so the message text is searched for it below.
    EXPECT_EQ(m.rcptTo, (QList<QByteArray>{"cliente@teste.com.br", "copia@teste.com.br", "oculta@teste.com.br"}));
    EXPECT_TRUE(m.data.contains("To: <cliente@teste.com.br>"));
    EXPECT_TRUE(m.data.contains("Cc: <copia@teste.com.br>"));
    EXPECT_FALSE(m.data.contains("oculta@teste.com.br"));
    EXPECT_TRUE(m.data.contains("Reply-To: <responda@teste.com.br>"));
    EXPECT_TRUE(m.data.contains("Subject: Sua nota fiscal"));
    // The long name goes in RFC 2231 pieces.
    EXPECT_TRUE(m.data.contains("filename*0*=UTF-8''35240112345678000195550010000000011000000010-nfe.x"));
    EXPECT_TRUE(m.data.contains("Content-Disposition: attachment;\r\n filename*0*"));
    EXPECT_TRUE(m.data.contains("danfe.pdf"));
    // The 23 bytes make 32 base64 characters, short enough for one line, so no line break can
    // split the text searched for.
    EXPECT_TRUE(m.data.contains(QByteArray("<nfeProc>nota</nfeProc>").toBase64()));
    // The body lines are joined with CRLF, with none after the last. The plain part carries the
    // same text without its tags.
    EXPECT_EQ(parteTexto(m.data, "text/html"), u"<b>Olá</b>,\r\nsegue a nota."_s);
    EXPECT_EQ(parteTexto(m.data, "text/plain"), u"Olá,\r\nsegue a nota."_s);
    testsupport::guardaArtefato(u"nfe/email-nfe.eml"_s, m.data);
}

TEST_F(EndpointLookupBase, EnviarEmail_WithoutMailComponent)
{
    TDAZuNFe c;
    EXPECT_EQ(mensagemDe([&] { c.EnviarEmail(u"a@b.c"_s, u"x"_s, {}); }), u"Componente DAZuMail não associado"_s);
}

} // namespace
