// The MDF-e services against the local tax authority, reached through an endpoint table made from
// it: the status query, the synchronous send (the manifest zipped in Base64, its authorised form
// validated, verified and saved under its key), a denial and a rejection, the checks made before
// any request (environment, size), the receipt polling on the test clock, and the protocol query
// after closing and cancelling.
#include "ComponenteMDFeTeste.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/mdfe/services/WebServicesMDFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazMDFe.h"
#include "support/SimuladorSefazXml.h"

#include <QBuffer>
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

// Fixture that joins the component of the base class to a simulated authority. SetUp hands the
// component an endpoint table written by the simulator, so a test calls c as a program would, then
// checks three sides: the service object's fields, the loaded manifest, and the requests the
// simulator recorded.
class ServicosMDFe : public TesteComponenteMDFe {
protected:
    // The authority validates the requests against the schemas beside the programs.
    base::ProgramFolderOverride programa{QStringLiteral(RIDA_BIN_DIR)};
    // Time is fixed at the start and read back through base::Clock, so a test that waits can
    // measure the wait exactly.
    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    SimuladorSefaz sefaz;
    // Built from sefaz, so it has to stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    testsupport::SimuladorMDFe autoridade{sefaz};

    // The order matters: the table is written and closed, its path is given to the configuration,
    // and only then are the parameters loaded. A failed ASSERT here makes GoogleTest skip the test
    // body, so no test runs with a half-made table.
    void SetUp() override
    {
        TesteComponenteMDFe::SetUp();
        usaCertificado();
        const QString ini = pasta.file(u"DAZuMDFeServicos.ini"_s);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(autoridade.tabelaDeServicos().toUtf8());
        // Closing flushes the text to disk; the load below reads the file by its path and could
        // otherwise find it empty or cut short.
        f.close();
        c.Configuracoes().Arquivos().SetIniServicos(ini);
        c.CarregarIniParams(false);
        // The simulator answers with a certificate of its own, so the component is given the
        // matching CA file.
        c.SSL().ArquivoCA = sefaz.caFile();
    }

    // Counts what reached the authority. Tests compare it with 0, or with a count taken earlier,
    // to show that a check stopped a call locally.
    int pedidos() { return int(sefaz.servidor().requests().size()); }
    // Needs at least one recorded request, as does ultimaAcao: last() has nothing to return on an
    // empty list.
    QByteArray ultimoPedido() { return sefaz.servidor().requests().last().body; }
    // SOAP 1.2 has no SOAPAction header; the action travels as a parameter of Content-Type, which
    // is why that header is read.
    QByteArray ultimaAcao() { return sefaz.servidor().requests().last().header("Content-Type"); }

    // What the service sent (the message, or the manifest before it was zipped) and received.
    void guardaTrafego(const QString &nome, const dfe::TDFeWebService &s, const QString &pedido = {})
    {
        // An empty pedido falls back to the service's own DadosMsg. The synchronous send has to
        // pass MsgUnZip instead, because its DadosMsg is Base64 and the artefact would not be
        // readable XML.
        testsupport::guardaArtefato(u"mdfe/servicos/"_s + nome + u"-pedido.xml"_s,
                                    (pedido.isEmpty() ? s.DadosMsg() : pedido).toUtf8());
        testsupport::guardaArtefato(u"mdfe/servicos/"_s + nome + u"-resposta.xml"_s, s.RetWS().toUtf8());
    }
};

// No manifest is loaded: the status query needs none. One service object runs twice, so the second
// half also shows that cStat is replaced by the new answer.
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
    // The component's status has to return to idle after a call; the polling and free-call tests
    // check the same after a failure.
    EXPECT_EQ(c.Status(), stMDFeIdle);
    guardaTrafego(u"status"_s, s);

    // A paused service is an answer, not a breakdown: Executar returns false without throwing and
    // leaves 109 in cStat for the caller.
    sefaz.setFalha(SimuladorSefaz::Falha::Paralisado109);
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(s.cStat, 109);
}

