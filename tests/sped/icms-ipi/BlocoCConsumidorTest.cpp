// Block C of the SPED Fiscal writer: consumer sales notes (C300 to C390) and fiscal printers (C400
// to C495): the lines, the profile messages one per list, the ECF counter widths of October 2013,
// the order and callbacks under C460, the item and Bahia checks and the creation paths.
#include "GruposCTeste.h"
#include "platform/ui/QtPrinters.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// The message of a profile check as the writer sends it.
QString perfil(const char *registro, const char *nomePerfil)
{
    // Both markers are filled in a single call, so perfil("C300", "PerfilA") yields "O
    // RegistroC300, não deve ser gerado em movimentações de saída, no PerfilA, ...". The wording
    // must match the writer's letter for letter, because the tests compare whole message lists.
    return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída, no %2, conforme ATO COTEPE 09/08")
        .arg(QLatin1String(registro), QLatin1String(nomePerfil));
}

} // namespace

// Fills the consumer notes through the shared helper, adds one monthly item summary, and compares
// complete lines in file order. A changed mask, a missing field or a register out of place each
// fail the same comparison.
TEST(SpedBlocoCConsumidor, ConsumerNotesAndPrinterLinesFollowTheLayout)
{
    Gerador g;
    g.sped.Bloco_0().Registro0000().IND_PERFIL = pfPerfilC;
    TBloco_C &c = g.sped.Bloco_C();
    notasAoConsumidor(c);
    TRegistroC495 *mensal = c.RegistroC495New();
    mensal->ALIQ_ICMS = valor("18");
    mensal->COD_ITEM = "P1";
    // Quantities take three decimals here and amounts two: 10 comes out as "10,000" while the item
    // value of 100 comes out as "100,00".
    mensal->QTD = 10;
    mensal->UNID = "UN";
    mensal->VL_ITEM = valor("100");
    const QStringList linhas = gera(g);
    // The pattern gathers the C3xx registers and C495, so the expected list also fixes their
    // relative order, with the monthly summary after C390. The same kind of quantity has different
    // masks by register: 2.5 is "2,500" in C321 but "2,500000" in C330.
    EXPECT_EQ(doRegistro(linhas, "(C3[0-9]{2}|C495)"),
              (QStringList{"|C300|02|D||100|180|10012024|800,00|0,00|0,00||",
                           "|C310|150|",
                           "|C320|000|5102|18,00|800,00|0,00|0,00|0,00||",
                           "|C321|P1|2,500|KG|800,00|0,00|0,00|0,00|0,00|0,00|",
                           "|C330|SP10|2,500000||3,200000|0,000000|0,000000|0,000000|0,000000|0,000000|0,123456||||",
                           "|C350|D||181|11012024|52998224725|12,50|12,50|0,00|0,00|0,00||",
                           "|C370|001|P1|1,000|UN|12,500|0,000|",
                           "|C380||0,000000||0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|||||060|5405|",
                           "|C390|060|5405|0,00|12,50|0,00|0,00|0,00||",
                           "|C495|18,00|P1|10,000|0,000|UN|100,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"}));
    // Profile C is outside both groups of profile checks, so a complete set of consumer notes has
    // to pass without a single message.
    EXPECT_EQ(g.erros, QStringList());
}

