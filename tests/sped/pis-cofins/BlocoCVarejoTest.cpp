// Block C retail registers of the SPED Contribuições file: fixed widths, the decimals of rates
// and quantities, and the write events that empty zero contribution values of the receipt-printer
// summaries, with their flags kept within one list and reset at the next.
#include "GeradorPisCofins.h"

using namespace testpiscofins;

namespace {

// A printer with one day summary.
TRegistroC405 *reducao(TBloco_C &c, const char *data)
{
    // Only the day summary is created here. The callers open the C400 printer first, because the
    // block attaches a new child to the parent opened last.
    TRegistroC405 *r = c.RegistroC405New();
    // The text is day, month, year without separators, so "05032024" is 5 March 2024. Text that
    // does not fit the format would give an invalid QDate, not an error.
    r->DT_DOC = QDate::fromString(data, "ddMMyyyy");
    return r;
}

// Adds one C481 item to the day summary opened last, so the order of reducao and pisDoDia calls
// decides which day an item belongs to. "A" and "B" created after the first reducao go to that
// day, "C" and "D" after the second to the next.
TRegistroC481 *pisDoDia(TBloco_C &c, const char *item)
{
    TRegistroC481 *r = c.RegistroC481New();
    r->COD_ITEM = item;
    // The zero is assigned on purpose: these fields tell an assigned 0.0, written as 0,00 when no
    // handler empties it, from a value left unassigned, which is written empty when there is no
    // handler.
    r->VL_BC_PIS = 0.0;
    r->ALIQ_PIS = 1.65;
    r->VL_PIS = 0.0;
    return r;
}

} // namespace

// NUM_DOC_INI is left unset and must come out as an empty field, not as 000000, while NUM_DOC_FIN
// 123 is padded to 000123. Quantities keep three decimals and both kinds of rate four.
TEST(SpedPisCofinsBlocoCVarejo, SaleNotesByRange_EmptyStartAndQuantitiesWithThreeDecimals)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    TRegistroC380 *r = c.RegistroC380New();
    // One digit on purpose: the line must show the model padded to 02.
    r->COD_MOD = "2";
    r->DT_DOC_INI = QDate(2024, 3, 1);
    r->DT_DOC_FIN = QDate(2024, 3, 31);
    r->NUM_DOC_FIN = 123;
    r->VL_DOC = valor("800,00");
    TRegistroC381 *pis = c.RegistroC381New();
    pis->CST_PIS = stpisQtdeAliquotaUnidade;
    pis->COD_ITEM = "P1";
    pis->QUANT_BC_PIS = 12.345;
    pis->ALIQ_PIS_QUANT = 0.1234;
    pis->VL_PIS = 1.52;
    // Only the percentage rate is assigned, so the line shows the item value as 0,00 while the
    // base, the quantity, the rate per unit and the contribution stay empty.
    c.RegistroC385New()->ALIQ_COFINS = 7.6;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "C380"), QStringList{"|C380|02|01032024|31032024||000123|800,00|0,00|"});
    EXPECT_EQ(doRegistro(linhas, "C381"), QStringList{"|C381|03|P1|0,00|||12,345|0,1234|1,52||"});
    EXPECT_EQ(doRegistro(linhas, "C385"), QStringList{"|C385|01||0,00||7,6000|||||"});
}

// Here the C396 rates and amounts have no empty state: the COFINS fields nobody filled are written
// as 0,00 and 0,0000, unlike the unassigned values of C381 and C481.
TEST(SpedPisCofinsBlocoCVarejo, PrinterAndAcquisitionNotes_WidthsAndCodes)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    TRegistroC395 *nota = c.RegistroC395New();
    nota->COD_MOD = "02";
    nota->NUM_DOC = "55";
    nota->DT_DOC = QDate(2024, 3, 3);
    TRegistroC396 *item = c.RegistroC396New();
    item->COD_ITEM = "P1";
    item->ALIQ_PIS = valor("1,65");
    TRegistroC400 *ecf = c.RegistroC400New();
    ecf->COD_MOD = "2D";
    ecf->ECF_MOD = "MP-4000";
    ecf->ECF_FAB = "BE0123";
    ecf->ECF_CX = 1;
    // The returned summary is left as it is, so its numeric fields show their padding alone: 000,
    // 000000 and 000000.
    reducao(c, "05032024");
    c.RegistroC489New()->IND_PROC = opOutros;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "C395"), QStringList{"|C395|02||||55|03032024|0,00|"});
    EXPECT_EQ(doRegistro(linhas, "C396"), QStringList{"|C396|P1|0,00|0,00||01|0,00|1,6500|0,00|01|0,00|0,0000|0,00||"});
    EXPECT_EQ(doRegistro(linhas, "C400"), QStringList{"|C400|2D|MP-4000|BE0123|001|"});
    EXPECT_EQ(doRegistro(linhas, "C405"), QStringList{"|C405|05032024|000|000000|000000|0,00|0,00|"});
    EXPECT_EQ(doRegistro(linhas, "C489"), QStringList{"|C489||9|"});
}

