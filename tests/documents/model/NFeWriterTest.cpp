// The NF-e writer: frame, identification, parties, items and products of small documents, the key
// written back into the model, the writer's own alerts, and whole documents against nfe_v4.00.xsd.
#include "documents/dfe/FusoHorario.h"
#include "documents/model/NFeW.h"
#include "platform/base/Clock.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// Switches the shared time-zone setting to tzPCN for as long as the object lives and puts the
// earlier setting back when it goes out of scope. A test that expects a fixed offset such as
// -03:00 declares it before the writer runs; without it the written time would depend on whatever
// mode is in force at that moment.
class ComFusoDaUF {
public:
    // The copy is taken in the initializer list, so it holds the setting as it was before the
    // constructor body changes the mode.
    ComFusoDaUF() : m_anterior(TimeZoneConfNFe()) { TimeZoneConfNFe().ModoDeteccao = tzPCN; }
    ~ComFusoDaUF() { TimeZoneConfNFe() = m_anterior; }

private:
    // Held by value: a reference would follow the change to the shared setting and leave nothing
    // to restore.
    TTimeZoneConf m_anterior;
};

// Takes amounts with cents as text, so that a value such as 0.54 does not pass through a double,
// which cannot hold it exactly.
Currency c(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

// A small sale of one item with its taxes, totals and payment, as the issuing screens fill it.
void preencherNFe(TNFe &nfe, int modelo = 55, double versao = 4.0)
{
    // The version decides the layout the writer follows: the same data gives different fields at
    // 1.10, 2.00, 3.10 and 4.00, and the layout tests rely on changing nothing else here.
    nfe.infNFe.Versao = versao;
    TIde &ide = nfe.Ide;
    // State 35 opens the access key and goes with the -03:00 offset the tests expect on the
    // written dates.
    ide.cUF = 35;
    ide.cNF = 45465142;
    ide.natOp = u"Venda de mercadoria"_s;
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 47449;
    // Carries no offset of its own. The writer turns it into 2018-08-08T10:25:10-03:00 under
    // tzPCN, and its year and month become the 1808 in the access key.
    ide.dEmi = QDateTime(QDate(2018, 8, 8), QTime(10, 25, 10));
    ide.tpNF = tnSaida;
    ide.idDest = doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
    ide.tpEmis = teNormal;
    ide.tpAmb = taProducao;
    ide.finNFe = fnNormal;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcPresencial;
    ide.procEmi = peAplicativoContribuinte;
    ide.verProc = u"1.0"_s;
    TEmit &e = nfe.Emit;
    e.CNPJCPF = u"34128745000152"_s;
    e.xNome = u"Loja de Teste Ltda"_s;
    e.EnderEmit.xLgr = u"Rua A"_s;
    e.EnderEmit.nro = u"10"_s;
    e.EnderEmit.xBairro = u"Centro"_s;
    e.EnderEmit.cMun = 3550308;
    e.EnderEmit.xMun = u"Sao Paulo"_s;
    e.EnderEmit.UF = u"SP"_s;
    // Being a number, the postal code loses its leading zero here; the expected output is padded
    // back to eight digits, 01001000.
    e.EnderEmit.CEP = 1001000;
    // The dots are deliberate: the expected XML holds the digits alone, 111222333444. The CFOP
    // 5.102 below exercises the same rule and comes out as 5102.
    e.IE = u"111.222.333.444"_s;
    e.CRT = crtRegimeNormal;
    // Only model 55 gets a recipient. A model 65 document starts without one, so a test that wants
    // a consumer on it has to add the fields itself.
    if (modelo == 55) {
        TDest &d = nfe.Dest;
        d.CNPJCPF = u"11222333000181"_s;
        d.xNome = u"Cliente"_s;
        d.EnderDest.xLgr = u"Rua B"_s;
        d.EnderDest.nro = u"20"_s;
        d.EnderDest.xBairro = u"Bairro"_s;
        d.EnderDest.cMun = 3550308;
        d.EnderDest.xMun = u"Sao Paulo"_s;
        d.EnderDest.UF = u"SP"_s;
        d.indIEDest = inNaoContribuinte;
    }
    TDetCollectionItem *item = nfe.Det.New();
    TProd &p = item->Prod;
    p.nItem = 1;
    p.cProd = u"001"_s;
    p.xProd = u"Produto"_s;
    p.NCM = u"22021000"_s;
    p.CFOP = u"5.102"_s;
    p.uCom = u"UN"_s;
    // The figures agree with one another: 2 units at 1.50 make 3.00, and 18% of 3.00 is the 0.54
    // of ICMS. With a single item, the totals and the payment below repeat the same 3.00 and 0.54,
    // so keep them in step when changing a price.
    p.qCom = Currency(2);
    p.vUnCom = 1.5;
    p.vProd = Currency(3);
    p.uTrib = u"UN"_s;
    p.qTrib = Currency(2);
    p.vUnTrib = 1.5;
    TICMS &icms = item->Imposto.ICMS;
    icms.CST = cst00;
    icms.vBC = Currency(3);
    icms.pICMS = Currency(18);
    icms.vICMS = c("0.54");
    item->Imposto.PIS.CST = pis07;
    item->Imposto.COFINS.CST = cof07;
    TICMSTot &t = nfe.Total.ICMSTot;
    t.vBC = Currency(3);
    t.vICMS = c("0.54");
    t.vProd = Currency(3);
    t.vNF = Currency(3);
    nfe.Transp.modFrete = mfSemFrete;
    TpagCollectionItem *pag = nfe.pag.New();
    pag->tPag = fpDinheiro;
    pag->vPag = Currency(3);
}

void assinar(TNFe &nfe)
{
    // Fixed texts, not computed from the document. They let the signature group pass the schema,
    // which checks the form of the values and not whether they match the content. The tests that
    // validate against the schema call this before GerarXml.
    nfe.signature.DigestValue = u"mtUbXNIGEhdxdsGQncKQz7/Op40="_s;
    nfe.signature.SignatureValue = u"YWJjZA=="_s;
    nfe.signature.X509Certificate = u"YWJjZA=="_s;
}

// The first element `tag` of the text, from its opening to its closing tag.
QString grupo(const QString &xml, const QString &tag)
{
    // The class [ >] after the name stops a longer tag that begins with the same letters from
    // matching. The lazy .*? ends at the first closing tag, so a group that contains another of
    // the same name would be cut short, and a self-closed element such as <tag/> is not found.
    const QRegularExpression re(u"<"_s + tag + u"[ >].*?</"_s + tag + u">"_s,
                                QRegularExpression::DotMatchesEverythingOption);
    // Without a match this is a null string, which compares equal to QString(); the recipient
    // cases use that to say that no group was written.
    return re.match(xml).captured(0);
}

QString esquemaNFe()
{
    return esquemas::pastaEsquemas() + u"/nfe-pl010/nfe_v4.00.xsd"_s;
}

QString alertas(const TNFeW &w)
{
    // Joined one alert per line, for the messages printed when an assertion fails.
    return w.Gerador.ListaDeAlertas.join(u'\n');
}

// Compares whole groups as text, so the order of the elements, the number of decimals and the
// padding are all part of what is checked, and then validates the complete document against the
// schema.
TEST(NFeWriterFrame, NFe400_WritesTheGoldenIdentificationAndPartiesAndValidates)
{
    ComFusoDaUF fuso;
    TNFe nfe;
    preencherNFe(nfe);
    assinar(nfe);
    TNFeW w(nfe);
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString xml = w.Gerador.ArquivoFormatoXML;
    // The cDV of 0 is not set by the fixture on purpose to match: it is the last digit of the
    // access key checked further down, which the writer puts into the model before writing this
    // group.
    EXPECT_EQ(grupo(xml, u"ide"_s),
              u"<ide><cUF>35</cUF><cNF>45465142</cNF><natOp>Venda de mercadoria</natOp><mod>55</mod><serie>1</serie>"
              u"<nNF>47449</nNF><dhEmi>2018-08-08T10:25:10-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
              u"<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>1</tpAmb>"
              u"<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
              u"<verProc>1.0</verProc></ide>"_s);
    EXPECT_EQ(grupo(xml, u"emit"_s),
              u"<emit><CNPJ>34128745000152</CNPJ><xNome>Loja de Teste Ltda</xNome><enderEmit><xLgr>Rua A</xLgr>"
              u"<nro>10</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"
              u"<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>111222333444</IE>"
              u"<CRT>3</CRT></emit>"_s);
    // The fixture sets neither country nor postal code for the recipient: the country still comes
    // out as 1058 BRASIL, while the missing postal code leaves no element behind.
    EXPECT_EQ(grupo(xml, u"dest"_s),
              u"<dest><CNPJ>11222333000181</CNPJ><xNome>Cliente</xNome><enderDest><xLgr>Rua B</xLgr><nro>20</nro>"
              u"<xBairro>Bairro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><cPais>1058</cPais>"
              u"<xPais>BRASIL</xPais></enderDest><indIEDest>9</indIEDest></dest>"_s);
    // At layout 4.00 an empty barcode is written as SEM GTIN, quantities take four decimals, unit
    // prices ten and the total two.
    EXPECT_EQ(grupo(xml, u"prod"_s),
              u"<prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>Produto</xProd><NCM>22021000</NCM>"
              u"<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>1.5000000000</vUnCom><vProd>3.00</vProd>"
              u"<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>1.5000000000</vUnTrib>"
              u"<indTot>1</indTot></prod>"_s);
    // The Id is NFe plus 44 digits: 35, 1808, 34128745000152, 55, 001, 000047449, 1, 45465142 and
    // the check digit 0. With weights 2 to 9 repeated from the right, the first 43 digits sum to
    // 781, which is 71 times 11; remainder 0 gives digit 0.
    EXPECT_TRUE(xml.startsWith(u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
                               u"Id=\"NFe35180834128745000152550010000474491454651420\">"_s));
    // The validator returns the list of errors, so an empty list means that the document is valid.
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquemaNFe()), QStringList());
}

