// Block C utility bills and CF-e summaries of the SPED Contribuições file: the key of C500 by
// layout version, fixed widths, the rates of C870 under substitution, the SAT summaries from May
// 2015, and the CF-e registers that the layout cannot take, reported instead of lost.
#include "GeradorPisCofins.h"

using namespace testpiscofins;

namespace {

// Hangs a C500 on the current C010, so g.blocoC() must have run first; without an establishment
// RegistroC500New raises. The model and number are given unpadded so that the expected line proves
// the padding: "6" becomes 06 and 1234 becomes 000001234.
TRegistroC500 *conta(TBloco_C &c)
{
    TRegistroC500 *r = c.RegistroC500New();
    r->COD_PART = "9";
    r->COD_MOD = "6";
    r->SER = "U";
    r->NUM_DOC = 1234;
    r->DT_DOC = QDate(2024, 3, 2);
    r->DT_ENT = QDate(2024, 3, 4);
    r->VL_DOC = valor("350,00");
    r->VL_ICMS = valor("63,00");
    r->VL_PIS = valor("5,78");
    r->VL_COFINS = valor("26,60");
    // Set for both layouts, so that its absence from the older line comes from the writer and not
    // from an empty value.
    r->CHV_DOCe = "35240311222333000181660010000012341000012345";
    return r;
}

} // namespace

// Both cases build the same bill for the same period and change only COD_VER, so a difference in
// the C500 line can come only from the layout version. The older line ends at the COFINS amount
// 26,60; the newer one has one more field, the key.
TEST(SpedPisCofinsBlocoCServicos, UtilityBill_KeyOnlyFromLayout006)
{
    struct Caso {
        TDAZuCodVer versao;
        QString linha;
    } casos[] = {
        {vlVersao310, "|C500|9|06|00|U|000|000001234|02032024|04032024|350,00|63,00||5,78|26,60|"},
        {vlVersao320, "|C500|9|06|00|U|000|000001234|02032024|04032024|350,00|63,00||5,78|26,60|"
                      "35240311222333000181660010000012341000012345|"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.versao);
        Gerador g(QDate(2024, 3, 1));
        // The version must be in register 0000 before salvaLinhas, since it decides at writing
        // time whether the C500 line gets its key.
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        g.blocoC();
        conta(g.sped.Bloco_C());
        TRegistroC501 *pis = g.sped.Bloco_C().RegistroC501New();
        pis->CST_PIS = stpisOperCredExcRecTribMercInt;
        pis->VL_ITEM = valor("350,00");
        pis->VL_BC_PIS = valor("350,00");
        pis->ALIQ_PIS = valor("1,65");
        pis->VL_PIS = valor("5,78");
        // Item value, base and VL_COFINS stay unassigned here and come out as 0,00, while
        // NAT_BC_CRED, left unassigned in the C501 above, comes out as an empty field.
        TRegistroC505 *cofins = g.sped.Bloco_C().RegistroC505New();
        cofins->CST_COFINS = stcofinsOperCredExcRecTribMercInt;
        cofins->NAT_BC_CRED = bccEnergiaEletricaTermica;
        cofins->ALIQ_COFINS = valor("7,6");
        g.sped.Bloco_C().RegistroC509New()->IND_PROC = opSecexRFB;
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(doRegistro(linhas, "C500"), QStringList{c.linha});
        EXPECT_EQ(doRegistro(linhas, "C501"), QStringList{"|C501|50|350,00||350,00|1,6500|5,78||"});
        EXPECT_EQ(doRegistro(linhas, "C505"), QStringList{"|C505|50|0,00|04|0,00|7,6000|0,00||"});
        EXPECT_EQ(doRegistro(linhas, "C509"), QStringList{"|C509||3|"});
    }
}

// Values are given in their shortest form to tell fixed widths from free numbers: SUB 1 becomes
// 001 and COD_CONS 1 becomes 01, but QTD_CONS 120 and CONS 45000 gain no zeros. The two unset
// fields after the model are filled with seven and four zeros.
TEST(SpedPisCofinsBlocoCServicos, Consolidation_FixedWidthsFilledWithZeros)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    TRegistroC600 *r = c.RegistroC600New();
    r->COD_MOD = "6";
    r->SUB = 1;
    r->COD_CONS = 1;
    r->QTD_CONS = 120;
    r->DT_DOC = QDate(2024, 3, 31);
    r->VL_DOC = valor("12000,00");
    r->CONS = 45000;
    TRegistroC601 *pis = c.RegistroC601New();
    pis->ALIQ_PIS = valor("0,65");
    // With only the amount set, the C605 line shows the defaults: situation 01 and a rate written
    // out as 0,0000, not left empty.
    c.RegistroC605New()->VL_COFINS = valor("360,00");
    c.RegistroC609New()->NUM_PROC = "77";
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "C600"),
              QStringList{"|C600|06|0000000|0000|001|01|120|0|31032024|12000,00|0,00|45000|0,00|0,00|0,00|0,00|0,00|"
                          "0,00|0,00|0,00|0,00|0,00|"});
    EXPECT_EQ(doRegistro(linhas, "C601"), QStringList{"|C601|01|0,00|0,00|0,6500|0,00||"});
    EXPECT_EQ(doRegistro(linhas, "C605"), QStringList{"|C605|01|0,00|0,00|0,0000|360,00||"});
    EXPECT_EQ(doRegistro(linhas, "C609"), QStringList{"|C609|77|1|"});
}

