// The CF-e writer: the application form the device receives, the full document with its
// identifier and signature reference, the version gates, the items with their taxes and the alerts.
#include "documents/model/CFeW.h"
#include "CFeTestes.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include "../../support/Artifacts.h"

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;
using cfetestes::moeda;

namespace {

// Runs one writer over the model and hands back the text it built. The alerts have to be copied
// out here because the writer, and the generator inside it, end with the call. The model is taken
// by non-const reference since the writer may change it: the fuel test reads indRegra back after
// this call and finds new values. The result of GerarXml is dropped, so a test that needs it
// builds its own writer.
QString gerar(TCFe &cfe, bool aplicacao, QStringList *alertas = nullptr)
{
    TCFeW w(cfe);
    w.GerarXml(aplicacao);
    if (alertas)
        *alertas = w.Gerador.ListaDeAlertas;
    return w.Gerador.ArquivoFormatoXML;
}

// The schemas written from the layout tables of the CF-e (the published ones are not shipped).
QString esquema(bool aplicacao)
{
    // Both forms have their own schema, and the flag has the same meaning as in gerar: true for
    // what the application sends, false for the complete document. A test must pass the same value
    // to both, or the text is held against the schema of the other form.
    return esquemas::raizRepositorio() + (aplicacao ? u"/tests/data/cfe/CFeAplicacao_derivado.xsd"_s
                                                     : u"/tests/data/cfe/CFeCompleto_derivado.xsd"_s);
}

// Matches by substring, so an expected alert may leave out the end of the message. An empty
// fragment is contained in any alert, which is why CFeWImpostos tests for an empty expectation
// before it calls this; with no alerts at all the answer is false.
bool contem(const QStringList &alertas, const QString &trecho)
{
    for (const QString &a : alertas)
        if (a.contains(trecho))
            return true;
    return false;
}

} // namespace

// Equality on the full text pins what the contains checks elsewhere cannot: the order of the
// elements, the empty dest group that is still written, and the number formats. The quantity 2
// becomes 2.0000, the price 12.50 keeps two places, the till number is 001, and the nine digits of
// the IE are followed by three spaces to fill twelve positions.
TEST(CFeW, AplicacaoV009_TextoExatoDoQueODispositivoRecebe)
{
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe, "0.09");
    QStringList alertas;
    const QString xml = gerar(cfe, true, &alertas);
    EXPECT_EQ(xml,
              u"<CFe><infCFe versaoDadosEnt=\"0.09\"><ide><CNPJ>16716114000172</CNPJ>"
              u"<signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC><numeroCaixa>001</numeroCaixa></ide>"
              u"<emit><CNPJ>11222333000181</CNPJ><IE>123456789   </IE><indRatISSQN>N</indRatISSQN></emit><dest></dest>"
              u"<det nItem=\"1\"><prod><cProd>0001</cProd><cEAN>7891000315507</cEAN><xProd>ARROZ TIPO 1 5KG</xProd>"
              u"<NCM>10063021</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>12.50</vUnCom>"
              u"<indRegra>A</indRegra></prod><imposto><vItem12741>3.35</vItem12741><ICMS><ICMSSN102><Orig>0</Orig>"
              u"<CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISSN><CST>49</CST></PISSN></PIS><COFINS><COFINSSN>"
              u"<CST>49</CST></COFINSSN></COFINS></imposto></det><total><vCFeLei12741>3.35</vCFeLei12741></total>"
              u"<pgto><MP><cMP>01</cMP><vMP>30.00</vMP></MP></pgto></infCFe></CFe>"_s);
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join(u'\n').toStdString();
    // Comparing with an empty list, instead of asking whether the result is empty, makes gtest
    // print the validator's messages when the document does not pass.
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquema(true)), QStringList());
    testsupport::guardaArtefato(u"cfe/aplicacao-v009.xml"_s, xml.toUtf8());
}

