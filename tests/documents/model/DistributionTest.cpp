// The distribution request in its three forms against distDFeInt_v1.01.xsd, and its answer: every
// docZip (made with "gzip -c <file> | base64 -w0") unpacked and typed, a bad item skipped with the
// others and ultNSU kept.
#include "documents/model/DistDFeInt.h"
#include "documents/model/RetDistDFeInt.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include "platform/base/Clock.h"
#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

// The complete attribute text, not just the address: it goes to the request's constructor in this
// form and is pasted into the sample answer.
const QString kNsAttr = u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s;
// A key of 44 digits: state 35, year and month 1808, the CNPJ 34128745000152 that the requests
// below also use, model 55, series, number, emission type, random code and check digit.
const QString kChave = u"35180834128745000152550010000476861118934859"_s;
// The reader puts this declaration in front of every unpacked document, so the comparisons with
// the plain data files add it.
const QString kDeclaracao = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;

QString dados(const QString &arquivo)
{
    QFile f(esquemas::raizRepositorio() + u"/tests/documents/model/data/distribuicao/"_s + arquivo);
    // An ASSERT can't be used in a function that returns a value. If the file can't be opened, the
    // failure is recorded and the test goes on with an empty text.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    return QString::fromUtf8(f.readAll());
}

TDistDFeInt pedidoNFe()
{
    // The empty third argument means no message group around the request, and the final true makes
    // the request carry cUFAutor.
    return TDistDFeInt(u"1.01"_s, kNsAttr, u""_s, u"consChNFe"_s, u"chNFe"_s, true);
}

QString docZip(const QString &nsu, const QString &schema, const QString &conteudo)
{
    // The arg() call with three arguments fills all the markers in one pass, so nothing inside an
    // inserted text can be mistaken for a marker.
    return u"<docZip NSU=\"%1\" schema=\"%2\">%3</docZip>"_s.arg(nsu, schema, conteudo);
}

// A fixed header around the given items. ultNSU is 203 whatever the items are numbered, which lets
// the tests tell the header's value from the last item's. Without items the group loteDistDFeInt
// is left out altogether.
QString resposta(const QString &itens)
{
    return u"<retDistDFeInt "_s + kNsAttr +
           u" versao=\"1.01\"><tpAmb>1</tpAmb><verAplic>1.5.11</verAplic><cStat>138</cStat>"
           u"<xMotivo>Documento localizado</xMotivo><dhResp>2018-08-06T10:00:00-03:00</dhResp>"
           u"<ultNSU>000000000000203</ultNSU><maxNSU>000000000000250</maxNSU>"_s +
           (itens.isEmpty() ? QString() : u"<loteDistDFeInt>"_s + itens + u"</loteDistDFeInt>"_s) + u"</retDistDFeInt>"_s;
}

QString esquemaRetorno()
{
    return esquemas::pastaEsquemas() + u"/nfe_dist_dfe/schemas/v1_0/retDistDFeInt_v1.01.xsd"_s;
}

} // namespace

TEST(Distribution, RequestInItsThreeFormsValidates)
{
    // The rows show the order of precedence: a given NSU beats the key, and the key beats ultNSU.
    // Each NSU is filled with zeros to 15 digits, so 42 becomes 000000000000042.
    struct Caso {
        const char *nome;
        QString ultNSU, NSU, chave;
        QString grupo;
    } casos[] = {
        {"everything after the last NSU", u"12345"_s, {}, {}, u"<distNSU><ultNSU>000000000012345</ultNSU></distNSU>"_s},
        {"nothing given starts from zero", {}, {}, {}, u"<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"_s},
        {"one NSU", {}, u"42"_s, {}, u"<consNSU><NSU>000000000000042</NSU></consNSU>"_s},
        {"NSU wins over the key", u"1"_s, u"999999999999999"_s, kChave, u"<consNSU><NSU>999999999999999</NSU></consNSU>"_s},
        {"one key", u"1"_s, {}, kChave, u"<consChNFe><chNFe>"_s + kChave + u"</chNFe></consChNFe>"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new request for each row, since its generator keeps the text and the alerts of the
        // last run.
        TDistDFeInt pedido = pedidoNFe();
        pedido.tpAmb = taHomologacao;
        pedido.cUFAutor = 35;
        // Given with punctuation on purpose; the expected text has the digits alone.
        pedido.CNPJCPF = u"34.128.745/0001-52"_s;
        pedido.ultNSU = c.ultNSU;
        pedido.NSU = c.NSU;
        pedido.Chave = c.chave;
        ASSERT_TRUE(pedido.GerarXML()) << pedido.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        const QString xml = pedido.Gerador.ArquivoFormatoXML;
        EXPECT_EQ(xml, u"<distDFeInt "_s + kNsAttr + u" versao=\"1.01\"><tpAmb>2</tpAmb><cUFAutor>35</cUFAutor>"
                       u"<CNPJ>34128745000152</CNPJ>"_s + c.grupo + u"</distDFeInt>"_s);
        // validar answers with the list of schema errors, so an empty list means valid. The exact
        // comparison above fixes the text, and this one shows that the text expected there is
        // itself allowed.
        EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquemas::pastaEsquemas() + u"/nfe-pl010/distDFeInt_v1.01.xsd"_s),
                  QStringList());
    }
}

