// Block M of the SPED Contribuições file: the consolidations always written with data, M210 and
// M610 by layout version, M211 and M611 for cooperatives, the payroll PIS, decimals of rates and
// quantities, the order of both sides, look-ups and parent messages.
#include "GeradorPisCofins.h"

using namespace testpiscofins;

namespace {

// Optional fields are QVariants, so one left alone stays invalid and is written empty, while one
// given v("0") is written as 0,00. The credits test shows both: VL_CRED_DESC is empty in its M100
// line and 0,00 in its M500 line. Use valor() directly for the plain amount fields.
QVariant v(const char *texto)
{
    return QVariant::fromValue(valor(texto));
}

// Opens M001 with the data indicator, without which the block shrinks to its frame. The returned
// reference points into g, so g must outlive it, and the tree has to be filled before
// salvaLinhas() writes the file.
TBloco_M &blocoM(Gerador &g)
{
    g.sped.Bloco_M().RegistroM001New()->IND_MOV = imComDados;
    return g.sped.Bloco_M();
}

} // namespace

// With data and nothing filled, the two consolidations are still written with twelve zeros.
TEST(SpedPisCofinsBlocoM, EmptyBlockWithData_WritesBothConsolidations)
{
    Gerador g(QDate(2024, 3, 1));
    blocoM(g);
    const QStringList linhas = g.salvaLinhas();
    const QString zeros = QString("|0,00").repeated(12) + "|";
    // Taking four consecutive lines from M001 on also proves that nothing else stands between
    // them. M990 counts itself: M001, M200, M600 and M990 give 4. If M001 were missing, the slice
    // would start elsewhere and the comparison would fail.
    EXPECT_EQ(linhas.mid(linhas.indexOf("|M001|0|"), 4),
              (QStringList{"|M001|0|", "|M200" + zeros, "|M600" + zeros, "|M990|4|"}));
    EXPECT_TRUE(linhas.contains("|9900|M200|1|"));
    EXPECT_TRUE(linhas.contains("|9900|M600|1|"));
}

// IND_MOV is never set here, so M001 goes out with 1. The payroll of 10 would be enough to get
// M350 written in a block with data, which leaves the movement indicator as the reason it is
// absent. Records in the tree raise no error; they are simply not written.
TEST(SpedPisCofinsBlocoM, WithoutData_OnlyItsFrameWhateverTheTreeHolds)
{
    Gerador g(QDate(2024, 3, 1));
    g.sped.Bloco_M().RegistroM100New();
    g.sped.Bloco_M().RegistroM350New()->VL_TOT_FOL = valor("10");
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(linhas.mid(linhas.indexOf("|M001|1|"), 2), (QStringList{"|M001|1|", "|M990|2|"}));
}

// The base adjustments of M210 and M610 belong to layouts 3.10 and 3.20 only.
TEST(SpedPisCofinsBlocoM, ContributionLines_ByLayoutVersion)
{
    // campos counts the fields of the line including the register name: 13 in the older layout,
    // plus the three adjustment fields, gives 16.
    struct Caso {
        TDAZuCodVer versao;
        int campos;
    } casos[] = {{vlVersao202, 13}, {vlVersao310, 16}, {vlVersao320, 16}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.versao));
        Gerador g(QDate(2024, 3, 1));
        g.sped.Bloco_0().Registro0000New()->COD_VER = c.versao;
        TBloco_M &m = blocoM(g);
        TRegistroM210 *pis = m.RegistroM210New();
        pis->COD_CONT = ccAcumAliqBasica;
        pis->VL_REC_BRT = valor("1000");
        pis->VL_BC_CONT = valor("1000");
        // Both adjustment values are assigned for all three versions. In layout 2.02 they must
        // vanish from the line without shifting its neighbours; in the later ones 7,00, an
        // unassigned 0,00 and 1007,00 appear right after the base of 1000,00.
        pis->VL_AJUS_ACRES_BC_PIS = valor("7");
        pis->VL_BC_CONT_AJUS = valor("1007");
        pis->ALIQ_PIS = v("0,65");
        pis->VL_CONT_DIFER = v("0");
        // The writer copies amounts and derives none. 6,55 comes out as assigned, and the amounts
        // not assigned here stay at 0,00 although a base and a rate are present.
        pis->VL_CONT_PER = valor("6,55");
        TRegistroM610 *cofins = m.RegistroM610New();
        cofins->COD_CONT = ccPISPasepSalarios;
        cofins->QUANT_BC_COFINS = v("12,345");
        const QStringList linhas = g.salvaLinhas();
        const QString m210 = doRegistro(linhas, "M210").value(0);
        const QString m610 = doRegistro(linhas, "M610").value(0);
        // A line starts and ends with the delimiter, so it holds one more bar than it has fields:
        // 14 bars for 13 fields.
        EXPECT_EQ(m210.count(u'|') - 1, c.campos) << m210.toStdString();
        EXPECT_EQ(m610.count(u'|') - 1, c.campos) << m610.toStdString();
        if (c.campos == 13) {
            EXPECT_EQ(m210, "|M210|51|1000,00|1000,00|0,6500|||0,00|0,00|0,00|0,00||6,55|");
            // VL_CONT_DIFER was assigned zero in M210 and left alone in M610, hence 0,00 in the
            // first line and an empty field in this one.
            EXPECT_EQ(m610, "|M610|99|0,00|0,00||12,345||0,00|0,00|0,00|||0,00|");
        } else {
            EXPECT_EQ(m210, "|M210|51|1000,00|1000,00|7,00|0,00|1007,00|0,6500|||0,00|0,00|0,00|0,00||6,55|");
        }
    }
}

