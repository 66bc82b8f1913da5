// The protocol query and number-voiding messages: the query's exact text valid against its
// schema; the voiding request's identifier, alerts and escaping (the 4.00 schemas ship no voiding
// schema, so its text is held to its fields); the authority's answer read with and without the
// request.
#include "documents/cte/component/MensagensCTe.h"

#include "support/Artifacts.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <gtest/gtest.h>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

QString esquema(const QString &nome)
{
    return esquemas::pastaEsquemas() + u"/cte/schemas/v4_0/"_s + nome;
}

TEST(MensagensCTe, ProtocolQueryIsTheExactTextAndValid)
{
    TConsSitCTe c;
    c.tpAmb = dfe::taHomologacao;
    c.chCTe = u"35261211222333000181570010000010011202420259"_s;
    c.Versao = u"4.00"_s;
    const QString xml = c.GerarXML();
    // Compared as a whole, which fixes the order of the elements, the namespace and the absence of
    // an XML declaration.
    EXPECT_EQ(xml, u"<consSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                   "<xServ>CONSULTAR</xServ><chCTe>35261211222333000181570010000010011202420259</chCTe></consSitCTe>"_s);
    testsupport::guardaArtefato(u"cte/mensagens/consSitCTe.xml"_s, xml.toUtf8());
    // The validator returns a list of errors. Joining it and comparing with an empty string makes
    // a failure print the messages themselves.
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquema(u"consSitCTe_v4.00.xsd"_s)).join(u'\n').toStdString(), "");
    EXPECT_EQ(c.ObterNomeArquivo(), u"35261211222333000181570010000010011202420259-ped-sit.xml"_s);
}

// A request that raises no alerts, from which the tests change one field at a time. The punctuated
// CNPJ, the accent, the ampersand and the line break are there to make the generator clean them
// up.
TinutCTe pedido()
{
    TinutCTe i;
    i.tpAmb = dfe::taHomologacao;
    i.cUF = 35;
    i.ano = 2024;
    i.CNPJ = u"11.222.333/0001-81"_s;
    i.modelo = 57;
    i.serie = 1;
    i.nCTIni = 10;
    i.nCTFin = 12;
    i.xJust = u"Números pulados & não usados\r\nno sistema"_s;
    return i;
}

TEST(MensagensCTe, VoidingRequestOfACnpj)
{
    TinutCTe i = pedido();
    EXPECT_TRUE(i.GerarXML()) << i.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = i.Gerador.ArquivoFormatoXML;
    testsupport::guardaArtefato(u"cte/mensagens/inutCTe.xml"_s, xml.toUtf8());
    // The pieces are "ID", state 35, the 14 digits of the CNPJ, model 57, series 001, and the two
    // numbers padded to nine digits, 000000010 and 000000012: 2+2+14+2+3+9+9 = 41.
    EXPECT_EQ(i.ID, u"ID351122233300018157001000000010000000012"_s);
    EXPECT_EQ(i.ID.size(), 41);
    EXPECT_TRUE(xml.contains(u"<ano>24</ano>"_s));
    EXPECT_EQ(i.ano, 2024); // the element is short; the field stays as given
    EXPECT_TRUE(xml.contains(u"<CNPJ>11222333000181</CNPJ>"_s));
    EXPECT_TRUE(xml.contains(u"<serie>1</serie>"_s));
    // The justification has a single ampersand, which must be escaped once and not a second time
    // when the text is assembled.
    EXPECT_EQ(xml.count(u"&amp;"_s), 1);
    EXPECT_FALSE(xml.contains(u"&amp;amp;"_s));
    // The accent is dropped and the CR LF pair becomes one semicolon.
    EXPECT_TRUE(xml.contains(u"nao usados;no sistema"_s)) << xml.toStdString();

    TinutCTe volta;
    // A request alone reads as its own infInut, as the authority's answer does.
    EXPECT_TRUE(volta.LerXMLFromString(xml));
    EXPECT_EQ(volta.ID, i.ID);
    EXPECT_EQ(volta.nCTFin, 12);
    EXPECT_EQ(volta.CNPJ, u"11222333000181"_s);
    EXPECT_EQ(volta.Versao, u"4.00"_s);
}

