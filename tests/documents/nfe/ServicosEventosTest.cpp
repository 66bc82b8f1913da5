// The services that follow a note's authorisation, against the local tax authority: the protocol
// query (a lost answer recovered, unknown keys, cancelled notes, the combined document and the
// events extracted), events (a correction and a cancellation, two events of one note in a batch,
// routing, schema refusals), number voiding, the taxpayer query, the CSC administration and the
// distribution of documents.
#include "support/sefazlocal/ServicosNFeFixture.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/ConsultaNFe.h"
#include "documents/nfe/DistribuicaoDFe.h"
#include "documents/nfe/EnvEventoNFe.h"
#include "documents/nfe/EnvioWebServiceNFe.h"
#include "documents/nfe/NFeConsultaCadastro.h"
#include "documents/nfe/NFeInutilizacao.h"
#include "documents/nfe/WebServicesNFe.h"
#include "documents/print/DANFeComponenteNFe.h"
#include "documents/print/DAZuNFeDANFeRL.h"

#include <QBuffer>
#include <QDirIterator>
#include <QScopeGuard>

#include <functional>

using namespace dfe;

using namespace testenfe;
using testenfe::Correio;

namespace {

// Sends requests through the component to a simulated tax authority and checks the answers, the
// files kept and the number of requests that went out. A test usually has autorizada() put a note
// on the authority's books, fills the event list with novoEvento(), calls an operation on c, and
// reads the result from the event or from the matching object under WebServices(). Tests about
// addresses or rare answers use respondeCom() in place of the simulator, with a canned reply. The
// event list and the service objects are reused between calls, so a list is cleared before the
// next batch and references into it are read before that.
const QString kJustificativa = u"Numeracao pulada por falha no sistema"_s;

// The helpers work on members of the base fixture: the component c, the simulator sefaz, the
// folder pasta and the clock. The note and event helpers change the component's lists, while the
// confere ones compare files on disk.
class NFeEventos : public NFeServicos {
protected:
    // A note sent and authorised; its key.
    QString autorizada(int numero = 47449)
    {
        // Earlier notes are dropped so that the batch holds just this one. After two calls the
        // list therefore has the second note alone, while the authority knows both.
        c.NotasFiscais().Clear();
        NotaFiscal &n = novaNota(numero);
        // The failure is recorded with the service's message and the key is still returned,
        // because a function that returns a value cannot use the asserting form.
        EXPECT_TRUE(c.Enviar(QString::number(numero), false, true)) << c.WebServices().Enviar().Msg().toStdString();
        return n.NumID();
    }

    TInfEvento &novoEvento(dfe::TpcnTpEvento tipo, const QString &chave, int sequencia = 1)
    {
        // The reference points into the component's event list, so that callers can change a field
        // before sending, as the schema test does with its short correction. It must not be used
        // after Evento.Clear().
        TInfEvento &e = c.EventoNFe().Evento.New()->InfEvento;
        e.tpEvento = tipo;
        e.chNFe = chave;
        e.nSeqEvento = sequencia;
        e.dhEvento = QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0));
        if (tipo == dfe::teCCe) {
            e.detEvento.xCorrecao = u"Corrige o endereco de entrega do destinatario"_s;
            e.detEvento.SetxCondUso({}); // the fixed condition of use
        }
        // Just the reason is filled in. The protocol is left to the component, which takes it from
        // the loaded note; a test with no note loaded sets it by hand.
        if (tipo == dfe::teCancelamento)
            e.detEvento.xJust = u"Pedido cancelado pelo cliente antes da entrega"_s;
        return e;
    }

    // Every file below the folder whose name ends so.
    QStringList arquivos(const QString &fim) const { return arquivosSob(pasta.path(), fim); }

    // Printing without a linked DANFE is refused with the component's text.
    static void recusadoSemDANFE(const std::function<void()> &imprimir)
    {
        // Reaching the failure line means that printing went through. An exception of another type
        // is not caught here and fails the test by itself.
        try {
            imprimir();
            ADD_FAILURE() << "impresso sem DANFE";
        } catch (const EDAZuDFeException &e) {
            EXPECT_EQ(e.message(), u"Componente DANFE não associado."_s);
        }
    }

    // The A4 layout linked to the component, its PDFs in the test's folder.
    struct DanfeA4 {
        // The layout is declared before the component that is built on it, so it is created first
        // and destroyed last.
        docprint::TDAZuNFeDANFeRL layout;
        docprint::TDANFeComponenteNFe danfe{layout};
        DanfeA4(TDAZuNFe &c, const QString &pastaPDF) : m_c(c)
        {
            layout.PathPDF = pastaPDF;
            c.SetDANFE(&danfe);
        }
        // Unlinks in the destructor, so the component does not keep a pointer to a dead member
        // even when an assertion leaves the test early.
        ~DanfeA4() { m_c.SetDANFE(nullptr); }
        TDAZuNFe &m_c;
    };

    // A document of the distribution fixtures, as the national environment would hold it.
    static QByteArray dadoDistribuicao(const QString &nome)
    {
        // The distribution fixtures lie outside the sample folder, so the path climbs out of it
        // first.
        QFile f(QStringLiteral(RIDA_AMOSTRAS_NFE "/../../../documents/model/data/distribuicao/") + nome);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        return f.readAll();
    }

    // A saved distribution request holds the body's content: the query inside the message group,
    // which must validate against the query's schema.
    void confereConsultaDistribuicao(const QString &pedido)
    {
        QFile f(salvo(pedido));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pedido.toStdString();
        const QString texto = QString::fromUtf8(f.readAll());
        // Cuts out the query with both of its tags. The closing tag has 13 characters, hence fim +
        // 13 - ini as the length: with ini 100 and fim 300 that is 213 characters.
        const qsizetype ini = texto.indexOf(u"<distDFeInt"_s), fim = texto.indexOf(u"</distDFeInt>"_s);
        ASSERT_TRUE(ini >= 0 && fim > ini) << texto.toStdString();
        QFile consulta(pasta.file(u"distDFeInt.xml"_s));
        // The name is fixed and opening for writing truncates, so a second call in the same test
        // replaces the first query.
        ASSERT_TRUE(consulta.open(QIODevice::WriteOnly));
        consulta.write(texto.mid(ini, fim + 13 - ini).toUtf8());
        consulta.close();
        // The schema helper answers with the error text, and an empty text means valid. Comparing
        // texts puts the validator's message into the test output.
        EXPECT_EQ(erroDeSchemaPL(consulta.fileName(), u"distDFeInt_v1.01.xsd"_s).toStdString(), std::string())
            << pedido.toStdString();
    }

    // The registered event's document: valid, signed, and kept under ARTIFACTS_DIR.
    void confereDocumentoDoEvento(const docfiscal::TRetInfEvento &r, const QString &artefato)
    {
        // This assertion leaves just the helper, not the calling test. It keeps the schema and
        // signature checks from running on a file that does not exist.
        ASSERT_TRUE(QFile::exists(r.NomeArquivo)) << r.NomeArquivo.toStdString();
        EXPECT_EQ(erroDeSchemaPL(r.NomeArquivo, u"procEventoNFe_v1.00.xsd"_s).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(r.NomeArquivo, u"infEvento"_s).toStdString(), std::string());
        testsupport::guardaArquivoArtefato(u"nfe-eventos/"_s + artefato + u'/' + QFileInfo(r.NomeArquivo).fileName(),
                                           r.NomeArquivo);
    }
};