// Only a cooperative writes M211 and M611, one under every M210 and M610, zeros when not filled.
TEST(SpedPisCofinsBlocoM, CooperativeExclusions_OnlyForCooperatives)
{
    struct Caso {
        TDAZuIndNatPJ natureza;
        QStringList m211;
        int m611;
    } casos[] = {
        {indNatPJSocEmpresariaGeral, {}, 0},
        {indNatPJSocCooperativa, {"|M211|03|500,00|0,00|0,00|0,00|", "|M211|01|0,00|0,00|0,00|0,00|"}, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.natureza));
        Gerador g(QDate(2024, 3, 1));
        // The legal nature lives in register 0000 of block 0, yet it decides what block M writes,
        // so it has to be set before the file is generated.
        g.sped.Bloco_0().Registro0000New()->IND_NAT_PJ = c.natureza;
        TBloco_M &m = blocoM(g);
        m.RegistroM210New();
        TRegistroM211 *coop = m.RegistroM211New();
        coop->IND_TIP_COOP = itcCredito;
        coop->VL_BC_CONT_ANT_EXC_COOP = valor("500");
        // An M210 holds a single M211: a second New returns the existing object instead of adding
        // or resetting one. That is why the 500 assigned above survives in the expected line.
        EXPECT_EQ(m.RegistroM211New(), coop);
        // M215 is added after M211 so that the position check below means something: M211 must
        // come directly after its M210, ahead of the other children.
        m.RegistroM215New();
        // Neither this second M210 nor the M610 is given a cooperative child. For a cooperative
        // the writer supplies it, with type 01 and zero amounts, which explains two M211 lines and
        // one M611.
        m.RegistroM210New();
        m.RegistroM610New();
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(doRegistro(linhas, "M211"), c.m211);
        EXPECT_EQ(doRegistro(linhas, "M611").size(), c.m611);
        // The expected list is empty for the ordinary company, so indexing its first element has
        // to stay inside this guard.
        if (!c.m211.isEmpty()) {
            EXPECT_EQ(linhas.indexOf(c.m211[0]), linhas.indexOf(doRegistro(linhas, "M210").value(0)) + 1);
            EXPECT_TRUE(linhas.contains("|9900|M211|2|"));
        }
    }
}