// The profile checks tell once per register list, before its lines: C300, C310, C320 and C321 in
// profile A, C350, C370, C390, C460, C465 and C470 in profile B; no other profile hears of them.
TEST(SpedBlocoCConsumidor, ProfileChecksReportOncePerList)
{
    // Lists that should be reported once get two entries where it matters: two C320, two C321
    // under the second of them, two C370 under the first C350, and two C470. No C310 is added,
    // which is why the profile A case expects three messages and not four.
    const auto preenche = [](TBloco_C &c) {
        c.RegistroC001New()->IND_MOV = imComDados;
        c.RegistroC300New();
        c.RegistroC320New();
        c.RegistroC320New();
        c.RegistroC321New();
        c.RegistroC321New();
        c.RegistroC350New();
        c.RegistroC370New();
        c.RegistroC370New();
        c.RegistroC350New();
        c.RegistroC390New();
        TRegistroC460 *cupom = ecfComCupom(c);
        // The coupon's own lists are used directly, so these entries land under this C460 without
        // a search for the last parent.
        cupom->RegistroC465.New();
        cupom->RegistroC470.New();
        cupom->RegistroC470.New();
    };
    // The messages are compared as an ordered list, so each case also fixes the sequence in which
    // the registers are checked. The last three cases expect silence from the same data.
    struct Caso { TDAZuIndPerfil perfil; QStringList mensagens; } casos[] = {
        {pfPerfilA, {perfil("C300", "PerfilA"), perfil("C320", "PerfilA"), perfil("C321", "PerfilA")}},
        {pfPerfilB,
         {perfil("C350", "PerfilB"), perfil("C370", "PerfilB"), perfil("C390", "PerfilB"), perfil("C460", "PerfilB"),
          perfil("C465", "PerfilB"), perfil("C470", "PerfilB")}},
        {pfPerfilC, {}},
        {pfPerfilD, {}},
        {pfNenhum, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.perfil));
        Gerador g;
        g.sped.Bloco_0().Registro0000().IND_PERFIL = c.perfil;
        preenche(g.sped.Bloco_C());
        const QStringList linhas = gera(g);
        // The messages are collected while the file is generated, so they can be read only after
        // gera has run.
        EXPECT_EQ(g.erros, c.mensagens);
        // A profile message is a notice and does not drop the register: both C321 and both C470
        // lines are written in every profile, including those that report them.
        EXPECT_EQ(doRegistro(linhas, "C321").size(), 2);
        EXPECT_EQ(doRegistro(linhas, "C470").size(), 2);
    }
}

// From October 2013 the printer's coupon counters take nine digits; a wider value is written
// whole and reported, never cut.
TEST(SpedBlocoCConsumidor, EcfCounterWidthSwitchesOnFirstOfOctober2013)
{
    // The first two cases give the same numbers one month apart: 123 is padded to six digits as
    // "000123" in September and to nine as "000000123" in October. In the third, 1234567 has seven
    // digits against a width of six, so it stays uncut and is reported.
    struct Caso { QDate inicio; int coo; const char *numDoc; const char *cooEsperado, *docEsperado; bool aviso; } casos[] = {
        {QDate(2013, 9, 1), 123, "45", "000123", "000045", false},
        {QDate(2013, 10, 1), 123, "45", "000000123", "000000045", false},
        {QDate(2013, 9, 1), 1234567, "1234567", "1234567", "1234567", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toString("dd/MM/yyyy").toStdString());
        Gerador g(c.inicio);
        // All three cases share one layout version, so the change of width can come only from the
        // start date of the period.
        g.sped.Bloco_0().Registro0000().COD_VER = vlVersao106;
        g.sped.Bloco_0().Registro0000().IND_PERFIL = pfPerfilC;
        TRegistroC460 *cupom = ecfComCupom(g.sped.Bloco_C());
        cupom->NUM_DOC = c.numDoc;
        cupom->DT_DOC = c.inicio;
        // The helper returns the C460, so its parent C405 is reached from the root through the
        // last entry of each list. This relies on the helper having just created one printer with
        // one daily reduction.
        g.sped.Bloco_C().RegistroC001().RegistroC400.Last()->RegistroC405.Last()->NUM_COO_FIN = c.coo;
        const QStringList linhas = gera(g);
        // Fields are counted with the register code as number 1, so in
        // "|C405|10012024|001|000120|000004567|" field 5 is the final coupon counter. value(0)
        // gives an empty string if the line is missing, which fails the comparison instead of
        // reading past the list.
        EXPECT_EQ(campo(doRegistro(linhas, "C405").value(0), 5), c.cooEsperado);
        EXPECT_EQ(campo(doRegistro(linhas, "C460").value(0), 4), c.docEsperado);
        // The wide value sits in two places, NUM_COO_FIN of C405 and NUM_DOC of C460, hence two
        // reports in the third case.
        EXPECT_EQ(g.erros.size(), c.aviso ? 2 : 0) << g.erros.join("\n").toStdString();
    }
}