TEST_F(NFeEventos, AuthorisedNoteThenCorrectionAndCancellationAreRegistered)
{
    c.Configuracoes().Arquivos().Salvar = false; // the event documents are kept all the same
    const QString chave = autorizada();
    novoEvento(dfe::teCCe, chave);
    ASSERT_TRUE(c.EnviarEvento(1));
    // A reference to the answer inside the event list, so its checks come before the list is
    // cleared for the cancellation.
    const docfiscal::TRetInfEvento &cce = c.EventoNFe().Evento[0].RetInfEvento;
    EXPECT_EQ(cce.cStat, 135) << cce.xMotivo.toStdString();
    confereDocumentoDoEvento(cce, u"cce"_s);
    // The number passed to EnviarEvento names the files: 1-ped-eve.xml is the request and
    // 1-eve.xml the answer.
    EXPECT_EQ(erroDeSchemaPL(salvo(u"1-ped-eve.xml"_s), u"envEvento_v1.00.xsd"_s).toStdString(), std::string());
    EXPECT_EQ(erroDeSchemaPL(salvo(u"1-eve.xml"_s), u"retEnvEvento_v1.00.xsd"_s).toStdString(), std::string());

    // Without this the second batch would carry the correction again beside the cancellation, and
    // index 0 would still be the correction.
    c.EventoNFe().Evento.Clear();
    novoEvento(dfe::teCancelamento, chave); // its protocol comes from the loaded note
    ASSERT_TRUE(c.EnviarEvento(2));
    const docfiscal::TRetInfEvento &canc = c.EventoNFe().Evento[0].RetInfEvento;
    EXPECT_EQ(canc.cStat, 135) << canc.xMotivo.toStdString();
    EXPECT_EQ(c.EventoNFe().Evento[0].InfEvento.detEvento.nProt, sefaz.protocolo(chave));
    confereDocumentoDoEvento(canc, u"cancelamento"_s);
    EXPECT_EQ(erroDeSchemaPL(salvo(u"2-ped-eve.xml"_s), u"envEvento_v1.00.xsd"_s).toStdString(), std::string());
    guardaTrafego(u"eventos"_s);

    // The situation now: cancelled; the callers read cStat, as the component's answer stays true.
    ASSERT_TRUE(c.Consultar());
    EXPECT_TRUE(TDAZuNFe::CstatCancelada(c.WebServices().Consulta().cStat));
    // After a cancellation the query reports the cancellation's protocol here, not that of the
    // authorisation.
    EXPECT_EQ(c.WebServices().Consulta().Protocolo, canc.nProt);
}

TEST_F(NFeEventos, TwoEventsOfOneNoteInOneBatchKeepTheirOwnAnswers)
{
    const QString chave = autorizada();
    // Both events have the same key and the same sequence 1 and differ just in type, so answers
    // matched by key alone would get mixed up.
    novoEvento(dfe::teCCe, chave);
    novoEvento(dfe::teCancelamento, chave);
    ASSERT_TRUE(c.EnviarEvento(3));
    const docfiscal::TRetInfEvento &a = c.EventoNFe().Evento[0].RetInfEvento;
    const docfiscal::TRetInfEvento &b = c.EventoNFe().Evento[1].RetInfEvento;
    EXPECT_EQ(a.cStat, 135);
    EXPECT_EQ(b.cStat, 135);
    EXPECT_NE(a.nProt, b.nProt);
    EXPECT_NE(a.NomeArquivo, b.NomeArquivo);
    EXPECT_TRUE(a.XML.contains(u"<tpEvento>110110</tpEvento>"_s) && a.XML.contains(a.nProt));
    EXPECT_TRUE(b.XML.contains(u"<tpEvento>110111</tpEvento>"_s) && b.XML.contains(b.nProt));
    // The contains checks above would also pass if one document held both answers; this one shows
    // that the second stands apart from the first.
    EXPECT_FALSE(b.XML.contains(a.nProt));
    confereDocumentoDoEvento(a, u"lote-dois"_s);
    confereDocumentoDoEvento(b, u"lote-dois"_s);
}

TEST_F(NFeEventos, TwoCancellationsOfTwoNotesGiveTwoDocuments)
{
    const QString primeira = autorizada(47449);
    const QString segunda = autorizada(47450);
    // The second call to autorizada already dropped the first note. With the list empty, events
    // are accepted for keys that are not loaded, whereas a list that holds notes refuses a foreign
    // key, as the next test shows.
    c.NotasFiscais().Clear();
    // No loaded note can supply the protocol now, so each cancellation gets its own from the
    // simulator.
    novoEvento(dfe::teCancelamento, primeira).detEvento.nProt = sefaz.protocolo(primeira);
    novoEvento(dfe::teCancelamento, segunda).detEvento.nProt = sefaz.protocolo(segunda);
    // Set by hand, with the CNPJ found inside both keys, since no note is loaded to take it from.
    usaCertificado(u"34128745000152"_s);
    ASSERT_TRUE(c.EnviarEvento(4));
    for (int i = 0; i < 2; ++i) {
        const docfiscal::TRetInfEvento &r = c.EventoNFe().Evento[i].RetInfEvento;
        EXPECT_EQ(r.cStat, 135);
        EXPECT_TRUE(r.XML.contains(c.EventoNFe().Evento[i].InfEvento.chNFe));
        confereDocumentoDoEvento(r, u"dois-cancelamentos"_s);
    }
}

TEST_F(NFeEventos, EventOfAKeyNotLoadedIsRefusedBeforeAnyRequest)
{
    // A note has to be loaded for this refusal: the key is looked up among the loaded notes.
    autorizada();
    novoEvento(dfe::teCCe, u"35180834128745000152550010000476861118934859"_s);
    try {
        c.EnviarEvento(5);
        FAIL() << "evento aceito";
    } catch (const EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"Não existe NFe com a chave [35180834128745000152550010000476861118934859] carregada"_s);
    }
    // The count at the authority shows that the refusal happened in the component, before anything
    // was sent.
    EXPECT_EQ(pedidosA(u"NFeRecepcaoEvento4"_s), 0);
}

TEST_F(NFeEventos, EventRoutingFollowsTheFirstEventsType)
{
    struct Caso {
        const char *nome;
        dfe::TpcnTpEvento tipo;
        dfe::TpcnTipoEmissao emissao;
        const char *secao;
    };
    // The cases pair an event type with a form of emission. The two cancellations differ just in
    // the form, and the other two types leave the state's address although the emission is normal.
    const Caso casos[] = {
        {"manifestacao vai ao AN", dfe::teManifDestCiencia, dfe::teNormal, "NFe_AN_H"},
        {"cancelamento vai ao estado", dfe::teCancelamento, dfe::teNormal, "NFe_SP_H"},
        {"cancelamento em SVC-AN", dfe::teCancelamento, dfe::teSVCAN, "NFe_SVC-AN_H"},
        {"insucesso de entrega vai ao SVRS", dfe::teInsucessoEntregaNFe, dfe::teNormal, "NFe_SVRS_H"},
    };
    // Each section its own address; the answer is canned, the address is what is checked.
    QFile ini(pasta.file(u"DAZuNFeServicos.ini"_s));
    // Each section's address holds the section's own name, so the captured address tells which
    // section was chosen. Names under .invalid are reserved and never resolve.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    for (const char *secao : {"NFe_AN_H", "NFe_SP_H", "NFe_SVC-AN_H", "NFe_SVRS_H"})
        ini.write(QByteArray("[") + secao + "]\r\nRecepcaoEvento_1.00=https://" + secao + ".invalid/ws\r\n");
    ini.close();
    // Loaded after the file is written and closed, so that the component works from these
    // addresses.
    c.CarregarIniParams(false);
    QString url;
    // The canned batch answer holds no answer for a single event, so the value returned by
    // EnviarEvento is not checked; url receives the address that was asked for.
    respondeCom(u"<nfeResultMsg><retEnvEvento versao=\"1.00\"><idLote>1</idLote><tpAmb>2</tpAmb><cStat>128</cStat>"
                "<xMotivo>Lote de Evento Processado</xMotivo></retEnvEvento></nfeResultMsg>"_s,
                nullptr, &url);
    const QString chave = u"35180834128745000152550010000476861118934859"_s;
    usaCertificado(u"34128745000152"_s);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Set before sending in each pass, because the address is chosen from the form in force at
        // that moment.
        c.Configuracoes().Geral().FormaEmissao = caso.emissao;
        c.EventoNFe().Evento.Clear();
        TInfEvento &e = novoEvento(caso.tipo, chave);
        e.CNPJ = u"34128745000152"_s;
        // No note is loaded in this test, so the cancellation needs a protocol given here.
        if (caso.tipo == dfe::teCancelamento)
            e.detEvento.nProt = u"135180000000001"_s;
        // A failed delivery has required details of its own, which are filled in so that the event
        // gets past validation and reaches the point where an address is chosen.
        if (caso.tipo == dfe::teInsucessoEntregaNFe) {
            e.detEvento.cOrgaoAutor = 35;
            e.detEvento.verAplic = u"1.0"_s;
            e.detEvento.dhTentativaEntrega = e.dhEvento;
            e.detEvento.UF = u"SP"_s;
            e.detEvento.hashTentativaEntrega = u"YWJjZGVmZ2hpamtsbW5vcHFyc3Q="_s;
            e.detEvento.dhHashTentativaEntrega = e.dhEvento;
        }
        // Emptied so that a case which sends nothing cannot pass on the address left by the one
        // before.
        url.clear();
        try {
            c.EnviarEvento(1);
        } catch (const EDAZuDFeException &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_EQ(url, u"https://"_s + QLatin1String(caso.secao) + u".invalid/ws"_s);
    }
}