// Uses the writer directly because the test needs three things from one run: the result of
// GerarXml, the text, and the file name derived afterwards from the same model.
TEST(CFeW, Completo_IdComPrefixoReferenciaDaAssinaturaENomeDoArquivo)
{
    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    TCFeW w(cfe);
    EXPECT_TRUE(w.GerarXml(false)) << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = w.Gerador.ArquivoFormatoXML;
    const QString chave = u"35170611222333000181590009000012310000011234"_s;
    // The opening is checked as one piece so that the attribute order counts too. The Id is the
    // prefix CFe followed by the 44 digits of the key, whose first two, 35, appear again as cUF.
    EXPECT_TRUE(xml.startsWith(u"<CFe><infCFe versao=\"0.09\" versaoDadosEnt=\"0.09\" versaoSB=\"010000\" Id=\"CFe"_s +
                               chave + u"\"><ide><cUF>35</cUF>"_s))
        << xml.left(160).toStdString();
    // The reference has to be # plus the exact Id of infCFe, prefix included. With the bare key
    // the signature would point at an element that does not exist in the document.
    EXPECT_TRUE(xml.contains(u"<Reference URI=\"#CFe"_s + chave + u'"')) << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(u"</Signature></CFe>"_s));
    // The model keeps the bare key; only the document carries the prefix.
    EXPECT_EQ(cfe.infCFe.ID, chave);
    // The name starts from the bare key as well, so it carries no CFe in front; it would if the
    // writer had stored the prefixed identifier in the model.
    EXPECT_EQ(w.ObterNomeArquivo(), chave + u"-cfe.xml"_s);
    // Change is one of the values kept for the complete document;
    // Aplicacao_ItemSemValoresDoDispositivo requires the same tag to be missing from the
    // application's form.
    EXPECT_TRUE(xml.contains(u"<vTroco>5.00</vTroco>"_s));
    // The street number is padded with zeros to three digits, here 007, by the same rule that
    // turns 12 into 012 in the delivery group below.
    EXPECT_TRUE(xml.contains(u"<enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>007</nro>"_s));
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquema(false)), QStringList());
    testsupport::guardaArtefato(u"cfe/completo-v009.xml"_s, xml.toUtf8());
}

TEST(CFeW, AssinaturaIncompleta_NaoGeraSignature)
{
    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    // One empty field is enough to drop the whole block. The check searches for the tag without
    // its closing bracket, so it also catches SignatureValue and any other element whose name
    // begins that way.
    cfe.signature.X509Certificate.clear();
    EXPECT_FALSE(gerar(cfe, false).contains(u"<Signature"_s));
}

// ---- version gates -------------------------------------------------------------------------------

struct CasoVersao {
    // Serves as the gtest parameter name and as part of the artifact's file name, so it must be
    // unique in the table and made of letters and digits.
    const char *nome;
    // Passed as text to the function that fills the model; the writer then decides from the model
    // which fields this layout has.
    const char *versao;
    // The fisco notes change place between layouts: inside infAdic in the 0.07 row, at document
    // level in the later ones. In each row exactly one of this flag and the next is true.
    bool obsFiscoEmInfAdic;
    bool obsFiscoNoDocumento;
    bool cest;
    bool cAut;
    // True where an empty barcode is written as the words SEM GTIN. False means that the cEAN
    // element is absent, not that it is written empty.
    bool semGtin;
    bool cANP;
};

class CFeWVersoes : public testing::TestWithParam<CasoVersao> {};

