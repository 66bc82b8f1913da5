// The component settings: defaults, limits, library choice, folders and the ini with its secrets.
#include "documents/nfe/ConfiguracoesNFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dfe;

using namespace nfe;
using namespace Qt::StringLiterals;

namespace {

// Exercises the settings objects from their defaults through corrected input, folder building and
// the ini file, both standalone and inside a TDAZuNFe component, where changes must reach its SSL
// object. The fixture gives each test a temporary folder of its own and makes it the program
// folder, so default paths compare against exact strings. In the ini tests the secrets go from
// preencheSegredos through GravarIni to a file, whose raw text is searched for the strings of
// kSegredos, and LerIni brings them back into a separate object holding the same ChaveCryptINI.
class Settings : public ::testing::Test {
protected:
    // Must stay declared before programa: members are built in this order, so the override
    // receives a ready path, and destroyed in reverse, so the override ends before the folder
    // object goes.
    testsupport::TempDir pasta;
    base::ProgramFolderOverride programa{pasta.path()};

    // Reads the raw text as UTF-8, past IniFile, so checks see what is really on disk. A file that
    // cannot be opened gives an empty string, the same result as an empty file.
    QString leArquivo(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(Settings, NewSettingsHaveTheDefaults)
{
    TConfiguracoes c;
    EXPECT_EQ(c.WebServices().UF(), u"SP"_s);
    EXPECT_EQ(c.WebServices().UFCodigo(), 35);
    EXPECT_EQ(c.WebServices().Ambiente, dfe::taHomologacao);
    EXPECT_EQ(c.WebServices().AmbienteCodigo(), 2);
    EXPECT_EQ(c.WebServices().Tentativas(), 5);
    EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
    EXPECT_EQ(c.WebServices().TimeOut(), 5000);
    EXPECT_EQ(c.WebServices().SSLType(), LT_TLSv1_2);
    EXPECT_EQ(c.WebServices().QuebradeLinha, u"|"_s);
    EXPECT_EQ(c.Geral().FormatoAlerta(), u"TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."_s);
    // The default save folder ends in a slash, which is why later tests append folder names
    // straight to PathSalvar().
    EXPECT_EQ(c.Arquivos().PathSalvar(), pasta.path() + u"/Docs/"_s);
    EXPECT_EQ(c.Arquivos().IniServicos(), pasta.path() + u"/DAZuServicos.ini"_s);
    EXPECT_TRUE(c.Certificados().VerificarValidade);
    EXPECT_EQ(c.Geral().SSLLib(), libNone);
}

TEST_F(Settings, NewNFeSettingsHaveTheirDefaults)
{
    TConfiguracoesNFe c;
    EXPECT_EQ(c.Geral().ModeloDF(), docfiscal::moNFe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 55);
    EXPECT_EQ(c.Geral().VersaoDF, docfiscal::ve400);
    EXPECT_EQ(c.Geral().VersaoQRCode, docfiscal::veqr200);
    EXPECT_TRUE(c.Geral().CamposFatObrigatorios);
    EXPECT_EQ(c.Geral().ForcarGerarTagRejeicao938, docfiscal::fgtNunca);
    EXPECT_EQ(c.Geral().ForcarGerarTagRejeicao906, docfiscal::fgtNunca);
    EXPECT_EQ(c.SessaoIni, u"NFe"_s);
    // The NF-e settings name their own endpoint table; the base class uses DAZuServicos.ini in the
    // same folder.
    EXPECT_EQ(c.Arquivos().IniServicos(), pasta.path() + u"/DAZuNFeServicos.ini"_s);
    // The numeric code follows the model: 55 for moNFe above, 65 once moNFCe is set.
    c.Geral().SetModeloDF(docfiscal::moNFCe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
}

TEST_F(Settings, LimitsAndCorrections)
{
    TConfiguracoesNFe c;
    TWebServicesConf &w = c.WebServices();
    // Zero and negative counts give 5, the default, and not the nearest valid number.
    for (int t : {0, -3}) {
        w.SetTentativas(t);
        EXPECT_EQ(w.Tentativas(), 5) << t;
    }
    w.SetTentativas(3);
    EXPECT_EQ(w.Tentativas(), 3);
    // 200 leaves 1000 in force, while 2500 further down is taken as given.
    w.SetIntervaloTentativas(200);
    EXPECT_EQ(w.IntervaloTentativas(), 1000u);
    w.SetIntervaloTentativas(2500);
    EXPECT_EQ(w.IntervaloTentativas(), 2500u);
    // The identifier is held as six digits: "12" is padded to "000012", and text that is no
    // number, such as "abc", becomes "000000".
    c.Geral().SetIdCSC(u"12"_s);
    EXPECT_EQ(c.Geral().IdCSC(), u"000012"_s);
    c.Geral().SetIdCSC(u"abc"_s);
    EXPECT_EQ(c.Geral().IdCSC(), u"000000"_s);
    // Only the outer blanks go; the hyphen and the letters stay.
    c.Geral().SetCSC(u"  ABC-123  "_s);
    EXPECT_EQ(c.Geral().CSC(), u"ABC-123"_s);
    // "erro" has no placeholder, so the default format comes back; "%MSG%!" below shows that the
    // message placeholder alone is enough.
    c.Geral().SetFormatoAlerta(u"erro"_s);
    EXPECT_EQ(c.Geral().FormatoAlerta(), u"TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."_s);
    c.Geral().SetFormatoAlerta(u"%MSG%!"_s);
    EXPECT_EQ(c.Geral().FormatoAlerta(), u"%MSG%!"_s);
    // Inner blanks are removed as well as outer ones, and letters are raised to upper case.
    c.Certificados().SetNumeroSerie(u" ab 12 cd "_s);
    EXPECT_EQ(c.Certificados().NumeroSerie(), u"AB12CD"_s);
    // Day folders need month folders: turning days on turns months on, and turning months off
    // takes the days with them.
    c.Arquivos().SetSepararPorDia(true);
    EXPECT_TRUE(c.Arquivos().SepararPorMes());
    c.Arquivos().SetSepararPorMes(false);
    EXPECT_FALSE(c.Arquivos().SepararPorDia());
}

TEST_F(Settings, UF_AnyCaseTakenAndUnknownRefused)
{
    TConfiguracoes c;
    c.WebServices().SetUF(u"RS"_s);
    EXPECT_EQ(c.WebServices().UFCodigo(), 43);
    c.WebServices().SetUF(u"sp"_s);
    EXPECT_EQ(c.WebServices().UF(), u"SP"_s);
    EXPECT_EQ(c.WebServices().UFCodigo(), 35);
    // Caught by hand instead of with EXPECT_THROW so that the exact message can be compared; FAIL
    // covers the case where nothing is thrown.
    try {
        c.WebServices().SetUF(u"XX"_s);
        FAIL() << "UF desconhecida aceita";
    } catch (const EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"UF inválida: \"XX\""_s);
    }
    // The refused value must leave the earlier state untouched.
    EXPECT_EQ(c.WebServices().UF(), u"SP"_s);
}

TEST_F(Settings, SSLLib_SetsTheThreeLibrariesAndIsRecomputed)
{
    TDAZuNFe componente;
    TGeralConf &g = componente.Configuracoes().Geral();
    // One preset sets all three libraries, and the component's SSL object has them at once.
    g.SetSSLLib(libOpenSSL);
    EXPECT_EQ(g.SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(g.SSLHttpLib(), httpOpenSSL);
    EXPECT_EQ(g.SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(componente.SSL().SSLHttpLib, httpOpenSSL);
    // With Indy for HTTP and OpenSSL still in place for cryptography, the trio matches no preset,
    // so SSLLib turns to libCustom.
    g.SetSSLHttpLib(httpIndy);
    EXPECT_EQ(g.SSLLib(), libCustom);
    EXPECT_EQ(componente.SSL().SSLHttpLib, httpIndy);
    // HTTP is still Indy from the step above. Once the other two are Capicom ones, the trio
    // matches a preset again and SSLLib is recomputed without being set.
    g.SetSSLCryptLib(cryCapicom);
    g.SetSSLXmlSignLib(xsMsXmlCapicom);
    EXPECT_EQ(g.SSLLib(), libCapicomDelphiSoap);
    // libCustom stands for no particular trio, so choosing it keeps the libraries already set.
    g.SetSSLLib(libCustom);
    EXPECT_EQ(g.SSLHttpLib(), httpIndy);
}

TEST_F(Settings, ChangesArePushedToTheSSLObject)
{
    TDAZuNFe componente;
    TConfiguracoesNFe &c = componente.Configuracoes();
    c.WebServices().SetProxyHost(u"proxy.local"_s);
    c.WebServices().SetTimeOut(9000);
    c.WebServices().SetSSLType(LT_TLSv1_3);
    c.Certificados().SetSenha(u"segredo"_s);
    c.Certificados().SetArquivoPFX(u"/tmp/a.pfx"_s);
    // Nothing is transmitted or synchronised between the setters and these checks, so each setter
    // itself has to pass its value on.
    EXPECT_EQ(componente.SSL().ProxyHost, u"proxy.local"_s);
    EXPECT_EQ(componente.SSL().TimeOut, 9000);
    EXPECT_EQ(componente.SSL().SSLType, LT_TLSv1_3);
    EXPECT_EQ(componente.SSL().Senha, u"segredo"_s);
    EXPECT_EQ(componente.SSL().ArquivoPFX, u"/tmp/a.pfx"_s);
    // The test never sets this one; it comes from the component.
    EXPECT_EQ(componente.SSL().NameSpaceURI, u"http://www.portalfiscal.inf.br/nfe"_s);
}

TEST_F(Settings, GetPath_CnpjThenMonthAndOrderKept)
{
    TConfiguracoesNFe c;
    TArquivosConf &a = c.Arquivos();
    a.SepararPorCNPJ = true;
    a.SetSepararPorMes(true);
    const QString base = a.PathSalvar();
    // The CNPJ loses its punctuation, and with months but no years separated, March 2024 becomes
    // the single folder 202403.
    EXPECT_EQ(a.GetPath({}, {}, u"78.393.592/0001-46"_s, {}, QDate(2024, 3, 15)), base + u"78393592000146/202403"_s);
    // GetPath creates the folder as well as naming it.
    EXPECT_TRUE(QDir(base + u"78393592000146/202403"_s).exists());
    a.SepararPorAno = true;
    // With the year separated too, the month nests below it: 2024/03 in place of 202403.
    EXPECT_EQ(a.GetPath({}, {}, u"78393592000146"_s, {}, QDate(2024, 3, 15)), base + u"78393592000146/2024/03"_s);
    // The alphanumeric CNPJ keeps its letters.
    EXPECT_EQ(a.GetPath({}, {}, u"12.ABC.345/01DE-35"_s, {}, QDate(2024, 3, 15)), base + u"12ABC34501DE35/2024/03"_s);
}

TEST_F(Settings, GetPath_FolderOrderNames)
{
    EXPECT_EQ(OrdenacaoPathDescricao(opNenhum), u"(nenhum)"_s);
    EXPECT_EQ(OrdenacaoPathDescricao(opCNPJ), u"CNPJ"_s);
    EXPECT_EQ(OrdenacaoPathDescricao(opModelo), u"Modelo"_s);
    EXPECT_EQ(OrdenacaoPathDescricao(opData), u"Data"_s);
    EXPECT_EQ(OrdenacaoPathDescricao(opLiteral), u"Literal"_s);
}

TEST_F(Settings, GetPathNFe_ModelFolder)
{
    TConfiguracoesNFe c;
    c.Arquivos().SepararPorModelo = true;
    // Model 65 selects the NFCe folder, and the empty arguments add no folder of their own.
    EXPECT_EQ(c.Arquivos().GetPathNFe({}, {}, {}, 65), c.Arquivos().PathSalvar() + u"NFCe"_s);
    // A fresh object, so the model folder switched on above stays out of these paths.
    TConfiguracoesNFe d;
    d.Arquivos().AdicionarLiteral = true;
    EXPECT_EQ(d.Arquivos().GetPathInu(), d.Arquivos().PathSalvar() + u"Inu"_s);
    // The literal Evento comes first, then the event's numeric code, 110111 for a cancellation.
    EXPECT_EQ(d.Arquivos().GetPathEvento(dfe::teCancelamento), d.Arquivos().PathSalvar() + u"Evento/110111"_s);
}

// Gives each of the four secrets a distinct value, so a leaked string shows which field it came
// from. The proxy host and the two identifiers are plain companions. Returns the object it was
// given.
TConfiguracoesNFe &preencheSegredos(TConfiguracoesNFe &c)
{
    c.Certificados().SetSenha(u"SenhaCert#1"_s);
    c.WebServices().SetProxyHost(u"proxy.loja"_s);
    c.WebServices().SetProxyPass(u"SenhaProxy#2"_s);
    c.RespTec().IdCSRT = 7;
    c.RespTec().CSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    c.Geral().SetCSC(u"CSCSECRETO0123456789"_s);
    c.Geral().SetIdCSC(u"3"_s);
    return c;
}

// Keep in step with preencheSegredos: if a secret changes there and not here, the searches for
// leaked text look for a string that was never set and pass without testing anything.
const QStringList kSegredos = {u"SenhaCert#1"_s, u"SenhaProxy#2"_s, u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s,
                               u"CSCSECRETO0123456789"_s};

TEST_F(Settings, GravarIni_WithoutKeyWritesNoSecret)
{
    TConfiguracoesNFe c;
    preencheSegredos(c);
    c.Geral().ForcarGerarTagRejeicao938 = docfiscal::fgtSempre;
    const QString arquivo = pasta.file(u"conf.ini"_s);
    base::IniFile ini(arquivo);
    // No ChaveCryptINI was set, and in that case the secrets are left out of the file.
    c.GravarIni(ini);
    const QString texto = leArquivo(arquivo);
    testsupport::guardaArquivoArtefato(u"nfe/configuracoes-sem-chave.ini"_s, arquivo);
    for (const QString &s : kSegredos)
        EXPECT_FALSE(texto.contains(s)) << s.toStdString();
    // Checks that the keys themselves are absent, which an empty value would not satisfy.
    EXPECT_FALSE(ini.valueExists(u"DFe"_s, u"Senha"_s));
    EXPECT_FALSE(ini.valueExists(u"Proxy"_s, u"Senha"_s));
    EXPECT_FALSE(ini.valueExists(u"NFe"_s, u"CSC"_s));
    EXPECT_FALSE(ini.valueExists(u"NFe"_s, u"CSRT"_s));
    // The choice is stored under TagNT2018005, not under the field's own name, as the next check
    // confirms; -1 is what a missing key would read as.
    EXPECT_EQ(ini.readInteger(u"NFe"_s, u"TagNT2018005"_s, -1), int(docfiscal::fgtSempre));
    EXPECT_FALSE(ini.valueExists(u"NFe"_s, u"ForcarGerarTagRejeicao938"_s));
}

TEST_F(Settings, GravarIni_WithKeyRoundTripRestoresEverySecretKeptProtected)
{
    TConfiguracoesNFe c;
    c.ChaveCryptINI = "chave";
    preencheSegredos(c);
    // This and the settings below differ from the defaults (SP, homologation, 5 attempts, NF-e),
    // so a value that was not loaded cannot pass by chance.
    c.WebServices().SetUF(u"PR"_s);
    c.WebServices().Ambiente = dfe::taProducao;
    c.WebServices().SetTentativas(8);
    c.Geral().SetModeloDF(docfiscal::moNFCe);
    c.Arquivos().SepararPorCNPJ = true;
    c.Arquivos().PathNFe = u"/dados/nfe"_s;
    const QString arquivo = pasta.file(u"conf.ini"_s);
    {
        base::IniFile ini(arquivo);
        c.GravarIni(ini);
    }
    const QString texto = leArquivo(arquivo);
    testsupport::guardaArquivoArtefato(u"nfe/configuracoes-com-chave.ini"_s, arquivo);
    for (const QString &s : kSegredos)
        EXPECT_FALSE(texto.contains(s)) << s.toStdString();

    // A separate object, so whatever it holds beyond the defaults came from the file.
    TConfiguracoesNFe lida;
    // Set before LerIni, which needs the writer's key to recover the secrets.
    lida.ChaveCryptINI = "chave";
    lida.LerIni(base::IniFile(arquivo));
    EXPECT_EQ(lida.Certificados().Senha(), u"SenhaCert#1"_s);
    EXPECT_EQ(lida.WebServices().ProxyPass(), u"SenhaProxy#2"_s);
    EXPECT_EQ(lida.RespTec().CSRT, u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s);
    EXPECT_EQ(lida.RespTec().IdCSRT, 7);
    EXPECT_EQ(lida.Geral().CSC(), u"CSCSECRETO0123456789"_s);
    // Stored from "3", it comes back in the six-digit form.
    EXPECT_EQ(lida.Geral().IdCSC(), u"000003"_s);
    EXPECT_EQ(lida.WebServices().UF(), u"PR"_s);
    EXPECT_EQ(lida.WebServices().UFCodigo(), 41);
    EXPECT_EQ(lida.WebServices().Ambiente, dfe::taProducao);
    EXPECT_EQ(lida.WebServices().Tentativas(), 8);
    EXPECT_EQ(lida.Geral().ModeloDF(), docfiscal::moNFCe);
    EXPECT_TRUE(lida.Arquivos().SepararPorCNPJ);
    EXPECT_EQ(lida.Arquivos().PathNFe, u"/dados/nfe"_s);
}

TEST_F(Settings, LerIni_OlderFormsStillLoadAndAreRewrittenProtected)
{
    const QByteArray chave = "k3y";
    // Rebuilds the older stored form: the UTF-8 bytes enciphered by CifraXorAntiga under the key,
    // then Base64. Base64 is plain ASCII, so fromLatin1 loses nothing.
    const auto cifra = [&](const QString &v, const QByteArray &k) {
        return QString::fromLatin1(CifraXorAntiga(v.toUtf8(), k).toBase64());
    };
    const QString arquivo = pasta.file(u"antigo.ini"_s);
    {
        base::IniFile ini(arquivo);
        ini.writeString(u"DFe"_s, u"Senha"_s, cifra(u"SenhaCert#1"_s, chave));
        ini.writeString(u"Proxy"_s, u"Servidor"_s, u"proxy.loja"_s);
        ini.writeString(u"Proxy"_s, u"Senha"_s, cifra(u"SenhaProxy#2"_s, chave));
        ini.writeString(u"NFe"_s, u"CSRT"_s, cifra(u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s, chave));
        ini.writeString(u"NFe"_s, u"CSC"_s, u"CSCSECRETO0123456789"_s); // clear, as very old files kept it
    }
    TConfiguracoesNFe c;
    c.ChaveCryptINI = chave;
    // Enciphered values and a clear one sit in the same file, so LerIni has to tell the forms
    // apart value by value, even with a key set.
    c.LerIni(base::IniFile(arquivo));
    EXPECT_EQ(c.Certificados().Senha(), u"SenhaCert#1"_s);
    EXPECT_EQ(c.WebServices().ProxyPass(), u"SenhaProxy#2"_s);
    EXPECT_EQ(c.RespTec().CSRT, u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s);
    EXPECT_EQ(c.Geral().CSC(), u"CSCSECRETO0123456789"_s);
    // Without a key, older files enciphered the proxy password under the proxy host.
    const QString semChave = pasta.file(u"proxy.ini"_s);
    {
        base::IniFile ini(semChave);
        ini.writeString(u"Proxy"_s, u"Servidor"_s, u"proxy.loja"_s);
        // The cipher key is the same text as the Servidor entry just written; p below gets no
        // ChaveCryptINI, so the host is all it has to decipher with.
        ini.writeString(u"Proxy"_s, u"Senha"_s, cifra(u"SenhaProxy#2"_s, "proxy.loja"));
    }
    TConfiguracoesNFe p;
    p.LerIni(base::IniFile(semChave));
    EXPECT_EQ(p.WebServices().ProxyPass(), u"SenhaProxy#2"_s);
    // Base64 alone, without a key.
    EXPECT_EQ(LerSegredoIni(QString::fromLatin1(QByteArray("abc123").toBase64()), {}), u"abc123"_s);

    base::IniFile ini(arquivo);
    // Writes over the older file, using the key c still holds.
    c.GravarIni(ini);
    const QString texto = leArquivo(arquivo);
    for (const QString &s : kSegredos)
        EXPECT_FALSE(texto.contains(s)) << s.toStdString();
    // The $seg1$ prefix marks the current protected form.
    EXPECT_TRUE(ini.readString(u"DFe"_s, u"Senha"_s, {}).startsWith(u"$seg1$"_s));
    // The old cipher text must go too; the search for clear secrets above would not notice it.
    EXPECT_FALSE(texto.contains(cifra(u"SenhaCert#1"_s, chave)));
}

TEST_F(Settings, LerParams_MissingFileRefused)
{
    TConfiguracoes c;
    try {
        c.LerParams(pasta.file(u"nao-existe.ini"_s));
        FAIL();
    } catch (const EDAZuDFeException &e) {
        // The message ends with the full path as it was passed in.
        EXPECT_EQ(e.message(), u"Arquivo de Parâmetro não encontrado: "_s + pasta.file(u"nao-existe.ini"_s));
    }
}

} // namespace

namespace {

TEST_F(Settings, Assign_CopiesEveryGroupAndPushesToTheSSLObject)
{
    TConfiguracoesNFe origem;
    preencheSegredos(origem);
    // Lower case on purpose: the copy must carry the corrected state, whose code is 31.
    origem.WebServices().SetUF(u"mg"_s);
    origem.WebServices().SetTimeOut(12000);
    origem.Geral().SetSSLLib(libOpenSSL);
    origem.Geral().SetModeloDF(docfiscal::moNFCe);
    origem.Arquivos().PathNFe = u"/x"_s;
    // Only the day switch is set here; the month check on the copy relies on the setter having
    // turned months on.
    origem.Arquivos().SetSepararPorDia(true);
    TDAZuNFe componente;
    // The target is the component's own settings, so the copy must also reach its SSL object, as
    // the setters do.
    componente.Configuracoes().Assign(origem);
    const TConfiguracoesNFe &c = componente.Configuracoes();
    EXPECT_EQ(c.WebServices().UFCodigo(), 31);
    EXPECT_EQ(c.Geral().CSC(), u"CSCSECRETO0123456789"_s);
    EXPECT_EQ(c.Geral().ModeloDF(), docfiscal::moNFCe);
    EXPECT_EQ(c.Geral().SSLLib(), libOpenSSL);
    EXPECT_EQ(c.Arquivos().PathNFe, u"/x"_s);
    EXPECT_TRUE(c.Arquivos().SepararPorMes());
    EXPECT_EQ(c.RespTec().IdCSRT, 7);
    EXPECT_EQ(componente.SSL().TimeOut, 12000);
    EXPECT_EQ(componente.SSL().Senha, u"SenhaCert#1"_s);
    EXPECT_EQ(componente.SSL().ProxyPass, u"SenhaProxy#2"_s);
    // The component's model name follows the assigned model.
    EXPECT_EQ(componente.GetNomeModeloDFe(), u"NFCe"_s);
}

TEST_F(Settings, GetPathDownload_ByNameAndEvent)
{
    TConfiguracoesNFe c;
    TArquivosConf &a = c.Arquivos();
    a.DownloadDFe.SepararPorNome = true;
    a.AdicionarLiteral = true;
    // Blanks and the ampersand are dropped from the name while the accented letter stays, giving
    // LojaÇCia.
    EXPECT_EQ(a.GetPathDownload(u"Loja Ç & Cia"_s), a.PathSalvar() + u"LojaÇCia/Down"_s);
    // For an event, Evento and its code take the place of Down.
    EXPECT_EQ(a.GetPathDownloadEvento(dfe::teCCe, u"Loja"_s), a.PathSalvar() + u"Loja/Evento/110110"_s);
    EXPECT_TRUE(QDir(a.PathSalvar() + u"Loja/Evento/110110"_s).exists());
}

TEST_F(Settings, EndpointTableInWindows1252IsRead)
{
    // Same folder and name as the default IniServicos of the NF-e settings, so LerParams finds it
    // with no path set.
    const QString arquivo = pasta.file(u"DAZuNFeServicos.ini"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written as raw bytes: E7 is ç in Windows-1252 but is not valid UTF-8 before an "o". The
    // escape ends at that "o", which is no hex digit.
    f.write("; Servi\xe7os de teste\r\n[NFe_SP_H]\r\nNfeStatusServico_4.00=https://sp.teste/status\r\n");
    // Closing flushes the buffered bytes to disk before LerParams reads the file.
    f.close();
    TDAZuNFe c;
    c.Configuracoes().WebServices().LerParams();
    EXPECT_TRUE(c.Configuracoes().WebServices().Params.startsWith(u"; Serviços de teste"_s));
}

} // namespace
