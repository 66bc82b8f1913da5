// The CT-e services against the local tax authority, reached through an endpoint table made from
// it: status; the synchronous send of each kind at layout 4.00 (no SOAP header, the document
// zipped in Base64, its authorised form validated, verified and saved under its key); the 3.00
// batch with its receipt polled and protocols applied; the checks made before any request; a
// lost answer and a digest mismatch; protocol query, cancellation, correction letter and EPEC
// at the national service; number voiding; the taxpayer query; distribution and the free call.
#include "CTeWConteudoTestes.h"

#include "documents/cte/component/DAZuCTe.h"
#include "documents/cte/services/WebServicesCTe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/TrechosXml.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/net/Mail.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazCTe.h"
#include "support/SimuladorSefazXml.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;
using testsupport::SimuladorSefaz;
namespace xml = testsupport::sefaz;

namespace {

// Remembers the documents it is asked to print.
class ImpressoraGravadora : public TDAZuCTeDACTEClass {
public:
    // Holds the digits of each Id in the order of printing. A null document would leave an empty
    // entry, so a wrong call still shows up in the list.
    QStringList Chamadas;
    void ImprimirDACTE(const TCTe *CTe) override { Chamadas << dfe::SomenteNumeros(CTe ? CTe->infCTe.Id : QString()); }
    void ImprimirDACTEPDF(const TCTe *) override {}
    void ImprimirDACTEPDF(QIODevice &, const TCTe *) override {}
};

// Each test gets a whole environment: a temporary folder, the local authority and a configured
// component. Member order matters, since autoridade is built on sefaz, and c, declared last, is
// destroyed first, while the folder and the servers it was pointed at still exist.
class ServicosCTe : public FusoDosEstados {
protected:
    // The authority validates the requests against the schemas beside the programs.
    base::ProgramFolderOverride programa{QStringLiteral(RIDA_BIN_DIR)};
    // The time stays at this instant for code that reads base::Clock, such as the event dates
    // below, which take base::Clock::now().
    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    testsupport::TempDir pasta;
    SimuladorSefaz sefaz;
    testsupport::SimuladorCTe autoridade{sefaz};
    TDAZuCTe c;

    // Runs before each test and leaves the component ready to send at homologation for SP. Tests
    // then change only what they need, by usaTabela, usaLayout300 or a setting of their own.
    void SetUp() override
    {
        FusoDosEstados::SetUp();
        // The schemas the program installs: the CT-e's and its distribution's.
        const QString esquemas = pasta.file(u"schemas"_s);
        // QFile::copy creates no folders, so the target must exist before the loop.
        QDir().mkpath(esquemas);
        // Both source folders are flattened into one. QFile::copy does not overwrite, so if a name
        // occurred in both, the copy from the first folder would stay.
        for (const QString &origem : {esquemas::pastaEsquemas() + u"/cte/schemas/v4_0"_s,
                                      esquemas::pastaEsquemas() + u"/cte_dist_dfe/schemas/v1_0"_s}) {
            QDirIterator it(origem, {u"*.xsd"_s}, QDir::Files);
            while (it.hasNext()) {
                const QString arquivo = it.next();
                QFile::copy(arquivo, QDir(esquemas).filePath(QFileInfo(arquivo).fileName()));
            }
        }
        // A reference into the component's configuration, so the paths take effect without being
        // handed back. All of them lie under the temporary folder, and nothing is written to the
        // folders of a real installation.
        TArquivosConfCTe &arquivos = c.Configuracoes().Arquivos();
        arquivos.SetPathSalvar(pasta.file(u"salvar"_s));
        arquivos.SetPathSchemas(esquemas);
        arquivos.PathCTe = pasta.file(u"cte"_s);
        arquivos.PathEvento = pasta.file(u"eventos"_s);
        arquivos.PathInu = pasta.file(u"inu"_s);
        arquivos.DownloadDFe.PathDownload = pasta.file(u"download"_s);
        // The answers written by hand in these tests carry tpAmb 2 and the table sections end in
        // _H, so changing the environment here would break both.
        c.Configuracoes().WebServices().Ambiente = dfe::taHomologacao;
        c.Configuracoes().WebServices().SetUF(u"SP"_s);
        // The certificate is issued to the CNPJ of the documents' issuer, and the password given
        // to issueA1 must be the one set below, or the PFX cannot be opened.
        testsupport::A1Options o;
        o.cnpj = kCNPJEmitente;
        c.Configuracoes().Certificados().SetDadosPFX(
            testsupport::TestCertificateAuthority::instance().issueA1(o, u"a1-cte"_s));
        c.Configuracoes().Certificados().SetSenha(u"a1-cte"_s);
        usaTabela(autoridade.tabelaDeServicos());
        // The client checks the simulator's TLS certificate against this file instead of the
        // system's authorities.
        c.SSL().ArquivoCA = sefaz.caFile();
    }

    // Replaces the endpoint table in use. SetUp calls it with the simulator's own table, and a
    // test may call it again with another, since the file is truncated and the parameters are read
    // anew.
    void usaTabela(const QString &texto)
    {
        const QString ini = pasta.file(u"DAZuCTeServicos.ini"_s);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
        // Closed before the load below, so that the buffered text is on disk when the component
        // reads the file.
        f.close();
        c.Configuracoes().Arquivos().SetIniServicos(ini);
        // Emptied first so that no address of the earlier table survives beside the new one. A
        // section dropped from the text must really be gone, as the contingency test depends on.
        c.Configuracoes().WebServices().Params.clear();
        c.CarregarIniParams(false);
    }

    // Layout 3.00 with the stand-in schemas the authority and the program take it with.
    void usaLayout300()
    {
        autoridade.usaEsquemas300(c.Configuracoes().Arquivos().PathSchemas());
        // Tests call this before making documents and also pass 3 to normal(), so that
        // configuration and document agree on the layout. The voiding test sets this version alone
        // to reach the refusal for a missing schema.
        c.Configuracoes().Geral().VersaoDF = ve300;
    }

    // Counts what reached the server since the fixture was built. Tests with several sends keep
    // the earlier count and compare the difference; a count of 0 proves that a check stopped the
    // call before the network.
    int pedidos() { return int(sefaz.servidor().requests().size()); }
    // Like the two helpers below, needs at least one request received, since last() may not be
    // called on an empty list.
    QByteArray ultimoPedido() { return sefaz.servidor().requests().last().body; }
    // SOAP 1.2 has no SOAPAction header: the action travels as a parameter of Content-Type, so
    // that header is what the tests search.
    QByteArray ultimaAcao() { return sefaz.servidor().requests().last().header("Content-Type"); }
    QByteArray ultimoCaminho() { return sefaz.servidor().requests().last().path(); }

    // Adds a document, lets preparar fill it and generates its XML. Tests hold the returned
    // reference while adding more documents, so Add must leave earlier items in place; after
    // Clear() the reference is dead and must be taken again.
    Conhecimento &documento(const std::function<void(TCTe &)> &preparar, int numero = 0)
    {
        Conhecimento &item = c.Conhecimentos().Add();
        preparar(item.CTe());
        // The number is part of the key, so it has to be set before the XML is generated. Zero
        // keeps the number that preparar gave.
        if (numero)
            item.CTe().ide.nCT = numero;
        item.GerarXML();
        return item;
    }

    // What the service sent (the message, or the document before it was zipped) and received.
    void guardaTrafego(const QString &nome, const dfe::TDFeWebService &s, const QString &pedido = {})
    {
        // For a zipped send DadosMsg is Base64, so the caller passes the readable text in pedido;
        // otherwise the message itself is kept.
        testsupport::guardaArtefato(u"cte/servicos/"_s + nome + u"-pedido.xml"_s,
                                    (pedido.isEmpty() ? s.DadosMsg() : pedido).toUtf8());
        testsupport::guardaArtefato(u"cte/servicos/"_s + nome + u"-resposta.xml"_s, s.RetWS().toUtf8());
    }

