// Block 1 of the SPED Contribuições file: the order of its registers, the field kinds, the
// market split of credits only for the situations that need it, and parent messages.
#include "GeradorPisCofins.h"

#include <QFile>

using namespace testpiscofins;

namespace {

// Creating 1001 with imComDados is what lets the rest of block 1 be written, so a test wanting its
// registers in the file calls this before saving. BlockWithoutData goes to Bloco_1() directly to
// leave the mark out. The returned reference is the block owned by `g`, so it must not outlive it.
TBloco_1 &bloco1(Gerador &g)
{
    g.sped.Bloco_1().Registro1001New()->IND_MOV = imComDados;
    return g.sped.Bloco_1();
}

// The codes of the registers of block 1 among `linhas`, in file order.
QStringList registrosDoBloco1(const QStringList &linhas)
{
    QStringList out;
    // Field 1 is the register code, so "|1010|5001234|..." gives "1010". The totals in block 9
    // start with "|9900|" and stay out, even when they total a register of block 1.
    for (const QString &l : linhas)
        if (l.startsWith("|1"))
            out << campo(l, 1);
    return out;
}

// One register of every kind, each child under its parent.
void preencheTodos(TBloco_1 &b)
{
    // The order of these calls matters: each New for a child hangs it on the latest parent, and
    // raises when there is none. 1010 must come before 1011, 1100 before 1101, 1200 before 1210
    // and 1220, and likewise below.
    b.Registro1010New()->NUM_PROC = "5001234";
    b.Registro1011New()->REG_REF = "C170";
    b.Registro1020New()->NUM_PROC = "123";
    b.Registro1050New()->CNPJ = "11222333000181";
    b.Registro1100New()->COD_CRED = 101;
    // No 1102 is created here, yet one is expected in the file: 56 lies in the range 53 to 56 that
    // asks for the market split. The 63 given to 1501 below does the same for 1502.
    b.Registro1101New()->CST_PIS = 56;
    b.Registro1200New()->PER_APUR_ANT = 122023;
    b.Registro1210New()->CNPJ = "11222333000181";
    b.Registro1220New()->COD_CRED = 101;
    b.Registro1300New()->IND_NAT_RET = 1;
    b.Registro1500New()->COD_CRED = 101;
    b.Registro1501New()->CST_COFINS = 63;
    b.Registro1600New()->PER_APUR_ANT = 122023;
    b.Registro1610New()->CNPJ = "11222333000181";
    b.Registro1620New()->COD_CRED = 101;
    b.Registro1700New()->IND_NAT_RET = 1;
    b.Registro1800New()->INC_IMOB = "OBRA1";
    b.Registro1809New()->IND_PROC = opSecexRFB;
    b.Registro1900New()->CNPJ = "11222333000181";
}

} // namespace

// Every register in the order of the layout, whatever the order the caller created them in.
TEST(SpedPisCofinsBloco1, EveryRegister_WrittenInLayoutOrderAndCounted)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_1 &b = bloco1(g);
    // Created ahead of registers that come before them in the layout, so the file can only be
    // right if the writer orders by layout and not by creation. preencheTodos adds a second 1700
    // and 1900, which is why both codes appear twice.
    b.Registro1900New()->CNPJ = "11222333000181";
    b.Registro1700New()->IND_NAT_RET = 1;
    preencheTodos(b);
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(registrosDoBloco1(linhas),
              (QStringList{"1001", "1010", "1011", "1020", "1050", "1100", "1101", "1102", "1200", "1210", "1220",
                           "1300", "1500", "1501", "1502", "1600", "1610", "1620", "1700", "1700", "1800", "1809",
                           "1900", "1900", "1990"}));
    // The closing line counts itself and the opening one: 23 registers of data plus 1001 and 1990
    // make 25.
    EXPECT_TRUE(linhas.contains("|1990|25|"));
    EXPECT_TRUE(linhas.contains("|9900|1900|2|"));
    EXPECT_TRUE(linhas.contains("|9900|1102|1|"));
    EXPECT_TRUE(linhas.contains("|9900|1502|1|"));
    // The number was never assigned and stays empty, while opSecexRFB is written as 3.
    EXPECT_TRUE(linhas.contains("|1809||3|"));
}

