// The other services of the local tax authority: events, number voiding, the taxpayer query,
// distribution of documents and the NFC-e CSC administration.
#include "SefazTestSupport.h"

#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"

#include <zlib.h>

using namespace sefaztest;
using namespace testsupport::sefaz;
using testsupport::Contribuinte;

namespace {

// Runs sequences in which earlier requests decide the answers to later ones: an authorised sample
// can be cancelled and distributed, a voided range blocks the sample's number, and a revoked CSC
// leaves the list. `autorizaAmostra` brings the simulator to the authorised state and returns the
// protocol number that `cancelamento` puts in its signed event. `gunzip` opens the documents that
// distribution returns compressed, so their schema and signature can be checked as well.
const QString kAmostra = QStringLiteral("35180834128745000152550010000474491454651420-nfe.xml");
const QString kChave = QStringLiteral("35180834128745000152550010000474491454651420");
const QString kDestinatario = QStringLiteral("53232886000165");  // dest/CNPJ of the sample

// Inflates a whole gzip stream held in memory. Truncated or damaged input gives an empty array,
// never a partial document.
QByteArray gunzip(const QByteArray &dados)
{
    z_stream z{};
    // Window bits 15 is the largest window, and adding 16 makes zlib expect a gzip header and
    // trailer instead of the zlib ones.
    inflateInit2(&z, 15 + 16);
    QByteArray out;
    char buffer[16384];
    // zlib declares its input pointer without const, but `inflate` only reads from it, so the
    // caller's bytes stay unchanged.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // Only the part of the buffer filled in this pass is added. A document of 20000 bytes
        // takes 16384 in the first pass and 3616 in the second, where avail_out is left at 12768.
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    // The loop also ends on errors, so only Z_STREAM_END shows that the stream was complete.
    return rc == Z_STREAM_END ? out : QByteArray();
}

} // namespace

class SefazServicos : public SefazTest {
protected:
    // Authorises the sample in a synchronous batch and returns the nProt of its protocol. The
    // cStat is not checked here, so a refusal shows up only in the caller's later checks.
    QString autorizaAmostra(const QString &caso)
    {
        const Retorno ret = envia("NFeAutorizacao4", lote({nfeAssinada(kAmostra)}, true), caso,
                                  "nfe-pl010/retEnviNFe_v4.00.xsd");
        return valor(elementos(ret.xml, "protNFe").value(0), "nProt");
    }

    // A cancellation event of the key, signed with the test A1.
    QByteArray cancelamento(const QString &chave, const QString &nProt)
    {
        // The Id is "ID", the event type 110111, the 44 digits of the key and the sequence in two
        // digits, 54 characters in all. tpEvento, chNFe and nSeqEvento below repeat those parts,
        // so a change to one must be made in both places.
        const QByteArray evento =
            R"(<evento xmlns="http://www.portalfiscal.inf.br/nfe" versao="1.00"><infEvento Id="ID110111)" +
            chave.toUtf8() + R"(01">)" + campo("cOrgao", "35") + campo("tpAmb", "2") + campo("CNPJ", kCnpjEmitente) +
            campo("chNFe", chave) + campo("dhEvento", "2026-12-18T10:00:00-03:00") + campo("tpEvento", "110111") +
            campo("nSeqEvento", "1") + campo("verEvento", "1.00") + R"(<detEvento versao="1.00">)" +
            campo("descEvento", "Cancelamento") + campo("nProt", nProt) +
            campo("xJust", "Pedido cancelado pelo cliente antes da entrega") + "</detEvento></infEvento></evento>";
        // Only the inner event is signed; the batch around it is added afterwards and is not
        // covered by the signature.
        return R"(<envEvento xmlns="http://www.portalfiscal.inf.br/nfe" versao="1.00"><idLote>5</idLote>)" +
               assina(evento) + "</envEvento>";
    }
};

