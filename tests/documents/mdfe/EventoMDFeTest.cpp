// The MDF-e event request: its Id, author, date-time, details and alerts, the published samples
// read and written back, signed and checked against the schemas.
#include "EventosMDFeTestes.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/mdfe/events/EventoMDFe.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "support/esquemas/IdaEVolta.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dfe;
using namespace mdfe;
using namespace eventosmdfe;

namespace {

// Adds an event of the given type to the request, filled with the tests' data. The reference is to
// the event w holds, so changing it changes what the next GerarXml writes.
TInfEvento &novoEvento(TEventoMDFe &w, TpcnTpEvento tipo)
{
    TInfEvento &e = w.Evento.New()->InfEvento;
    preencheEvento(e, tipo);
    return e;
}

// The types that have a detail schema to check against. teEncerramentoFisco is left out because
// its detail is written empty.
const TpcnTpEvento kTipos[] = {teCancelamento,      teEncerramento,     teInclusaoCondutor,      teInclusaoDFe,
                               tePagamentoOperacao, teConfirmaServMDFe, teAlteracaoPagtoServMDFe};

// What the writer writes its own way: trip numbers by value (the samples leave them unpadded, which
// the detail schema refuses), the type's own description, and the Id the fields give.
QStringList normaliza(QStringList linhas, const TInfEvento &e)
{
    // Each line is a path, an equals sign and a value. Trips 3 and 00003 both become 3, and
    // dhEvento loses its last six characters, such as -03:00, so it must end with an offset. Since
    // both sides get the same e, the description and the Id always compare equal here; the Id has
    // its own check in the samples test.
    for (QString &l : linhas) {
        const qsizetype igual = l.indexOf(u'=');
        const QString caminho = l.left(igual);
        if (caminho.endsWith(u"/qtdViagens{}"_s) || caminho.endsWith(u"/nroViagem{}"_s))
            l = caminho + u'=' + QString::number(l.mid(igual + 1).toInt());
        else if (caminho.endsWith(u"/descEvento{}"_s))
            l = caminho + u'=' + e.DescEvento();
        else if (caminho.endsWith(u"/dhEvento{}"_s))
            l = l.left(l.size() - 6); // the wall clock: the samples' offsets follow rules of their time
        else if (l.startsWith(u"eventoMDFe/infEvento{"_s))
            l = u"eventoMDFe/infEvento{Id}"_s;
    }
    return linhas;
}

// The states' own offsets for the moments written, whatever the machine's zone.
class FusoDaUF {
public:
    // The settings are shared by the whole program, so they are copied before the mode is changed;
    // the initialiser runs ahead of the body.
    FusoDaUF() : m_antes(TimeZoneConfNFe()) { TimeZoneConfNFe().ModoDeteccao = tzPCN; }
    // Runs even when an ASSERT leaves the test early, so the next test finds the settings as they
    // were.
    ~FusoDaUF() { TimeZoneConfNFe() = m_antes; }

private:
    TTimeZoneConf m_antes;
};

} // namespace

TEST(EventoMDFe, CancellationIdDateWithOffsetAndOneLine)
{
    // Without this the -03:00 expected below would depend on the zone of the machine running the
    // test.
    FusoDaUF fuso;
    TEventoMDFe w;
    TInfEvento &e = novoEvento(w, teCancelamento);
    ASSERT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(e.Id, u"ID110111"_s + e.chMDFe + u"01"_s);
    // 2 for "ID", 6 for the type, 44 for the key and 2 for the sequence make 54.
    EXPECT_EQ(e.Id.size(), 54);
    EXPECT_TRUE(w.XmlEnvio.contains(u"Id=\""_s + e.Id + u"\""_s));
    EXPECT_EQ(campo(w.XmlEnvio, u"dhEvento"_s), u"2025-12-10T14:28:06-03:00"_s);
    EXPECT_FALSE(w.XmlEnvio.contains(u'\r'));
    EXPECT_FALSE(w.XmlEnvio.contains(u'\n'));
    EXPECT_EQ(campo(w.XmlEnvio, u"descEvento"_s), u"Cancelamento"_s);
    EXPECT_EQ(campo(w.XmlEnvio, u"CNPJ"_s), kCNPJ);

    // Another layout writes the moment without the offset; sequence 0 ends the Id in "00".
    w.Versao = u"1.00"_s;
    e.nSeqEvento = 0;
    // GerarXml works out the Id again from the fields and stores it in the event, so e.Id follows
    // the new sequence. The result is not asserted, as only the text and the Id matter here.
    w.GerarXml();
    EXPECT_EQ(campo(w.XmlEnvio, u"dhEvento"_s), u"2025-12-10T14:28:06"_s);
    EXPECT_TRUE(e.Id.endsWith(u"00"_s));
}