// The split of a credit by market (1102, 1502) belongs only to the situations of credit shared
// between markets: 53 to 56 and 63 to 66.
TEST(SpedPisCofinsBloco1, MarketSplit_OnlyForSharedCreditSituations)
{
    // The values sit on both sides of each limit: 52 and 53 at the lower edge of the first range,
    // 60 and 63 around the start of the second, 66 and 67 at its end. The same number goes to the
    // PIS and the COFINS document, so each round also tests one of them with a situation from the
    // other's range.
    for (int cst : {50, 52, 53, 54, 55, 56, 60, 63, 66, 67}) {
        SCOPED_TRACE(cst);
        const bool escreve = (cst >= 53 && cst <= 56) || (cst >= 63 && cst <= 66);
        Gerador g(QDate(2024, 3, 1));
        TBloco_1 &b = bloco1(g);
        b.Registro1100New();
        b.Registro1101New()->CST_PIS = cst;
        // A plain double here and a decimal inside a QVariant for 1502 below: both must come out
        // with two decimals, 1,00 and 4,60. The shares left unassigned are empty, not 0,00.
        b.Registro1102New()->VL_CRED_PIS_TRIB_MI = 1.0;
        b.Registro1500New();
        b.Registro1501New()->CST_COFINS = cst;
        b.Registro1502New()->VL_CRED_COFINS_EXP = QVariant::fromValue(valor("4,6"));
        const QStringList linhas = g.salvaLinhas();
        // The split is created in every round, so for 50 it is the writer that must leave it out.
        // The 9900 lines checked below must agree: a skipped register has no total of one.
        EXPECT_EQ(doRegistro(linhas, "1102"), escreve ? QStringList{"|1102|1,00|||"} : QStringList());
        EXPECT_EQ(doRegistro(linhas, "1502"), escreve ? QStringList{"|1502|||4,60|"} : QStringList());
        EXPECT_EQ(g.sped.Bloco_1().Registro1102Count(), 0); // cleared with the generation
        EXPECT_EQ(linhas.contains("|9900|1102|1|"), escreve);
        EXPECT_EQ(linhas.contains("|9900|1502|1|"), escreve);
    }
}

TEST(SpedPisCofinsBloco1, CreditDocument_BaseWithThreeDecimalsRateWithFour)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_1 &b = bloco1(g);
    TRegistro1100 *credito = b.Registro1100New();
    // Periods are numbers holding month and year, so March 2024 is 32024 and loses its leading
    // zero. The writer pads it back to six digits, 032024, and the origin 1 to 01.
    credito->PER_APU_CRED = 32024;
    credito->ORIG_CRED = 1;
    credito->COD_CRED = 101;
    credito->VL_CRED_APU = valor("50,00");
    TRegistro1101 *d = b.Registro1101New();
    d->COD_PART = "7";
    d->COD_ITEM = "P1";
    d->COD_MOD = "55";
    d->SER = "1";
    d->NUM_DOC = 123;
    d->DT_OPER = QDate(2024, 3, 5);
    d->VL_OPER = valor("100,00");
    d->NAT_BC_CRED = "01";
    d->CST_PIS = 50;
    // Three kinds of number meet in this register: the base keeps three decimals (100,125), the
    // rate is filled to four (1,6500) and the amount has two (1,65). Formatting the base as money
    // would lose its last digit.
    d->VL_BC_PIS = valor("100,125");
    d->ALIQ_PIS = valor("1,65");
    d->VL_PIS = valor("1,65");
    d->PER_ESCRIT = 32024;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "1100"),
              QStringList{"|1100|032024|01||101|50,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"});
    // A zero CFOP keeps its four digits here, unlike 1900.
    EXPECT_EQ(doRegistro(linhas, "1101"),
              QStringList{"|1101|7|P1|55|1||123|05032024||100,00|0000|01|0|50|100,125|1,6500|1,65||||032024||"});
}

