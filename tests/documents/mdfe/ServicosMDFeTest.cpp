// The MDF-e services against the local tax authority, reached through an endpoint table made from
// it: the status query, the synchronous send (the manifest zipped in Base64, its authorised form
// validated, verified and saved under its key), a denial and a rejection, the checks made before
// any request (environment, size), the receipt polling on the test clock, and the protocol query
// after closing and cancelling.
#include "ComponenteMDFeTeste.h"

#include "documents/mdfe/services/WebServicesMDFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazMDFe.h"
#include "support/SimuladorSefazXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace mdfe;
using namespace Qt::StringLiterals;
using testsupport::SimuladorSefaz;
namespace xml = testsupport::sefaz;

namespace manifestos {
namespace {

class ServicosMDFe : public TesteComponenteMDFe {
protected:
    // The authority validates the requests against the schemas beside the programs.
    base::ProgramFolderOverride programa{QStringLiteral(RIDA_BIN_DIR)};
    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    SimuladorSefaz sefaz;
    testsupport::SimuladorMDFe autoridade{sefaz};

    void SetUp() override
    {
        TesteComponenteMDFe::SetUp();
        usaCertificado();
        const QString ini = pasta.file(u"DAZuMDFeServicos.ini"_s);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(autoridade.tabelaDeServicos().toUtf8());
        f.close();
        c.Configuracoes().Arquivos().SetIniServicos(ini);
        c.CarregarIniParams(false);
        c.SSL().ArquivoCA = sefaz.caFile();
    }

    int pedidos() { return int(sefaz.servidor().requests().size()); }
    QByteArray ultimoPedido() { return sefaz.servidor().requests().last().body; }
    QByteArray ultimaAcao() { return sefaz.servidor().requests().last().header("Content-Type"); }

    // What the service sent and received, under the test's name.
    void guardaTrafego(const QString &nome, const dfe::TDFeWebService &s)
    {
        testsupport::guardaArtefato(u"mdfe/servicos/"_s + nome + u"-pedido.xml"_s, s.EnvelopeSoap().toUtf8());
        testsupport::guardaArtefato(u"mdfe/servicos/"_s + nome + u"-resposta.xml"_s, s.RetWS().toUtf8());
    }
};

TEST_F(ServicosMDFe, StatusAnswers107WithTheStateAndVersionInTheHeader)
{
    TMDFeStatusServico &s = c.WebServices().StatusServico;
    ASSERT_TRUE(s.Executar()) << s.Msg().toStdString();
    EXPECT_EQ(s.cStat, 107);
    EXPECT_EQ(s.TMed, 1);
    EXPECT_EQ(s.cUF, 35);
    EXPECT_TRUE(ultimaAcao().contains(
        "action=\"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico/mdfeStatusServicoMDF\""));
    EXPECT_TRUE(s.EnvelopeSoap().contains(u"<cUF>35</cUF><versaoDados>3.00</versaoDados>"_s)) << s.EnvelopeSoap().toStdString();
    EXPECT_TRUE(s.EnvelopeSoap().contains(u"mdfeCabecMsg"_s));
    EXPECT_EQ(xml::erroDeSchema(s.RetWS().toUtf8(), u"mdfe/schemas/v3_0/retConsStatServMDFe_v3.00.xsd"_s), QString());
    EXPECT_EQ(c.Status(), stMDFeIdle);
    guardaTrafego(u"status"_s, s);

    sefaz.setFalha(SimuladorSefaz::Falha::Paralisado109);
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(s.cStat, 109);
}

TEST_F(ServicosMDFe, SendZipsTheSignedManifestAndSavesItsAuthorisedFormUnderItsKey)
{
    TManifesto &m = rodoviario();
    ASSERT_TRUE(c.Enviar(0, false)) << c.WebServices().Enviar.Msg().toStdString();
    const QString chave = m.NumID();
    ASSERT_EQ(chave.size(), 44);
    ASSERT_EQ(pedidos(), 1);
    EXPECT_TRUE(ultimaAcao().contains("action=\"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc/mdfeRecepcao\""));
    const TMDFeRecepcao &envio = c.WebServices().Enviar;
    EXPECT_TRUE(envio.EnvelopeSoap().contains(u"<cUF>35</cUF><versaoDados>3.00</versaoDados>"_s));

    // The body is gzip in Base64 of exactly the signed MDFe element.
    const QString dados = envio.DadosMsg();
    const QByteArray elemento = testsupport::gunzip(QByteArray::fromBase64(dados.toLatin1()));
    const QString assinado = m.XMLAssinado();
    EXPECT_TRUE(QString::fromUtf8(ultimoPedido()).contains(u"<mdfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc\">"_s + dados));
    EXPECT_EQ(QString::fromUtf8(elemento), envio.MsgUnZip);
    EXPECT_TRUE(elemento.startsWith("<MDFe"));
    EXPECT_TRUE(assinado.contains(QString::fromUtf8(elemento)));

    // Authorised: the protocol on the manifest, its mdfeProc valid and verified, saved by key.
    EXPECT_TRUE(m.Confirmado());
    EXPECT_EQ(m.MDFe().procMDFe.nProt, autoridade.protocolo(chave));
    EXPECT_EQ(envio.Protocolo, autoridade.protocolo(chave));
    EXPECT_EQ(c.WebServices().Retorno.cStat, 100);
    const QByteArray proc = m.XMLOriginal().toUtf8();
    EXPECT_TRUE(proc.contains("<mdfeProc"));
    EXPECT_EQ(xml::erroDeSchema(proc, u"mdfe/schemas/v3_0/procMDFe_v3.00.xsd"_s), QString());
    EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, "MDFe").value(0)), QString());
    EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, "protMDFe").value(0)), QString()) << "the authority signs";
    const QString arquivo = m.CalcularNomeArquivoCompleto();
    EXPECT_EQ(QFileInfo(arquivo).fileName(), chave + u"-mdfe.xml"_s);
    QFile salvo(arquivo);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(salvo.readAll().contains("<mdfeProc"));
    testsupport::guardaArtefato(u"mdfe/servicos/"_s + chave + u"-mdfe.xml"_s, proc);

    // The traffic is named by the key, so a second send never overwrites the first one's files.
    const QString pastaSalvar = c.Configuracoes().Arquivos().PathSalvar();
    EXPECT_TRUE(QFileInfo::exists(pastaSalvar + u'/' + chave + u"-env-lot.xml"_s));
    EXPECT_TRUE(QFileInfo::exists(pastaSalvar + u'/' + chave + u"-pro-lot.xml"_s));
    EXPECT_EQ(xml::erroDeSchema(envio.RetWS().toUtf8(), u"mdfe/schemas/v3_0/retMDFe_v3.00.xsd"_s), QString());
    guardaTrafego(u"recepcao"_s, envio);
}