// Sets the gated fields the same way for each version, so that a field's presence in the text
// depends on the layout alone. The schema check at the end shows that the fields left out are not
// missed and those written are in their place.
TEST_P(CFeWVersoes, GruposECamposPorVersao)
{
    const CasoVersao &c = GetParam();
    TCFe cfe;
    cfetestes::preencherCompleto(cfe, c.versao);
    cfe::TProd &p = cfe.Det[0].Prod;
    p.CEST = u"1234567"_s;
    // Emptied on purpose: the 0.10 row expects SEM GTIN in its place, while the older rows expect
    // no cEAN at all.
    p.cEAN.clear();
    p.cANP = 210203001;
    cfe.Pagto[0].cAut = u"AUT123"_s;
    // Gives infAdic some content in each version. The later layouts move the fisco notes out of
    // the group, and the search for its closing tag below needs the group to be there.
    cfe.InfAdic.infCpl = u"Obrigado"_s;
    // The same note goes into both lists, so the text shows which of the two the layout reads.
    for (auto *lista : {&cfe.InfAdic.obsFisco, &cfe.obsFisco}) {
        cfe::TobsFiscoCollectionItem &o = *lista->New();
        o.xCampo = u"xCampo1"_s;
        o.xTexto = u"texto"_s;
    }
    const QString xml = gerar(cfe, false);
    const qsizetype fimInfAdic = xml.indexOf(u"</infAdic>"_s);
    // ASSERT instead of EXPECT: with -1 as the position, the cuts that follow would have no
    // meaning.
    ASSERT_GE(fimInfAdic, 0);
    const QString infAdic = xml.mid(xml.indexOf(u"<infAdic>"_s), fimInfAdic);
    // The second argument of mid is a length, so the piece taken above can run on past the closing
    // tag. The left call trims it to the group itself: if infAdic opens at 1000 and closes at
    // 1100, only 100 characters are searched, and a note at document level cannot count as one
    // inside the group.
    EXPECT_EQ(infAdic.left(fimInfAdic - xml.indexOf(u"<infAdic>"_s)).contains(u"<obsFisco "_s), c.obsFiscoEmInfAdic);
    EXPECT_EQ(xml.mid(fimInfAdic).contains(u"<obsFisco xCampo=\"xCampo1\"><xTexto>texto</xTexto></obsFisco>"_s),
              c.obsFiscoNoDocumento);
    EXPECT_EQ(xml.contains(u"<CEST>1234567</CEST>"_s), c.cest);
    EXPECT_EQ(xml.contains(u"<cAut>AUT123</cAut>"_s), c.cAut);
    EXPECT_EQ(xml.contains(u"<cEAN>SEM GTIN</cEAN>"_s), c.semGtin);
    // Looks for the tag with any content. Together with the check above, it makes sure that the
    // older layouts write neither the words nor an empty barcode.
    EXPECT_EQ(xml.contains(u"<cEAN>"_s), c.semGtin);
    EXPECT_EQ(xml.contains(u"<cANP>210203001</cANP>"_s), c.cANP);
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquema(false)), QStringList());
    testsupport::guardaArtefato(u"cfe/versao-"_s + QString::fromLatin1(c.nome) + u".xml"_s, xml.toUtf8());
}

// Reading down the rows, a field that has come in stays in: CEST from 0.08, cAut from 0.09, SEM
// GTIN and cANP from 0.10. The fisco notes are the exception, moving once between 0.07 and 0.08.
INSTANTIATE_TEST_SUITE_P(Tabela, CFeWVersoes,
                         testing::Values(CasoVersao{"v007", "0.07", true, false, false, false, false, false},
                                         CasoVersao{"v008", "0.08", false, true, true, false, false, false},
                                         CasoVersao{"v009", "0.09", false, true, true, true, false, false},
                                         CasoVersao{"v010", "0.10", false, true, true, true, true, true}),
                         [](const testing::TestParamInfo<CasoVersao> &i) { return std::string(i.param.nome); });

// ---- items -----------------------------------------------------------------------------------------

TEST(CFeW, Combustivel_RegraTruncamentoEPrecoComTresCasas)
{
    // Two items in one document, each given the rule opposite to the one it should end with, so
    // neither can pass by merely keeping what the caller set.
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe);
    cfe::TProd &comb = cfetestes::novoItem(cfe, 2).Prod;
    comb.EhCombustivel = true;
    // The third decimal has to survive for fuel: 5.799 is written in full, while the ordinary item
    // in the same document still has two places, 12.50.
    comb.vUnCom = 5.799;
    comb.indRegra = irArredondamento; // what the caller set gives way to the fuel flag
    cfe.Det[0].Prod.indRegra = irTruncamento;
    const QString xml = gerar(cfe, true);
    EXPECT_TRUE(xml.contains(u"<vUnCom>5.799</vUnCom><indRegra>T</indRegra>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<vUnCom>12.50</vUnCom><indRegra>A</indRegra>"_s));
    // The writer stores the rule it applied back into the model, so after the call both items hold
    // the values that were written and not those the test assigned.
    EXPECT_EQ(comb.indRegra, irTruncamento);
    EXPECT_EQ(cfe.Det[0].Prod.indRegra, irArredondamento);
}

struct CasoImposto {
    const char *nome;
    // A plain function pointer, which a lambda converts to only if it captures nothing. It runs
    // after the complete sale has been filled in, so a case needs to set only what differs from
    // that sale.
    void (*preparar)(TCFe &);
    QString trecho;   // what the item's taxes must contain
    QString alerta;   // an alert expected, empty for none
};

class CFeWImpostos : public testing::TestWithParam<CasoImposto> {};