TEST(EventoMDFe, EveryTypeSignedValidatesAgainstBothSchemasAndVerifies)
{
    for (TpcnTpEvento tipo : kTipos) {
        // A new request for each type: GerarXml writes only the first event, so adding them all to
        // one request would check the first type again and again.
        TEventoMDFe w;
        novoEvento(w, tipo);
        SCOPED_TRACE(TpEventoToStr(tipo).toStdString());
        ASSERT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(u'\n').toStdString();
        // Signing comes before the schema checks, so the event schema sees the text in the form
        // that is sent, signature included.
        const QString assinado = assina(w.XmlEnvio);
        EXPECT_EQ(erros(assinado, u"eventoMDFe_v3.00.xsd"_s), QStringList());
        EXPECT_EQ(errosDetalhe(assinado, esquemaDetalhe(tipo)), QStringList());
        // An empty text means that the signature verifies, as an empty list means no schema
        // errors.
        EXPECT_EQ(verificaAssinatura(assinado), QString());
    }
}

TEST(EventoMDFe, ClosingWritesThirdPartyOnlyWhenYes)
{
    TEventoMDFe w;
    TInfEvento &e = novoEvento(w, teEncerramento);
    ASSERT_TRUE(w.GerarXml());
    // "No" is expressed by leaving the element out, not by writing 0.
    EXPECT_FALSE(w.XmlEnvio.contains(u"indEncPorTerceiro"_s));
    EXPECT_EQ(campo(w.XmlEnvio, u"dtEnc"_s), u"2025-12-11"_s);
    e.detEvento.indEncPorTerceiro = tiSim;
    // The text is built afresh from the fields on each call, so the same request can be changed
    // and written again.
    ASSERT_TRUE(w.GerarXml());
    EXPECT_EQ(campo(w.XmlEnvio, u"indEncPorTerceiro"_s), u"1"_s);
    EXPECT_EQ(errosDetalhe(w.XmlEnvio, u"evEncMDFe_v3.00.xsd"_s), QStringList());
}

TEST(EventoMDFe, AuthorFromKeyAndCpfOfTheCpfSeries)
{
    struct Caso {
        int serie;
        QString documento;
        QString tag, valor;
    } casos[] = {
        {1, kCNPJ, u"CNPJ"_s, kCNPJ},
        {920, kCPF, u"CPF"_s, kCPF},
    };
    for (const Caso &c : casos) {
        TEventoMDFe w;
        TInfEvento &e = novoEvento(w, teCancelamento);
        // With no author given, the document and its tag have to come from the key.
        e.CNPJCPF.clear();
        // The series decides how the document inside the key is read: series 1 gives a CNPJ,
        // series 920 an 11-digit CPF.
        e.chMDFe = chave(c.serie, 1234, c.documento);
        SCOPED_TRACE(e.chMDFe.toStdString());
        EXPECT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_EQ(campo(w.XmlEnvio, c.tag), c.valor);
    }
    // A series-920 key with the author's 14-digit field given as it is keeps the CPF too.
    TEventoMDFe w;
    TInfEvento &e = novoEvento(w, teCancelamento);
    e.chMDFe = chave(920, 1234, kCPF);
    // Three zeros and eleven digits make fourteen, the length of a CNPJ, so choosing the tag by
    // length alone would write CNPJ here.
    e.CNPJCPF = u"000"_s + kCPF;
    w.GerarXml();
    EXPECT_EQ(campo(w.XmlEnvio, u"CPF"_s), kCPF);
    EXPECT_FALSE(w.XmlEnvio.contains(u"<CNPJ>"_s));
}

TEST(EventoMDFe, OrganFromKeyWhenNotStored)
{
    TEventoMDFe w;
    TInfEvento &e = novoEvento(w, teCancelamento);
    e.chMDFe = chave(1, 1234, kCNPJ, 43);
    // No organ was set, so the getter takes the state code 43 from the key.
    EXPECT_EQ(e.cOrgao(), 43);
    w.GerarXml();
    EXPECT_EQ(campo(w.XmlEnvio, u"cOrgao"_s), u"43"_s);
    e.SetcOrgao(91);
    // A stored organ takes precedence: the key still says 43.
    EXPECT_EQ(e.cOrgao(), 91);
}