TEST(Distribution, RequestInsideItsMessageGroupAndFileName)
{
    TDistDFeInt pedido(u"1.01"_s, kNsAttr, u"nfeDadosMsg"_s, u"consChNFe"_s, u"chNFe"_s, true);
    // Eleven digits, so the same property is written under the tag CPF instead of CNPJ.
    pedido.CNPJCPF = u"12345678909"_s;
    ASSERT_TRUE(pedido.GerarXML());
    EXPECT_TRUE(pedido.Gerador.ArquivoFormatoXML.startsWith(u"<nfeDadosMsg><distDFeInt "_s));
    EXPECT_TRUE(pedido.Gerador.ArquivoFormatoXML.contains(u"<CPF>12345678909</CPF>"_s));
    EXPECT_FALSE(pedido.Gerador.ArquivoFormatoXML.contains(u"cUFAutor"_s)); // optional and 0
    EXPECT_TRUE(pedido.Gerador.ArquivoFormatoXML.endsWith(u"</distDFeInt></nfeDadosMsg>"_s));
    // Fixes the clock for as long as this object lives, so it has to be created before the file
    // name is asked for. 3:04:05 on 2 January 2024 gives 20240102030405.
    base::ClockOverride relogio(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(pedido.ObterNomeArquivo(), u"20240102030405-con-dist-dfe.xml"_s);
}

TEST(Distribution, BadNsuOrKeyIsRefused)
{
    // None of these values may be repaired: 12A isn't padded, sixteen digits aren't cut to fifteen
    // and a key one digit short isn't sent as it is without an alert.
    struct Caso {
        const char *nome;
        QString ultNSU, NSU, chave;
        QString alerta;
    } casos[] = {
        {"NSU with letters", {}, u"12A"_s, {}, u"Conteúdo inválido"_s},
        {"last NSU with letters", u"abc"_s, {}, {}, u"Conteúdo inválido"_s},
        {"NSU of sixteen digits", {}, u"1234567890123456"_s, {}, u"Conteúdo inválido"_s},
        {"key of 43 digits", {}, {}, kChave.left(43), u"Chave do DFe inválida"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TDistDFeInt pedido = pedidoNFe();
        pedido.CNPJCPF = u"34128745000152"_s;
        pedido.ultNSU = c.ultNSU;
        pedido.NSU = c.NSU;
        pedido.Chave = c.chave;
        EXPECT_FALSE(pedido.GerarXML());
        // Searches the joined list, because an alert also carries id, tag and description around
        // the message, and a case may raise more than one.
        EXPECT_TRUE(pedido.Gerador.ListaDeAlertas.join(u'\n').contains(c.alerta))
            << pedido.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        // Never a silent restart from the beginning.
        EXPECT_FALSE(pedido.Gerador.ArquivoFormatoXML.contains(u"000000000000000"_s));
        testsupport::guardaArtefato(u"invalid/distribuicao/"_s + testsupport::nomeDoCaso() + u".xml"_s,
                                    pedido.Gerador.ArquivoFormatoXML.toUtf8());
    }
    // The loop only looks for the key alert; this separate request checks that the wrong length is
    // reported as well.
    TDistDFeInt curta = pedidoNFe();
    curta.CNPJCPF = u"34128745000152"_s;
    curta.Chave = kChave.left(43);
    curta.GerarXML();
    EXPECT_EQ(curta.Gerador.ListaDeAlertas.size(), 2); // the size alert and the key alert
}

TEST(Distribution, AnswerUnpacksEachDocumentAndTypesIt)
{
    const QString xml = resposta(docZip(u"000000000000201"_s, u"resNFe_v1.01.xsd"_s, dados(u"resNFe.xml.gz.b64"_s)) +
                                 docZip(u"000000000000202"_s, u"procNFe_v4.00.xsd"_s, dados(u"procNFe.xml.gz.b64"_s)) +
                                 docZip(u"000000000000203"_s, u"resEvento_v1.01.xsd"_s, dados(u"resEvento.xml.gz.b64"_s)) +
                                 docZip(u"000000000000204"_s, u"procEventoNFe_v1.00.xsd"_s,
                                        dados(u"procEventoNFe.xml.gz.b64"_s)));
    // The sample itself is validated first, so that a later failure points to the reader and not
    // to a malformed answer.
    ASSERT_EQ(esquemas::validar(xml.toUtf8(), esquemaRetorno()), QStringList());
    TRetDistDFeInt r(u"NFe"_s);
    // LerXml works on the text placed here, so it must be set before the call.
    r.Leitor.Arquivo = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, u"1.01"_s);
    EXPECT_EQ(r.cStat, 138);
    EXPECT_EQ(r.ultNSU, u"000000000000203"_s);
    EXPECT_EQ(r.maxNSU, u"000000000000250"_s);
    // The expected time has no offset: 10:00 is kept as written and -03:00 is ignored.
    EXPECT_EQ(r.dhResp, QDateTime(QDate(2018, 8, 6), QTime(10, 0)));
    EXPECT_EQ(r.XML, xml);
    // An ASSERT, because the items 0 to 3 are accessed by index below.
    ASSERT_EQ(r.docZip.Count(), 4);

    const TdocZipCollectionItem &res = r.docZip[0];
    EXPECT_EQ(res.NSU, u"000000000000201"_s);
    EXPECT_EQ(res.schema, schresNFe);
    EXPECT_TRUE(res.Erro.isEmpty());
    // Compared with the uncompressed file, so decoding and unpacking must give back the text
    // without any change beyond the declaration.
    EXPECT_EQ(res.XML, kDeclaracao + dados(u"resNFe.xml"_s));
    EXPECT_EQ(res.resDFe.chDFe, kChave);
    EXPECT_EQ(res.resDFe.CNPJCPF, u"34128745000152"_s);
    // The ampersand arrives escaped inside the packed XML and is expected here as a plain
    // character.
    EXPECT_EQ(res.resDFe.xNome, u"FORNECEDOR & FILHOS LTDA"_s);
    EXPECT_EQ(res.resDFe.tpNF, tnSaida);
    EXPECT_EQ(res.resDFe.vNF, base::Currency::fromString(u"1234,56"_s));
    EXPECT_EQ(res.resDFe.nProt, u"135180000123456"_s);
    EXPECT_EQ(res.resDFe.cSitDFe, snAutorizado);
    EXPECT_EQ(res.resDFe.dhEmi, QDateTime(QDate(2018, 8, 1), QTime(9, 30)));
    testsupport::guardaArtefato(u"distribuicao/"_s + res.resDFe.chDFe + u"-resNFe.xml"_s, res.XML.toUtf8());

    // A complete invoice fills the same summary, resDFe, as a resNFe does, so callers can read
    // key, name, value and protocol in one place for both.
    const TdocZipCollectionItem &proc = r.docZip[1];
    EXPECT_EQ(proc.schema, schprocNFe);
    EXPECT_EQ(proc.resDFe.chDFe, kChave);
    EXPECT_EQ(proc.resDFe.cSitDFe, snAutorizado);
    EXPECT_FALSE(proc.resDFe.nProt.isEmpty());
    EXPECT_FALSE(proc.resDFe.xNome.isEmpty());
    EXPECT_GT(proc.resDFe.vNF, base::Currency(0));
    EXPECT_TRUE(proc.XML.startsWith(kDeclaracao + u"<nfeProc"_s));
    // The unpacked invoice must still satisfy its own schema, with the added declaration in front.
    EXPECT_EQ(esquemas::validar(proc.XML.toUtf8(), esquemas::pastaEsquemas() + u"/nfe-pl010/procNFe_v4.00.xsd"_s),
              QStringList());

    const TdocZipCollectionItem &ev = r.docZip[2];
    EXPECT_EQ(ev.schema, schresEvento);
    EXPECT_EQ(ev.resEvento.tpEvento, teCancelamento);
    EXPECT_EQ(ev.resEvento.cOrgao, 35);
    EXPECT_EQ(ev.resEvento.nSeqEvento, 1);
    EXPECT_EQ(ev.XML, kDeclaracao + dados(u"resEvento.xml"_s));

    // An event with its answer goes to procEvento, not to resEvento as the event summary before it
    // does.
    const TdocZipCollectionItem &pe = r.docZip[3];
    EXPECT_EQ(pe.schema, schprocEventoNFe);
    EXPECT_EQ(pe.procEvento.Id, u"ID7906403518083412874500015255001000047686111893485901"_s);
    EXPECT_EQ(pe.procEvento.tpEvento, teAverbacaoExportacao);
    EXPECT_EQ(pe.procEvento.cOrgao, 91);
    EXPECT_EQ(pe.procEvento.detEvento.tpAutor, 5);
    EXPECT_EQ(pe.procEvento.detEvento.descEvento, u"Averbação para Exportação"_s);
    ASSERT_EQ(pe.procEvento.detEvento.itensAverbados.Count(), 2);
    EXPECT_EQ(pe.procEvento.detEvento.itensAverbados[1].qItem, 5);
    // The status 135 belongs to the event's own return and is separate from the 138 of the
    // distribution answer.
    EXPECT_EQ(pe.procEvento.RetinfEvento.cStat, 135);
    EXPECT_EQ(pe.procEvento.RetinfEvento.nProt, u"891180000999999"_s);
    EXPECT_EQ(pe.procEvento.RetinfEvento.Id, u"ID891180000999999"_s);
}

TEST(Distribution, BadItemIsSkippedAndTheRestKept)
{
    const QString bom = dados(u"resNFe.xml.gz.b64"_s);
    // Correct base64 of a plain text, so decoding succeeds and it is the unpacking that fails.
    const QString naoGzip = QString::fromLatin1(QByteArray("isto nao e gzip").toBase64());
    // Items 201 and 205 are good and enclose three kinds of failure: an unknown schema name,
    // content that isn't gzip, and a gzip stream cut short. The cut takes half the length rounded
    // down to a multiple of 4, for example 1010 / 2 = 505 becomes 504, so the base64 groups stay
    // whole and only the compressed data ends early.
    const QString xml = resposta(docZip(u"000000000000201"_s, u"resNFe_v1.01.xsd"_s, bom) +
                                 docZip(u"000000000000202"_s, u"desconhecido_v1.00.xsd"_s, bom) +
                                 docZip(u"000000000000203"_s, u"resNFe_v1.01.xsd"_s, naoGzip) +
                                 docZip(u"000000000000204"_s, u"resNFe_v1.01.xsd"_s, bom.left(bom.size() / 2 & ~3)) +
                                 docZip(u"000000000000205"_s, u"resNFe_v1.01.xsd"_s, bom));
    // The schema accepts all five items, so these faults can only be noticed when each item is
    // unpacked and typed.
    ASSERT_EQ(esquemas::validar(xml.toUtf8(), esquemaRetorno()), QStringList());
    TRetDistDFeInt r(u"NFe"_s);
    r.Leitor.Arquivo = xml;
    // Failing items don't make the reading fail as a whole; each reports its problem in its own
    // Erro.
    ASSERT_TRUE(r.LerXml());
    // Still the header's value, though the items run up to 205.
    EXPECT_EQ(r.ultNSU, u"000000000000203"_s);
    ASSERT_EQ(r.docZip.Count(), 5);
    EXPECT_EQ(r.docZip[0].resDFe.chDFe, kChave);
    // A failed item keeps its place in the collection and its NSU, has no XML, and names the NSU
    // in its error so that it can be traced.
    for (int i : {1, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(r.docZip[i].XML.isEmpty());
        EXPECT_TRUE(r.docZip[i].Erro.contains(r.docZip[i].NSU)) << r.docZip[i].Erro.toStdString();
    }
    EXPECT_TRUE(r.docZip[1].Erro.contains(u"não é um valor TSchemaDFe válido"_s)) << r.docZip[1].Erro.toStdString();
    EXPECT_TRUE(r.docZip[4].Erro.isEmpty());
    // The item after the three failures is read in full, so no state of a failed item is carried
    // over.
    EXPECT_EQ(r.docZip[4].resDFe.chDFe, kChave);
}

TEST(Distribution, HeaderOnlyPrefixesAndMissingRoot)
{
    // One reader serves all the readings of this test, so each LerXml also has to clear what the
    // previous one left.
    TRetDistDFeInt r(u"NFe"_s);
    r.Leitor.Arquivo = resposta({});
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.docZip.Count(), 0);
    EXPECT_EQ(r.cStat, 138);

    // The same elements under the prefix d; they must be found by local name.
    r.Leitor.Arquivo = u"<d:retDistDFeInt xmlns:d=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><d:cStat>137</d:cStat>"
                       u"<d:ultNSU>000000000000009</d:ultNSU></d:retDistDFeInt>"_s;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 137);
    EXPECT_EQ(r.ultNSU, u"000000000000009"_s);

    r.Leitor.Arquivo = u"<retConsCad><cStat>137</cStat></retConsCad>"_s;
    EXPECT_FALSE(r.LerXml());
    // The previous reading left 137 and this text holds 137 too, so 0 shows both that the old
    // value was cleared and that nothing was taken from a foreign root.
    EXPECT_EQ(r.cStat, 0);

    QTemporaryDir pasta;
    QFile f(pasta.filePath(u"ret.xml"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(resposta(docZip(u"000000000000201"_s, u"resNFe_v1.01.xsd"_s, dados(u"resNFe.xml.gz.b64"_s))).toUtf8());
    // Closed before reading, so that the buffered bytes are on disk when the reader opens the file
    // by name.
    f.close();
    ASSERT_TRUE(r.LerXMLFromFile(f.fileName()));
    ASSERT_EQ(r.docZip.Count(), 1);
    EXPECT_EQ(r.docZip[0].resDFe.chDFe, kChave);
}

TEST(Distribution, RequestOfTheOtherDocumentKinds)
{
    // MDF-e: no message group and no cUFAutor; its own key group and tag.
    TDistDFeInt mdfe(u"1.00"_s, u"xmlns=\"http://www.portalfiscal.inf.br/mdfe\""_s, u""_s, u"consChMDFe"_s,
                     u"chMDFe"_s, false);
    // Set on purpose although the final constructor argument is false: the expected text below has
    // no cUFAutor.
    mdfe.cUFAutor = 35;
    mdfe.CNPJCPF = u"34128745000152"_s;
    mdfe.Chave = u"35180834128745000152580010000000011000000010"_s;
    mdfe.GerarXML();
    // tpAmb is never assigned here, so the 1 in the text is the request's initial value.
    EXPECT_EQ(mdfe.Gerador.ArquivoFormatoXML,
              u"<distDFeInt xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"1.00\"><tpAmb>1</tpAmb>"
              u"<CNPJ>34128745000152</CNPJ><consChMDFe><chMDFe>35180834128745000152580010000000011000000010</chMDFe>"
              u"</consChMDFe></distDFeInt>"_s);
    TDistDFeInt cte(u"1.00"_s, u"xmlns=\"http://www.portalfiscal.inf.br/cte\""_s, u"cteDadosMsg"_s, u"consChCTe"_s,
                    u"chCTe"_s, true);
    cte.cUFAutor = 43;
    // Neither NSU nor key is given, so this request asks from zero, as in the second row of the
    // three forms.
    cte.CNPJCPF = u"34128745000152"_s;
    ASSERT_TRUE(cte.GerarXML());
    EXPECT_TRUE(cte.Gerador.ArquivoFormatoXML.startsWith(u"<cteDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/cte\""_s));
    EXPECT_TRUE(cte.Gerador.ArquivoFormatoXML.contains(u"<cUFAutor>43</cUFAutor>"_s));
}