// A case without an expected alert must raise none and must also pass the schema. A case with one
// has only the alert and the fragment checked, and its document is stored under the invalid
// folder, apart from those that validate.
TEST_P(CFeWImpostos, GruposEAlertas)
{
    const CasoImposto &c = GetParam();
    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    c.preparar(cfe);
    QStringList alertas;
    const QString xml = gerar(cfe, false, &alertas);
    EXPECT_TRUE(xml.contains(c.trecho)) << xml.toStdString();
    if (c.alerta.isEmpty()) {
        EXPECT_TRUE(alertas.isEmpty()) << alertas.join(u'\n').toStdString();
        EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquema(false)), QStringList());
    } else {
        EXPECT_TRUE(contem(alertas, c.alerta)) << alertas.join(u'\n').toStdString();
        testsupport::guardaArtefato(u"invalid/cfe/imposto-"_s + QString::fromLatin1(c.nome) + u".xml"_s, xml.toUtf8());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CFeWImpostos,
    testing::Values(
        CasoImposto{"PISOutrComBaseEQuantidade",
                    [](TCFe &c) {
                        // Base with rate and quantity with rate are both filled. The text keeps
                        // the quantity pair alone, 2 × 0.5 = 1.00, and the alert reports the
                        // conflict; 10 and 0.0165 are not written.
                        cfe::TPIS &p = c.Det[0].Imposto.PIS;
                        p.CST = pis99;
                        p.vBC = moeda("10");
                        p.pPIS = moeda("0.0165");
                        p.qBCProd = moeda("2");
                        p.vAliqProd = moeda("0.5");
                        p.vPIS = moeda("1");
                    },
                    u"<PISOutr><CST>99</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>1.00</vPIS>"
                    u"</PISOutr>"_s,
                    u"ID:Q06/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser "
                    u"informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."_s},
        CasoImposto{"COFINSAliquota",
                    [](TCFe &c) {
                        // The rate is a fraction here, written with four places: 25 × 0.076 =
                        // 1.90. The ICMS rate further down is a percentage instead, 18.00.
                        cfe::TCOFINS &p = c.Det[0].Imposto.COFINS;
                        p.CST = cof01;
                        p.vBC = moeda("25");
                        p.pCOFINS = moeda("0.076");
                        p.vCOFINS = moeda("1.9");
                    },
                    u"<COFINSAliq><CST>01</CST><vBC>25.00</vBC><pCOFINS>0.0760</pCOFINS><vCOFINS>1.90</vCOFINS>"
                    u"</COFINSAliq>"_s,
                    QString()},
        CasoImposto{"RegimeNormalCST51",
                    [](TCFe &c) {
                        // With the normal regime the ICMS group is chosen by CST, not by CSOSN. A
                        // code with no group in the CF-e leaves an empty ICMS element and an alert
                        // that names the code.
                        c.Emit.cRegTrib = RTRegimeNormal;
                        c.Det[0].Imposto.ICMS.CST = cst51;
                    },
                    u"<ICMS></ICMS>"_s, u"ID:N07/CST(Código da situação tributária) - CST 51 não previsto para o CF-e."_s},
        CasoImposto{"RegimeNormalCST00",
                    [](TCFe &c) {
                        c.Emit.cRegTrib = RTRegimeNormal;
                        c.Det[0].Imposto.ICMS.CST = cst00;
                        // A percentage, not a fraction as in PIS and COFINS: 18 per cent of 25.00
                        // gives the 4.50 below.
                        c.Det[0].Imposto.ICMS.pICMS = moeda("18");
                        c.Det[0].Imposto.ICMS.vICMS = moeda("4.5");
                    },
                    u"<ICMS><ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS><vICMS>4.50</vICMS></ICMS00></ICMS>"_s,
                    QString()},
        CasoImposto{"RegimeNormalCST61SoDoCFe",
                    [](TCFe &c) {
                        c.Emit.cRegTrib = RTRegimeNormal;
                        // Code 61 shares the ICMS40 group, which holds just the origin and the
                        // code, so no rate or value is expected.
                        c.Det[0].Imposto.ICMS.CST = cst61;
                    },
                    u"<ICMS><ICMS40><Orig>0</Orig><CST>61</CST></ICMS40></ICMS>"_s, QString()},
        CasoImposto{"RegimeNormalCST01SoDoCFe",
                    [](TCFe &c) {
                        c.Emit.cRegTrib = RTRegimeNormal;
                        // Code 01 goes into the ICMS00 group and brings a rate with it. The
                        // expected fragment ends at the rate, as the case sets no tax value.
                        c.Det[0].Imposto.ICMS.CST = cst01;
                        c.Det[0].Imposto.ICMS.pICMS = moeda("7");
                    },
                    u"<ICMS00><Orig>0</Orig><CST>01</CST><pICMS>7.00</pICMS>"_s, QString()},
        CasoImposto{"SimplesCSOSN101ForaDaLista",
                    [](TCFe &c) { c.Det[0].Imposto.ICMS.CSOSN = csosn101; },
                    u"<ICMS></ICMS>"_s, u"CSOSN 101 não previsto para o CF-e"_s},
        CasoImposto{"ServicoSemValoresEscreveISSQN",
                    [](TCFe &c) {
                        // The nature of the operation is enough to turn the item into a service,
                        // even with each amount at zero. The fragment runs from vItem12741 to the
                        // PIS tag to show that ISSQN takes the place of ICMS and that zero amounts
                        // are written, not skipped.
                        cfe::TISSQN &s = c.Det[0].Imposto.ISSQN;
                        s.cNatOp = 1;
                        s.cMunFG = 3550308;
                    },
                    u"<imposto><vItem12741>3.35</vItem12741><ISSQN><vDeducISSQN>0.00</vDeducISSQN><vBC>0.00</vBC>"
                    u"<vAliq>000.00</vAliq><vISSQN>0.00</vISSQN><cMunFG>3550308</cMunFG><cNatOp>01</cNatOp>"
                    u"<indIncFisc>2</indIncFisc></ISSQN><PIS>"_s,
                    QString()},
        CasoImposto{"ServicoAliquota5",
                    [](TCFe &c) {
                        cfe::TISSQN &s = c.Det[0].Imposto.ISSQN;
                        s.cNatOp = 1;
                        s.cMunFG = 3550308;
                        // 5 per cent of 25.00 is 1.25. The rate is padded to three digits before
                        // the point, so 5 comes out as 005.00.
                        s.vBC = moeda("25");
                        s.vAliq = moeda("5");
                        s.vISSQN = moeda("1.25");
                    },
                    u"<vAliq>005.00</vAliq>"_s, QString()},
        CasoImposto{"ServicoMunicipioInvalido",
                    [](TCFe &c) { c.Det[0].Imposto.ISSQN.cNatOp = 1; },
                    u"<ISSQN>"_s, u"ID:U06/cMunFG(Código do Município FG) - Conteúdo inválido."_s},
        CasoImposto{"PISSTPorQuantidade",
                    [](TCFe &c) {
                        // Substitution by quantity: 2 × 0.1 = 0.20, with four places for the
                        // quantity and its rate and two for the value.
                        c.Det[0].Imposto.PISST.qBCProd = moeda("2");
                        c.Det[0].Imposto.PISST.vAliqProd = moeda("0.1");
                        c.Det[0].Imposto.PISST.vPIS = moeda("0.2");
                    },
                    u"<PISST><qBCProd>2.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.20</vPIS></PISST>"_s,
                    QString()},
        CasoImposto{"COFINSSTSemValorDeixaOValorDeFora",
                    [](TCFe &c) {
                        // The value is left unset although 25 × 0.03 would be 0.75. The writer
                        // does not calculate it, and it omits the element without an alert instead
                        // of writing a zero.
                        c.Det[0].Imposto.COFINSST.vBC = moeda("25");
                        c.Det[0].Imposto.COFINSST.pCOFINS = moeda("0.03");
                    },
                    u"<COFINSST><vBC>25.00</vBC><pCOFINS>0.0300</pCOFINS></COFINSST>"_s, QString()}),
    [](const testing::TestParamInfo<CasoImposto> &i) { return std::string(i.param.nome); });