TEST_F(ServicosMDFe, SendZipsTheSignedManifestAndSavesItsAuthorisedFormUnderItsKey)
{
    // m refers to the item in the component's list, so what Enviar writes there (key, signature,
    // protocol) is read through it below. It holds until the list is cleared.
    TManifesto &m = rodoviario();
    ASSERT_TRUE(c.Enviar(0, false)) << c.WebServices().Enviar.Msg().toStdString();
    const QString chave = m.NumID();
    ASSERT_EQ(chave.size(), 44);
    // One request is the whole exchange: the synchronous send gets its protocol in the answer and
    // polls no receipt.
    ASSERT_EQ(pedidos(), 1);
    EXPECT_TRUE(ultimaAcao().contains("action=\"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc/mdfeRecepcao\""));
    const TMDFeRecepcao &envio = c.WebServices().Enviar;
    EXPECT_TRUE(envio.EnvelopeSoap().contains(u"<cUF>35</cUF><versaoDados>3.00</versaoDados>"_s));

    // The body is gzip in Base64 of exactly the signed MDFe element.
    const QString dados = envio.DadosMsg();
    // Undone in the reverse order of making: Base64 first, then gzip. Decoding from DadosMsg and
    // comparing with MsgUnZip ties what was sent to what the service says it sent.
    const QByteArray elemento = testsupport::gunzip(QByteArray::fromBase64(dados.toLatin1()));
    const QString assinado = m.XMLAssinado();
    // The data is expected right after the opening tag, so a prefix, line break or CDATA mark
    // before it would fail here.
    EXPECT_TRUE(QString::fromUtf8(ultimoPedido()).contains(u"<mdfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc\">"_s + dados));
    EXPECT_EQ(QString::fromUtf8(elemento), envio.MsgUnZip);
    EXPECT_TRUE(elemento.startsWith("<MDFe"));
    // Containment rather than equality: the signed text may have something around the element,
    // such as an XML declaration, which must not be sent.
    EXPECT_TRUE(assinado.contains(QString::fromUtf8(elemento)));

    // Authorised: the protocol on the manifest, its mdfeProc valid and verified, saved by key.
    EXPECT_TRUE(m.Confirmado());
    EXPECT_EQ(m.MDFe().procMDFe.nProt, autoridade.protocolo(chave));
    EXPECT_EQ(envio.Protocolo, autoridade.protocolo(chave));
    // Retorno carries the final code although no receipt was asked; the denial test reads it from
    // the same place.
    EXPECT_EQ(c.WebServices().Retorno.cStat, 100);
    // After authorisation XMLOriginal is no longer the bare signed manifest but the mdfeProc that
    // wraps it together with the protocol.
    const QByteArray proc = m.XMLOriginal().toUtf8();
    EXPECT_TRUE(proc.contains("<mdfeProc"));
    EXPECT_EQ(xml::erroDeSchema(proc, u"mdfe/schemas/v3_0/procMDFe_v3.00.xsd"_s), QString());
    // The mdfeProc holds two independent signatures, the issuer's on MDFe and the authority's on
    // protMDFe. Each element is cut out and verified alone, so wrapping them must not have altered
    // the signed content.
    EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, "MDFe").value(0)), QString());
    EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, "protMDFe").value(0)), QString()) << "the authority signs";
    const QString arquivo = m.CalcularNomeArquivoCompleto();
    EXPECT_EQ(QFileInfo(arquivo).fileName(), chave + u"-mdfe.xml"_s);
    // Read back from disk, since a right XMLOriginal in memory does not prove that the authorised
    // form replaced the signed one in the file.
    QFile salvo(arquivo);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(salvo.readAll().contains("<mdfeProc"));
    testsupport::guardaArtefato(u"mdfe/servicos/"_s + chave + u"-mdfe.xml"_s, proc);

    // The traffic is named by the key, so a second send never overwrites the first one's files.
    const QString pastaSalvar = c.Configuracoes().Arquivos().PathSalvar();
    EXPECT_TRUE(QFileInfo::exists(pastaSalvar + u'/' + chave + u"-env-lot.xml"_s));
    EXPECT_TRUE(QFileInfo::exists(pastaSalvar + u'/' + chave + u"-pro-lot.xml"_s));
    EXPECT_EQ(xml::erroDeSchema(envio.RetWS().toUtf8(), u"mdfe/schemas/v3_0/retMDFe_v3.00.xsd"_s), QString());
    guardaTrafego(u"recepcao"_s, envio, envio.MsgUnZip);
}

// A denial carries a protocol that the manifest keeps, but it is never reported as issued; a
// rejection leaves its code in Retorno and raises.
TEST_F(ServicosMDFe, DenialAndRejectionAreNeverReportedAsIssued)
{
    // comProtocolo tells a denial (true) from a rejection (false). Denegado and the presence of
    // nProt on the manifest are both expected to follow it.
    struct Caso {
        int cStat;
        bool comProtocolo;
    };
    for (const Caso caso : {Caso{110, true}, Caso{301, true}, Caso{686, false}}) {
        // Puts the current code into each failure message, as the three rounds share the same
        // lines.
        SCOPED_TRACE(caso.cStat);
        // Clearing ends the previous round's item, so m is taken anew each time and Enviar finds a
        // single manifest.
        c.Manifestos().Clear();
        TManifesto &m = rodoviario();
        m.MDFe().Ide.nMDF += caso.cStat; // a key of its own
        // The number was changed in the object only; the XML, and the key with it, must be
        // generated again from the new value before sending.
        m.GerarXML();
        // Set anew in each round, just before the send it is meant for.
        autoridade.setProximoCStat(caso.cStat);
        EXPECT_THROW(c.Enviar(0, false), dfe::EDAZuDFeException);
        EXPECT_EQ(c.WebServices().Retorno.cStat, caso.cStat);
        EXPECT_FALSE(m.Confirmado());
        // Two places differ on purpose: the service's Protocolo stays empty even for a denial,
        // while the manifest's procMDFe.nProt keeps the number. Code that takes Protocolo as proof
        // of issue relies on this.
        EXPECT_TRUE(c.WebServices().Enviar.Protocolo.isEmpty());
        EXPECT_EQ(c.WebServices().Enviar.Denegado, caso.comProtocolo);
        // One comparison covers both cases: for 110 and 301 a number must be there, for 686 there
        // must be none.
        EXPECT_EQ(!m.MDFe().procMDFe.nProt.isEmpty(), caso.comProtocolo);
        if (caso.comProtocolo) {
            EXPECT_EQ(m.MDFe().procMDFe.cStat, caso.cStat);
        }
    }
}

