// The web-service frame: the exact envelope of each layout, the traffic files it saves, the
// transmission through the OnTransmit hook and through the certificate's TLS connection to the
// local tax authority, the retry the OnTransmitError hook asks for, the certificate-expiry check
// and an error the log handler takes.
#include "documents/nfe/DAZuNFe.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "documents/dfe/DFeWebService.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/net/SoapClient.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dfe;

using namespace nfe;
using namespace Qt::StringLiterals;

namespace {

const QString kServico = u"NFeStatusServico4"_s;

// A status request as an NF-e service of the given layout sends it: from 4.00 on the message
// goes without the SOAP header, below it the header carries the state and the layout version.
class TServicoStatusTeste : public TDFeWebService {
public:
    TServicoStatusTeste(TDAZuDFe &owner, QString url, QString acao, QString versao)
        : TDFeWebService(owner), m_url(std::move(url)), m_acao(std::move(acao)), m_versao(std::move(versao))
    {
        SetArqEnv(u"ped-sta"_s);
        SetArqResp(u"sta"_s);
    }

    int encerrados = 0;

protected:
    QString NomeDaClasse() const override { return u"TServicoStatusTeste"_s; }
    void PrepararServico() override
    {
        TDFeWebService::PrepararServico();
        m_cabecalho = FPHeaderElement;
        if (m_versao == u"4.00"_s)
            FPHeaderElement.clear();
    }
    void EncerrarServico() override
    {
        FPHeaderElement = m_cabecalho;
        ++encerrados;
    }
    void DefinirURL() override
    {
        FPURL = m_url;
        FPVersaoServico = m_versao;
    }
    void DefinirServicoEAction() override
    {
        FPServico = testsupport::SimuladorSefaz::namespaceServico(kServico);
        FPSoapAction = m_acao;
    }
    void DefinirDadosMsg() override
    {
        FPDadosMsg = u"<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\""_s + m_versao +
                     u"\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"_s;
    }
    QString GerarVersaoDadosSoap() override { return u"<versaoDados>"_s + FPVersaoServico + u"</versaoDados>"_s; }
    bool TratarResposta() override
    {
        FPRetWS = QString::fromUtf8(net::extractSoapResult(FPRetornoWS.toUtf8(), {"nfeResultMsg"}));
        ExigirResposta();
        return FPRetWS.contains(u"<cStat>107</cStat>"_s);
    }

private:
    QString m_url, m_acao, m_versao, m_cabecalho;
};

// The status service read as a query whose answer is still being processed for its first
// `pendentes` answers.
class TServicoPendente : public TServicoStatusTeste {
public:
    using TServicoStatusTeste::TServicoStatusTeste;
    int pendentes = 0;

protected:
    bool TratarResposta() override
    {
        TServicoStatusTeste::TratarResposta();
        return pendentes-- > 0;
    }
};

// A service that overrides nothing: each required operation reports itself.
class TServicoVazio : public TDFeWebService {
public:
    using TDFeWebService::TDFeWebService;
};

class WebServiceBase : public ::testing::Test, protected testenfe::ProgramaComSchemas {
protected:
    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    TDAZuNFe componente;

    void SetUp() override
    {
        componente.Configuracoes().Arquivos().SetPathSalvar(pasta.file(u"salvar"_s));
    }

    void usaCertificado(const testsupport::A1Options &opcoes = {})
    {
        TConfiguracoesNFe &conf = componente.Configuracoes();
        conf.Certificados().SetDadosPFX(testsupport::TestCertificateAuthority::instance().issueA1(opcoes, u"a1"_s));
        conf.Certificados().SetSenha(u"a1"_s);
    }

    QStringList arquivosSalvos() const
    {
        return QDir(pasta.file(u"salvar"_s)).entryList(QDir::Files, QDir::Name);
    }