TEST(EventoMDFe, AlertsMakeTheWritingFalse)
{
    TEventoMDFe w;
    TInfEvento &e = novoEvento(w, teCancelamento);
    // 40 digits instead of 44 spoil two things at once: the key itself, and the Id built from it,
    // which comes to 50 characters instead of 54. Hence the two alerts.
    e.chMDFe = e.chMDFe.left(40);
    EXPECT_FALSE(w.GerarXml());
    const QString alertas = w.ListaDeAlertas.join(u'\n');
    EXPECT_TRUE(alertas.contains(u"ID de Evento inválido"_s)) << alertas.toStdString();
    EXPECT_TRUE(alertas.contains(u"Chave de MDF-e inválida"_s)) << alertas.toStdString();
    // The text is written even when the result is false, so a filled XmlEnvio is no sign of
    // success; callers must check the result.
    EXPECT_FALSE(w.XmlEnvio.isEmpty());

    TEventoMDFe cpf;
    TInfEvento &c = novoEvento(cpf, teCancelamento);
    // The check digits do not match the first nine: for 111444777 they are 35, not 00.
    c.CNPJCPF = u"11144477700"_s;
    EXPECT_FALSE(cpf.GerarXml());
    EXPECT_TRUE(cpf.ListaDeAlertas.join(u'\n').contains(u"Conteúdo inválido"_s));
}

TEST(EventoMDFe, PaymentForms)
{
    TEventoMDFe w;
    TInfEvento &e = novoEvento(w, tePagamentoOperacao);
    // Refers to the payment held by w, so the changes further down act on the same event when it
    // is written again.
    TinfPagCollectionItem &p = e.detEvento.infPag[0];
    ASSERT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(u'\n').toStdString();
    // Trip numbers are padded to five digits and instalment numbers to three, so 3 becomes 00003
    // and 1 becomes 001.
    EXPECT_EQ(campo(w.XmlEnvio, u"qtdViagens"_s), u"00003"_s);
    EXPECT_EQ(campo(w.XmlEnvio, u"nroViagem"_s), u"00002"_s);
    EXPECT_EQ(campo(w.XmlEnvio, u"nParcela"_s), u"001"_s);
    EXPECT_EQ(campo(w.XmlEnvio, u"codBanco"_s), u"341"_s);
    EXPECT_EQ(campo(w.XmlEnvio, u"codAgencia"_s), u"1234"_s);
    EXPECT_EQ(campo(w.XmlEnvio, u"vAdiant"_s), u"500.00"_s);

    // Cash: no instalment even when some are held; a PIX key alone in infBanc.
    p.indPag = ipVista;
    p.infBanc.PIX = u"+5511999990000"_s;
    // A zero advance is left out of the text altogether instead of being written as 0.00.
    p.vAdiant = Currency();
    ASSERT_TRUE(w.GerarXml());
    EXPECT_FALSE(w.XmlEnvio.contains(u"infPrazo"_s));
    EXPECT_FALSE(w.XmlEnvio.contains(u"vAdiant"_s));
    // The event still holds the bank and agency written above, but with a PIX key present they are
    // not written.
    EXPECT_EQ(campo(w.XmlEnvio, u"infBanc"_s), u"<PIX>+5511999990000</PIX>"_s);
    EXPECT_EQ(errosDetalhe(w.XmlEnvio, u"evPagtoOperMDFe_v3.00.xsd"_s), QStringList());

    // The payment change writes every payment.
    TEventoMDFe alt;
    TInfEvento &a = novoEvento(alt, teAlteracaoPagtoServMDFe);
    *a.detEvento.infPag.New() = a.detEvento.infPag[0];
    a.detEvento.infPag[1].xNome = u"SEGUNDO CONTRATADO"_s;
    ASSERT_TRUE(alt.GerarXml());
    EXPECT_EQ(alt.XmlEnvio.count(u"<infPag>"_s), 2);
    // The trips belong to the payment event; the change of payment has no place for them.
    EXPECT_FALSE(alt.XmlEnvio.contains(u"infViagens"_s));
    EXPECT_EQ(errosDetalhe(alt.XmlEnvio, u"evAlteracaoPagtoServMDFe_v3.00.xsd"_s), QStringList());
}

