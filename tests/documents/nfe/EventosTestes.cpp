// Shared builders of the NF-e event tests.
#include "EventosTestes.h"

#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/model/UtilNFe.h"
#include "platform/security/SchemaValidator.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace eventostestes {

// Builds a key from fixed values for everything the caller does not give, so two calls with the
// same arguments return the same key and tests can call it again for the expected value. An
// 11-digit CPF is padded with zeros on the left to the 14 places of the key.
QString chave(int modelo, int serie, int numero, const QString &documento, int cUF)
{
    return MontarChaveAcesso(cUF, QDateTime(QDate(2026, 1, 10), QTime(9, 0)), documento.rightJustified(14, u'0'),
                             modelo, serie, numero, 1, 27182818);
}

namespace {

// Several tests spell this moment out as 2026-01-15T10:20:30, so those texts have to change along
// with it.
const QDateTime kQuando(QDate(2026, 1, 15), QTime(10, 20, 30));

// The pair of fields that several kinds have in common; the financial kinds set only verAplic and
// do not use it.
void autor(nfe::TDetEvento &d)
{
    d.cOrgaoAutor = 35;
    d.verAplic = u"Rida 1.0"_s;
}

// Fills what the detail of each kind needs. The event's kind and key must be set beforehand: the
// kind picks the case, and some cases build an Id or a hash from the key. Lists are added to and
// not replaced, so a second call on the same event doubles the items, actors or payments.
void preencheDetalhe(nfe::TInfEvento &evento)
{
    nfe::TDetEvento &d = evento.detEvento;
    switch (evento.tpEvento) {
    case teCCe:
        d.xCorrecao = u"Corrigido o endereco de entrega do destinatario"_s;
        d.SetxCondUso({});
        break;
    case teCancelamento:
    case teManifDestOperNaoRealizada:
        // The two kinds share the justification, but only the cancellation refers to a protocol.
        if (evento.tpEvento == teCancelamento)
            d.nProt = u"135260000000001"_s;
        d.xJust = u"Pedido cancelado pelo cliente antes da entrega"_s;
        break;
    case teEPECNFe:
        autor(d);
        d.dhEmi = kQuando;
        d.tpNF = tnSaida;
        d.IE = u"123456789012"_s;
        d.dest.UF = u"SP"_s;
        d.dest.CNPJCPF = kCPF;
        d.vNF = base::Currency::fromString(u"1234.56"_s);
        d.vICMS = base::Currency::fromString(u"222.22"_s);
        d.vST = base::Currency::fromString(u"10.5"_s);
        break;
    case tePedProrrog1:
    case tePedProrrog2:
        d.nProt = u"135260000000001"_s;
        d.itemPedido.New()->numItem = 1;
        d.itemPedido[0].qtdeItem = base::Currency::fromString(u"2.5"_s);
        break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
        // The Id of the request being cancelled has the usual form: "ID", the type 111500, the
        // event's own key and sequence 01. It keeps the old key if chNFe is changed later.
        d.idPedidoCancelado = u"ID111500"_s + evento.chNFe + u"01"_s;
        d.nProt = u"135260000000002"_s;
        break;
    case teCancSubst:
        autor(d);
        d.nProt = u"135260000000001"_s;
        d.xJust = u"Substituida por outra nota com os valores certos"_s;
        d.chNFeRef = chave(65, 1, 1235);
        break;
    case teComprEntregaNFe:
        autor(d);
        d.dhEntrega = kQuando;
        d.nDoc = u"12345678"_s;
        d.xNome = u"Recebedor da Silva"_s;
        d.latGPS = -23.550520;
        d.longGPS = -46.633308;
        // The hash depends on the key, so it too belongs to the key the event had when it was
        // filled.
        d.hashComprovante = HashDoCSRT(u"comprovante"_s, evento.chNFe);
        d.dhHashComprovante = kQuando;
        break;
    case teCancComprEntregaNFe:
    case teCancInsucessoEntregaNFe:
        autor(d);
        d.nProtEvento = u"135260000000003"_s;
        break;
    case teAtorInteressadoNFe:
        autor(d);
        d.tpAutor = taEmpresaEmitente;
        // A single actor, which is the most that the writer accepts without an alert.
        d.autXML.New()->CNPJCPF = kCNPJ;
        d.tpAutorizacao = taPermite;
        break;
    case teInsucessoEntregaNFe:
        autor(d);
        d.dhTentativaEntrega = kQuando;
        d.nTentativa = 2;
        d.tpMotivo = tmRecusa;
        d.hashTentativaEntrega = HashDoCSRT(u"tentativa"_s, evento.chNFe);
        d.dhHashTentativaEntrega = kQuando;
        d.UF = u"SP"_s;
        break;
    // The braces give p its own scope; without them the later case labels would jump over its
    // initialisation, which C++ does not allow.
    case teConcFinanceira: {
        d.verAplic = u"Rida 1.0"_s;
        nfe::TdetPagCollectionItem *p = d.detPag.New();
        p->indPag = ipVista;
        p->tPag = fpDinheiro;
        p->vPag = base::Currency::fromString(u"150.00"_s);
        p->dPag = kQuando;
        break;
    }
    case teCancConcFinanceira:
        d.verAplic = u"Rida 1.0"_s;
        d.nProtEvento = u"135260000000004"_s;
        break;
    // The confirmation, awareness and unknown-operation kinds end up here, as the tests give them
    // nothing beyond the common fields.
    default: break;
    }
}

} // namespace