// The payroll PIS only for who has a payroll.
TEST(SpedPisCofinsBlocoM, PayrollPis_OnlyWithAPayroll)
{
    // Both cases create an M350; the payroll total alone decides whether it is written. 0,01 is
    // the smallest amount with two decimals, so the limit lies between zero and one cent.
    struct Caso {
        const char *folha;
        QStringList linhas;
    } casos[] = {
        {"0", {}},
        {"0,01", {"|M350|0,01|0,00|0,01|1,00|0,00|"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.folha);
        Gerador g(QDate(2024, 3, 1));
        TRegistroM350 *r = blocoM(g).RegistroM350New();
        r->VL_TOT_FOL = valor(c.folha);
        r->VL_TOT_BC = valor(c.folha);
        r->ALIQ_PIS_FOL = valor("1");
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(doRegistro(linhas, "M350"), c.linhas);
        // A register that is not written must not appear in the 9900 totals either. The number of
        // 9900 entries naming M350 therefore equals the number of M350 lines, 0 or 1.
        EXPECT_EQ(doRegistro(linhas, "9900").filter("|M350|").size(), c.linhas.size());
    }
}

// Quantities keep three decimals and rates four in every register; unassigned optional values stay
// empty while zero is written.
TEST(SpedPisCofinsBlocoM, Credits_DecimalsAndOptionalValues)
{
    // Values are chosen so that a wrong number of decimals shows: 12,345 would lose a digit at two
    // places, and 1,6525 at three. Rates with fewer digits are filled up, 1,65 becoming 1,6500.
    Gerador g(QDate(2024, 3, 1));
    TBloco_M &m = blocoM(g);
    TRegistroM100 *credito = m.RegistroM100New();
    credito->COD_CRED = "101";
    credito->VL_BC_PIS = v("1000");
    credito->ALIQ_PIS = v("1,65");
    credito->QUANT_BC_PIS = v("12,345");
    credito->VL_CRED = valor("16,5");
    credito->IND_DESC_CRED = idcParcial;
    TRegistroM105 *base1 = m.RegistroM105New();
    base1->NAT_BC_CRED = bccAqBensRevenda;
    base1->CST_PIS = stpisOperCredExcRecTribMercInt;
    base1->VL_BC_PIS = v("1000");
    base1->QUANT_BC_PIS = v("12,345");
    // This M105 gets no CST and no amounts. The CST falls back to its default, 01, the empty
    // credit base code gives an empty field, and the optional amounts stay empty instead of
    // turning into zeros.
    m.RegistroM105New()->NAT_BC_CRED = bccVazio;
    TRegistroM110 *ajuste = m.RegistroM110New();
    ajuste->IND_AJ = indAjAcressimo;
    ajuste->VL_AJ = valor("2");
    ajuste->COD_AJ = codAjCPRBAdicValDifPerAnt;
    ajuste->DT_REF = QDate(2024, 3, 31);
    TRegistroM115 *detalhe = m.RegistroM115New();
    detalhe->DET_VALOR_AJ = valor("2");
    detalhe->DET_BC_CRED = valor("12,345");
    detalhe->DET_ALIQ = valor("1,6525");
    // Unlike an untouched CST, which is written as 01 in the second M105, the explicit "none"
    // value gives an empty field.
    detalhe->CST_PIS = stpisNenhum;
    TRegistroM500 *cofins = m.RegistroM500New();
    cofins->VL_CRED_DESC = v("0");
    cofins->VL_CRED_DIFER = valor("3");
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "M100"), QStringList{"|M100|101|0|1000,00|1,6500|12,345||16,50|0,00|0,00|0,00|0,00|1||0,00|"});
    EXPECT_EQ(doRegistro(linhas, "M105"),
              (QStringList{"|M105|01|50||||1000,00||12,345||", "|M105||01||||||||"}));
    EXPECT_EQ(doRegistro(linhas, "M110"), QStringList{"|M110|1|2,00|09|||31032024|"});
    EXPECT_EQ(doRegistro(linhas, "M115"), QStringList{"|M115|2,00||12,345|1,6525|||||"});
    EXPECT_EQ(doRegistro(linhas, "M500"), QStringList{"|M500||0|||||0,00|0,00|0,00|3,00|0,00|0|0,00|0,00|"});
}

// Both sides in the layout's order, each parent followed by its children.
TEST(SpedPisCofinsBlocoM, EveryGroup_InTheLayoutOrder)
{
    // The registers are created almost back to front, so the order found in the file must come
    // from the writer and not from the calls. Children still have to follow their own parent,
    // since each New hangs its register on the latest parent: M625 after M620, M115 after M110.
    Gerador g(QDate(2024, 3, 1));
    TBloco_M &m = blocoM(g);
    m.RegistroM800New();
    m.RegistroM810New()->NAT_REC = "101";
    m.RegistroM700New();
    m.RegistroM610New();
    m.RegistroM630New();
    m.RegistroM620New();
    m.RegistroM625New();
    m.RegistroM615New();
    // M605 and M205 need no M600 or M200 created first. Their codes are padded with zeros on the
    // left, 2172 to 002172 and 8 to 08, while an unset field number stays empty.
    m.RegistroM605New()->COD_REC = "2172";
    m.RegistroM500New();
    m.RegistroM510New();
    m.RegistroM515New();
    m.RegistroM505New();
    m.RegistroM400New();
    m.RegistroM410New();
    // The amount is needed here: with a payroll of zero M350 would be left out, and both the order
    // and the total of 31 would fail.
    m.RegistroM350New()->VL_TOT_FOL = valor("1");
    m.RegistroM300New();
    m.RegistroM210New();
    m.RegistroM230New();
    m.RegistroM220New();
    m.RegistroM225New();
    m.RegistroM215New();
    m.RegistroM205New()->NUM_CAMPO = "8";
    m.RegistroM100New();
    m.RegistroM110New();
    m.RegistroM115New();
    m.RegistroM105New();
    const QStringList linhas = g.salvaLinhas();
    QStringList ordem;
    for (const QString &l : linhas)
        if (l.startsWith("|M"))
            ordem << campo(l, 1);
    EXPECT_EQ(ordem, (QStringList{"M001", "M100", "M105", "M110", "M115", "M200", "M205", "M210", "M215", "M220",
                                  "M225", "M230", "M300", "M350", "M400", "M410", "M500", "M505", "M510", "M515",
                                  "M600", "M605", "M610", "M615", "M620", "M625", "M630", "M700", "M800", "M810",
                                  "M990"}));
    EXPECT_EQ(doRegistro(linhas, "M205"), QStringList{"|M205|08||0,00|"});
    EXPECT_EQ(doRegistro(linhas, "M605"), QStringList{"|M605||002172|0,00|"});
    EXPECT_EQ(doRegistro(linhas, "M215"), QStringList{"|M215|0|0,00|01|||||||"});
    EXPECT_EQ(doRegistro(linhas, "M300"), QStringList{"|M300|01|0,00|01|0,00|0,00|||"});
    EXPECT_TRUE(linhas.contains("|M990|31|"));
}