// With a printer linked, Enviar prints the authorised manifest; a denied one is not printed.
TEST_F(ServicosMDFe, SendPrintsOnlyWhatWasAuthorised)
{
    // A recording printer that keeps a list of its calls. It is local to the test while c belongs
    // to the fixture, so it is unlinked at the end.
    ImpressoraGravadora impressora;
    c.SetDAMDFE(&impressora);
    rodoviario();
    ASSERT_TRUE(c.Enviar(0, true));
    EXPECT_EQ(impressora.Chamadas.size(), 1);

    c.Manifestos().Clear();
    TManifesto &negado = rodoviario();
    negado.MDFe().Ide.nMDF += 1;
    negado.GerarXML();
    autoridade.setProximoCStat(110);
    EXPECT_THROW(c.Enviar(0, true), dfe::EDAZuDFeException);
    // Still 1, the call from the first send: the denial raised before anything was printed.
    EXPECT_EQ(impressora.Chamadas.size(), 1);
    // The component holds a plain pointer to a local object; unlinking it here keeps c from
    // reaching a destroyed printer when the fixture is torn down.
    c.SetDAMDFE(nullptr);
}

TEST_F(ServicosMDFe, EnvironmentAndSizeStopBeforeAnyRequest)
{
    TManifesto &m = rodoviario();
    m.MDFe().Ide.tpAmb = dfe::taProducao;
    try {
        // The service is run directly rather than through c.Enviar, so the check has to be the
        // service's own.
        c.WebServices().Enviar.Executar();
        FAIL() << "sent";
    } catch (const EDAZuMDFeException &e) {
        EXPECT_EQ(e.message(), u"Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                               "(Configuracoes.WebServices.Ambiente)"_s);
    }
    EXPECT_EQ(pedidos(), 0);

    // A signed text that zips beyond 2048 KiB: random characters do not shrink.
    m.MDFe().Ide.tpAmb = dfe::taHomologacao;
    // With the configured environment restored above, the first check passes and the size check is
    // the one reached.
    QString enorme;
    enorme.reserve(3 * 1024 * 1024);
    // A fixed seed gives the same text in every run, so the size never varies from one run to the
    // next.
    quint32 x = 12345;
    while (enorme.size() < 3 * 1024 * 1024) {
        // A linear congruential step; unsigned 32-bit arithmetic wraps, which serves as its
        // modulus. From 12345 the first value is 3554416254.
        x = x * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat quickly and
        // would compress. For the first value, 3554416254 >> 16 is 54236, and 54236 % 26 is 0, so
        // the text starts with 'A'. With 26 letters a character carries about 4.7 bits, so 3 MiB
        // zip to roughly 1.8 MiB and become about 2.4 MiB in Base64.
        enorme += QChar(u'A' + int((x >> 16) % 26));
    }
    // The text is set directly and already has a Signature element, though an empty one; the call
    // must end at its size, with no request made.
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

// Tentativas counts the repeats after the first question, so 1 means two rounds. The authority is
// set to answer "in process" five times, more than the two rounds, so the polling gives up with
// 105.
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
    // Two rounds have one pause between them. The configured 10 is raised to 1000 ms, and a
    // further pause after the last round would make this 2000.
    EXPECT_EQ(antes.msecsTo(base::Clock::now()), 1000) << "at least a second between rounds, on the test clock";
    EXPECT_EQ(c.Status(), stMDFeIdle);

    // An empty receipt is never asked.
    r.SetRecibo({});
    // Returns false without throwing, and the count below stays at the 2 of the first run.
    EXPECT_FALSE(r.Executar());
    EXPECT_EQ(autoridade.consultasRecibo(), 2);
}

// The simulator takes in the manifest but its answer is lost, so the sender cannot know the
// outcome. The component must raise, not send again by itself, and keep the key and signed text
// that a later query needs.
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
    // Without a key the query goes over the loaded manifests. The fault has to be lifted first, or
    // this answer would be lost as well.
    EXPECT_TRUE(c.Consultar());
    EXPECT_EQ(c.WebServices().Consulta.cStat, 100);
    EXPECT_EQ(m.MDFe().procMDFe.nProt, autoridade.protocolo(m.NumID()));
    EXPECT_TRUE(m.XMLOriginal().contains(u"<mdfeProc"_s));
}

