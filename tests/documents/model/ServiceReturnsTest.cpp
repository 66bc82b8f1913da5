// The readers of the tax authorities' answers (batch submission, receipt query, taxpayer query,
// CSC administration) and the CSC request, on small answers written after the published layouts.
// Answers of services with a published schema are checked against it before they are read.
#include "documents/model/AdmCSCNFCe.h"
#include "documents/model/RetConsCad.h"
#include "documents/model/RetConsReciDFe.h"
#include "documents/model/RetEnvDFe.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include "platform/base/Clock.h"
#include "support/Artifacts.h"

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

const QString kNs = u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s;
// Three different 44-digit keys, so a check by position shows which protocol landed where.
const QString kChaves[] = {u"35180834128745000152550010000476861118934859"_s,
                           u"35180834128745000152550010000476121675985748"_s,
                           u"35180834128745000152550010000474491454651420"_s};

// Points into the nfe-pl010 package. The taxpayer query case builds its own path, because its
// answer follows an older package.
QString esquemaNFe(const QString &arquivo)
{
    return esquemas::pastaEsquemas() + u"/nfe-pl010/"_s + arquivo;
}

// Builds one protocol whose last digit of Id and nProt, and whose minute, come from n: 2 gives
// nProt 135180000000002 and the time 10:02:00. Keep n to one digit, since 10 would make the minute
// 010 and break both the date and the schema check.
QString protNFe(const QString &chave, int n)
{
    return u"<protNFe versao=\"4.00\"><infProt Id=\"ID13518000000000%1\"><tpAmb>2</tpAmb>"
           u"<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>%2</chNFe><dhRecbto>2018-08-01T10:0%1:00-03:00</dhRecbto>"
           u"<nProt>13518000000000%1</nProt><digVal>ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=</digVal><cStat>100</cStat>"
           u"<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"_s.arg(n).arg(chave);
}

QString retConsReci(int cStat, const QString &protocolos)
{
    // The arg call binds to this literal alone, before the pieces are joined, so a percent sign
    // inside protocolos is not taken for a placeholder.
    return u"<retConsReciNFe "_s + kNs + u" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
           u"<nRec>351000012345678</nRec><cStat>%1</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
           u"<dhRecbto>2018-08-01T10:00:00-03:00</dhRecbto><cMsg>12</cMsg><xMsg>Aviso</xMsg>"_s.arg(cStat) +
           protocolos + u"</retConsReciNFe>"_s;
}

} // namespace

TEST(ServiceReturns, RetEnvDFe_ReadsTheReceiptOfAValidAnswer)
{
    const QString xml = u"<retEnviNFe "_s + kNs +
                        u" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>103</cStat>"
                        u"<xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
                        u"<dhRecbto>2018-08-01T10:00:00-03:00</dhRecbto><infRec><nRec>351000012345678</nRec>"
                        u"<tMed>1</tMed></infRec></retEnviNFe>"_s;
    // The sample is checked first, so a later failure points at the reader and not at a badly
    // written answer. An empty list means no schema errors, and ASSERT stops the case otherwise.
    ASSERT_EQ(esquemas::validar(xml.toUtf8(), esquemaNFe(u"retEnviNFe_v4.00.xsd"_s)), QStringList());
    TretEnvDFe r;
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, u"4.00"_s);
    EXPECT_EQ(r.tpAmb, TDAZuTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.verAplic, u"SP_NFE_PL009_V4"_s);
    EXPECT_EQ(r.cStat, 103);
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.infRec.nRec, u"351000012345678"_s);
    EXPECT_EQ(r.infRec.tMed, 1);
    // The 4.00 answer has the receipt time beside infRec, not inside it.
    EXPECT_EQ(r.infRec.dhRecbto, QDateTime(QDate(2018, 8, 1), QTime(10, 0)));
}