    // Gives the path in the form erroDeSchema takes. It covers the 4.00 schemas only, so the 3.00
    // tests compare text instead.
    QString esquema(const QString &nome) { return u"cte/schemas/v4_0/"_s + nome; }
};

TEST_F(ServicosCTe, StatusAnswers107WithoutHeaderAndAdjustsTheWait)
{
    // With this flag on, the status answer overwrites the configured wait before a receipt is
    // queried; the values are checked below.
    c.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
    TCTeStatusServico &s = c.WebServices().StatusServico;
    ASSERT_TRUE(s.Executar()) << s.Msg().toStdString();
    EXPECT_EQ(s.cStat, 107);
    EXPECT_EQ(s.cUF, 35);
    EXPECT_EQ(c.Configuracoes().WebServices().AguardarConsultaRet, 1000u);
    EXPECT_TRUE(ultimaAcao().contains(
        "action=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4/cteStatusServicoCT\""));
    // The header element is absent at 4.00. The 3.00 batch test expects the same cteCabecMsg to be
    // present.
    EXPECT_FALSE(s.EnvelopeSoap().contains(u"cteCabecMsg"_s)) << s.EnvelopeSoap().toStdString();
    EXPECT_TRUE(s.DadosMsg().contains(u"<cUF>35</cUF>"_s));
    // erroDeSchema returns an empty text for a valid document. Comparing with an empty QString,
    // rather than testing a flag, prints the schema's complaint when the check fails.
    EXPECT_EQ(xml::erroDeSchema(s.RetWS().toUtf8(), esquema(u"retConsStatServCTe_v4.00.xsd"_s)), QString());
    EXPECT_EQ(c.Status(), stCTeIdle);
    guardaTrafego(u"status"_s, s);

    // The authority still answers, but with 109, service stopped. Executar must return false and
    // yet leave the code readable for the caller.
    sefaz.setFalha(SimuladorSefaz::Falha::Paralisado109);
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(s.cStat, 109);
}

TEST_F(ServicosCTe, Status113IsInOperationAndTheMeanTimeSetsTheWait)
{
    // Describes a replacement for the simulator's status service, so that the test dictates the
    // answer. The namespace, operation and result element must match what the component expects to
    // unwrap.
    SimuladorSefaz::Servico status =
        SimuladorSefaz::servicoCTe(u"CTeStatusServicoV4"_s, u"cteStatusServicoCT"_s, "cteStatusServicoCTResult");
    // The request is ignored: whatever is asked, this fixed answer comes back. xObs is included to
    // show how it is joined to the reason.
    status.atende = [](const QByteArray &) {
        return xml::raiz("retConsStatServCTe", "4.00",
                         "<tpAmb>2</tpAmb><verAplic>SP_CTE_4.00</verAplic><cStat>113</cStat>"
                         "<xMotivo>Serviço em Operação. Contingência SVC programada</xMotivo><cUF>35</cUF>"
                         "<dhRecbto>2026-03-04T07:11:12-03:00</dhRecbto><tMed>3</tMed>"
                         "<xObs>Contingência às 22h</xObs>",
                         xml::kNamespaceCTe);
    };
    sefaz.registraServico(status);
    c.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
    TCTeStatusServico &s = c.WebServices().StatusServico;
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(s.cStat, 113);
    EXPECT_EQ(s.TMed, 3);
    // The mean time comes in seconds and the wait is kept in milliseconds: tMed 3 gives 3 x 1000 =
    // 3000.
    EXPECT_EQ(c.Configuracoes().WebServices().AguardarConsultaRet, 3000u);
    // Reason and observation are joined by a CR LF pair, the reason first.
    EXPECT_EQ(s.Msg(), u"Serviço em Operação. Contingência SVC programada\r\nContingência às 22h"_s);
}

TEST_F(ServicosCTe, AMessageAbove500KbytesStopsBeforeSending)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); });
    // A signed text that zips beyond 500 KiB: random characters do not shrink.
    QString enorme;
    // Letters drawn from 26 carry about 4.7 bits each, so 921,600 of them cannot zip much below
    // 541,000 bytes. Base64 adds a third, giving some 722,000 characters, well above the limit of
    // 512,000.
    enorme.reserve(900 * 1024);
    // A fixed seed makes the text the same at each run, so the size, and with it the message, does
    // not vary.
    quint32 x = 12345;
    while (enorme.size() < 900 * 1024) {
        // The multiplication is meant to wrap: quint32 arithmetic is modulo 2 to the 32nd. The
        // letter is taken from bit 16 upwards because the low bits of such a generator repeat
        // after short periods.
        x = x * 1103515245u + 12345u;
        enorme += QChar(u'A' + int((x >> 16) % 26));
    }
    d.SetXMLOriginal(u"<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte Id=\"CTe1\" versao=\"4.00\"><x>"_s +
                     enorme + u"</x></infCte><Signature></Signature></CTe>"_s);
    // The service is run directly, without c.Enviar, so the handmade text is not put through the
    // signing that c.Enviar does first.
    TCTeRecepcao &envio = c.WebServices().Enviar;
    try {
        envio.Executar();
        FAIL() << "sent";
    } catch (const dfe::EDAZuDFeException &e) {
        // The message was already built when the limit was checked, so its size is available after
        // the exception. The limit applies to the Base64 text, not to the XML, and the text quotes
        // whole KiB by integer division.
        EXPECT_GT(envio.DadosMsg().size(), 500 * 1024);
        EXPECT_EQ(e.message(), u"Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: "_s +
                                   QString::number(envio.DadosMsg().size() / 1024) + u" Kbytes"_s);
    }
    EXPECT_EQ(pedidos(), 0);
}