// The manifest is closed and cancelled directly in the simulator, without events, so that the
// query alone is tested. One service object makes both queries and the loaded manifest is updated
// by its key each time.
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
    // The manifest's code follows the latest answer while its protocol number stays that of the
    // authorisation.
    EXPECT_EQ(m.MDFe().procMDFe.cStat, 132);
    EXPECT_EQ(m.MDFe().procMDFe.nProt, autorizacao);
    EXPECT_TRUE(q.EnvelopeSoap().contains(u"<cUF>35</cUF>"_s));
    EXPECT_EQ(xml::erroDeSchema(q.RetWS().toUtf8(), u"mdfe/schemas/v3_0/retConsSitMDFe_v3.00.xsd"_s).toStdString(), "");
    guardaTrafego(u"consulta-encerrado"_s, q);

    autoridade.cancela(chave);
    // The key set before the first query is still in place, so only the authority's state has
    // changed.
    ASSERT_TRUE(q.Executar());
    EXPECT_EQ(q.cStat, 101);
    EXPECT_EQ(m.MDFe().procMDFe.cStat, 101);
    EXPECT_EQ(m.MDFe().procMDFe.nProt, autorizacao);

    // A key of the component's query empties the list; an unknown key is no success.
    EXPECT_THROW(q.SetMDFeChave(u"123"_s), EDAZuMDFeException);
    // A query by key clears the list, so m is no longer valid from here on; chave is a copy and
    // stays usable.
    EXPECT_TRUE(c.Consultar(chave));
    EXPECT_EQ(c.Manifestos().Count(), 0);
}

} // namespace
} // namespace manifestos

namespace manifestos {
namespace {

// The open-manifest query lists what the authority authorised for the issuer and nobody closed.
TEST_F(ServicosMDFe, OpenManifestQueryLeavesOutTheClosedOnes)
{
    TManifesto &m = rodoviario();
    ASSERT_TRUE(c.Enviar(0, false));
    const QString chave = m.NumID();
    // Both queries below fill this one object, which is how a list left over from the first would
    // be noticed.
    TMDFeConsultaMDFeNaoEnc &q = c.WebServices().ConsMDFeNaoEnc;
    ASSERT_TRUE(c.ConsultarMDFeNaoEnc(kCNPJEmitente));
    EXPECT_EQ(q.cStat, 111);
    ASSERT_EQ(q.InfMDFe.Count(), 1);
    EXPECT_EQ(q.InfMDFe[0].chMDFe, chave);
    EXPECT_EQ(q.InfMDFe[0].nProt, autoridade.protocolo(chave));
    EXPECT_EQ(xml::erroDeSchema(q.RetWS().toUtf8(), u"mdfe/schemas/v3_0/retConsMDFeNaoEnc_v3.00.xsd"_s).toStdString(), "");
    guardaTrafego(u"nao-encerrados"_s, q);

    autoridade.encerra(chave);
    // Finding nothing is also a success: the call returns true with 112 instead of 111, so a
    // caller has to look at the code or the list.
    ASSERT_TRUE(c.ConsultarMDFeNaoEnc(kCNPJEmitente));
    EXPECT_EQ(q.cStat, 112);
    EXPECT_EQ(q.InfMDFe.Count(), 0) << "every query starts from an empty list";
}

} // namespace
} // namespace manifestos

namespace manifestos {
namespace {

// Adds events to the fixture. A test calls novoEvento, fills in the details, sends with
// EnviarEvento, then calls confereProcessado, which reads the result back from the same single
// event and from the file saved for it.
class EventosMDFe : public ServicosMDFe {
protected:
    void SetUp() override
    {
        ServicosMDFe::SetUp();
        // The events in their own folder, one more per type.
        c.Configuracoes().Arquivos().PathEvento = pasta.file(u"eventos"_s);
        c.Configuracoes().Arquivos().AdicionarLiteral = true;
    }

    // A new event of the type for the loaded manifest, the rest filled by EnviarEvento.
    TInfEvento &novoEvento(dfe::TpcnTpEvento tipo)
    {
        // The list is emptied first so that the new event is the only one: a send takes just one,
        // and confereProcessado looks at index 0. A reference returned by an earlier call is
        // invalid after this.
        c.EventoMDFe().Evento.Clear();
        TInfEvento &ev = c.EventoMDFe().Evento.New()->InfEvento;
        ev.tpEvento = tipo;
        // Taken from the test clock, so the event's time agrees with the clock the component runs
        // on.
        ev.dhEvento = base::Clock::now();
        return ev;
    }