TEST(ServiceReturns, RetEnvDFe_PrefixesIgnoredAndBadAnswersRefused)
{
    TretEnvDFe r;
    r.XmlRetorno = u"<n:retEnviNFe xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><n:tpAmb>1</n:tpAmb>"
                   u"<n:cStat>225</n:cStat><n:xMotivo>Rejeição: Falha no Schema</n:xMotivo></n:retEnviNFe>"_s;
    // True means the answer could be read, not that the batch was accepted: 225 is a rejection.
    // Such an answer has no infRec, so the receipt stays empty and its time 0.
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 225);
    EXPECT_EQ(r.xMotivo, u"Rejeição: Falha no Schema"_s);
    EXPECT_TRUE(r.infRec.nRec.isEmpty());
    EXPECT_EQ(r.infRec.tMed, 0);
    // The second text breaks off after a readable 103. Finding 0 afterwards shows that neither
    // this partial value nor the 225 read before is left in the object.
    for (const QString &ruim : {u""_s, u"<retEnviNFe><cStat>103"_s}) {
        SCOPED_TRACE(ruim.toStdString());
        r.XmlRetorno = ruim;
        EXPECT_FALSE(r.LerXml());
        EXPECT_EQ(r.cStat, 0); // nothing of the earlier answer remains
    }
}

TEST(ServiceReturns, RetConsReci_104WithThreeProtocolsGivesThreeInOrder)
{
    // The protocols are numbered 1 to 3 in document order, so a list that was reversed or sorted
    // by key would fail the loop below.
    const QString xml = retConsReci(104, protNFe(kChaves[0], 1) + protNFe(kChaves[1], 2) + protNFe(kChaves[2], 3));
    ASSERT_EQ(esquemas::validar(xml.toUtf8(), esquemaNFe(u"retConsReciNFe_v4.00.xsd"_s)), QStringList());
    // The document kind given here decides the element names looked for: retConsReciNFe as root,
    // protNFe for the protocols and chNFe for the key, which lands in the neutral chDFe.
    TRetConsReciDFe r(u"NFe"_s);
    // This reader takes its text through Leitor.Arquivo, whereas the other answers in these tests
    // go into XmlRetorno.
    r.Leitor.Arquivo = xml;
    ASSERT_TRUE(r.LerXML());
    EXPECT_EQ(r.versao, u"4.00"_s);
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.nRec, u"351000012345678"_s);
    EXPECT_EQ(r.cStat, 104);
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.cMsg, 12);
    EXPECT_EQ(r.xMsg, u"Aviso"_s);
    ASSERT_EQ(r.ProtDFe.Count(), 3);
    // The list counts from 0 and the samples from 1, hence i + 1: item 0 carries the Id ending in
    // 1 and the time 10:01.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TProtDFeCollectionItem &p = r.ProtDFe[i];
        EXPECT_EQ(p.chDFe, kChaves[i]);
        EXPECT_EQ(p.Id, u"ID13518000000000%1"_s.arg(i + 1));
        EXPECT_EQ(p.nProt, u"13518000000000%1"_s.arg(i + 1));
        EXPECT_EQ(p.cStat, 100);
        EXPECT_EQ(p.tpAmb, taHomologacao);
        // The expected time is built from the clock digits of the answer, without its -03:00
        // offset.
        EXPECT_EQ(p.dhRecbto, QDateTime(QDate(2018, 8, 1), QTime(10, i + 1)));
        EXPECT_EQ(p.digVal, u"ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk="_s);
        // XMLprotDFe holds the protocol's own markup from its opening to its closing tag, with
        // nothing of the neighbouring protocols around it.
        EXPECT_TRUE(p.XMLprotDFe.startsWith(u"<protNFe"_s)) << p.XMLprotDFe.toStdString();
        EXPECT_TRUE(p.XMLprotDFe.contains(kChaves[i]));
        EXPECT_TRUE(p.XMLprotDFe.endsWith(u"</protNFe>"_s));
    }
    // A second answer on the same object replaces the list.
    r.Leitor.Arquivo = retConsReci(104, protNFe(kChaves[2], 3));
    // If reading appended to the list, the count would now be 4.
    ASSERT_TRUE(r.LerXML());
    EXPECT_EQ(r.ProtDFe.Count(), 1);
}

TEST(ServiceReturns, RetConsReci_105HasNoProtocolsAndMissingRootIsRefused)
{
    TRetConsReciDFe r(u"NFe"_s);
    // The protocol is put in the text on purpose. With status 105 the reader leaves it out, so the
    // empty list follows from the status and not from a missing element.
    r.Leitor.Arquivo = retConsReci(105, protNFe(kChaves[0], 1));
    ASSERT_TRUE(r.LerXML());
    EXPECT_EQ(r.cStat, 105);
    EXPECT_EQ(r.ProtDFe.Count(), 0);

    // A well-formed answer of another service: its 104 must not be picked up, and the 105 read
    // before must be cleared as well.
    r.Leitor.Arquivo = u"<retEnviNFe "_s + kNs + u"><cStat>104</cStat></retEnviNFe>"_s;
    EXPECT_FALSE(r.LerXML());
    EXPECT_EQ(r.cStat, 0);
}