// An EPEC of an NFC-e issued in São Paulo goes to the state's own EPEC service, its detail checked
// against the NFC-e schema of the kind.
TEST_F(NFeEventos, NFCeEpecOfSaoPauloGoesToItsOwnService)
{
    // The state's EPEC service, the state's general event service and the national one get three
    // different addresses, so a wrong choice shows up in the final comparison.
    enderecos("[NFCe_SP_H]\r\nEventoEPEC_1.00=https://epec-nfce.invalid/ws\r\nRecepcaoEvento_1.00=https://nfce.invalid/ws\r\n"
              "[NFCe_AN_H]\r\nRecepcaoEvento_1.00=https://an.invalid/ws\r\n",
              false);
    c.Configuracoes().Geral().SetModeloDF(docfiscal::moNFCe);
    usaCertificado(u"34128745000152"_s);
    QString url;
    respondeCom(u"<nfeResultMsg><retEnvEvento versao=\"1.00\"><idLote>1</idLote><tpAmb>2</tpAmb><cStat>128</cStat>"
                "<xMotivo>Lote de Evento Processado</xMotivo></retEnvEvento></nfeResultMsg>"_s,
                nullptr, &url);
    // Characters 20 and 21 of this key are 65, the NFC-e model, in line with the model configured
    // above.
    TInfEvento &e = novoEvento(dfe::teEPECNFe, u"35260334128745000152650010000000019000000012"_s);
    e.CNPJ = u"34128745000152"_s;
    // The fields below fill the EPEC detail, which is validated before sending; an incomplete one
    // would end in the catch and no address would be captured.
    TDetEvento &d = e.detEvento;
    d.cOrgaoAutor = 35;
    d.tpAutor = docfiscal::taEmpresaEmitente;
    d.verAplic = u"1.0"_s;
    d.dhEmi = e.dhEvento;
    d.tpNF = dfe::tnSaida;
    d.IE = u"111222333444"_s;
    d.dest.UF = u"SP"_s;
    d.dest.CNPJCPF = u"12345678909"_s;
    d.vNF = base::Currency(10);
    try {
        c.EnviarEvento(1);
    } catch (const EDAZuDFeException &erro) {
        FAIL() << erro.message().toStdString();
    }
    EXPECT_EQ(url, u"https://epec-nfce.invalid/ws"_s);
    EXPECT_EQ(c.WebServices().EnvEvento().Servico(), u"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4"_s)
        << "the table gives no service name: the event's own";
}

TEST_F(NFeEventos, EventFailingItsSchemaIsRefusedBeforeAnyRequest)
{
    const QString chave = autorizada();
    // The returned reference lets the text be swapped after the event is otherwise complete, so
    // the short correction, 5 characters long, is its one fault.
    novoEvento(dfe::teCCe, chave).detEvento.xCorrecao = u"curta"_s; // below 15 characters
    try {
        c.EnviarEvento(6);
        FAIL() << "evento aceito";
    } catch (const EDAZuDFeException &e) {
        // The batch's schema leaves the detail open; the correction letter's own schema refuses it.
        EXPECT_TRUE(e.message().startsWith(u"Falha na validação dos dados do Evento: "_s)) << e.message().toStdString();
    }
    EXPECT_EQ(pedidosA(u"NFeRecepcaoEvento4"_s), 0);
    // An event type that belongs to another kind of document has no NF-e schema, and the answer is
    // the error value instead of a guess.
    EXPECT_EQ(TNFeEnvEvento::SchemaDoEvento(dfe::teCTeCancelado), docfiscal::schErro);
    // The file name is built from the event's code and the version with two decimals, so 1.0 gives
    // v1.00. The EPEC name carries NFe after its code.
    EXPECT_EQ(c.GerarNomeArqSchemaEvento(docfiscal::schEnvCCe, 1.0),
              c.Configuracoes().Arquivos().PathSchemas() + u"e110110_v1.00.xsd"_s);
    EXPECT_EQ(c.GerarNomeArqSchemaEvento(docfiscal::schEnvEPEC, 1.0),
              c.Configuracoes().Arquivos().PathSchemas() + u"e110140NFe_v1.00.xsd"_s);
}

// ---------------------------------------------------------------------------------------------
// Protocol query

TEST_F(NFeEventos, LostAnswerIsRecoveredByTheProtocolQuery)
{
    NotaFiscal &n = novaNota();
    // The simulator takes in the note and then drops its answer: the count below is 1 although the
    // caller sees an exception.
    sefaz.setFalha(testsupport::SimuladorSefaz::Falha::PerderResposta);
    EXPECT_THROW(c.Enviar(u"7"_s, false, true), EDAZuDFeException);
    // The fault is switched off before the query, or the query's answer would be lost as well.
    sefaz.setFalha(testsupport::SimuladorSefaz::Falha::Nenhuma);
    EXPECT_EQ(pedidosA(u"NFeAutorizacao4"_s), 1);
    // The note must not count as authorised on the strength of having been sent; it takes the
    // protocol from the query below.
    EXPECT_FALSE(n.Confirmada());

    // With no key given, the loaded notes are queried and brought up to date, so n is the note
    // that receives the recovered protocol.
    ASSERT_TRUE(c.Consultar());
    TNFeConsulta &q = c.WebServices().Consulta();
    EXPECT_EQ(q.cStat, 100);
    EXPECT_EQ(q.Protocolo, sefaz.protocolo(n.NumID()));
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_EQ(n.NFe().procNFe.nProt, sefaz.protocolo(n.NumID()));
    // The bare note has been joined with its protocol into one nfeProc, which is also what the
    // file checked below holds.
    EXPECT_TRUE(n.XMLOriginal().contains(u"<nfeProc"_s) && n.XMLOriginal().contains(u"<protNFe"_s));
    ASSERT_TRUE(QFile::exists(n.NomeArq()));
    EXPECT_EQ(erroDeSchema(n.NomeArq(), u"procNFe_v4.00.xsd"_s).toStdString(), std::string());
    EXPECT_EQ(erroDeAssinatura(n.NomeArq(), u"infNFe"_s).toStdString(), std::string());
    // Still 1: the recovery asked about the note and did not send it a second time.
    EXPECT_EQ(pedidosA(u"NFeAutorizacao4"_s), 1);
    const QString chave = n.NumID();
    EXPECT_EQ(erroDeSchema(salvo(chave + u"-ped-sit.xml"_s), u"consSitNFe_v4.00.xsd"_s).toStdString(), std::string());
    EXPECT_EQ(erroDeSchema(salvo(chave + u"-sit.xml"_s), u"retConsSitNFe_v4.00.xsd"_s).toStdString(), std::string());
    guardaTrafego(u"resposta-perdida"_s);
    // No events: no combined document.
    EXPECT_TRUE(q.RetNFeDFe.isEmpty());
    EXPECT_TRUE(arquivos(u"-NFeDFe.xml"_s).isEmpty());
}

TEST_F(NFeEventos, UnknownKeyAnswers217AndTheCallerReadsIt)
{
    novaNota();
    // A key given clears the loaded notes; the answer is read from the service.
    EXPECT_TRUE(c.Consultar(u"35180834128745000152550010000476861118934859"_s));
    EXPECT_EQ(c.NotasFiscais().Count(), 0);
    EXPECT_EQ(c.WebServices().Consulta().cStat, 217);
    EXPECT_FALSE(TDAZuNFe::CstatProcessado(c.WebServices().Consulta().cStat));
    EXPECT_THROW(c.Consultar(u"3518083412874500015255001000047686111893485"_s), EDAZuDFeException); // 43 digits
    // The query by key emptied the note list, so a call without a key has nothing to ask about and
    // is refused.
    EXPECT_THROW(c.Consultar(), EDAZuDFeException);
}

