// The NF-e item rules as case tables: the worked examples of the item taxes and totals, with the
// house decisions applied where they change an example (the row's name says so).
#include "fiscal/ImpostosNFe.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <map>

using base::Currency;
using namespace fiscal;

namespace {

// Amounts are written as text and parsed, so a value such as 0.05 reaches Currency as the exact
// decimal and not through a binary floating-point literal that could tip a half-cent rounding.
Currency C(const char *texto) { return Currency::fromString(QString::fromLatin1(texto)); }

// An ICMS table of origin → destination rates; a pair it lacks reads 0.
ContextoImpostos contexto(const QString &uf, const QString &ufDestino, std::map<QString, Currency> tabela = {})
{
    ContextoImpostos ctx;
    ctx.UF = uf;
    ctx.UFDestinatario = ufDestino;
    // The table is captured by copy because the parameter is gone once the context is returned.
    // Keys join both states with '>', so "SP>BA" is the rate from SP to BA and "BA>BA" is BA's
    // internal rate.
    ctx.BuscaIcms = [tabela](const QString &o, const QString &d) {
        const auto it = tabela.find(o + u'>' + d);
        return it == tabela.end() ? Currency(0) : it->second;
    };
    return ctx;
}

// With a quantity of 1, price and total agree, so a rule that starts from either sees the same
// amount. The ICMS rate defaults to 0, which leaves ICMS out of cases that don't concern it.
ItemNFe makeItem(const char *total, const char *cst = "000", const char *aliqIcms = "0")
{
    ItemNFe item;
    item.QTD = 1;
    item.PRECO = C(total);
    item.TOTAL = C(total);
    item.CST = QString::fromLatin1(cst);
    item.ALIQ_ICMS = C(aliqIcms);
    return item;
}

// The defaults describe a normal note to a buyer who is not a final consumer; cases override just
// the flag they exercise.
CabecalhoNFe makeCabecalho(const char *consumidor = "N", const char *finalidade = "0")
{
    CabecalhoNFe cab;
    cab.CONSUMIDOR_FINAL = QString::fromLatin1(consumidor);
    cab.FINALIDADE = QString::fromLatin1(finalidade);
    return cab;
}

} // namespace

// The rate comes first and the amount second. Half of 0.05 is 0.025, which goes to 0.03, and the
// negative mirrors it to -0.03 instead of rounding up to -0.02.
TEST(ImpostosNFe, PercentualIsRoundedOnceHalfAwayFromZero)
{
    EXPECT_EQ(percentual(50, C("0.05")), C("0.03"));
    EXPECT_EQ(percentual(-50, C("0.05")), C("-0.03"));
    // 24.99 × 0.5 % = 0.12495: one rounding gives 0.12, rounding first to four decimals would give 0.13.
    EXPECT_EQ(percentual(C("0.5"), C("24.99")), C("0.12"));
    EXPECT_EQ(percentual(18, C("115")), C("20.70"));
}

// One note: the item totals, the discount typed on the header and the share each item should get,
// with esperado in the same order as totais.
struct CasoRateio {
    const char *nome;
    std::vector<const char *> totais;
    const char *desconto;
    std::vector<const char *> esperado;
};

