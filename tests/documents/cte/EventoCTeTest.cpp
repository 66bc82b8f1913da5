// The CT-e event writer: every event type with a detail group, written for a 4.00 key, signed with
// the test certificate, validated against the event schema and its detail schema and verified by
// xmlsec1; the Id, author, cOrgao and version rules; the file names of every type.
#include "EventoCTeApoio.h"
#include "documents/cte/events/EventoCTe.h"
#include "documents/dfe/DAZuXmlDocument.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/IdaEVolta.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

using namespace cte;
using namespace dfe;
using namespace Qt::StringLiterals;
using namespace eventoscte;

namespace {

// Fills events in memory, has GerarXml write them and checks the text, the alerts and the file
// names, then reads written or published events back with LerXMLFromString and LerXML. Tests take
// a header from novo() and usually a detail from the casos() table, which holds one filler per
// detail group. The tests share no events, since GoogleTest builds a new fixture for each. The
// time-zone guard is declared before the event list, so the state rule is set before the list
// exists and restored after it is gone; the expected offsets depend on it.
class EventoCTeTest : public ::testing::Test {
protected:
    // Appends an event with a complete header and an empty detail, and returns a reference into
    // the list so that the caller can go on changing it. A second call adds a second event and
    // does not replace the first, so loops clear the list beforehand.
    TInfEvento &novo(TpcnTpEvento tipo, const QString &chave = kChave)
    {
        TInfEvento &e = w.Evento.New()->InfEvento;
        e.chCTe = chave;
        e.tpAmb = taHomologacao;
        e.CNPJ = u"12345678000195"_s;
        e.dhEvento = QDateTime(QDate(2024, 12, 10), QTime(10, 20, 30));
        e.tpEvento = tipo;
        e.nSeqEvento = 1;
        return e;
    }