TEST_F(NFeEventos, CancelledNoteAnswersByTheXmlSetting)
{
    struct Caso {
        const char *nome;
        bool atualizarXMLCancelado;
    };
    for (const Caso caso : {Caso{"xml mantido", false}, Caso{"xml atualizado", true}}) {
        SCOPED_TRACE(caso.nome);
        // The two passes use different numbers, because the first note is already cancelled at the
        // authority when the second pass starts.
        const QString chave = autorizada(caso.atualizarXMLCancelado ? 47460 : 47461);
        const QString autorizacao = sefaz.protocolo(chave);
        c.EventoNFe().Evento.Clear();
        novoEvento(dfe::teCancelamento, chave);
        ASSERT_TRUE(c.EnviarEvento(8));
        const QString cancelamento = c.EventoNFe().Evento[0].RetInfEvento.nProt;

        // Set after the cancellation and before the query, since the query is the step whose
        // effect on the note is compared.
        c.Configuracoes().Geral().AtualizarXMLCancelado = caso.atualizarXMLCancelado;
        ASSERT_TRUE(c.Consultar({}, false));
        TNFeConsulta &q = c.WebServices().Consulta();
        NotaFiscal &n = c.NotasFiscais()[0];
        // The query object reads the same in both passes: cStat and Protocolo speak of the
        // cancellation, while protNFe keeps the authorisation. The setting decides just what is
        // copied into the note.
        EXPECT_EQ(q.cStat, 101);
        EXPECT_EQ(q.Protocolo, cancelamento);
        EXPECT_EQ(q.protNFe().nProt, autorizacao);
        if (caso.atualizarXMLCancelado) {
            EXPECT_EQ(n.NFe().procNFe.nProt, cancelamento);
            EXPECT_EQ(n.cStat(), 101);
        } else {
            // With the setting off, the note keeps its authorisation and status 100, so its file
            // is still a valid procNFe.
            EXPECT_EQ(n.NFe().procNFe.nProt, autorizacao);
            EXPECT_EQ(n.cStat(), 100);
            EXPECT_EQ(erroDeSchema(n.NomeArq(), u"procNFe_v4.00.xsd"_s).toStdString(), std::string());
        }
        // With events answered, the combined document is kept under the key.
        EXPECT_TRUE(q.RetNFeDFe.contains(u"<NFeDFe><procNFe"_s));
        EXPECT_FALSE(arquivos(chave + u"-NFeDFe.xml"_s).isEmpty());
    }
}

// Two cancellation-type registrations in one answer (a cancellation and a cancellation by
// substitution): the later one governs the note now.
TEST_F(NFeEventos, LaterOfTwoCancellationsGivesTheProtocol)
{
    const QString chave = u"35180834128745000152550010000476861118934859"_s;
    // Builds one registered event. The type goes into the Id, the request and the answer alike, so
    // 110111 gives an Id of ID110111, the key and 01; protocol and registration time are what
    // tells the two events apart.
    const auto evento = [&](const char *tipo, const char *nProt, const char *hora) {
        const QString t = QLatin1String(tipo);
        return u"<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID"_s + t + chave +
               u"01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>34128745000152</CNPJ><chNFe>"_s + chave +
               u"</chNFe><dhEvento>2026-03-04T10:00:00-03:00</dhEvento><tpEvento>"_s + t +
               u"</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento></infEvento></evento>"
               "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>"
               "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>"_s +
               chave + u"</chNFe><tpEvento>"_s + t + u"</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>"_s +
               QLatin1String(hora) + u"</dhRegEvento><nProt>"_s + QLatin1String(nProt) +
               u"</nProt></infEvento></retEvento></procEventoNFe>"_s;
    };
    // The times are all different on purpose: authorisation 09:00, first cancellation 10:05,
    // second 10:06 and the answer itself 10:07. The values checked below can therefore be traced
    // to a single source.
    respondeCom(u"<nfeResultMsg><retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat>"
                "<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF>"
                "<dhRecbto>2026-03-04T10:07:00-03:00</dhRecbto><chNFe>"_s +
                chave +
                u"</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>"_s +
                chave +
                u"</chNFe><dhRecbto>2026-03-04T09:00:00-03:00</dhRecbto><nProt>135260000000001</nProt>"
                "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"_s +
                evento("110111", "135260000000002", "2026-03-04T10:05:00-03:00") +
                evento("110112", "135260000000003", "2026-03-04T10:06:00-03:00") +
                u"</retConsSitNFe></nfeResultMsg>"_s);
    ASSERT_TRUE(c.Consultar(chave));
    TNFeConsulta &q = c.WebServices().Consulta();
    EXPECT_EQ(q.cStat, 101);
    EXPECT_EQ(q.procEventoNFe().Count(), 2);
    // Protocol ...003 was registered at 10:06, after ...002 at 10:05, so it governs. The date
    // checked next is that event's as well, not the 10:07 of the whole answer.
    EXPECT_EQ(q.Protocolo, u"135260000000003"_s);
    // Times are kept as the authority wrote them, on its own clock.
    EXPECT_EQ(q.DhRecbto.toString(u"yyyy-MM-ddTHH:mm:ss"_s), u"2026-03-04T10:06:00"_s);
    EXPECT_EQ(q.protNFe().nProt, u"135260000000001"_s);
    // The message is the event's reason too, and not the outer one, which reads Cancelamento de
    // NF-e homologado.
    EXPECT_EQ(q.Msg(), u"Evento registrado e vinculado a NF-e"_s);
}

TEST_F(NFeEventos, ExtractedEventsAreSavedOneFileEach)
{
    const QString chave = autorizada();
    novoEvento(dfe::teCCe, chave);
    // The same type and key as the first correction, so the sequence 2 is what makes it a separate
    // event with a file name of its own.
    novoEvento(dfe::teCCe, chave, 2);
    ASSERT_TRUE(c.EnviarEvento(9));
    // Sending has already saved these documents. They are removed so that the two files found
    // later can come just from the extraction.
    for (const QString &f : arquivos(u"-procEventoNFe.xml"_s))
        QFile::remove(f);

    ASSERT_TRUE(c.Consultar(chave, true)); // by key: no note loaded
    EXPECT_EQ(c.WebServices().Consulta().cStat, 100);
    EXPECT_EQ(c.WebServices().Consulta().procEventoNFe().Count(), 2);
    const QStringList eventos = arquivos(u"-procEventoNFe.xml"_s);
    ASSERT_EQ(eventos.size(), 2);
    // The name is the event type, the key and the sequence in two digits, so the two corrections
    // end in 01 and 02 before the suffix.
    EXPECT_TRUE(QFileInfo(eventos[0]).fileName().startsWith(u"110110"_s + chave + u"01"_s));
    EXPECT_TRUE(QFileInfo(eventos[1]).fileName().startsWith(u"110110"_s + chave + u"02"_s));
    for (const QString &f : eventos) {
        EXPECT_EQ(erroDeSchemaPL(f, u"procEventoNFe_v1.00.xsd"_s).toStdString(), std::string());
        testsupport::guardaArquivoArtefato(u"nfe-eventos/extraidos/"_s + QFileInfo(f).fileName(), f);
    }
}