TEST(ImpostosNFe, RateiaValoresSpreadsTheDiscountByItemTotalWithTheRemainderOnTheLargestItem)
{
    const CasoRateio casos[] = {
        {"30 e 70", {"30", "70"}, "10", {"3.00", "7.00"}},
        {"tres tercos", {"33.33", "33.33", "33.34"}, "10", {"3.33", "3.33", "3.34"}},
        {"resto no maior, que vem primeiro", {"60", "20", "20"}, "0.10", {"0.06", "0.02", "0.02"}},
        {"resto no maior do meio", {"0.01", "0.02", "0.01"}, "0.01", {"0.00", "0.01", "0.00"}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<ItemNFe> itens;
        for (const char *t : caso.totais)
            itens.push_back(makeItem(t));
        std::vector<ProdutoNFe> produtos(itens.size());
        CabecalhoNFe cab = makeCabecalho();
        // Fills the header's SUBTOTAL from the items, so header and items agree before the
        // discount is spread.
        AtualizaTotais(cab, itens);
        cab.DESCONTO = C(caso.desconto);
        RateiaValores(itens, produtos, cab, contexto("SP", "SP"));
        Currency soma;
        for (size_t i = 0; i < itens.size(); ++i) {
            EXPECT_EQ(itens[i].DESCONTO, C(caso.esperado[i])) << "item " << i + 1;
            soma += itens[i].DESCONTO;
        }
        // The shares must add back to the header's discount to the cent, or the note's items would
        // contradict its total.
        EXPECT_EQ(soma, cab.DESCONTO);
    }
}

// The costs follow the same 30 to 70 proportion, each spread on its own: freight 20 gives 6.00 and
// 14.00, insurance 1 gives 0.30 and 0.70, other costs 0.50 give 0.15 and 0.35.
TEST(ImpostosNFe, RateiaValoresSpreadsFreightInsuranceAndOtherCostsAlike)
{
    std::vector<ItemNFe> itens{makeItem("30"), makeItem("70")};
    std::vector<ProdutoNFe> produtos(2);
    CabecalhoNFe cab = makeCabecalho();
    AtualizaTotais(cab, itens);
    cab.FRETE = 20;
    cab.SEGURO = 1;
    cab.OUTROS = C("0.5");
    RateiaValores(itens, produtos, cab, contexto("SP", "SP"));
    EXPECT_EQ(itens[0].FRETE, C("6.00"));
    EXPECT_EQ(itens[1].FRETE, C("14.00"));
    EXPECT_EQ(itens[0].SEGURO, C("0.30"));
    EXPECT_EQ(itens[1].SEGURO, C("0.70"));
    EXPECT_EQ(itens[0].OUTROS, C("0.15"));
    EXPECT_EQ(itens[1].OUTROS, C("0.35"));
}

// With no total to divide by there is no proportion, so the call throws base::Error, and the text
// must tell the user that the items add up to zero.
TEST(ImpostosNFe, RateiaValoresRefusesANoteWhoseItemsTotalZeroBeforeTouchingAnyItem)
{
    std::vector<ItemNFe> itens{makeItem("0"), makeItem("0")};
    std::vector<ProdutoNFe> produtos(2);
    CabecalhoNFe cab = makeCabecalho();
    cab.DESCONTO = 5;
    try {
        RateiaValores(itens, produtos, cab, contexto("SP", "SP"));
        FAIL() << "a zero subtotal was divided";
    } catch (const base::Error &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("somam zero")), -1) << e.what();
    }
    // The refusal comes before the first write; a throw halfway through would leave the caller
    // holding items with part of the discount.
    EXPECT_EQ(itens[0].DESCONTO, Currency(0));
}

// The inputs that decide the ICMS base, then the expected base and tax. reducao is the percentage
// taken off the base, fed in through the product's REDUCAO_BASE.
struct CasoIcms {
    const char *nome;
    const char *consumidor;
    const char *cst;
    const char *reducao;
    const char *base, *valor;
};