TEST_F(ServicosCTe, EachKindIsSentZippedWithoutHeaderAndSavedAuthorisedUnderItsKey)
{
    // One row per kind of document: its root element, the wrapper of its authorised form, the WSDL
    // service with its operation, and the schemas of both answers. A new kind needs a row here and
    // its own number, which keeps the keys and file names apart.
    const struct {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        QString raiz, proc, acao, esquemaProc, esquemaRet;
        int numero;
    } casos[] = {
        {"rodo", [](TCTe &t) { normal(t); }, u"CTe"_s, u"cteProc"_s, u"CTeRecepcaoSincV4/cteRecepcao"_s,
         u"procCTe_v4.00.xsd"_s, u"retCTe_v4.00.xsd"_s, 101},
        {"os", [](TCTe &t) { cteOS(t, false); }, u"CTeOS"_s, u"cteOSProc"_s, u"CTeRecepcaoOSV4/cteRecepcaoOS"_s,
         u"procCTeOS_v4.00.xsd"_s, u"retCTeOS_v4.00.xsd"_s, 102},
        {"gtve", [](TCTe &t) { gtve(t); }, u"GTVe"_s, u"GTVeProc"_s, u"CTeRecepcaoGTVeV4/cteRecepcaoGTVe"_s,
         u"procGTVe_v4.00.xsd"_s, u"retGTVe_v4.00.xsd"_s, 103},
        {"simp", [](TCTe &t) { simplificado(t); }, u"CTeSimp"_s, u"cteSimpProc"_s,
         u"CTeRecepcaoSimpV4/cteRecepcaoSimp"_s, u"procCTeSimp_v4.00.xsd"_s, u"retCTeSimp_v4.00.xsd"_s, 104},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // At 4.00 one document goes per send, so the previous kind must be removed or the next
        // send would be refused for having two.
        c.Conhecimentos().Clear();
        Conhecimento &d = documento(caso.preparar, caso.numero);
        const int antes = pedidos();
        // From 4.00 the send is synchronous whatever the caller asks.
        ASSERT_TRUE(c.Enviar(0, false, false)) << c.WebServices().Enviar.Msg().toStdString();
        // Exactly one request: the protocol comes in the same answer and no receipt is polled.
        ASSERT_EQ(pedidos(), antes + 1);
        const TCTeRecepcao &envio = c.WebServices().Enviar;
        EXPECT_TRUE(envio.Sincrono);
        EXPECT_TRUE(
            ultimaAcao().contains("action=\"http://www.portalfiscal.inf.br/cte/wsdl/" + caso.acao.toUtf8() + '"'))
            << ultimaAcao().toStdString();
        EXPECT_FALSE(QString::fromUtf8(ultimoPedido()).contains(u"Header"_s));
        // Undoes the transport, Base64 first and then gzip, to reach the XML that really
        // travelled.
        const QByteArray elemento = testsupport::gunzip(QByteArray::fromBase64(envio.DadosMsg().toLatin1()));
        EXPECT_EQ(QString::fromUtf8(elemento), envio.MsgUnZip);
        // The space after the name matters: without it "<CTe" would also accept "<CTeOS" and
        // "<CTeSimp".
        EXPECT_TRUE(elemento.startsWith("<" + caso.raiz.toUtf8() + ' '));
        const QString chave = d.NumID();
        // The element sent must occur unchanged in the signed text, since a single altered
        // character would break the signature.
        EXPECT_TRUE(d.XMLAssinado().contains(QString::fromUtf8(elemento)));

        EXPECT_TRUE(d.Confirmado());
        // The simulator derives the protocol from the key, so the expected value is known without
        // reading the answer. It has to reach both the document and the service object.
        EXPECT_EQ(d.CTe().procCTe.nProt, autoridade.protocolo(chave));
        EXPECT_EQ(envio.Protocolo, autoridade.protocolo(chave));
        // After an authorised send XMLOriginal no longer holds the bare signed document but the
        // wrapper with document and protocol.
        const QByteArray proc = d.XMLOriginal().toUtf8();
        EXPECT_TRUE(proc.contains("<" + caso.proc.toUtf8())) << proc.left(200).toStdString();
        EXPECT_EQ(xml::erroDeSchema(proc, esquema(caso.esquemaProc)), QString());
        // The document is cut out of the wrapper and verified alone, which proves that the
        // wrapping kept the signed text intact.
        EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, caso.raiz.toUtf8()).value(0)), QString());
        EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, "protCTe").value(0)), QString()) << "the authority signs";
        EXPECT_EQ(xml::erroDeSchema(envio.RetWS().toUtf8(), esquema(caso.esquemaRet)), QString());
        const QString arquivo = d.CalcularNomeArquivoCompleto();
        EXPECT_EQ(QFileInfo(arquivo).fileName(), chave + u"-cte.xml"_s);
        // Read back from disk, because the document in memory could be right while the file still
        // held the form without protocol.
        QFile salvo(arquivo);
        ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
        EXPECT_TRUE(salvo.readAll().contains("<" + caso.proc.toUtf8()));
        testsupport::guardaArtefato(u"cte/servicos/"_s + chave + u"-cte.xml"_s, proc);
        guardaTrafego(u"recepcao-"_s + QString::fromLatin1(caso.nome), envio, envio.MsgUnZip);
    }
}

TEST_F(ServicosCTe, SendPrintsTheConfirmedDocumentOnlyWhenAsked)
{
    // The second argument of Enviar asks for printing and the third for a synchronous send. Three
    // sends follow: authorised without printing, authorised with printing, and rejected with
    // printing.
    ImpressoraGravadora impressora;
    c.SetDACTE(&impressora);
    documento([](TCTe &t) { normal(t); }, 41);
    ASSERT_TRUE(c.Enviar(0, false, true));
    EXPECT_TRUE(impressora.Chamadas.isEmpty());
    c.Conhecimentos().Clear();
    Conhecimento &b = documento([](TCTe &t) { normal(t); }, 42);
    ASSERT_TRUE(c.Enviar(0, true, true));
    // The whole list is compared, so document 41, sent without printing, must not appear in it
    // either.
    EXPECT_EQ(impressora.Chamadas, QStringList{b.NumID()});
    c.Conhecimentos().Clear();
    documento([](TCTe &t) { normal(t); }, 43);
    // Makes the next answer a rejection. It must be set after the successful sends, or it would be
    // spent on one of them.
    autoridade.setProximoCStat(539);
    EXPECT_THROW(c.Enviar(0, true, true), dfe::EDAZuDFeException);
    EXPECT_EQ(impressora.Chamadas.size(), 1) << "a rejected document is not printed";
    // The printer is local to the test while c belongs to the fixture and outlives it, so the
    // pointer is taken back before the printer is destroyed.
    c.SetDACTE(nullptr);
}

TEST_F(ServicosCTe, AnAuthorisationOfAKeyNotLoadedIsNoSuccess)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); }, 51);
    // The authority answers with the protocol of another document.
    Conhecimento outro(c.Conhecimentos());
    // outro is given the collection but not added to it through Add. It gets a valid key of its
    // own without counting as loaded or breaking the limit of one document.
    normal(outro.CTe());
    outro.CTe().ide.nCT = 52;
    outro.GerarXML();
    outro.Assinar();
    const QString alheio = dfe::SomenteNumeros(outro.CTe().infCTe.Id);
    SimuladorSefaz::Servico recepcao =
        SimuladorSefaz::servicoCTe(u"CTeRecepcaoSincV4"_s, u"cteRecepcao"_s, "cteRecepcaoResult");
    // The synchronous send arrives zipped, so the replacement service has to unzip it like the one
    // it stands for.
    recepcao.compactacao = SimuladorSefaz::Compactacao::Sempre;
    // The key is captured by value because the simulator keeps the handler after this test's
    // locals are gone.
    recepcao.atende = [alheio](const QByteArray &) {
        // Both the answer and the inner protocol say 100 and are well formed. The foreign key is
        // the one thing that can stop the send, so the test fails if keys are not compared.
        return xml::raiz("retCTe", "4.00",
                         "<tpAmb>2</tpAmb><cUF>35</cUF><verAplic>SP_CTE_4.00</verAplic><cStat>100</cStat>"
                         "<xMotivo>Autorizado o uso do CT-e</xMotivo><protCTe versao=\"4.00\"><infProt>"
                         "<tpAmb>2</tpAmb><verAplic>SP_CTE_4.00</verAplic><chCTe>" +
                             alheio.toLatin1() +
                             "</chCTe><dhRecbto>2026-03-04T07:11:12-03:00</dhRecbto><nProt>135260000000099</nProt>"
                             "<cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe>",
                         xml::kNamespaceCTe);
    };
    sefaz.registraServico(recepcao);
    try {
        c.Enviar(0, false, true);
        FAIL() << "reported as sent";
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"Protocolo recebido para chave não carregada: "_s + alheio);
    }
    // The loaded document must stay unconfirmed: applying the foreign protocol to it would record
    // an authorisation it never had.
    EXPECT_FALSE(d.Confirmado());
    EXPECT_TRUE(d.CTe().procCTe.nProt.isEmpty());
}

TEST_F(ServicosCTe, TheRSContingencySendsToItsOwnSectionWhateverTheState)
{
    // The state's section has only the QR-code address, which the signing writes.
    usaTabela(u"[CTe_SP_H]\r\nURL-QRCode=https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode\r\n\r\n"
              "[CTe_SVC-RS_H]\r\nCTeRecepcaoSinc_4.00="_s +
              sefaz.url(u"CTeRecepcaoSincV4"_s) + u"\r\n"_s);
    // The issuing form picks the section, not the configured state. SP's section has no address
    // for the send, so falling back to it could not succeed.
    c.Configuracoes().Geral().FormaEmissao = dfe::teSVCRS;
    Conhecimento &d = documento([](TCTe &t) { normal(t); }, 61);
    ASSERT_TRUE(c.Enviar(0, false, true)) << c.WebServices().Enviar.Msg().toStdString();
    // Checks the address actually used, which is written in the SVC-RS section alone.
    EXPECT_EQ(c.WebServices().Enviar.URL(), sefaz.url(u"CTeRecepcaoSincV4"_s));
    EXPECT_TRUE(d.Confirmado());
}