// The event's file name comes from the answer's Id text: an Id that is no key (shorter, or
// holding a folder) names the file by the key's characters only, and nothing is written where
// it pointed.
TEST_F(NFeEventos, ExtractedEventWithAnIdThatIsNoKey_IsNamedByTheKeysCharactersOnly)
{
    // From the working folder a name holding a folder was written where it pointed: the test works in its own.
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    // Goes back to the former folder however the test ends. The guard is a local, so it runs
    // before the fixture removes the folder that is the working folder here.
    const auto volta = qScopeGuard([&] { QDir::setCurrent(antes); });
    const QString chave = u"35180834128745000152550010000476861118934859"_s;
    // The Id joins the event type, a path that climbs two folders and the first 20 digits of the
    // key, so it is both shorter than a real one and pointing elsewhere.
    const QString id = u"110111../../fora/"_s + chave.left(20);
    respondeCom(u"<nfeResultMsg><retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat>"
                "<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF>"
                "<dhRecbto>2026-03-04T10:07:00-03:00</dhRecbto><chNFe>"_s +
                chave +
                u"</chNFe><procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID"_s + id +
                u"\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>34128745000152</CNPJ><chNFe>"_s + chave +
                u"</chNFe><dhEvento>2026-03-04T10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
                "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento></infEvento></evento>"
                "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>"
                "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>"_s +
                chave +
                u"</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
                "<dhRegEvento>2026-03-04T10:06:00-03:00</dhRegEvento><nProt>135260000000003</nProt>"
                "</infEvento></retEvento></procEventoNFe></retConsSitNFe></nfeResultMsg>"_s);
    c.Configuracoes().Arquivos().Salvar = true;
    ASSERT_TRUE(c.Consultar(chave, true));
    const QStringList eventos = arquivos(u"-procEventoNFe.xml"_s);
    ASSERT_EQ(eventos.size(), 1) << eventos.join(u'\n').toStdString();
    // The dots, the slashes and the lower-case letters of the path are gone from the name: 6
    // digits of type and 20 of key remain, 26 characters before the suffix.
    EXPECT_EQ(QFileInfo(eventos[0]).fileName(), u"110111"_s + chave.left(20) + u"-procEventoNFe.xml"_s);
    // Looks in the working folder and in the folder that holds it, two places where the path could
    // have led.
    for (const QString &lugar : {pasta.file(u"fora"_s), QFileInfo(pasta.path()).dir().filePath(u"fora"_s)})
        EXPECT_FALSE(QFileInfo::exists(lugar)) << "nothing was written where the Id pointed: " << lugar.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Voiding

TEST(TinutNFe, IdentifierYearAndDocumentElement)
{
    struct Caso {
        const char *nome;
        int cUF, ano;
        const char *documento;
        const char *id, *elemento, *anoElemento;
    };
    // The identifier is ID, state (2), year (2), document (14), model (2), series (3) and the
    // first and last numbers (9 each), 43 characters in total. The years 2025 and 25 both give 25.
    // An 11-digit CPF is padded to 00012345678909 in the identifier, while its element keeps the
    // 11 digits.
    const Caso casos[] = {
        {"ano com quatro digitos", 35, 2025, "12345678000195", "ID35251234567800019555001000000001000000002",
         "<CNPJ>12345678000195</CNPJ>", "<ano>25</ano>"},
        {"ano com dois digitos", 35, 25, "12345678000195", "ID35251234567800019555001000000001000000002",
         "<CNPJ>12345678000195</CNPJ>", "<ano>25</ano>"},
        {"CPF em Mato Grosso", 51, 2026, "12345678909", "ID51260001234567890955001000000001000000002",
         "<CPF>12345678909</CPF>", "<ano>26</ano>"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TinutNFe inut;
        inut.cUF = caso.cUF;
        inut.ano = caso.ano;
        inut.CNPJ = QString::fromLatin1(caso.documento);
        inut.modelo = 55;
        inut.serie = 1;
        inut.nNFIni = 1;
        inut.nNFFin = 2;
        inut.xJust = u"Numeracao pulada"_s;
        // The identifier is read after this call, because generating the XML is what fills it in.
        const QString xml = inut.GerarXML();
        EXPECT_EQ(inut.ID, QLatin1String(caso.id));
        EXPECT_EQ(inut.ID.size(), 43);
        EXPECT_TRUE(xml.contains(QLatin1String(caso.elemento))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QLatin1String(caso.anoElemento)));
    }
}

TEST_F(NFeEventos, VoidingKeepsItsProofOnlyWhenAccepted)
{
    usaCertificado(u"34128745000152"_s);
    c.Configuracoes().Arquivos().Salvar = false; // the proof is kept all the same
    // The CNPJ is given with its punctuation here and without it in the repeated request; both are
    // accepted, and the second is recognised as the same range.
    ASSERT_TRUE(c.Inutilizar(u"34.128.745/0001-52"_s, kJustificativa, 2026, 1, 100, 110));
    // The repeated request uses this same object, so the reference shows that request's results
    // after it.
    TNFeInutilizacao &inu = c.WebServices().Inutilizacao();
    EXPECT_EQ(inu.cStat, 102);
    EXPECT_EQ(inu.ID.size(), 43);
    // Drops the letters ID, which leaves the 41 digits that name the request, the answer and the
    // proof.
    const QString prefixo = inu.ID.mid(2);
    EXPECT_EQ(erroDeSchema(salvo(prefixo + u"-ped-inu.xml"_s), u"inutNFe_v4.00.xsd"_s).toStdString(), std::string());
    EXPECT_EQ(erroDeAssinatura(salvo(prefixo + u"-ped-inu.xml"_s), u"infInut"_s).toStdString(), std::string());
    EXPECT_EQ(erroDeSchema(salvo(prefixo + u"-inu.xml"_s), u"retInutNFe_v4.00.xsd"_s).toStdString(), std::string());
    ASSERT_TRUE(QFile::exists(inu.NomeArquivo)) << inu.NomeArquivo.toStdString();
    EXPECT_TRUE(inu.NomeArquivo.endsWith(prefixo + u"-procInutNFe.xml"_s));
    EXPECT_EQ(erroDeSchema(inu.NomeArquivo, u"procInutNFe_v4.00.xsd"_s).toStdString(), std::string());
    testsupport::guardaArquivoArtefato(u"nfe-inutilizacao/"_s + QFileInfo(inu.NomeArquivo).fileName(), inu.NomeArquivo);
    guardaTrafego(u"inutilizacao"_s);
    // Read back, the proof gives the request and the answer.
    TinutNFe lido;
    // The reader is given the file's path. One document yields both sides: the request's
    // identifier and, in RetInutNFe, the authority's answer.
    ASSERT_TRUE(lido.LerXML(inu.NomeArquivo));
    EXPECT_EQ(lido.ID, inu.ID);
    EXPECT_EQ(lido.RetInutNFe.cStat, 102);
    EXPECT_EQ(lido.RetInutNFe.nProt, inu.Protocolo);

    // The same range again: 563, raised with the reason, and no proof of a rejection.
    QFile::remove(inu.NomeArquivo);
    try {
        c.Inutilizar(u"34128745000152"_s, kJustificativa, 2026, 1, 100, 110);
        FAIL() << "repetição aceita";
    } catch (const EDAZuDFeException &e) {
        EXPECT_TRUE(e.message().contains(u"Já existe pedido de Inutilização"_s)) << e.message().toStdString();
    }
    // The object still holds the status after the exception, so a caller can read the reason for
    // the refusal from it.
    EXPECT_EQ(inu.cStat, 563);
    EXPECT_TRUE(inu.XML_ProcInutNFe.isEmpty());
    EXPECT_TRUE(arquivos(u"-procInutNFe.xml"_s).isEmpty());
}

// The voiding document read back into the component prints on its own page, with the range,
// the protocol and the justification.
TEST_F(NFeEventos, VoidingReadBackIsPrintedToPdf)
{
    usaCertificado(u"34128745000152"_s);
    ASSERT_TRUE(c.Inutilizar(u"34128745000152"_s, kJustificativa, 2026, 1, 100, 110));
    const TNFeInutilizacao &inu = c.WebServices().Inutilizacao();
    // Printing works from the component's own voiding document, so the saved proof is read into it
    // first.
    ASSERT_TRUE(c.InutNFe().LerXML(inu.NomeArquivo));
    recusadoSemDANFE([&] { c.ImprimirInutilizacaoPDF(); });
    QString pdf;
    {
        // The link lasts for this block. The path is kept in a string declared outside, because
        // the layout is gone when the PDF is read below.
        DanfeA4 a4(c, pasta.file(u"pdf"_s));
        pdf = c.ImprimirInutilizacaoPDF();
        // To the printer: without printers here, the job is kept as the spool folder's PDF.
        c.ImprimirInutilizacao();
        // The second print replaced the layout's file name, so the first path has to be the one
        // returned earlier. Both files have the same name, in different folders.
        EXPECT_NE(a4.layout.ArquivoPDF, pdf);
        EXPECT_TRUE(QFile::exists(a4.layout.ArquivoPDF)) << a4.layout.ArquivoPDF.toStdString();
        EXPECT_TRUE(a4.layout.ArquivoPDF.endsWith(u"Spool/"_s + QFileInfo(pdf).fileName())) << a4.layout.ArquivoPDF.toStdString();
    }
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_EQ(QFileInfo(pdf).fileName(), inu.ID.mid(2) + u"-procInutNFe.pdf"_s);
    QString texto;
    ASSERT_EQ(executa(u"pdftotext"_s, {pdf, u"-"_s}, texto), 0) << texto.toStdString();
    // The CNPJ was sent as bare digits and is looked for with its punctuation, so this also checks
    // the formatting on the page.
    for (const QString &trecho : {u"INUTILIZAÇÃO DE NUMERAÇÃO"_s, u"34.128.745/0001-52"_s, inu.Protocolo,
                                  u"102 - "_s, kJustificativa, u"SEM VALOR FISCAL"_s})
        EXPECT_TRUE(texto.contains(trecho)) << trecho.toStdString() << "\n" << texto.toStdString();
    testsupport::guardaArquivoArtefato(u"nfe-inutilizacao/impressao/"_s + QFileInfo(pdf).fileName(), pdf);
}

TEST_F(NFeEventos, VoidingRefusesBadInputBeforeAnyRequest)
{
    // Calls the service directly, because this form takes the model as an argument. It returns the
    // refusal's text, or an empty text when nothing was thrown, which then fails the comparison.
    const auto mensagem = [&](const QString &justificativa, int modelo) {
        try {
            c.WebServices().Inutiliza(u"34128745000152"_s, justificativa, 2026, modelo, 1, 1, 1);
        } catch (const EDAZuDFeException &e) {
            return e.message();
        }
        return QString();
    };
    // Blanks alone count as no justification and get the first message; the next text has 12
    // characters, below the 15 required, and gets the second.
    EXPECT_EQ(mensagem(u"   "_s, 55),
              u"Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"_s);
    EXPECT_EQ(mensagem(u"curta demais"_s, 55),
              u"A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"_s);
    // The justification is a valid one here, so the model is what gets refused.
    EXPECT_EQ(mensagem(kJustificativa, 57), u"Modelo Inválido: 57"_s);
    EXPECT_EQ(pedidosA(u"NFeInutilizacao4"_s), 0);
}

// ---------------------------------------------------------------------------------------------
// Taxpayer query, CSC, distribution

TEST_F(NFeEventos, TaxpayerQueryAndMatoGrossosBodyElement)
{
    testsupport::Contribuinte loja;
    loja.cnpj = u"34128745000152"_s;
    loja.ie = u"111222333444"_s;
    loja.xNome = u"Loja Teste Ltda"_s;
    sefaz.adicionaContribuinte(loja);
    TNFeConsultaCadastro &cad = c.WebServices().ConsultaCadastro();
    cad.UF = u"SP"_s;
    cad.SetIE(u"111222333444"_s);
    // The query goes by one identifier: setting the CNPJ clears the IE set just before. The empty
    // CPF given below must not clear the CNPJ in the same way.
    cad.SetCNPJ(u"34128745000152"_s);
    EXPECT_TRUE(cad.IE().isEmpty());
    cad.SetCPF({});
    EXPECT_EQ(cad.CNPJ(), u"34128745000152"_s);
    ASSERT_TRUE(cad.Executar()) << cad.Msg().toStdString();
    EXPECT_EQ(cad.cStat, 111);
    ASSERT_EQ(cad.RetConsCad().InfCad.Count(), 1);
    // The digit before -cad.xml keeps the request out of the match: its name ends in -ped-cad.xml,
    // with a letter in that place.
    const QStringList cadastro = QDir(pasta.file(u"salvar"_s)).entryList({u"*[0-9]-cad.xml"_s});
    ASSERT_EQ(cadastro.size(), 1);
    EXPECT_EQ(erroDeSchemaPL(salvo(cadastro[0]), u"retConsCad_v2.00.xsd"_s).toStdString(), std::string());
    // The request's file differs from the answer's just by the -ped- part, so its name is derived
    // from the one already found.
    EXPECT_EQ(erroDeSchemaPL(salvo(QString(cadastro[0]).replace(u"-cad.xml"_s, u"-ped-cad.xml"_s)),
                             u"consCad_v2.00.xsd"_s),
              QString());
    guardaTrafego(u"cadastro"_s);

    // Mato Grosso: the body element is the operation's, the message wrapped once more; the next
    // query of another state goes as usual.
    QString envelope;
    respondeCom(u"<consultaCadastroResult><retConsCad versao=\"2.00\"><infCons><cStat>259</cStat>"
                "<xMotivo>Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF</xMotivo>"
                "</infCons></retConsCad></consultaCadastroResult>"_s,
                &envelope);
    QFile ini(pasta.file(u"DAZuNFeServicos.ini"_s));
    // Appended, so that the sections already in the table stay and São Paulo can be queried again
    // afterwards.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[NFe_MT_H]\r\nNfeConsultaCadastro_2.00=https://mt.invalid/ws\r\n");
    ini.close();
    c.Configuracoes().WebServices().Params.clear(); // read the table again
    c.CarregarIniParams(false);
    cad.UF = u"MT"_s;
    // The canned answer is a rejection, which makes the call return false while cStat still gives
    // the reason.
    EXPECT_FALSE(cad.Executar());
    EXPECT_EQ(cad.cStat, 259);
    EXPECT_TRUE(envelope.contains(u"<consultaCadastro xmlns"_s)) << envelope.toStdString();
    EXPECT_TRUE(envelope.contains(u"<nfeDadosMsg><ConsCad"_s)) << envelope.toStdString();
    // The changed body element lasts for one call. If it stayed, the query of the next state would
    // be wrapped wrongly.
    EXPECT_EQ(cad.BodyElement(), u"nfeDadosMsg"_s);
    cad.UF = u"SP"_s;
    // The result is not checked, as the canned answer is still in force; the call serves to
    // capture a new envelope.
    cad.Executar();
    EXPECT_TRUE(envelope.contains(u"<nfeDadosMsg xmlns"_s)) << envelope.toStdString();
    EXPECT_FALSE(envelope.contains(u"<consultaCadastro"_s));
}

TEST_F(NFeEventos, CscAdministrationWritesNothingToDisk)
{
    c.Configuracoes().Geral().SetModeloDF(docfiscal::moNFCe);
    // Saving is switched on so that the empty folders at the end mean something: this service must
    // write nothing even then.
    c.Configuracoes().WebServices().Salvar = true;
    // The first argument is the opening 8 digits of the CNPJ. The answer brings the new code in
    // dadosCsc, which is the content that must not reach the disk.
    ASSERT_TRUE(c.AdministrarCSC(u"34128745"_s, docfiscal::ioNovoCSC, 0, {}));
    TAdministrarCSCNFCe &adm = c.WebServices().AdministrarCSCNFCe();
    EXPECT_EQ(adm.retAdmCSCNFCe().cStat, 151);
    ASSERT_EQ(adm.retAdmCSCNFCe().dadosCsc.Count(), 1);
    const QString codigo = adm.retAdmCSCNFCe().dadosCsc[0].codigoCsc;
    EXPECT_EQ(codigo.size(), 36);
    EXPECT_TRUE(adm.EnvelopeSoap().contains(u"nfeCabecMsg"_s)); // this service keeps its header
    // The same object is filled again, so the status below belongs to the query and no longer to
    // the creation.
    ASSERT_TRUE(c.AdministrarCSC(u"34128745"_s, docfiscal::ioConsultaCSC, 0, {}));
    EXPECT_EQ(adm.retAdmCSCNFCe().cStat, 150);
    EXPECT_TRUE(salvos().isEmpty()) << salvos().join(u' ').toStdString();
    EXPECT_TRUE(arquivos(u"csc.xml"_s).isEmpty());
}

TEST_F(NFeEventos, DistributedDocumentsAreNamedAndSavedBySchema)
{
    const QString interessado = u"34128745000152"_s;
    // The order of these three calls is the order in which the documents are listed below.
    sefaz.adicionaDocumentoDistribuicao(interessado, dadoDistribuicao(u"resNFe.xml"_s), u"resNFe_v1.01.xsd"_s);
    sefaz.adicionaDocumentoDistribuicao(interessado, dadoDistribuicao(u"resEvento.xml"_s), u"resEvento_v1.01.xsd"_s);
    sefaz.adicionaDocumentoDistribuicao(interessado, dadoDistribuicao(u"procEventoNFe.xml"_s), u"procEventoNFe_v1.00.xsd"_s);

    c.Configuracoes().Arquivos().SalvarEvento = false;
    ASSERT_TRUE(c.DistribuicaoDFePorUltNSU(35, interessado, u"0"_s));
    TDistribuicaoDFe &dist = c.WebServices().DistribuicaoDFe();
    EXPECT_EQ(dist.retDistDFeInt().cStat, 138);
    ASSERT_EQ(dist.ListaArqs.size(), 3) << dist.ListaArqs.join(u'\n').toStdString();
    EXPECT_TRUE(dist.ListaArqs[0].endsWith(u"-resNFe.xml"_s));
    EXPECT_TRUE(dist.ListaArqs[1].endsWith(u"-resEventoNFe.xml"_s));
    // An event's name starts with its type, while the note summary is told apart by its suffix.
    EXPECT_TRUE(QFileInfo(dist.ListaArqs[1]).fileName().startsWith(u"110111"_s));
    EXPECT_TRUE(dist.ListaArqs[2].endsWith(u"-procEventoNFe.xml"_s));
    // Events are listed, but written only with SalvarEvento.
    EXPECT_TRUE(QFile::exists(dist.ListaArqs[0]));
    EXPECT_FALSE(QFile::exists(dist.ListaArqs[1]));
    EXPECT_FALSE(QFile::exists(dist.ListaArqs[2]));
    EXPECT_EQ(erroDeSchemaPL(dist.ListaArqs[0], u"resNFe_v1.01.xsd"_s).toStdString(), std::string());
    // Finds the single request kept so far; the name of its answer is the same up to the suffix.
    const QStringList pedidos = QDir(pasta.file(u"salvar"_s)).entryList({u"*-con-dist-dfe.xml"_s});
    ASSERT_EQ(pedidos.size(), 1);
    confereConsultaDistribuicao(pedidos[0]);
    const QString respostaDist = QString(pedidos[0]).replace(u"-con-dist-dfe.xml"_s, u"-dist-dfe.xml"_s);
    EXPECT_EQ(erroDeSchemaPL(salvo(respostaDist), u"retDistDFeInt_v1.01.xsd"_s).toStdString(), std::string());
    guardaTrafego(u"distribuicao"_s);

    // The same query from 0 brings the same three documents again, so the setting is what makes
    // the two events appear on disk this time.
    c.Configuracoes().Arquivos().SalvarEvento = true;
    relogio.advance(1000);
    ASSERT_TRUE(c.DistribuicaoDFePorUltNSU(35, interessado, u"0"_s));
    EXPECT_TRUE(QFile::exists(dist.ListaArqs[1]));
    EXPECT_TRUE(QFile::exists(dist.ListaArqs[2]));
    // The distributed event is a fixture kept without its signature, so it is written exactly as
    // received but is not a valid document of its schema.
    testsupport::guardaArquivoArtefato(u"invalid/nfe-distribuicao/"_s + QFileInfo(dist.ListaArqs[2]).fileName(),
                                       dist.ListaArqs[2]);

    // Asking from the last number received finds nothing newer. The list is emptied as well, so
    // names from the earlier query do not linger.
    ASSERT_TRUE(c.DistribuicaoDFePorUltNSU(35, interessado, dist.retDistDFeInt().ultNSU));
    EXPECT_EQ(dist.retDistDFeInt().cStat, 137);
    EXPECT_TRUE(dist.ListaArqs.isEmpty());
}

// The names come from the answer's text: a key holding a folder wrote the summary wherever it
// pointed (from the working folder: the test works in its own), and the letters of an
// alphanumeric CNPJ were dropped from the event names.
TEST_F(NFeEventos, DistributedDocumentNames_KeepOnlyTheKeysCharacters)
{
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    // Restores the working folder when the test ends, before the fixture removes the one in use.
    const auto volta = qScopeGuard([&] { QDir::setCurrent(antes); });
    const QString interessado = u"34128745000152"_s;
    const QString chave = u"35180834128745000152550010000476861118934859"_s;
    const QString outra = u"35180834128745000152550010000476871118934850"_s;
    const QString alfanumerica = u"35260112ABC34501DE35550010000000011123456780"_s;
    const QByteArray resNFe = dadoDistribuicao(u"resNFe.xml"_s);
    const QByteArray resEvento = dadoDistribuicao(u"resEvento.xml"_s);
    QByteArray procEvento = dadoDistribuicao(u"procEventoNFe.xml"_s);
    const QByteArray idEvento = "ID790640" + chave.toLatin1() + "01";
    // Makes sure that the text to be swapped is there; otherwise the replacement would do nothing
    // and the case would test the unchanged fixture.
    ASSERT_TRUE(procEvento.contains(idEvento));
    procEvento.replace(idEvento, "ID790640" + alfanumerica.toLatin1() + "01");
    struct Caso {
        QByteArray xml;
        QString schema;
        QString nome;
    };
    // Takes the document by value, so the fixtures stay as read and can serve several cases.
    auto comChave = [&](QByteArray xml, const QString &texto) {
        return xml.replace(chave.toLatin1(), texto.toUtf8());
    };
    const QList<Caso> casos = {
        {comChave(resNFe, u"fora/"_s + chave), u"resNFe_v1.01.xsd"_s, chave + u"-resNFe.xml"_s},
        {comChave(resNFe, alfanumerica), u"resNFe_v1.01.xsd"_s, alfanumerica + u"-resNFe.xml"_s},
        {comChave(resNFe, u"./fora/"_s + outra + u"/.. x\\"_s), u"resNFe_v1.01.xsd"_s, outra + u"-resNFe.xml"_s},
        {comChave(resEvento, u"FORA/"_s + chave), u"resEvento_v1.01.xsd"_s, u"110111"_s + chave + u"01-resEventoNFe.xml"_s},
        {procEvento, u"procEventoNFe_v1.00.xsd"_s, u"790640"_s + alfanumerica + u"01-procEventoNFe.xml"_s},
    };
    // Inside this loop c is a case and hides the fixture's component.
    for (const Caso &c : casos)
        sefaz.adicionaDocumentoDistribuicao(interessado, c.xml, c.schema);

    c.Configuracoes().Arquivos().SalvarEvento = true;
    ASSERT_TRUE(c.DistribuicaoDFePorUltNSU(35, interessado, u"0"_s));
    TDistribuicaoDFe &dist = c.WebServices().DistribuicaoDFe();
    // Documents are compared with the cases by position, so the sizes must agree before the loop
    // indexes both.
    ASSERT_EQ(dist.ListaArqs.size(), casos.size()) << dist.ListaArqs.join(u'\n').toStdString();
    for (qsizetype i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].nome.toStdString());
        const QFileInfo arquivo(dist.ListaArqs[i]);
        EXPECT_EQ(arquivo.fileName(), casos[i].nome);
        EXPECT_TRUE(arquivo.exists()) << arquivo.filePath().toStdString();
        // Made on purpose with keys their schemas refuse.
        testsupport::guardaArquivoArtefato(u"invalid/nfe-distribuicao-nomes/"_s + arquivo.fileName(), arquivo.filePath());
    }
    for (const char *lugar : {"fora", "FORA"})
        EXPECT_FALSE(QFileInfo::exists(pasta.file(QString::fromLatin1(lugar)))) << "nothing was written where a key pointed";
}