    // The processed event saved for the event: its file name and folder, schema and signatures.
    void confereProcessado(const QString &pastaTipo)
    {
        const TInfEventoCollectionItem &item = c.EventoMDFe().Evento[0];
        EXPECT_EQ(item.RetInfEvento.cStat, 135);
        const QString arquivo = item.RetInfEvento.NomeArquivo;
        // A failed ASSERT leaves only this helper, not the test that called it; here it avoids
        // going on with an empty path.
        ASSERT_FALSE(arquivo.isEmpty());
        EXPECT_EQ(QFileInfo(arquivo).fileName(), dfe::SomenteNumeros(item.InfEvento.Id) + u"-procEventoMDFe.xml"_s);
        // The 52 digits are the event type (6), the manifest's key (44) and the sequence number
        // (2).
        EXPECT_EQ(dfe::SomenteNumeros(item.InfEvento.Id).size(), 52);
        // For a cancellation the path must begin with eventos/Evento/Cancelamento/ inside the
        // test's folder.
        EXPECT_TRUE(arquivo.startsWith(pasta.file(u"eventos"_s) + u"/Evento/"_s + pastaTipo + u'/'))
            << arquivo.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray proc = f.readAll();
        EXPECT_EQ(xml::erroDeSchema(proc, u"mdfe/schemas/v3_0/procEventoMDFe_v3.00.xsd"_s).toStdString(), "");
        // As with the manifest, two signatures are verified apart: the sender's on eventoMDFe and
        // the authority's on retEventoMDFe.
        EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, "eventoMDFe").value(0)).toStdString(), "");
        EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, "retEventoMDFe").value(0)).toStdString(), "");
        testsupport::guardaArtefato(u"mdfe/eventos/"_s + QFileInfo(arquivo).fileName(), proc);
    }
};

TEST_F(EventosMDFe, DriverPaymentAndClosingAreRegisteredAndTheClosedManifestLeavesTheOpenList)
{
    TManifesto &m = rodoviario();
    ASSERT_TRUE(c.Enviar(0, false));
    const QString chave = m.NumID();
    const QString autorizacao = m.MDFe().procMDFe.nProt;

    TInfEvento &condutor = novoEvento(dfe::teInclusaoCondutor);
    condutor.detEvento.xNome = u"JOAO DA SILVA"_s;
    condutor.detEvento.CPF = u"52998224725"_s;
    ASSERT_TRUE(c.EnviarEvento(1)) << c.WebServices().EnvEvento.Msg().toStdString();
    confereProcessado(u"InclusaoCondutor"_s);
    EXPECT_EQ(c.EventoMDFe().Evento[0].InfEvento.CNPJCPF, kCNPJEmitente) << "the author is the manifest's issuer";
    guardaTrafego(u"evento-condutor"_s, c.WebServices().EnvEvento);

    // This clears the driver event, so condutor must not be used from here on; its results were
    // checked above.
    TInfEvento &enc = novoEvento(dfe::teEncerramento);
    enc.detEvento.nProt = autorizacao;
    enc.detEvento.dtEnc = base::Clock::today();
    enc.detEvento.cUF = 35;
    // An IBGE municipality code starts with its state's code, so 3550308 agrees with the 35 in
    // cUF.
    enc.detEvento.cMun = 3550308;
    ASSERT_TRUE(c.EnviarEvento(2)) << c.WebServices().EnvEvento.Msg().toStdString();
    confereProcessado(u"Encerramento"_s);

    ASSERT_TRUE(c.ConsultarMDFeNaoEnc(kCNPJEmitente));
    // The closing sent as an event has the same effect as the simulator's own encerra: the open
    // list becomes empty and the query by key answers 132.
    EXPECT_EQ(c.WebServices().ConsMDFeNaoEnc.InfMDFe.Count(), 0);
    TMDFeConsulta &q = c.WebServices().Consulta;
    q.SetMDFeChave(chave);
    ASSERT_TRUE(q.Executar());
    EXPECT_EQ(q.cStat, 132);
    EXPECT_EQ(q.Protocolo, autorizacao) << "the authorisation's number, not the closing's";
}

