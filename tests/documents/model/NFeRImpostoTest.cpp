// TNFeR: the item taxes tag by tag: every ICMS group by CST and CSOSN (with the sharing and
// transfer adjustments), ICMS to the destination state, IPI with its preset, II, PIS, COFINS,
// their ST groups, ISSQN, returned IPI and item observations.
#include "NFeRTestes.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;
using namespace nfer;
using base::Currency;

namespace {

// Expected amounts are written as decimal text, so no binary floating-point literal takes part in
// a comparison. Latin-1 is enough because the callers pass plain digits and a point.
Currency c(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

// One row of the ICMS table: the XML to read and what the item must hold afterwards. CST and CSOSN
// are both stated, with cstVazio or csosnVazio for the one the group does not carry, so a group
// that filled the wrong code would fail.
struct CasoICMS {
    // Label for the failure trace; it does not build the XML. That is why two rows can test the
    // same tag under different labels, such as "ICMSPart 10" and "ICMSPart 90".
    const char *grupo;
    QString xml; // inner group of ICMS
    TpcnCSTIcms cst;
    TpcnCSOSNIcms csosn;
    // Pairs of pointer to member and expected amount, which let a single loop check different
    // fields for different groups. An empty list, as for ICMSSN102, leaves just the two codes and
    // the item count to check.
    std::vector<std::pair<Currency TICMS::*, Currency>> valores;
};

// Table-driven: a new group needs a new row, not new test code. The amounts listed are a selection
// of those in the XML, so a tag that appears in a row's text is not necessarily checked.
TEST(NFeReaderTaxes, EveryIcmsGroupGivesItsCodeAndValues)
{
    // The CST text alone does not decide the expected code. Text 10 gives cst10 inside ICMS10 but
    // cstPart10 inside ICMSPart, and text 60 gives cst60 inside ICMS60 but cstRep60 inside ICMSST,
    // so the group's tag has to count too. Most amounts agree with each other: in ICMS51, 18% of
    // 100 is 18.00, 33.3333% of that is the deferred 6.00, and 12.00 is left as vICMS.
    const CasoICMS casos[] = {
        {"ICMS00", u"<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
                   u"<vICMS>18.00</vICMS><pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00>"_s,
         cst00, csosnVazio, {{&TICMS::vBC, c("100")}, {&TICMS::pICMS, c("18")}, {&TICMS::vFCP, c("2")}}},
        {"ICMS02", u"<ICMS02><orig>0</orig><CST>02</CST><qBCMono>10.5</qBCMono><adRemICMS>1.2345</adRemICMS>"
                   u"<vICMSMono>12.96</vICMSMono></ICMS02>"_s,
         cst02, csosnVazio, {{&TICMS::qBCMono, c("10.5")}, {&TICMS::adRemICMS, c("1.2345")}, {&TICMS::vICMSMono, c("12.96")}}},
        {"ICMS10", u"<ICMS10><orig>1</orig><CST>10</CST><vBC>50</vBC><modBCST>4</modBCST><pMVAST>40.1234</pMVAST>"
                   u"<vBCST>70</vBCST><pICMSST>18</pICMSST><vICMSST>3.60</vICMSST><vBCFCPST>70</vBCFCPST>"
                   u"<pFCPST>2</pFCPST><vFCPST>1.40</vFCPST><vICMSSTDeson>0.50</vICMSSTDeson><motDesICMSST>9</motDesICMSST></ICMS10>"_s,
         cst10, csosnVazio, {{&TICMS::pMVAST, c("40.1234")}, {&TICMS::vICMSST, c("3.6")}, {&TICMS::vFCPST, c("1.4")},
                             {&TICMS::vICMSSTDeson, c("0.5")}}},
        {"ICMS15", u"<ICMS15><orig>0</orig><CST>15</CST><qBCMono>1</qBCMono><adRemICMSReten>0.1</adRemICMSReten>"
                   u"<vICMSMonoReten>0.10</vICMSMonoReten><pRedAdRem>10.00</pRedAdRem><motRedAdRem>1</motRedAdRem></ICMS15>"_s,
         cst15, csosnVazio, {{&TICMS::vICMSMonoReten, c("0.1")}, {&TICMS::pRedAdRem, c("10")}}},
        {"ICMS20", u"<ICMS20><orig>0</orig><CST>20</CST><modBC>0</modBC><pRedBC>33.33</pRedBC><vBC>66.67</vBC>"
                   u"<pICMS>12</pICMS><vICMS>8.00</vICMS><vICMSDeson>1.5</vICMSDeson><motDesICMS>9</motDesICMS></ICMS20>"_s,
         cst20, csosnVazio, {{&TICMS::pRedBC, c("33.33")}, {&TICMS::vICMSDeson, c("1.5")}}},
        {"ICMS40", u"<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>2</vICMSDeson><motDesICMS>7</motDesICMS></ICMS40>"_s,
         cst40, csosnVazio, {{&TICMS::vICMSDeson, c("2")}}},
        {"ICMS51", u"<ICMS51><orig>0</orig><CST>51</CST><vBC>100</vBC><pICMS>18</pICMS><vICMSOp>18.00</vICMSOp>"
                   u"<pDif>33.3333</pDif><vICMSDif>6.00</vICMSDif><vICMS>12.00</vICMS><pFCPDif>1</pFCPDif>"
                   u"<vFCPDif>0.02</vFCPDif><vFCPEfet>1.98</vFCPEfet></ICMS51>"_s,
         cst51, csosnVazio, {{&TICMS::vICMSOp, c("18")}, {&TICMS::pDif, c("33.3333")}, {&TICMS::vICMSDif, c("6")},
                             {&TICMS::vFCPDif, c("0.02")}, {&TICMS::vFCPEfet, c("1.98")}}},
        {"ICMS53", u"<ICMS53><orig>0</orig><CST>53</CST><qBCMono>2</qBCMono><vICMSMonoOp>3</vICMSMonoOp>"
                   u"<vICMSMonoDif>1</vICMSMonoDif><vICMSMono>2</vICMSMono></ICMS53>"_s,
         cst53, csosnVazio, {{&TICMS::vICMSMonoOp, c("3")}, {&TICMS::vICMSMonoDif, c("1")}}},
        {"ICMS60", u"<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>10</vBCSTRet><pST>18</pST>"
                   u"<vICMSSubstituto>1.1</vICMSSubstituto><vICMSSTRet>1.80</vICMSSTRet><vBCFCPSTRet>10</vBCFCPSTRet>"
                   u"<pFCPSTRet>2</pFCPSTRet><vFCPSTRet>0.2</vFCPSTRet><pRedBCEfet>5</pRedBCEfet><vBCEfet>9.5</vBCEfet>"
                   u"<pICMSEfet>18</pICMSEfet><vICMSEfet>1.71</vICMSEfet></ICMS60>"_s,
         cst60, csosnVazio, {{&TICMS::vBCSTRet, c("10")}, {&TICMS::pST, c("18")}, {&TICMS::vICMSSubstituto, c("1.1")},
                             {&TICMS::vFCPSTRet, c("0.2")}, {&TICMS::vICMSEfet, c("1.71")}}},
        {"ICMS61", u"<ICMS61><orig>0</orig><CST>61</CST><qBCMonoRet>4</qBCMonoRet><adRemICMSRet>0.5</adRemICMSRet>"
                   u"<vICMSMonoRet>2</vICMSMonoRet></ICMS61>"_s,
         cst61, csosnVazio, {{&TICMS::qBCMonoRet, c("4")}, {&TICMS::adRemICMSRet, c("0.5")}}},
        {"ICMS70", u"<ICMS70><orig>0</orig><CST>70</CST><pRedBC>10</pRedBC><vBC>90</vBC><vBCST>120</vBCST></ICMS70>"_s,
         cst70, csosnVazio, {{&TICMS::vBCST, c("120")}}},
        {"ICMS90", u"<ICMS90><orig>0</orig><CST>90</CST><vBC>1</vBC></ICMS90>"_s, cst90, csosnVazio, {{&TICMS::vBC, c("1")}}},
        {"ICMSPart 10", u"<ICMSPart><orig>0</orig><CST>10</CST><vBC>5</vBC><pBCOp>60.0000</pBCOp><UFST>RJ</UFST></ICMSPart>"_s,
         cstPart10, csosnVazio, {{&TICMS::pBCOp, c("60")}}},
        {"ICMSPart 90", u"<ICMSPart><orig>0</orig><CST>90</CST><pBCOp>40</pBCOp><UFST>MG</UFST></ICMSPart>"_s,
         cstPart90, csosnVazio, {{&TICMS::pBCOp, c("40")}}},
        {"ICMSST 41", u"<ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>3</vBCSTRet><vBCSTDest>4</vBCSTDest>"
                      u"<vICMSSTDest>0.48</vICMSSTDest></ICMSST>"_s,
         cstRep41, csosnVazio, {{&TICMS::vBCSTDest, c("4")}, {&TICMS::vICMSSTDest, c("0.48")}}},
        {"ICMSST 60", u"<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>3</vBCSTRet></ICMSST>"_s,
         cstRep60, csosnVazio, {{&TICMS::vBCSTRet, c("3")}}},
        {"ICMSSN101", u"<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.5600</pCredSN>"
                      u"<vCredICMSSN>0.26</vCredICMSSN></ICMSSN101>"_s,
         cstVazio, csosn101, {{&TICMS::pCredSN, c("2.56")}, {&TICMS::vCredICMSSN, c("0.26")}}},
        {"ICMSSN102", u"<ICMSSN102><orig>2</orig><CSOSN>102</CSOSN></ICMSSN102>"_s, cstVazio, csosn102, {}},
        {"ICMSSN201", u"<ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><modBCST>4</modBCST><vBCST>10</vBCST>"
                      u"<pCredSN>1</pCredSN></ICMSSN201>"_s,
         cstVazio, csosn201, {{&TICMS::vBCST, c("10")}, {&TICMS::pCredSN, c("1")}}},
        {"ICMSSN500", u"<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>7</vBCSTRet><pST>17</pST></ICMSSN500>"_s,
         cstVazio, csosn500, {{&TICMS::vBCSTRet, c("7")}}},
        {"ICMSSN900", u"<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><vBC>8</vBC><pICMS>7</pICMS><vICMS>0.56</vICMS>"
                      u"</ICMSSN900>"_s,
         cstVazio, csosn900, {{&TICMS::vICMS, c("0.56")}}},
    };
    for (const CasoICMS &caso : casos) {
        // Names the row in any failure message of this pass, since the checks below share the same
        // source lines for the whole table.
        SCOPED_TRACE(caso.grupo);
        const auto doc = ler(comImposto(u"<ICMS>"_s + caso.xml + u"</ICMS>"_s));
        // ASSERT rather than EXPECT: the next line takes item 0, so the test has to stop here if
        // the item was not read.
        ASSERT_EQ(doc->Det.Count(), 1);
        const TICMS &icms = doc->Det[0].Imposto.ICMS;
        EXPECT_EQ(icms.CST, caso.cst);
        // Checked for the ordinary groups as well, where it must stay csosnVazio; likewise the CST
        // above must stay cstVazio for the ICMSSN groups.
        EXPECT_EQ(icms.CSOSN, caso.csosn);
        // Applies the member pointer to the item just read and compares the raw representations,
        // so there is no tolerance: a pMVAST of 40.1234 cut to 40.12 would fail.
        for (const auto &[campo, valor] : caso.valores)
            EXPECT_EQ((icms.*campo).raw(), valor.raw());
    }
}

// Covers what the amount table leaves out: enumerated fields, the benefit code text, and what a
// field holds when its tag is absent, empty or has an unlisted value.
TEST(NFeReaderTaxes, IcmsCodesOriginReasonsAndDeductionIndicator)
{
    auto doc = ler(comImposto(u"<ICMS><ICMS20><orig>8</orig><CST>20</CST><modBC>3</modBC><motDesICMS>9</motDesICMS>"
                              u"<indDeduzDeson>1</indDeduzDeson><cBenefRBC>SP123</cBenefRBC></ICMS20></ICMS>"_s));
    // This reference belongs to the first document. Once doc is assigned again below, it must not
    // be used, which is why the later checks start again from doc->Det[0].
    const TICMS &icms = doc->Det[0].Imposto.ICMS;
    EXPECT_EQ(icms.orig, oeNacionalConteudoImportacaoSuperior70);
    EXPECT_EQ(icms.modBC, dbiValorOperacao);
    // The XML has modBC but no modBCST, so this shows the value left for an absent tag and that
    // the two similar names are not mixed up.
    EXPECT_EQ(icms.modBCST, dbisNenhum);
    EXPECT_EQ(icms.motDesICMS, mdiOutros);
    EXPECT_EQ(icms.indDeduzDeson, tieSim);
    EXPECT_EQ(icms.cBenefRBC, u"SP123"_s);

    // Together with the 1 read above, this fixes the whole mapping under test: 1 is tieSim, 0 is
    // tieNao, and both an unlisted 2 and an empty tag fall back to tieNenhum instead of counting
    // as a no. The first pair spells out its type so that the element type of the braced list can
    // be deduced.
    for (const auto &[texto, esperado] : {std::pair{u"0"_s, tieNao}, {u"2"_s, tieNenhum}, {QString(), tieNenhum}}) {
        SCOPED_TRACE(texto.toStdString());
        doc = ler(comImposto(u"<ICMS><ICMS40><CST>40</CST><indDeduzDeson>"_s + texto + u"</indDeduzDeson></ICMS40></ICMS>"_s));
        EXPECT_EQ(doc->Det[0].Imposto.ICMS.indDeduzDeson, esperado);
    }
    // The reason of the reduced rate is read only with a reduction.
    doc = ler(comImposto(u"<ICMS><ICMS15><CST>15</CST><motRedAdRem>9</motRedAdRem></ICMS15></ICMS>"_s));
    // The text is 9 here and in the next case; the presence of pRedAdRem is the sole difference.
    // Without it the field ends as motTranspColetivo, so that value does not prove that the XML
    // gave such a reason.
    EXPECT_EQ(doc->Det[0].Imposto.ICMS.motRedAdRem, motTranspColetivo);
    doc = ler(comImposto(u"<ICMS><ICMS15><CST>15</CST><pRedAdRem>1</pRedAdRem><motRedAdRem>9</motRedAdRem></ICMS15></ICMS>"_s));
    EXPECT_EQ(doc->Det[0].Imposto.ICMS.motRedAdRem, motOutros);
}

// The IPI code comes from IPITrib or IPINT when one is present. With an IPI group that has
// neither, it is preset from tpNF, and with no IPI group it is left alone.
TEST(NFeReaderTaxes, IpiTaxedUntaxedAndPresetByKindOfNote)
{
    // cEnq and qSelo sit directly under IPI while the code and amounts are one level deeper in
    // IPITrib, so this case needs both levels read into the same TIPI.
    auto doc = ler(comImposto(u"<IPI><CNPJProd>12</CNPJProd><cSelo>S</cSelo><qSelo>3</qSelo><cEnq>999</cEnq>"
                              u"<IPITrib><CST>50</CST><vBC>100</vBC><pIPI>5.0000</pIPI><vIPI>5.00</vIPI></IPITrib></IPI>"_s));
    const TIPI &ipi = doc->Det[0].Imposto.IPI;
    EXPECT_EQ(ipi.CST, ipi50);
    EXPECT_EQ(ipi.cEnq, u"999"_s);
    EXPECT_EQ(ipi.qSelo, 3);
    EXPECT_EQ(ipi.pIPI, c("5"));
    EXPECT_EQ(ipi.vIPI, c("5"));

    // Tax by quantity instead of by rate: 2.5 units at 0.1234 is 0.3085, written as 0.31. The unit
    // value must keep its four decimals.
    doc = ler(comImposto(u"<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>2.5</qUnid><vUnid>0.1234</vUnid>"
                         u"<vIPI>0.31</vIPI></IPITrib></IPI>"_s));
    EXPECT_EQ(doc->Det[0].Imposto.IPI.vUnid, c("0.1234"));
    EXPECT_EQ(doc->Det[0].Imposto.IPI.qUnid, c("2.5"));

    doc = ler(comImposto(u"<IPI><cEnq>999</cEnq><IPINT><CST>04</CST></IPINT></IPI>"_s));
    EXPECT_EQ(doc->Det[0].Imposto.IPI.CST, ipi04);

    // An IPI group with no code of its own: tpNF 0 must give ipi53 and, below, tpNF 1 must give
    // ipi03. The reader therefore needs tpNF from ide when it settles the item's IPI.
    doc = ler(comImposto(u"<IPI><cEnq>999</cEnq></IPI>"_s, u"<ide><tpNF>0</tpNF></ide>"_s));
    EXPECT_EQ(doc->Det[0].Imposto.IPI.CST, ipi53);
    doc = ler(comImposto(u"<IPI><cEnq>999</cEnq></IPI>"_s, u"<ide><tpNF>1</tpNF></ide>"_s));
    EXPECT_EQ(doc->Det[0].Imposto.IPI.CST, ipi03);
    // No IPI group: the model keeps its value.
    doc = ler(comImposto(u"<PIS><PISNT><CST>07</CST></PISNT></PIS>"_s, u"<ide><tpNF>0</tpNF></ide>"_s));
    // tpNF is 0 as in the ipi53 case, yet the code stays ipi00: the preset depends on the IPI
    // group being there, not on tpNF alone.
    EXPECT_EQ(doc->Det[0].Imposto.IPI.CST, ipi00);
}

// The two documents mix the forms, by rate, by quantity, untaxed and other, so that PIS and COFINS
// are seen to choose their inner group independently.
TEST(NFeReaderTaxes, PisCofinsInEveryFormAndTheirStGroups)
{
    // PIS goes by rate, 1.65% of 100.00. COFINS goes by quantity: 10.1234 times 0.5678 is about
    // 5.748, written as 5.75.
    auto doc = ler(comImposto(u"<PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS>"
                              u"</PISAliq></PIS><COFINS><COFINSQtde><CST>03</CST><qBCProd>10.1234</qBCProd>"
                              u"<vAliqProd>0.5678</vAliqProd><vCOFINS>5.75</vCOFINS></COFINSQtde></COFINS>"_s));
    const TImposto &imp = doc->Det[0].Imposto;
    EXPECT_EQ(imp.PIS.CST, pis01);
    EXPECT_EQ(imp.PIS.pPIS, c("1.65"));
    EXPECT_EQ(imp.PIS.vPIS, c("1.65"));
    EXPECT_EQ(imp.COFINS.CST, cof03);
    EXPECT_EQ(imp.COFINS.qBCProd, c("10.1234"));
    EXPECT_EQ(imp.COFINS.vAliqProd, c("0.5678"));
    EXPECT_EQ(imp.COFINS.vCOFINS, c("5.75"));

    // PISNT carries just a code, while the neighbouring PISST has vBC, pPIS and vPIS, the same tag
    // names a taxed PIS group uses. A search not limited to the right parent would bring the 0.07
    // into PIS.
    doc = ler(comImposto(u"<PIS><PISNT><CST>06</CST></PISNT></PIS><PISST><vBC>10</vBC><pPIS>0.65</pPIS><vPIS>0.07</vPIS>"
                         u"<indSomaPISST>1</indSomaPISST></PISST><COFINS><COFINSOutr><CST>99</CST><vBC>10</vBC>"
                         u"<pCOFINS>3</pCOFINS><vCOFINS>0.30</vCOFINS></COFINSOutr></COFINS><COFINSST><qBCProd>2</qBCProd>"
                         u"<vAliqProd>0.1</vAliqProd><vCOFINS>0.20</vCOFINS><indSomaCOFINSST>0</indSomaCOFINSST></COFINSST>"_s));
    // A second name is needed because a C++ reference cannot be bound again; imp belongs to the
    // document that was just replaced.
    const TImposto &imp2 = doc->Det[0].Imposto;
    EXPECT_EQ(imp2.PIS.CST, pis06);
    EXPECT_EQ(imp2.PISST.vBc, c("10"));
    EXPECT_EQ(imp2.PISST.pPis, c("0.65"));
    EXPECT_EQ(imp2.PISST.vPIS, c("0.07"));
    EXPECT_EQ(imp2.PISST.indSomaPISST, ispPISSTCompoe);
    EXPECT_EQ(imp2.COFINS.CST, cof99);
    EXPECT_EQ(imp2.COFINS.pCOFINS, c("3"));
    EXPECT_EQ(imp2.COFINSST.qBCProd, c("2"));
    EXPECT_EQ(imp2.COFINSST.vCOFINS, c("0.2"));
    // The ST indicators are given opposite values, 1 for PIS and 0 for COFINS, so both answers are
    // covered and a swap between the two would show.
    EXPECT_EQ(imp2.COFINSST.indSomaCOFINSST, iscCOFINSSTNaoCompoe);
    // PIS values are not taken from PISST nor the other way round.
    EXPECT_EQ(imp2.PIS.vPIS, Currency());
}

TEST(NFeReaderTaxes, ServiceImportAndDestinationStateGroups)
{
    // The amounts follow the split between states: 18% less 12% on 100 gives 6, and with
    // pICMSInterPart at 100 it all goes to vICMSUFDest, leaving vICMSUFRemet at 0.
    auto doc = ler(comImposto(u"<II><vBC>1000</vBC><vDespAdu>50</vDespAdu><vII>100</vII><vIOF>3.5</vIOF></II>"
                              u"<ICMSUFDest><vBCUFDest>100</vBCUFDest><vBCFCPUFDest>100</vBCFCPUFDest>"
                              u"<pFCPUFDest>2</pFCPUFDest><pICMSUFDest>18</pICMSUFDest><pICMSInter>12</pICMSInter>"
                              u"<pICMSInterPart>100</pICMSInterPart><vFCPUFDest>2</vFCPUFDest><vICMSUFDest>6</vICMSUFDest>"
                              u"<vICMSUFRemet>0</vICMSUFRemet></ICMSUFDest>"_s));
    const TImposto &imp = doc->Det[0].Imposto;
    EXPECT_EQ(imp.II.vBc, c("1000"));
    EXPECT_EQ(imp.II.vIOF, c("3.5"));
    EXPECT_EQ(imp.ICMSUFDest.pICMSInterPart, c("100"));
    EXPECT_EQ(imp.ICMSUFDest.vICMSUFDest, c("6"));

    // vTotTrib stands directly under the taxes, beside ISSQN and not inside it. The service tax is
    // 5% of 200, hence 10.
    doc = ler(comImposto(u"<vTotTrib>4.44</vTotTrib><ISSQN><vBC>200</vBC><vAliq>5</vAliq><vISSQN>10</vISSQN>"
                         u"<cMunFG>3550308</cMunFG><cListServ>14.01</cListServ><vDeducao>1</vDeducao>"
                         u"<vISSRet>2</vISSRet><indISS>1</indISS><cServico>A1</cServico><cMun>3550308</cMun>"
                         u"<cPais>1058</cPais><nProcesso>P9</nProcesso><indIncentivo>2</indIncentivo></ISSQN>"_s));
    const TISSQN &iss = doc->Det[0].Imposto.ISSQN;
    EXPECT_EQ(doc->Det[0].Imposto.vTotTrib, c("4.44"));
    EXPECT_EQ(iss.vISSQN, c("10"));
    // The service list code is compared as text with its point, unlike cMunFG, which is compared
    // as a number.
    EXPECT_EQ(iss.cListServ, u"14.01"_s);
    EXPECT_EQ(iss.cMunFG, 3550308);
    EXPECT_EQ(iss.indISS, iiExigivel);
    // These indicators are codes, not zero-or-one flags: the negative answer is written as 2.
    EXPECT_EQ(iss.indIncentivo, iiNao);
    EXPECT_EQ(iss.nProcesso, u"P9"_s);
    EXPECT_EQ(iss.vISSRet, c("2"));
}

// Content that follows the taxes inside the item: the returned tax, the free text and the two
// observations land on the item itself, not on its Imposto.
TEST(NFeReaderTaxes, ReturnedIpiAndItemObservationsStayOutsideTheTaxes)
{
    // impostoDevol holds an element also called IPI, which makes this the case where the parent of
    // a tag matters. The second observation has an escaped character in its text.
    const QString resto = u"<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>2.50</vIPIDevol></IPI></impostoDevol>"
                          u"<infAdProd>Lote 7</infAdProd><obsItem><obsCont xCampo=\"Cor\"><xTexto>Azul</xTexto></obsCont>"
                          u"<obsFisco xCampo=\"Reg\"><xTexto>X &lt; Y</xTexto></obsFisco></obsItem>"_s;
    // Built from nfe and det directly, because this content goes in det's last argument, after the
    // taxes, which are left empty here.
    auto doc = ler(nfe(u"<ide><tpNF>1</tpNF></ide>"_s + det(1, u"<cProd>1</cProd>"_s, QString(), resto) + u"<total/>"_s));
    const TDetCollectionItem &item = doc->Det[0];
    EXPECT_EQ(item.pDevol, c("50"));
    EXPECT_EQ(item.vIPIDevol, c("2.5"));
    EXPECT_EQ(item.Imposto.IPI.vIPI, Currency()); // the returned IPI is not the item's IPI
    EXPECT_EQ(item.infAdProd, u"Lote 7"_s);
    // For both observations xCampo is an attribute of the element and xTexto a child element, so
    // the two are read by different routes.
    EXPECT_EQ(item.obsCont.xCampo, u"Cor"_s);
    EXPECT_EQ(item.obsCont.xTexto, u"Azul"_s);
    EXPECT_EQ(item.obsFisco.xCampo, u"Reg"_s);
    // The entity in the source must arrive decoded, as a plain less-than sign.
    EXPECT_EQ(item.obsFisco.xTexto, u"X < Y"_s);
}

} // namespace