TEST(ServiceReturns, RetConsReci_PrefixedAnswerAndProtocolWithoutInfProt)
{
    TRetConsReciDFe r(u"NFe"_s);
    // The root sits inside a SOAP body and has a prefix, and must still be found. The first
    // protocol has no infProt but keeps its place in the list, with its markup stored and its key
    // empty, so the second one's data does not slide into position 0. The status -5 checks that
    // the sign is kept.
    r.Leitor.Arquivo = u"<soap:Body xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                       u"<a:retConsReciNFe xmlns:a=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                       u"<a:cStat>104</a:cStat><a:protNFe versao=\"4.00\"></a:protNFe>"
                       u"<a:protNFe versao=\"4.00\"><a:infProt><a:chNFe>%1</a:chNFe><a:cStat>-5</a:cStat></a:infProt>"
                       u"</a:protNFe></a:retConsReciNFe></soap:Body>"_s.arg(kChaves[0]);
    ASSERT_TRUE(r.LerXML());
    ASSERT_EQ(r.ProtDFe.Count(), 2);
    EXPECT_TRUE(r.ProtDFe[0].chDFe.isEmpty());
    EXPECT_FALSE(r.ProtDFe[0].XMLprotDFe.isEmpty());
    EXPECT_EQ(r.ProtDFe[1].chDFe, kChaves[0]);
    EXPECT_EQ(r.ProtDFe[1].cStat, -5);
}

TEST(ServiceReturns, RetConsCad_ReadsRegistrationsOfAValidAnswer)
{
    // Builds one registration. The name goes into the markup as given, so the caller must pass it
    // escaped, as with LOJA &amp; CIA. Without endereco the whole ender group is left out, not
    // written empty.
    auto cadastro = [](const QString &cnpj, const QString &nome, bool endereco) {
        return u"<infCad><IE>110042490114</IE><CNPJ>"_s + cnpj +
               u"</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe>"
               u"<xNome>"_s + nome + u"</xNome><xRegApur>NORMAL</xRegApur><CNAE>4711302</CNAE>"
               u"<dIniAtiv>2001-05-10</dIniAtiv><dUltSit>2019-01-02</dUltSit>"_s +
               (endereco ? u"<ender><xLgr>RUA A</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
                           u"<xMun>SAO PAULO</xMun><CEP>1001000</CEP></ender>"_s
                         : QString()) +
               u"</infCad>"_s;
    };
    // The registrations come with, without and with an address, in that order, so address data
    // carried over from one item to the next would show in the second. The first CNPJ has 13
    // digits, both in the header and in its registration.
    const QString xml = u"<retConsCad "_s + kNs +
                        u" versao=\"2.00\"><infCons><verAplic>SP-CAD_1</verAplic><cStat>111</cStat>"
                        u"<xMotivo>Consulta cadastro com uma ocorrência</xMotivo><UF>SP</UF><CNPJ>4128745000152</CNPJ>"
                        u"<dhCons>2024-03-01T10:20:30-03:00</dhCons><cUF>35</cUF>"_s +
                        cadastro(u"4128745000152"_s, u"LOJA &amp; CIA"_s, true) +
                        cadastro(u"34128745000152"_s, u"FILIAL"_s, false) + cadastro(u"34128745000233"_s, u"OUTRA"_s, true) +
                        u"</infCons></retConsCad>"_s;
    // An answer of the older package's form, whose CNPJ could lose its leading zero: the newer
    // package takes fourteen characters only, so the answer is checked (and not kept as an
    // artefact) against the older one.
    ASSERT_EQ(esquemas::Validador(esquemas::pastaEsquemas() + u"/nfe-pl009/retConsCad_v2.00.xsd"_s).erros(xml.toUtf8()),
              QStringList());
    TRetConsCad r;
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXML());
    EXPECT_EQ(r.versao, u"2.00"_s);
    EXPECT_EQ(r.cStat, 111);
    EXPECT_EQ(r.CNPJ, u"04128745000152"_s); // 13 digits get their leading zero back
    EXPECT_EQ(r.dhCons, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    EXPECT_EQ(r.cUF, 35);
    ASSERT_EQ(r.InfCad.Count(), 3);
    EXPECT_EQ(r.InfCad[0].CNPJ, u"04128745000152"_s);
    // The entity in the answer is decoded: &amp; is read as a plain ampersand.
    EXPECT_EQ(r.InfCad[0].xNome, u"LOJA & CIA"_s);
    EXPECT_EQ(r.InfCad[0].CNAE, 4711302);
    EXPECT_EQ(r.InfCad[0].indCredCTe, 4);
    EXPECT_EQ(r.InfCad[0].dIniAtiv, QDate(2001, 5, 10));
    EXPECT_EQ(r.InfCad[0].cMun, 3550308);
    EXPECT_EQ(r.InfCad[0].CEP, 1001000);
    EXPECT_EQ(r.InfCad[1].xNome, u"FILIAL"_s);
    EXPECT_TRUE(r.InfCad[1].xLgr.isEmpty());
    // With no ender group the municipality code is 0 and the street empty, not the 3550308 and RUA
    // A of the item before.
    EXPECT_EQ(r.InfCad[1].cMun, 0);
    EXPECT_EQ(r.InfCad[2].xMun, u"SAO PAULO"_s);
}