TEST_F(NFeEventos, RegisteredCorrectionIsPrintedAndMailedWithItsDocument)
{
    const QString chave = autorizada();
    novoEvento(dfe::teCCe, chave);
    ASSERT_TRUE(c.EnviarEvento(10));
    recusadoSemDANFE([&] { c.ImprimirEventoPDF(); });
    // Linked after the refusal above was checked, and kept to the end of the test because the mail
    // needs it to make its PDF.
    DanfeA4 a4(c, pasta.file(u"pdf"_s));
    const docprint::TDANFeComponenteNFe &danfe = a4.danfe;
    QBuffer xml;
    ASSERT_TRUE(c.GravarStream(xml));
    EXPECT_TRUE(xml.data().contains("<tpEvento>110110</tpEvento>"));

    Correio correio(c);
    // Drops the states left by the authorisation and the event, so that the list compared below
    // holds just those of the mailing.
    estados.clear();
    c.EnviarEmailEvento(u"cliente@teste.com.br"_s, u"Carta de correção"_s, {u"Segue a carta de correção."_s});
    ASSERT_EQ(correio.servidor.messages().size(), 1);
    const QString dados = QString::fromUtf8(correio.servidor.messages().first().data).remove(u"\r\n"_s);
    // The event's id starts with ID; keeping the digits alone gives the name of the attachment.
    const QString nome = dfe::SomenteNumeros(c.EventoNFe().Evento[0].InfEvento.id) + u"-procEventoNFe"_s;
    // The long attachment name is written in parts (RFC 2231): its start is enough to find it.
    EXPECT_TRUE(dados.contains(u"application/xml; name*0*=UTF-8''"_s + nome.left(30)))
        << dados.left(1500).toStdString();
    EXPECT_TRUE(dados.contains(u"application/pdf"_s));
    EXPECT_EQ(estados, (QList<docfiscal::TStatusDAZuNFe>{docfiscal::stNFeEmail, docfiscal::stIdle}));
    // No PDF was asked for in this test apart from the mail, so this file was made while the
    // message was being put together.
    ASSERT_TRUE(QFile::exists(danfe.ArquivoPDF()));
    testsupport::guardaArquivoArtefato(u"nfe-eventos/impressao/"_s + QFileInfo(danfe.ArquivoPDF()).fileName(),
                                       danfe.ArquivoPDF());
}