TEST(NFeWriterFrame, KeyIsWrittenBackAndARandomCodeIsKept)
{
    base::ClockOverride relogio(QDateTime(QDate(2024, 1, 2), QTime(9, 0)), 7);
    TNFe nfe;
    preencherNFe(nfe);
    // Zero asks the writer to choose a numeric code itself; the test then checks that the chosen
    // code is not zero.
    nfe.Ide.cNF = 0;
    TNFeW w(nfe);
    w.GerarXml();
    // Read from the model and not from the writer: GerarXml changes the document it was given, so
    // the Id, the check digit and the code are available to the caller afterwards.
    const QString id = nfe.infNFe.ID;
    ASSERT_TRUE(QRegularExpression(u"^NFe\\d{44}$"_s).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(w.ChaveNFe, id.mid(3));
    EXPECT_EQ(nfe.Ide.cDV, id.right(1).toInt());
    // Within the key the code starts after 2+4+14+2+3+9+1 = 35 digits; the three letters of the
    // NFe prefix move that to position 38 of the Id.
    EXPECT_EQ(nfe.Ide.cNF, id.mid(38, 8).toInt());
    EXPECT_NE(nfe.Ide.cNF, 0);
    EXPECT_EQ(w.ObterNomeArquivo(), id.mid(3) + u"-nfe.xml"_s);
    const int codigo = nfe.Ide.cNF;
    // The first run left a code other than zero in the model, so the second must keep it. A new
    // code on each run would change the key of the same document.
    w.GerarXml();
    EXPECT_EQ(nfe.Ide.cNF, codigo);
    EXPECT_EQ(nfe.infNFe.ID, id);
    // Compared as the eight characters of the key, not as a number, so a code with leading zeros
    // has to keep them in the element.
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u"<cNF>"_s + id.mid(38, 8) + u"</cNF>"_s));
}