TEST(CFeW, Aplicacao_ItemSemValoresDoDispositivo)
{
    // Starts from the complete sale and asks for the application's form, so the values that only
    // the complete document carries are present in the model and must be held back by the writer.
    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    cfe::TDetCollectionItem &det = cfe.Det[0];
    // These amounts are given values other than zero, so that a missing tag can be put down to the
    // form and not to an empty field.
    det.Prod.vRatDesc = moeda("1");
    det.Prod.vRatAcr = moeda("1");
    det.Imposto.ISSQN.cNatOp = 1;
    det.Imposto.ISSQN.cMunFG = 3550308;
    det.Imposto.ISSQN.vBC = moeda("25");
    det.Imposto.ISSQN.vISSQN = moeda("1");
    det.Imposto.PIS.CST = pis01;
    det.Imposto.PIS.vPIS = moeda("1");
    det.Imposto.COFINS.CST = cof01;
    det.Imposto.COFINS.vCOFINS = moeda("1");
    const QString xml = gerar(cfe, true);
    // Each entry is searched as the start of a tag, so the closing bracket matters in some: vItem>
    // spares vItem12741, vCFe> spares vCFeLei12741 and cRegTrib> spares cRegTribISSQN. The entry
    // vBC>25 bars just the base set above and leaves a vBC with another value alone.
    for (const char *tag : {"vProd", "vItem>", "vRatDesc", "vRatAcr", "vICMS", "vPIS", "vCOFINS", "vBC>25", "vISSQN",
                            "vTroco", "vCFe>", "ICMSTot", "xNome", "enderEmit", "cRegTrib>"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(xml.contains(u'<' + QString::fromLatin1(tag))) << xml.toStdString();
    }
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquema(true)), QStringList());
}