TEST(MensagensCTe, VoidingRequestOfACpfAndOfOtherBadValues)
{
    TinutCTe i = pedido();
    i.CNPJ = u"123.456.789-09"_s;
    EXPECT_FALSE(i.GerarXML());
    // A CPF has 11 digits where a CNPJ has 14, so the identifier is three characters short, 38
    // instead of 41. It is still built, and the problem is reported through the alerts.
    EXPECT_EQ(i.ID.size(), 38);
    const QStringList &alertas = i.Gerador.ListaDeAlertas;
    EXPECT_EQ(alertas.size(), 3) << alertas.join(u'\n').toStdString();
    EXPECT_TRUE(alertas.join(u'\n').contains(u"ID de inutilização inválido"_s));
    EXPECT_TRUE(alertas.join(u'\n').contains(u"CNPJ(MF)"_s));

    struct Caso {
        const char *nome;
        std::function<void(TinutCTe &)> mudar;
        QString trecho;
    };
    // An alert does not stop the generation: each changed value still reaches the text. The year
    // keeps its last two digits, so 2000 gives 00 and 24 stays 24.
    const Caso casos[] = {
        {"ano 2000", [](TinutCTe &p) { p.ano = 2000; }, u"<ano>00</ano>"_s},
        {"ano 24", [](TinutCTe &p) { p.ano = 24; }, u"<ano>24</ano>"_s},
        {"faixa invertida", [](TinutCTe &p) { p.nCTIni = 20; }, u"<nCTIni>20</nCTIni><nCTFin>12</nCTFin>"_s},
        {"justificativa curta", [](TinutCTe &p) { p.xJust = u"curta"_s; }, u"<xJust>curta</xJust>"_s},
        {"UF inexistente", [](TinutCTe &p) { p.cUF = 99; }, u"<cUF>99</cUF>"_s},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // A fresh request for every row, so that one change does not carry over into the next.
        TinutCTe p = pedido();
        k.mudar(p);
        const bool semAlertas = p.GerarXML();
        EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.contains(k.trecho)) << p.Gerador.ArquivoFormatoXML.toStdString();
        // The expected result is taken from the row's name: those starting with "ano" must raise
        // no alert and the others must. Renaming a row can therefore change what is tested.
        EXPECT_EQ(semAlertas, QString::fromLatin1(k.nome).startsWith(u"ano"_s));
    }
}

TEST(MensagensCTe, AnswerReadWithAndWithoutTheRequest)
{
    const QString ret =
        u"<retInutCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb>"
        "<verAplic>SP-CTe-1</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de numero homologado</xMotivo>"
        "<cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ><mod>57</mod><serie>1</serie><nCTIni>10</nCTIni>"
        "<nCTFin>12</nCTFin><dhRecbto>2024-05-02T10:20:30-03:00</dhRecbto><nProt>135240000000001</nProt>"
        "</infInut></retInutCTe>"_s;
    TRetInutCTe r;
    r.XmlRetorno = ret;
    ASSERT_TRUE(r.LerXml());
    // The infInut of the answer carries no Id, so without the request the field stays empty.
    EXPECT_EQ(r.Id, QString());
    EXPECT_EQ(r.versao, u"4.00"_s);
    EXPECT_EQ(r.cStat, 102);
    EXPECT_EQ(r.nCTFin, 12);
    EXPECT_EQ(r.nProt, u"135240000000001"_s);
    EXPECT_EQ(r.dhRecbto.date(), QDate(2024, 5, 2));

    // Another status leaves the range and protocol as they were.
    TRetInutCTe negado = r;
    negado.XmlRetorno = QString(ret).replace(u"<cStat>102</cStat>"_s, u"<cStat>241</cStat>"_s)
                            .replace(u"<nProt>135240000000001</nProt>"_s, u"<nProt>9</nProt>"_s);
    ASSERT_TRUE(negado.LerXml());
    EXPECT_EQ(negado.cStat, 241);
    EXPECT_EQ(negado.nProt, u"135240000000001"_s);

    TinutCTe i = pedido();
    i.GerarXML();
    // This text has two infInut elements, the request's and the answer's. The identifier and
    // justification must come from the first, the status and protocol from the second.
    const QString proc = u"<procInutCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"_s +
                         i.Gerador.ArquivoFormatoXML + ret + u"</procInutCTe>"_s;
    testsupport::guardaArtefato(u"cte/mensagens/procInutCTe.xml"_s, proc.toUtf8());
    TRetInutCTe comPedido;
    comPedido.XmlRetorno = proc;
    ASSERT_TRUE(comPedido.LerXml());
    EXPECT_EQ(comPedido.Id, i.ID);
    EXPECT_TRUE(comPedido.xJust.startsWith(u"Numeros pulados & nao usados"_s)) << comPedido.xJust.toStdString();
    // The same text read from the request's side fills its own fields and the answer nested in it.
    TinutCTe lido;
    EXPECT_TRUE(lido.LerXMLFromString(proc));
    EXPECT_EQ(lido.ID, i.ID);
    EXPECT_EQ(lido.RetInutCTe.cStat, 102);
    EXPECT_EQ(lido.RetInutCTe.nProt, u"135240000000001"_s);
    // Text that is not well formed is reported by the return value, without an exception.
    EXPECT_FALSE(lido.LerXMLFromString(u"<naoXml"_s));
}

} // namespace
