// Block F of the SPED Contribuições file: other operations, fixed assets, real estate with its
// costs by regime, the presumed-profit consolidations from 2012 with their processes,
// withholdings, deductions, corporate events, decimals and parent messages.
#include "GeradorPisCofins.h"

using namespace testpiscofins;

namespace {

// Opens the block with data and one establishment, the ancestor needed by the registers the tests
// add next. It must run before consolidacoes, which creates children of F010 directly.
TRegistroF010 *blocoF(Gerador &g, const char *cnpj = "11222333000181")
{
    g.sped.Bloco_F().RegistroF001New()->IND_MOV = imComDados;
    TRegistroF010 *e = g.sped.Bloco_F().RegistroF010New();
    e->CNPJ = cnpj;
    return e;
}

// The four presumed-profit consolidations, each with one process.
void consolidacoes(TBloco_F &f)
{
    // Each process must be created right after its own consolidation, since it attaches to the one
    // opened last of its kind. Most fields are left unset on purpose, so that the expected lines
    // also show the defaults.
    TRegistroF500 *caixa = f.RegistroF500New();
    caixa->VL_REC_CAIXA = valor("1000,00");
    // Given without decimals, so the two decimals in the F500 line, 100,00, come from the writer
    // and not from the input.
    caixa->VL_BC_PIS = valor("100");
    caixa->ALIQ_PIS = valor("0,65");
    caixa->COD_MOD = "55";
    f.RegistroF509New()->NUM_PROC = "509";
    TRegistroF510 *caixaQtd = f.RegistroF510New();
    caixaQtd->QUANT_BC_PIS = valor("12,5");
    caixaQtd->ALIQ_PIS_QUANT = valor("0,1234");
    f.RegistroF519New()->NUM_PROC = "519";
    // F525 is the cash-basis detail and has no process of its own, which is why it adds one
    // register and not two to the 2012 list.
    f.RegistroF525New()->VL_REC = valor("1000,00");
    TRegistroF550 *competencia = f.RegistroF550New();
    competencia->VL_REC_COMP = valor("2000,00");
    competencia->CFOP = 5102;
    f.RegistroF559New()->NUM_PROC = "123";
    TRegistroF560 *competenciaQtd = f.RegistroF560New();
    competenciaQtd->QUANT_BC_PIS = valor("12,5");
    // One quantity has one decimal and the other three, so F560 shows both the padding to 12,500
    // and 12,345 kept without rounding.
    competenciaQtd->QUANT_BC_COFINS = valor("12,345");
    f.RegistroF569New()->IND_PROC = opNenhum;
}

} // namespace

// The base of F100 follows the four-decimal mask, so 500 is written 500,0000 and the unset COFINS
// base 0,0000. Operation and contribution values keep two decimals in the same line.
TEST(SpedPisCofinsBlocoF, OtherOperation_FourDecimalsThroughTheMask)
{
    Gerador g(QDate(2024, 3, 1));
    blocoF(g);
    TBloco_F &f = g.sped.Bloco_F();
    TRegistroF100 *r = f.RegistroF100New();
    r->IND_OPER = indRepReceitaAuferida;
    r->COD_PART = "P1";
    r->DT_OPER = QDate(2024, 3, 10);
    r->VL_OPER = valor("500,00");
    r->CST_PIS = stpisValorAliquotaNormal;
    r->VL_BC_PIS = valor("500");
    r->ALIQ_PIS = valor("1,65");
    r->VL_PIS = valor("8,25");
    r->NAT_BC_CRED = bccAluguelPredios;
    // The empty origin gives an empty field, while an F120 that never sets its origin writes 0:
    // leaving the field alone and choosing "empty" are not the same.
    r->IND_ORIG_CRED = opcVazio;
    r->DESC_DOC_OPER = "ALUGUEL";
    f.RegistroF111New()->IND_PROC = opNenhum;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "F100"),
              QStringList{"|F100|1|P1||10032024|500,00|01|500,0000|1,6500|8,25|01|0,0000|0,0000|0,00|05|||"
                          "|ALUGUEL|"});
    EXPECT_EQ(doRegistro(linhas, "F111"), QStringList{"|F111|||"});
}