    // The fake transport: records each envelope and answers a status 107.
    QStringList enviados;
    void transmissaoFalsa()
    {
        componente.OnTransmit = [this](const QString &Dados, const QString &, const QString &, const QString &,
                                       QString &Resposta, int &http, int &interno) {
            enviados << Dados;
            Resposta = u"<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
                       "<nfeResultMsg><retConsStatServ><cStat>107</cStat></retConsStatServ></nfeResultMsg>"
                       "</soap12:Body></soap12:Envelope>"_s;
            http = 200;
            interno = 0;
        };
    }
};

const QString kPrologo = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s;
const QString kEnvelope = u"<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"_s;
const QString kNs = u"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4"_s;

// The whole envelope a status request of the layout goes in: the body alone from 4.00 on, below it
// the header with the state and the layout version.
QString envelopeEsperado(const QString &versao)
{
    const QString cabecalho =
        versao == u"4.00"_s ? QString()
                            : u"<soap12:Header><nfeCabecMsg xmlns=\""_s + kNs + u"\"><cUF>35</cUF><versaoDados>"_s +
                                  versao + u"</versaoDados></nfeCabecMsg></soap12:Header>"_s;
    const QString mensagem = u"<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\""_s + versao +
                             u"\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"_s;
    return kPrologo + kEnvelope + cabecalho + u"<soap12:Body><nfeDadosMsg xmlns=\""_s + kNs + u"\">"_s + mensagem +
           u"</nfeDadosMsg></soap12:Body></soap12:Envelope>"_s;
}

TEST_F(WebServiceBase, EnvelopeOfEachLayoutIsExact)
{
    transmissaoFalsa();
    for (const QString &versao : {u"4.00"_s, u"3.10"_s}) {
        SCOPED_TRACE(versao.toStdString());
        enviados.clear();
        TServicoStatusTeste servico(componente, u"https://sefaz.invalid/ws"_s, u"acao"_s, versao);
        EXPECT_TRUE(servico.Executar());
        ASSERT_EQ(enviados.size(), 1);
        EXPECT_EQ(enviados.first().toStdString(), envelopeEsperado(versao).toStdString());
        EXPECT_EQ(servico.EnvelopeSoap(), enviados.first());
        // The header element is the service's again after the call.
        EXPECT_EQ(servico.HeaderElement(), u"nfeCabecMsg"_s);
        EXPECT_EQ(servico.encerrados, 1);
        testsupport::guardaArtefato(u"webservice/envelope-"_s + versao + u".xml"_s, enviados.first().toUtf8());
    }
}

TEST_F(WebServiceBase, TrafficFilesAreNamedByTheSecondAndNeverOverwritten)
{
    transmissaoFalsa();
    TServicoStatusTeste servico(componente, u"https://sefaz.invalid/ws"_s, u"acao"_s, u"4.00"_s);
    ASSERT_TRUE(servico.Executar());
    // Default settings: only the messages, under the 14-digit date-time.
    EXPECT_EQ(arquivosSalvos(), (QStringList{u"20260304101112-ped-sta.xml"_s, u"20260304101112-sta.xml"_s}));
    QFile pedido(pasta.file(u"salvar/20260304101112-ped-sta.xml"_s));
    ASSERT_TRUE(pedido.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pedido.readAll().contains("<xServ>STATUS</xServ>"));

    // A second call in the same second, with the envelopes saved too.
    componente.Configuracoes().WebServices().Salvar = true;
    ASSERT_TRUE(servico.Executar());
    EXPECT_EQ(arquivosSalvos(),
              (QStringList{u"20260304101112-2-ped-sta-soap.xml"_s, u"20260304101112-2-ped-sta.xml"_s,
                           u"20260304101112-2-sta-soap.xml"_s, u"20260304101112-2-sta.xml"_s,
                           u"20260304101112-ped-sta.xml"_s, u"20260304101112-sta.xml"_s}));
    EXPECT_EQ(servico.ArquivosGravados().size(), 4);

    // Without a name part nothing is saved.
    componente.Configuracoes().WebServices().Salvar = false;
    relogio.set(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 13)));
    servico.SetArqEnv({});
    servico.SetArqResp({});
    ASSERT_TRUE(servico.Executar());
    EXPECT_EQ(arquivosSalvos().size(), 6);
}