TEST_F(ServicosCTe, TwoDocumentsAt400StopWithTheOneDocumentMessageAndNothingIsSent)
{
    // Two documents are within the general limit of 50, so the message for the 4.00 limit of one
    // is what appears.
    documento([](TCTe &t) { normal(t); }, 11);
    documento([](TCTe &t) { normal(t); }, 12);
    try {
        c.Enviar(0, false, false);
        FAIL() << "sent";
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_EQ(e.message(),
                  u"ERRO: Conjunto de CT-e transmitidos (máximo de 1 CT-e) excedido. Quantidade atual: 2"_s);
    }
    EXPECT_EQ(pedidos(), 0);
}

TEST_F(ServicosCTe, FiftyOneDocumentsStopBeforeSigning)
{
    // Starts at 1 because 0 would make documento keep the default number. With 51 documents the
    // message quotes 50 and not 1, which shows that the general limit is checked before the 4.00
    // one.
    for (int i = 1; i <= 51; ++i)
        documento([](TCTe &t) { normal(t); }, i);
    try {
        c.Enviar(0, false, false);
        FAIL() << "sent";
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_EQ(e.message(),
                  u"ERRO: Conjunto de CT-e transmitidos (máximo de 50 CT-e) excedido. Quantidade atual: 51"_s);
    }
    // The first document is still unsigned, so the count was refused before any signing work was
    // done.
    EXPECT_FALSE(c.Conhecimentos()[0].XMLOriginal().contains(u"<Signature"_s));
    EXPECT_EQ(pedidos(), 0);
}

TEST_F(ServicosCTe, EnvironmentOfTheDocumentOtherThanConfiguredStopsBeforeAnyRequest)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); });
    // Signed by hand because Executar is called directly below. The environment is changed only
    // afterwards, on the object, so that signing itself is not affected by the mismatch.
    d.Assinar();
    d.CTe().ide.tpAmb = dfe::taProducao;
    try {
        c.WebServices().Enviar.Executar();
        FAIL() << "sent";
    } catch (const EDAZuCTeException &e) {
        EXPECT_EQ(e.message(), u"Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                               "(Configuracoes.WebServices.Ambiente)"_s);
    }
    EXPECT_EQ(pedidos(), 0);
}

TEST_F(ServicosCTe, BatchBelow400IsOneMessageWithHeaderPolledAndApplied)
{
    usaLayout300();
    for (int i = 1; i <= 3; ++i)
        documento([](TCTe &t) { normal(t, 3); }, i);
    // The first receipt query is answered 105, in processing, and the next one 104, processed, so
    // the polling must repeat once before it finds the protocols.
    autoridade.setRecibosEmProcessamento(1);
    // The first argument is the batch number, found again as idLote below. The third asks for no
    // synchronous send, which counts below 4.00.
    ASSERT_TRUE(c.Enviar(7, false, false)) << c.WebServices().Retorno.Msg().toStdString();
    const TCTeRecepcao &envio = c.WebServices().Enviar;
    // 103 only says that the batch was received. The documents are decided later, by the receipt
    // queries.
    EXPECT_EQ(envio.cStat, 103);
    EXPECT_FALSE(envio.Recibo().isEmpty());
    // The three documents travel as plain XML inside a single enviCTe element, not zipped as at
    // 4.00.
    EXPECT_TRUE(envio.DadosMsg().startsWith(u"<enviCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\">"
                                            "<idLote>7</idLote><CTe"_s));
    EXPECT_EQ(envio.DadosMsg().count(u"</CTe>"_s), 3);
    EXPECT_TRUE(envio.EnvelopeSoap().contains(u"<cUF>35</cUF><versaoDados>3.00</versaoDados>"_s));
    EXPECT_TRUE(envio.EnvelopeSoap().contains(u"cteCabecMsg"_s));
    EXPECT_EQ(autoridade.consultasRecibo(), 2) << "105, then 104";
    // Protocols come back together in one answer and must be matched by key: each document is
    // compared with the protocol of its own key, so a swap would fail.
    for (int i = 0; i < 3; ++i) {
        Conhecimento &d = c.Conhecimentos()[i];
        EXPECT_TRUE(d.Confirmado());
        EXPECT_EQ(d.CTe().procCTe.nProt, autoridade.protocolo(d.NumID()));
        EXPECT_TRUE(d.XMLOriginal().contains(u"<cteProc"_s));
    }
    guardaTrafego(u"lote-300"_s, envio);
    guardaTrafego(u"recibo-300"_s, c.WebServices().Retorno);
}

TEST_F(ServicosCTe, PollingWithOneRejectedNamesItAndIsNoSuccess)
{
    usaLayout300();
    Conhecimento &a = documento([](TCTe &t) { normal(t, 3); }, 21);
    Conhecimento &b = documento([](TCTe &t) { normal(t, 3); }, 22);
    // Counts from zero: with 1, the first document is authorised and the second rejected.
    autoridade.setRejeitaNoLoteAPartirDe(1);
    // One rejection makes the whole send fail, yet the result of each document is applied before
    // the exception. The caller must therefore look at the documents, not conclude that nothing
    // was authorised.
    EXPECT_THROW(c.Enviar(8, false, false), dfe::EDAZuDFeException);
    EXPECT_TRUE(a.Confirmado());
    EXPECT_TRUE(a.XMLOriginal().contains(u"<cteProc"_s));
    EXPECT_FALSE(b.Confirmado());
    EXPECT_EQ(b.CTe().procCTe.cStat, 539);
    EXPECT_FALSE(b.XMLOriginal().contains(u"<cteProc"_s));
    // Each unconfirmed document takes one line, made of its number, the code and the reason.
    // Document 21 is authorised and so is left out.
    EXPECT_EQ(c.WebServices().Retorno.Msg(),
              u"Conhecimento(s) não confirmados:\r\n22->539-Rejeição: pedida pelo teste\r\n"_s);

    // The next polling's reset leaves the protocols applied to the documents alone.
    c.WebServices().Retorno.Clear();
    EXPECT_EQ(a.CTe().procCTe.nProt, autoridade.protocolo(a.NumID()));
}

TEST_F(ServicosCTe, DigestMismatchStopsWithTheDocumentsKey)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); });
    // The answer is an authorisation of the right key, but its protocol carries a digest that is
    // not the one of the document sent. Key and code alone would let it through.
    autoridade.setDigestDoProtocolo(u"AAAAAAAAAAAAAAAAAAAAAAAAAAA="_s);
    try {
        c.Enviar(0, false, true);
        FAIL() << "accepted";
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_TRUE(e.message().contains(u"DigestValue do documento "_s + d.NumID() + u" não confere."_s))
            << e.message().toStdString();
    }
    // The digest is compared before the document is marked, so a mismatch leaves it unconfirmed.
    EXPECT_FALSE(d.Confirmado());
}