// The look-ups return the stored object itself, or null when one of the three fields differs. The
// comparison is case-sensitive, "receita" does not find "Receita", and an empty text matches a
// description that was never assigned.
TEST(SpedPisCofinsBlocoM, LookUps_ExactOnTheirThreeFields)
{
    TBloco_M m;
    TRegistroM400 *r = m.RegistroM400New();
    r->CST_PIS = stpisAliquotaZero;
    r->COD_CTA = "3.1";
    r->DESC_COMPL = "Receita";
    TRegistroM410 *d = m.RegistroM410New();
    d->NAT_REC = "101";
    d->COD_CTA = "3.1";
    TRegistroM001 &m001 = m.RegistroM001();
    EXPECT_EQ(m001.LocalizaRegistroM400(stpisAliquotaZero, "3.1", "Receita"), r);
    EXPECT_EQ(m001.LocalizaRegistroM400(stpisAliquotaZero, "3.1", "receita"), nullptr);
    EXPECT_EQ(r->LocalizaRegistroM410("101", "3.1", ""), d);
    EXPECT_EQ(r->LocalizaRegistroM410("102", "3.1", ""), nullptr);
    // The block holds no M800, and the M400 with the same account and description must not be
    // found through the COFINS look-up.
    EXPECT_EQ(m001.LocalizaRegistroM800(stcofinsAliquotaZero, "3.1", "Receita"), nullptr);
}

TEST(SpedPisCofinsBlocoM, ChildWithoutParent_RaisesTheParentMessage)
{
    // Each lambda builds the chain just far enough for its last call to be the one that fails. The
    // M115 case has an M100 but no M110, so the message must name the direct parent and not the
    // top of the tree.
    struct Caso {
        const char *filho;
        std::function<void(TBloco_M &)> cria;
        const char *mensagem;
    } casos[] = {
        {"M105", [](TBloco_M &m) { m.RegistroM105New(); }, "O registro M105 deve ser filho do registro M100, e não existe nenhum M100 pai!"},
        {"M115", [](TBloco_M &m) { m.RegistroM100New(); m.RegistroM115New(); }, "O registro M115 deve ser filho do registro M110, e não existe nenhum M110 pai!"},
        {"M211", [](TBloco_M &m) { m.RegistroM211New(); }, "O registro M211 deve ser filho do registro M210, e não existe nenhum M210 pai!"},
        {"M225", [](TBloco_M &m) { m.RegistroM210New(); m.RegistroM225New(); }, "O registro M225 deve ser filho do registro M220, e não existe nenhum M220 pai!"},
        {"M410", [](TBloco_M &m) { m.RegistroM410New(); }, "O registro M410 deve ser filho do registro M400, e não existe nenhum M400 pai!"},
        {"M515", [](TBloco_M &m) { m.RegistroM515New(); }, "O registro M515 deve ser filho do registro M500, e não existe nenhum M500 pai!"},
        {"M611", [](TBloco_M &m) { m.RegistroM611New(); }, "O registro M611 deve ser filho do registro M610, e não existe nenhum M610 pai!"},
        {"M810", [](TBloco_M &m) { m.RegistroM810New(); }, "O registro M810 deve ser filho do registro M800, e não existe nenhum M800 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        // A new block for each case keeps parents created by one lambda from satisfying the next.
        TBloco_M bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}