// Baseline for the handler tests below: with no C481 handler set, the first item has an unassigned
// base and value, both written empty, and the second has assigned zeros, both written 0,00. The
// quantity and its rate are unassigned in both and stay empty.
TEST(SpedPisCofinsBlocoCVarejo, DaySummaryWithoutHandler_UnassignedEmptyZeroWritten)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    c.RegistroC400New();
    reducao(c, "05032024");
    TRegistroC481 *semValor = c.RegistroC481New();
    semValor->ALIQ_PIS = 1.65;
    pisDoDia(c, "P2");
    const QStringList linhas = doRegistro(g.salvaLinhas(), "C481");
    EXPECT_EQ(linhas, (QStringList{"|C481|01|0,00||1,6500||||||", "|C481|01|0,00|0,00|1,6500|||0,00|P2||"}));
}

// The handler empties the zero base and value of the first register only; the flags it set hold
// for the rest of that day's list and start false again for the next day.
TEST(SpedPisCofinsBlocoCVarejo, HandlerFlags_PersistWithinOneDayAndResetAtTheNext)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    QStringList chamadas;
    // The flags come by reference: the first empties a zero base and the fifth a zero value.
    // Recording them before changing them shows what each call inherited from the one before it.
    c.SetOnBeforeWriteRegistroC481([&](TRegistroC481 &r, bool &base, bool &, bool &, bool &, bool &valor) {
        chamadas << QString("%1:%2%3").arg(r.COD_ITEM).arg(base).arg(valor);
        if (r.COD_ITEM == u"A")
            base = valor = true;
    });
    c.RegistroC400New();
    // The order builds two lists, A and B under the first day, C and D under the second, so that
    // the flags have both a neighbour to reach and a boundary to stop at.
    reducao(c, "05032024");
    pisDoDia(c, "A");
    pisDoDia(c, "B");
    reducao(c, "06032024");
    pisDoDia(c, "C");
    pisDoDia(c, "D");
    const QStringList linhas = doRegistro(g.salvaLinhas(), "C481");
    // B is empty although the handler did nothing for it, because it inherited the flags set for
    // A. The quantity and its rate, unassigned here, are written 0,000 and 0,0000 because a
    // handler is set; without one they would be empty.
    EXPECT_EQ(linhas, (QStringList{"|C481|01|0,00||1,6500|0,000|0,0000||A||", "|C481|01|0,00||1,6500|0,000|0,0000||B||",
                                   "|C481|01|0,00|0,00|1,6500|0,000|0,0000|0,00|C||",
                                   "|C481|01|0,00|0,00|1,6500|0,000|0,0000|0,00|D||"}));
    // Each pair is base then value as the handler received them: A starts at 00, B sees the 11
    // left by A, and C starts again at 00. The list also proves one call per register, in creation
    // order.
    EXPECT_EQ(chamadas, (QStringList{"A:00", "B:11", "C:00", "D:00"}));
}