TEST_F(ServicosCTe, ALostAnswerLeavesTheKeyAndTheSignedDocument)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); });
    // The request arrives and is counted, and only the answer is lost. From this side it cannot be
    // known whether the document was authorised.
    sefaz.setFalha(SimuladorSefaz::Falha::PerderResposta);
    EXPECT_THROW(c.Enviar(0, false, true), dfe::EDAZuDFeException);
    EXPECT_EQ(pedidos(), 1);
    // Key and signed text must survive the failure, because the way out is to query that key
    // later. Had they been lost, the same document could not be traced at the authority.
    EXPECT_EQ(d.NumID().size(), 44);
    EXPECT_TRUE(d.XMLAssinado().contains(u"<Signature"_s));
    EXPECT_FALSE(d.Confirmado());
    // The component returns to idle even when the send ends in an exception, so it can be used
    // again.
    EXPECT_EQ(c.Status(), stCTeIdle);
}

TEST_F(ServicosCTe, QueryCancellationAndCorrectionLetterAfterTheSend)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); });
    ASSERT_TRUE(c.Enviar(0, false, true));
    const QString chave = d.NumID();
    // Key and XML are copied now because a query by key empties the collection, after which d no
    // longer refers to a document.
    const QString autorizado = d.XMLOriginal();

    // Unknown key: the query's own result reaches the caller.
    EXPECT_FALSE(c.Consultar(ctetestes::chave(57, 999, kCNPJEmitente)));
    EXPECT_EQ(c.WebServices().Consulta.cStat, 217);

    ASSERT_TRUE(c.Consultar(chave)) << c.WebServices().Consulta.Msg().toStdString();
    EXPECT_EQ(c.WebServices().Consulta.cStat, 100);
    EXPECT_EQ(c.WebServices().Consulta.Protocolo, autoridade.protocolo(chave));
    // Querying a given key leaves no document loaded. That is why the XML is loaded again before
    // each event that has to be completed from it.
    EXPECT_EQ(c.Conhecimentos().Count(), 0);
    guardaTrafego(u"consulta"_s, c.WebServices().Consulta);

    // A correction letter through EnviarEvento, completed from the loaded document.
    c.Conhecimentos().LoadFromString(autorizado);
    ASSERT_EQ(c.Conhecimentos().Count(), 1);
    // The event list belongs to the component and outlives a send, so leftovers must be removed or
    // they would go in the next batch.
    c.EventoCTe().Evento.Clear();
    // The key is deliberately not filled in: EnviarEvento has to take it from the loaded document,
    // as checked below through this same reference.
    TInfEvento &cce = c.EventoCTe().Evento.New()->InfEvento;
    cce.tpEvento = dfe::teCCe;
    cce.dhEvento = base::Clock::now();
    TInfCorrecaoCollectionItem *corr = cce.detEvento.infCorrecao.New();
    corr->grupoAlterado = u"ide"_s;
    corr->campoAlterado = u"natOp"_s;
    corr->valorAlterado = u"Prestação de serviço de transporte"_s;
    ASSERT_TRUE(c.EnviarEvento(1)) << c.WebServices().EnvEvento.Msg().toStdString();
    // 135 is the code for an event registered and linked to its document. The service reports the
    // event's result here, not merely that the batch was taken.
    EXPECT_EQ(c.WebServices().EnvEvento.cStat, 135);
    EXPECT_EQ(cce.chCTe, chave);
    guardaTrafego(u"evento-cce"_s, c.WebServices().EnvEvento);

    // The cancellation takes key and protocol from the loaded document; the caller gives the
    // justification and the batch number.
    ASSERT_TRUE(c.Cancelamento(u"Servico nao sera mais prestado"_s, 2))
        << c.WebServices().EnvEvento.Msg().toStdString();
    EXPECT_EQ(c.WebServices().EnvEvento.cStat, 135);
    EXPECT_TRUE(autoridade.cancelado(chave));
    const TInfEventoCollectionItem &canc = c.EventoCTe().Evento[0];
    // The file is named by the digits of the event's Id, which tells apart the events of one
    // document.
    const QString nome = dfe::SomenteNumeros(canc.InfEvento.Id) + u"-procEventoCTe.xml"_s;
    EXPECT_EQ(QFileInfo(canc.RetInfEvento.NomeArquivo).fileName(), nome);
    QFile salvo(canc.RetInfEvento.NomeArquivo);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    const QByteArray proc = salvo.readAll();
    EXPECT_EQ(xml::erroDeSchema(proc, esquema(u"procEventoCTe_v4.00.xsd"_s)), QString());
    // The event is cut out of the saved wrapper and its signature verified, as is done with the
    // documents.
    EXPECT_EQ(xml::erroDeAssinatura(xml::elementos(proc, "eventoCTe").value(0)), QString());
    testsupport::guardaArtefato(u"cte/servicos/"_s + nome, proc);
    guardaTrafego(u"evento-canc"_s, c.WebServices().EnvEvento);

    // Cancelled: the query says so, and a second cancellation keeps the authority's reason.
    ASSERT_TRUE(c.Consultar(chave));
    EXPECT_EQ(c.WebServices().Consulta.cStat, 101);
    // The query just made emptied the collection, so the authorised XML is loaded once more for
    // the second attempt.
    c.Conhecimentos().LoadFromString(autorizado);
    try {
        c.Cancelamento(u"Servico nao sera mais prestado"_s, 3);
        FAIL() << "cancelled twice";
    } catch (const dfe::EDAZuDFeException &e) {
        // The message is compared whole: the authority's reason must arrive without a prefix and
        // without being replaced by a general error.
        EXPECT_EQ(e.message(), u"Rejeição: CT-e já está cancelado na base de dados da SEFAZ"_s);
    }
}

TEST_F(ServicosCTe, AQueryNeverSignsTheLoadedDocument)
{
    const QString chave = documento([](TCTe &t) { normal(t); }, 71).NumID();
    ASSERT_TRUE(c.Enviar(0, false, true));
    // The same document generated again, of the same key, and never signed.
    c.Conhecimentos().Clear();
    Conhecimento &d = documento([](TCTe &t) { normal(t); }, 71);
    // Guards the premise of the test: if generating the document again gave another key, the query
    // below would fail for a reason unrelated to signing.
    ASSERT_EQ(d.NumID(), chave);
    // Without an argument the loaded documents are queried and stay loaded, unlike a query by key,
    // so d remains valid.
    ASSERT_TRUE(c.Consultar());
    EXPECT_EQ(c.WebServices().Consulta.cStat, 100);
    EXPECT_FALSE(d.XMLOriginal().contains(u"<Signature"_s));
    // The protocol is applied to the object even though its XML is unsigned.
    EXPECT_EQ(d.CTe().procCTe.nProt, autoridade.protocolo(chave));
}

TEST_F(ServicosCTe, EpecGoesToTheNationalServiceAndSeveralEventsAreRefused)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); });
    d.Assinar();
    c.EventoCTe().Evento.Clear();
    TInfEvento &ev = c.EventoCTe().Evento.New()->InfEvento;
    ev.tpEvento = dfe::teEPEC;
    // An EPEC precedes the authorisation, so no protocol is given, and key and issuer are filled
    // in here by hand.
    ev.chCTe = d.NumID();
    ev.CNPJ = kCNPJEmitente;
    ev.dhEvento = base::Clock::now();
    TDetEvento &det = ev.detEvento;
    det.xJust = u"Sistema da SEFAZ indisponivel"_s;
    det.vICMS = base::Currency::fromDouble(12.5);
    det.vTPrest = base::Currency::fromDouble(104.17);
    det.vCarga = base::Currency::fromDouble(2500);
    // The recipient is the service taker, so the UF, CNPJ and IE set next describe the recipient.
    det.toma = tmDestinatario;
    det.UF = u"SP"_s;
    det.CNPJCPF = kCNPJDestinatario;
    det.IE = u"ISENTO"_s;
    det.modal = dfe::mdRodoviario;
    det.UFIni = u"SP"_s;
    det.UFFim = u"RJ"_s;
    det.dhEmi = base::Clock::now();
    ASSERT_TRUE(c.EnviarEvento(5)) << c.WebServices().EnvEvento.Msg().toStdString();
    // The state is still configured as SP. The event type alone sends the request to the national
    // address and changes the layout checked below.
    EXPECT_EQ(ultimoCaminho(), "/ws/CTeRecepcaoEventoAN");
    EXPECT_EQ(autoridade.eventosNacionais(), QStringList{u"110113"_s});
    EXPECT_EQ(c.WebServices().EnvEvento.Layout(), LayCTeEventoAN);
    guardaTrafego(u"evento-epec"_s, c.WebServices().EnvEvento);

    // A copy of the same event makes a batch of two, which must be refused before any request,
    // hence the count taken just below.
    c.EventoCTe().Evento.New()->InfEvento = ev;
    const int antes = pedidos();
    EXPECT_THROW(c.EnviarEvento(6), dfe::EDAZuDFeException);
    EXPECT_EQ(pedidos(), antes);
}