// Sets a few fields and leaves the others untouched, to fix which empty values are written as
// "0,00" and which as an empty field.
TEST(SpedBlocoCConsumidor, PrinterLinesWithEmptyOptionalFields)
{
    Gerador g;
    g.sped.Bloco_0().Registro0000().IND_PERFIL = pfPerfilC;
    TBloco_C &c = g.sped.Bloco_C();
    TRegistroC460 *cupom = ecfComCupom(c);
    // A zero coupon total leaves its field empty in C460, whereas the unset amounts of C410 and
    // C490 appear as "0,00".
    cupom->VL_DOC = valor("0");
    c.RegistroC410New()->VL_PIS = valor("1.2");
    c.RegistroC420New()->COD_TOT_PAR = "T18,00";
    TRegistroC420 *parcial = c.RegistroC420New();
    parcial->COD_TOT_PAR = "01T1800";
    // The totalizer number is padded to two digits, 5 becoming "05"; the C420 above, which never
    // sets it, leaves the field empty.
    parcial->NR_TOT = 5;
    TRegistroC490 *analitico = c.RegistroC490New();
    analitico->CST_ICMS = "000";
    analitico->CFOP = "5102";
    const QStringList linhas = gera(g);
    // The coupon was created first by the helper, yet C410 and C420 come before it in the file:
    // the layout sets the order, not the sequence of creation.
    EXPECT_EQ(doRegistro(linhas, "C4[0-9]{2}"),
              (QStringList{"|C400|2D|MP-4200|BE0123456789|001|",
                           "|C405|10012024|001|000120|000004567|150000,00|1200,00|",
                           "|C410|1,20|0,00|",
                           "|C420|T18,00|0,00|||",
                           "|C420|01T1800|0,00|05||",
                           "|C460|2D|00|000004567|10012024||||||",
                           "|C490|000|5102|0,00|0,00|0,00|0,00||"}));
}

// Under a printer document the electronic-coupon complement comes first, then each item with its
// restitution lines; the callbacks of C465 and C470 run once per document, also without lines.
TEST(SpedBlocoCConsumidor, CouponChildrenInLayoutOrderWithTheirCallbacks)
{
    Gerador g;
    g.sped.Bloco_0().Registro0000().IND_PERFIL = pfPerfilC;
    TBloco_C &c = g.sped.Bloco_C();
    ecfComCupom(c);
    c.RegistroC465New()->NUM_CCF = "000321";
    for (const char *item : {"P1", "P2"}) {
        // Each C480 attaches to the latest C470, so the item has to be created before its
        // restitution line. The reason code repeats the item, "P1R" under P1, so that the output
        // shows which parent a line belongs to.
        c.registroC470New()->COD_ITEM = item;
        c.registroC480New()->COD_MOT_REST_COMPL = QString::fromLatin1(item) + "R";
    }
    // This coupon must be added last, since any child created after it would attach here and not
    // to the first coupon.
    c.RegistroC460New()->NUM_DOC = "4568"; // no children
    QStringList chamadas;
    TEventsBloco_C &ev = g.sped.EventsBloco_C();
    ev.OnBeforeWriteRegistroC465 = [&](QString &) { chamadas << "antes C465"; };
    ev.OnAfterWriteRegistroC465 = [&](QString &) { chamadas << "depois C465"; };
    ev.OnBeforeWriteRegistroC470 = [&](QString &) { chamadas << "antes C470"; };
    ev.OnAfterWriteRegistroC470 = [&](QString &) { chamadas << "depois C470"; };
    ev.OnWriteRegistroC460 = [&](QString &) { chamadas << "C460"; };
    // Clearing the text in the callback keeps that line out of the file. The item P2 itself stays
    // in the list, so its C480 is still written.
    ev.OnWriteRegistroC470 = [](QString &l) {
        if (l.contains("|P2|"))
            l.clear();
    };
    const QStringList linhas = gera(g);
    QStringList ordem;
    // The lines are reduced to their register codes, with the reason code added for C480 so the
    // two can be told apart.
    for (const QString &l : doRegistro(linhas, "C4[0-9]{2}"))
        ordem << l.section('|', 1, 1) + (l.startsWith("|C480|") ? ":" + campo(l, 2) : QString());
    EXPECT_EQ(ordem, (QStringList{"C400", "C405", "C460", "C465", "C470", "C480:P1R", "C480:P2R", "C460"}));
    EXPECT_EQ(chamadas, (QStringList{"C460", "antes C465", "depois C465", "antes C470", "depois C470", "C460",
                                     "antes C465", "depois C465", "antes C470", "depois C470"}));
    // Block 9 counts the lines that reached the file: one C470, because the other was cleared, but
    // two C480.
    EXPECT_TRUE(linhas.contains("|9900|C470|1|"));
    EXPECT_TRUE(linhas.contains("|9900|C480|2|"));
}