// Sets the common fields and then the detail, in that order because the detail reads the kind and
// the key. Any key set earlier is replaced by the default one, so a test that wants another key
// sets it after this call.
void preencheEvento(nfe::TInfEvento &evento, TpcnTpEvento tipo)
{
    evento.tpAmb = taHomologacao;
    evento.CNPJ = kCNPJ;
    evento.chNFe = chave();
    evento.dhEvento = kQuando;
    evento.tpEvento = tipo;
    evento.nSeqEvento = 1;
    preencheDetalhe(evento);
}

// Fixed filler in the shape of a signature, enough for the schema but not a result of signing.
// Only URI depends on the Id; in Base64 the 20, 128 and 64 bytes become 28, 172 and 88 characters.
TSignature assinaturaFicticia(const QString &id)
{
    TSignature s;
    s.URI = u"#"_s + id;
    s.DigestValue = QByteArray(20, '\x11').toBase64();
    s.SignatureValue = QByteArray(128, '\x22').toBase64();
    s.X509Certificate = QByteArray(64, '\x33').toBase64();
    return s;
}

QString loteAssinado(nfe::TEventoNFe &lote)
{
    // The Id is only known after a first writing.
    lote.GerarXml();
    // Each signature refers to the Id of its own event, so the batch is written once for the Ids
    // and once more with the signatures in place. The signatures remain in the caller's batch.
    for (int i = 0; i < lote.Evento.Count(); ++i)
        lote.Evento[i].signature.Assign(assinaturaFicticia(lote.Evento[i].InfEvento.id));
    EXPECT_TRUE(lote.GerarXml()) << lote.ListaDeAlertas.join(u'\n').toStdString();
    return lote.XmlEnvio;
}

QStringList erros(const QString &xml, const QString &esquema)
{
    return security::schemaErrors(xml.toUtf8(), kPastaEsquemas + esquema);
}

// Cuts out the first detEvento of the message, so for a batch of several events only the first
// one's detail is looked at.
QByteArray detEvento(const QString &xml)
{
    TDAZuXmlDocument doc;
    doc.CarregarDeTexto(xml.toUtf8());
    return XmlDoNo(DescendentePorNome(doc.Root(), u"detEvento"_s));
}

// Validates the detail as a document of its own, separate from the envelope around it.
QStringList errosDetalhe(const QString &xml, const QString &esquema)
{
    return security::schemaErrors(detEvento(xml), kPastaEsquemas + esquema);
}

// Leaves out the offset, so two times count as equal when their clocks read the same, whatever
// zone either one carries.
QString relogio(const QDateTime &d)
{
    return d.toString(u"yyyy-MM-ddTHH:mm:ss"_s);
}

// These macros expect variables named esperado and lido in the surrounding scope, and print the
// name of the field when it differs.
#define CAMPO(x) EXPECT_EQ(esperado.x, lido.x) << #x
#define DATA(x) EXPECT_EQ(relogio(esperado.x), relogio(lido.x)) << #x