TEST_F(SefazServicos, CancellationEventIsRegisteredOnceThen573)
{
    const QString nProt = autorizaAmostra("evento-autorizacao");
    const QString schema = QStringLiteral("nfe-pl010/retEnvEvento_v1.00.xsd");
    // The order of the rows matters: the second is a duplicate only because the first was
    // registered. The third names a key that was never authorised, so its event is accepted
    // without being linked to a document.
    const struct {
        const char *caso;
        QString chave;
        const char *cStat;
        const char *motivo;
    } casos[] = {
        {"evento-135", kChave, "135", "Evento registrado e vinculado a NF-e"},
        {"evento-573", kChave, "573", "Rejeição: Duplicidade de Evento"},
        {"evento-136", outraChaveMesmoNumero(kChave), "136", "Evento registrado, mas não vinculado a NF-e"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const Retorno ret = envia("NFeRecepcaoEvento4", cancelamento(c.chave, nProt), c.caso, schema);
        // 128 is the batch's code and is the same in all three rows, even for the refused
        // duplicate; the result of the event is in retEvento.
        EXPECT_EQ(ret.campo("cStat"), "128");
        EXPECT_EQ(ret.campo("idLote"), "5");
        const QByteArray retEvento = elementos(ret.xml, "retEvento").value(0);
        EXPECT_EQ(valor(retEvento, "cStat"), c.cStat);
        EXPECT_EQ(valor(retEvento, "xMotivo"), QString::fromUtf8(c.motivo));
        EXPECT_EQ(valor(retEvento, "chNFe"), c.chave);
        // The signature and the protocol number go together: an answer must have both or neither.
        EXPECT_EQ(retEvento.contains("<Signature"), !valor(retEvento, "nProt").isEmpty());
    }
    // The protocol query now tells the NF-e is cancelled and carries the registered event.
    const Retorno consulta = envia("NFeConsultaProtocolo4",
                                   R"(<consSitNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ>)" +
                                       campo("chNFe", kChave) + "</consSitNFe>",
                                   "evento-consulta-101", "nfe-pl010/retConsSitNFe_v4.00.xsd");
    EXPECT_EQ(consulta.campo("cStat"), "101");
    EXPECT_EQ(consulta.campo("xMotivo"), "Cancelamento de NF-e homologado");
    const QList<QByteArray> procEventos = elementos(consulta.xml, "procEventoNFe");
    // Two events were sent for this key, but the refused duplicate must not be kept.
    ASSERT_EQ(procEventos.size(), 1);
    EXPECT_EQ(valor(procEventos.first(), "tpEvento"), "110111");
    // The signature must still verify on the event as the authority gives it back, which shows
    // that its signed content was not altered.
    EXPECT_EQ(erroDeAssinatura(elementos(procEventos.first(), "evento").value(0)), QString());
}

// The range holds the sample's number (47449): once voided, authorising it answers 206.
TEST_F(SefazServicos, VoidingANumberRangeAnswers102SignedThen563AndTheNumberIsRefused)
{
    // Id: "ID", state, year, CNPJ, model, series (3 digits), first and last number (9 digits each).
    const QString id = QStringLiteral("ID3526") + kCnpjEmitente + "55001000047448000047450";
    // The fields repeat the Id without its padding: serie 1 stands there as 001 and nNFIni 47448
    // as 000047448. Both forms must change together.
    const QByteArray pedido = assina(
        R"(<inutNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><infInut Id=")" + id.toUtf8() + R"(">)" +
        campo("tpAmb", "2") + campo("xServ", "INUTILIZAR") + campo("cUF", "35") + campo("ano", "26") +
        campo("CNPJ", kCnpjEmitente) + campo("mod", "55") + campo("serie", "1") + campo("nNFIni", "47448") +
        campo("nNFFin", "47450") + campo("xJust", "Numeracao pulada por falha no sistema emissor") + "</infInut></inutNFe>");
    const QString schema = QStringLiteral("nfe-pl010/retInutNFe_v4.00.xsd");
    const Retorno ret = envia("NFeInutilizacao4", pedido, "inutilizacao-102", schema);
    EXPECT_EQ(ret.campo("cStat"), "102");
    EXPECT_EQ(ret.campo("xMotivo"), "Inutilização de número homologado");
    EXPECT_EQ(ret.campo("nNFIni"), "47448");
    EXPECT_EQ(ret.campo("nNFFin"), "47450");
    // The answer's Id is built from its protocol number, not from the Id of the request.
    EXPECT_EQ(atributo(ret.xml, "infInut", "Id"), "ID" + ret.campo("nProt"));
    EXPECT_TRUE(ret.xml.contains("<Signature"));
    EXPECT_EQ(erroDeAssinatura(ret.xml), QString());
    // The very same signed request is sent again, so only the range already voided can cause the
    // refusal.
    EXPECT_EQ(envia("NFeInutilizacao4", pedido, "inutilizacao-563", schema).campo("cStat"), "563");

    // The sample itself is sound and correctly signed; its number 47449 is refused because it lies
    // between 47448 and 47450.
    const Retorno autorizacao = envia("NFeAutorizacao4", lote({nfeAssinada(kAmostra)}, true), "inutilizada-206",
                                      "nfe-pl010/retEnviNFe_v4.00.xsd");
    EXPECT_EQ(valor(elementos(autorizacao.xml, "protNFe").value(0), "cStat"), "206");
    // The refusal must leave no protocol recorded for the key.
    EXPECT_TRUE(sefaz.protocolo(kChave).isEmpty());
}

TEST_F(SefazServicos, TaxpayerQueryAnswersFromTheRegister)
{
    Contribuinte loja;
    loja.ie = "110042490114";
    loja.cnpj = "53232886000165";
    loja.xNome = "REPRESENTACAO COMERCIAL ALIMENTICIOS LTDA";
    loja.xLgr = "Rua Ema", loja.nro = "7", loja.xBairro = "Jardim Shangri-la", loja.cMun = "3522307";
    loja.xMun = "Itapetininga", loja.cep = "18200000";
    sefaz.adicionaContribuinte(loja);
    // Copies the shop and changes only the IE, so one CNPJ has two registrations and a query by
    // CNPJ finds both.
    Contribuinte filial = loja;
    filial.ie = "110042490115";
    sefaz.adicionaContribuinte(filial);
    Contribuinte outra;
    outra.ie = "206021250113", outra.cnpj = "34128745000152", outra.xNome = "OUTRA EMPRESA LTDA";
    sefaz.adicionaContribuinte(outra);

    const QString schema = QStringLiteral("nfe-pl010/retConsCad_v2.00.xsd");
    // One match answers 111 and several answer 112. When nothing matches, the code depends on the
    // field asked for: 259 for the CNPJ and 260 for the IE.
    const struct {
        const char *caso;
        const char *campoConsulta;
        const char *valorConsulta;
        const char *cStat;
        int ocorrencias;
    } casos[] = {
        {"cadastro-111", "IE", "206021250113", "111", 1},
        {"cadastro-112", "CNPJ", "53232886000165", "112", 2},
        {"cadastro-259", "CNPJ", "11222333000181", "259", 0},
        {"cadastro-260", "IE", "999999999999", "260", 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QByteArray pedido =
            R"(<ConsCad xmlns="http://www.portalfiscal.inf.br/nfe" versao="2.00"><infCons><xServ>CONS-CAD</xServ><UF>SP</UF>)" +
            campo(c.campoConsulta, c.valorConsulta) + "</infCons></ConsCad>";
        const Retorno ret = envia("CadConsultaCadastro4", pedido, c.caso, schema);
        EXPECT_EQ(ret.campo("cStat"), c.cStat);
        // The answer repeats the field and value of the query, also when no registration was
        // found.
        EXPECT_EQ(ret.campo(c.campoConsulta), c.valorConsulta);
        EXPECT_EQ(elementos(ret.xml, "infCad").size(), c.ocorrencias);
    }
}

TEST_F(SefazServicos, DistributionHandsTheAuthorisedDocumentToItsRecipient)
{
    const QString schema = QStringLiteral("nfe-pl010/retDistDFeInt_v1.01.xsd");
    // Every request asks on behalf of the sample's recipient; only the query element placed after
    // the CNPJ varies.
    const auto pedido = [](const QByteArray &consulta) {
        return R"(<distDFeInt xmlns="http://www.portalfiscal.inf.br/nfe" versao="1.01"><tpAmb>2</tpAmb><cUFAutor>35</cUFAutor>)" +
               campo("CNPJ", kDestinatario) + consulta + "</distDFeInt>";
    };
    // Nothing has been authorised yet, so this 137 shows that the document found further down
    // comes from the authorisation that follows.
    EXPECT_EQ(envia("NFeDistribuicaoDFe", pedido("<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"), "dist-137", schema)
                  .campo("cStat"),
              "137");
    autorizaAmostra("dist-autorizacao");
    // ultNSU is the last number the recipient already has: 0 brings document 1, and 1 brings
    // nothing more. consNSU names the document's own number, and consChNFe finds it by key.
    const struct {
        const char *caso;
        QByteArray consulta;
        const char *cStat;
    } casos[] = {
        {"dist-138-ultnsu", "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>", "138"},
        {"dist-138-nsu", "<consNSU><NSU>000000000000001</NSU></consNSU>", "138"},
        {"dist-138-chave", "<consChNFe><chNFe>" + kChave.toUtf8() + "</chNFe></consChNFe>", "138"},
        {"dist-137-depois", "<distNSU><ultNSU>000000000000001</ultNSU></distNSU>", "137"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const Retorno ret = envia("NFeDistribuicaoDFe", pedido(c.consulta), c.caso, schema);
        EXPECT_EQ(ret.campo("cStat"), c.cStat);
        // The highest number is reported in every row, including the one that returns no document.
        EXPECT_EQ(ret.campo("maxNSU"), "000000000000001");
        // A 137 answer brings no docZip, so there is nothing to unpack.
        if (QByteArray(c.cStat) != "138")
            continue;
        EXPECT_EQ(atributo(ret.xml, "docZip", "schema"), "procNFe_v4.00.xsd");
        // The content is gzip inside Base64, so Base64 is undone first. Damaged data comes out
        // empty and then fails the checks below.
        const QByteArray doc = gunzip(QByteArray::fromBase64(valor(ret.xml, "docZip").toLatin1()));
        testsupport::guardaArtefato(QStringLiteral("sefaz/%1-docZip.xml").arg(c.caso), doc);
        EXPECT_EQ(erroDeSchema(doc, "nfe-pl010/procNFe_v4.00.xsd"), QString());
        EXPECT_EQ(valor(doc, "chNFe"), kChave);
        // The issuer's signature covers the NFe inside procNFe, so that element is taken out and
        // verified by itself.
        EXPECT_EQ(erroDeAssinatura(elementos(doc, "NFe").value(0)), QString());
    }
}

// The CSC messages have no published schema: the layout is the manual's (admCscNFCe /
// retAdmCscNFCe); the answer codes 150 to 153 are those the client treats as handled.
TEST_F(SefazServicos, CscAdministrationIssuesListsAndRevokesCodes)
{
    // Builds a request from its operation: 1 lists, 2 issues and 3 revokes a code. `raiz` is the
    // first eight characters of the CNPJ, and `dados` is needed only to revoke.
    const auto pedido = [](const char *indOp, const QByteArray &dados = {}, const char *raiz = "34128745") {
        return R"(<admCscNFCe xmlns="http://www.portalfiscal.inf.br/nfe" versao="1.00"><tpAmb>2</tpAmb>)" +
               campo("indOp", indOp) + campo("raizCNPJ", raiz) + dados + "</admCscNFCe>";
    };
    const Retorno novo = envia("CscNFCe", pedido("2"), "csc-novo", {});
    EXPECT_EQ(novo.campo("cStat"), "151");
    // The issued pair is kept because the listing must show the same code and the revocation must
    // name both values.
    const QString id = novo.campo("idCsc"), codigo = novo.campo("codigoCsc");
    EXPECT_EQ(id, "000001");
    EXPECT_EQ(codigo.size(), 36);

    const Retorno consulta = envia("CscNFCe", pedido("1"), "csc-consulta", {});
    EXPECT_EQ(consulta.campo("cStat"), "150");
    EXPECT_EQ(consulta.campo("codigoCsc"), codigo);

    // A code is revoked by giving its id together with the code itself.
    const QByteArray dados = "<dadosCsc>" + campo("idCsc", id) + campo("codigoCsc", codigo) + "</dadosCsc>";
    EXPECT_EQ(envia("CscNFCe", pedido("3", dados), "csc-revoga", {}).campo("cStat"), "152");
    // Repeating the request unchanged gets its own code, 153, because the first one has already
    // revoked the pair.
    EXPECT_EQ(envia("CscNFCe", pedido("3", dados), "csc-revoga-de-novo", {}).campo("cStat"), "153");
    // The revoked code was the only one issued for this root, so the list must now be empty.
    EXPECT_TRUE(elementos(envia("CscNFCe", pedido("1"), "csc-consulta-vazia", {}).xml, "dadosCsc").isEmpty());
    // An operation outside the three known ones is refused with 215, the same code that a
    // malformed root gets below.
    EXPECT_EQ(envia("CscNFCe", pedido("9"), "csc-operacao-invalida", {}, true).campo("cStat"), "215");
    // The root of an alphanumeric CNPJ is taken as the real service takes it; in lower case it is none.
    EXPECT_EQ(envia("CscNFCe", pedido("2", {}, "12ABC345"), "csc-novo-alfanumerico", {}).campo("cStat"), "151");
    EXPECT_EQ(envia("CscNFCe", pedido("2", {}, "12abc345"), "csc-raiz-minuscula", {}, true).campo("cStat"), "215");
}