// The base is total plus freight, 110.00, and a final consumer adds the IPI of 5.00 to reach
// 115.00, taxed at 18 % as 20.70. A reduction of 33.33 % leaves 73.34 of 110.00, taxed as 13.20.
// With a reduction of 0, CST 20 and 70 keep the whole base.
TEST(ImpostosNFe, ItemSaveRuleTakesTheIcmsBaseFromTotalCostsAndTheCurrentIpi)
{
    // Total 100.00, freight 10.00, ICMS 18 %. The IPI is computed before the ICMS base, so the
    // example's "stored IPI of 5.00" is an IPI rate of 5 % on this save.
    const CasoIcms casos[] = {
        {"consumidor final soma o IPI", "S", "000", "0", "115.00", "20.70"},
        {"nao consumidor", "N", "000", "0", "110.00", "19.80"},
        {"CST 20 sem reducao toma S como base", "N", "020", "0", "110.00", "19.80"},
        {"CST 70 sem reducao toma S como base", "S", "070", "0", "115.00", "20.70"},
        {"CST 20 com reducao de 33.33", "N", "020", "33.33", "73.34", "13.20"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ItemNFe item = makeItem("100", caso.cst, "18");
        item.FRETE = 10;
        item.ALIQ_IPI = 5;
        item.VALOR_IPI = 0; // stale from the previous save: must not count
        ProdutoNFe produto;
        produto.REDUCAO_BASE = C(caso.reducao);
        ContextoImpostos ctx = contexto("SP", "SP");
        RegraGravacaoItem(item, produto, makeCabecalho(caso.consumidor), ctx);
        EXPECT_EQ(item.VALOR_IPI, C("5.00"));
        // The IPI base is the item total alone; the freight of 10 enters the ICMS base but not
        // this one.
        EXPECT_EQ(item.BASE_IPI, C("100.00"));
        EXPECT_EQ(item.BASE_ICMS, C(caso.base));
        EXPECT_EQ(item.VALOR_ICMS, C(caso.valor));
    }
}

// PIS and COFINS each take the item total of 100 as base and apply their own rate. The relief
// value is a plain percentage of its base: 10 % of 33.35 is 3.335, rounded to 3.34.
TEST(ImpostosNFe, ItemSaveRuleComputesPisLikeCofinsAndClearsBasesOfZeroRates)
{
    ItemNFe item = makeItem("100");
    item.ALIQ_PIS_ICMS = C("1.65");
    item.ALIQ_COFINS_ICMS = C("7.6");
    item.BASE_IPI = 50; // no IPI rate: its base goes
    item.ALIQ_DESONERACAO = 10;
    item.BASE_DESONERACAO = C("33.35");
    // The empty product shows that PIS and COFINS rates are read from the item here, where
    // AplicaProduto puts them beforehand.
    RegraGravacaoItem(item, {}, makeCabecalho(), contexto("SP", "SP"));
    EXPECT_EQ(item.BASE_PIS_ICMS, C("100"));
    EXPECT_EQ(item.VALOR_PIS_ICMS, C("1.65"));
    EXPECT_EQ(item.BASE_COFINS_ICMS, C("100"));
    EXPECT_EQ(item.VALOR_COFINS_ICMS, C("7.60"));
    EXPECT_EQ(item.BASE_IPI, Currency(0));
    EXPECT_EQ(item.VICMSDESON, C("3.34"));
}

TEST(ImpostosNFe, AfterSavingTheNoteEveryItemKeepsItsPisAsItsCofins)
{
    // The worked example cleared PIS on every item at F2; the note now carries PIS as the
    // product declares it, recomputed like COFINS.
    std::vector<ItemNFe> itens{makeItem("40"), makeItem("60")};
    for (auto &i : itens) {
        i.ALIQ_PIS_ICMS = C("1.65");
        i.ALIQ_COFINS_ICMS = C("7.6");
    }
    std::vector<ProdutoNFe> produtos(2);
    CabecalhoNFe cab = makeCabecalho();
    AtualizaTotais(cab, itens);
    // There are no costs to spread, yet the call still matters: it reruns the item taxes, which
    // turns the rates set above into values. PIS becomes 0.66 on the 40 and 0.99 on the 60.
    RateiaValores(itens, produtos, cab, contexto("SP", "SP"));
    // The second pass is needed because the first ran before the items had tax values; without it
    // the header's PIS and COFINS totals would miss them.
    AtualizaTotais(cab, itens);
    EXPECT_EQ(itens[0].VALOR_PIS_ICMS, C("0.66"));
    EXPECT_EQ(itens[1].VALOR_PIS_ICMS, C("0.99"));
    EXPECT_EQ(cab.BASEICMSPIS, C("100"));
    EXPECT_EQ(cab.TOTALICMSPIS, C("1.65"));
    EXPECT_EQ(cab.TOTALICMSCOFINS, C("7.60"));
}

// Combines the company's regime, the item's CSOSN and the note's purpose, which together decide
// whether the ICMS survives.
struct CasoSimples {
    const char *nome;
    int crt;
    const char *csosn;
    const char *finalidade;
    const char *valorIcms, *valorSt;
};

// ICMS is zeroed only when CRT is 1 or 4, the CSOSN is not 202 and the note is not a return with
// FINALIDADE 4. For 202 the ST is 18 % of 140.00, or 25.20, less the item's own 18.00, leaving
// 7.20.
TEST(ImpostosNFe, SimplesNacionalZeroesIcmsExceptCsosn202WhichAlsoGetsSt)
{
    const CasoSimples casos[] = {
        {"CSOSN 102 em nota normal", 1, "102", "0", "0", "0"},
        {"CRT 4 tambem", 4, "102", "0", "0", "0"},
        {"CSOSN 202 mantem o ICMS e calcula a ST", 1, "202", "0", "18.00", "7.20"},
        {"nota de devolucao mantem o ICMS", 1, "102", "4", "18.00", "0"},
        {"regime normal mantem o ICMS", 3, "102", "0", "18.00", "0"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ItemNFe item = makeItem("100", "000", "18");
        item.CSOSN = QString::fromLatin1(caso.csosn);
        ProdutoNFe produto;
        produto.MVA = 40;
        // The SP to SP rate is there for the ST row; a pair absent from the table reads 0 and
        // would leave no ST to charge.
        ContextoImpostos ctx = contexto("SP", "SP", {{"SP>SP", 18}});
        ctx.CRT = caso.crt;
        RegraGravacaoItem(item, produto, makeCabecalho("N", caso.finalidade), ctx);
        EXPECT_EQ(item.VALOR_ICMS, C(caso.valorIcms));
        // Rate and base must go together with the value, so that the item doesn't declare a base
        // or rate for a tax it does not carry.
        if (C(caso.valorIcms).isZero()) {
            EXPECT_EQ(item.ALIQ_ICMS, Currency(0));
            EXPECT_EQ(item.BASE_ICMS, Currency(0));
        }
        EXPECT_EQ(item.VALOR_ICMS_ST, C(caso.valorSt));
    }
}

// valorIcms is the item's own ICMS, given as an input because the ST subtracts it; base and valor
// are the expected ST figures.
struct CasoSt {
    const char *nome;
    const char *cst, *csosn;
    const char *ufDestino;
    const char *valorIcms;
    const char *base, *valor;
};

// The base is the total raised by the MVA, 100 × 1.40 = 140.00. The tax is that base at the
// destination's internal rate less the item's own ICMS: for BA, 25.20 − 12.00 = 13.20. Codes
// without ST must give a zero base as well as a zero value.
TEST(ImpostosNFe, CalculaICMSSTUsesTheDestinationsInternalRate)
{
    // MVA 40, total 100.00, no IPI or costs. The second row is where the decision matters: the
    // interstate table rate is 12, the destination's internal rate 18, which the XML declares.
    const CasoSt casos[] = {
        {"exemplo: mesma UF, 18 %", "010", "", "SP", "18.00", "140.00", "7.20"},
        {"interestadual usa a interna do destino", "010", "", "BA", "12.00", "140.00", "13.20"},
        {"CST 30", "030", "", "SP", "0", "140.00", "25.20"},
        {"CSOSN 202", "", "202", "SP", "18.00", "140.00", "7.20"},
        {"CSOSN 201 nao tem ST aqui", "", "201", "SP", "18.00", "0", "0"},
        {"CST 00 nao tem ST", "000", "", "SP", "18.00", "0", "0"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ItemNFe item = makeItem("100", caso.cst);
        item.CSOSN = QString::fromLatin1(caso.csosn);
        item.VALOR_ICMS = C(caso.valorIcms);
        ProdutoNFe produto;
        produto.MVA = 40;
        // Both BA pairs are present so that the wrong choice shows: using SP to BA at 12 % would
        // give 16.80 − 12.00 = 4.80 instead of 13.20.
        CalculaICMSST(item, produto, contexto("SP", caso.ufDestino, {{"SP>SP", 18}, {"SP>BA", 12}, {"BA>BA", 18}}));
        EXPECT_EQ(item.BASE_ICMS_ST, C(caso.base));
        EXPECT_EQ(item.VALOR_ICMS_ST, C(caso.valor));
    }
}

// The first group holds the conditions that switch the DIFAL on or off, the second the expected
// base, FCP, destination share and origin share.
struct CasoDifal {
    const char *nome;
    const char *cst, *csosn;
    const char *isento, *consumidor, *recolhe, *ufDestino;
    const char *vbc, *vfcpufdest, *vicmsufdest, *vicmsufremet;
};

// The difference 20.5 − 7 = 13.5 % on the base of 100 gives 13.50, all of it to the destination,
// and the FCP is 2 % of the same base. CST 60 charges just the FCP, on the total: 2 % of 120 is
// 2.40. Failing any one condition zeroes all four fields.
TEST(ImpostosNFe, CalculaDifalSplitsTheRateDifferenceAndAddsTheFcp)
{
    // Rates: the recipient's state to itself 20.5, the company's state to the recipient's 7;
    // ICMS base 100.00, total 120.00, destination share 100, origin share 0, FCP 2.
    const CasoDifal casos[] = {
        {"exemplo", "000", "", "2", "S", "S", "BA", "100", "2.00", "13.50", "0.00"},
        {"CSOSN 900", "", "900", "2", "S", "S", "BA", "100", "2.00", "13.50", "0.00"},
        {"CST 60: so o FCP sobre o total", "060", "", "2", "S", "S", "BA", "120", "2.40", "0.00", "0.00"},
        {"contribuinte", "000", "", "1", "S", "S", "BA", "0", "0", "0", "0"},
        {"nao consumidor", "000", "", "2", "N", "S", "BA", "0", "0", "0", "0"},
        {"empresa nao recolhe", "000", "", "2", "S", "N", "BA", "0", "0", "0", "0"},
        {"mesma UF", "000", "", "2", "S", "S", "SP", "0", "0", "0", "0"},
        {"CST 40", "040", "", "2", "S", "S", "BA", "0", "0", "0", "0"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ItemNFe item = makeItem("120", caso.cst);
        item.CSOSN = QString::fromLatin1(caso.csosn);
        // Kept different from the total of 120 so that the result tells which of the two amounts
        // was used as the base.
        item.BASE_ICMS = 100;
        // The rows that charge nothing must overwrite this value, not merely skip the calculation.
        item.VICMSUFDEST = 99; // stale from an earlier computation
        ProdutoNFe produto;
        produto.FCP = 2;
        ContextoImpostos ctx = contexto("SP", caso.ufDestino, {{"BA>BA", C("20.5")}, {"SP>BA", 7}});
        ctx.RECOLHE_FCP = QString::fromLatin1(caso.recolhe);
        ctx.ISENTO = QString::fromLatin1(caso.isento);
        ctx.DIFAL_DESTINO = 100;
        ctx.DIFAL_ORIGEM = 0;
        CalculaDifal(item, produto, makeCabecalho(caso.consumidor), ctx);
        EXPECT_EQ(item.VBCUFDEST, C(caso.vbc));
        EXPECT_EQ(item.VFCPUFDEST, C(caso.vfcpufdest));
        EXPECT_EQ(item.VICMSUFDEST, C(caso.vicmsufdest));
        EXPECT_EQ(item.VICMSUFREMET, C(caso.vicmsufremet));
    }
}

// Holds the CFOP sources that compete (header, product, product's interstate value), the product's
// internal CST and CSOSN, and then the CFOP, CST and rate expected on the item.
struct CasoProduto {
    const char *nome;
    const char *puxaCfop, *ufDestino;
    const char *cfopCabecalho, *cfopProduto, *cfopExterno;
    const char *cst, *csosn;
    const char *cfop, *cstItem, *aliq;
};

// PUXA_CFOP_PRODUTO "N" keeps the header's CFOP; "S" takes the product's, or its interstate one
// when the states differ. If the product has none, CSOSN 500 or CST 060 leads to 5405. An
// interstate sale also switches to the external CST. CST 40 drops the rate to 0, while CST 60
// keeps the product's 18.
TEST(ImpostosNFe, ProductRuleTakesCfopCstAndRateFromTheProduct)
{
    // The product: internal rate 18 and CST "000"; interstate values CST "010", CSOSN "201",
    // rate 7 in its column, 12 in the company's table.
    const CasoProduto casos[] = {
        {"CFOP do produto vazio, CSOSN 500", "S", "SP", "5102", "", "", "000", "500", "5405", "000", "18"},
        {"CFOP do produto vazio, CSOSN 102", "S", "SP", "5102", "", "", "000", "102", "5102", "000", "18"},
        {"CFOP vazio, CST 060", "S", "SP", "", "", "", "060", "", "5405", "060", "18"},
        {"CFOP do cabecalho", "N", "SP", "5949", "5101", "6101", "000", "", "5949", "000", "18"},
        {"CFOP do produto", "S", "SP", "5949", "5101", "6101", "000", "", "5101", "000", "18"},
        {"interestadual: externo e tabela", "S", "BA", "5949", "5101", "6101", "000", "", "6101", "010", "12"},
        {"CST 40 zera a aliquota", "N", "SP", "5102", "", "", "040", "", "5102", "040", "0"},
        {"CST 60 guarda a aliquota do produto", "N", "SP", "5102", "", "", "060", "", "5102", "060", "18"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ProdutoNFe p;
        p.PR_VENDA = C("12.345");
        p.UNIDADE = QStringLiteral("UN");
        p.CSTICMS = QString::fromLatin1(caso.cst);
        p.CSOSN = QString::fromLatin1(caso.csosn);
        p.CST_EXTERNO = QStringLiteral("010");
        p.CSOSN_EXTERNO = QStringLiteral("201");
        p.ALIQ_ICM = 18;
        // Differs from the 12 in the company's table, so the interstate row fails if the rate is
        // taken from the product.
        p.ALIQ_ICMS_EXTERNO = 7;
        p.CFOP = QString::fromLatin1(caso.cfopProduto);
        p.CFOP_EXTERNO = QString::fromLatin1(caso.cfopExterno);
        p.CSTS = QStringLiteral("01");
        p.ALIQ_PIS = C("1.65");
        p.ALIQ_COF = C("7.6");
        CabecalhoNFe cab = makeCabecalho();
        cab.CFOP = QString::fromLatin1(caso.cfopCabecalho);
        ContextoImpostos ctx = contexto("SP", caso.ufDestino, {{"SP>BA", 12}});
        ctx.PUXA_CFOP_PRODUTO = QString::fromLatin1(caso.puxaCfop);
        ItemNFe item;
        item.QTD = 2;
        AplicaProduto(item, p, cab, ctx);
        EXPECT_EQ(item.CFOP, QString::fromLatin1(caso.cfop));
        EXPECT_EQ(item.CST, QString::fromLatin1(caso.cstItem));
        EXPECT_EQ(item.ALIQ_ICMS, C(caso.aliq));
        EXPECT_EQ(item.PRECO, C("12.345"));
        // The unit price keeps its third decimal: 2 × 12.345 is 24.69, whereas a price first
        // rounded to 12.35 would give 24.70.
        EXPECT_EQ(item.TOTAL, C("24.69"));
        EXPECT_EQ(item.COD_BARRA, QStringLiteral("SEM GTIN"));
        EXPECT_EQ(item.CST_PIS, QStringLiteral("01"));
        // PIS and COFINS share one source, the product's CSTS.
        EXPECT_EQ(item.CST_COFINS, QStringLiteral("01"));
        EXPECT_EQ(item.ALIQ_PIS_ICMS, C("1.65"));
    }
}

// The first digit of the CST sends the federal share to one field and zeroes the other: 0 gives
// TRIB_FED 13.45, 1 gives TRIB_IMP 20.00. State and municipal shares apply to both. FINALIDADE 3
// or a product without NCM zeroes all four.
TEST(ImpostosNFe, CalculaIBPTTakesTheFederalShareByOriginAndNothingOnAReturn)
{
    struct Caso {
        const char *nome, *cst, *finalidade, *ncm;
        const char *fed, *imp, *est, *mun;
    } casos[] = {
        {"origem nacional", "000", "0", "22030000", "13.45", "0", "18.00", "2.00"},
        {"origem importada", "100", "0", "22030000", "0", "20.00", "18.00", "2.00"},
        {"devolucao", "000", "3", "22030000", "0", "0", "0", "0"},
        {"sem NCM", "000", "0", "", "0", "0", "0", "0"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ProdutoNFe p;
        // The origin is read from the product: the item keeps makeItem's CST "000" even in the
        // imported row.
        p.CSTICMS = QString::fromLatin1(caso.cst);
        p.NCM = QString::fromLatin1(caso.ncm);
        p.NACIONALFEDERAL = QStringLiteral("13.45");
        p.IMPORTADOSFEDERAL = QStringLiteral("20");
        p.ESTADUAL = QStringLiteral("18.00");
        p.MUNICIPAL = QStringLiteral("2");
        ItemNFe item = makeItem("100");
        // A leftover amount that has to be replaced, including by 0 in the rows where no tax share
        // applies.
        item.TRIB_MUN = 9;
        CalculaIBPT(item, p, makeCabecalho("N", caso.finalidade));
        EXPECT_EQ(item.TRIB_FED, C(caso.fed));
        EXPECT_EQ(item.TRIB_IMP, C(caso.imp));
        EXPECT_EQ(item.TRIB_EST, C(caso.est));
        EXPECT_EQ(item.TRIB_MUN, C(caso.mun));
    }
}

// Item totals, IPI, ST, relief and FCP are added up from the items, while freight, insurance,
// other costs and discount are read from the header. The subtotal keeps the third decimal of
// 50.005 and is not rounded to cents.
TEST(ImpostosNFe, AtualizaTotaisSumsTheItemsAndKeepsTheTypedCosts)
{
    ItemNFe a = makeItem("100");
    a.VALOR_IPI = 5;
    a.VALOR_ICMS_ST = C("7.20");
    a.VICMSDESON = 1;
    a.VFCPUFDEST = 2;
    ItemNFe b = makeItem("50.005");
    CabecalhoNFe cab = makeCabecalho();
    cab.FRETE = 10;
    cab.DESCONTO = 3;
    cab.SEGURO = 1;
    cab.OUTROS = 2;
    AtualizaTotais(cab, {a, b});
    EXPECT_EQ(cab.SUBTOTAL, C("150.005"));
    EXPECT_EQ(cab.TOTAL_IPI, C("5"));
    EXPECT_EQ(cab.VFCPUFDEST, C("2"));
    // 150.005 + 5 + 10 + 2 + 1 + 7.20 − 3 − 1; FCP stays out.
    EXPECT_EQ(cab.TOTAL, C("171.205"));
    // The items carry no freight here, so summing it from them would have wiped out the 10 typed
    // on the header.
    EXPECT_EQ(cab.FRETE, C("10"));
}

// Returns a zero-based position, and a tie keeps the earlier item, so the remainder of a split
// lands on the same item each time. An empty list gives -1, which a caller must test before
// indexing.
TEST(ImpostosNFe, ItemDeMaiorTotalTakesTheFirstOfEqualTotals)
{
    EXPECT_EQ(ItemDeMaiorTotal({makeItem("5"), makeItem("9"), makeItem("9")}), 1);
    EXPECT_EQ(ItemDeMaiorTotal({}), -1);
}

TEST(ImpostosNFe, ValoresParcelasGivesTheRemainderToTheLastInstalment)
{
    struct Caso {
        const char *total;
        int n;
        std::vector<const char *> valores;
    } casos[] = {
        {"100", 3, {"33.33", "33.33", "33.34"}},
        {"100", 1, {"100"}},
        {"0.05", 3, {"0.02", "0.02", "0.01"}},
        {"200", 3, {"66.67", "66.67", "66.66"}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.total);
        const auto valores = ValoresParcelas(C(caso.total), caso.n);
        ASSERT_EQ(valores.size(), caso.valores.size());
        for (size_t i = 0; i < valores.size(); ++i)
            EXPECT_EQ(valores[i], C(caso.valores[i]));
    }
    // Zero instalments is refused with an error, since there is neither a divisor nor a last
    // instalment to take the remainder.
    EXPECT_THROW(ValoresParcelas(100, 0), base::Error);
}