// The portion without credit is left unset in both registers. F120 writes it as 0,00 and F130 as
// an empty field, so the two must not share one rule for it.
TEST(SpedPisCofinsBlocoF, FixedAssets_PortionWithoutCreditEmptyOnlyInF130)
{
    Gerador g(QDate(2024, 3, 1));
    blocoF(g);
    TBloco_F &f = g.sped.Bloco_F();
    TRegistroF120 *dep = f.RegistroF120New();
    dep->NAT_BC_CRED = bccMaqCredDepreciacao;
    dep->IDENT_BEM_IMOB = iocMaquinas;
    dep->IND_UTIL_BEM_IMOB = ubiOutros;
    dep->VL_OPER_DEP = valor("300,00");
    dep->ALIQ_PIS = valor("1,65");
    f.RegistroF129New()->NUM_PROC = "129";
    TRegistroF130 *aq = f.RegistroF130New();
    aq->NAT_BC_CRED = bccMaqCredAquisicao;
    // "Other" has a different code in each list: 99 for the kind of asset here, but 9 for the use
    // of the asset in F120.
    aq->IDENT_BEM_IMOB = iocOutros;
    aq->IND_ORIG_CRED = opcImportacao;
    aq->MES_OPER_AQUIS = "012024";
    aq->VL_OPER_AQUIS = valor("1200,00");
    // The number of instalments is written as a code, 4 for 48 months, and not as the number
    // itself.
    aq->IND_NR_PARC = inr48Meses;
    f.RegistroF139New()->IND_PROC = opOutros;
    TRegistroF150 *estoque = f.RegistroF150New();
    estoque->NAT_BC_CRED = bccEstoqueAberturaBens;
    estoque->ALIQ_COFINS = valor("7,6");
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "F120"),
              QStringList{"|F120|09|04|0|9|300,00|0,00|01|0,00|1,6500|0,00|01|0,00|0,0000|0,00||||"});
    EXPECT_EQ(doRegistro(linhas, "F129"), QStringList{"|F129|129|1|"});
    EXPECT_EQ(doRegistro(linhas, "F130"),
              QStringList{"|F130|10|99|1|1|012024|1200,00||0,00|4|01|0,00|0,0000|0,00|01|0,00|0,0000|0,00||||"});
    EXPECT_EQ(doRegistro(linhas, "F139"), QStringList{"|F139||9|"});
    // Only the COFINS rate was assigned, so the PIS rate shows 0,0000 and the two contributions
    // are 0,00: the block writes the values it is given and does not calculate them from the
    // rates.
    EXPECT_EQ(doRegistro(linhas, "F150"), QStringList{"|F150|18|0,00|0,00|0,00|0,00|01|0,0000|0,00|01|7,6000|0,00|||"});
}

// The costs incurred of a unit sold are written only when the caller filled them, and never
// under the cumulative regime alone.
TEST(SpedPisCofinsBlocoF, RealEstateCosts_ByRegimeAndOnlyWhenFilled)
{
    // Two conditions must both hold for an F205 line: a regime that is not cumulative alone, and
    // costs that the caller created. The third case breaks only the first condition and the fourth
    // only the second.
    struct Caso {
        TDAZuCodIncTrib regime;
        bool preenchido;
        int linhasF205;
    } casos[] = {
        {codEscrOpIncNaoCumulativo, true, 1}, {codEscrOpIncAmbos, true, 1},
        {codEscrOpIncCumulativo, true, 0},    {codEscrOpIncNaoCumulativo, false, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.regime) + (c.preenchido ? " preenchido" : " vazio"));
        Gerador g(QDate(2024, 3, 1));
        // The regime is read from register 0110 of block 0, so it has to be set there before the
        // file is generated.
        g.sped.Bloco_0().Registro0001New()->Registro0110.COD_INC_TRIB = c.regime;
        blocoF(g);
        TBloco_F &f = g.sped.Bloco_F();
        TRegistroF200 *imovel = f.RegistroF200New();
        imovel->IND_OPER = "01";
        imovel->UNID_IMOB = "01";
        imovel->DT_OPER = QDate(2024, 3, 15);
        if (c.preenchido) {
            TRegistroF205 *custo = f.RegistroF205New();
            custo->VL_CUS_INC_ACUM = valor("50000,00");
            custo->CST_PIS = stpisOperCredExcRecTribMercInt;
            custo->ALIQ_PIS = valor("1,65");
            // A unit has a single F205: asking again returns the same object, so a second call
            // continues filling the costs and does not replace them or add a line.
            EXPECT_EQ(f.RegistroF205New(), custo);
        }
        f.RegistroF210New()->ALIQ_COFINS = valor("7,6");
        f.RegistroF211New()->NUM_PROC = "211";
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(doRegistro(linhas, "F205").size(), c.linhasF205);
        EXPECT_EQ(g.sped.Bloco_F().RegistroF205Count(), 0); // emptied with the generation
        if (c.linhasF205 == 1) {
            EXPECT_EQ(doRegistro(linhas, "F205"),
                      QStringList{"|F205|0,00|0,00|50000,00|0,00|0,00|50|1,6500|0,00|0,00|0,00|0,00|01|0,0000|0,00|0,00|"
                                  "0,00|0,00|"});
            EXPECT_TRUE(linhas.contains("|9900|F205|1|"));
        }
        // F210 and F211 are written in all four cases, so a missing F205 must not disturb the
        // order of the remaining children of F200.
        const QStringList ordem = {doRegistro(linhas, "F200").value(0), doRegistro(linhas, "F210").value(0),
                                   doRegistro(linhas, "F211").value(0)};
        EXPECT_LT(linhas.indexOf(ordem[0]), linhas.indexOf(ordem[1]));
        EXPECT_LT(linhas.indexOf(ordem[1]), linhas.indexOf(ordem[2]));
    }
}