    FusoPorEstado fuso;
    TEventoCTe w;
};

// Finds the first element with this exact tag and no attributes, and returns the text up to its
// closing tag. An absent element gives a marker, which keeps it apart from an element that is
// present but empty.
QString valor(const QString &xml, const QString &tag)
{
    const qsizetype i = xml.indexOf(u'<' + tag + u'>');
    if (i < 0)
        return u"<ausente>"_s;
    // Skips the tag and its two angle brackets: for cOrgao that is 6 + 2 = 8 characters.
    const qsizetype ini = i + tag.size() + 2;
    return xml.mid(ini, xml.indexOf(u"</"_s + tag + u'>', ini) - ini);
}

// grupo serves twice: it is the name of the detail element in the XML and, with _v4.00.xsd added,
// the name of its schema file. preencher touches the detail alone; the header comes from novo().
struct CasoEvento {
    const char *nome;
    TpcnTpEvento tipo;
    const char16_t *grupo;
    std::function<void(TDetEvento &)> preencher;
};

// doc goes into one field whether it is a 14-digit CNPJ or an 11-digit CPF; the GTV case passes
// one of each.
void parteGTV(TInfRemDest &p, const QString &doc, const QString &nome)
{
    p.CNPJCPF = doc;
    p.IE = u"ISENTO"_s;
    p.UF = u"SP"_s;
    p.xNome = nome;
}

const std::vector<CasoEvento> &casos()
{
    // Other tests pick rows by position: 0 correction letter, 1 cancellation, 2 EPEC, 7 failed
    // delivery, 9 disagreement and 10 its cancellation. Add new rows at the end, or those tests
    // will fill their events with the wrong detail.
    static const std::vector<CasoEvento> lista = {
        {"cce", teCCe, u"evCCeCTe",
         [](TDetEvento &d) {
             auto *c = d.infCorrecao.New();
             c->grupoAlterado = u"ide"_s;
             c->campoAlterado = u"CFOP"_s;
             c->valorAlterado = u"6353"_s;
             c->nroItemAlterado = 3;
             // This correction names no item number. The test of item numbers relies on that: once
             // it sets the first one to 0, the tag must be missing from the whole text.
             c = d.infCorrecao.New();
             c->grupoAlterado = u"compl"_s;
             c->campoAlterado = u"xObs"_s;
             // The accented letter takes non-ASCII text through the UTF-8 conversion, the
             // signature and the reading back.
             c->valorAlterado = u"Entrega no portão 2"_s;
         }},
        {"cancelamento", teCancelamento, u"evCancCTe",
         [](TDetEvento &d) {
             d.nProt = u"135240000000001"_s;
             d.xJust = u"Servico nao sera prestado"_s;
         }},
        {"epec", teEPEC, u"evEPECCTe",
         [](TDetEvento &d) {
             d.xJust = u"Sistema da SEFAZ indisponivel"_s;
             d.vICMS = Currency::fromDouble(12.5);
             d.vICMSST = Currency::fromDouble(0);
             d.vTPrest = Currency::fromDouble(104.17);
             d.vCarga = Currency::fromDouble(2500);
             d.toma = tmDestinatario;
             d.UF = u"SP"_s;
             d.CNPJCPF = u"11222333000181"_s;
             // The blanks are deliberate: the tests expect the word to be written, and read back,
             // without them.
             d.IE = u" ISENTO "_s;
             d.modal = mdRodoviario;
             d.UFIni = u"SP"_s;
             d.UFFim = u"RJ"_s;
             d.dhEmi = QDateTime(QDate(2024, 12, 10), QTime(9, 0, 0));
         }},
        {"multimodal", teMultiModal, u"evRegMultimodal",
         [](TDetEvento &d) {
             d.xRegistro = u"Registro do trecho rodoviario do COTM"_s;
             d.nDoc = u"123"_s;
         }},
        {"gtv", teGTV, u"evGTV",
         [](TDetEvento &d) {
             auto *g = d.infGTV.New();
             g->nDoc = u"00000000000000000001"_s;
             g->id = u"00000000000000000002"_s;
             g->serie = u"001"_s;
             g->dEmi = QDateTime(QDate(2024, 12, 9), QTime(0, 0));
             g->nDV = 5;
             g->qCarga = Currency::fromDouble(3.5);
             auto *esp = g->infEspecie.New();
             esp->tpEspecie = teCheque;
             esp->vEspecie = Currency::fromDouble(1500);
             parteGTV(g->rem, u"11222333000181"_s, u"Banco Remetente SA"_s);
             parteGTV(g->dest, u"12345678909"_s, u"Fulano Destinatario"_s);
             g->placa = u"ABC1D23"_s;
             g->UF = u"SP"_s;
             g->RNTRC = u"12345678"_s;
         }},
        {"comprovante", teComprEntrega, u"evCECTe",
         [](TDetEvento &d) {
             d.nProt = u"135240000000001"_s;
             d.UF = u"SP"_s;
             d.dhEntrega = QDateTime(QDate(2024, 12, 10), QTime(8, 0, 0));
             d.nDoc = u"12345678909"_s;
             d.xNome = u"Recebedor da Silva"_s;
             d.latitude = -23.550520;
             d.longitude = -46.633308;
             d.hashEntrega = u"2fj9RwGU+mdUgtCsqrnUrMkLy1c="_s;
             d.dhHashEntrega = QDateTime(QDate(2024, 12, 10), QTime(8, 1, 0));
             // The literal has 43 digits and comDigito adds the last one. Digits 21 and 22 are 55,
             // the model of an NF-e, where the CT-e keys have 57.
             d.infEntrega.New()->chNFe = comDigito(u"3524121122233300018155001000000001100000001"_s);
         }},
        {"cancelamento-comprovante", teCancComprEntrega, u"evCancCECTe",
         [](TDetEvento &d) {
             d.nProt = u"135240000000001"_s;
             d.nProtCE = u"135240000000002"_s;
         }},
        {"insucesso", teInsucessoEntregaCTe, u"evIECTe",
         [](TDetEvento &d) {
             d.nProt = u"135240000000001"_s;
             d.UF = u"SP"_s;
             d.dhTentativaEntrega = QDateTime(QDate(2024, 12, 10), QTime(8, 0, 0));
             d.nTentativa = 2;
             // This reason is the one that calls for the free text below; with tmRecusa the writer
             // leaves that text out.
             d.tpMotivo = tmOutro;
             d.xJustMotivo = u"Endereco em obras, sem acesso ao portao"_s;
             d.latitude = -23.550520;
             d.longitude = -46.633308;
             d.hashTentativaEntrega = u"2fj9RwGU+mdUgtCsqrnUrMkLy1c="_s;
             d.dhHashTentativaEntrega = QDateTime(QDate(2024, 12, 10), QTime(8, 1, 0));
             d.infEntrega.New()->chNFe = comDigito(u"3524121122233300018155001000000001100000001"_s);
         }},
        {"cancelamento-insucesso", teCancInsucessoEntregaCTe, u"evCancIECTe",
         [](TDetEvento &d) {
             d.nProt = u"135240000000001"_s;
             d.nProtIE = u"135240000000003"_s;
         }},
        {"desacordo", tePrestDesacordo, u"evPrestDesacordo",
         [](TDetEvento &d) { d.xOBS = u"Servico prestado fora do prazo combinado"_s; }},
        {"cancelamento-desacordo", teCancPrestDesacordo, u"evCancPrestDesacordo",
         [](TDetEvento &d) { d.nProt = u"135240000000004"_s; }},
    };
    return lista;
}

// The detail group alone, as the detail schema's document.
QByteArray grupoDetalhe(const QByteArray &xml, const QString &grupo)
{
    // The detail is cut out of the signed event and serialised as a document of its own, because
    // its schema describes the group and not the event around it.
    TDAZuXmlDocument doc;
    doc.CarregarDeTexto(xml);
    return XmlDoNo(DescendentePorNome(doc.Root(), grupo));
}

// A skip or a failed assertion here returns from this helper alone. The calling loop goes on, so
// without xmlsec1 the schema checks still run for the remaining types, and a failure among them
// still fails the test.
void verificaComXmlsec(const QByteArray &assinado)
{
    const QString xmlsec = QStandardPaths::findExecutable(u"xmlsec1"_s);
    if (xmlsec.isEmpty())
        GTEST_SKIP() << "xmlsec1 is not installed";
    // The folder also receives the CA certificate, so it has to outlive the process started below.
    testsupport::TempDir pasta;
    QFile arquivo(pasta.file(u"evento.xml"_s));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(assinado);
    arquivo.close();
    QProcess processo;
    // Merging the channels puts the tool's error output into the failure message, which reads a
    // single stream.
    processo.setProcessChannelMode(QProcess::MergedChannels);
    // Without a DTD, xmlsec1 does not know that Id on infEvento is an identifier, and the
    // reference in the signature could not be resolved. The test authority is passed as trusted
    // because it issued the signing certificate.
    processo.start(xmlsec, {u"--verify"_s, u"--id-attr:Id"_s, u"infEvento"_s, u"--trusted-pem"_s,
                            testsupport::TestCertificateAuthority::instance().writeCaPem(pasta.path()),
                            arquivo.fileName()});
    ASSERT_TRUE(processo.waitForFinished(-1));
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAll().toStdString();
}

TEST_F(EventoCTeTest, EveryDetailedTypeSignsValidatesAndVerifies)
{
    for (const CasoEvento &caso : casos()) {
        SCOPED_TRACE(caso.nome);
        // GerarXml writes the first event of the list, so without clearing it each pass would
        // write the first case again.
        w.Evento.Clear();
        caso.preencher(novo(caso.tipo).detEvento);
        EXPECT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(u'\n').toStdString();
        // ID (2) + event type (6) + key (44) + sequence number (3) = 55.
        EXPECT_EQ(w.Evento[0].InfEvento.Id.size(), 55);
        const QByteArray assinado = assinar(w.XmlEnvio);
        const QString grupo = QString::fromUtf16(caso.grupo);
        // Taken from the signed text, so that both schemas and xmlsec1 judge the same bytes.
        const QByteArray detalhe = grupoDetalhe(assinado, grupo);
        EXPECT_EQ(esquemas::Validador(esquema(grupo + u"_v4.00.xsd"_s)).erros(detalhe), QStringList());
        EXPECT_EQ(esquemas::validar(assinado, esquema(u"eventoCTe_v4.00.xsd"_s)), QStringList());
        verificaComXmlsec(assinado);
    }
}

TEST_F(EventoCTeTest, IdHasFiftyFiveCharactersAndAShortKeyRaisesTheAlert)
{
    novo(teCancelamento);
    // The result is not checked: this cancellation has no protocol or reason, which raises alerts
    // of its own. What matters is that none of them is about the Id.
    w.GerarXml();
    EXPECT_EQ(w.Evento[0].InfEvento.Id, u"ID110111"_s + kChave + u"001"_s);
    EXPECT_FALSE(w.ListaDeAlertas.join(u'|').contains(u"ID de Evento inválido"_s));

    // Dropping the last digit of the key shortens the Id to 2 + 6 + 43 + 3 = 54 characters, so a
    // single cause raises both the alert on the Id and the one on the key.
    w.Evento[0].InfEvento.chCTe = kChave.left(43);
    EXPECT_FALSE(w.GerarXml());
    EXPECT_EQ(w.Evento[0].InfEvento.Id.size(), 54);
    const QString alertas = w.ListaDeAlertas.join(u'|');
    EXPECT_TRUE(alertas.contains(u"ID de Evento inválido"_s)) << alertas.toStdString();
    EXPECT_TRUE(alertas.contains(u"Chave de CT-e inválida"_s)) << alertas.toStdString();
}

TEST_F(EventoCTeTest, CorgaoFallsBackToTheKeyStateWithItsOffset)
{
    TInfEvento &e = novo(teCancelamento);
    // No authority was set, so the code comes from the first two digits of the key, 35.
    EXPECT_EQ(e.cOrgao(), 35);
    w.GerarXml();
    EXPECT_EQ(valor(w.XmlEnvio, u"cOrgao"_s), u"35"_s);
    EXPECT_EQ(valor(w.XmlEnvio, u"dhEvento"_s), u"2024-12-10T10:20:30-03:00"_s);
    // An Amazonas authority writes its own offset.
    e.SetcOrgao(13);
    w.GerarXml();
    EXPECT_EQ(valor(w.XmlEnvio, u"cOrgao"_s), u"13"_s);
    // The clock time stays 10:20:30 and just the offset changes: the authority decides it, not the
    // state in the key.
    EXPECT_EQ(valor(w.XmlEnvio, u"dhEvento"_s), u"2024-12-10T10:20:30-04:00"_s);
    // With letters in the first two places the key gives no state code, and the fallback ends at
    // 0.
    e.chCTe = u"XX"_s + kChave.mid(2);
    // Setting 0 removes the explicit 13, so that the key is consulted again.
    e.SetcOrgao(0);
    EXPECT_EQ(e.cOrgao(), 0);
}

TEST_F(EventoCTeTest, AuthorFromTheKeyOfACpfSeriesIsTheCpf)
{
    TInfEvento &e = novo(teCancelamento, kChaveCPF);
    // With no author given, the writer takes the 14 digits from the key, 00012345678909. For
    // series 920 the three zeros are dropped, which leaves the 11 digits of the CPF.
    e.CNPJ.clear();
    w.GerarXml();
    EXPECT_EQ(valor(w.XmlEnvio, u"CPF"_s), u"12345678909"_s);
    EXPECT_EQ(valor(w.XmlEnvio, u"CNPJ"_s), u"<ausente>"_s);
    // A recipient's manifestation is signed by a company: the 14 digits stay.
    e.tpEvento = teManifDestCiencia;
    w.GerarXml();
    EXPECT_EQ(valor(w.XmlEnvio, u"CNPJ"_s), u"00012345678909"_s);
    // A given CNPJ on an ordinary key is written as it is.
    TInfEvento &outro = w.Evento[0].InfEvento;
    // This is the same object as e above. The assignment resets the whole event, so the CPF key
    // and the type set earlier cannot influence the last check.
    outro = TInfEvento{};
    outro.chCTe = kChave;
    outro.tpEvento = teCancelamento;
    // Given with punctuation to show that just its digits reach the XML.
    outro.CNPJ = u"12.345.678/0001-95"_s;
    w.GerarXml();
    EXPECT_EQ(valor(w.XmlEnvio, u"CNPJ"_s), u"12345678000195"_s);
}

TEST_F(EventoCTeTest, CorrectionItemNumberAndFixedConditionsOfUse)
{
    TDetEvento &d = novo(teCCe).detEvento;
    casos()[0].preencher(d);
    // 0 stands for no item, and the element is then left out instead of being written as 00.
    d.infCorrecao[0].nroItemAlterado = 0;
    w.GerarXml();
    EXPECT_FALSE(w.XmlEnvio.contains(u"nroItemAlterado"_s));
    d.infCorrecao[0].nroItemAlterado = 3;
    w.GerarXml();
    // The number is padded to two digits: 3 becomes 03.
    EXPECT_EQ(valor(w.XmlEnvio, u"nroItemAlterado"_s), u"03"_s);
    // An empty text does not blank the conditions of use; the fixed wording is still returned.
    d.SetxCondUso(QString());
    EXPECT_EQ(d.xCondUso(), TDetEvento::CondicaoUsoCCe());
    d.SetxCondUso(u"outro texto"_s);
    EXPECT_EQ(valor(w.XmlEnvio, u"xCondUso"_s), TDetEvento::CondicaoUsoCCe());
    EXPECT_TRUE(TDetEvento::CondicaoUsoCCe().startsWith(u"A Carta de Correcao e disciplinada pelo Art. 58-B"_s));
}

TEST_F(EventoCTeTest, EpecTakerGroupByVersion)
{
    casos()[2].preencher(novo(teEPEC).detEvento);
    // The same event is written twice with different versions. GerarXml turns the text in Versao
    // into VersaoDF, which is why VersaoDF is checked after each call.
    w.Versao = u"2.00"_s;
    w.GerarXml();
    EXPECT_EQ(w.VersaoDF, ve200);
    // The taker group is named toma04 in 2.00 and toma4 in 4.00, and 4.00 adds tpCTe and dhEmi.
    EXPECT_TRUE(w.XmlEnvio.contains(u"<toma04>"_s));
    EXPECT_FALSE(w.XmlEnvio.contains(u"<tpCTe>"_s));
    EXPECT_FALSE(w.XmlEnvio.contains(u"<dhEmi>"_s));
    w.Versao = u"4.00"_s;
    w.GerarXml();
    EXPECT_EQ(w.VersaoDF, ve400);
    // tmDestinatario, set by the EPEC row, is written as 3.
    EXPECT_TRUE(w.XmlEnvio.contains(u"<toma4><toma>3</toma>"_s)) << w.XmlEnvio.toStdString();
    EXPECT_EQ(valor(w.XmlEnvio, u"tpCTe"_s), u"0"_s);
    EXPECT_EQ(valor(w.XmlEnvio, u"dhEmi"_s), u"2024-12-10T09:00:00-03:00"_s);
    // "ISENTO" with blanks goes untouched; a registration with dots as its digits.
    EXPECT_EQ(valor(w.XmlEnvio, u"IE"_s), u"ISENTO"_s);
    w.Evento[0].InfEvento.detEvento.IE = u"110.042.490.114"_s;
    w.GerarXml();
    EXPECT_EQ(valor(w.XmlEnvio, u"IE"_s), u"110042490114"_s);
}

TEST_F(EventoCTeTest, FailedDeliveryWritesTheReasonTextOnlyForOther)
{
    TDetEvento &d = novo(teInsucessoEntregaCTe).detEvento;
    casos()[7].preencher(d);
    w.GerarXml();
    // The attempt number is padded to three digits: 2 becomes 002.
    EXPECT_EQ(valor(w.XmlEnvio, u"nTentativa"_s), u"002"_s);
    EXPECT_TRUE(w.XmlEnvio.contains(u"<xJustMotivo>"_s));
    // xJustMotivo stays filled in the object, so its absence below comes from the reason and not
    // from an empty field.
    d.tpMotivo = tmRecusa;
    w.GerarXml();
    EXPECT_FALSE(w.XmlEnvio.contains(u"xJustMotivo"_s));
    EXPECT_EQ(valor(w.XmlEnvio, u"tpMotivo"_s), u"2"_s);
}

TEST_F(EventoCTeTest, OnlyTheFirstEventIsWrittenAndAlertsMakeGerarXmlFalse)
{
    casos()[1].preencher(novo(teCancelamento).detEvento);
    TInfEvento &segundo = novo(teCCe, kChaveCPF);
    casos()[0].preencher(segundo.detEvento);
    EXPECT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(u'\n').toStdString();
    // The search leaves the closing bracket out because the element carries attributes.
    EXPECT_EQ(w.XmlEnvio.count(u"<infEvento"_s), 1);
    EXPECT_TRUE(w.XmlEnvio.contains(kChave));
    EXPECT_FALSE(w.XmlEnvio.contains(kChaveCPF));
    EXPECT_FALSE(w.XmlEnvio.contains(u"\n"_s));
    // The second event is not even prepared: the Id is filled in while writing, and its own is
    // still empty.
    EXPECT_TRUE(segundo.Id.isEmpty());
    // A cancellation without protocol and reason is written, with its alerts, and reported.
    w.Evento[0].InfEvento.detEvento = TDetEvento{};
    EXPECT_FALSE(w.GerarXml());
    EXPECT_FALSE(w.ListaDeAlertas.isEmpty());
    // Alerts do not stop the writing, so there is a text to keep as a sample of an invalid
    // document.
    testsupport::guardaArtefato(u"invalid/cte/eventos/cancelamento-sem-protocolo.xml"_s, w.XmlEnvio.toUtf8());
}

TEST_F(EventoCTeTest, DescriptionsOfTheTypes)
{
    struct Caso {
        TpcnTpEvento tipo;
        QString desc;
        QString impressa;
    };
    // desc is the unaccented text of DescEvento and impressa the one DescricaoTipoEvento gives for
    // display. They may coincide, as for the MDF-e row, and an unmapped type has an empty desc but
    // still a display text.
    const Caso tabela[] = {
        {teCCe, u"Carta de Correcao"_s, u"CARTA DE CORREÇÃO ELETRÔNICA"_s},
        {teCancelamento, u"Cancelamento"_s, u"CANCELAMENTO DO CT-e"_s},
        {teGTV, u"Informacoes da GTV"_s, u"Informações da GTV"_s},
        {tePrestDesacordo, u"Prestacao do Servico em Desacordo"_s, u"Prestação do Serviço em Desacordo"_s},
        {teMDFeAutorizado2, u"MDF-e Autorizado"_s, u"MDF-e Autorizado"_s},
        {teManifDestDesconhecimento, u"Desconhecimento da Operacao"_s, u"DESCONHECIMENTO DA OPERAÇÃO"_s},
        {teAutCteComplementar, u"Autorizado CTe Complementar"_s, u"Autorizado CTe Complementar"_s},
        {teNaoMapeado, QString(), u"Não Definido"_s},
    };
    for (const Caso &c : tabela) {
        TInfEvento e;
        e.tpEvento = c.tipo;
        EXPECT_EQ(e.DescEvento(), c.desc);
        EXPECT_EQ(TInfEvento::DescricaoTipoEvento(c.tipo), c.impressa);
    }
    TInfEvento e;
    e.tpEvento = teGTV;
    EXPECT_EQ(e.TipoEvento(), u"110170"_s);
}

TEST_F(EventoCTeTest, FileNameForEveryCteEventType)
{
    w.idLote = 12;
    // The type of this event plays no part in the names; it supplies the key. The first two names
    // below are built from the batch number, 12, and the others from the key.
    novo(teCCe);
    const struct {
        TpcnTpEvento tipo;
        QString nome;
    } tabela[] = {
        {teCCe, u"12-cce.xml"_s},
        {teCancelamento, u"12-can-eve.xml"_s},
        {teEPEC, kChave + u"-ped-epec.xml"_s},
        {teMultiModal, kChave + u"-reg-multimodal.xml"_s},
        {teGTV, kChave + u"-gtv.xml"_s},
        {teComprEntrega, kChave + u"-comp-entr.xml"_s},
        {teCancComprEntrega, kChave + u"-can-entr.xml"_s},
        {teInsucessoEntregaCTe, kChave + u"-ins-entr.xml"_s},
        {teCancInsucessoEntregaCTe, kChave + u"-can-ins-entr.xml"_s},
        {tePrestDesacordo, kChave + u"-prest-desac.xml"_s},
        {teCancPrestDesacordo, kChave + u"-can-prest-desac.xml"_s},
        {teMDFeAutorizado2, kChave + u"-mdfe-aut.xml"_s},
        {teMDFeCancelado2, kChave + u"-mdfe-can.xml"_s},
    };
    for (const auto &c : tabela)
        EXPECT_EQ(w.ObterNomeArquivo(c.tipo), c.nome);
    // A type with no file name of its own raises an exception, so no nameless or shared file
    // results.
    EXPECT_THROW(w.ObterNomeArquivo(teNaoMapeado), EventoException);
    EXPECT_THROW(w.ObterNomeArquivo(teEncerramento), EventoException);
    // A key read from outside cannot lead the file out of its folder.
    w.Evento[0].InfEvento.chCTe = u"../../etc/x"_s;
    const QString nome = w.ObterNomeArquivo(teEPEC);
    // The exact replacement is left open: the checks ask for no slash, no double dot and the usual
    // ending.
    EXPECT_FALSE(nome.contains(u'/') || nome.contains(u".."_s)) << nome.toStdString();
    EXPECT_TRUE(nome.endsWith(u"-ped-epec.xml"_s));
}

} // namespace