// A document read with the numeric code 00000000 keeps it on every run.
TEST(NFeWriterFrame, ZeroCodeReadFromADocument_StaysZeroOnEveryRun)
{
    TNFe nfe;
    preencherNFe(nfe);
    // The value -2 stands for a code that really is 00000000. Plain 0 could not express it,
    // because the writer replaces 0 with a code of its own.
    nfe.Ide.cNF = -2;
    TNFeW w(nfe);
    w.GerarXml();
    const QString id = nfe.infNFe.ID;
    EXPECT_EQ(id.mid(38, 8), u"00000000"_s);
    // Running twice matters: if the first run stored 0 in the model in place of the marker, this
    // one would choose a new code and the Id would change.
    w.GerarXml();
    EXPECT_EQ(nfe.infNFe.ID, id);
}

// Small documents of each kind: which groups appear and what they carry.
TEST(NFeWriterFrame, DocumentKinds_RecipientGroupByModelEnvironmentAndCountry)
{
    ComFusoDaUF fuso;
    struct Caso {
        const char *nome;
        // Applied after preencherNFe and before the writer is built, so each case states just what
        // differs from the common model 65 document.
        std::function<void(TNFe &)> ajustar;
        QString destEsperado; // empty: no dest group
        QString xProdEsperado;
    };
    const QList<Caso> casos = {
        {"NFC-e without recipient", [](TNFe &n) { n.Dest = TDest(); }, QString(), u"<xProd>Produto</xProd>"_s},
        {"NFC-e in homologation with a CPF",
         [](TNFe &n) {
             // The homologation environment replaces two texts, the recipient's name and the
             // item's description, each with its own wording. Maria and Produto must therefore not
             // come out.
             n.Ide.tpAmb = taHomologacao;
             n.Dest.CNPJCPF = u"11144477735"_s;
             n.Dest.xNome = u"Maria"_s;
             n.Dest.indIEDest = inNaoContribuinte;
         },
         u"<dest><CPF>11144477735</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
         u"<indIEDest>9</indIEDest></dest>"_s,
         u"<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>"_s},
        {"NFC-e to a foreigner",
         [](TNFe &n) {
             // A filled idEstrangeiro takes the place of CPF and CNPJ, and no address was given,
             // so the group goes straight from the name to indIEDest.
             n.Dest.idEstrangeiro = u"AB123"_s;
             n.Dest.xNome = u"John"_s;
             n.Dest.indIEDest = inNaoContribuinte;
         },
         u"<dest><idEstrangeiro>AB123</idEstrangeiro><xNome>John</xNome><indIEDest>9</indIEDest></dest>"_s,
         u"<xProd>Produto</xProd>"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TNFe nfe;
        preencherNFe(nfe, 65);
        caso.ajustar(nfe);
        TNFeW w(nfe);
        w.GerarXml();
        const QString xml = w.Gerador.ArquivoFormatoXML;
        EXPECT_EQ(grupo(xml, u"dest"_s), caso.destEsperado);
        EXPECT_TRUE(xml.contains(caso.xProdEsperado)) << xml.toStdString();
    }
}

TEST(NFeWriterFrame, ForeignRecipientOfAnNFe_WritesTheForeignIdAndTheExteriorAddress)
{
    ComFusoDaUF fuso;
    TNFe nfe;
    preencherNFe(nfe);
    // An empty document number is accepted here because the country set next is not Brazil: the
    // writer then puts an empty idEstrangeiro. With the Brazilian address of the fixture, the same
    // empty field is an alert.
    nfe.Dest.CNPJCPF.clear();
    nfe.Dest.EnderDest.cPais = 5860;
    nfe.Dest.EnderDest.xPais = u"PARAGUAI"_s;
    assinar(nfe);
    TNFeW w(nfe);
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString dest = grupo(w.Gerador.ArquivoFormatoXML, u"dest"_s);
    EXPECT_TRUE(dest.startsWith(u"<dest><idEstrangeiro/><xNome>Cliente</xNome>"_s)) << dest.toStdString();
    // The fixture's address still says Sao Paulo, SP and 3550308. For a country other than Brazil
    // the writer puts the exterior values in their place, so the caller need not clear them.
    EXPECT_TRUE(dest.contains(u"<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><cPais>5860</cPais>"_s));
    EXPECT_FALSE(dest.contains(u"<CNPJ>"_s));
    EXPECT_EQ(esquemas::validar(w.Gerador.ArquivoFormatoXML.toUtf8(), esquemaNFe()), QStringList());
}

// An empty recipient document is reported, never written as fourteen zeros.
TEST(NFeWriterFrame, NFeWithoutRecipientDocument_AlertsInsteadOfZeros)
{
    TNFe nfe;
    preencherNFe(nfe);
    nfe.Dest.CNPJCPF.clear();
    TNFeW w(nfe);
    EXPECT_FALSE(w.GerarXml());
    // Fourteen zeros are what padding an empty CNPJ to its full length would give.
    EXPECT_FALSE(w.Gerador.ArquivoFormatoXML.contains(u"00000000000000"_s));
    // On a string list, contains compares whole entries, so this fixes the full wording of the
    // alert and not just a part of it.
    EXPECT_TRUE(w.Gerador.ListaDeAlertas.contains(u"TAG:<dest> ID:E02/CNPJ(CNPJ/CPF) - Nenhum valor informado."_s))
        << alertas(w).toStdString();
}

// Runs the common document through 3.10 and 2.00 and looks for the fields that each layout has or
// lacks, together with the changes the writer makes in the model for 2.00.
TEST(NFeWriterFrame, OlderLayouts_KeepTheirOwnIdentificationFields)
{
    ComFusoDaUF fuso;
    TNFe v310;
    preencherNFe(v310, 55, 3.10);
    TNFeW w310(v310);
    w310.GerarXml();
    const QString ide310 = grupo(w310.Gerador.ArquivoFormatoXML, u"ide"_s);
    // In 3.10 the form of payment sits inside the identification group. The fixture's payment
    // gives no pag group there, as the check below shows.
    EXPECT_TRUE(ide310.contains(u"<indPag>0</indPag>"_s));
    EXPECT_TRUE(ide310.contains(u"<dhEmi>2018-08-08T10:25:10-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"_s));
    EXPECT_TRUE(w310.Gerador.ArquivoFormatoXML.contains(u"<indIEDest>9</indIEDest>"_s));
    EXPECT_TRUE(w310.Gerador.ArquivoFormatoXML.contains(u"<pICMS>18.0000</pICMS>"_s));
    EXPECT_FALSE(w310.Gerador.ArquivoFormatoXML.contains(u"<pag>"_s));
    EXPECT_TRUE(w310.Gerador.ArquivoFormatoXML.contains(u"<infNFe versao=\"3.10\""_s));

    TNFe v200;
    preencherNFe(v200, 55, 2.0);
    // Only the date is used from this field and only the time from the next, where 1899-12-30 is a
    // mere carrier. They are written as the separate elements dSaiEnt and hSaiEnt.
    v200.Ide.dSaiEnt = QDateTime(QDate(2018, 8, 9), QTime());
    v200.Ide.hSaiEnt = QDateTime(QDate(1899, 12, 30), QTime(11, 30));
    v200.Ide.NFref.New()->refNFe = u"35180834128745000152550010000474641681223493"_s;
    TNFeW w200(v200);
    w200.GerarXml();
    const QString ide200 = grupo(w200.Gerador.ArquivoFormatoXML, u"ide"_s);
    // Layout 2.00 writes the issue date without time or offset, has no idDest, and puts the
    // referenced documents right after cMunFG.
    EXPECT_TRUE(ide200.contains(u"<dEmi>2018-08-08</dEmi><dSaiEnt>2018-08-09</dSaiEnt><hSaiEnt>11:30:00</hSaiEnt>"
                                u"<tpNF>1</tpNF><cMunFG>3550308</cMunFG><NFref><refNFe>"_s))
        << ide200.toStdString();
    EXPECT_FALSE(ide200.contains(u"idDest"_s));
    EXPECT_FALSE(w200.Gerador.ArquivoFormatoXML.contains(u"indIEDest"_s));
    // The same rate of 18 has two decimals here and four in the 3.10 document above.
    EXPECT_TRUE(w200.Gerador.ArquivoFormatoXML.contains(u"<pICMS>18.00</pICMS>"_s));
    // The fixture set inNaoContribuinte, so this shows that writing at 2.00 changes the
    // recipient's indicator in the model itself. Code that writes the same object again in another
    // layout starts from the changed value.
    EXPECT_EQ(v200.Dest.indIEDest, inContribuinte);
}

// A document of a layout before 2.00 is written as that layout had it: none of the fields that
// came with 2.00 (the issuer's tax regime, the retained ST of CST 60, ten-place unit values).
TEST(NFeWriterFrame, LayoutsBefore200_WriteNoFieldThat200Brought)
{
    ComFusoDaUF fuso;
    const struct {
        double versao;
        QStringList presentes;
        QStringList ausentes;
    } casos[] = {
        {1.10,
         {u"<IE>111222333444</IE></emit>"_s, u"<ICMS60><orig>0</orig><CST>60</CST><vBCST>3.00</vBCST><vICMSST>0.54</vICMSST>"_s,
          u"<vUnCom>1.5000</vUnCom>"_s},
         {u"<CRT>"_s, u"vBCSTRet"_s}},
        {2.00,
         {u"<IE>111222333444</IE><CRT>3</CRT></emit>"_s,
          u"<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>1.00</vBCSTRet><vICMSSTRet>0.18</vICMSSTRet>"_s,
          u"<vUnCom>1.5000000000</vUnCom>"_s},
         {u"<vBCST>3.00</vBCST>"_s}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.versao);
        TNFe nfe;
        preencherNFe(nfe, 55, caso.versao);
        // Replaces the fixture's cst00 and fills both pairs of ST fields with different amounts,
        // 3.00 with 0.54 and 1.00 with 0.18. The amounts in the output then tell which pair the
        // writer read, not merely which tag it used.
        TICMS &icms = nfe.Det[0].Imposto.ICMS;
        icms.CST = cst60;
        icms.vBCST = Currency(3);
        icms.vICMSST = c("0.54");
        icms.vBCSTRet = Currency(1);
        icms.vICMSSTRet = c("0.18");
        TNFeW w(nfe);
        w.GerarXml();
        const QString xml = w.Gerador.ArquivoFormatoXML;
        for (const QString &trecho : caso.presentes)
            EXPECT_TRUE(xml.contains(trecho)) << trecho.toStdString() << '\n' << xml.toStdString();
        for (const QString &trecho : caso.ausentes)
            EXPECT_FALSE(xml.contains(trecho)) << trecho.toStdString();
    }
}

TEST(NFeWriterFrame, SupplementAndProtocol_QrCodeFormsAndTheEscapedWrapper)
{
    ComFusoDaUF fuso;
    TNFe nfe;
    preencherNFe(nfe, 65);
    // This form of the address has & between its parameters, which XML reserves. It is expected
    // inside a CDATA section with its characters untouched.
    const QString url = u"https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
                        u"ConsultaQRCode.aspx?chNFe=3518&nVersao=100"_s;
    nfe.infNFeSupl.qrCode = url;
    nfe.infNFeSupl.urlChave = u"https://www.nfce.fazenda.sp.gov.br/consulta"_s;
    // A filled protocol number is what makes the writer wrap the document in nfeProc and add
    // protNFe; clearing it further down brings back a bare NFe.
    nfe.procNFe.nProt = u"135180531287041"_s;
    nfe.procNFe.verAplic = u"SP_NFE_PL009_V4"_s;
    nfe.procNFe.chNFe = u"35180834128745000152650010000474491454651420"_s;
    nfe.procNFe.dhRecbto = QDateTime(QDate(2018, 8, 8), QTime(10, 26, 58));
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = u"Autorizado o uso da NF-e & <outros>"_s;
    TNFeW w(nfe);
    w.GerarXml();
    const QString xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u"<qrCode><![CDATA["_s + url + u"]]></qrCode>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.startsWith(u"<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe"_s));
    // The fixture gives no digest for the protocol, so digVal is written empty, and the reserved
    // characters of the reason come out as entities.
    EXPECT_TRUE(xml.endsWith(u"<dhRecbto>2018-08-08T10:26:58-03:00</dhRecbto><nProt>135180531287041</nProt>"
                             u"<digVal></digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e &amp; &lt;outros&gt;"
                             u"</xMotivo></infProt></protNFe></nfeProc>"_s))
        << xml.right(300).toStdString();

    // The form with | separators has no reserved characters and is written as plain text, without
    // CDATA.
    nfe.infNFeSupl.qrCode = u"https://www.nfce.fazenda.sp.gov.br/qrcode?p=35180834128745000152650010000474491454651420|2|1|1|"
                            u"0123456789012345678901234567890123456789"_s;
    nfe.procNFe.nProt.clear();
    // The same writer is run again: it sees the changes made to nfe since its construction and
    // starts its output afresh.
    w.GerarXml();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u"<qrCode>"_s + nfe.infNFeSupl.qrCode + u"</qrCode>"_s));
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.startsWith(u"<NFe "_s));
}