TEST_F(WebServiceBase, RequiredOperationsAndAddressesAreReported)
{
    TServicoVazio vazio(componente);
    try {
        vazio.Executar();
        FAIL() << "sem URL";
    } catch (const EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"DefinirURL não implementado para: TDFeWebService"_s);
    }

    // A log handler that takes every error: the missing pieces are all reported, in order.
    QStringList log;
    componente.OnGerarLog = [&](const QString &linha, bool &tratado) {
        log << linha;
        tratado = linha.startsWith(u"ERRO: "_s);
    };
    EXPECT_FALSE(vazio.Executar());
    EXPECT_EQ(log, (QStringList{u"Inicio TDFeWebService"_s, u"ERRO: DefinirURL não implementado para: TDFeWebService"_s,
                                u"ERRO: URL não definida para: TDFeWebService"_s,
                                u"ERRO: DefinirServicoEAction não implementado para: TDFeWebService"_s,
                                u"ERRO: Servico não definido para: TDFeWebService"_s,
                                u"ERRO: SoapAction não definido para: TDFeWebService"_s,
                                u"ERRO: DefinirDadosMsg não implementado para: TDFeWebService"_s,
                                u"ERRO: GerarVersaoDadosSoap não implementado para: TDFeWebService"_s,
                                u"ERRO: Certificado não informado."_s}))
        << log.join(u" | "_s).toStdString();
}

TEST_F(WebServiceBase, ActionStarSendsNoAction)
{
    QString acaoRecebida = u"não chamado"_s;
    componente.OnTransmit = [&](const QString &, const QString &, const QString &acao, const QString &, QString &r,
                                int &, int &) {
        acaoRecebida = acao;
        r = u"<x><nfeResultMsg><cStat>107</cStat></nfeResultMsg></x>"_s;
    };
    TServicoStatusTeste servico(componente, u"https://sefaz.invalid/ws"_s, u"*"_s, u"4.00"_s);
    EXPECT_TRUE(servico.Executar());
    EXPECT_EQ(acaoRecebida, QString());
    EXPECT_EQ(servico.SoapAction(), QString());
}

TEST_F(WebServiceBase, InternalErrorOfTheHookIsATransmissionError)
{
    componente.OnTransmit = [&](const QString &, const QString &, const QString &, const QString &, QString &, int &,
                                int &interno) { interno = 7; };
    TServicoStatusTeste servico(componente, u"https://sefaz.invalid/ws"_s, u"acao"_s, u"4.00"_s);
    try {
        servico.Executar();
        FAIL();
    } catch (const EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"Erro ao Transmitir"_s);
    }
}

class WebServiceBaseSefaz : public WebServiceBase {
protected:
    testsupport::SimuladorSefaz sefaz;

    void SetUp() override
    {
        WebServiceBase::SetUp();
        usaCertificado();
        componente.SSL().ArquivoCA = sefaz.caFile();
    }

    TServicoStatusTeste servico() { return {componente, sefaz.url(kServico), sefaz.acao(kServico), u"4.00"_s}; }
};

TEST_F(WebServiceBaseSefaz, StatusThroughTheCertificateConnection)
{
    auto s = servico();
    EXPECT_TRUE(s.Executar());
    EXPECT_TRUE(s.RetWS().contains(u"<cStat>107</cStat>"_s)) << s.RetWS().toStdString();
    ASSERT_EQ(sefaz.servidor().requests().size(), 1);
    EXPECT_EQ(QString::fromUtf8(sefaz.servidor().requests().first().body), s.EnvelopeSoap());
    EXPECT_EQ(componente.SSL().HttpResultCode, 200);
    testsupport::guardaArtefato(u"webservice/retConsStatServ.xml"_s, s.RetWS().toUtf8());
}