// Under the situation of code 05 the contribution is due by substitution and a zero rate is
// empty; under any other a zero rate is written with its four decimals.
TEST(SpedPisCofinsBlocoCServicos, SatSummaryRate_EmptyOnlyUnderSubstitution)
{
    // PIS and COFINS get the same rate in each case, so one expected text serves both fields. Zero
    // and unassigned must behave alike: both are empty under 05, and under 01 or 06 they give
    // 0,0000. A real rate under 05 is still written, 1.65 as 1,6500.
    struct Caso {
        const char *nome;
        TDAZuCstPis pis;
        TDAZuCstCofins cofins;
        QVariant aliquota;
        const char *esperada;
    } casos[] = {
        {"05 com zero", stpisValorAliquotaPorST, stcofinsValorAliquotaPorST, 0.0, ""},
        {"05 sem valor", stpisValorAliquotaPorST, stcofinsValorAliquotaPorST, QVariant(), ""},
        {"05 com alíquota", stpisValorAliquotaPorST, stcofinsValorAliquotaPorST, 1.65, "1,6500"},
        {"01 com zero", stpisValorAliquotaNormal, stcofinsValorAliquotaNormal, 0.0, "0,0000"},
        {"06 sem valor", stpisAliquotaZero, stcofinsAliquotaZero, QVariant(), "0,0000"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerador g(QDate(2024, 3, 1));
        g.blocoC();
        TRegistroC860 *resumo = g.sped.Bloco_C().RegistroC860New();
        resumo->COD_MOD = "59";
        resumo->NR_SAT = 900001234;
        resumo->DT_DOC = QDate(2024, 3, 10);
        // Document numbers are filled to six digits, 15 as 000015 and 230 as 000230.
        resumo->DOC_INI = 15;
        resumo->DOC_FIM = 230;
        TRegistroC870 *r = g.sped.Bloco_C().RegistroC870New();
        r->COD_ITEM = "P1";
        r->CFOP = "5405";
        r->CST_PIS = c.pis;
        r->CST_COFINS = c.cofins;
        r->ALIQ_PIS = c.aliquota;
        r->ALIQ_COFINS = c.aliquota;
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(doRegistro(linhas, "C860"), QStringList{"|C860|59|900001234|10032024|000015|000230|"});
        const QString linha = doRegistro(linhas, "C870").value(0);
        // Field 1 is the register code, which makes 8 the PIS rate and 12 the COFINS rate.
        EXPECT_EQ(campo(linha, 8), c.esperada);
        EXPECT_EQ(campo(linha, 12), c.esperada);
        // The amounts stay 0,00 in every case, so the blanking reaches the rates alone. This also
        // catches an absent C870, whose empty line would otherwise satisfy the cases that expect
        // an empty rate.
        for (int n : {4, 5, 7, 9, 11, 13})
            EXPECT_EQ(campo(linha, n), "0,00") << "campo " << n;
    }
}

TEST(SpedPisCofinsBlocoCServicos, SatSummaryByQuantity_QuantitiesWithThreeDecimals)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    g.sped.Bloco_C().RegistroC860New()->COD_MOD = "59";
    TRegistroC880 *r = g.sped.Bloco_C().RegistroC880New();
    r->CFOP = "5102";
    r->CST_PIS = stpisQtdeAliquotaUnidade;
    r->QUANT_BC_PIS = 12.345;
    r->ALIQ_PIS_QUANT = 0.1234;
    r->CST_COFINS = stcofinsQtdeAliquotaUnidade;
    // This variant is valid but null, unlike a default-constructed QVariant, which has no type.
    // Its amount must still be written as 0,00.
    r->VL_COFINS = QVariant(QMetaType::fromType<double>());
    // opNenhum gives an empty field, not a code, so the C890 line has no content at all.
    g.sped.Bloco_C().RegistroC890New()->IND_PROC = opNenhum;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "C880"),
              QStringList{"|C880||5102|0,00|03|12,345|0,1234|0,00|03|0,000|0,0000|0,00||"});
    EXPECT_EQ(doRegistro(linhas, "C890"), QStringList{"|C890|||"});
}