// The refusals follow the order of the checks: the CNPJ, the length of the justification, the
// layout, and the schema file. Each step corrects the fault before it to reach the next check.
TEST_F(ServicosCTe, VoidingIsRefusedFrom400AndSavedOnlyWhenVoidedBelow)
{
    try {
        // The last check digit is wrong. For the base 112223330001 the sums are 102, with
        // remainder 3 and digit 8, and 120, with remainder 10 and digit 1, so the valid number
        // ends in 81 and not 80.
        c.Inutilizar(u"11222333000180"_s, u"Numeracao pulada por falha"_s, 26, 1, 10, 12);
        FAIL();
    } catch (const EDAZuCTeException &e) {
        EXPECT_EQ(e.message(), u"CNPJ: 11222333000180, inválido."_s);
    }
    try {
        // Twelve characters and two trailing spaces make 14, below the minimum of 15 whether or
        // not the spaces are counted.
        c.Inutilizar(kCNPJEmitente, u"curta demais  "_s, 26, 1, 10, 12);
        FAIL();
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_EQ(e.message(), u"A Justificativa para Inutilização de numeração do Conhecimento Eletronico deve ter "
                               "no minimo 15 caracteres"_s);
    }
    try {
        c.Inutilizar(kCNPJEmitente, u"Numeracao pulada por falha"_s, 26, 1, 10, 12);
        FAIL();
    } catch (const EDAZuCTeException &e) {
        EXPECT_EQ(e.message(), u"A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."_s);
    }
    EXPECT_EQ(pedidos(), 0);

    // Below 4.00 without the layout's schema the request is refused naming the file.
    c.Configuracoes().Geral().VersaoDF = ve300;
    try {
        c.Inutilizar(kCNPJEmitente, u"Numeracao pulada por falha"_s, 26, 1, 10, 12);
        FAIL();
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_TRUE(e.message().contains(u"inutCTe_v3.00.xsd"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(pedidos(), 0);

    // The same call as the refused one, now with the layout's schemas in the folder.
    usaLayout300();
    ASSERT_TRUE(c.Inutilizar(kCNPJEmitente, u"Numeracao pulada por falha"_s, 26, 1, 10, 12));
    const TCTeInutilizacao &inu = c.WebServices().Inutilizacao;
    // 102 is the code for numbers voided, the one result after which the wrapper is built and
    // saved.
    EXPECT_EQ(inu.cStat, 102);
    EXPECT_FALSE(inu.Protocolo.isEmpty());
    EXPECT_TRUE(inu.XML_procInutCTe.contains(u"<procInutCTe versao=\"3.00\""_s));
    EXPECT_TRUE(QFileInfo::exists(inu.NomeArquivo)) << inu.NomeArquivo.toStdString();
    // Below 4.00 the request is plain XML, so the signature can be verified directly on the
    // message.
    EXPECT_EQ(xml::erroDeAssinatura(inu.DadosMsg().toUtf8()), QString());
}

TEST_F(ServicosCTe, TaxpayerQueryOfMatoGrossoBelow400IsFramedInNfeDadosMsg)
{
    testsupport::Contribuinte contribuinte;
    contribuinte.uf = u"MT"_s;
    contribuinte.cnpj = kCNPJRemetente;
    contribuinte.ie = u"131234567"_s;
    contribuinte.xNome = u"TRANSPORTES MATO GROSSO LTDA"_s;
    sefaz.adicionaContribuinte(contribuinte);
    // The simulator's table is kept and a section for MT is added. Its 3.00 entry points at the
    // NF-e registry service, whose framing differs from the CT-e's.
    usaTabela(autoridade.tabelaDeServicos() + u"[CTe_MT_H]\r\nCTeConsultaCadastro_3.00="_s +
              sefaz.url(u"CadConsultaCadastro4"_s) + u"\r\n"_s);
    c.Configuracoes().Geral().VersaoDF = ve300;
    TCTeConsultaCadastro &cad = c.WebServices().ConsultaCadastro;
    // Given in lower case on purpose: it still has to find the section CTe_MT_H.
    cad.UF = u"mt"_s;
    cad.SetCNPJ(kCNPJRemetente);
    ASSERT_TRUE(cad.Executar()) << cad.Msg().toStdString();
    EXPECT_EQ(cad.cStat, 111);
    EXPECT_TRUE(cad.DadosMsg().startsWith(u"<nfeDadosMsg><ConsCad"_s));
    EXPECT_TRUE(cad.EnvelopeSoap().contains(u"<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                                            "CadConsultaCadastro4\">"_s));
    EXPECT_EQ(cad.RetConsCad().InfCad.Count(), 1);
    // The same object serves later calls, so the element changed for this state must not leak into
    // them.
    EXPECT_EQ(cad.BodyElement(), u"cteDadosMsg"_s) << "put back after the call";
}

TEST_F(ServicosCTe, DistributionListsTheDocumentsOfKnownSchemasOnly)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); });
    ASSERT_TRUE(c.Enviar(0, false, true));
    const QByteArray proc = d.XMLOriginal().toUtf8();
    // The simulator numbers the deposits of a CNPJ in order, so these three are NSU 1, 2 and 3,
    // and the altered document further down is 4.
    autoridade.distribui(kCNPJEmitente, u"procCTe_v4.00.xsd"_s, proc);
    // An NF-e has no place in a CT-e distribution here. It still takes up an NSU, but must not be
    // listed.
    autoridade.distribui(kCNPJEmitente, u"procNFe_v4.00.xsd"_s,
                         "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>");
    autoridade.distribui(kCNPJEmitente, u"procCTe_v4.00.xsd"_s, proc);
    ASSERT_TRUE(c.DistribuicaoDFePorUltNSU(35, kCNPJEmitente, u"0"_s))
        << c.WebServices().DistribuicaoDFe.Msg().toStdString();
    const cte::TDistribuicaoDFe &dist = c.WebServices().DistribuicaoDFe;
    EXPECT_EQ(dist.retDistDFeInt().cStat, 138);
    // Three documents were distributed and two have a known schema; the same CT-e sent twice
    // counts twice.
    ASSERT_EQ(dist.ListaArqs.size(), 2) << dist.ListaArqs.join(u' ').toStdString();
    EXPECT_EQ(QFileInfo(dist.ListaArqs[0]).fileName(), d.NumID() + u"-cte.xml"_s);
    EXPECT_TRUE(QFileInfo::exists(dist.ListaArqs[0]));
    guardaTrafego(u"distribuicao"_s, dist);

    // With both NSU arguments empty and only a key given, the query is refused by an exception.
    EXPECT_THROW(c.DistribuicaoDFe(35, kCNPJEmitente, {}, {}, d.NumID()), dfe::EDAZuDFeException);

    // Names and folders from the answer's content never leave the download folder.
    c.Configuracoes().Arquivos().DownloadDFe.SepararPorNome = true;
    QString alterado = d.XMLOriginal();
    // The lazy match stops at the first xNome after emit, and \1 puts back the text before it, so
    // just the issuer's name is exchanged for a path that climbs two folders.
    alterado.replace(QRegularExpression(u"(<emit>.*?<xNome>)[^<]*"_s, QRegularExpression::DotMatchesEverythingOption),
                     u"\\1../../fora"_s);
    // Makes sure the replacement took place; otherwise the checks below would pass with a harmless
    // name and prove nothing.
    ASSERT_TRUE(alterado.contains(u"<xNome>../../fora</xNome>"_s));
    autoridade.distribui(kCNPJEmitente, u"procCTe_v4.00.xsd"_s, alterado.toUtf8());
    ASSERT_TRUE(c.DistribuicaoDFePorNSU(35, kCNPJEmitente, u"4"_s));
    // dist is a reference to the service, so it shows this latest answer, and the list was started
    // anew rather than added to the two earlier files.
    ASSERT_EQ(dist.ListaArqs.size(), 1);
    const QString pastaDownload = QDir(c.Configuracoes().Arquivos().DownloadDFe.PathDownload).absolutePath();
    // The slash closes the folder's name. Without it a sibling such as "download2" would pass as
    // being inside "download".
    EXPECT_TRUE(QFileInfo(dist.ListaArqs[0]).absoluteFilePath().startsWith(pastaDownload + u'/'))
        << dist.ListaArqs[0].toStdString();
    EXPECT_FALSE(dist.ListaArqs[0].contains(u".."_s));
    // Of "../../fora" only "fora" is left as the start of the subfolder, so separating by name
    // still works on the reduced name.
    EXPECT_TRUE(dist.ListaArqs[0].startsWith(pastaDownload + u"/fora"_s)) << dist.ListaArqs[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(dist.ListaArqs[0]));
}