TEST_F(EventosMDFe, CancellationTakesTheManifestsProtocolAndKeepsTheCauseOfAFailure)
{
    TManifesto &m = rodoviario();
    ASSERT_TRUE(c.Enviar(0, false));
    const QString autorizacao = m.MDFe().procMDFe.nProt;

    // Without nProt the event takes the manifest's own protocol.
    TInfEvento &canc = novoEvento(dfe::teCancelamento);
    canc.detEvento.xJust = u"Manifesto emitido com erro de digitacao"_s;
    ASSERT_TRUE(c.EnviarEvento(1)) << c.WebServices().EnvEvento.Msg().toStdString();
    // Read through the list after the send, because the test itself never filled nProt.
    EXPECT_EQ(c.EventoMDFe().Evento[0].InfEvento.detEvento.nProt, autorizacao);
    confereProcessado(u"Cancelamento"_s);

    // Once more: the authority refuses (already cancelled) and the refusal's reason is the cause.
    try {
        // The shortcut builds and sends its own event for the loaded manifest. The refusal must
        // surface as the authority's text, not as a general failure message.
        c.Cancelamento(u"Manifesto emitido com erro de digitacao"_s);
        FAIL() << "cancelled twice";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(u"Rejeição: MDF-e já encerrado ou cancelado"_s)) << e.message().toStdString();
    }
    // A justification too short fails the schema before anything is sent, and says so.
    const int antes = pedidos();
    // Copied before the list is cleared, since m goes with it.
    const QString chave = m.NumID();
    c.Manifestos().Clear();
    TInfEvento &curta = novoEvento(dfe::teCancelamento);
    // With no manifest loaded there is nothing to fill the event from, so key, author and protocol
    // are given by hand and only the justification is wrong.
    curta.chMDFe = chave;
    curta.CNPJCPF = kCNPJEmitente;
    curta.detEvento.nProt = autorizacao;
    // Five characters, against the 39 of the justification that was accepted above.
    curta.detEvento.xJust = u"curta"_s;
    try {
        c.EnviarEvento(3);
        FAIL() << "sent";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(u"Falha na validação dos dados do Evento"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(pedidos(), antes);
}

// The e-mailed event XML keeps its accented text: UTF-8 bytes over whatever the stream held.
TEST_F(EventosMDFe, TheEventStreamIsUtf8AndReplacesWhatItHeld)
{
    // EnviarEvento does not run in this test, so the fields it would fill, such as sequence and
    // environment, are set by hand.
    TInfEvento &ev = novoEvento(dfe::teCancelamento);
    ev.chMDFe = u"35240311222333000181580010000000421202420256"_s;
    ev.CNPJCPF = kCNPJEmitente;
    ev.nSeqEvento = 1;
    ev.tpAmb = dfe::taHomologacao;
    ev.detEvento.nProt = u"135240000000001"_s;
    ev.detEvento.xJust = u"Emissão com informação errada de município"_s;
    c.EventoMDFe().Opcoes().RetirarAcentos = false; // the text as typed
    QBuffer fluxo;
    // Old content meant to be longer than the event, so that writing over it without truncating
    // would leave a tail.
    fluxo.setData(QByteArray(5000, 'x'));
    ASSERT_TRUE(c.GravarStream(fluxo));
    const QByteArray bytes = fluxo.data();
    // Looks for eleven x in a row: a single one occurs in the XML itself, in names such as xJust
    // and xmlns, but such a run can only be left over from the old content.
    EXPECT_FALSE(bytes.contains('x' + QByteArray(10, 'x')));
    EXPECT_TRUE(bytes.contains(u"Emissão com informação errada de município"_s.toUtf8())) << bytes.constData();
}

TEST_F(EventosMDFe, OneEventPerSendAndTheKeyMustBeLoaded)
{
    rodoviario();
    novoEvento(dfe::teInclusaoCondutor);
    // Added directly, because novoEvento would clear the first event and leave one again.
    c.EventoMDFe().Evento.New()->InfEvento.tpEvento = dfe::teInclusaoCondutor;
    EXPECT_THROW(c.EnviarEvento(1), dfe::EDAZuDFeException);
    // Back to a single event, so the next exception can come only from the key, which belongs to
    // no loaded manifest.
    TInfEvento &ev = novoEvento(dfe::teInclusaoCondutor);
    ev.chMDFe = u"35260312345678000195580010000000011000000010"_s;
    // A log handler that takes every error does not let the event go on without its manifest.
    c.OnGerarLog = [](const QString &, bool &tratado) { tratado = true; };
    EXPECT_THROW(c.EnviarEvento(1), EDAZuMDFeException);
    EXPECT_EQ(pedidos(), 0);
}

// The distribution hands back what the authority gives the interested party, after the last NSU
// or by one NSU: the manifest saved as "<key>-mdfe.xml", its event as "<IdDigits>-procEventoMDFe.xml";
// an NSU that is no number and a query by key never reach the authority.
TEST_F(EventosMDFe, DistributionSavesTheManifestAndItsEventByTheirDigits)
{
    TManifesto &m = rodoviario();
    ASSERT_TRUE(c.Enviar(0, false));
    const QString chave = m.NumID();
    TInfEvento &canc = novoEvento(dfe::teCancelamento);
    canc.detEvento.xJust = u"Manifesto emitido com erro de digitacao"_s;
    ASSERT_TRUE(c.EnviarEvento(1));
    const QString idEvento = dfe::SomenteNumeros(c.EventoMDFe().Evento[0].InfEvento.Id);
    const QString interessado = u"11222333000181"_s;
    autoridade.distribui(interessado, u"procMDFe_v3.00.xsd"_s, m.XMLOriginal().toUtf8());
    // ProcEvento still holds the event from the last send, so this has to come before another
    // event is sent.
    autoridade.distribui(interessado, u"procEventoMDFe_v3.00.xsd"_s, c.WebServices().EnvEvento.ProcEvento().toUtf8());
    // The same manifest for another party. It must not show in the results, which stay at two
    // files and a maxNSU of 2.
    autoridade.distribui(u"11444777000161"_s, u"procMDFe_v3.00.xsd"_s, m.XMLOriginal().toUtf8());
    c.Configuracoes().Arquivos().DownloadDFe.PathDownload = pasta.file(u"baixados"_s);

    TDistribuicaoDFe &d = c.WebServices().DistribuicaoDFe;
    ASSERT_TRUE(c.DistribuicaoDFePorUltNSU(interessado, u"0"_s)) << d.Msg().toStdString();
    EXPECT_TRUE(ultimaAcao().contains(
        "action=\"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeDistribuicaoDFe/mdfeDistDFeInteresse\""));
    EXPECT_TRUE(d.EnvelopeSoap().contains(u"<versaoDados>1.00</versaoDados>"_s));
    EXPECT_EQ(xml::erroDeSchema(d.DadosMsg().toUtf8(), u"mdfe_dist_dfe/schemas/v1_0/distDFeInt_v1.00.xsd"_s), QString());
    EXPECT_EQ(xml::erroDeSchema(d.RetWS().toUtf8(), u"mdfe_dist_dfe/schemas/v1_0/retDistDFeInt_v1.00.xsd"_s).toStdString(), "");
    guardaTrafego(u"distribuicao"_s, d);
    EXPECT_EQ(d.cStat, 138);
    // The authority returns the NSU padded to 15 digits, while the calls here pass it short, as
    // "0" or "2".
    EXPECT_EQ(d.retDistDFeInt().maxNSU, u"000000000000002"_s);
    ASSERT_EQ(d.ListaArqs.size(), 2);
    EXPECT_EQ(QFileInfo(d.ListaArqs[0]).fileName(), chave + u"-mdfe.xml"_s);
    EXPECT_EQ(QFileInfo(d.ListaArqs[1]).fileName(), idEvento + u"-procEventoMDFe.xml"_s);
    for (const QString &arquivo : d.ListaArqs) {
        EXPECT_TRUE(arquivo.startsWith(pasta.file(u"baixados"_s))) << arquivo.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        const QByteArray conteudo = f.readAll();
        // The suffix decides the schema: a name ending in -procEventoMDFe.xml is checked as a
        // processed event, the other as a processed manifest.
        const bool evento = arquivo.endsWith(u"-procEventoMDFe.xml"_s);
        EXPECT_EQ(xml::erroDeSchema(conteudo, evento ? u"mdfe/schemas/v3_0/procEventoMDFe_v3.00.xsd"_s
                                                     : u"mdfe/schemas/v3_0/procMDFe_v3.00.xsd"_s),
                  QString());
        testsupport::guardaArtefato(u"mdfe/distribuicao/"_s + QFileInfo(arquivo).fileName(), conteudo);
    }

    // Nothing after the last NSU: 137, a success with nothing named.
    ASSERT_TRUE(c.DistribuicaoDFePorUltNSU(interessado, u"2"_s));
    EXPECT_EQ(d.cStat, 137);
    // The same object had two names from the query before, so the list must be emptied by each
    // call.
    EXPECT_TRUE(d.ListaArqs.isEmpty());
    // The same "2" means something else here: this asks for exactly NSU 2, the event, while the
    // call above asked for what comes after it.
    ASSERT_TRUE(c.DistribuicaoDFePorNSU(interessado, u"2"_s));
    ASSERT_EQ(d.ListaArqs.size(), 1);
    EXPECT_EQ(QFileInfo(d.ListaArqs[0]).fileName(), idEvento + u"-procEventoMDFe.xml"_s);

    // Both refusals below must leave this count unchanged.
    const int antes = pedidos();
    EXPECT_THROW(c.DistribuicaoDFePorUltNSU(interessado, u"12a"_s), dfe::EDAZuDFeException);
    try {
        c.DistribuicaoDFePorChaveMDFe(interessado, chave);
        FAIL() << "no query by key";
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"Aguardando a SEFAZ implementar esse recurso já existente para a NF-e."_s);
    }
    EXPECT_EQ(pedidos(), antes);
}