// The daily SAT summaries exist from May 2015; before that they are kept out of the file.
TEST(SpedPisCofinsBlocoCServicos, SatSummary_OnlyFromMay2015)
{
    // The two dates sit on either side of the limit and the rest of the setup is the same. No
    // DT_DOC is set, so the start of the file's period is what decides.
    for (const QDate inicio : {QDate(2015, 4, 1), QDate(2015, 5, 1)}) {
        SCOPED_TRACE(inicio.toString().toStdString());
        Gerador g(inicio);
        g.sped.IniciaGeracao();
        g.blocoC();
        g.sped.Bloco_C().RegistroC860New()->COD_MOD = "59";
        g.sped.Bloco_C().RegistroC870New();
        g.sped.WriteBloco_C(false);
        const bool escreve = inicio >= QDate(2015, 5, 1);
        // A written C860 leaves the establishment's list after the pass, so the count falls to 0.
        // In April 2015 the register is skipped and stays in the list, which leaves 1.
        EXPECT_EQ(g.sped.Bloco_C().RegistroC001().RegistroC010.Items(0)->RegistroC860.Count(), escreve ? 0 : 1);
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(doRegistro(linhas, "C860").size(), escreve ? 1 : 0);
        EXPECT_EQ(doRegistro(linhas, "C870").size(), escreve ? 1 : 0);
        EXPECT_EQ(linhas.contains("|9900|C860|1|"), escreve);
    }
}

// CF-e registers have no place in this file: nothing is written, and the caller is told how many
// were left out.
TEST(SpedPisCofinsBlocoCServicos, CfeRegisters_ReportedNotWritten)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    // Two full trees make eight registers, which shows what the message counts: 2, the C800
    // parents, with the children mentioned but not added to the number.
    for (int n = 0; n < 2; ++n) {
        c.RegistroC800New()->COD_MOD = "59";
        c.RegistroC810New()->CFOP = "5102";
        c.RegistroC820New();
        c.RegistroC830New();
    }
    const QStringList linhas = g.salvaLinhas();
    for (const char *reg : {"C800", "C810", "C820", "C830"}) {
        EXPECT_TRUE(doRegistro(linhas, reg).isEmpty()) << reg;
        // The left-out registers must not appear in the 9900 totals with a zero count either.
        EXPECT_FALSE(linhas.contains(QString("|9900|%1|0|").arg(reg))) << reg;
    }
    EXPECT_EQ(c.RegistroC800Count(), 0);
    EXPECT_EQ(g.erros, QStringList{"(C-800) ESTABELECIMENTO 11222333000181: 2 registro(s) C800 (CF-e) e seus filhos "
                                   "não foram gravados no arquivo: este leiaute não os recebe!"});
}

// Each case creates just enough parents to reach the one that is lacking. The search starts at the
// top: C870 under an existing C010 reports C860, but C890 with no establishment reports C010 and
// not C860.
TEST(SpedPisCofinsBlocoCServicos, ChildWithoutParent_RaisesTheParentMessage)
{
    struct Caso {
        const char *filho;
        std::function<void(TBloco_C &)> cria;
        const char *mensagem;
    } casos[] = {
        {"C500", [](TBloco_C &c) { c.RegistroC500New(); }, "O registro C500 deve ser filho do registro C010, e não existe nenhum C010 pai!"},
        {"C501", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC501New(); }, "O registro C501 deve ser filho do registro C500, e não existe nenhum C500 pai!"},
        {"C609", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC609New(); }, "O registro C609 deve ser filho do registro C600, e não existe nenhum C600 pai!"},
        {"C830", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC830New(); }, "O registro C830 deve ser filho do registro C800, e não existe nenhum C800 pai!"},
        {"C870", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC870New(); }, "O registro C870 deve ser filho do registro C860, e não existe nenhum C860 pai!"},
        {"C890 sem C010", [](TBloco_C &c) { c.RegistroC890New(); }, "O registro C890 deve ser filho do registro C010, e não existe nenhum C010 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        // A bare block is enough, because the New call itself raises the error; nothing has to be
        // written or saved.
        TBloco_C bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}

// Bills and retail registers hung on an earlier establishment after a later one was written
// would land under the wrong C010: the pass refuses them as it does goods documents.
TEST(SpedPisCofinsBlocoCServicos, GroupsForAnEarlierEstablishment_AreRefused)
{
    struct Caso {
        const char *grupo;
        // Adds straight to the list of the given establishment. The New methods of TBloco_C hang
        // registers on the last establishment, so they could not reach an earlier one.
        std::function<void(TRegistroC010 &)> acrescenta;
    } casos[] = {
        {"C380", [](TRegistroC010 &e) { e.RegistroC380.New(); }},
        {"C490", [](TRegistroC010 &e) { e.RegistroC490.New(); }},
        {"C500", [](TRegistroC010 &e) { e.RegistroC500.New(); }},
        {"C600", [](TRegistroC010 &e) { e.RegistroC600.New(); }},
        {"C860", [](TRegistroC010 &e) { e.RegistroC860.New(); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.grupo);
        Gerador g(QDate(2024, 3, 1));
        g.sped.IniciaGeracao();
        // The pointer is used again after the first pass, which relies on written C010 objects
        // staying in memory.
        TRegistroC010 *primeiro = g.blocoC();
        g.sped.Bloco_C().RegistroC010New()->CNPJ = "33000167000101";
        g.sped.WriteBloco_C(false);
        c.acrescenta(*primeiro);
        const QString mensagem = mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.WriteBloco_C(false); });
        EXPECT_TRUE(mensagem.startsWith("(C-010) ESTABELECIMENTO 11222333000181: há documentos acrescentados"))
            << mensagem.toStdString();
        // This run ends without a save, so the registers are emptied explicitly.
        g.sped.LimpaRegistros();
    }
}