// What reaches the authority is exactly the envelope of the layout, header and all.
TEST_F(WebServiceBaseSefaz, AuthorityReceivesTheExactEnvelopeOfEachLayout)
{
    int atendidas = 0;
    for (const QString &versao : {u"4.00"_s, u"3.10"_s}) {
        SCOPED_TRACE(versao.toStdString());
        TServicoStatusTeste s(componente, sefaz.url(kServico), sefaz.acao(kServico), versao);
        // The authority knows only the 4.00 schema: it answers the 3.10 message with a rejection.
        EXPECT_EQ(s.Executar(), versao == u"4.00"_s) << s.RetornoWS().toStdString();
        ASSERT_EQ(sefaz.servidor().requests().size(), ++atendidas);
        EXPECT_EQ(QString::fromUtf8(sefaz.servidor().requests().last().body).toStdString(),
                  envelopeEsperado(versao).toStdString());
    }
}

TEST_F(WebServiceBaseSefaz, ErrorHandlerRetryGivesExactlyTwoRequestsThenTheError)
{
    sefaz.setFalha(testsupport::SimuladorSefaz::Falha::ErroServidor);
    QList<int> codigos;
    componente.OnTransmitError = [&](int http, int, const QString &, const QString &, const QString &, bool &retentar,
                                     bool &) {
        codigos << http;
        retentar = codigos.size() == 1;
    };
    auto s = servico();
    EXPECT_THROW(s.Executar(), EDAZuDFeException);
    EXPECT_EQ(sefaz.servidor().requests().size(), 2);
    EXPECT_EQ(codigos, (QList<int>{503, 503}));
}

TEST_F(WebServiceBaseSefaz, LogHandlerThatTakesTheErrorMakesTheCallFalse)
{
    sefaz.setFalha(testsupport::SimuladorSefaz::Falha::FalhaSoap);
    QStringList erros;
    componente.OnGerarLog = [&](const QString &linha, bool &tratado) {
        if (linha.startsWith(u"ERRO: "_s)) {
            erros << linha;
            tratado = true;
        }
    };
    auto s = servico();
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(erros.size(), 1);
    EXPECT_EQ(sefaz.servidor().requests().size(), 1);
}

// The frame's polling on the test clock: the first wait, then one query and up to Tentativas more,
// IntervaloTentativas apart, while the answer says the processing goes on.
TEST_F(WebServiceBaseSefaz, PollingWaitsFirstThenQueriesWhileTheAnswerIsPending)
{
    struct Caso { int pendentes, tentativas, pedidos; bool pendente; } casos[] = {
        {0, 5, 1, false}, // answered at once: one query after the first wait
        {2, 5, 3, false}, // two pending answers, then the final one
        {9, 2, 3, true},  // still pending when the retries run out
    };
    TWebServicesConf &ws = componente.Configuracoes().WebServices();
    ws.AguardarConsultaRet = 3000;
    ws.SetIntervaloTentativas(1500);
    int atendidos = 0;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.pendentes);
        ws.SetTentativas(caso.tentativas);
        TServicoPendente s(componente, sefaz.url(kServico), sefaz.acao(kServico), u"4.00"_s);
        s.pendentes = caso.pendentes;
        const QDateTime antes = base::Clock::now();
        EXPECT_EQ(s.ExecutarAteProcessar(), caso.pendente);
        atendidos += caso.pedidos;
        EXPECT_EQ(sefaz.servidor().requests().size(), atendidos);
        EXPECT_EQ(antes.msecsTo(base::Clock::now()), 3000 + (caso.pedidos - 1) * 1500);
    }
}

TEST_F(WebServiceBaseSefaz, ExpiredCertificateIsRefusedBeforeAnyRequest)
{
    testsupport::A1Options vencido;
    vencido.notBefore = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    vencido.notAfter = QDateTime(QDate(2026, 2, 28), QTime(12, 0), Qt::UTC);
    usaCertificado(vencido);
    auto s = servico();
    try {
        s.Executar();
        FAIL() << "certificado vencido aceito";
    } catch (const EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"Data de Validade do Certificado já expirou: 28/02/2026"_s);
    }
    EXPECT_EQ(sefaz.servidor().requests().size(), 0);

    // Without the check the message goes out (here through the hook).
    componente.Configuracoes().Certificados().VerificarValidade = false;
    transmissaoFalsa();
    EXPECT_TRUE(s.Executar());
    EXPECT_EQ(enviados.size(), 1);
}

} // namespace