TEST_F(NFeEventos, RawSendPostsTheCallersMessageAndKeepsNoFiles)
{
    TNFeEnvioWebService &envio = c.WebServices().EnvioWebService();
    envio.XMLEnvio = u"<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                     "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"_s;
    // Address and action both come from the simulator, as this service posts to what the caller
    // gives it.
    envio.URLEnvio = sefaz.url(u"NFeStatusServico4"_s);
    envio.SoapActionEnvio = sefaz.acao(u"NFeStatusServico4"_s);
    ASSERT_TRUE(envio.Executar()) << envio.Msg().toStdString();
    // No version was set: it is read from the versao attribute of the message.
    EXPECT_EQ(envio.Versao(), u"4.00"_s);
    EXPECT_TRUE(envio.RetWS().contains(u"<cStat>107</cStat>"_s)) << envio.RetWS().toStdString();
    EXPECT_TRUE(salvos().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The component's own event operations and the single receipt query

TEST_F(NFeEventos, CancellationOperationTakesTheProtocolFromTheQueryAndRegisters)
{
    const QString chave = autorizada();
    c.NotasFiscais()[0].NFe().procNFe = {}; // the protocol comes from the authority, not from the note
    ASSERT_TRUE(c.Cancelamento(u"Pedido cancelado pelo cliente antes da entrega"_s, 20));
    // One query went out to fetch the protocol, since the note's own had just been erased.
    EXPECT_EQ(pedidosA(u"NFeConsultaProtocolo4"_s), 1);
    ASSERT_EQ(c.EventoNFe().Evento.Count(), 1);
    const TInfEvento &inf = c.EventoNFe().Evento[0].InfEvento;
    EXPECT_EQ(inf.tpEvento, dfe::teCancelamento);
    EXPECT_EQ(inf.chNFe, chave);
    // The issuing body agrees with the first two digits of the key, and the CNPJ below with the
    // note's issuer; the caller gave neither.
    EXPECT_EQ(inf.cOrgao(), 35);
    EXPECT_EQ(inf.CNPJ, c.NotasFiscais()[0].NFe().Emit.CNPJCPF);
    EXPECT_EQ(inf.detEvento.nProt, sefaz.protocolo(chave));
    const docfiscal::TRetInfEvento &r = c.EventoNFe().Evento[0].RetInfEvento;
    EXPECT_EQ(r.cStat, 135) << r.xMotivo.toStdString();
    confereDocumentoDoEvento(r, u"cancelamento-componente"_s);

    // Without a note there is nothing to cancel. The count at the end is still 1, so the refusal
    // comes before the protocol query.
    c.NotasFiscais().Clear();
    try {
        c.Cancelamento(u"Pedido cancelado pelo cliente antes da entrega"_s, 21);
        FAIL() << "cancelamento sem nota";
    } catch (const EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"_s);
    }
    EXPECT_EQ(pedidosA(u"NFeConsultaProtocolo4"_s), 1);
}

TEST_F(NFeEventos, CorrectionLetterOperationSendsItsLettersAsCorrections)
{
    const QString chave = autorizada();
    // Letters live in a list of their own, and sending carries them over to the event list, which
    // is where the answer is read below.
    TInfEvento &carta = c.CartaCorrecao().CCe.Evento.New()->InfEvento;
    carta.tpEvento = dfe::teCancelamento; // whatever it says, a letter goes as a correction
    carta.chNFe = chave;
    carta.nSeqEvento = 1;
    carta.dhEvento = QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0));
    carta.detEvento.xCorrecao = u"Corrige o endereco de entrega do destinatario"_s;
    carta.detEvento.SetxCondUso({});
    ASSERT_TRUE(c.EnviarCartaCorrecao(22));
    ASSERT_EQ(c.EventoNFe().Evento.Count(), 1);
    EXPECT_EQ(c.EventoNFe().Evento[0].InfEvento.tpEvento, dfe::teCCe);
    const docfiscal::TRetInfEvento &r = c.EventoNFe().Evento[0].RetInfEvento;
    EXPECT_EQ(r.cStat, 135) << r.xMotivo.toStdString();
    EXPECT_TRUE(r.XML.contains(u"<tpEvento>110110</tpEvento>"_s));
    confereDocumentoDoEvento(r, u"carta-componente"_s);
}