// The free call sends the caller's message as it is, with the version it declares in the header;
// a SOAP fault is a failure with the fault's reason, never an answer.
TEST_F(ServicosMDFe, FreeCallSendsTheMessageWithItsVersionAndFailsOnAFault)
{
    TMDFeEnvioWebService &livre = c.WebServices().EnvioWebService;
    // The address is given by the caller, here straight from the simulator, and is not looked up
    // in the endpoint table.
    livre.URLEnvio = sefaz.url(u"MDFeStatusServico"_s);
    livre.SoapActionEnvio = u"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico/mdfeStatusServicoMDF"_s;
    livre.XMLEnvio = u"<consStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                     "<xServ>STATUS</xServ></consStatServMDFe>"_s;
    ASSERT_TRUE(livre.Executar()) << livre.Msg().toStdString();
    // Nobody set the version: it is read from the versao attribute of the message.
    EXPECT_EQ(livre.Versao(), u"3.00"_s);
    EXPECT_TRUE(livre.EnvelopeSoap().contains(u"<versaoDados>3.00</versaoDados>"_s));
    EXPECT_TRUE(QString::fromUtf8(ultimoPedido()).contains(livre.XMLEnvio));
    EXPECT_TRUE(livre.RetWS().contains(u"<cStat>107</cStat>"_s)) << livre.RetWS().toStdString();
    EXPECT_EQ(c.Status(), stMDFeIdle);
    testsupport::guardaArtefato(u"mdfe/servicos/livre-pedido.xml"_s, livre.XMLEnvio.toUtf8());
    // Only the answer's own element is kept, cut out of RetWS.
    testsupport::guardaArtefato(
        u"mdfe/servicos/livre-resposta.xml"_s,
        xml::elementos(livre.RetWS().toUtf8(), "retConsStatServMDFe").value(0));

    // A message the schema refuses: the authority's fault stops the call with its reason.
    livre.XMLEnvio = u"<consStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>9</tpAmb>"
                     "<xServ>STATUS</xServ></consStatServMDFe>"_s;
    try {
        // Address and action remain from the first call; only the message differs, with tpAmb 9 in
        // place of 2.
        livre.Executar();
        FAIL() << "a fault reported as an answer";
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_TRUE(e.message().startsWith(u"WebService: "_s + livre.SoapActionEnvio)) << e.message().toStdString();
        // The field's name comes from the authority's fault, so finding it shows that the reason
        // was passed on.
        EXPECT_TRUE(e.message().contains(u"tpAmb"_s)) << e.message().toStdString();
    }
    // The status must go back to idle on the way out through an exception too.
    EXPECT_EQ(c.Status(), stMDFeIdle);
    testsupport::guardaArtefato(u"invalid/mdfe/livre-pedido.xml"_s, livre.XMLEnvio.toUtf8());
}

