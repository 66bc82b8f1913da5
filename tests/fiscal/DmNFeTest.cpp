// The NF-e data module's set-up from the company's parameters row (waits and intervals, the
// environment, the model by its argument, the CSC of the NFC-e, the certificate columns and the
// protected secrets, a company without a row) and the status window's texts.
#include "support/config/ConfigFixture.h"

#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "fiscal/ui/Status.h"

#include "platform/security/SecretStore.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Loads the component behind TdmNFe from company 1's row in VENDAS_PARAMETROS and reads the result
// back through its configuration object. A test changes the columns it cares about with
// parametros, calls ConfiguraNFe with the model as text, and compares what conf() then holds. One
// nfe object serves a whole test, so values set by an earlier call are still there at the next
// one, and several checks depend on that. The status texts take another path: SetStatus on the
// component drives a window made by a factory that the test supplies.
class DmNFe : public configtest::ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        dados->nometerminal = core::TDados::Getcomputer();
        dados->CriaTerminal();
        // Baseline for the columns a test does not touch. The NF-e and NFC-e folders differ on
        // purpose, so a check on PathNFe tells which pair was read.
        parametros(u"AMBIENTE = 1, TIPO_EMISSAO = 4, CRYPTLIB = '3', HTTPLIB = '2', XMLSIGN = '4', VERSAONFE = 3, "
                   "VERSAOQRCODE = 2, AGUARDAR = 5, TENTATIVAS = 5, INTERVALO = 10, AJUSTARAUTO = 'S', "
                   "VISUALIZAR = 'N', SALVARSOAP = 'N', LITERAL = 'N', UF = 'SP', SSL_TIPO = 5, "
                   "PATHSALVARNFE = '/tmp/nfe/xml', PATHENVIADA_NFE = '/tmp/nfe/enviadas', "
                   "PATHSALVAR = '/tmp/nfce/xml', PATHNFE = '/tmp/nfce/enviadas', IDTOKEN = '2'"_s);
        nfe = std::make_unique<fiscal::TdmNFe>(*dados);
    }
    void TearDown() override
    {
        // Goes before the base class's tear-down because it was built on *dados, which comes from
        // there.
        nfe.reset();
        ConfigTest::TearDown();
    }
    // The assignments are pasted into the SQL as they stand, so varying values go in as named
    // parameters. This is an update: once a test has deleted the row, calling it changes nothing.
    void parametros(const QString &atribuicoes, const QVariantMap &valores = {})
    {
        executa(u"update VENDAS_PARAMETROS set "_s + atribuicoes + u" where EMPRESA = 1"_s, valores);
    }
    // A reference into the live component, so a write through it stays until something overwrites
    // it.
    nfe::TConfiguracoesNFe &conf() { return nfe->DAZuNFe.Configuracoes(); }

    std::unique_ptr<fiscal::TdmNFe> nfe;
};

TEST_F(DmNFe, WaitsBelow1000AreSecondsFromThenMillisecondsAndNeverAboveAMinute)
{
    // Stored value and expected milliseconds. 5 is read as seconds and gives 5000; 999 would give
    // 999000 and is cut to 60000; 1000 is already milliseconds, so it waits far less than 999
    // does.
    const std::pair<int, unsigned> casos[] = {{5, 5000}, {999, 60000}, {1000, 1000}, {1500, 1500}, {0, 0}};
    for (const auto &[armazenado, ms] : casos) {
        SCOPED_TRACE(armazenado);
        // The one parameter :A feeds both columns, so the wait and the interval start from the
        // same number.
        parametros(u"AGUARDAR = :A, INTERVALO = :A"_s, {{u"A"_s, armazenado}});
        nfe->ConfiguraNFe(u"NFe"_s);
        EXPECT_EQ(conf().WebServices().AguardarConsultaRet, ms);
        // The interval between attempts has a floor of one second that the wait lacks: a stored 0
        // gives a wait of 0 but an interval of 1000.
        EXPECT_EQ(conf().WebServices().IntervaloTentativas(), std::max(ms, 1000u));
    }
    // An empty column keeps what the previous call set.
    parametros(u"AGUARDAR = 1500"_s);
    // The loop ended on 0, which could not be told from a cleared field; 1500 gives the next call
    // something visible to keep.
    nfe->ConfiguraNFe(u"NFe"_s);
    parametros(u"AGUARDAR = NULL, INTERVALO = NULL, TENTATIVAS = NULL"_s);
    nfe->ConfiguraNFe(u"NFe"_s);
    EXPECT_EQ(conf().WebServices().AguardarConsultaRet, 1500u);
    // The 5 comes from the fixture's row, loaded by the earlier calls.
    EXPECT_EQ(conf().WebServices().Tentativas(), 5);
}