// Compares a written event with the one read back. Fields that a kind does not use are compared as
// well, so the reader must leave them at the same defaults as a newly built event.
void comparaEventos(const nfe::TInfEvento &esperado, const nfe::TInfEvento &lido)
{
    CAMPO(id); CAMPO(tpAmb); CAMPO(chNFe); CAMPO(tpEvento); CAMPO(nSeqEvento); CAMPO(cOrgao()); DATA(dhEvento);
    // The message holds digits only, so punctuation is stripped from the expected side first.
    EXPECT_EQ(SomenteNumeros(esperado.CNPJ), lido.CNPJ);
    const nfe::TDetEvento &e = esperado.detEvento;
    const nfe::TDetEvento &l = lido.detEvento;
    // The builders do not fill descEvento, so the text read is compared with the description
    // derived from the kind.
    EXPECT_EQ(l.descEvento, esperado.DescEvento());
#define DET(x) EXPECT_EQ(e.x, l.x) << #x
#define DETDATA(x) EXPECT_EQ(relogio(e.x), relogio(l.x)) << #x
    DET(xCorrecao); DET(nProt); DET(xJust); DET(cOrgaoAutor); DET(verAplic); DET(IE);
    DET(vNF); DET(vICMS); DET(vST); DET(idPedidoCancelado); DET(chNFeRef); DET(nDoc); DET(xNome); DET(latGPS);
    DET(longGPS); DET(hashComprovante); DET(nProtEvento); DET(nTentativa); DET(tpMotivo); DET(hashTentativaEntrega);
    DET(dest.UF); DET(dest.CNPJCPF); DET(dest.idEstrangeiro); DET(dest.IE);
    DETDATA(dhEmi); DETDATA(dhEntrega); DETDATA(dhHashComprovante); DETDATA(dhTentativaEntrega);
    DETDATA(dhHashTentativaEntrega);
    // Compared for the EPEC alone, the one kind for which the builder sets tpNF.
    if (esperado.tpEvento == teEPECNFe) {
        DET(tpNF);
    }
    // The interested actor writes a fixed condition of its own, not the detail's.
    if (esperado.tpEvento != teAtorInteressadoNFe) {
        DET(xCondUso());
    } else {
        DET(tpAutor); DET(tpAutorizacao);
    }
    // The counts are fatal checks because the loops index both lists by the same position. A
    // mismatch ends this function but not the test that called it.
    ASSERT_EQ(e.itemPedido.Count(), l.itemPedido.Count());
    for (int i = 0; i < e.itemPedido.Count(); ++i) {
        EXPECT_EQ(e.itemPedido[i].numItem, l.itemPedido[i].numItem);
        EXPECT_EQ(e.itemPedido[i].qtdeItem, l.itemPedido[i].qtdeItem);
    }
    ASSERT_EQ(e.autXML.Count(), l.autXML.Count());
    for (int i = 0; i < e.autXML.Count(); ++i)
        EXPECT_EQ(e.autXML[i].CNPJCPF, l.autXML[i].CNPJCPF);
    ASSERT_EQ(e.detPag.Count(), l.detPag.Count());
    for (int i = 0; i < e.detPag.Count(); ++i) {
        const nfe::TdetPagCollectionItem &a = e.detPag[i];
        const nfe::TdetPagCollectionItem &b = l.detPag[i];
        EXPECT_EQ(a.indPag, b.indPag);
        EXPECT_EQ(a.tPag, b.tPag);
        EXPECT_EQ(a.vPag, b.vPag);
        // The builder gives the payment a time of day too, but only the date is compared.
        EXPECT_EQ(a.dPag.date(), b.dPag.date());
        EXPECT_EQ(a.tBand, b.tBand);
    }
}

// Reads a sample file below the source tree named by RIDA_SOURCE_DIR, which must be set when the
// tests run. If the file cannot be opened, the test is marked as failed and goes on with an empty
// text.
QString dado(const QString &nome)
{
    QFile f(qEnvironmentVariable("RIDA_SOURCE_DIR") + u"/tests/data/nfe-eventos/"_s + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return QString::fromUtf8(f.readAll());
}

} // namespace eventostestes