TEST(EventoMDFe, OnlyTheFirstEventAndClosingByTheAuthorityHasNoDetail)
{
    TEventoMDFe w;
    novoEvento(w, teEncerramentoFisco);
    novoEvento(w, teCancelamento);
    // The second event, a cancellation, must leave no trace in the text.
    w.GerarXml();
    EXPECT_EQ(w.XmlEnvio.count(u"<infEvento"_s), 1);
    EXPECT_TRUE(w.XmlEnvio.contains(u"<detEvento versaoEvento=\"3.00\"></detEvento>"_s)) << w.XmlEnvio.toStdString();
    // This type has no file suffix, and asking for its name throws instead of returning one
    // without a suffix.
    EXPECT_THROW(w.ObterNomeArquivo(teEncerramentoFisco), EventoException);

    // The name takes its key from the first event but its type from the argument, which is why one
    // request, whose first event is a closing by the authority, can give all the names below.
    const QString ch = w.Evento[0].InfEvento.chMDFe;
    // Both kinds of inclusion share -inc-eve.xml, so for the same manifest the name does not tell
    // them apart.
    const struct {
        TpcnTpEvento tipo;
        const char16_t *sufixo;
    } nomes[] = {{teCancelamento, u"-can-eve.xml"},          {teEncerramento, u"-ped-eve.xml"},
                 {teInclusaoCondutor, u"-inc-eve.xml"},      {teInclusaoDFe, u"-inc-eve.xml"},
                 {tePagamentoOperacao, u"-pag-eve.xml"},     {teConfirmaServMDFe, u"-ser-eve.xml"},
                 {teAlteracaoPagtoServMDFe, u"-alt-eve.xml"}};
    for (const auto &n : nomes)
        EXPECT_EQ(w.ObterNomeArquivo(n.tipo), ch + QString::fromUtf16(n.sufixo));

    // This is a different text from the descEvento written in the XML, which for a cancellation is
    // "Cancelamento"; one cannot stand in for the other.
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teCancelamento), u"CANCELAMENTO DO MDF-e"_s);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teConfirmaServMDFe), u"Confirmacao Servico Transporte"_s);
    // A type this document does not use gets a fixed text, where ObterNomeArquivo throws.
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teComprEntrega), u"Não Definido"_s);
    TEventoMDFe vazio;
    // A request without events is an error that throws, not an alert with a false result.
    EXPECT_THROW(vazio.GerarXml(), base::Error);
}

TEST(EventoMDFe, OccurrencesAboveTheLimitAreAnAlert)
{
    TEventoMDFe w;
    TInfEvento &e = novoEvento(w, teInclusaoDFe);
    // The filled event already has one document, so 990 copies make 991, one above the limit.
    for (int i = 0; i < 990; ++i)
        *e.detEvento.infDoc.New() = e.detEvento.infDoc[0];
    EXPECT_FALSE(w.GerarXml());
    EXPECT_TRUE(
        w.ListaDeAlertas.join(u'\n').contains(u"Número de ocorrências maior que o máximo permitido - Máximo 990"_s));
    // The surplus is reported but not cut: all 991 are in the text.
    EXPECT_EQ(w.XmlEnvio.count(u"<infDoc>"_s), 991);
}