TEST_F(DmNFe, EnvironmentModelAndFoldersFollowTheRowAndTheArgument)
{
    parametros(u"AMBIENTE = 0"_s);
    nfe->ConfiguraNFe(u"NFe"_s);
    // 0 selects production and 1 the test environment. The baseline row has 1, hence the update
    // above.
    EXPECT_EQ(conf().WebServices().Ambiente, dfe::taProducao);
    EXPECT_EQ(conf().Geral().ModeloDF(), docfiscal::moNFe);
    EXPECT_EQ(conf().Arquivos().PathNFe, u"/tmp/nfe/enviadas"_s);
    EXPECT_EQ(conf().Geral().VersaoDF, docfiscal::ve400);
    EXPECT_EQ(nfe->DAZuNFe.SSL().SSLType, dfe::LT_TLSv1_2);
    EXPECT_FALSE(conf().Arquivos().Salvar);
    EXPECT_TRUE(conf().Arquivos().SalvarEvento);
    EXPECT_TRUE(conf().Arquivos().SepararPorCNPJ);

    // The token is stored protected and must come out of CSC() in plain text.
    parametros(u"AMBIENTE = 1, TOKEN = :T"_s, {{u"T"_s, security::protectSecret(u"CSC-SEGREDO-123"_s)}});
    nfe->ConfiguraNFe(u"NFCe"_s);
    EXPECT_EQ(conf().WebServices().Ambiente, dfe::taHomologacao);
    EXPECT_EQ(conf().Geral().ModeloDF(), docfiscal::moNFCe);
    // IDTOKEN is '2' in the row and is padded with zeros to six digits.
    EXPECT_EQ(conf().Geral().IdCSC(), u"000002"_s);
    EXPECT_EQ(conf().Geral().CSC(), u"CSC-SEGREDO-123"_s);
    // For the NFC-e this folder comes from PATHNFE; for the NF-e it comes from PATHENVIADA_NFE.
    EXPECT_EQ(conf().Arquivos().PathNFe, u"/tmp/nfce/enviadas"_s);

    // "NFe" leaves the CSC as it was; "nfce" is not "NFCe": NF-e model, no folders.
    parametros(u"TOKEN = NULL, PATHENVIADA_NFE = '/tmp/outra'"_s);
    nfe->ConfiguraNFe(u"NFe"_s);
    EXPECT_EQ(conf().Geral().CSC(), u"CSC-SEGREDO-123"_s);
    EXPECT_EQ(conf().Arquivos().PathNFe, u"/tmp/outra"_s);
    nfe->ConfiguraNFe(u"nfce"_s);
    EXPECT_EQ(conf().Geral().ModeloDF(), docfiscal::moNFe);
    EXPECT_EQ(conf().Arquivos().PathNFe, u"/tmp/outra"_s);
}