// A denial carries a protocol that the manifest keeps, but it is never reported as issued; a
// rejection leaves its code in Retorno and raises.
TEST_F(ServicosMDFe, DenialAndRejectionAreNeverReportedAsIssued)
{
    struct Caso {
        int cStat;
        bool comProtocolo;
    };
    for (const Caso caso : {Caso{110, true}, Caso{301, true}, Caso{686, false}}) {
        SCOPED_TRACE(caso.cStat);
        c.Manifestos().Clear();
        TManifesto &m = rodoviario();
        m.MDFe().Ide.nMDF += caso.cStat; // a key of its own
        m.GerarXML();
        autoridade.setProximoCStat(caso.cStat);
        EXPECT_THROW(c.Enviar(0, false), dfe::EDAZuDFeException);
        EXPECT_EQ(c.WebServices().Retorno.cStat, caso.cStat);
        EXPECT_FALSE(m.Confirmado());
        EXPECT_TRUE(c.WebServices().Enviar.Protocolo.isEmpty());
        EXPECT_EQ(c.WebServices().Enviar.Denegado, caso.comProtocolo);
        EXPECT_EQ(!m.MDFe().procMDFe.nProt.isEmpty(), caso.comProtocolo);
        if (caso.comProtocolo)
            EXPECT_EQ(m.MDFe().procMDFe.cStat, caso.cStat);
    }
}