// Item summaries name items of block 0; the comparison keeps letter case.
TEST(SpedBlocoCConsumidor, ItemSummaryOfAnUnknownItemIsReported)
{
    Gerador g;
    cadastrosDaEmpresa(g.sped.Bloco_0());
    g.sped.Bloco_0().Registro0000().IND_PERFIL = pfPerfilA;
    TBloco_C &c = g.sped.Bloco_C();
    ecfComCupom(c);
    c.RegistroC420New()->COD_TOT_PAR = "T18,00";
    // "P1" is found among the registered items, "p1" differs from it in case and "X9" is absent,
    // so three summaries give two item messages.
    for (const char *item : {"P1", "p1", "X9"})
        c.RegistroC425New()->COD_ITEM = item;
    c.RegistroC430New()->CFOP = "5405";
    const QStringList linhas = gera(g);
    // The profile notice appears once for the whole list and ahead of the item messages, which
    // come one for each unknown code.
    EXPECT_EQ(g.erros, (QStringList{"O RegistroC425, não é obrigatório no PerfilA.",
                                    "(C-C425) ITENS: O código do item \"p1\" não existe no registro 0200!",
                                    "(C-C425) ITENS: O código do item \"X9\" não existe no registro 0200!"}));
    EXPECT_EQ(doRegistro(linhas, "C425").size(), 3);
    EXPECT_EQ(doRegistro(linhas, "C430").size(), 1);
}

// Runs the same two C495 with different periods and states; the notice needs both a start date
// from 2014 and a UF of exactly "BA".
TEST(SpedBlocoCConsumidor, BahiaIsToldAboutItemSummariesFrom2014)
{
    const QString mensagem = QStringLiteral("A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a este "
                                            "registro devem apresentar o registro C425.");
    struct Caso { QDate inicio; const char *uf; bool aviso; } casos[] = {
        {QDate(2014, 1, 1), "BA", true},
        {QDate(2013, 12, 1), "BA", false},
        {QDate(2014, 1, 1), "ba", false},
        {QDate(2014, 1, 1), "SE", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.uf, c.inicio.toString("MM/yyyy")).toStdString());
        Gerador g(c.inicio);
        g.sped.Bloco_0().Registro0000().COD_VER = vlVersao107;
        g.sped.Bloco_0().Registro0000().UF = c.uf;
        g.sped.Bloco_C().RegistroC001New()->IND_MOV = imComDados;
        g.sped.Bloco_C().RegistroC495New()->COD_ITEM = "P1";
        g.sped.Bloco_C().RegistroC495New()->COD_ITEM = "P2";
        // Generation has to come first, as it fills the error list filtered below. Both lines are
        // written whether or not the notice is given.
        EXPECT_EQ(doRegistro(gera(g), "C495").size(), 2);
        // The state registration and UF of register 0000 have checks of their own.
        const QStringList blocoC = g.erros.filter(QRegularExpression("^(?!\\(0-0000\\))"));
        // Two C495 still produce a single notice, because it is raised for the list and not for
        // each line.
        EXPECT_EQ(blocoC, c.aviso ? QStringList{mensagem} : QStringList());
    }
}

// The lookup works on a block of its own, with no generator, and the serial number must match in
// letter case.
TEST(SpedBlocoCConsumidor, PrinterListIsSearchedBySerialNumber)
{
    TBloco_C c;
    c.RegistroC400New()->ECF_FAB = "BE0123456789";
    EXPECT_TRUE(c.RegistroC001().RegistroC400.LocalizaRegistro("BE0123456789"));
    EXPECT_FALSE(c.RegistroC001().RegistroC400.LocalizaRegistro("be0123456789"));
}