TEST_F(NFeEventos, EventBatchesOfNoneOrMoreThanTwentyAreRefusedBeforeAnyRequest)
{
    const QString chave = autorizada();
    const auto mensagem = [&](int quantos) {
        // A refused batch leaves its events in the list, so they are cleared or the next count
        // would include them.
        c.EventoNFe().Evento.Clear();
        for (int i = 0; i < quantos; ++i)
            novoEvento(dfe::teCCe, chave, i + 1);
        try {
            c.EnviarEvento(23);
        } catch (const EDAZuDFeException &e) {
            return e.message();
        }
        return QString();
    };
    // 0 and 21 lie just outside the accepted range of 1 to 20, and the second message gives the
    // actual count.
    EXPECT_EQ(mensagem(0), u"ERRO: Nenhum Evento adicionado ao Lote"_s);
    EXPECT_EQ(mensagem(21), u"ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"_s);
    EXPECT_EQ(pedidosA(u"NFeRecepcaoEvento4"_s), 0);
}

TEST_F(NFeEventos, DistributionByOneNsuOrByKeyAsksForJustThat)
{
    const QString interessado = u"34128745000152"_s;
    sefaz.adicionaDocumentoDistribuicao(interessado, dadoDistribuicao(u"resNFe.xml"_s), u"resNFe_v1.01.xsd"_s);
    sefaz.adicionaDocumentoDistribuicao(interessado, dadoDistribuicao(u"resEvento.xml"_s), u"resEvento_v1.01.xsd"_s);
    TDistribuicaoDFe &dist = c.WebServices().DistribuicaoDFe();

    // The second document added is the event summary, so number 2 brings that one alone. The
    // request pads the number to 15 digits.
    ASSERT_TRUE(c.DistribuicaoDFePorNSU(35, interessado, u"2"_s));
    EXPECT_EQ(dist.retDistDFeInt().cStat, 138);
    ASSERT_EQ(dist.ListaArqs.size(), 1) << dist.ListaArqs.join(u'\n').toStdString();
    EXPECT_TRUE(dist.ListaArqs[0].endsWith(u"-resEventoNFe.xml"_s));
    EXPECT_TRUE(dist.DadosMsg().contains(u"<consNSU><NSU>000000000000002</NSU></consNSU>"_s)) << dist.DadosMsg().toStdString();

    relogio.advance(1000);
    const QString chave = u"35180834128745000152550010000476861118934859"_s;
    ASSERT_TRUE(c.DistribuicaoDFePorChaveNFe(35, interessado, chave));
    // Both documents concern this key, so the query by key returns the note summary and the event
    // summary together.
    EXPECT_EQ(dist.ListaArqs.size(), 2);
    EXPECT_TRUE(dist.DadosMsg().contains(u"<consChNFe><chNFe>"_s + chave + u"</chNFe></consChNFe>"_s))
        << dist.DadosMsg().toStdString();
    const QStringList pedidos = QDir(pasta.file(u"salvar"_s)).entryList({u"*-con-dist-dfe.xml"_s});
    // The two queries are kept as two files, and each is validated on its own below.
    EXPECT_EQ(pedidos.size(), 2);
    for (const QString &pedido : pedidos)
        confereConsultaDistribuicao(pedido);

    // A key that neither document mentions gives status 137 and empties the list left by the query
    // before.
    ASSERT_TRUE(c.DistribuicaoDFePorChaveNFe(35, interessado, u"35180834128745000152550010000474491454651420"_s));
    EXPECT_EQ(dist.retDistDFeInt().cStat, 137);
    EXPECT_TRUE(dist.ListaArqs.isEmpty());
}

TEST_F(NFeEventos, SingleReceiptQueryReadsTheBatchAndLeavesTheNotesAlone)
{
    NotaFiscal &n = novaNota();
    // The last argument is false here, where the other tests pass true: the batch is then answered
    // with a receipt, which is what this test needs.
    ASSERT_TRUE(c.Enviar(u"24"_s, false, false)) << c.WebServices().Retorno().Msg().toStdString();
    const QString recibo = c.WebServices().Enviar().Recibo();
    // Erased so that a protocol written by the receipt query would show; the note's status must
    // still be 0 at the end.
    n.NFe().procNFe = {};
    // Sending has already made receipt queries of its own, so the single one is counted from this
    // figure.
    const int antes = pedidosA(u"NFeRetAutorizacao4"_s);
    relogio.advance(1000);
    TNFeRecibo &r = c.WebServices().Recibo();
    r.SetRecibo(recibo);
    ASSERT_TRUE(r.Executar()) << r.Msg().toStdString();
    EXPECT_EQ(r.cStat, 104);
    EXPECT_EQ(pedidosA(u"NFeRetAutorizacao4"_s), antes + 1);
    ASSERT_EQ(r.NFeRetorno().ProtDFe.Count(), 1);
    EXPECT_EQ(r.NFeRetorno().ProtDFe[0].chDFe, n.NumID());
    EXPECT_EQ(r.NFeRetorno().ProtDFe[0].cStat, 100);
    EXPECT_EQ(n.cStat(), 0) << "the single query changes no note";
    EXPECT_EQ(c.Status(), docfiscal::stIdle);
    EXPECT_TRUE(estados.contains(docfiscal::stNFeRecibo));
}

} // namespace