// Every published event read and written back: the same elements and values, numbers by value.
TEST(EventoMDFe, PublishedSamplesReadWrittenSignedAndValid)
{
    // idConfere tells whether the sample's own Id equals the one built from its type, key and
    // sequence. Where it is false, reading must raise an alert and writing must change the Id.
    const struct {
        const char16_t *arquivo;
        TpcnTpEvento tipo;
        bool idConfere;
    } amostras[] = {
        {u"cancelameto1101103511031029073900013955001000000001105112804101-ped-eve.xml", teCancelamento, false},
        {u"encerramento1101123511031029073900013955001000000001105112804101-ped-eve.xml", teEncerramento, true},
        {u"inclusaocondutor31131223864838000129580000000000051003000003-ped-eve.xml", teInclusaoCondutor, true},
        {u"inclusaoDFe1101154119060611747300015058001000000001111700344401-ped-eve.xml", teInclusaoDFe, true},
        {u"invalid/PagamentoOperacaoMDFe_1101164120039999999999999958001000000999999999999901-ped-eve.xml",
         tePagamentoOperacao, true},
        {u"invalid/pagamentoOperacao1101103511031029073900013955001000000001105112804101-ped-eve.xml",
         tePagamentoOperacao, false},
    };
    FusoDaUF fuso;
    for (const auto &a : amostras) {
        const QString nome = QString::fromUtf16(a.arquivo);
        SCOPED_TRACE(nome.toStdString());
        const QString original = amostra(nome);
        TEventoMDFe w;
        ASSERT_TRUE(w.LerXMLFromString(original));
        ASSERT_EQ(w.Evento.Count(), 1);
        TInfEvento &e = w.Evento[0].InfEvento;
        EXPECT_EQ(e.tpEvento, a.tipo);
        // The Id is taken from the raw text, from the first Id=" up to the next quote, so the
        // comparison does not rest on the reader being tested.
        EXPECT_EQ(e.Id, original.section(u"Id=\""_s, 1).section(u'"', 0, 0));
        // An Id that the fields would not give is kept as read and reported.
        EXPECT_EQ(w.ListaDeAlertas.isEmpty(), a.idConfere) << w.ListaDeAlertas.join(u'\n').toStdString();

        // This replaces the Id that was read with the one the fields give, so everything checked
        // about the read Id has to come before it.
        w.GerarXml();
        const QString escrito = w.XmlEnvio;
        // Both sides are normalised after the writing and with the same event, so what is left to
        // differ is elements lost, added or changed.
        const QStringList lidos = normaliza(idavolta::elementos(original, NamespaceMDFe()), e);
        const QStringList escritos = normaliza(idavolta::elementos(escrito, NamespaceMDFe()), e);
        EXPECT_EQ(lidos, escritos) << idavolta::diferencas(lidos, escritos).toStdString();
        // normaliza cut the offset off, so its presence is checked here on the text itself.
        EXPECT_TRUE(campo(escrito, u"dhEvento"_s).contains(QRegularExpression(u"[-+]\\d\\d:\\d\\d$"_s)));
        // The Id written is the one the fields give: the same as read when they agreed.
        EXPECT_EQ(e.Id == original.section(u"Id=\""_s, 1).section(u'"', 0, 0), a.idConfere);
        if (a.tipo == tePagamentoOperacao) {
            // The comparison above goes by value and would let an unpadded number through; the
            // width of five is checked separately.
            EXPECT_EQ(campo(escrito, u"qtdViagens"_s).size(), 5);
            EXPECT_EQ(campo(escrito, u"nroViagem"_s).size(), 5);
        }
        // The text signed is the one just written, not the sample, whose unpadded trip numbers the
        // detail schema would refuse.
        const QString assinado = assina(escrito);
        EXPECT_EQ(erros(assinado, u"eventoMDFe_v3.00.xsd"_s), QStringList());
        EXPECT_EQ(errosDetalhe(assinado, esquemaDetalhe(a.tipo)), QStringList());
        EXPECT_EQ(verificaAssinatura(assinado), QString());
    }
}

TEST(EventoMDFe, UnreadableTextAppendsNothing)
{
    TEventoMDFe w;
    // Empty text and XML cut off halfway both return false without throwing and leave the list as
    // it was.
    EXPECT_FALSE(w.LerXMLFromString(QString()));
    EXPECT_FALSE(w.LerXMLFromString(u"<eventoMDFe><infEvento>"_s));
    EXPECT_EQ(w.Evento.Count(), 0);

    // From a file: the published closing, with its byte-order mark; a missing file is an error.
    ASSERT_TRUE(w.LerXML(
        esquemas::raizRepositorio() +
        u"/tests/data/fiscal-samples/mdfe/encerramento1101123511031029073900013955001000000001105112804101-ped-eve.xml"_s));
    ASSERT_EQ(w.Evento.Count(), 1);
    EXPECT_EQ(w.Evento[0].InfEvento.detEvento.cMun, 4118402);
    EXPECT_EQ(w.Evento[0].InfEvento.detEvento.dtEnc, QDate(2013, 10, 31));
    // A file that cannot be found throws, unlike text that cannot be read, so callers have two
    // kinds of failure to handle.
    EXPECT_THROW(w.LerXML(u"/nao/existe/evento.xml"_s), base::Error);
    // The event read before the failed call is still there.
    EXPECT_EQ(w.Evento.Count(), 1);
}