TEST(SpedPisCofinsBloco1, ProceedingItem_UnassignedAmountsEmptyZeroWritten)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_1 &b = bloco1(g);
    TRegistro1010 *p = b.Registro1010New();
    p->NUM_PROC = "5001234";
    p->ID_SEC_JUD = "SP";
    p->ID_VARA = "01";
    p->IND_NAT_ACAO = 3;
    p->DESC_DEC_JUD = "DECISÃO";
    p->DT_SENT_JUD = QDate(2024, 1, 10);
    // Both items hang on the same 1010. The first gets only its CST, to show which fields stay
    // empty; the second gets explicit zeros, to show that a zero is not taken for a missing value.
    TRegistro1011 *vazio = b.Registro1011New();
    vazio->CST_PIS = 1;
    TRegistro1011 *zero = b.Registro1011New();
    for (TValorOpcional *v : {&zero->VL_BC_PIS, &zero->ALIQ_PIS, &zero->VL_PIS})
        *v = 0.0;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "1010"), QStringList{"|1010|5001234|SP|01|03|DECISÃO|10012024|"});
    const QStringList itens = doRegistro(linhas, "1011");
    // An ASSERT rather than an EXPECT, because the lines below index the list and must not run
    // with fewer than two items.
    ASSERT_EQ(itens.size(), 2);
    // VL_OPER is written as 0,00 even when unassigned, unlike the base, rate and amount of the
    // contributions, which are empty. The CST fields nobody set come out as 00.
    EXPECT_EQ(itens[0], "|1011||||||0,00|01||||00||||00||||00|||||||");
    // Fields 9, 10 and 11 are VL_BC_PIS, ALIQ_PIS and VL_PIS. The base has four decimals in 1011,
    // against three in 1101.
    EXPECT_EQ(campo(itens[1], 9), "0,0000");
    EXPECT_EQ(campo(itens[1], 10), "0,0000");
    EXPECT_EQ(campo(itens[1], 11), "0,00");
}

TEST(SpedPisCofinsBloco1, EarlierPeriods_CodesWidthsAndRates)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_1 &b = bloco1(g);
    TRegistro1200 *pis = b.Registro1200New();
    pis->PER_APUR_ANT = 122023;
    pis->NAT_CONT_REC = "201";
    pis->VL_CONT_APUR = valor("30,00");
    pis->VL_CRED_PIS_DESC = valor("5,00");
    pis->VL_CONT_DEV = valor("25,00");
    pis->DT_RECOL = QDate(2024, 1, 25);
    TRegistro1210 *op = b.Registro1210New();
    op->CNPJ = "11222333000181";
    op->COD_PART = "7";
    op->DT_OPER = QDate(2023, 12, 5);
    op->VL_OPER = valor("100,00");
    op->VL_BC_PIS = valor("100,00");
    // A rate that needs all four decimals: 0,6525% of 100,00 is 0,6525, given as the amount 0,65.
    // The amount is set by the test, not worked out by the writer.
    op->ALIQ_PIS = valor("0,6525");
    op->VL_PIS = valor("0,65");
    TRegistro1220 *uso = b.Registro1220New();
    uso->PER_APU_CRED = 112023;
    uso->ORIG_CRED = 1;
    uso->COD_CRED = 101;
    uso->VL_CRED = valor("5,00");
    // Only one amount is assigned, so the line shows the defaults: the period becomes 000000, the
    // other amounts 0,00, and the code and date stay empty. In 1620 an unassigned COD_CRED
    // likewise becomes 000.
    TRegistro1600 *cofins = b.Registro1600New();
    cofins->VL_CRED_COFINS_DESC = valor("7,00");
    TRegistro1610 *opc = b.Registro1610New();
    opc->CST_COFINS = stcofinsValorAliquotaNormal;
    opc->VL_BC_COFINS = valor("12,345");
    opc->ALIQ_COFINS = valor("3,0125");
    b.Registro1620New()->ORIG_CRED = 2;
    TRegistro1700 *ret = b.Registro1700New();
    ret->IND_NAT_RET = 1;
    ret->PR_REC_RET = 32024;
    ret->VL_RET_APU = valor("1,00");
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "1200"),
              QStringList{"|1200|122023|201|30,00|5,00|25,00|0,00|0,00|0,00|0,00|25012024|"});
    EXPECT_EQ(doRegistro(linhas, "1210"),
              QStringList{"|1210|11222333000181|01|7|05122023|100,00|100,00|0,6525|0,65|||"});
    EXPECT_EQ(doRegistro(linhas, "1220"), QStringList{"|1220|112023|01|101|5,00|"});
    EXPECT_EQ(doRegistro(linhas, "1600"), QStringList{"|1600|000000||0,00|7,00|0,00|0,00|0,00|0,00|0,00||"});
    EXPECT_EQ(doRegistro(linhas, "1610"), QStringList{"|1610||01|||0,00|12,345|3,0125|0,00|||"});
    EXPECT_EQ(doRegistro(linhas, "1620"), QStringList{"|1620|000000|02|000|0,00|"});
    EXPECT_EQ(doRegistro(linhas, "1700"), QStringList{"|1700|01|032024|1,00|0,00|0,00|0,00|0,00|"});
}