TEST(ServiceReturns, RetConsCad_PaddingPrefixesAndStaleData)
{
    TRetConsCad r;
    // The ten-digit CPF is padded to eleven, in the header and in the registration alike. The
    // empty CNPJ must stay empty: padding it too would turn an absent number into fourteen zeros.
    // The namespace is an arbitrary one, and the answer is still read.
    r.XmlRetorno = u"<c:retConsCad xmlns:c=\"urn:x\" versao=\"2.00\"><c:infCons><c:cStat>111</c:cStat>"
                   u"<c:CPF>1234567890</c:CPF><c:infCad><c:CNPJ></c:CNPJ><c:CPF>1234567890</c:CPF></c:infCad>"
                   u"</c:infCons></c:retConsCad>"_s;
    ASSERT_TRUE(r.LerXML());
    EXPECT_EQ(r.CPF, u"01234567890"_s);
    ASSERT_EQ(r.InfCad.Count(), 1);
    EXPECT_TRUE(r.InfCad[0].CNPJ.isEmpty());
    EXPECT_EQ(r.InfCad[0].CPF, u"01234567890"_s);
    // An answer without infCons is no success, and the earlier registrations are not kept.
    r.XmlRetorno = u"<retConsCad versao=\"2.00\"><cStat>999</cStat></retConsCad>"_s;
    // The 999 stands directly under the root, outside infCons, so it is not taken as the status
    // and cStat ends at 0.
    EXPECT_FALSE(r.LerXML());
    EXPECT_EQ(r.InfCad.Count(), 0);
    EXPECT_EQ(r.cStat, 0);
}

// The CSC administration has no published schema: the request follows the manual's layout
// (admCscNFCe: tpAmb, indOp, raizCNPJ, and dadosCsc with idCsc and codigoCsc for a revocation).
TEST(ServiceReturns, AdmCSC_RequestsInTheManualsLayout)
{
    // indOP is left unset here, and the text shows indOp 1: a new request is a query. A query is
    // written without the dadosCsc group.
    TAdmCSCNFCe consulta;
    consulta.tpAmb = taHomologacao;
    consulta.raizCNPJ = u"34128745"_s;
    ASSERT_TRUE(consulta.GerarXml());
    EXPECT_EQ(consulta.Xml(), u"<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb>"
                              u"<indOp>1</indOp><raizCNPJ>34128745</raizCNPJ></admCscNFCe>"_s);
    testsupport::guardaArtefato(u"csc/"_s + testsupport::nomeDoCaso() + u"-consulta.xml"_s, consulta.Xml().toUtf8());

    // tpAmb is left unset this time and is written as 1, so a caller who wants the test
    // environment has to set it, as the query above does. The revocation is written as indOp 3,
    // and idCsc 2 is padded to six digits, 000002.
    TAdmCSCNFCe revoga;
    revoga.indOP = ioRevogaCSC;
    revoga.raizCNPJ = u"34128745"_s;
    revoga.idCsc = 2;
    revoga.codigoCsc = u"A1B2<&>C3D4E5F6G7"_s;
    ASSERT_TRUE(revoga.GerarXml());
    // The secret goes escaped: a character of markup cannot change the message.
    EXPECT_EQ(revoga.Xml(), u"<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>1</tpAmb>"
                            u"<indOp>3</indOp><raizCNPJ>34128745</raizCNPJ><dadosCsc><idCsc>000002</idCsc>"
                            u"<codigoCsc>A1B2&lt;&amp;&gt;C3D4E5F6G7</codigoCsc></dadosCsc></admCscNFCe>"_s);

    testsupport::guardaArtefato(u"csc/"_s + testsupport::nomeDoCaso() + u"-revogacao.xml"_s, revoga.Xml().toUtf8());

    // What may be logged or kept on disk carries no secret.
    EXPECT_EQ(OcultarCSC(revoga.Xml()), revoga.Xml().replace(u"A1B2&lt;&amp;&gt;C3D4E5F6G7"_s, u"********"_s));
    // The mask has to hit both occurrences, with or without a prefix or attributes, and leave the
    // tags around them as they were.
    EXPECT_EQ(OcultarCSC(u"<r><n:codigoCsc a=\"1\">SEGREDO</n:codigoCsc><codigoCsc>OUTRO</codigoCsc></r>"_s),
              u"<r><n:codigoCsc a=\"1\">********</n:codigoCsc><codigoCsc>********</codigoCsc></r>"_s);

    // The file name is made from the current time, so the clock is fixed: 1 March 2024, 09:08:07
    // becomes 20240301090807.
    base::ClockOverride relogio(QDateTime(QDate(2024, 3, 1), QTime(9, 8, 7)));
    EXPECT_EQ(revoga.ObterNomeArquivo(), u"20240301090807-ped-csc.xml"_s);
}