TEST_F(ServicosCTe, TheFreeCallFailsOnASoapFault)
{
    TCTeEnvioWebService &livre = c.WebServices().EnvioWebService;
    livre.XMLEnvio = u"<consStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                     "<cUF>35</cUF><xServ>STATUS</xServ></consStatServCTe>"_s;
    livre.URLEnvio = sefaz.url(u"CTeStatusServicoV4"_s);
    // The free call has no service of its own, so content, address and action are all supplied by
    // the caller and must belong together.
    livre.SoapActionEnvio = sefaz.acao(u"CTeStatusServicoV4"_s);
    ASSERT_TRUE(livre.Executar()) << livre.Msg().toStdString();
    // The version is taken from the versao attribute of the XML given, not from a setting.
    EXPECT_EQ(livre.Versao(), u"4.00"_s);
    EXPECT_TRUE(livre.RetWS().contains(u"<cStat>107</cStat>"_s));

    // A fault is the peer refusing the call: never a success.
    livre.SoapActionEnvio = u"http://www.portalfiscal.inf.br/cte/wsdl/Outro/outro"_s;
    // The address and content stay valid and the action alone is unknown, so the server does
    // answer, but with a fault. It must surface as an exception carrying the server's text.
    try {
        livre.Executar();
        FAIL() << "a fault taken as an answer";
    } catch (const dfe::EDAZuDFeException &e) {
        EXPECT_TRUE(e.message().contains(u"Ação SOAP não reconhecida"_s)) << e.message().toStdString();
    }
}

TEST_F(ServicosCTe, TheEventStreamIsUtf8)
{
    c.EventoCTe().Evento.Clear();
    TInfEvento &ev = c.EventoCTe().Evento.New()->InfEvento;
    ev.tpEvento = dfe::teCancelamento;
    ev.chCTe = chave(57, 5, kCNPJEmitente);
    ev.CNPJ = kCNPJEmitente;
    ev.dhEvento = base::Clock::now();
    ev.detEvento.nProt = u"135260000000001"_s;
    ev.detEvento.xJust = u"Prestação não será realizada"_s;
    QBuffer fluxo;
    ASSERT_TRUE(c.GravarStream(fluxo));
    // Either form is accepted, accents kept as UTF-8 or removed before writing, as the
    // configuration may strip them.
    EXPECT_TRUE(fluxo.data().contains(u"Prestação não será realizada"_s.toUtf8()) ||
                fluxo.data().contains("Prestacao nao sera realizada"))
        << fluxo.data().toStdString();
    // A character that the target encoding lacks is usually written as a question mark. The check
    // also means that the stream carries no XML declaration, whose "<?" would match.
    EXPECT_FALSE(fluxo.data().contains('?'));
}

TEST_F(ServicosCTe, PollingStopsAfterTentativasPlusOneAnswersStillInProcessing)
{
    usaLayout300();
    c.Configuracoes().WebServices().SetTentativas(1);
    c.Configuracoes().WebServices().SetIntervaloTentativas(200);
    Conhecimento &d = documento([](TCTe &t) { normal(t, 3); }, 31);
    // More pending answers than the polling will ask for, so the end comes from the limit and not
    // from a processed batch.
    autoridade.setRecibosEmProcessamento(5);
    EXPECT_THROW(c.Enviar(9, false, false), dfe::EDAZuDFeException);
    // One attempt configured means 1 + 1 = 2 queries, the first one not being counted as a
    // repetition.
    EXPECT_EQ(autoridade.consultasRecibo(), 2);
    EXPECT_EQ(c.WebServices().Retorno.cStat, 105);
    EXPECT_FALSE(d.Confirmado());
    EXPECT_EQ(c.Status(), stCTeIdle);
}

TEST_F(ServicosCTe, CancelledAnswerOfMatoGrossoWithoutProtocolLeavesTheAuthorisedForm)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); });
    ASSERT_TRUE(c.Enviar(0, false, true));
    // Kept as they are after the authorisation, to compare with the state after the query.
    const QString autorizado = d.XMLOriginal();
    const QString nProt = d.CTe().procCTe.nProt;
    // That state's answer to a cancelled document may come without the protocol.
    SimuladorSefaz::Servico consulta =
        SimuladorSefaz::servicoCTe(u"CTeConsultaV4"_s, u"cteConsultaCT"_s, "cteConsultaCTResult");
    consulta.atende = [](const QByteArray &) {
        return xml::raiz("retConsSitCTe", "4.00",
                         "<tpAmb>2</tpAmb><verAplic>MT_CTE_4.00</verAplic><cStat>101</cStat>"
                         "<xMotivo>Cancelamento de CT-e homologado</xMotivo><cUF>51</cUF>",
                         xml::kNamespaceCTe);
    };
    // Registered after the send, so only the query meets this answer.
    sefaz.registraServico(consulta);
    // The query itself succeeds: 101 is a definite state of the document even without a protocol
    // to apply.
    ASSERT_TRUE(c.Consultar());
    EXPECT_EQ(c.WebServices().Consulta.cStat, 101);
    EXPECT_EQ(d.XMLOriginal(), autorizado) << "no wrapper without its protocol";
    EXPECT_EQ(d.CTe().procCTe.nProt, nProt);
}

TEST_F(ServicosCTe, ACancellationThatFailsBeforeSendingKeepsItsCause)
{
    documento([](TCTe &t) { normal(t); });
    ASSERT_TRUE(c.Enviar(0, false, true));
    // Taken after the send, so that the requests made by the cancellation alone are counted.
    const int antes = pedidos();
    try {
        // Cancelamento first queries the document, then builds the event and validates it, so one
        // request goes out before the short justification is refused.
        c.Cancelamento(u"curta"_s, 4);
        FAIL() << "a justification the schema refuses was sent";
    } catch (const EDAZuCTeException &e) {
        EXPECT_TRUE(e.message().startsWith(u"Falha na validação dos dados do Evento: "_s)) << e.message().toStdString();
    }
    EXPECT_EQ(pedidos(), antes + 1) << "only the protocol query";

    c.EventoCTe().Evento.Clear();
    // A key that no loaded document has, so nothing can complete the event.
    c.EventoCTe().Evento.New()->InfEvento.chCTe = ctetestes::chave(57, 998, kCNPJEmitente);
    try {
        c.EnviarEvento(5);
        FAIL();
    } catch (const EDAZuCTeException &e) {
        EXPECT_EQ(e.message(),
                  u"Não existe CTe com a chave ["_s + ctetestes::chave(57, 998, kCNPJEmitente) + u"] carregado"_s);
    }
}