// The consolidations by rate and the cash-basis detail entered the layout in 2012; F560 has no
// gate. The processes of each are written beneath it in F559's form and counted.
TEST(SpedPisCofinsBlocoF, PresumedProfitConsolidations_From2012WithTheirProcesses)
{
    // The same registers are created in both cases and only the start date differs. In December
    // 2011 the gated consolidations disappear together with their processes, so no orphan F509,
    // F519 or F559 is left.
    struct Caso {
        QDate inicio;
        QStringList registros;
    } casos[] = {
        {QDate(2011, 12, 1), {"F010", "F560", "F569"}},
        {QDate(2012, 1, 1), {"F010", "F500", "F509", "F510", "F519", "F525", "F550", "F559", "F560", "F569"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString());
        Gerador g(c.inicio);
        blocoF(g);
        consolidacoes(g.sped.Bloco_F());
        const QStringList linhas = g.salvaLinhas();
        QStringList registros;
        // The opening and closing lines are left out, since they are present in both periods. What
        // remains is compared in order, so each process must come directly after its
        // consolidation.
        for (const QString &l : linhas)
            if (l.startsWith("|F") && !l.startsWith("|F001") && !l.startsWith("|F990"))
                registros << campo(l, 1);
        EXPECT_EQ(registros, c.registros);
        // Block 9 has one total line for each register code written. F010 does not start with F5,
        // hence the minus one: 3 - 1 = 2 totals in 2011 and 10 - 1 = 9 in 2012.
        EXPECT_EQ(doRegistro(linhas, "9900").filter("|F5").size(), c.registros.size() - 1);
    }
}

// Bases by rate have two decimals whatever the mask, quantities three and rates four; a zero
// CFOP is empty, except in F510.
TEST(SpedPisCofinsBlocoF, Consolidations_DecimalsAndCfop)
{
    // The same amounts as in the period test are used, but here each line is compared in full,
    // because a wrong number of decimals would not change the list of registers.
    Gerador g(QDate(2024, 3, 1));
    blocoF(g);
    consolidacoes(g.sped.Bloco_F());
    const QStringList linhas = g.salvaLinhas();
    // The base is 100,00 and not 100,0000, unlike F100. The CFOP was never set and its field is
    // empty after the model 55.
    EXPECT_EQ(doRegistro(linhas, "F500"),
              QStringList{"|F500|1000,00|01|0,00|100,00|0,6500|0,00|01|0,00|0,00|0,0000|0,00|55||||"});
    // The exception: the unset CFOP is written 0000 here, while F500 and F560 leave it empty.
    EXPECT_EQ(doRegistro(linhas, "F510"),
              QStringList{"|F510|0,00|01|0,00|12,500|0,1234|0,00|01|0,00|0,000|0,0000|0,00||0000|||"});
    EXPECT_EQ(doRegistro(linhas, "F550"),
              QStringList{"|F550|2000,00|01|0,00|0,00|0,0000|0,00|01|0,00|0,00|0,0000|0,00||5102|||"});
    EXPECT_EQ(doRegistro(linhas, "F560"),
              QStringList{"|F560|0,00|01|0,00|12,500|0,0000|0,00|01|0,00|12,345|0,0000|0,00|||||"});
    // The unset rate and quantity fields of F525 stay empty, while the unset revenue amount is
    // written 0,00.
    EXPECT_EQ(doRegistro(linhas, "F525"), QStringList{"|F525|1000,00|01||||0,00|01|01|||"});
    // The process number is written as given, and "none" is an empty origin.
    EXPECT_EQ(doRegistro(linhas, "F559"), QStringList{"|F559|123|1|"});
    EXPECT_EQ(doRegistro(linhas, "F569"), QStringList{"|F569|||"});
    EXPECT_EQ(doRegistro(linhas, "F509"), QStringList{"|F509|509|1|"});
}

// Two F600 registers differ in the nature of the revenue: left unset it is written 0, and set to
// cumulative it is written 1, so the field does follow the caller. The withholding base has four
// decimals and the amount withheld two.
TEST(SpedPisCofinsBlocoF, WithholdingDeductionAndEvent_NatureOfRevenueSettable)
{
    Gerador g(QDate(2024, 3, 1));
    blocoF(g);
    TBloco_F &f = g.sped.Bloco_F();
    TRegistroF600 *naoInformada = f.RegistroF600New();
    naoInformada->IND_NAT_RET = indRetPesJuridicasDireitoPri;
    naoInformada->DT_RET = QDate(2024, 3, 20);
    naoInformada->VL_BC_RET = valor("1000");
    naoInformada->VL_RET = valor("46,5");
    naoInformada->COD_REC = "5952";
    TRegistroF600 *cumulativa = f.RegistroF600New();
    cumulativa->IND_NAT_RET = indOutrasRetencoes;
    cumulativa->IND_NAT_REC = indAcumulativa;
    TRegistroF700 *deducao = f.RegistroF700New();
    deducao->IND_ORI_DED = indOutrasDeducoes;
    deducao->IND_NAT_DED = indAcumulativa;
    deducao->VL_DED_PIS = valor("1,5");
    TRegistroF800 *evento = f.RegistroF800New();
    evento->IND_NAT_EVEN = "01";
    evento->DT_EVEN = QDate(2024, 3, 2);
    evento->COD_CRED = ccREImportacao;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "F600"),
              (QStringList{"|F600|03|20032024|1000,0000|46,50|5952|0||0,00|0,00||", "|F600|99||0,0000|0,00||1||0,00|0,00||"}));
    EXPECT_EQ(doRegistro(linhas, "F700"), QStringList{"|F700|99|1|1,50|0,00|0,00|||"});
    EXPECT_EQ(doRegistro(linhas, "F800"), QStringList{"|F800|01|02032024|||308|0,00|0,00|0,00|"});
}