TEST(NFeWriterItems, ProductRules_GtinCestPricesAndHomologation)
{
    ComFusoDaUF fuso;
    TNFe nfe;
    preencherNFe(nfe);
    TProd &p = nfe.Det[0].Prod;
    // The first twelve digits give 36 + 3 × 33 = 135, and 5 is what brings that to 140.
    p.cEAN = u"7891234567890"_s; // wrong check digit (…895 is right)
    p.CEST = u"01.003.00"_s;
    p.indEscala = ieRelevante;
    TNFeW w(nfe);
    w.GerarXml();
    const QString prod = grupo(w.Gerador.ArquivoFormatoXML, u"prod"_s);
    // A bad barcode raises an alert but is still written as it was given.
    EXPECT_TRUE(prod.contains(u"<cEAN>7891234567890</cEAN>"_s));
    EXPECT_TRUE(prod.contains(u"<NCM>22021000</NCM><CEST>0100300</CEST><indEscala>S</indEscala><CFOP>"_s));
    // The barcode of the taxable unit was left empty, and the writer fills the default into the
    // model as well as into the XML.
    EXPECT_EQ(p.cEANTrib, u"SEM GTIN"_s);
    const QStringList gtin = w.Gerador.ListaDeAlertas.filter(u"ID:I03/cEAN"_s);
    ASSERT_EQ(gtin.size(), 1) << alertas(w).toStdString();

    // At 3.10 an empty barcode stays an empty element, and the model is left as it was; the SEM
    // GTIN text belongs to 4.00 in these tests.
    TNFe v3;
    preencherNFe(v3, 55, 3.10);
    TNFeW w3(v3);
    w3.GerarXml();
    EXPECT_TRUE(w3.Gerador.ArquivoFormatoXML.contains(u"<cEAN/>"_s));
    EXPECT_TRUE(v3.Det[0].Prod.cEAN.isEmpty());

    TNFe v1;
    preencherNFe(v1, 55, 1.10);
    TNFeW w1(v1);
    w1.GerarXml();
    EXPECT_TRUE(w1.Gerador.ArquivoFormatoXML.contains(u"<vUnCom>1.5000</vUnCom>"_s));
}

