// TNFeR: the frame of the reader and its edge cases: key and version checks, versions 2.00, 3.10
// and 4.00, defaults it sets itself, item cutting, exact money, protocol, QR code, agribusiness.
#include "NFeRTestes.h"

#include "ImpressaoQt.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;
using namespace nfer;
using base::Currency;

namespace {

// Feeds small hand-built texts to the reader and checks which model fields they end up in, and
// which errors they raise. Most tests wrap a fragment with nfe() or det() and hand it to ler(),
// which reads into a new model. Tests that need a model prepared beforehand, or still at hand
// after a throw or a second reading, build TNFe and TNFeR themselves and set Leitor.Arquivo before
// each LerXml(). The function here turns a base::Error into its message and gives a fixed text
// when nothing is thrown, so refusals can be compared as strings.
QString mensagemDe(const QString &xml)
{
    try {
        ler(xml);
    } catch (const base::Error &e) {
        return e.message();
    }
    return u"(nenhum erro)"_s;
}

TEST(NFeReader, RefusesDocumentsWithoutKeyOrVersion)
{
    // The first six cases fail on the key or version, the last four inside a group once both are
    // accepted. An Id without digits ("NFe") and a version that is not a number give the same
    // message as a missing attribute. Empty text lacks both attributes and names Id, so the key is
    // checked before the version. The nItem case carries <total/> because without totals no item
    // is read and the bad number would go unnoticed.
    struct Caso {
        const char *nome;
        QString xml;
        QString mensagem;
    } casos[] = {
        {"Id só com letras", nfe(u"<ide/>"_s, u"4.00"_s, u"NFe"_s), u"Não encontrei o atributo: Id"_s},
        {"sem Id", u"<NFe><infNFe versao=\"4.00\"><ide/></infNFe></NFe>"_s, u"Não encontrei o atributo: Id"_s},
        {"sem versao", u"<NFe><infNFe Id=\"NFe35\"><ide/></infNFe></NFe>"_s, u"Não encontrei o atributo: versao"_s},
        {"versao não numérica", nfe(u"<ide/>"_s, u"x"_s), u"Não encontrei o atributo: versao"_s},
        {"texto vazio", QString(), u"Não encontrei o atributo: Id"_s},
        {"outro documento", u"<inutNFe versao=\"4.00\"><infInut Id=\"ID41\"/></inutNFe>"_s,
         u"Não encontrei o atributo: Id"_s},
        {"item não numérico", nfe(u"<det nItem=\"a\"><prod/></det><total/>"_s), u"nItem"_s},
        {"data impossível", nfe(u"<ide><dhEmi>2024-02-30T10:00:00-03:00</dhEmi></ide>"_s), u"2024-02-30"_s},
        {"município do transporte vazio", nfe(u"<transp><retTransp><vServ>1</vServ></retTransp></transp>"_s),
         u"cMunFG"_s},
        {"dia do fornecimento", nfe(u"<cana><forDia dia=\"x\"><qtde>1</qtde></forDia></cana>"_s), u"forDia"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Only a part of the message has to match, so the wording around it may change. A text
        // that is accepted yields "(nenhum erro)", which contains none of the expected parts and
        // therefore fails the case.
        EXPECT_TRUE(mensagemDe(c.xml).contains(c.mensagem)) << mensagemDe(c.xml).toStdString();
    }
}

TEST(NFeReader, AFailureInsideAnItemKeepsWhatWasReadAndTheItemText)
{
    // The model and the reader are local because ler() would destroy its model when the error
    // propagates, and the state left behind is what is checked here.
    TNFe doc;
    TNFeR leitor(doc);
    // Item 2 has a good cProd ahead of a batch whose month is 13, so the failure comes when part
    // of that item is already in the model.
    leitor.Leitor.Arquivo = nfe(u"<ide><nNF>7</nNF></ide>"_s + det(1, u"<cProd>A</cProd>"_s) +
                                det(2, u"<cProd>B</cProd><rastro><nLote>1</nLote><dFab>2024-13-01</dFab></rastro>"_s) +
                                u"<total/>"_s);
    try {
        leitor.LerXml();
        // ADD_FAILURE does not leave the test, so the checks on the model below still run.
        ADD_FAILURE() << "data impossível aceita";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(u"2024-13-01"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(doc.Ide.nNF, 7);
    // The count is 2, not 1: the failing item is already in the list when its date is refused, and
    // it stays there half filled. A caller that catches the error must not take the list for
    // complete.
    ASSERT_EQ(doc.Det.Count(), 2);
    EXPECT_EQ(doc.Det[0].Prod.cProd, u"A"_s);
    EXPECT_EQ(doc.Det[1].Prod.cProd, u"B"_s);
    // After the failure the reader's text is no longer the document but the item being read,
    // prefixed with "Item ". Arquivo has to be set again before the same reader is used for
    // another reading.
    EXPECT_TRUE(leitor.Leitor.Arquivo.startsWith(u"Item <det nItem=\"2\">"_s));
}

TEST(NFeReader, KeepsTheIdReadAndStopsBeforeTouchingAnythingElse)
{
    TNFe doc;
    doc.Ide.natOp = u"antes"_s;
    TNFeR leitor(doc);
    // The Id is "NFe" with no digits after it, so the key check refuses the text.
    leitor.Leitor.Arquivo = nfe(u"<ide><natOp>depois</natOp></ide>"_s, u"4.00"_s, u"NFe"_s);
    EXPECT_THROW(leitor.LerXml(), base::Error);
    // The Id is stored before it is checked, so the refused value remains in the model, while ide
    // is read only after the check and natOp keeps its earlier text.
    EXPECT_EQ(doc.infNFe.ID, u"NFe"_s);
    EXPECT_EQ(doc.Ide.natOp, u"antes"_s);
}

TEST(NFeReader, VersionWithCommaIsReadAsANumber)
{
    const auto doc = ler(nfe(u"<ide><mod>55</mod></ide>"_s, u"4,00"_s));
    EXPECT_DOUBLE_EQ(doc->infNFe.Versao, 4.0);
    EXPECT_EQ(doc->infNFe.ID, kId);
    EXPECT_EQ(doc->Ide.modelo, 55);
}

TEST(NFeReader, Version200ReadsDateTimeAndFiveServiceTotalsOnly)
{
    // The text deliberately carries elements that the reader takes only from later versions
    // (idDest, indFinal, indPres, indIEDest, vDeducao, pag), to show that the version number
    // decides what is read, not the presence of the tag.
    const QString xml = nfe(u"<ide><dEmi>2010-05-04</dEmi><dSaiEnt>2010-05-05</dSaiEnt><hSaiEnt>13:14:15</hSaiEnt>"
                            u"<idDest>2</idDest><indFinal>1</indFinal><indPres>1</indPres></ide>"
                            u"<dest><CNPJ>1</CNPJ><indIEDest>9</indIEDest></dest>"
                            u"<total><ISSQNtot><vServ>1.00</vServ><vBC>2</vBC><vISS>3</vISS><vPIS>4</vPIS>"
                            u"<vCOFINS>5</vCOFINS><vDeducao>6</vDeducao><cRegTrib>3</cRegTrib></ISSQNtot></total>"
                            u"<pag><tPag>01</tPag><vPag>10.00</vPag></pag>"_s,
                            u"2.00"_s);
    TNFe doc;
    // The preset differs both from the 9 in the text and from inNaoContribuinte, the default the
    // reader sets in 4.00, so a write from either source would show.
    doc.Dest.indIEDest = inIsento;
    TNFeR leitor(doc);
    leitor.Leitor.Arquivo = xml;
    ASSERT_TRUE(leitor.LerXml());
    // A date without a time becomes midnight of that day; the exit time is kept apart, in hSaiEnt,
    // and not merged into dSaiEnt.
    EXPECT_EQ(doc.Ide.dEmi, QDateTime(QDate(2010, 5, 4), QTime(0, 0)));
    EXPECT_EQ(doc.Ide.dSaiEnt.date(), QDate(2010, 5, 5));
    EXPECT_EQ(doc.Ide.hSaiEnt.time(), QTime(13, 14, 15));
    EXPECT_EQ(doc.Ide.idDest, doInterna);
    EXPECT_EQ(doc.Ide.indFinal, cfNao);
    EXPECT_EQ(doc.Ide.indPres, pcNao);
    EXPECT_EQ(doc.Dest.indIEDest, inIsento); // kept: 2.00 has no indIEDest
    EXPECT_EQ(doc.Total.ISSQNtot.vCOFINS, Currency(5));
    // vDeducao is 6 in the text but stays zero, as it is not among the five totals vServ, vBC,
    // vISS, vPIS and vCOFINS. cRegTrib, in the same group, is still read.
    EXPECT_EQ(doc.Total.ISSQNtot.vDeducao, Currency(0));
    EXPECT_EQ(doc.Total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal);
    EXPECT_EQ(doc.pag.Count(), 0);
}

TEST(NFeReader, Version310ReadsEachPagAsAPaymentAnd400ReadsDetPagAndChange)
{
    // In 3.10 the pag group itself repeats, once per payment, and the card data sits inside the
    // payment it belongs to.
    const QString pag310 = u"<pag><tPag>01</tPag><vPag>10.00</vPag></pag><pag><tPag>03</tPag><vPag>5.50</vPag>"
                           u"<card><CNPJ>111</CNPJ><tBand>02</tBand><cAut>A1</cAut></card></pag>"_s;
    auto doc = ler(nfe(pag310, u"3.10"_s));
    ASSERT_EQ(doc->pag.Count(), 2);
    EXPECT_EQ(doc->pag[0].tPag, fpDinheiro);
    EXPECT_EQ(doc->pag[1].vPag, Currency::fromString(u"5.50"_s));
    EXPECT_EQ(doc->pag[1].tBand, bcMasterCard);
    EXPECT_EQ(doc->pag[1].cAut, u"A1"_s);
    // The first payment has no card group, so its brand must be the "none" value and not one
    // carried over from the other payment.
    EXPECT_EQ(doc->pag[0].tBand, bcNenhum);
    EXPECT_EQ(doc->pag.vTroco, Currency(0));

    // In 4.00 there is one pag; its detPag children are the payments, and vTroco belongs to the
    // group as a whole.
    const QString pag400 = u"<pag><detPag><indPag>0</indPag><tPag>17</tPag><vPag>20.00</vPag></detPag>"
                           u"<detPag><tPag>99</tPag><xPag>Outro meio</xPag><vPag>3.25</vPag>"
                           u"<dPag>2024-01-31</dPag></detPag><vTroco>3.25</vTroco></pag>"_s;
    doc = ler(nfe(pag400));
    ASSERT_EQ(doc->pag.Count(), 2);
    EXPECT_EQ(doc->pag[0].indPag, ipVista);
    EXPECT_EQ(doc->pag[0].tPag, fpPagamentoInstantaneo);
    // The second detPag has no indPag. It gets ipNenhum, which keeps "not stated" distinct from
    // the 0 that the first one reads as ipVista.
    EXPECT_EQ(doc->pag[1].indPag, ipNenhum);
    EXPECT_EQ(doc->pag[1].xPag, u"Outro meio"_s);
    EXPECT_EQ(doc->pag[1].dPag.date(), QDate(2024, 1, 31));
    EXPECT_EQ(doc->pag.vTroco, Currency::fromString(u"3.25"_s));
}

TEST(NFeReader, SetsItsOwnDefaultsForRecipientCountryAndCode)
{
    // The text has no dest and its enderEmit has no country, so the recipient indicator, cPais and
    // xPais checked below are the reader's own values. A cNF of all zeros is stored as -2, not as
    // 0.
    auto doc = ler(nfe(u"<ide><cNF>00000000</cNF></ide><emit><CPF>123</CPF><enderEmit><xLgr>R</xLgr></enderEmit></emit>"_s));
    EXPECT_EQ(doc->Ide.cNF, -2);
    EXPECT_EQ(doc->Dest.indIEDest, inNaoContribuinte);
    EXPECT_EQ(doc->Emit.CNPJCPF, u"123"_s);
    EXPECT_EQ(doc->Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(doc->Emit.EnderEmit.xPais, u"BRASIL"_s);

    TNFe semEndereco;
    // The country is emptied first so that anything the reader wrote there would show. With no
    // enderEmit in the text it must stay empty: the Brazil default depends on the address group
    // being present.
    semEndereco.Emit.EnderEmit.cPais = 0;
    semEndereco.Emit.EnderEmit.xPais.clear();
    TNFeR leitor(semEndereco);
    leitor.Leitor.Arquivo = nfe(u"<emit><CNPJ>1</CNPJ></emit><dest><CNPJ>2</CNPJ><enderDest><cPais>1600</cPais>"
                                u"<xPais>CHINA</xPais></enderDest><indIEDest>2</indIEDest></dest>"_s);
    leitor.LerXml();
    EXPECT_EQ(semEndereco.Emit.EnderEmit.cPais, 0);
    EXPECT_EQ(semEndereco.Emit.EnderEmit.xPais, QString());
    // A country given in the text wins over the default.
    EXPECT_EQ(semEndereco.Dest.EnderDest.cPais, 1600);
    EXPECT_EQ(semEndereco.Dest.EnderDest.xPais, u"CHINA"_s);
    EXPECT_EQ(semEndereco.Dest.indIEDest, inIsento);
}

TEST(NFeReader, ItemsKeepDocumentOrderAndTheirNumbers)
{
    // The numbers run 1, 3, 2 with a line break between two items, so neither sorting by nItem nor
    // requiring the items to touch would pass.
    const QString itens = det(1, u"<cProd>A</cProd>"_s) + u"\r\n"_s + det(3, u"<cProd>C</cProd>"_s) +
                          det(2, u"<cProd>B</cProd>"_s);
    auto doc = ler(nfe(itens + u"<total><ICMSTot><vNF>1</vNF></ICMSTot></total>"_s));
    ASSERT_EQ(doc->Det.Count(), 3);
    const int numeros[] = {1, 3, 2};
    const QString codigos[] = {u"A"_s, u"C"_s, u"B"_s};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc->Det[i].Prod.nItem, numeros[i]);
        EXPECT_EQ(doc->Det[i].Prod.cProd, codigos[i]);
    }
    // Single quotes throughout are read the same way.
    doc = ler(u"<NFe><infNFe versao='4.00' Id='NFe35'><det nItem='7'><prod><cProd>Z</cProd></prod></det><total/>"
              u"</infNFe></NFe>"_s);
    ASSERT_EQ(doc->Det.Count(), 1);
    EXPECT_EQ(doc->Det[0].Prod.nItem, 7);
    // Without totals no item is read, and a second reading replaces the items of the first.
    doc = ler(nfe(itens));
    EXPECT_EQ(doc->Det.Count(), 0);
}

TEST(NFeReader, SecondReadingReplacesTheListsItFills)
{
    TNFe doc;
    TNFeR leitor(doc);
    // The first text fills autXML and the second has none, so the list must be emptied even when
    // its group is missing, not only when new entries arrive.
    leitor.Leitor.Arquivo = nfe(det(1, u"<cProd>A</cProd>"_s) + det(2, u"<cProd>B</cProd>"_s) +
                                u"<total/><autXML><CNPJ>1</CNPJ></autXML>"_s);
    leitor.LerXml();
    leitor.Leitor.Arquivo = nfe(det(5, u"<cProd>E</cProd>"_s) + u"<total/>"_s);
    leitor.LerXml();
    ASSERT_EQ(doc.Det.Count(), 1);
    EXPECT_EQ(doc.Det[0].Prod.cProd, u"E"_s);
    EXPECT_EQ(doc.autXML.Count(), 0);
}

TEST(NFeReader, TagsIgnoreCaseGroupsDoNot)
{
    // XNOME is found as xNome and its &amp; is decoded. Dest is not found as dest, so the
    // recipient's name stays empty and the indicator gets the default for a missing recipient.
    auto doc = ler(nfe(u"<emit><CNPJ>1</CNPJ><XNOME>Loja &amp; Cia</XNOME></emit><Dest><xNome>Outro</xNome></Dest>"_s));
    EXPECT_EQ(doc->Emit.xNome, u"Loja & Cia"_s);
    EXPECT_EQ(doc->Dest.xNome, QString());
    EXPECT_EQ(doc->Dest.indIEDest, inNaoContribuinte);
}

TEST(NFeReader, DecimalsAreReadExactlyWhateverTheSeparator)
{
    // The raw value counts ten-thousandths: 1234.56 is 12345600 and 0.0001 is 1. With both
    // separators present the point groups thousands, so 1.234,56 gives the same number. Text that
    // is no number, or empty, gives zero and raises no error.
    struct Caso {
        QString texto;
        Currency esperado;
    } casos[] = {
        {u"1234.56"_s, Currency::fromRaw(12345600)},
        {u"1234,56"_s, Currency::fromRaw(12345600)},
        {u"1.234,56"_s, Currency::fromRaw(12345600)},
        {u"0.0001"_s, Currency::fromRaw(1)},
        {u"922337203685.4775"_s, Currency::fromRaw(9223372036854775)}, // beyond a double's digits
        {u"0.30"_s, Currency::fromRaw(3000)},
        {u"abc"_s, Currency()},
        {u""_s, Currency()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        auto doc = ler(nfe(u"<total><ICMSTot><vNF>"_s + c.texto + u"</vNF></ICMSTot></total>"_s));
        // Raw integers are compared so that no rounding can hide a difference. The largest case,
        // 9223372036854775, lies above 2^53 (9007199254740992), where a double no longer holds
        // every integer.
        EXPECT_EQ(doc->Total.ICMSTot.vNF.raw(), c.esperado.raw());
    }
}

TEST(NFeReader, ProtocolComesFromNfeProcOnly)
{
    const QString prot = u"<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_1</verAplic>"
                         u"<chNFe>35180834128745000152550010000474491454651420</chNFe>"
                         u"<dhRecbto>2018-08-08T10:26:02-03:00</dhRecbto><nProt>135180000000001</nProt>"
                         u"<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                         u"</infProt></protNFe>"_s;
    auto doc = ler(u"<nfeProc versao=\"4.00\">"_s + nfe(u"<ide/>"_s) + prot + u"</nfeProc>"_s);
    EXPECT_EQ(doc->procNFe.tpAmb, taHomologacao);
    EXPECT_EQ(doc->procNFe.nProt, u"135180000000001"_s);
    EXPECT_EQ(doc->procNFe.cStat, 100);
    // The expected time is built from the clock digits alone, without the -03:00 that follows them
    // in the text.
    EXPECT_EQ(doc->procNFe.dhRecbto, QDateTime(QDate(2018, 8, 8), QTime(10, 26, 2)));
    EXPECT_EQ(doc->procNFe.chNFe, u"35180834128745000152550010000474491454651420"_s);

    TNFe bare;
    // A bare NFe carries no protocol, and the reader then leaves procNFe as it was instead of
    // clearing it. A model used again keeps the earlier protocol unless the caller resets it.
    bare.procNFe.nProt = u"anterior"_s;
    TNFeR leitor(bare);
    leitor.Leitor.Arquivo = nfe(u"<ide/>"_s);
    leitor.LerXml();
    EXPECT_EQ(bare.procNFe.nProt, u"anterior"_s);
}

TEST(NFeReader, QrCodeLosesItsCdataMarkersAndKeepsItsAmpersands)
{
    // nfe() has already closed </NFe>, so infNFeSupl follows it here and is still found. Inside
    // CDATA the ampersand is literal; in the plain form further down it is written &amp; and
    // decoded, and both end as a single &.
    auto doc = ler(nfe(u"<ide/>"_s) + u"<infNFeSupl><qrCode><![CDATA[https://x/?p=1&a=2|3]]></qrCode>"
                                      u"<urlChave>https://x/consulta</urlChave></infNFeSupl>"_s);
    EXPECT_EQ(doc->infNFeSupl.qrCode, u"https://x/?p=1&a=2|3"_s);
    EXPECT_EQ(doc->infNFeSupl.urlChave, u"https://x/consulta"_s);
    doc = ler(nfe(u"<ide/>"_s) + u"<infNFeSupl><qrCode>https://x/?p=1&amp;a=2</qrCode></infNFeSupl>"_s);
    EXPECT_EQ(doc->infNFeSupl.qrCode, u"https://x/?p=1&a=2"_s);
}

TEST(NFeReader, ReferencedDocumentsOfEveryKind)
{
    auto doc = ler(nfe(u"<ide><NFref><refNFe>3518</refNFe></NFref>"
                       u"<NFref><refNFP><cUF>35</cUF><AAMM>1808</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE>"
                       u"<mod>04</mod><serie>1</serie><nNF>99</nNF></refNFP></NFref>"
                       u"<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref></ide>"_s));
    ASSERT_EQ(doc->Ide.NFref.Count(), 3);
    EXPECT_EQ(doc->Ide.NFref[0].refNFe, u"3518"_s);
    const TRefNFP &nfp = doc->Ide.NFref[1].RefNFP;
    // The model number loses its leading zero ("04" becomes "4"), while nCOO below keeps all of
    // its digits.
    EXPECT_EQ(nfp.modelo, u"4"_s);
    EXPECT_EQ(nfp.CNPJCPF, u"12345678909"_s);
    EXPECT_EQ(nfp.IE, u"ISENTO"_s);
    EXPECT_EQ(nfp.nNF, 99);
    EXPECT_EQ(doc->Ide.NFref[2].RefECF.modelo, ECFModRef2D);
    EXPECT_EQ(doc->Ide.NFref[2].RefECF.nCOO, u"000123"_s);
}

TEST(NFeReader, GuideNumberKeepsItsZerosAndAnUnknownKindDoesNotStopTheReading)
{
    // The %1 stands for the guide kind, so the same guide can be read with a known and an unknown
    // one.
    const QString guia = u"<agropecuario><guiaTransito><UFGuia>MT</UFGuia><tpGuia>%1</tpGuia><serieGuia>A</serieGuia>"
                         u"<nGuia>000123</nGuia></guiaTransito></agropecuario>"_s;
    auto doc = ler(nfe(u"<ide/>"_s + guia.arg(u"1"_s)));
    EXPECT_EQ(doc->agropecuario.guiaTransito.tpGuia, tpgGTA);
    EXPECT_EQ(doc->agropecuario.guiaTransito.nGuia, u"000123"_s);
    EXPECT_EQ(doc->agropecuario.guiaTransito.UFGuia, u"MT"_s);

    // Kind 8 is not recognised and becomes tpgNenhum. The number after it in the guide and the
    // infAdic group after the guide must still be read.
    doc = ler(nfe(u"<ide/>"_s + guia.arg(u"8"_s) + u"<infAdic><infCpl>depois</infCpl></infAdic>"_s));
    EXPECT_EQ(doc->agropecuario.guiaTransito.tpGuia, tpgNenhum);
    EXPECT_EQ(doc->agropecuario.guiaTransito.nGuia, u"000123"_s);
    EXPECT_EQ(doc->InfAdic.infCpl, u"depois"_s);

    doc = ler(nfe(u"<agropecuario><guiaTransito><UFGuia>MT</UFGuia><nGuia>9</nGuia></guiaTransito></agropecuario>"_s));
    EXPECT_EQ(doc->agropecuario.guiaTransito.tpGuia, tpgNenhum);
    EXPECT_EQ(doc->agropecuario.guiaTransito.nGuia, u"9"_s);

    // With both groups present only defensivo is read and the guide stays empty: the reader treats
    // them as alternatives.
    doc = ler(nfe(u"<agropecuario><defensivo><nReceituario>R1</nReceituario><CPFRespTec>1</CPFRespTec></defensivo>"
                  u"<guiaTransito><nGuia>5</nGuia></guiaTransito></agropecuario>"_s));
    EXPECT_EQ(doc->agropecuario.defensivo.nReceituario, u"R1"_s);
    EXPECT_EQ(doc->agropecuario.guiaTransito.nGuia, QString());
}

TEST(NFeReader, SignatureValuesComeFromTheWholeText)
{
    // mid(5) drops the leading <NFe> and chopped(6) the closing </NFe>, so the signature can be
    // placed after infNFe inside a rebuilt NFe. The reference "#NFe35" differs from the document's
    // Id and is kept as written, '#' included.
    auto doc = ler(u"<NFe>"_s + nfe(u"<ide/>"_s).mid(5, -1).chopped(6) +
                   u"<Signature><SignedInfo><Reference URI=\"#NFe35\"><DigestValue>dg=</DigestValue></Reference>"
                   u"</SignedInfo><SignatureValue>sv==</SignatureValue><KeyInfo><X509Data><X509Certificate>MII"
                   u"</X509Certificate></X509Data></KeyInfo></Signature></NFe>"_s);
    EXPECT_EQ(doc->signature.URI, u"#NFe35"_s);
    EXPECT_EQ(doc->signature.DigestValue, u"dg="_s);
    EXPECT_EQ(doc->signature.SignatureValue, u"sv=="_s);
    EXPECT_EQ(doc->signature.X509Certificate, u"MII"_s);
}

} // namespace