// The after-write name is the same handler as the before-write one: setting it replaces the
// other, and it still runs before the line, so what it changes is written.
TEST(SpedPisCofinsBlocoCVarejo, AfterWriteHandler_ReplacesTheBeforeHandlerAndRunsBeforeTheLine)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    QStringList chamadas;
    c.SetOnBeforeWriteRegistroC491([&](TRegistroC491 &, bool &, bool &, bool &, bool &, bool &) { chamadas << "antes"; });
    c.SetOnAfterWriteRegistroC491([&](TRegistroC491 &r, bool &, bool &, bool &, bool &, bool &) {
        // The count is taken inside the handler, so a result of 0 shows that the call comes before
        // the line is written and counted.
        chamadas << QString("depois com %1 linhas C491").arg(c.RegistroC491Count());
        r.COD_CTA = "ALTERADA";
    });
    // Both names share one handler, so the getter of the before-write event reports true even
    // though the last call set the after-write one.
    EXPECT_TRUE(c.OnBeforeWriteRegistroC491());
    TRegistroC490 *r = c.RegistroC490New();
    r->DT_DOC_INI = QDate(2024, 3, 1);
    r->DT_DOC_FIN = QDate(2024, 3, 31);
    r->COD_MOD = "2D";
    TRegistroC491 *item = c.RegistroC491New();
    item->CFOP = 5102;
    // A variant that has a type but holds null, which differs from one never assigned. Both must
    // end as 0,00 here.
    item->VL_PIS = QVariant(QMetaType::fromType<double>());
    c.RegistroC499New()->NUM_PROC = "1";
    const QStringList linhas = g.salvaLinhas();
    // "antes" must be missing: the second setter replaced the first handler instead of adding to
    // it.
    EXPECT_EQ(chamadas, QStringList{"depois com 0 linhas C491"});
    // With a handler every value is a number: unassigned and null amounts are zero.
    EXPECT_EQ(doRegistro(linhas, "C491"), QStringList{"|C491||01|5102|0,00|0,00|0,0000|0,000|0,0000|0,00|ALTERADA|"});
    EXPECT_EQ(doRegistro(linhas, "C490"), QStringList{"|C490|01032024|31032024|2D|"});
    EXPECT_EQ(doRegistro(linhas, "C499"), QStringList{"|C499|1|1|"});
}

TEST(SpedPisCofinsBlocoCVarejo, EventsOfTheComponent_AreTheBlocksOwn)
{
    Gerador g(QDate(2024, 3, 1));
    int chamadas = 0;
    // Set through the component before the block has any register, then read back through the
    // block. The C485 handler below goes the other way, so sharing is checked in both directions.
    g.sped.EventsBloco_C().SetOnBeforeWriteRegistroC495(
        [&](TRegistroC495 &, bool &, bool &, bool &, bool &, bool &valor) {
            ++chamadas;
            valor = true;
        });
    EXPECT_TRUE(g.sped.Bloco_C().OnBeforeWriteRegistroC495());
    g.sped.Bloco_C().SetOnBeforeWriteRegistroC485([](TRegistroC485 &, bool &, bool &, bool &, bool &, bool &) {});
    EXPECT_TRUE(g.sped.EventsBloco_C().OnBeforeWriteRegistroC485());
    // C481 had no handler set, so its getter stays false: setting one register's event does not
    // affect the others.
    EXPECT_FALSE(g.sped.EventsBloco_C().OnBeforeWriteRegistroC481());
    g.blocoC();
    g.sped.Bloco_C().RegistroC490New();
    g.sped.Bloco_C().RegistroC495New()->VL_COFINS = 0.0;
    // The flag empties the zero COFINS value, while the base keeps 0,00 because its own flag was
    // left false. An unset CFOP is written 0000 in this register.
    EXPECT_EQ(doRegistro(g.salvaLinhas(), "C495"), QStringList{"|C495||01|0000|0,00|0,00|0,0000|0,000|0,0000|||"});
    EXPECT_EQ(chamadas, 1);
}

TEST(SpedPisCofinsBlocoCVarejo, ChildWithoutParent_RaisesTheParentMessage)
{
    // Each case creates the parents down to one level above the gap, then asks for the child. With
    // no C400, C481 must name C400 and not its direct parent C405: the message reports the highest
    // missing level below the establishment.
    struct Caso {
        const char *filho;
        std::function<void(TBloco_C &)> cria;
        const char *mensagem;
    } casos[] = {
        {"C380", [](TBloco_C &c) { c.RegistroC380New(); }, "O registro C380 deve ser filho do registro C010, e não existe nenhum C010 pai!"},
        {"C381", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC381New(); }, "O registro C381 deve ser filho do registro C380, e não existe nenhum C380 pai!"},
        {"C396", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC396New(); }, "O registro C396 deve ser filho do registro C395, e não existe nenhum C395 pai!"},
        {"C481 sem C400", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC481New(); }, "O registro C481 deve ser filho do registro C400, e não existe nenhum C400 pai!"},
        {"C485 sem C405", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC400New(); c.RegistroC485New(); }, "O registro C485 deve ser filho do registro C405, e não existe nenhum C405 pai!"},
        {"C499", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC499New(); }, "O registro C499 deve ser filho do registro C490, e não existe nenhum C490 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        // A new block for each case, otherwise a parent created by an earlier case would satisfy
        // the lookup and no exception would be raised.
        TBloco_C bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}
