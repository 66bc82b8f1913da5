// The NF-e services against the local tax authority, reached through an endpoint table beside the
// program: the status query, the batch authorisation (synchronous, asynchronous with receipt
// polling on the test clock, zipped), the limits checked before any request, the digest check,
// a lost answer, a duplicate whose answer stays readable; and the component's answers that need
// no authority (contingency key, schema kind, authorisation layouts, the small messages).
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/MensagensServico.h"
#include "documents/nfe/WebServicesNFe.h"
#include "documents/print/DANFeComponenteNFe.h"
#include "documents/print/DAZuNFeDANFeRL.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "support/sefazlocal/ServicosNFeFixture.h"
#include "platform/base/Clock.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/TestCertificateAuthority.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dfe;

using namespace nfe;
using namespace Qt::StringLiterals;
using testenfe::executa;

using testenfe::NFeServicos;
using testenfe::nfeDaAmostra;

namespace {

// The first run uses the fixture's default settings; the second flips the two save switches. Saved
// files are named by the test clock, so 10:11:12 on 4 March 2026 gives the stamp 20260304101112.
TEST_F(NFeServicos, StatusAnswers107AndItsFilesValidate)
{
    TNFeStatusServico &s = c.WebServices().StatusServico();
    ASSERT_TRUE(s.Executar()) << s.Msg().toStdString();
    EXPECT_EQ(s.cStat, 107);
    EXPECT_EQ(s.xMotivo, u"Serviço em Operação"_s);
    EXPECT_EQ(s.TMed, 1);
    EXPECT_EQ(s.cUF, 35);
    // The whole list is compared, so the run must enter its own state once and return to idle
    // once; an extra state change would fail here.
    EXPECT_EQ(estados, (QList<docfiscal::TStatusDAZuNFe>{docfiscal::stNFeStatusServico, docfiscal::stIdle}));
    // Layout 4.00: no header in the envelope.
    EXPECT_FALSE(s.EnvelopeSoap().contains(u"nfeCabecMsg"_s));
    EXPECT_FALSE(s.EnvelopeSoap().contains(u"soap12:Header"_s));
    // Only the messages by default; the envelopes with WebServices.Salvar.
    EXPECT_EQ(salvos(), (QStringList{u"20260304101112-ped-sta.xml"_s, u"20260304101112-sta.xml"_s}));
    EXPECT_EQ(erroDeSchema(salvo(u"20260304101112-ped-sta.xml"_s), u"consStatServ_v4.00.xsd"_s), QString());
    EXPECT_EQ(erroDeSchema(salvo(u"20260304101112-sta.xml"_s), u"retConsStatServ_v4.00.xsd"_s), QString());
    guardaTrafego(u"status"_s);

    // One second forward gives the second run the stamp 20260304101113, so its files cannot be
    // mistaken for those of the first run.
    relogio.advance(1000);
    // The two switches are independent: with this one off the plain message is not written, while
    // the envelopes saved by the other one carry the suffix -soap.
    c.Configuracoes().Geral().Salvar = false;
    c.Configuracoes().WebServices().Salvar = true;
    ASSERT_TRUE(s.Executar());
    EXPECT_TRUE(salvos().contains(u"20260304101113-ped-sta-soap.xml"_s));
    EXPECT_TRUE(salvos().contains(u"20260304101113-sta-soap.xml"_s));
    EXPECT_FALSE(salvos().contains(u"20260304101113-ped-sta.xml"_s));
}

// The authority's average time becomes the wait before the first receipt query only when the
// settings ask for it; the asynchronous send then waits that long on the program clock.
TEST_F(NFeServicos, StatusAverageTimeSetsTheReceiptWaitOnlyWhenAsked)
{
    TWebServicesConf &ws = c.Configuracoes().WebServices();
    TNFeStatusServico &s = c.WebServices().StatusServico();
    ASSERT_TRUE(s.Executar());
    // Without the setting the run leaves the wait alone, although the authority has already
    // answered an average time.
    EXPECT_EQ(ws.AguardarConsultaRet, 0u);
    ws.AjustaAguardaConsultaRet = true;
    ASSERT_TRUE(s.Executar());
    // The answer counts in seconds and the setting in milliseconds: a TMed of 1 becomes 1000.
    EXPECT_EQ(ws.AguardarConsultaRet, unsigned(s.TMed) * 1000);
    // Pins the actual number, because the elapsed time measured at the end of the test depends on
    // it.
    ASSERT_EQ(ws.AguardarConsultaRet, 1000u);

    novaNota();
    const QDateTime antes = base::Clock::now();
    // The arguments are the batch number, whether to print and whether to send synchronously; the
    // last false is what leads to the receipt query and its wait.
    ASSERT_TRUE(c.Enviar(u"15"_s, false, false)) << c.WebServices().Retorno().Msg().toStdString();
    // With a single query there is no pause between queries, so the 1000 ms measured next can only
    // be the wait before the first one.
    EXPECT_EQ(pedidosA(u"NFeRetAutorizacao4"_s), 1);
    EXPECT_EQ(antes.msecsTo(base::Clock::now()), 1000);
}

TEST_F(NFeServicos, StatusOfTheOlderLayoutCarriesTheHeader)
{
    c.Configuracoes().Geral().VersaoDF = docfiscal::ve310;
    QString enviado;
    // The handler takes the place of the exchange: it keeps the envelope about to be sent and
    // fills in the answer itself. The address used below ends in .invalid, which does not resolve,
    // so nothing could come from the network.
    c.OnTransmit = [&](const QString &dados, const QString &, const QString &, const QString &, QString &resposta,
                       int &, int &) {
        enviado = dados;
        resposta = u"<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                   "<nfeStatusServicoNF2Result><retConsStatServ versao=\"3.10\"><cStat>107</cStat>"
                   "</retConsStatServ></nfeStatusServicoNF2Result></soap:Body></soap:Envelope>"_s;
    };
    // The table has no 3.10 address of its own: the 4.00 one is not above 3.10, so the older
    // table's address is needed; the test gives one.
    QFile ini(pasta.file(u"DAZuNFeServicos.ini"_s));
    // Append keeps the table the fixture wrote and adds a section after it; opening for plain
    // writing would drop the other addresses.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[NFe_BA_H]\r\nNfeStatusServico_3.10=https://sefaz.invalid/ws\r\n");
    ini.close();
    // The state picks the section of the table, here the one just added, and also the code 29
    // expected in the header.
    c.Configuracoes().WebServices().SetUF(u"BA"_s);
    // The table is loaded again after the append, so that the service can find the new address
    // when it runs.
    c.CarregarIniParams(false);
    TNFeStatusServico &s = c.WebServices().StatusServico();
    EXPECT_TRUE(s.Executar()) << s.Msg().toStdString();
    EXPECT_TRUE(enviado.contains(u"<cUF>29</cUF><versaoDados>3.10</versaoDados>"_s)) << enviado.toStdString();
    // State 29, NF-e 3.10, normal emission: its own service and action names.
    EXPECT_EQ(s.Servico(), u"http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico"_s);
    EXPECT_EQ(s.SoapAction(), s.Servico() + u"/NfeStatusServicoNF"_s);
    EXPECT_EQ(s.HeaderElement(), u"nfeCabecMsg"_s);
}

// The virtual authority of Rio Grande do Sul answered an hour ahead outside daylight saving: a
// received time more than 50 minutes away from the clock is taken an hour back, only from SVRS.
TEST_F(NFeServicos, StatusTimeOfSvrsFarFromTheClockIsTakenAnHourBack)
{
    // RS points to the virtual authority and PR to an authority of its own, so the same received
    // time can be tried against both.
    enderecos("[NFe_RS_H]\r\nNfeStatusServico_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico4.asmx\r\n"
              "[NFe_PR_H]\r\nNfeStatusServico_4.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/NFeStatusServico4\r\n");
    struct Caso {
        const char *nome, *uf, *recebido, *esperado;
    };
    // Compared with the clock's 10:11:12, a received 12:11:12 is 120 minutes away and becomes
    // 11:11:12 for RS; 10:50:12 is 39 minutes away and stays. PR gets the same 12:11:12 as the
    // first case and keeps it, which shows that the distance alone is not enough.
    const Caso casos[] = {
        {"SVRS duas horas adiante", "RS", "2026-03-04T12:11:12-03:00", "2026-03-04T11:11:12"},
        {"SVRS dentro de 50 minutos", "RS", "2026-03-04T10:50:12-03:00", "2026-03-04T10:50:12"},
        {"outro autorizador", "PR", "2026-03-04T12:11:12-03:00", "2026-03-04T12:11:12"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        c.Configuracoes().WebServices().SetUF(QLatin1String(caso.uf));
        // The canned answer takes cUF from the settings, so it agrees with the state chosen for
        // the case and differs between cases just in that code and the time.
        respondeCom(u"<nfeResultMsg><retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                    "<tpAmb>2</tpAmb><verAplic>RS</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo>"
                    "<cUF>"_s +
                    QString::number(c.Configuracoes().WebServices().UFCodigo()) + u"</cUF><dhRecbto>"_s +
                    QLatin1String(caso.recebido) + u"</dhRecbto><tMed>1</tMed></retConsStatServ></nfeResultMsg>"_s);
        TNFeStatusServico &s = c.WebServices().StatusServico();
        ASSERT_TRUE(s.Executar()) << s.Msg().toStdString();
        // The time is compared without its offset, so the hour taken back shows directly in the
        // digits.
        EXPECT_EQ(s.dhRecbto.toString(u"yyyy-MM-ddTHH:mm:ss"_s), QLatin1String(caso.esperado));
    }
}

// Every run starts from an empty answer header: a run that fails after an answered one shows
// nothing of the earlier answer.
TEST_F(NFeServicos, StatusRunThatFailsKeepsNothingOfTheEarlierAnswer)
{
    // The first run has to fill all the fields checked later; otherwise finding them empty after
    // the failure would prove nothing. That is why these checks are ASSERTs.
    TNFeStatusServico &s = c.WebServices().StatusServico();
    ASSERT_TRUE(s.Executar()) << s.Msg().toStdString();
    ASSERT_EQ(s.cStat, 107);
    ASSERT_FALSE(s.versao.isEmpty());
    ASSERT_FALSE(s.verAplic.isEmpty());
    ASSERT_FALSE(s.xMotivo.isEmpty());
    ASSERT_TRUE(s.dhRecbto.isValid());

    sefaz.setFalha(testsupport::SimuladorSefaz::Falha::ErroServidor);
    // Marking the error line as handled makes the failing run return false. Without such a handler
    // the same server error raises, as the next test expects, and the checks below would not be
    // reached.
    c.OnGerarLog = [](const QString &linha, bool &tratado) { tratado = linha.startsWith(u"ERRO: "_s); };
    EXPECT_FALSE(s.Executar());
    // Zero is the state of an answer header that nothing has filled; a leftover 107 would make a
    // failed run look like a service in operation.
    EXPECT_EQ(s.cStat, 0);
    EXPECT_EQ(s.versao, QString());
    EXPECT_EQ(s.verAplic, QString());
    EXPECT_EQ(s.xMotivo, QString());
    EXPECT_FALSE(s.dhRecbto.isValid());
}

// Covers two kinds of failure: an answer that says the service is stopped, which returns false and
// keeps its code, and an exchange that breaks, which raises. Both must leave the component ready
// for the next call.
TEST_F(NFeServicos, StatusFailureLeavesTheComponentIdleAndTheTlsChoiceRestored)
{
    // Code 108 is a proper answer from the authority, so nothing is raised and the code can be
    // read from the service.
    sefaz.setFalha(testsupport::SimuladorSefaz::Falha::Paralisado108);
    TNFeStatusServico &s = c.WebServices().StatusServico();
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(s.cStat, 108);

    sefaz.setFalha(testsupport::SimuladorSefaz::Falha::ErroServidor);
    // The choice is set before the run to a value different from the one the handler assigns; if
    // both were equal, the restoring could not be seen.
    c.SSL().SSLType = LT_TLSv1_2;
    c.OnTransmitError = [&](int, int, const QString &, const QString &, const QString &, bool &, bool &) {
        // Something during the exchange changed the choice; the run puts it back.
        c.SSL().SSLType = LT_TLSv1_3;
    };
    try {
        s.Executar();
        // Reached when Executar returns without raising, whatever its result; FAIL then leaves the
        // test at once.
        FAIL() << "falha aceita";
    } catch (const EDAZuDFeException &e) {
        // Just the start of the message is compared; whatever text follows the fixed sentence is
        // left open.
        EXPECT_TRUE(e.message().startsWith(u"WebService Consulta Status serviço:\n- Inativo ou Inoperante tente novamente."_s))
            << e.message().toStdString();
    }
    EXPECT_EQ(c.Status(), docfiscal::stIdle);
    // The handler left TLS 1.3 behind, so finding 1.2 shows that the run restores the choice on
    // the path that raises too.
    EXPECT_EQ(c.SSL().SSLType, LT_TLSv1_2);
    EXPECT_EQ(s.HeaderElement(), u"nfeCabecMsg"_s);
}

// Follows one note through the whole synchronous path: the protocol arrives in the answer to the
// batch itself, is copied into the note, and the note is saved together with it as an nfeProc
// document.
TEST_F(NFeServicos, SynchronousSendAuthorisesAndBuildsAValidNfeProc)
{
    NotaFiscal &n = novaNota();
    ASSERT_TRUE(c.Enviar(u"1"_s, false, true)) << c.WebServices().Enviar().Msg().toStdString();
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(c.WebServices().Enviar().cStat, 100);
    // The expected number comes from the simulated authority's own register, looked up by key, so
    // the service and the note are both compared with what was really registered.
    EXPECT_EQ(c.WebServices().Enviar().Protocolo, sefaz.protocolo(n.NumID()));
    EXPECT_EQ(n.NFe().procNFe.nProt, sefaz.protocolo(n.NumID()));
    // After authorisation the two texts differ: XMLOriginal holds the note wrapped with its
    // protocol, while XMLAssinado stays the signed note alone with its XML declaration.
    EXPECT_TRUE(n.XMLOriginal().contains(u"<nfeProc"_s));
    EXPECT_TRUE(n.XMLAssinado().startsWith(u"<?xml"_s) && !n.XMLAssinado().contains(u"<nfeProc"_s));
    // No receipt query may happen here, since the batch answer already brought the protocol.
    EXPECT_EQ(pedidosA(u"NFeRetAutorizacao4"_s), 0);

    // The authorised document, saved under its key, validates and its signature verifies.
    const QString arquivo = n.NomeArq();
    ASSERT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
    EXPECT_EQ(erroDeSchema(arquivo, u"procNFe_v4.00.xsd"_s), QString());
    // The signing certificate comes from a test authority that xmlsec1 does not know, so its root
    // is written out and passed as the trusted one.
    const QString ac = testsupport::TestCertificateAuthority::instance().writeCaPem(pasta.path());
    QString saida;
    // The signature refers to infNFe by its Id attribute. Without a DTD xmlsec1 cannot tell which
    // attribute is an identifier, so it has to be named; otherwise the reference would not
    // resolve. Exit code 0 means the signature verified.
    EXPECT_EQ(executa(u"xmlsec1"_s, {u"--verify"_s, u"--id-attr:Id"_s, u"infNFe"_s, u"--trusted-pem"_s, ac, arquivo},
                      saida),
              0)
        << saida.toStdString();
    testsupport::guardaArquivoArtefato(u"nfe-servicos/sincrono/"_s + n.NumID() + u"-procNFe.xml"_s, arquivo);

    // The batch request and the answer, under the batch number.
    EXPECT_EQ(erroDeSchema(salvo(u"1-env-lot.xml"_s), u"enviNFe_v4.00.xsd"_s), QString());
    // A synchronous answer is saved as -pro-lot; the answer to an asynchronous batch, which holds
    // just a receipt, is saved as -rec.
    EXPECT_EQ(erroDeSchema(salvo(u"1-pro-lot.xml"_s), u"retEnviNFe_v4.00.xsd"_s), QString());
    guardaTrafego(u"sincrono"_s);
}

// With Imprimir and a linked DANFE the confirmed notes are printed (here, without printers, to the
// spool folder's PDF); without Imprimir nothing is printed.
TEST_F(NFeServicos, ConfirmedNotesArePrintedWhenAskedAndADanfeIsLinked)
{
    // The layout is declared before the component that refers to it, so it is destroyed after it.
    docprint::TDAZuNFeDANFeRL layout;
    docprint::TDANFeComponenteNFe danfe(layout);
    c.SetDANFE(&danfe);
    NotaFiscal &n = novaNota();
    ASSERT_TRUE(c.Enviar(u"16"_s, true, true)) << c.WebServices().Enviar().Msg().toStdString();
    ASSERT_TRUE(n.Confirmada());
    // The layout reports the file it produced in ArquivoPDF; the rest of the test uses that field
    // to tell whether anything was printed.
    ASSERT_FALSE(layout.ArquivoPDF.isEmpty());
    ASSERT_TRUE(QFile::exists(layout.ArquivoPDF)) << layout.ArquivoPDF.toStdString();
    QString texto;
    // The dash sends the extracted text to standard output, where executa collects it.
    ASSERT_EQ(executa(u"pdftotext"_s, {layout.ArquivoPDF, u"-"_s}, texto), 0) << texto.toStdString();
    // All blanks are removed before the search, so the 44-digit key is found even when the page
    // prints it in groups. The removal changes texto itself, which is why the failure message
    // shows it without blanks.
    EXPECT_TRUE(texto.remove(QRegularExpression(u"\\s"_s)).contains(n.NumID())) << texto.left(400).toStdString();
    testsupport::guardaArquivoArtefato(u"nfe-servicos/impressao/"_s + QFileInfo(layout.ArquivoPDF).fileName(),
                                       layout.ArquivoPDF);

    // The path left by the first print is cleared; otherwise the final check would see it and
    // report a print that did not happen.
    layout.ArquivoPDF.clear();
    relogio.advance(1000);
    // Emptying the list removes the first note, so the reference n must not be used from here on.
    c.NotasFiscais().Clear();
    // Another number gives another key; sending the first key again would be refused as a
    // duplicate.
    novaNota(47450);
    ASSERT_TRUE(c.Enviar(u"17"_s, false, true));
    EXPECT_TRUE(layout.ArquivoPDF.isEmpty());
    // The component belongs to the fixture and outlives this test's local objects, so the link is
    // taken back before danfe is destroyed.
    c.SetDANFE(nullptr);
}

TEST_F(NFeServicos, AsynchronousSendPollsTheReceiptOnTheTestClock)
{
    NotaFiscal &n = novaNota();
    // The authority answers two queries with 105, still processing, and the third with 104,
    // processed.
    sefaz.setConsultasEmProcessamento(2);
    const QDateTime antes = base::Clock::now();
    ASSERT_TRUE(c.Enviar(u"2"_s, false, false)) << c.WebServices().Retorno().Msg().toStdString();
    // 103 says that the batch was received; the outcome of the note is not known until the receipt
    // query answers.
    EXPECT_EQ(c.WebServices().Enviar().cStat, 103);
    EXPECT_EQ(pedidosA(u"NFeRetAutorizacao4"_s), 3); // 105, 105, 104
    // Three queries have two pauses between them, one second each: 2 x 1000 = 2000 ms. The wait
    // before the first query is zero in the default settings and adds nothing.
    EXPECT_EQ(antes.msecsTo(base::Clock::now()), 2000);
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_EQ(c.WebServices().Retorno().Protocolo, sefaz.protocolo(n.NumID()));
    EXPECT_EQ(c.WebServices().Retorno().ChaveNFe, n.NumID());
    EXPECT_EQ(c.Status(), docfiscal::stIdle);
    EXPECT_TRUE(estados.contains(docfiscal::stNFeRetRecepcao));
    EXPECT_EQ(erroDeSchema(n.NomeArq(), u"procNFe_v4.00.xsd"_s), QString());

    const QString recibo = c.WebServices().Enviar().Recibo();
    // The receipt names the query files checked below, so a wrong length stops the test here
    // instead of showing up as missing files.
    ASSERT_EQ(recibo.size(), 15);
    EXPECT_EQ(erroDeSchema(salvo(u"2-env-lot.xml"_s), u"enviNFe_v4.00.xsd"_s), QString());
    EXPECT_EQ(erroDeSchema(salvo(u"2-rec.xml"_s), u"retEnviNFe_v4.00.xsd"_s), QString());
    // From the receipt on, files are named by the receipt number and no longer by the batch
    // number.
    EXPECT_EQ(erroDeSchema(salvo(recibo + u"-ped-rec.xml"_s), u"consReciNFe_v4.00.xsd"_s), QString());
    EXPECT_EQ(erroDeSchema(salvo(recibo + u"-pro-rec.xml"_s), u"retConsReciNFe_v4.00.xsd"_s), QString());
    guardaTrafego(u"assincrono"_s);
}

// An authority may answer a synchronous request as received: the send then polls its receipt
// like an asynchronous one.
TEST_F(NFeServicos, SynchronousRequestAnsweredAsReceivedIsPolled)
{
    NotaFiscal &n = novaNota();
    sefaz.setSincronoComoAssincrono(true);
    ASSERT_TRUE(c.Enviar(u"18"_s, false, true)) << c.WebServices().Retorno().Msg().toStdString();
    // The request really asked for synchronous treatment, so the polling that follows is decided
    // by the answer's 103 and not by the mode requested.
    EXPECT_TRUE(c.WebServices().Enviar().DadosMsg().contains(u"<indSinc>1</indSinc>"_s));
    EXPECT_EQ(c.WebServices().Enviar().cStat, 103);
    // The first query finds the batch processed, so one is enough.
    EXPECT_EQ(pedidosA(u"NFeRetAutorizacao4"_s), 1);
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_EQ(c.WebServices().Retorno().Protocolo, sefaz.protocolo(n.NumID()));
    EXPECT_EQ(erroDeSchema(n.NomeArq(), u"procNFe_v4.00.xsd"_s), QString());
}

// A protocol of a key that no loaded note has changes no note and raises nothing.
TEST_F(NFeServicos, ProtocolOfAnotherKeyChangesNoNote)
{
    NotaFiscal &n = novaNota();
    // A full 44-digit key that belongs to no loaded note.
    const QString outra = u"35180834128745000152550010000476861118934859"_s;
    // The answer is complete and authorised, batch code 104 and protocol code 100, so the key is
    // the one thing that keeps it from being applied to the note.
    respondeCom(u"<nfeResultMsg><retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
                "<cUF>35</cUF><dhRecbto>2026-03-04T07:11:12-03:00</dhRecbto><protNFe versao=\"4.00\"><infProt>"
                "<tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>"_s +
                outra +
                u"</chNFe><dhRecbto>2026-03-04T07:11:12-03:00</dhRecbto><nProt>135260000000009</nProt>"
                "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
                "</retEnviNFe></nfeResultMsg>"_s);
    // The send still succeeds, because the result follows the authorised protocol and not whether
    // a note was found for it. A caller who needs to know has to look at the note.
    EXPECT_TRUE(c.Enviar(u"19"_s, false, true));
    // The service shows the key as received, which lets the caller notice the mismatch.
    EXPECT_EQ(c.WebServices().Enviar().ChaveNFe, outra);
    EXPECT_EQ(n.cStat(), 0);
    EXPECT_TRUE(n.NFe().procNFe.nProt.isEmpty());
    EXPECT_FALSE(n.XMLOriginal().contains(u"<nfeProc"_s));
}

TEST_F(NFeServicos, EndlessProcessingMakesSixQueriesWithFivePausesThenRaises)
{
    novaNota();
    // The batch stays in processing for good, so the number of queries is bounded by the component
    // alone.
    sefaz.setLoteEmProcessamento(true);
    c.Configuracoes().WebServices().SetIntervaloTentativas(10); // below 1000: still a second
    const QDateTime antes = base::Clock::now();
    try {
        c.Enviar(u"3"_s, false, false);
        FAIL() << "lote em processamento aceito";
    } catch (const EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"Lote em processamento"_s);
    }
    // Six queries leave five pauses. The configured 10 ms would give 50 ms in all; the 5000 ms
    // measured next show that each pause was raised to 1000 ms.
    EXPECT_EQ(pedidosA(u"NFeRetAutorizacao4"_s), 6);
    EXPECT_EQ(antes.msecsTo(base::Clock::now()), 5000);
    EXPECT_EQ(c.Status(), docfiscal::stIdle);
    // The last answer stays readable after the exception and tells the caller that the batch is
    // still pending, not refused.
    EXPECT_EQ(c.WebServices().Retorno().cStat, 105);
}

// The zipped form changes the message body, the action and the element that carries the body; the
// test checks all three and then unpacks the body with another program.
TEST_F(NFeServicos, ZippedBatchIsGzipInBase64AndIsAccepted)
{
    NotaFiscal &n = novaNota();
    // The fourth argument asks for the zipped form.
    ASSERT_TRUE(c.Enviar(u"4"_s, false, true, true)) << c.WebServices().Enviar().Msg().toStdString();
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_EQ(sefaz.lotesCompactados(), 1);
    const QString corpo = c.WebServices().Enviar().DadosMsg();
    const QByteArray gz = QByteArray::fromBase64(corpo.toLatin1());
    // These ten bytes are a gzip header: 1f8b marks the format, 08 is deflate, the time field is
    // zero and ff stands for an unknown system. The header therefore does not depend on when or
    // where the batch is built.
    EXPECT_EQ(gz.left(10).toHex(), QByteArray("1f8b08000000000000ff"));
    EXPECT_TRUE(c.WebServices().Enviar().SoapAction().endsWith(u"/nfeAutorizacaoLoteZIP"_s));
    EXPECT_TRUE(c.WebServices().Enviar().EnvelopeSoap().contains(u"<nfeDadosMsgZip"_s));
    testsupport::guardaArtefato(u"nfe-servicos/zip/body.b64"_s, corpo.toLatin1());
    // The decoded bytes go through the gzip program, which also checks the checksum and length at
    // the end of the stream; the header check above would miss a truncated body.
    QFile f(pasta.file(u"body.gz"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gz);
    // Closing flushes the bytes to disk before the other program reads them.
    f.close();
    QString saida;
    ASSERT_EQ(executa(u"gzip"_s, {u"-dc"_s, pasta.file(u"body.gz"_s)}, saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><enviNFe"_s)) << saida.left(80).toStdString();
}

TEST_F(NFeServicos, OversizedBodyIsRefusedBeforeAnyRequestUnlessZippedBelowTheLimit)
{
    NotaFiscal &n = novaNota();
    // The note is signed first, because the blanks have to be inserted into the finished XML, next
    // to the signature.
    n.Assinar();
    // 1.2 MB of blanks inside NFe but outside the signed infNFe: the signature still holds.
    QString grande = n.XMLAssinado();
    grande.insert(grande.indexOf(u"<Signature"_s), QString(1200 * 1024, u' '));
    // The text is already copied, so the note it came from can go; n is not valid after this line.
    c.NotasFiscais().Clear();
    NotaFiscal &g = c.NotasFiscais().Add();
    g.LerXML(grande);
    ASSERT_FALSE(g.XMLAssinado().isEmpty());
    try {
        // Here the arguments are the batch number, synchronous and zipped. The call goes straight
        // to the service layer, so the enlarged XML loaded above is sent without being signed
        // again.
        c.WebServices().Envia(u"5"_s, true, false);
        FAIL() << "corpo grande aceito";
    } catch (const EDAZuDFeException &e) {
        // The size is divided as an integer, so the message shows whole Kbytes rounded down. It is
        // read from DadosMsg, which keeps the body that was refused.
        EXPECT_EQ(e.message(), u"Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: "_s +
                                   QString::number(c.WebServices().Enviar().DadosMsg().size() / 1024) + u" Kbytes"_s);
        EXPECT_GT(c.WebServices().Enviar().DadosMsg().size(), 512000);
    }
    // No request reached the authority, so the refusal came from the component itself.
    EXPECT_EQ(sefaz.servidor().requests().size(), 0);

    // The same note passes when zipped: the limit of 512000 applies to the body as sent, and more
    // than a million blanks shrink to very little even after Base64.
    EXPECT_TRUE(c.WebServices().Envia(u"6"_s, true, true)) << c.WebServices().Enviar().Msg().toStdString();
    EXPECT_EQ(g.cStat(), 100);
    EXPECT_LT(c.WebServices().Enviar().DadosMsg().size(), 512000);
}

TEST_F(NFeServicos, BatchLimitsAreRefusedBeforeAnyRequest)
{
    struct Caso {
        const char *nome;
        int notas;
        docfiscal::TpcnModeloDF modelo;
        QString mensagem;
    };
    // The counts sit just past the limits: none where one is needed, 51 against 50, and 2 against
    // 1 for NFC-e, whose limit depends on the configured model.
    const QList<Caso> casos{
        {"sem notas", 0, docfiscal::moNFe, u"ERRO: Nenhuma NF-e adicionada ao Lote"_s},
        {"51 NF-e", 51, docfiscal::moNFe,
         u"ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"_s},
        {"2 NFC-e", 2, docfiscal::moNFCe,
         u"ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The component is shared by the cases, so notes left from the one before would change the
        // count.
        c.NotasFiscais().Clear();
        c.Configuracoes().Geral().SetModeloDF(caso.modelo);
        // Each note gets a number of its own starting at 1000, so the batch holds different
        // documents and is refused for its size alone.
        for (int i = 0; i < caso.notas; ++i)
            novaNota(1000 + i, caso.modelo == docfiscal::moNFCe ? 65 : 55);
        try {
            // The NFC-e case enters at the service layer, which shows that the limit is checked
            // there as well and does not depend on c.Enviar.
            if (caso.modelo == docfiscal::moNFCe)
                c.WebServices().Envia(u"7"_s, false, false);
            else
                c.Enviar(u"7"_s, false, false);
            FAIL() << "lote aceito";
        } catch (const EDAZuDFeException &e) {
            EXPECT_EQ(e.message(), caso.mensagem);
        }
        EXPECT_EQ(sefaz.servidor().requests().size(), 0);
        // The refusal must also leave the component idle, or the next case would start from a busy
        // state.
        EXPECT_EQ(c.Status(), docfiscal::stIdle);
    }
}

// Model 65 is sent as a synchronous batch even when the caller asks for the other mode, so the
// protocol comes in the first answer and no receipt is queried.
TEST_F(NFeServicos, NFCeAskedAsynchronousGoesSynchronous)
{
    c.Configuracoes().Geral().SetModeloDF(docfiscal::moNFCe);
    // The QR code of an NFC-e depends on the CSC and its identifier, so both are configured before
    // the note is created and sent.
    c.Configuracoes().Geral().SetIdCSC(u"2"_s);
    c.Configuracoes().Geral().SetCSC(u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s);
    NotaFiscal &n = novaNota(47449, 65);
    ASSERT_TRUE(c.Enviar(u"8"_s, false, false)) << c.WebServices().Enviar().Msg().toStdString();
    // The request itself is inspected: indSinc is 1 although the third argument above is false.
    EXPECT_TRUE(c.WebServices().Enviar().DadosMsg().contains(u"<indSinc>1</indSinc>"_s));
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_EQ(pedidosA(u"NFeRetAutorizacao4"_s), 0);
}

TEST_F(NFeServicos, DigestThatDoesNotMatchIsReported)
{
    NotaFiscal &n = novaNota();
    n.Assinar();
    // The digest is replaced in the note's data after signing, while the signed XML keeps the real
    // one. The authority answers with the digest of what it received, so the comparison with the
    // note has to fail.
    n.NFe().signature.DigestValue = u"AAAAAAAAAAAAAAAAAAAAAAAAAAA="_s;
    try {
        // The note is already signed, so the service layer is called directly; a new signature
        // would calculate the digest again and undo the change.
        c.WebServices().Envia(u"9"_s, true, false);
        FAIL() << "digest diferente aceito";
    } catch (const EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"DigestValue do documento "_s + n.NumID() + u" não confere."_s);
    }
    EXPECT_EQ(c.Status(), docfiscal::stIdle);
}

TEST_F(NFeServicos, LostAnswerRaisesOnceAndTheNoteKeepsItsSignedXml)
{
    NotaFiscal &n = novaNota();
    // The authority processes the request but its answer does not arrive, so the caller cannot
    // tell from the exception whether the note was registered.
    sefaz.setFalha(testsupport::SimuladorSefaz::Falha::PerderResposta);
    EXPECT_THROW(c.Enviar(u"10"_s, false, true), EDAZuDFeException);
    // One request and no automatic repeat: the note may already be registered, and a second send
    // would come back as a duplicate.
    EXPECT_EQ(pedidosA(u"NFeAutorizacao4"_s), 1);
    // The 44-digit key and the signed XML are what the caller needs to ask about the note later,
    // so both must survive the failure.
    EXPECT_EQ(n.NumID().size(), 44);
    EXPECT_FALSE(n.XMLAssinado().isEmpty());
    // The authority did register it: a later protocol query finds it.
    EXPECT_FALSE(sefaz.protocolo(n.NumID()).isEmpty());
    // The note shows no result, since none was received; zero here does not mean that the
    // authority refused it.
    EXPECT_EQ(n.cStat(), 0);
    EXPECT_EQ(c.Status(), docfiscal::stIdle);
}

// A duplicate raises, and what the authority said stays readable for the caller to store.
TEST_F(NFeServicos, DuplicateRaisesWithItsAnswerReadable)
{
    NotaFiscal &n = novaNota();
    ASSERT_TRUE(c.Enviar(u"11"_s, false, true));
    const QString chave = n.NumID();
    relogio.advance(1000);
    try {
        // The note is still loaded with the same key, so a new batch number does not make it a new
        // document for the authority.
        c.Enviar(u"12"_s, false, true);
        FAIL() << "duplicidade aceita";
    } catch (const EDAZuDFeException &e) {
        EXPECT_TRUE(e.message().startsWith(u"Rejeição: Duplicidade de NF-e"_s)) << e.message().toStdString();
    }
    // The service object belongs to the component and keeps its fields after the exception, so
    // they can be read outside the catch block.
    const TNFeRecepcao &env = c.WebServices().Enviar();
    // The batch and the note have separate codes: 104 says the batch was processed, 204 that this
    // note was refused. cStat takes the note's code, so reading the batch code alone would hide
    // the refusal.
    EXPECT_EQ(env.cStatLote, 104);
    EXPECT_EQ(env.cStatProtocolo, 204);
    EXPECT_EQ(env.cStat, 204);
    EXPECT_EQ(env.ChaveNFe, chave);
    EXPECT_TRUE(env.XMLProtocolo.contains(u"<cStat>204</cStat>"_s));
    // Protocolo stays empty on a refusal, so it can be used to tell an authorised note from one
    // that was refused.
    EXPECT_TRUE(env.Protocolo.isEmpty());
    EXPECT_FALSE(env.RetWS().isEmpty());
}

// A denial raises too, and its protocol, which uses the number up at the authority, stays readable
// for the caller to store the note as denied; sending the same key again is refused as denied.
TEST_F(NFeServicos, DenialRaisesWithItsProtocolReadable)
{
    NotaFiscal &n = novaNota();
    QString destinatario = n.NFe().Dest.CNPJCPF;
    ASSERT_FALSE(destinatario.isEmpty());
    // The simulated authority is told to deny this recipient, so the denial does not come from an
    // error in the note.
    sefaz.denegaDestinatario(destinatario);
    try {
        c.Enviar(u"13"_s, false, true);
        FAIL() << "denegação aceita";
    } catch (const EDAZuDFeException &e) {
        EXPECT_TRUE(e.message().contains(u"Uso Denegado"_s)) << e.message().toStdString();
    }
    const TNFeRecepcao &env = c.WebServices().Enviar();
    EXPECT_EQ(env.cStatProtocolo, 302);
    EXPECT_EQ(env.cStat, 302);
    // The key is filled for a denial as well, so the caller can match the protocol to its note.
    EXPECT_EQ(env.ChaveNFe, n.NumID());
    // The denial's protocol number has its own field, ProtocoloRetornado; Protocolo is left empty
    // so that a denied note is not taken for an authorised one.
    EXPECT_EQ(env.ProtocoloRetornado.size(), 15) << env.ProtocoloRetornado.toStdString();
    EXPECT_TRUE(env.Protocolo.isEmpty()) << "only an authorisation fills the authorised protocol";
    EXPECT_TRUE(env.XMLProtocolo.contains(u"<cStat>302</cStat>"_s));
    EXPECT_TRUE(sefaz.protocolo(n.NumID()).isEmpty()) << "denied, not authorised";
    // The whole answer, whose schema holds the denial's protocol.
    ASSERT_TRUE(env.RetWS().contains(u"<retEnviNFe"_s)) << env.RetWS().left(200).toStdString();
    testsupport::guardaArtefato(u"nfe-servicos/denegacao-retEnviNFe.xml"_s, env.RetWS().toUtf8());

    relogio.advance(1000);
    EXPECT_THROW(c.Enviar(u"14"_s, false, true), EDAZuDFeException);
    // A key that was denied answers 205, unlike the 204 of a key already authorised, so the two
    // refusals can be told apart by code.
    EXPECT_EQ(c.WebServices().Enviar().cStat, 205);
}

// Builds the key field by field: state (2 digits), emission type (1), recipient's document padded
// to 14, total in cents padded to 14, tax flags (2) and day of emission (2). That makes 35 digits,
// and the check digit is the 36th.
TEST(NFeComponente, ContingencyKey)
{
    docfiscal::TNFe n;
    n.Ide.tpNF = dfe::tnSaida;
    n.Ide.tpEmis = dfe::teSVCAN;
    n.Ide.dEmi = QDateTime(QDate(2026, 3, 7), QTime(9, 0));
    n.Dest.EnderDest.cMun = 3550308;
    n.Dest.EnderDest.UF = u"SP"_s;
    n.Dest.CNPJCPF = u"12345678909"_s;
    n.Total.ICMSTot.vNF = base::Currency::fromString(u"1234.565"_s); // half to even: 123456
    n.Total.ICMSTot.vICMS = 10;
    const QString chave = TDAZuNFe::GerarChaveContingencia(n);
    ASSERT_EQ(chave.size(), 36);
    // State 35, emission type 6, the 11-digit document with three zeros in front, 1234.56 as
    // 123456 cents, flags 12 with vICMS above zero, and day 07.
    EXPECT_EQ(chave.left(35), u"35"_s + u"6"_s + u"00012345678909"_s + u"00000000123456"_s + u"12"_s + u"07"_s);
    // This shows that the last digit agrees with the component's own calculation; the next test
    // checks that calculation against sums worked out by hand.
    EXPECT_EQ(chave.right(1).toInt(), TDAZuNFe::DigitoChaveContingencia(chave.left(35)));

    // Just the state and the emission type change. The municipality and the document keep their
    // values, yet the key starts with 99 and has 14 zeros for the document, so UF decides both.
    n.Dest.EnderDest.UF = u"EX"_s;
    n.Ide.tpEmis = dfe::teNormal;
    const QString exterior = TDAZuNFe::GerarChaveContingencia(n);
    EXPECT_EQ(exterior.size(), 36);
    EXPECT_TRUE(exterior.startsWith(u"99"_s + u"0"_s + QString(14, u'0')));
    // A text of the wrong length gives 0 and raises nothing. Since 0 is also a possible check
    // digit, the caller has to check the length beforehand.
    EXPECT_EQ(TDAZuNFe::DigitoChaveContingencia(u"123"_s), 0);
}

// The weights run from 2 to 9 starting at the right and then repeat. In 35 digits there are four
// full rounds of 44, making 176, and the last three digits take 2, 3 and 4, for a total of 185;
// the leftmost digit thus weighs 4.
TEST(NFeComponente, CheckDigitOfTheContingencyKey)
{
    // 35 ones: the weights add up to 185, 185 mod 11 = 9, digit 11 - 9.
    EXPECT_EQ(TDAZuNFe::DigitoChaveContingencia(QString(35, u'1')), 2);
    // 3 then zeros: 3 x 4 = 12, remainder 1, below 2: digit 0.
    EXPECT_EQ(TDAZuNFe::DigitoChaveContingencia(u"3"_s + QString(34, u'0')), 0);
    // The sum is 0 and so is the remainder, which is below 2, so the digit is 0 and not 11.
    EXPECT_EQ(TDAZuNFe::DigitoChaveContingencia(QString(35, u'0')), 0);
}

TEST(NFeComponente, AuthorisationLayouts)
{
    struct Caso {
        docfiscal::TpcnVersaoDF versao;
        docfiscal::TpcnModeloDF modelo;
        int uf;
        bool autorizacao;
    };
    // The exception is NFC-e of layout 3.10 in state 13. The next three rows change the state, the
    // model or the layout one at a time and each turns the answer to true; the last two show that
    // layouts below 3.10 give false.
    for (const Caso &caso : {Caso{docfiscal::ve310, docfiscal::moNFCe, 13, false},
                             Caso{docfiscal::ve310, docfiscal::moNFCe, 35, true},
                             Caso{docfiscal::ve310, docfiscal::moNFe, 13, true},
                             Caso{docfiscal::ve400, docfiscal::moNFCe, 13, true},
                             Caso{docfiscal::ve400, docfiscal::moNFe, 35, true},
                             Caso{docfiscal::ve300, docfiscal::moNFe, 35, false},
                             Caso{docfiscal::ve200, docfiscal::moNFCe, 35, false}}) {
        SCOPED_TRACE(QString::number(caso.versao).toStdString() + "/" + std::to_string(caso.modelo) + "/" +
                     std::to_string(caso.uf));
        EXPECT_EQ(TDAZuNFe::EhAutorizacao(caso.versao, caso.modelo, caso.uf), caso.autorizacao);
    }
}

TEST(NFeComponente, SchemaKindByContent)
{
    // The kind comes from the content: the root element for notes, cancellations and number
    // voiding, and tpEvento for events. An unknown root falls back to the note's schema, and the
    // blanks around 110111 show that the code is trimmed before it is compared.
    const QList<QPair<QString, docfiscal::TSchemaNFe>> casos{
        {u"<NFe><infNFe Id=\"x\"/></NFe>"_s, docfiscal::schNfe},
        {u"<cancNFe><infCanc/></cancNFe>"_s, docfiscal::schcancNFe},
        {u"<inutNFe><infInut/></inutNFe>"_s, docfiscal::schInutNFe},
        {u"<outro/>"_s, docfiscal::schNfe},
        {u"<evento><infEvento><tpEvento> 110111 </tpEvento></infEvento></evento>"_s, docfiscal::schEnvEventoCancNFe},
        {u"<evento><infEvento><tpEvento>210210</tpEvento></infEvento></evento>"_s, docfiscal::schEnvConfRecebto},
        {u"<evento><infEvento><tpEvento>110140</tpEvento></infEvento></evento>"_s, docfiscal::schEnvEPEC},
        {u"<evento><infEvento><tpEvento>110110</tpEvento></infEvento></evento>"_s, docfiscal::schEnvCCe},
    };
    for (const auto &[xml, esperado] : casos)
        EXPECT_EQ(TDAZuNFe::IdentificaSchema(xml), esperado) << xml.toStdString();
}

TEST(NFeMensagens, SmallMessages)
{
    // Built without a state, the message leaves cUF out altogether instead of writing an empty
    // element.
    TConsStatServ semUF(u"4.00"_s, u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s, {}, false);
    EXPECT_EQ(semUF.GerarXML(), u"<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                "<tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServ>"_s);

    // Both IE and CNPJ are set, but the expected text holds IE alone: when several identifiers are
    // filled, IE takes precedence over CNPJ.
    TConsCad cad;
    cad.UF = u"SP"_s;
    cad.IE = u"110042490114"_s;
    cad.CNPJ = u"12345678000195"_s;
    cad.Versao = u"2.00"_s;
    EXPECT_EQ(cad.GerarXML(), u"<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                              "<xServ>CONS-CAD</xServ><UF>SP</UF><IE>110042490114</IE></infCons></ConsCad>"_s);
    cad.IE = u"1</IE><CNPJ>2&"_s; // typed text stays text
    EXPECT_TRUE(cad.GerarXML().contains(u"<IE>1&lt;/IE&gt;&lt;CNPJ&gt;2&amp;</IE>"_s)) << cad.GerarXML().toStdString();

    TConsReciDFe reci(u"4.00"_s, u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s, u"NFe"_s);
    reci.nRec = u"35000000000001"_s; // 14: one short
    // A receipt of 14 digits makes the result false, yet the XML is still generated with the bad
    // value. The caller must look at the result, because the text alone shows no error.
    EXPECT_FALSE(reci.GerarXML());
    EXPECT_TRUE(reci.Gerador.ArquivoFormatoXML.contains(u"<nRec>35000000000001</nRec>"_s));
    // The same object is used again with 15 digits, so the alert raised by the first attempt must
    // not carry over into this one.
    reci.nRec = u"350000000000001"_s;
    EXPECT_TRUE(reci.GerarXML()) << reci.Gerador.ListaDeAlertas.join(u" | "_s).toStdString();
    EXPECT_EQ(reci.Gerador.ArquivoFormatoXML,
              u"<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
              "<nRec>350000000000001</nRec></consReciNFe>"_s);
    EXPECT_EQ(reci.ObterNomeArquivo(), u"350000000000001-ped-rec.xml"_s);

    TRetConsStatServ ret;
    // The elements carry a namespace prefix, and the reader must find them just as it finds names
    // without one.
    ret.XmlRetorno = u"<n:retConsStatServ xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                     "<n:tpAmb>2</n:tpAmb><n:cStat>107</n:cStat><n:xMotivo>Serviço em Operação</n:xMotivo>"
                     "<n:cUF>35</n:cUF><n:tMed>3</n:tMed><n:xObs>ok</n:xObs></n:retConsStatServ>"_s;
    ASSERT_TRUE(ret.LerXml());
    EXPECT_EQ(ret.versao, u"4.00"_s);
    EXPECT_EQ(ret.cStat, 107);
    EXPECT_EQ(ret.tMed, 3);
    EXPECT_EQ(ret.xObs, u"ok"_s);
    // Text that is not well-formed XML makes LerXml return false instead of raising.
    ret.XmlRetorno = u"<quebrado"_s;
    EXPECT_FALSE(ret.LerXml());
}

// Nothing is sent here: the fixture lends its folder and the schema check, and the request is
// validated as generated, with a file name made from the key.
TEST_F(NFeServicos, ProtocolQueryRequestValidates)
{
    TConsSitNFe cons;
    cons.tpAmb = dfe::taHomologacao;
    cons.chNFe = u"35180834128745000152550010000474491454651420"_s;
    cons.Versao = u"4.00"_s;
    EXPECT_EQ(cons.ObterNomeArquivo(), u"35180834128745000152550010000474491454651420-ped-sit.xml"_s);
    const QString arquivo = pasta.file(cons.ObterNomeArquivo());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written as UTF-8 and closed before validation, so the schema check reads the complete file
    // from disk.
    f.write(cons.GerarXML().toUtf8());
    f.close();
    EXPECT_EQ(erroDeSchema(arquivo, u"consSitNFe_v4.00.xsd"_s), QString());
    testsupport::guardaArquivoArtefato(u"nfe-servicos/consSitNFe/"_s + cons.ObterNomeArquivo(), arquivo);
}

} // namespace
