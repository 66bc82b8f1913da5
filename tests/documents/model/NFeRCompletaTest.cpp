// TNFeR on a hand-made 4.00 NF-e that holds every group the samples lack (tax-office issue,
// referenced documents of every kind, places, import, export, batches, vehicle, medicine, firearm,
// fuel, presumed credits, every tax form, service, withheld taxes, carrier, volumes, billing, card
// payment, intermediary, observations, export, purchase, sugar cane, agribusiness), read tag by tag.
#include "NFeRTestes.h"

#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// Reads two fixed XML files and checks the resulting model against values written out by hand, so
// a tag stored in the wrong field is caught. The fixture reads the full document once and its
// tests look at different groups of that one constant object, which lets them run in any order.
// The consumer receipt at the end has its own file and reads it inside the test. This helper and
// dia keep the expected amounts and dates short; amounts are given as text so that no binary
// fraction comes between the literal and Currency.
Currency c(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

// Midnight is the time a date-only tag must end up with.
QDateTime dia(int a, int m, int d)
{
    return QDateTime(QDate(a, m, d), QTime(0, 0));
}

// gtest creates a new fixture object for each test, while the document itself is static and
// shared. Tests see it through a const reference, so none can change what the next one reads.
class NFeReaderFullDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QFile f(esquemas::raizRepositorio() + u"/tests/data/nfe/reader/completa-v400.xml"_s);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // release() passes the document from the smart pointer to the static raw pointer, and
        // TearDownTestSuite deletes it after the last test of the suite.
        s_doc = nfer::ler(QString::fromUtf8(f.readAll())).release();
    }
    static void TearDownTestSuite() { delete s_doc; }
    // Bound when the fixture object is constructed, which gtest does after SetUpTestSuite has
    // filled s_doc.
    const TNFe &doc = *s_doc;
    static TNFe *s_doc;
};
// Starts null, so the delete in TearDownTestSuite does nothing if the document was never loaded.
TNFe *NFeReaderFullDocument::s_doc = nullptr;