TEST(NFeWriterItems, MoreThan990Items_AllWrittenWithOneAlert)
{
    TNFe nfe;
    preencherNFe(nfe);
    // The fixture already holds item 1, so this adds 990 more and ends at 991, one above the limit
    // named in the alert.
    for (int i = 2; i <= 991; ++i) {
        TDetCollectionItem *item = nfe.Det.New();
        item->Assign(nfe.Det[0]);
        // Must follow Assign, which copies item 1 together with its number.
        item->Prod.nItem = i;
    }
    TNFeW w(nfe);
    w.GerarXml();
    // Going over the limit does not cut the document short: all 991 items are in the text, and the
    // caller learns of the excess from the alert alone.
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML.count(u"<det nItem="_s), 991);
    const QStringList h02 = w.Gerador.ListaDeAlertas.filter(u"ID:H02/nItem"_s);
    ASSERT_EQ(h02.size(), 1);
    EXPECT_TRUE(h02[0].endsWith(u"Número de ocorrências maior que o máximo permitido - Máximo 990."_s));
}

TEST(NFeWriterItems, NCMLengthAndCounts)
{
    struct Caso { QString ncm; bool alerta; };
    // Eight digits and the short form 00 pass; seven digits raise the alert.
    for (const Caso &caso : {Caso{u"00"_s, false}, Caso{u"2202100"_s, true}, Caso{u"22021000"_s, false}}) {
        SCOPED_TRACE(caso.ncm.toStdString());
        TNFe nfe;
        preencherNFe(nfe);
        nfe.Det[0].Prod.NCM = caso.ncm;
        TNFeW w(nfe);
        w.GerarXml();
        EXPECT_EQ(!w.Gerador.ListaDeAlertas.filter(u"ID:I05/NCM(Código NCM) - Conteúdo inválido"_s).isEmpty(), caso.alerta)
            << alertas(w).toStdString();
    }
    TNFe nfe;
    preencherNFe(nfe);
    // Eleven entries are too many for this group, but they are handled like the items: each is
    // written, with one alert for the whole list.
    for (int i = 0; i < 11; ++i)
        nfe.autXML.New()->CNPJCPF = u"11222333000181"_s;
    TNFeW w(nfe);
    w.GerarXml();
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML.count(u"<autXML>"_s), 11);
    EXPECT_EQ(w.Gerador.ListaDeAlertas.filter(u"ID:G50/autXML() - Número de ocorrências"_s).size(), 1)
        << alertas(w).toStdString();
}

} // namespace