namespace {

TEST_F(EventoCTeTest, EveryWrittenTypeReadsBackWhatWasWritten)
{
    for (const CasoEvento &caso : casos()) {
        SCOPED_TRACE(caso.nome);
        w.Evento.Clear();
        caso.preencher(novo(caso.tipo).detEvento);
        w.GerarXml();
        const QByteArray assinado = assinar(w.XmlEnvio);

        // A new object for each case, because reading appends to the list and the item looked at
        // is the one at index 0.
        TEventoCTe lido;
        ASSERT_TRUE(lido.LerXMLFromString(QString::fromUtf8(assinado)));
        ASSERT_EQ(lido.Evento.Count(), 1);
        TInfEventoCollectionItem &item = lido.Evento[0];
        // The item keeps the text as it was received, signature included.
        EXPECT_EQ(item.XML, QString::fromUtf8(assinado));
        EXPECT_EQ(item.InfEvento.Id, w.Evento[0].InfEvento.Id);
        EXPECT_EQ(item.InfEvento.versaoEvento, u"4.00"_s);
        EXPECT_FALSE(item.signature.SignatureValue.isEmpty());
        EXPECT_FALSE(item.signature.X509Certificate.isEmpty());
        // Written again without the signature, the event is the same text.
        item.signature.Clear();
        lido.GerarXml();
        // Comparing the whole text catches a field that the reader drops or the writer formats
        // differently the second time, without listing fields for each type.
        EXPECT_EQ(lido.XmlEnvio, w.XmlEnvio);
    }
}

TEST_F(EventoCTeTest, EpecAndDisagreementFieldsComeBackFromWhereTheWriterPutsThem)
{
    casos()[2].preencher(novo(teEPEC).detEvento);
    w.GerarXml();
    TEventoCTe lido;
    ASSERT_TRUE(lido.LerXMLFromString(w.XmlEnvio));
    const TDetEvento &d = lido.Evento[0].InfEvento.detEvento;
    EXPECT_EQ(d.toma, tmDestinatario);
    EXPECT_EQ(d.UF, u"SP"_s);
    EXPECT_EQ(d.CNPJCPF, u"11222333000181"_s);
    EXPECT_EQ(d.IE, u"ISENTO"_s);
    // The EPEC row never sets tpCTe: the writer puts 0 and the reader maps it back to tcNormal.
    EXPECT_EQ(d.tpCTe, tcNormal);
    EXPECT_EQ(d.dhEmi, QDateTime(QDate(2024, 12, 10), QTime(9, 0, 0)));
    EXPECT_EQ(d.vTPrest, Currency::fromDouble(104.17));

    w.Evento.Clear();
    casos()[10].preencher(novo(teCancPrestDesacordo).detEvento);
    w.GerarXml();
    ASSERT_TRUE(lido.LerXMLFromString(w.XmlEnvio));
    // lido is reused and each read appends, so the three events end up at indexes 0, 1 and 2,
    // while w is cleared before each writing.
    EXPECT_EQ(lido.Evento.Count(), 2);
    EXPECT_EQ(lido.Evento[1].InfEvento.detEvento.nProt, u"135240000000004"_s);

    w.Evento.Clear();
    casos()[9].preencher(novo(tePrestDesacordo).detEvento);
    w.GerarXml();
    ASSERT_TRUE(lido.LerXMLFromString(w.XmlEnvio));
    // The disagreement row sets no indicator either; the 1 is supplied on the way out and comes
    // back from the XML.
    EXPECT_EQ(lido.Evento[2].InfEvento.detEvento.indDesacordoOper, u"1"_s);
    EXPECT_EQ(lido.Evento[2].InfEvento.detEvento.xOBS, u"Servico prestado fora do prazo combinado"_s);
}

TEST_F(EventoCTeTest, TextThatIsNotXmlAppendsAnItemHoldingItAndGivesFalse)
{
    // The elements are never closed, so parsing fails. The result is false, yet an item stays in
    // the list with the raw text and no event data, and callers cannot take its presence as a sign
    // of success.
    EXPECT_FALSE(w.LerXMLFromString(u"<eventoCTe><infEvento>"_s));
    ASSERT_EQ(w.Evento.Count(), 1);
    EXPECT_EQ(w.Evento[0].XML, u"<eventoCTe><infEvento>"_s);
    EXPECT_TRUE(w.Evento[0].InfEvento.chCTe.isEmpty());
    // A missing file is treated differently from bad text: it throws instead of returning false.
    EXPECT_THROW(w.LerXML(u"/nao/existe/evento.xml"_s), base::Error);
}

TEST_F(EventoCTeTest, PublishedCorrectionLetterReadsAndWritesTheSameElements)
{
    const QString arquivo =
        esquemas::pastaExemplos() + u"/cte/cce35150107565416000104570000000012301000012300-ped-eve.xml"_s;
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    const QString original = QString::fromUtf8(f.readAll());
    ASSERT_TRUE(w.LerXML(arquivo));
    ASSERT_EQ(w.Evento.Count(), 1);
    const TInfEvento &e = w.Evento[0].InfEvento;
    EXPECT_EQ(e.tpEvento, teCCe);
    // This older event has a two-digit sequence number in its Id: 2 + 6 + 44 + 2 = 54, one less
    // than in 4.00.
    EXPECT_EQ(e.Id.size(), 54);
    EXPECT_EQ(e.detEvento.infCorrecao.Count(), 2);
    EXPECT_EQ(e.detEvento.infCorrecao[0].valorAlterado, u"6353"_s);
    // The version has to be set before writing, so that the event is rewritten by the rules of its
    // own layout and can be compared with the original.
    w.Versao = u"3.00"_s;
    w.GerarXml();
    const QString ns = u"http://www.portalfiscal.inf.br/cte"_s;
    // Both texts are reduced to lists of elements, so the comparison is not a byte-by-byte one of
    // the two texts.
    const QStringList antes = idavolta::elementos(original, ns), depois = idavolta::elementos(w.XmlEnvio, ns);
    EXPECT_TRUE(antes == depois) << idavolta::diferencas(antes, depois).toStdString();
    // A 3.00 event with empty corrections: not a document the 4.00 schemas take.
    testsupport::guardaArtefato(u"invalid/cte/eventos/cce-3.00-reescrita.xml"_s, w.XmlEnvio.toUtf8());
}

} // namespace

namespace {

TEST_F(EventoCTeTest, MoreCorrectionsThanTheLayoutTakesAreWrittenWithTheAlert)
{
    TDetEvento &d = novo(teCCe).detEvento;
    // One more than the 990 the alert names as the maximum.
    for (int i = 0; i < 991; ++i) {
        TInfCorrecaoCollectionItem *c = d.infCorrecao.New();
        c->grupoAlterado = u"ide"_s;
        c->campoAlterado = u"CFOP"_s;
        c->valorAlterado = QString::number(i);
    }
    EXPECT_FALSE(w.GerarXml());
    // Nothing is cut off at the limit: all 991 corrections are written, and the excess shows in
    // the alert and the false result.
    EXPECT_EQ(w.XmlEnvio.count(u"<infCorrecao>"_s), 991);
    EXPECT_TRUE(w.ListaDeAlertas.join(u'|').contains(
        u"Número de ocorrências maior que o máximo permitido - Máximo 990"_s))
        << w.ListaDeAlertas.join(u'\n').toStdString();
}

} // namespace