TEST_F(NFeReaderFullDocument, IdentificationAndReferencedDocuments)
{
    // The key agrees with the fields below: it ends in 12345678, the value of cNF, followed by 4,
    // the value of cDV.
    EXPECT_EQ(doc.infNFe.ID, u"NFe35240334128745000152550010000012341123456784"_s);
    EXPECT_EQ(doc.Ide.cNF, 12345678);
    // The ampersand has to arrive decoded, since XML can't hold it bare in text.
    EXPECT_EQ(doc.Ide.natOp, u"Venda & remessa"_s);
    EXPECT_EQ(doc.Ide.dEmi, QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(doc.Ide.dSaiEnt, QDateTime(QDate(2024, 3, 16), QTime(8, 0)));
    EXPECT_EQ(doc.Ide.idDest, doInterestadual);
    EXPECT_EQ(doc.Ide.tpAmb, taHomologacao);
    EXPECT_EQ(doc.Ide.indPres, pcInternet);
    EXPECT_EQ(doc.Ide.indIntermed, iiOperacaoComIntermediador);
    EXPECT_EQ(doc.Ide.cDV, 4);
    // One entry per reference, in document order. Each kind fills its own sub-group of the entry,
    // so the checks below go by index: 1 is RefNF, 2 is RefNFP, 3 is refCTe and 4 is RefECF.
    ASSERT_EQ(doc.Ide.NFref.Count(), 5);
    EXPECT_EQ(doc.Ide.NFref[1].RefNF.CNPJ, u"11222333000181"_s);
    EXPECT_EQ(doc.Ide.NFref[1].RefNF.modelo, 1);
    EXPECT_EQ(doc.Ide.NFref[1].RefNF.nNF, 77);
    EXPECT_EQ(doc.Ide.NFref[2].RefNFP.cUF, 31);
    // Text here, while the modelo of RefNF two entries up is a number.
    EXPECT_EQ(doc.Ide.NFref[2].RefNFP.modelo, u"4"_s);
    EXPECT_EQ(doc.Ide.NFref[3].refCTe, u"35240311222333000181570010000000011000000012"_s);
    EXPECT_EQ(doc.Ide.NFref[4].RefECF.modelo, ECFModRef2D);
    // Kept as text so that the leading zeros survive.
    EXPECT_EQ(doc.Ide.NFref[4].RefECF.nECF, u"003"_s);
}

TEST_F(NFeReaderFullDocument, PartiesAndPlaces)
{
    EXPECT_EQ(doc.Emit.xFant, u"Exemplo"_s);
    EXPECT_EQ(doc.Emit.IEST, u"123456"_s);
    EXPECT_EQ(doc.Emit.CNAE, u"4751201"_s);
    EXPECT_EQ(doc.Emit.CRT, crtRegimeNormal);
    // The postal code is held as a number and so loses a leading zero: 01001000 is stored as
    // 1001000. Code that prints it has to pad it back to eight digits.
    EXPECT_EQ(doc.Emit.EnderEmit.CEP, 1001000);
    EXPECT_EQ(doc.Emit.EnderEmit.xCpl, u"Sala 2"_s);
    EXPECT_EQ(doc.Avulsa.xOrgao, u"Posto Fiscal"_s);
    EXPECT_EQ(doc.Avulsa.vDAR, c("12.34"));
    EXPECT_EQ(doc.Avulsa.dPag, dia(2024, 3, 14));
    EXPECT_EQ(doc.Dest.indIEDest, inContribuinte);
    EXPECT_EQ(doc.Dest.ISUF, u"123456789"_s);
    EXPECT_EQ(doc.Dest.IM, u"55"_s);
    EXPECT_EQ(doc.Dest.Email, u"compras@cliente.com.br"_s);
    EXPECT_EQ(doc.Dest.EnderDest.UF, u"MG"_s);
    EXPECT_EQ(doc.Retirada.Email, u"dep@exemplo.com.br"_s);
    EXPECT_EQ(doc.Retirada.IE, u"110042490114"_s);
    // Eleven digits, a CPF, in the same field that holds a CNPJ for other parties.
    EXPECT_EQ(doc.Entrega.CNPJCPF, u"12345678909"_s);
    EXPECT_EQ(doc.Entrega.cPais, 0); // places keep what is written
    ASSERT_EQ(doc.autXML.Count(), 2);
    EXPECT_EQ(doc.autXML[1].CNPJCPF, u"12345678909"_s);
}

TEST_F(NFeReaderFullDocument, ProductGroupsOfEveryKind)
{
    // Each item exists to carry particular groups: 0 the vehicle and import data, 1 the medicine,
    // 2 the firearm, 3 the fuel, 4 the presumed credits and export. Reordering items in the XML
    // breaks the indexes used here and in the tax test.
    ASSERT_EQ(doc.Det.Count(), 7);
    const TProd &moto = doc.Det[0].Prod;
    EXPECT_EQ(moto.NVE.Count(), 2);
    EXPECT_EQ(moto.NVE[1].NVE, u"AB0002"_s);
    EXPECT_EQ(moto.indEscala, ieRelevante);
    EXPECT_EQ(moto.cBenef, u"SP123456"_s);
    EXPECT_EQ(moto.EXTIPI, u"01"_s);
    // Nine decimals must come through, which is why the unit price is a double and is compared as
    // one.
    EXPECT_DOUBLE_EQ(moto.vUnCom, 12000.123456789);
    EXPECT_EQ(moto.vFrete, c("100"));
    EXPECT_EQ(moto.IndTot, itSomaTotalNFe);
    // itSomaTotalNFe is also what a new item starts with, so the line above would pass even if the
    // tag were ignored. This item has the other value and proves that it is read.
    EXPECT_EQ(doc.Det[6].Prod.IndTot, itNaoSomaTotalNFe);
    ASSERT_EQ(moto.DI.Count(), 1);
    EXPECT_EQ(moto.DI[0].nDi, u"DI123"_s);
    EXPECT_EQ(moto.DI[0].dDesemb, dia(2024, 1, 12));
    EXPECT_EQ(moto.DI[0].tpViaTransp, tvMaritima);
    EXPECT_EQ(moto.DI[0].tpIntermedio, tiContaOrdem);
    EXPECT_EQ(moto.DI[0].vAFRMM, c("25"));
    // Lists nest here: the additions belong to their import declaration, not to the item.
    ASSERT_EQ(moto.DI[0].adi.Count(), 2);
    EXPECT_EQ(moto.DI[0].adi[0].vDescDI, c("1.5"));
    EXPECT_EQ(moto.DI[0].adi[1].nSeqAdi, 2);
    EXPECT_EQ(moto.nFCI, u"12345678-1234-1234-1234-123456789012"_s);
    ASSERT_EQ(moto.rastro.Count(), 2);
    EXPECT_EQ(moto.rastro[1].qLote, c("0.5"));
    EXPECT_EQ(moto.rastro[0].cAgreg, u"AG1"_s);
    EXPECT_EQ(moto.veicProd.chassi, u"9BWZZZ377VT004251"_s);
    EXPECT_EQ(moto.veicProd.Cilin, u"150"_s);
    EXPECT_EQ(moto.veicProd.tpOP, toVendaConcessionaria);
    EXPECT_EQ(moto.veicProd.anoMod, 2024);
    EXPECT_EQ(moto.veicProd.lota, 2);
    // The text is worked out from the tpComb that was read, so this checks the code and its
    // description together.
    EXPECT_EQ(moto.veicProd.CombDescricao(), u"02 - GASOLINA"_s);
    EXPECT_EQ(doc.Det[1].Prod.med[0].cProdANVISA, u"1234567890123"_s);
    EXPECT_EQ(doc.Det[1].Prod.med[0].vPMC, c("15"));
    EXPECT_EQ(doc.Det[2].Prod.arma[0].tpArma, taUsoRestrito);
    EXPECT_EQ(doc.Det[2].Prod.arma[0].descr, u"Pistola calibre 380"_s);
    const TComb &comb = doc.Det[3].Prod.comb;
    EXPECT_EQ(comb.cProdANP, 820101034);
    EXPECT_EQ(comb.CODIF, u"123456789"_s);
    EXPECT_EQ(comb.qTemp, c("99.5"));
    EXPECT_EQ(comb.UFcons, u"MG"_s);
    EXPECT_EQ(comb.CIDE.vAliqProd, c("0.05"));
    EXPECT_EQ(comb.encerrante.nTanque, 3);
    EXPECT_EQ(comb.encerrante.vEncFin, c("1100"));
    EXPECT_EQ(comb.pBio, c("12"));
    ASSERT_EQ(comb.origComb.Count(), 2);
    EXPECT_EQ(comb.origComb[1].indImport, iiImportado);
    EXPECT_EQ(comb.origComb[1].pOrig, c("40"));
    const TProd &soja = doc.Det[4].Prod;
    ASSERT_EQ(soja.CredPresumido.Count(), 2);
    EXPECT_EQ(soja.CredPresumido[1].cCredPresumido, u"SP000003"_s);
    // A double in the model, unlike the Currency amounts around it, hence the different
    // comparison.
    EXPECT_DOUBLE_EQ(soja.CredPresumido[1].vCredPresumido, 15.0);
    ASSERT_EQ(soja.detExport.Count(), 1);
    EXPECT_EQ(soja.detExport[0].nRE, u"123456789012"_s);
    EXPECT_EQ(soja.detExport[0].qExport, c("1000"));
}

TEST_F(NFeReaderFullDocument, ItemTaxesOfEveryForm)
{
    const TImposto &i1 = doc.Det[0].Imposto;
    EXPECT_EQ(i1.ICMS.orig, oeEstrangeiraImportacaoDireta);
    EXPECT_EQ(i1.ICMS.vFCP, c("242.12"));
    EXPECT_EQ(i1.IPI.CST, ipi50);
    EXPECT_EQ(i1.IPI.cSelo, u"SELO1"_s);
    EXPECT_EQ(i1.II.vDespAdu, c("100"));
    // The two indicators are given opposite answers, so reading one tag into both fields would
    // fail.
    EXPECT_EQ(i1.PISST.indSomaPISST, ispPISSTNaoCompoe);
    EXPECT_EQ(i1.COFINSST.indSomaCOFINSST, iscCOFINSSTCompoe);
    EXPECT_EQ(doc.Det[0].vIPIDevol, c("120"));
    EXPECT_EQ(doc.Det[0].obsFisco.xCampo, u"Regime"_s);
    // Compare with items 4 and 6 below: cstPart90 and cstRep60 are members of their own, so two
    // digits alone don't settle which member is stored.
    EXPECT_EQ(doc.Det[1].Imposto.ICMS.CST, cst10);
    EXPECT_EQ(doc.Det[1].Imposto.ICMS.pMVAST, c("40.1234"));
    EXPECT_EQ(doc.Det[1].Imposto.IPI.CST, ipi52);
    EXPECT_EQ(doc.Det[1].Imposto.ICMSUFDest.vFCPUFDest, c("0.63"));
    EXPECT_EQ(doc.Det[2].Imposto.ICMS.cBenefRBC, u"SP654321"_s);
    EXPECT_EQ(doc.Det[2].Imposto.ICMS.vFCPEfet, c("81"));
    EXPECT_EQ(doc.Det[2].Imposto.PIS.vAliqProd, c("0.5"));
    EXPECT_EQ(doc.Det[3].Imposto.ICMS.vICMSSubstituto, c("50"));
    EXPECT_EQ(doc.Det[3].Imposto.COFINS.qBCProd, c("100"));
    EXPECT_EQ(doc.Det[4].Imposto.ICMS.CST, cstPart90);
    EXPECT_EQ(doc.Det[4].Imposto.ICMS.UFST, u"MG"_s);
    EXPECT_EQ(doc.Det[5].Imposto.ISSQN.cSitTrib, ISSQNcSitTribVazio);
    EXPECT_EQ(doc.Det[5].Imposto.ISSQN.vDescCond, c("4"));
    EXPECT_EQ(doc.Det[6].Imposto.ICMS.CST, cstRep60);
    EXPECT_EQ(doc.Det[6].Imposto.ICMS.vICMSSTDest, c("5.4"));
}

TEST_F(NFeReaderFullDocument, TotalsTransportBillingAndPayment)
{
    EXPECT_EQ(doc.Total.ICMSTot.vNF, c("21303.36"));
    EXPECT_EQ(doc.Total.ICMSTot.vFCPSTRet, c("12.85"));
    // A date without a time, so it must equal midnight of that day.
    EXPECT_EQ(doc.Total.ISSQNtot.dCompet, dia(2024, 3, 15));
    EXPECT_EQ(doc.Total.ISSQNtot.cRegTrib, RTISSMEEPP);
    EXPECT_EQ(doc.Total.ISSQNtot.vISSRet, c("5"));
    EXPECT_EQ(doc.Total.retTrib.vRetPrev, c("11"));
    EXPECT_EQ(doc.Transp.Transporta.xEnder, u"Rua E, 1"_s);
    EXPECT_EQ(doc.Transp.retTransp.cMunFG, 3118601);
    EXPECT_EQ(doc.Transp.retTransp.CFOP, u"5352"_s);
    EXPECT_EQ(doc.Transp.veicTransp.RNTC, u"12345678"_s);
    ASSERT_EQ(doc.Transp.Reboque.Count(), 1);
    EXPECT_EQ(doc.Transp.Reboque[0].placa, u"XYZ9A87"_s);
    ASSERT_EQ(doc.Transp.Vol.Count(), 2);
    EXPECT_EQ(doc.Transp.Vol[0].pesoB, c("160.75"));
    ASSERT_EQ(doc.Transp.Vol[0].Lacres.Count(), 2);
    EXPECT_EQ(doc.Transp.Vol[0].Lacres[1].nLacre, u"LAC2"_s);
    // The first volume has two seals and the second none. An empty list here shows that seals
    // aren't carried over from one volume to the next.
    EXPECT_EQ(doc.Transp.Vol[1].Lacres.Count(), 0);
    EXPECT_EQ(doc.Cobr.Fat.vOrig, c("21308.36"));
    ASSERT_EQ(doc.Cobr.Dup.Count(), 2);
    EXPECT_EQ(doc.Cobr.Dup[1].dVenc, dia(2024, 5, 15));
    ASSERT_EQ(doc.pag.Count(), 2);
    EXPECT_EQ(doc.pag[0].indPag, ipPrazo);
    EXPECT_EQ(doc.pag[0].tpIntegra, tiPagIntegrado);
    EXPECT_EQ(doc.pag[0].tBand, bcVisa);
    // A new payment holds 255 in this field, as the model test shows. After reading, the second
    // payment must hold the named member bcNenhum.
    EXPECT_EQ(doc.pag[1].tBand, bcNenhum);
    // Read into the list itself, beside the payments and not inside either of them.
    EXPECT_EQ(doc.pag.vTroco, c("96.64"));
}

TEST_F(NFeReaderFullDocument, ClosingGroups)
{
    EXPECT_EQ(doc.infIntermed.idCadIntTran, u"LOJA-EXEMPLO"_s);
    // The angle brackets are plain text that the XML has to escape, and the reader must give them
    // back decoded.
    EXPECT_EQ(doc.InfAdic.infCpl, u"Pedido 9 <urgente>"_s);
    ASSERT_EQ(doc.InfAdic.obsCont.Count(), 2);
    EXPECT_EQ(doc.InfAdic.obsCont[1].xCampo, u"Loja"_s);
    ASSERT_EQ(doc.InfAdic.obsFisco.Count(), 1);
    ASSERT_EQ(doc.InfAdic.procRef.Count(), 1);
    EXPECT_EQ(doc.InfAdic.procRef[0].tpAto, taTermoAcordo);
    EXPECT_EQ(doc.exporta.xLocDespacho, u"Recinto 1"_s);
    EXPECT_EQ(doc.compra.xCont, u"CONT1"_s);
    ASSERT_EQ(doc.cana.fordia.Count(), 2);
    EXPECT_EQ(doc.cana.fordia[1].dia, 2);
    EXPECT_EQ(doc.cana.fordia[1].qtde, c("20.25"));
    EXPECT_DOUBLE_EQ(doc.cana.qTotGer, 130.75);
    EXPECT_EQ(doc.cana.deduc[0].vDed, c("5"));
    EXPECT_EQ(doc.cana.vLiqFor, c("295"));
    EXPECT_EQ(doc.infRespTec.email, u"suporte@software.com.br"_s);
    EXPECT_EQ(doc.agropecuario.guiaTransito.tpGuia, tpgGTA);
    EXPECT_EQ(doc.agropecuario.guiaTransito.nGuia, u"000123"_s);
    // The signature refers to the document by its Id: a # followed by the same key that the
    // identification test expects.
    EXPECT_EQ(doc.signature.URI, u"#NFe35240334128745000152550010000012341123456784"_s);
    // This document has no protocol, so the group must stay empty after reading. The sample tests
    // cover documents that do have one.
    EXPECT_EQ(doc.procNFe.nProt, QString());
}

// Checks what a consumer receipt has that the full document doesn't: items taxed by CSOSN, an
// instant payment and the QR code group. The document is owned by the test and freed when it ends.
TEST(NFeReaderConsumerReceipt, SimplesNacionalGroupsPaymentsAndQrCode)
{
    QFile f(esquemas::raizRepositorio() + u"/tests/data/nfe/reader/nfce-simples-v400.xml"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto doc = nfer::ler(QString::fromUtf8(f.readAll()));
    EXPECT_EQ(doc->Ide.modelo, 65);
    EXPECT_EQ(doc->Ide.tpImp, tiNFCe);
    EXPECT_EQ(doc->Ide.indFinal, cfConsumidorFinal);
    EXPECT_EQ(doc->Ide.indIntermed, iiOperacaoSemIntermediador);
    EXPECT_EQ(doc->Emit.CRT, crtSimplesNacional);
    // A new document starts at inContribuinte, so this value can only come from the reading.
    EXPECT_EQ(doc->Dest.indIEDest, inNaoContribuinte);
    ASSERT_EQ(doc->Det.Count(), 3);
    EXPECT_EQ(doc->Det[0].Prod.qCom, c("0.345"));
    EXPECT_DOUBLE_EQ(doc->Det[0].Prod.vUnCom, 15.99);
    EXPECT_EQ(doc->Det[0].Imposto.ICMS.CSOSN, csosn102);
    // A new item starts at cst00, which is a real code. For an item that uses CSOSN the reader
    // must replace it with cstVazio, or the item would seem to have both.
    EXPECT_EQ(doc->Det[0].Imposto.ICMS.CST, cstVazio);
    EXPECT_EQ(doc->Det[1].Imposto.ICMS.CSOSN, csosn500);
    EXPECT_EQ(doc->Det[1].Imposto.ICMS.vICMSSTRet, c("2.12"));
    EXPECT_EQ(doc->Det[1].Prod.CEST, u"0300700"_s);
    EXPECT_EQ(doc->Det[2].Imposto.ICMS.CSOSN, csosn900);
    EXPECT_EQ(doc->Det[2].Imposto.ICMS.pCredSN, c("1.25"));
    EXPECT_EQ(doc->Transp.modFrete, mfSemFrete);
    ASSERT_EQ(doc->pag.Count(), 2);
    EXPECT_EQ(doc->pag[0].tPag, fpPagamentoInstantaneo);
    EXPECT_EQ(doc->pag.vTroco, c("3.37"));
    // The two adjacent literals join into one string, and the suffix applies to the whole. The
    // bars and the query part must come through unchanged.
    EXPECT_EQ(doc->infNFeSupl.qrCode, u"https://www.fazenda.pr.gov.br/nfce/qrcode?p=41240311222333000181650020000000771876543213"
                                      u"|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567"_s);
    EXPECT_EQ(doc->infNFeSupl.urlChave, u"http://www.fazenda.pr.gov.br/nfce/consulta"_s);
}

} // namespace