TEST(CFeW, QuinhentosEUmItens_AlertaDoMaximoETodosEscritos)
{
    // The filled sale already has item 1, so numbering the added ones from 2 to 501 gives 501 in
    // all, one over the limit. The alert does not cut the list short: each item is still in the
    // text.
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe);
    for (int i = 2; i <= 501; ++i)
        cfetestes::novoItem(cfe, i);
    QStringList alertas;
    const QString xml = gerar(cfe, true, &alertas);
    EXPECT_EQ(xml.count(u"<det nItem="_s), 501);
    EXPECT_TRUE(contem(alertas, u"ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo permitido - "
                                u"Máximo 500."_s))
        << alertas.join(u'\n').toStdString();
}

TEST(CFeW, OnzePagamentos_AlertaETodosEscritos)
{
    // One payment comes with the filled sale and ten are added, which makes eleven against a limit
    // of ten. As with the items, the limit raises an alert and removes nothing.
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe);
    for (int i = 0; i < 10; ++i)
        cfe.Pagto.New()->vMP = moeda("1");
    QStringList alertas;
    const QString xml = gerar(cfe, true, &alertas);
    EXPECT_EQ(xml.count(u"<MP>"_s), 11);
    EXPECT_TRUE(contem(alertas, u"ID:WA02/MP(Grupo de informações sobre Pagamento do CFe) - Número de ocorrências "
                                u"maior que o máximo permitido - Máximo 10."_s));
}

TEST(CFeW, EntregaEEmitenteComInscricaoMunicipal)
{
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe);
    cfe.Emit.IM = u"12345"_s;
    // Comes out as code 6, between IM and indRatISSQN. In the exact text of the first test, where
    // neither is set, indRatISSQN follows IE directly.
    cfe.Emit.cRegTribISSQN = RTISSMEEPP;
    cfe.Entrega.xLgr = u"RUA B"_s;
    cfe.Entrega.nro = u"12"_s;
    cfe.Entrega.xBairro = u"CENTRO"_s;
    cfe.Entrega.xMun = u"SAO PAULO"_s;
    // Not a state code, so it must raise the G07 alert. The document is not held against the
    // schema here for the same reason.
    cfe.Entrega.UF = u"XX"_s;
    QStringList alertas;
    const QString xml = gerar(cfe, true, &alertas);
    EXPECT_TRUE(xml.contains(u"<IE>123456789   </IE><IM>12345</IM><cRegTribISSQN>6</cRegTribISSQN>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<entrega><xLgr>RUA B</xLgr><nro>012</nro><xBairro>CENTRO</xBairro>"_s));
    EXPECT_TRUE(contem(alertas, u"ID:G07/UF(Sigla da UF) - Conteúdo inválido."_s)) << alertas.join(u'\n').toStdString();
}

TEST(CFeW, ObservacaoDoItemEComplementoComEspacos)
{
    TCFe cfe;
    cfetestes::preencherAplicacao(cfe);
    cfe::TobsFiscoDetCollectionItem &o = *cfe.Det[0].Prod.obsFiscoDet.New();
    o.xCampoDet = u"Cod.Produto ANVISA"_s;
    o.xTextoDet = u"1234"_s;
    // Two spaces in a row have to reach the document as they are; collapsing them would change
    // text that the caller laid out.
    cfe.InfAdic.infCpl = u"Mesa  12"_s;
    const QString xml = gerar(cfe, true);
    EXPECT_TRUE(xml.contains(u"<obsFiscoDet xCampoDet=\"Cod.Produto ANVISA\"><xTextoDet>1234</xTextoDet></obsFiscoDet>"_s))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<infAdic><infCpl>Mesa  12</infCpl></infAdic>"_s));
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquema(true)), QStringList());
}