// The event goes by mail with its XML (UTF-8) under "<IdDigits>-procEventoMDFe.xml", and with a
// printer also its PDF; printing without a printer says so.
TEST_F(EventosMDFe, EventMailCarriesItsXmlAndWithAPrinterItsPdf)
{
    rodoviario();
    ASSERT_TRUE(c.Enviar(0, false));
    TInfEvento &canc = novoEvento(dfe::teCancelamento);
    canc.detEvento.xJust = u"Manifesto emitido com erro de digitacao"_s;
    ASSERT_TRUE(c.EnviarEvento(1));
    const QString id = dfe::SomenteNumeros(c.EventoMDFe().Evento[0].InfEvento.Id);
    try {
        // Registered but with no printer linked: printing must raise with its own message instead
        // of doing nothing.
        c.ImprimirEvento();
        FAIL() << "printed without a printer";
    } catch (const EDAZuMDFeException &e) {
        EXPECT_EQ(e.message(), u"Componente DAMDFE não associado."_s);
    }
    EXPECT_THROW(c.ImprimirEventoPDF(), EDAZuMDFeException);

    CorreioMDFe correio(c);
    ASSERT_TRUE(c.EnviarEmailEvento(u"cliente@teste.com.br"_s, u"Cancelamento"_s, {u"Segue o evento."_s}));
    ASSERT_EQ(correio.servidor.messages().size(), 1);
    const QByteArray sem = correio.servidor.messages().first().data;
    EXPECT_EQ(CorreioMDFe::Anexos(sem), QStringList{id + u"-procEventoMDFe.xml"_s});
    // Base64 turns 3 bytes into 4 characters, so the first 300 bytes give 400 characters without
    // padding, and these are a true prefix of the whole encoding. Line breaks are removed first
    // because mail wraps Base64 lines.
    EXPECT_TRUE(QString::fromUtf8(sem).remove(u"\r\n"_s).contains(
        QString::fromLatin1(c.EventoMDFe().XmlEnvio.toUtf8().left(300).toBase64())));
    testsupport::guardaArtefato(u"mdfe/email-evento-sem-pdf.eml"_s, sem);

    ImpressoraGravadora impressora;
    impressora.PathPDF = pasta.path();
    c.SetDAMDFE(&impressora);
    c.ImprimirEvento();
    ASSERT_TRUE(c.EnviarEmailEvento(u"cliente@teste.com.br"_s, u"Cancelamento"_s));
    // The first call is the explicit print, the second is made by the mail itself to obtain the
    // PDF. The earlier mail, sent without a printer, left no trace here.
    EXPECT_EQ(impressora.Chamadas, (QStringList{u"ImprimirEVENTO "_s + id, u"ImprimirEVENTOPDF "_s + id}));
    ASSERT_EQ(correio.servidor.messages().size(), 2);
    const QByteArray com = correio.servidor.messages().at(1).data;
    // The order is checked too, XML before PDF. The names are joined into one string so that a
    // failure prints them readably.
    EXPECT_EQ(CorreioMDFe::Anexos(com).join(u' ').toStdString(),
              (QStringList{id + u"-procEventoMDFe.xml"_s, id + u"-procEventoMDFe.pdf"_s}).join(u' ').toStdString());
    EXPECT_TRUE(com.contains("application/pdf"));
    testsupport::guardaArtefato(u"mdfe/email-evento-com-pdf.eml"_s, com);
    c.SetDAMDFE(nullptr);
}

} // namespace
} // namespace manifestos