TEST(SpedPisCofinsBloco1, AdjustmentsDevelopmentsAndDocuments_Codes)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_1 &b = bloco1(g);
    TRegistro1050 *aj = b.Registro1050New();
    aj->DT_REF = QDate(2024, 3, 1);
    aj->IND_AJ_BC = tcaICMSaRecolher;
    aj->CNPJ = "11222333000181";
    aj->VL_AJ_TOT = valor("10,00");
    aj->VL_AJ_CST01 = valor("10,00");
    aj->IND_APROP = iaaRefUnicaCofins;
    TRegistro1800 *obra = b.Registro1800New();
    obra->INC_IMOB = "OBRA1";
    obra->REC_RECEB_RET = valor("1000,00");
    obra->BC_RET = valor("1000,00");
    // This rate is written with two decimals, 4,00, unlike the four of the rates in 1101 and 1210.
    obra->ALIQ_RET = valor("4,00");
    obra->VL_REC_UNI = valor("40,00");
    obra->DT_REC_UNI = QDate(2024, 3, 20);
    obra->COD_REC = "4095";
    TRegistro1809 *proc = b.Registro1809New();
    proc->NUM_PROC = "9";
    // opNenhum leaves the field empty instead of writing a digit.
    proc->IND_PROC = opNenhum;
    TRegistro1900 *doc = b.Registro1900New();
    doc->CNPJ = "11222333000181";
    doc->COD_MOD = "65";
    doc->SER = "1";
    // The cancelled situation becomes 02 and blanks nothing: the total of 500,00 and the count of
    // 10 stay. The two CST fields, never assigned, come out as 01.
    doc->COD_SIT = csfCancelado;
    doc->VL_TOT_REC = valor("500,00");
    doc->QUANT_DOC = 10;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "1050"),
              QStringList{"|1050|01032024|21|11222333000181|10,00|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                          "0,00|03|||"});
    EXPECT_EQ(doRegistro(linhas, "1800"), QStringList{"|1800|OBRA1|1000,00|0,00|1000,00|4,00|40,00|20032024|4095|"});
    EXPECT_EQ(doRegistro(linhas, "1809"), QStringList{"|1809|9||"});
    // A zero CFOP is empty in 1900.
    EXPECT_EQ(doRegistro(linhas, "1900"), QStringList{"|1900|11222333000181|65|1||02|500,00|10|01|01||||"});
}