// Every level of the path is checked: a missing grandparent is named like a missing parent, and
// nothing is appended anywhere.
TEST(SpedBlocoCConsumidor, RegisterWithoutItsParentRaisesTheParentMessage)
{
    // Each case has a name, a preparation that builds the path down to just above the missing
    // level, the call that must fail, and its message. Levels are checked from the top, so C430
    // complains in turn of C400, C405, C420 and C425 as the preparation goes deeper.
    confereSemPai({
        {"C310 sem C300", semPreparo, [](TBloco_C &c) { c.RegistroC310New(); },
         "O registro C310 deve ser filho do registro C300, e não existe nenhum C300 pai!"},
        {"C321 sem C300", semPreparo, [](TBloco_C &c) { c.RegistroC321New(); },
         "O registro C321 deve ser filho de um registro C320 filho de um registro C300, e não existe nenhum C300 pai!"},
        {"C321 sem C320", [](TBloco_C &c) { c.RegistroC300New(); }, [](TBloco_C &c) { c.RegistroC321New(); },
         "O registro C321 deve ser filho do registro C320, e não existe nenhum C320 pai!"},
        {"C330 sem C300", semPreparo, [](TBloco_C &c) { c.RegistroC330New(); },
         "O registro C330 deve ser filho de um registro C321 filho de um registro C320 filho de um registro C300, e não "
         "existe nenhum C300 pai!"},
        {"C330 sem C320", [](TBloco_C &c) { c.RegistroC300New(); }, [](TBloco_C &c) { c.RegistroC330New(); },
         "O registro C330 deve ser filho do registro C321 filho de um registro C320, e não existe nenhum C320 pai!"},
        {"C330 sem C321", [](TBloco_C &c) { c.RegistroC300New(); c.RegistroC320New(); },
         [](TBloco_C &c) { c.RegistroC330New(); },
         "O registro C330 deve ser filho do registro C321, e não existe nenhum C321 pai!"},
        {"C370 sem C350", semPreparo, [](TBloco_C &c) { c.RegistroC370New(); },
         "O registro C370 deve ser filho do registro C350, e não existe nenhum C350 pai!"},
        {"C380 sem C370", [](TBloco_C &c) { c.RegistroC350New(); }, [](TBloco_C &c) { c.RegistroC380New(); },
         "O registro C380 deve ser filho do registro C370, e não existe nenhum C370 pai!"},
        {"C405 sem C400", semPreparo, [](TBloco_C &c) { c.RegistroC405New(); },
         "O registro C405 deve ser filho do registro C400, e não existe nenhum C400 pai!"},
        {"C430 sem C400", semPreparo, [](TBloco_C &c) { c.RegistroC430New(); },
         "O registro C430 deve ser filho do registro C400, e não existe nenhum C400 pai!"},
        {"C430 sem C405", [](TBloco_C &c) { c.RegistroC400New(); }, [](TBloco_C &c) { c.RegistroC430New(); },
         "O registro C430 deve ser filho do registro C405, e não existe nenhum C405 pai!"},
        {"C430 sem C420", [](TBloco_C &c) { c.RegistroC400New(); c.RegistroC405New(); },
         [](TBloco_C &c) { c.RegistroC430New(); },
         "O registro C430 deve ser filho do registro C420, e não existe nenhum C420 pai!"},
        {"C430 sem C425", [](TBloco_C &c) { c.RegistroC400New(); c.RegistroC405New(); c.RegistroC420New(); },
         [](TBloco_C &c) { c.RegistroC430New(); },
         "O registro C430 deve ser filho do registro C425, e não existe nenhum C425 pai!"},
        {"C465 sem C460", [](TBloco_C &c) { c.RegistroC400New(); c.RegistroC405New(); },
         [](TBloco_C &c) { c.RegistroC465New(); },
         "O registro C465 deve ser filho do registro C460, e não existe nenhum C460 pai!"},
        {"C480 sem C400", semPreparo, [](TBloco_C &c) { c.registroC480New(); },
         "O registro C480 deve ser filho do registro C400, e não existe nenhum C400 pai!"},
        {"C480 sem C470", [](TBloco_C &c) { c.RegistroC400New(); c.RegistroC405New(); c.RegistroC460New(); },
         [](TBloco_C &c) { c.registroC480New(); },
         "O registro C480 deve ser filho do registro C470, e não existe nenhum C470 pai!"},
        {"C490 sem C405", [](TBloco_C &c) { c.RegistroC400New(); }, [](TBloco_C &c) { c.RegistroC490New(); },
         "O registro C490 deve ser filho do registro C405, e não existe nenhum C405 pai!"},
    }, [](const TRegistroC001 &raiz) {
        // The walk passes through parents that a preparation may have created, such as C320, C420
        // and C460, and requires emptiness only of lists that no preparation fills. An entry there
        // would mean that a refused call had still appended something.
        for (const auto &r : raiz.RegistroC300) {
            EXPECT_TRUE(r->RegistroC310.IsEmpty());
            for (const auto &a : r->RegistroC320)
                EXPECT_TRUE(a->RegistroC321.IsEmpty());
        }
        for (const auto &r : raiz.RegistroC350)
            EXPECT_TRUE(r->RegistroC370.IsEmpty());
        for (const auto &r : raiz.RegistroC400)
            for (const auto &z : r->RegistroC405) {
                EXPECT_TRUE(z->RegistroC490.IsEmpty());
                for (const auto &p : z->RegistroC420)
                    EXPECT_TRUE(p->RegistroC425.IsEmpty());
                for (const auto &d : z->RegistroC460)
                    EXPECT_TRUE(d->RegistroC465.IsEmpty() && d->RegistroC470.IsEmpty());
            }
    });
}