TEST(CFeW, ListaDeServicosConferidaSoComAOpcao)
{
    // The rows pair a code with the option. With it on, 00101 passes, while the dotted form and
    // the codes 04099 and 00714 are refused. An empty code raises nothing even then, and with the
    // option off the dotted form goes through.
    struct Caso {
        const char *cListServ;
        bool validar;
        bool alerta;
    } casos[] = {{"00101", true, false}, {"01.01", true, true}, {"04099", true, true}, {"00714", true, true},
                 {"01.01", false, false}, {"", true, false}};
    for (const Caso &c : casos) {
        // The same code appears with the option on and off, so the trace names both; the code
        // alone would not tell which row failed.
        SCOPED_TRACE(std::string(c.cListServ) + (c.validar ? " com" : " sem"));
        TCFe cfe;
        cfetestes::preencherAplicacao(cfe);
        cfe::TISSQN &s = cfe.Det[0].Imposto.ISSQN;
        s.cNatOp = 1;
        s.cMunFG = 3550308;
        s.cListServ = QString::fromLatin1(c.cListServ);
        TCFeW w(cfe);
        // Must be set before GerarXml, which is why the test builds the writer itself and does not
        // go through gerar.
        w.Opcoes.ValidarListaServicos = c.validar;
        w.GerarXml(true);
        EXPECT_EQ(contem(w.Gerador.ListaDeAlertas, u"ID:U07/cListServ(Lista Prestação de Serviços) - Conteúdo inválido"_s),
                  c.alerta)
            << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    }
}

TEST(CFeW, DataEHoraDaEmissaoUmValorSo)
{
    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    // Clears the date and time that came with the filled sale, so the next line starts from no
    // value and the midnight expected after it cannot be a leftover.
    cfe.ide.setEmissao({});
    cfe.ide.setDEmi(QDate(2024, 2, 29));
    EXPECT_EQ(cfe.ide.hEmi(), QTime(0, 0));
    // Date and time share one stored value, so setting the time must keep the date already there,
    // a leap day in this case. In the text the parts keep their leading zeros: 8:05:09 becomes
    // 080509.
    cfe.ide.setHEmi(QTime(8, 5, 9));
    EXPECT_EQ(cfe.ide.dEmi(), QDate(2024, 2, 29));
    const QString xml = gerar(cfe, false);
    EXPECT_TRUE(xml.contains(u"<dEmi>20240229</dEmi><hEmi>080509</hEmi>"_s)) << xml.toStdString();
}

TEST(CFeW, ObservacoesDoFisco_OnzeEntradasECampoForaDoTamanho)
{
    TCFe cfe;
    // In this layout the fisco notes belong to the document and not to infAdic, so the list filled
    // below is the one that gets written.
    cfetestes::preencherCompleto(cfe, "0.08");
    for (int i = 0; i < 11; ++i) {
        cfe::TobsFiscoCollectionItem &o = *cfe.obsFisco.New();
        // The first name is too long, the second is two spaces and the rest are valid, c2 to c10.
        // Spaces alone count as no value, hence the second ZA02 alert. All eleven entries are
        // still written, one over the limit of ten.
        o.xCampo = i == 0 ? u"um campo de nome longo demais"_s : i == 1 ? u"  "_s : u"c%1"_s.arg(i);
        o.xTexto = u"t"_s;
    }
    QStringList alertas;
    const QString xml = gerar(cfe, false, &alertas);
    EXPECT_EQ(xml.count(u"<obsFisco "_s), 11);
    EXPECT_TRUE(contem(alertas, u"ID:ZA01/obsFisco(Observações de interesse do Fisco) - Número de ocorrências maior "
                                u"que o máximo permitido - Máximo 10."_s));
    EXPECT_TRUE(contem(alertas, u"ID:ZA02/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."_s));
    EXPECT_TRUE(contem(alertas, u"ID:ZA02/xCampo(Identificação do Campo) - Nenhum valor informado."_s));
}