// The registers are created out of order, F800 first, and must be written in the order of the
// layout. The wrong check digits of the CNPJ are reported without stopping the block.
TEST(SpedPisCofinsBlocoF, EstablishmentCnpj_CheckedAndBlockOrder)
{
    Gerador g(QDate(2024, 3, 1));
    blocoF(g, "11222333000199");
    TBloco_F &f = g.sped.Bloco_F();
    f.RegistroF800New();
    f.RegistroF100New();
    f.RegistroF560New();
    f.RegistroF150New();
    const QStringList linhas = g.salvaLinhas();
    QStringList ordem;
    for (const QString &l : linhas)
        if (l.startsWith("|F"))
            ordem << campo(l, 1);
    EXPECT_EQ(ordem, (QStringList{"F001", "F010", "F100", "F150", "F560", "F800", "F990"}));
    // D-style counting applies here as well: F001, F010, the four registers and F990 itself make
    // 7.
    EXPECT_TRUE(linhas.contains("|F990|7|"));
    EXPECT_EQ(g.erros, QStringList{"(F-010) ESTABELECIMENTO: O CNPJ \"11222333000199\" digitado é inválido!"});
}

TEST(SpedPisCofinsBlocoF, ChildWithoutParent_RaisesTheParentMessage)
{
    // F559 without an establishment names F010, not F550, while F569 under an existing
    // establishment names F560: the highest missing level is the one reported.
    struct Caso {
        const char *filho;
        std::function<void(TBloco_F &)> cria;
        const char *mensagem;
    } casos[] = {
        {"F100", [](TBloco_F &f) { f.RegistroF100New(); }, "O registro F100 deve ser filho do registro F010, e não existe nenhum F010 pai!"},
        {"F111", [](TBloco_F &f) { f.RegistroF010New(); f.RegistroF111New(); }, "O registro F111 deve ser filho do registro F100, e não existe nenhum F100 pai!"},
        {"F205", [](TBloco_F &f) { f.RegistroF010New(); f.RegistroF205New(); }, "O registro F205 deve ser filho do registro F200, e não existe nenhum F200 pai!"},
        {"F509", [](TBloco_F &f) { f.RegistroF010New(); f.RegistroF509New(); }, "O registro F509 deve ser filho do registro F500, e não existe nenhum F500 pai!"},
        {"F559 sem F010", [](TBloco_F &f) { f.RegistroF559New(); }, "O registro F559 deve ser filho do registro F010, e não existe nenhum F010 pai!"},
        {"F569", [](TBloco_F &f) { f.RegistroF010New(); f.RegistroF569New(); }, "O registro F569 deve ser filho do registro F560, e não existe nenhum F560 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        // Each case starts with an empty block, so the parents present are just those its own
        // lambda creates.
        TBloco_F bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}