TEST_F(ServicosMDFe, EnvironmentAndSizeStopBeforeAnyRequest)
{
    TManifesto &m = rodoviario();
    m.MDFe().Ide.tpAmb = dfe::taProducao;
    try {
        c.WebServices().Enviar.Executar();
        FAIL() << "sent";
    } catch (const EDAZuMDFeException &e) {
        EXPECT_EQ(e.message(), u"Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                               "(Configuracoes.WebServices.Ambiente)"_s);
    }
    EXPECT_EQ(pedidos(), 0);

    // A signed text that zips beyond 2048 KiB: random characters do not shrink.
    m.MDFe().Ide.tpAmb = dfe::taHomologacao;
    QString enorme;
    enorme.reserve(3 * 1024 * 1024);
    quint32 x = 12345;
    while (enorme.size() < 3 * 1024 * 1024) {
        x = x * 1103515245u + 12345u;
        enorme += QChar(u'A' + int((x >> 16) % 26));
    }
    m.SetXMLOriginal(u"<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe Id=\"MDFe1\" versao=\"3.00\"><x>"_s +
                     enorme + u"</x></infMDFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></MDFe>"_s);
    try {
        c.WebServices().Enviar.Executar();
        FAIL() << "sent";
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_TRUE(e.message().contains(u"Tamanho do XML de Dados superior a 2048 Kbytes. Tamanho atual: "_s))
            << e.message().toStdString();
    }
    EXPECT_EQ(pedidos(), 0);
}

TEST_F(ServicosMDFe, PollingAsksTentativasPlusOneTimesOnTheTestClock)
{
    c.Configuracoes().WebServices().SetTentativas(1);
    c.Configuracoes().WebServices().SetIntervaloTentativas(10);
    autoridade.setRecibosEmProcessamento(5);
    TMDFeRetRecepcao &r = c.WebServices().Retorno;
    r.SetRecibo(u"351000000000001"_s);
    const QDateTime antes = base::Clock::now();
    EXPECT_FALSE(r.Executar());
    EXPECT_EQ(autoridade.consultasRecibo(), 2);
    EXPECT_EQ(r.cStat, 105);
    EXPECT_EQ(antes.msecsTo(base::Clock::now()), 1000) << "at least a second between rounds, on the test clock";
    EXPECT_EQ(c.Status(), stMDFeIdle);

    // An empty receipt is never asked.
    r.SetRecibo({});
    EXPECT_FALSE(r.Executar());
    EXPECT_EQ(autoridade.consultasRecibo(), 2);
}

TEST_F(ServicosMDFe, LostAnswerKeepsTheSignedManifestWithOneRequest)
{
    TManifesto &m = rodoviario();
    sefaz.setFalha(SimuladorSefaz::Falha::PerderResposta);
    EXPECT_THROW(c.Enviar(0, false), dfe::EDAZuDFeException);
    EXPECT_EQ(pedidos(), 1);
    EXPECT_EQ(m.NumID().size(), 44);
    EXPECT_TRUE(m.XMLAssinado().contains(u"<Signature"_s));
    EXPECT_FALSE(m.Confirmado());

    // The query finds it authorised and gives the manifest its protocol and authorised form.
    sefaz.setFalha(SimuladorSefaz::Falha::Nenhuma);
    EXPECT_TRUE(c.Consultar());
    EXPECT_EQ(c.WebServices().Consulta.cStat, 100);
    EXPECT_EQ(m.MDFe().procMDFe.nProt, autoridade.protocolo(m.NumID()));
    EXPECT_TRUE(m.XMLOriginal().contains(u"<mdfeProc"_s));
}

TEST_F(ServicosMDFe, ProtocolQueryAfterClosingAndCancellingKeepsTheAuthorisation)
{
    TManifesto &m = rodoviario();
    ASSERT_TRUE(c.Enviar(0, false));
    const QString chave = m.NumID();
    const QString autorizacao = autoridade.protocolo(chave);
    TMDFeConsulta &q = c.WebServices().Consulta;

    autoridade.encerra(chave);
    q.SetMDFeChave(chave);
    ASSERT_TRUE(q.Executar()) << q.Msg().toStdString();
    EXPECT_EQ(q.cStat, 132);
    EXPECT_EQ(q.Protocolo, autorizacao);
    EXPECT_EQ(m.MDFe().procMDFe.cStat, 132);
    EXPECT_EQ(m.MDFe().procMDFe.nProt, autorizacao);
    EXPECT_TRUE(q.EnvelopeSoap().contains(u"<cUF>35</cUF>"_s));
    EXPECT_EQ(xml::erroDeSchema(q.RetWS().toUtf8(), u"mdfe/schemas/v3_0/retConsSitMDFe_v3.00.xsd"_s).toStdString(), "");
    guardaTrafego(u"consulta-encerrado"_s, q);

    autoridade.cancela(chave);
    ASSERT_TRUE(q.Executar());
    EXPECT_EQ(q.cStat, 101);
    EXPECT_EQ(m.MDFe().procMDFe.cStat, 101);
    EXPECT_EQ(m.MDFe().procMDFe.nProt, autorizacao);

    // A key of the component's query empties the list; an unknown key is no success.
    EXPECT_THROW(q.SetMDFeChave(u"123"_s), EDAZuMDFeException);
    EXPECT_TRUE(c.Consultar(chave));
    EXPECT_EQ(c.Manifestos().Count(), 0);
}

} // namespace
} // namespace manifestos