TEST_F(DmNFe, CertificateColumnsProtectedOrOldAndEmptyOnesClear)
{
    // One secret is stored protected and the other plain. Both must read back as plain text, so
    // the set-up has to cope with either form in a column.
    parametros(u"SENHACERTIFICADO = :S, CAMINHO_CERTIFICADO = '/certs/loja.pfx', PROXY_SENHA = :P"_s,
               {{u"S"_s, security::protectSecret(u"senha-da-loja"_s)}, {u"P"_s, u"proxy-em-claro"_s}});
    nfe->ConfiguraNFe(u"NFe"_s);
    EXPECT_EQ(conf().Certificados().Senha(), u"senha-da-loja"_s);
    EXPECT_EQ(conf().Certificados().ArquivoPFX(), u"/certs/loja.pfx"_s);
    EXPECT_EQ(conf().WebServices().ProxyPass(), u"proxy-em-claro"_s); // written in the clear by an older version

    // Another company's row without a certificate: nothing of the first one stays.
    parametros(u"SENHACERTIFICADO = NULL, CAMINHO_CERTIFICADO = '', NUMEROSERIECERTFICADO = NULL"_s);
    nfe->ConfiguraNFe(u"NFe"_s);
    // The opposite of the waits, where NULL keeps the earlier value: here NULL and an empty text
    // both clear, or one company would sign with another's certificate.
    EXPECT_TRUE(conf().Certificados().Senha().isEmpty());
    EXPECT_TRUE(conf().Certificados().ArquivoPFX().isEmpty());
    EXPECT_TRUE(conf().Certificados().NumeroSerie().isEmpty());
}

TEST_F(DmNFe, CompanyWithoutParametersIsRefusedBeforeAnyChange)
{
    nfe->ConfiguraNFe(u"NFe"_s);
    // MG differs from the row's SP, so it can only survive if the refused call left the UF alone.
    conf().WebServices().SetUF(u"MG"_s);
    executa(u"delete from VENDAS_PARAMETROS where EMPRESA = 1"_s);
    try {
        // Asks for the NFC-e after an NF-e set-up: had the model been set before the row was
        // looked for, the last check would find moNFCe.
        nfe->ConfiguraNFe(u"NFCe"_s);
        FAIL() << "configurou sem parâmetros";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Configure os parâmetros para emissão do NFe/NFCe!"_s);
    }
    EXPECT_EQ(conf().WebServices().UF(), u"MG"_s);
    EXPECT_EQ(conf().Geral().ModeloDF(), docfiscal::moNFe);
}

TEST_F(DmNFe, TextLibraryColumnThatIsNoNumberStopsTheSetUp)
{
    // The column is text, so the database accepts the word; the failure comes when the set-up
    // turns it into a number.
    parametros(u"HTTPLIB = 'curl'"_s);
    EXPECT_THROW(nfe->ConfiguraNFe(u"NFe"_s), base::Error);
}

TEST_F(DmNFe, StatusWindowShowsTheStepAndHidesWhenIdle)
{
    // Does not own the window. The factory hands ownership over with the unique_ptr and this
    // pointer just watches it.
    fiscalui::TfrmStatus *janela = nullptr;
    nfe->CriarJanelaStatus = [&] {
        auto j = std::make_unique<fiscalui::TfrmStatus>();
        janela = j.get();
        return j;
    };
    const std::pair<docfiscal::TStatusDAZuNFe, const char *> casos[] = {
        {docfiscal::stNFeStatusServico, "Verificando Status do servico..."},
        {docfiscal::stNFeConsulta, "Consultando NFe..."},
        {docfiscal::stNFeInutilizacao, "Enviando pedido de Inutilização..."},
        {docfiscal::stNFeEvento, "Enviando Evento..."},
        {docfiscal::stNFeCCe, "Enviando Carta de Correção..."},
    };
    for (const auto &[status, texto] : casos) {
        nfe->DAZuNFe.SetStatus(status);
        // Stops here if the factory was not called, since the next lines use the pointer.
        ASSERT_NE(janela, nullptr);
        // The expected texts are narrow literals with accents, so they are decoded as UTF-8 before
        // comparing.
        EXPECT_EQ(janela->Texto(), QString::fromUtf8(texto));
        EXPECT_TRUE(janela->isVisible());
    }
    EXPECT_EQ(janela->windowTitle(), u"Status"_s);
    EXPECT_TRUE(janela->lblstatus->font().bold());
    testsupport::screenshot(janela, u"fiscal-frmStatus"_s);
    // Services whose status has no text leave the window as it is.
    nfe->DAZuNFe.SetStatus(docfiscal::stDistDFeInt);
    EXPECT_EQ(janela->Texto(), u"Enviando Carta de Correção..."_s);
    // Idle hides the window without destroying it; the check below still reads it through the same
    // pointer.
    nfe->DAZuNFe.SetStatus(docfiscal::stIdle);
    EXPECT_FALSE(janela->isVisible());
}

} // namespace