TEST(ServiceReturns, RetAdmCSC_ReadsCodesInOrder)
{
    TRetAdmCSCNFCe r;
    r.XmlRetorno = u"<retAdmCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb>"
                   u"<indOp>1</indOp><cStat>150</cStat><xMotivo>Consulta CSC realizada</xMotivo>"
                   u"<dadosCsc><idCsc>000001</idCsc><codigoCsc>CODIGO1</codigoCsc></dadosCsc>"
                   u"<dadosCsc><idCsc>000002</idCsc><codigoCsc>CODIGO2</codigoCsc></dadosCsc></retAdmCscNFCe>"_s;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.indOP, ioConsultaCSC);
    EXPECT_EQ(r.cStat, 150);
    ASSERT_EQ(r.dadosCsc.Count(), 2);
    // The six-digit text 000001 is read as the number 1, the reverse of the padding in the
    // request.
    EXPECT_EQ(r.dadosCsc[0].idCsc, 1);
    EXPECT_EQ(r.dadosCsc[1].codigoCsc, u"CODIGO2"_s);

    // An indOp of 9 matches no known operation. The answer is still read, with the operation given
    // as a query, and the two codes of the previous answer are gone.
    r.XmlRetorno = u"<x:retAdmCscNFCe xmlns:x=\"urn:x\"><x:indOp>9</x:indOp><x:cStat>151</x:cStat></x:retAdmCscNFCe>"_s;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.indOP, ioConsultaCSC);
    EXPECT_EQ(r.cStat, 151);
    EXPECT_EQ(r.dadosCsc.Count(), 0);
    r.XmlRetorno = u"não é XML"_s;
    EXPECT_FALSE(r.LerXml());
}

TEST(ServiceReturns, RetConsReci_OtherDocumentKindsByTheirTag)
{
    TRetConsReciDFe r(u"CTe"_s);
    // With the kind CTe the key comes from chCTe. The protNFe at the end belongs to another kind
    // and must not be counted, although it sits in the same answer.
    r.Leitor.Arquivo = u"<retConsReciCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><cStat>104</cStat>"
                       u"<protCTe versao=\"3.00\"><infProt Id=\"CTe123\"><chCTe>43180834128745000152570010000000011000000010"
                       u"</chCTe><nProt>143180000000001</nProt><cStat>100</cStat></infProt></protCTe>"
                       u"<protNFe><infProt><chNFe>x</chNFe></infProt></protNFe></retConsReciCTe>"_s;
    ASSERT_TRUE(r.LerXML());
    ASSERT_EQ(r.ProtDFe.Count(), 1);
    EXPECT_EQ(r.ProtDFe[0].chDFe, u"43180834128745000152570010000000011000000010"_s);
    EXPECT_EQ(r.ProtDFe[0].nProt, u"143180000000001"_s);
}