TEST(SpedPisCofinsBloco1, BlockWithoutData_WritesOnlyItsFrameWhateverItHolds)
{
    Gerador g(QDate(2024, 3, 1));
    // The block is filled without 1001 being created, so it is never marked as having data. The
    // registers are dropped silently: 1001 carries 1 and the count is 2, the two frame lines.
    preencheTodos(g.sped.Bloco_1());
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(registrosDoBloco1(linhas), (QStringList{"1001", "1990"}));
    EXPECT_TRUE(linhas.contains("|1001|1|"));
    EXPECT_TRUE(linhas.contains("|1990|2|"));
}

TEST(SpedPisCofinsBloco1, InvalidDocumentSituation_StopsTheFile)
{
    Gerador g(QDate(2024, 3, 1));
    // The assignment accepts the 7; the error only appears when SaveFileTXT converts the value to
    // its code. That is why this line is outside mensagemDe, and why the test then checks that no
    // file was left under the final name.
    bloco1(g).Registro1900New()->COD_SIT = TDAZuCodSitF(7);
    EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.SaveFileTXT(); }),
              "Valor informado inválido para ser convertido em TDAZuCodSitF");
    EXPECT_FALSE(QFile::exists(g.arquivo()));
}

TEST(SpedPisCofinsBloco1, ChildWithoutParent_RaisesTheParentMessage)
{
    // The message names the outermost missing ancestor. 1102 shows it with two cases: in an empty
    // block it asks for 1100, and only once 1100 exists does it ask for 1101.
    struct Caso {
        const char *filho;
        std::function<void(TBloco_1 &)> cria;
        const char *mensagem;
    } casos[] = {
        {"1011", [](TBloco_1 &b) { b.Registro1011New(); }, "O registro 1011 deve ser filho do registro 1010, e não existe nenhum 1010 pai!"},
        {"1101", [](TBloco_1 &b) { b.Registro1101New(); }, "O registro 1101 deve ser filho do registro 1100, e não existe nenhum 1100 pai!"},
        {"1102 sem 1100", [](TBloco_1 &b) { b.Registro1102New(); }, "O registro 1102 deve ser filho do registro 1100, e não existe nenhum 1100 pai!"},
        {"1102", [](TBloco_1 &b) { b.Registro1100New(); b.Registro1102New(); }, "O registro 1102 deve ser filho do registro 1101, e não existe nenhum 1101 pai!"},
        {"1210", [](TBloco_1 &b) { b.Registro1210New(); }, "O registro 1210 deve ser filho do registro 1200, e não existe nenhum 1200 pai!"},
        {"1220", [](TBloco_1 &b) { b.Registro1220New(); }, "O registro 1220 deve ser filho do registro 1200, e não existe nenhum 1200 pai!"},
        {"1501", [](TBloco_1 &b) { b.Registro1501New(); }, "O registro 1501 deve ser filho do registro 1500, e não existe nenhum 1500 pai!"},
        {"1502", [](TBloco_1 &b) { b.Registro1500New(); b.Registro1502New(); }, "O registro 1502 deve ser filho do registro 1501, e não existe nenhum 1501 pai!"},
        {"1610", [](TBloco_1 &b) { b.Registro1610New(); }, "O registro 1610 deve ser filho do registro 1600, e não existe nenhum 1600 pai!"},
        {"1620", [](TBloco_1 &b) { b.Registro1620New(); }, "O registro 1620 deve ser filho do registro 1600, e não existe nenhum 1600 pai!"},
        {"1809", [](TBloco_1 &b) { b.Registro1809New(); }, "O registro 1809 deve ser filho do registro 1800, e não existe nenhum 1800 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        // A fresh block for each case, with no generator, because the parent is checked when the
        // child is created and not when the file is written. A shared block would keep the 1100 or
        // 1500 of an earlier case and hide the error.
        TBloco_1 bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}