TEST_F(ServicosCTe, AVoidingNotGrantedSavesNothing)
{
    usaLayout300();
    // The voiding is well formed and reaches the authority, which refuses it. What is tested is
    // the handling of the answer, not the checks before sending.
    autoridade.setProximoCStat(682);
    EXPECT_THROW(c.Inutilizar(kCNPJEmitente, u"Numeracao pulada por falha"_s, 26, 1, 20, 22), dfe::EDAZuDFeException);
    const TCTeInutilizacao &inu = c.WebServices().Inutilizacao;
    EXPECT_EQ(inu.cStat, 682);
    EXPECT_TRUE(inu.XML_procInutCTe.isEmpty());
    // Searched through all subfolders, because the save may sort files into folders below PathInu.
    QDirIterator salvos(c.Configuracoes().Arquivos().PathInu, {u"*-procInutCTe.xml"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
    EXPECT_FALSE(salvos.hasNext());
}

TEST_F(ServicosCTe, TheBuiltInTableAnswersEveryStateKindAndTheNationalService)
{
    // With no file configured, the component reads the table built into the program. The
    // parameters are emptied as in usaTabela, or the simulator's addresses would still be found.
    c.Configuracoes().Arquivos().SetIniServicos({});
    c.Configuracoes().WebServices().Params.clear();
    c.CarregarIniParams(false);
    // The lookup writes the address and the version it found into its last two arguments. versao
    // is a by-value parameter, so it can serve as input and result without touching the caller.
    const auto url = [&](const QString &prefixo, const QString &local, dfe::TpcnTipoAmbiente amb,
                         const QString &servico, double versao = 4.0) {
        QString endereco;
        c.LerServicoDeParams(prefixo, local, amb, servico, versao, endereco);
        return std::pair{endereco, versao};
    };
    EXPECT_EQ(url(u"CTe"_s, u"SP"_s, dfe::taHomologacao, u"CTeStatusServico"_s).first,
              u"https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeStatusServicoV4.asmx"_s);
    EXPECT_EQ(url(u"CTeOS"_s, u"RS"_s, dfe::taProducao, u"CTeRecepcaoOS"_s).first,
              u"https://cte.svrs.rs.gov.br/ws/CTeRecepcaoOSV4/CTeRecepcaoOSV4.asmx"_s);
    // PE has no server of its own for this service: its section leads to the address of SP.
    EXPECT_EQ(url(u"GTVe"_s, u"PE"_s, dfe::taHomologacao, u"CTeRecepcaoGTVe"_s).first,
              u"https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeRecepcaoGTVeV4.asmx"_s);
    EXPECT_EQ(url(u"CTeSimp"_s, u"SVC-RS"_s, dfe::taProducao, u"CTeRecepcaoSimp"_s).first,
              u"https://cte.svrs.rs.gov.br/ws/CTeRecepcaoSimpV4/CTeRecepcaoSimpV4.asmx"_s);
    // The event for the national service resolves to the national address even when asked under a
    // state.
    EXPECT_EQ(url(u"CTe"_s, u"MT"_s, dfe::taProducao, u"RecepcaoEventoAN"_s).first,
              u"https://www1.cte.fazenda.gov.br/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx"_s);
    const auto [distribuicao, versao] = url(u"CTe"_s, u"AN"_s, dfe::taHomologacao, u"CTeDistribuicaoDFe"_s);
    EXPECT_EQ(distribuicao, u"https://hom1.cte.fazenda.gov.br/CTeDistribuicaoDFe/CTeDistribuicaoDFe.asmx"_s);
    // Version 4.0 was asked for and 1.0 comes back, since the distribution has a version of its
    // own. Callers must use the returned one.
    EXPECT_EQ(versao, 1.0);
    // Every state and both environments have each 4.00 service of every kind.
    const QStringList estados =
        u"AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS RO RR SC SP SE TO"_s.split(u' ');
    // 27 states by 2 environments by 6 services make 324 lookups. A missing entry leaves the
    // address empty and so fails the prefix check, with the trace naming the section.
    for (const QString &uf : estados)
        for (const auto amb : {dfe::taProducao, dfe::taHomologacao})
            for (const auto &[prefixo, servico] :
                 {std::pair{u"CTe"_s, u"CTeRecepcaoSinc"_s}, std::pair{u"CTeOS"_s, u"CTeRecepcaoOS"_s},
                  std::pair{u"GTVe"_s, u"CTeRecepcaoGTVe"_s}, std::pair{u"CTeSimp"_s, u"CTeRecepcaoSimp"_s},
                  std::pair{u"CTe"_s, u"CTeConsultaProtocolo"_s}, std::pair{u"CTe"_s, u"RecepcaoEvento"_s}}) {
                SCOPED_TRACE((prefixo + u'_' + uf + u' ' + servico).toStdString());
                EXPECT_TRUE(url(prefixo, uf, amb, servico).first.startsWith(u"https://"_s));
            }
}

TEST_F(ServicosCTe, TheEventIsMailedWithItsXmlNamedByItsId)
{
    Conhecimento &d = documento([](TCTe &t) { normal(t); });
    ASSERT_TRUE(c.Enviar(0, false, true));
    c.EventoCTe().Evento.Clear();
    TInfEvento &ev = c.EventoCTe().Evento.New()->InfEvento;
    ev.tpEvento = dfe::teCancelamento;
    ev.dhEvento = base::Clock::now();
    ev.detEvento.xJust = u"Prestação não será realizada"_s;
    ASSERT_TRUE(c.EnviarEvento(9)) << c.WebServices().EnvEvento.Msg().toStdString();
    // Neither key nor protocol was given above, so the value can only have come from the document
    // that was loaded.
    EXPECT_EQ(ev.detEvento.nProt, d.CTe().procCTe.nProt) << "the loaded document's protocol";

    testsupport::SmtpTestServer servidor;
    net::Mail mail;
    mail.settings().host = u"127.0.0.1"_s;
    mail.settings().port = servidor.port();
    dfe::TDAZuMail componenteMail{.Mail = &mail, .From = u"loja@teste.com.br"_s, .FromName = u"Loja"_s};
    // The mail component is a local lent to c by pointer, so the pointer is cleared right after
    // the call, before the local goes out of scope.
    c.MAIL = &componenteMail;
    c.EnviarEmailEvento(u"cliente@teste.com.br"_s, u"Cancelamento do CT-e"_s, {u"Segue o evento."_s});
    c.MAIL = nullptr;
    ASSERT_EQ(servidor.messages().size(), 1);
    // A long attachment name is split by RFC 2231 into parts such as filename*0*= and
    // filename*1*=. The expression removes the separators from part 1 on, which joins the name
    // again for the search. Latin-1 maps each byte to one character, so the conversion there and
    // back loses nothing.
    const QByteArray mensagem = QString::fromLatin1(servidor.messages().first().data)
                                    .remove(QRegularExpression(u";\\r\\n\\s*filename\\*[1-9]\\d*\\*="_s))
                                    .toLatin1();
    EXPECT_TRUE(mensagem.contains((dfe::SomenteNumeros(ev.Id) + u"-procEventoCTe.xml"_s).toLatin1()));
    EXPECT_EQ(c.Status(), stCTeIdle);
}

} // namespace
