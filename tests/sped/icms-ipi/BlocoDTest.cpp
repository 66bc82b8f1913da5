// Block D of the SPED Fiscal writer, transport documents (D100 to D420): the frame, the D100 fields
// by period and situation, the coded fields of the complements, the line callbacks and the
// creation paths.
#include "GruposDTeste.h"
#include "platform/ui/QtPrinters.h"
#include "sped/icms-ipi/Conversores.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// The lines of `reg` in a file of the month starting at `inicio`, block D filled by `preenche`.
QStringList linhasDe(const QString &reg, const std::function<void(TBloco_D &)> &preenche,
                     QDate inicio = QDate(2024, 1, 1), QStringList *erros = nullptr)
{
    // The generator is local, so each call produces a complete file of its own and no register
    // passes from one case to the next. `reg` may also be a pattern, as in "D[0-9]{3}" for the
    // whole block.
    Gerador g(inicio);
    preenche(g.sped.Bloco_D());
    const QStringList linhas = doRegistro(gera(g), reg);
    if (erros)
        *erros = g.erros;
    return linhas;
}

// The D100 line of conhecimento() after `ajusta`.
QString linhaDoConhecimento(const std::function<void(TRegistroD100 &)> &ajusta, QDate inicio = QDate(2024, 1, 1))
{
    // value(0) gives an empty string when no D100 line was written, so a missing line shows up as
    // a failed comparison instead of an access outside the list.
    return linhasDe("D100", [&](TBloco_D &d) { ajusta(*conhecimento(d)); }, inicio).value(0);
}

} // namespace

// The first field of D001 is 1 without data and 0 with data. The closing line counts the opening
// line and itself, hence the 2 in D990 for an empty block.
TEST(SpedBlocoD, EmptyBlockWritesItsFrameOnly)
{
    Gerador g;
    const QStringList linhas = gera(g);
    EXPECT_EQ(doRegistro(linhas, "D[0-9]{3}"), (QStringList{"|D001|1|", "|D990|2|"}));
    EXPECT_EQ(g.sped.Bloco_D().RegistroD100Count(), 0);
    EXPECT_EQ(g.sped.Bloco_D().RegistroD761Count(), 0);

    // The indicator alone decides the value in D001: set by hand to imComDados with no register
    // added, it gives 0, and the block still has only its two frame lines.
    Gerador comDados;
    comDados.sped.Bloco_D().RegistroD001New()->IND_MOV = imComDados;
    EXPECT_EQ(doRegistro(gera(comDados), "D[0-9]{3}"), (QStringList{"|D001|0|", "|D990|2|"}));
}

// Without data nothing below D001 is written, whatever the lists hold.
TEST(SpedBlocoD, BlockWithoutDataIgnoresItsRegisters)
{
    Gerador g;
    conhecimento(g.sped.Bloco_D());
    // The indicator is set after the document is added, so that nothing done while adding it can
    // turn the value back to imComDados.
    g.sped.Bloco_D().RegistroD001().IND_MOV = imSemDados;
    EXPECT_EQ(doRegistro(gera(g), "D[0-9]{3}"), (QStringList{"|D001|1|", "|D990|2|"}));
}

// Pins the whole line for January 2024, with dates as ddMMyyyy and amounts with two decimals. The
// other tests read single fields of this line by number, so a field added or removed here would
// shift their indexes too.
TEST(SpedBlocoD, DocumentLineOfTheCurrentLayout)
{
    EXPECT_EQ(linhaDoConhecimento([](TRegistroD100 &) {}),
              "|D100|0|1|C1|57|00|1||42|" + kChaveCTe + "|08012024|09012024|0||1000,00|0,00|1|1000,00|1000,00|120,00|"
              "0,00|||3304557|3550308|");
}

// The municipalities close the line from 2018 on; IND_FRT of the transport document changes its
// codes on 1 July 2012, that of the goods document on 1 January 2012.
TEST(SpedBlocoD, FieldCountAndFreightCodesFollowThePeriod)
{
    // The dates stand on both sides of each change. The freight codes of D100 differ between 30
    // June and 1 July 2012, where the issuer goes from "1" to "0" and third parties from "0" to
    // "2". C100 has already changed on 1 January 2012. The count goes from 22 to 24 in January
    // 2018, when the two municipality codes are added.
    struct Caso { QDate inicio; int campos; const char *emitente, *terceiros, *nenhum, *c100Emitente; } casos[] = {
        {QDate(2011, 12, 1), 22, "1", "0", "", "1"},
        {QDate(2012, 1, 1), 22, "1", "0", "", "0"},
        {QDate(2012, 6, 30), 22, "1", "0", "", "0"},
        {QDate(2012, 7, 1), 22, "0", "2", "", "0"},
        {QDate(2017, 12, 1), 22, "0", "2", "", "0"},
        {QDate(2018, 1, 1), 24, "0", "2", "", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toString("dd/MM/yyyy").toStdString());
        // Generates a complete file for each freight value and reads field 17. campo() numbers the
        // register code as field 1, while camposApos() counts only what follows the code: the
        // current line has 24 fields after "D100", so its last one is field 25.
        const auto frete = [&](TDAZuIndFrt f) {
            return campo(linhaDoConhecimento([&](TRegistroD100 &r) { r.IND_FRT = f; }, c.inicio), 17);
        };
        EXPECT_EQ(camposApos(linhaDoConhecimento([](TRegistroD100 &) {}, c.inicio)), c.campos);
        EXPECT_EQ(frete(tfPorContaEmitente), c.emitente);
        // Own transport on the sender's account shares its code with freight paid by the issuer,
        // in both periods.
        EXPECT_EQ(frete(tfProprioPorContaRemetente), c.emitente);
        EXPECT_EQ(frete(tfPorContaTerceiros), c.terceiros);
        // "9" for no freight charge and the empty field for tfNenhum hold in all the periods
        // tested, unlike the two codes checked above.
        EXPECT_EQ(frete(tfSemCobrancaFrete), "9");
        EXPECT_EQ(frete(tfNenhum), c.nenhum);
        const QString c100 = linhasDe("C100", [&](TBloco_D &) {}, c.inicio).value(0);
        // The goods document needs its own generator because linhasDe() fills only block D. It
        // gets the same start date, and its freight indicator is also field 17.
        Gerador g(c.inicio);
        nfeDeVenda(g.sped.Bloco_C(), 1501, c.inicio)->IND_FRT = tfPorContaEmitente;
        EXPECT_EQ(campo(doRegistro(gera(g), "C100").value(0), 17), c.c100Emitente) << c100.toStdString();
    }
}

// A cancelled, denied or voided document writes its zero amounts empty (a non-zero one as
// given); a voided number has no key.
TEST(SpedBlocoD, CancelledAndVoidedDocumentsWriteEmptyAmounts)
{
    // "K" is a marker for "the key is present" and is compared with kChaveCTe below. The voided
    // number is the only case that expects no key. sdFiscalCompl shows that a complementary
    // document writes its zeros as 0,00, like a regular one.
    struct Caso { TDAZuCodSit sit; const char *chave, *vlDoc, *vlDesc, *vlServ, *vlBc, *vlIcms, *vlNt; } casos[] = {
        {sdRegular, "K", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"},
        {sdCancelado, "K", "", "", "", "", "", ""},
        {sdDoctoDenegado, "K", "", "", "", "", "", ""},
        {sdDoctoNumInutilizada, "", "", "", "", "", "", ""},
        {sdFiscalCompl, "K", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(CodSitEFDToText(c.sit).toStdString());
        const QString l = linhaDoConhecimento([&](TRegistroD100 &r) {
            r.COD_SIT = c.sit;
            // conhecimento() fills these four amounts, so they are cleared to reach the zero case.
            // The discount and the untaxed amount, fields 16 and 21, are already zero in that
            // document.
            r.VL_DOC = r.VL_SERV = r.VL_BC_ICMS = r.VL_ICMS = 0;
        });
        EXPECT_EQ(campo(l, 6), CodSitEFDToText(c.sit));
        // Tests the first character of the marker: for "" it is the terminator, so an empty field
        // is expected.
        EXPECT_EQ(campo(l, 10), *c.chave ? kChaveCTe : QString());
        EXPECT_EQ(campo(l, 15), c.vlDoc);
        EXPECT_EQ(campo(l, 16), c.vlDesc);
        EXPECT_EQ(campo(l, 18), c.vlServ);
        EXPECT_EQ(campo(l, 19), c.vlBc);
        EXPECT_EQ(campo(l, 20), c.vlIcms);
        EXPECT_EQ(campo(l, 21), c.vlNt);
    }
    // The situation empties only zeros: a cancelled document that still has its 1000 writes
    // 1000,00 in field 15.
    EXPECT_EQ(campo(linhaDoConhecimento([](TRegistroD100 &r) { r.COD_SIT = sdCancelado; }), 15), "1000,00");
}

TEST(SpedBlocoD, CodedAndPaddedFieldsOfTheComplements)
{
    // Each case sets one value and names the register, the field number and the text expected
    // there. Numbers are padded with zeros to a fixed width: item 7 gives "007", CRO 5 gives
    // "005", CRZ 12 gives "000012". Coded values go through their conversion, so "other" options
    // give "9" and frNenhum an empty field. Cases for D161, D197 and D355 create the parent
    // register first, because the creation call fails without it.
    struct Caso { const char *nome; std::function<void(TBloco_D &)> ajusta; const char *reg; int campo; const char *esperado; } casos[] = {
        {"D110 NUM_ITEM", [](TBloco_D &d) { d.RegistroD110New()->NUN_ITEM = 7; }, "D110", 2, "007"},
        {"D130 sem redespacho", [](TBloco_D &d) { d.RegistroD130New()->IND_FRT_RED = frNenhum; }, "D130", 4, ""},
        {"D130 outros", [](TBloco_D &d) { d.RegistroD130New()->IND_FRT_RED = frOutros; }, "D130", 4, "9"},
        {"D130 emitente", [](TBloco_D &d) { d.RegistroD130New()->IND_FRT_RED = frPorContaEmitente; }, "D130", 4, "1"},
        {"D140 cabotagem", [](TBloco_D &d) { d.RegistroD140New()->IND_NAV = tnCabotagem; }, "D140", 7, "1"},
        {"D150 outra tarifa", [](TBloco_D &d) { d.RegistroD150New()->IND_TFA = tipOutra; }, "D150", 6, "9"},
        {"D150 tarifa CI", [](TBloco_D &d) { d.RegistroD150New()->IND_TFA = tipCI; }, "D150", 6, "2"},
        {"D161 outros", [](TBloco_D &d) { d.RegistroD160New(); d.RegistroD161New()->IND_CARGA = ttOutros; }, "D161", 2, "9"},
        {"D161 aéreo", [](TBloco_D &d) { d.RegistroD160New(); d.RegistroD161New()->IND_CARGA = ttAereo; }, "D161", 2, "5"},
        {"D170 VEIC_ID", [](TBloco_D &d) { d.RegistroD170New()->VEIC_ID = "ABC1234"; }, "D170", 13, "ABC1234"},
        {"D170 UF_ID", [](TBloco_D &d) { d.RegistroD170New()->UF_ID = "RJ"; }, "D170", 14, "RJ"},
        {"D190 CFOP", [](TBloco_D &d) { d.RegistroD190New()->SetCFOP("5.353"); }, "D190", 3, "5353"},
        {"D197 ALIQ", [](TBloco_D &d) { d.RegistroD195New(); d.RegistroD197New()->ALIQ_ICMS = valor("12"); }, "D197", 6, "12,00"},
        {"D355 CRO", [](TBloco_D &d) { d.RegistroD350New(); d.RegistroD355New()->CRO = 5; }, "D355", 3, "005"},
        {"D355 CRZ", [](TBloco_D &d) { d.RegistroD350New(); d.RegistroD355New()->CRZ = 12; }, "D355", 4, "000012"},
        {"D355 COO", [](TBloco_D &d) { d.RegistroD350New(); d.RegistroD355New()->NUM_COO_FIN = 345; }, "D355", 5, "000345"},
        {"D400 situação", [](TBloco_D &d) { d.RegistroD400New()->COD_SIT = sdExtempCompl; }, "D400", 4, "07"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The document is created before the case runs, as the complements D110 to D197 need a
        // D100 above them. D350 and D400 do not depend on it, and the extra document does no harm
        // since only the lines of the tested register are read.
        const QStringList linhas = linhasDe(c.reg, [&](TBloco_D &d) {
            conhecimento(d);
            c.ajusta(d);
        });
        // A fatal assertion, because linhas[0] is read next. When it fails it leaves the whole
        // test, so the remaining cases do not run.
        ASSERT_EQ(linhas.size(), 1);
        EXPECT_EQ(campo(linhas[0], c.campo), c.esperado);
    }
}

// The CFOP keeps only its digits, whatever punctuation it is given with.
TEST(SpedBlocoD, AnalyticalRecordStoresTheCfopDigits)
{
    // The setter is tried on a register outside any block, which shows that the cleaning happens
    // when the value is stored, not when the line is written. For " 6-353 " both the spaces and
    // the hyphen go, leaving "6353", and an empty value stays empty.
    struct Caso { const char *dado, *guardado; } casos[] = {
        {"5.353", "5353"}, {"5353", "5353"}, {" 6-353 ", "6353"}, {"(1,353)/", "1353"}, {"", ""},
    };
    for (const Caso &c : casos) {
        TRegistroD190 r;
        r.SetCFOP(c.dado);
        EXPECT_EQ(r.CFOP(), c.guardado) << c.dado;
    }
}

// The before and after callbacks run once per block for D100 and once per D100 for D110, also
// for an empty list; the lines they add are written and counted like every other line, so that
// D990 and block 9 agree with the file.
TEST(SpedBlocoD, LineCallbacksOfDocumentsAndItems)
{
    Gerador g;
    // Three documents with two, one and no items. That gives three D110 lines, and also three
    // calls of each D110 callback, since the document without items still gets its pair.
    TBloco_D &d = g.sped.Bloco_D();
    conhecimento(d);
    d.RegistroD110New()->NUN_ITEM = 1;
    d.RegistroD110New()->NUN_ITEM = 2;
    conhecimento(d)->NUM_DOC = "43";
    d.RegistroD110New()->NUN_ITEM = 1;
    conhecimento(d)->NUM_DOC = "44"; // no items
    int antesD100 = 0, antesD110 = 0, depoisD110 = 0;
    QStringList vistas;
    TEventsBloco_D &ev = g.sped.EventsBloco_D();
    ev.OnBeforeWriteRegistroD100 = [&](QString &) { ++antesD100; };
    // Puts a whole line in the text it receives, which the writer then adds after the documents.
    // The closing bar is left out because the add operation appends it.
    ev.OnAfterWriteRegistroD100 = [](QString &l) { l = "|D195|OBS9|FIM DOS CONHECIMENTOS"; };
    ev.OnBeforeWriteRegistroD110 = [&](QString &) { ++antesD110; };
    ev.OnAfterWriteRegistroD110 = [&](QString &) { ++depoisD110; };
    // Records the line before changing it, so `vistas` keeps the original text while the file gets
    // the new one: "|0,00|0,00" becomes "|0,00|1,00". The callbacks capture locals by reference,
    // so the generation has to run while those are in scope.
    ev.OnWriteRegistroD110 = [&](QString &l) {
        vistas << l;
        l.replace("|0,00|0,00", "|0,00|1,00");
    };
    // Changes the second document only, picked by its number between bars. This is why the check
    // below reads the D100 line at index 1.
    ev.OnWriteRegistroD100 = [](QString &l) {
        if (l.contains("|43|"))
            l.replace("|C1|", "|C2|");
    };
    const QStringList linhas = gera(g);
    EXPECT_EQ(antesD100, 1);
    EXPECT_EQ(antesD110, 3);
    EXPECT_EQ(depoisD110, 3);
    // The callback gets the line before the add operation appends its closing delimiter.
    EXPECT_EQ(vistas, (QStringList{"|D110|001||0,00|0,00", "|D110|002||0,00|0,00", "|D110|001||0,00|0,00"}));
    EXPECT_EQ(doRegistro(linhas, "D110"),
              (QStringList{"|D110|001||0,00|1,00|", "|D110|002||0,00|1,00|", "|D110|001||0,00|1,00|"}));
    EXPECT_EQ(campo(doRegistro(linhas, "D100").value(1), 4), "C2");
    EXPECT_EQ(doRegistro(linhas, "D195"), QStringList{"|D195|OBS9|FIM DOS CONHECIMENTOS|"});
    // The line added by the callback is part of the count: D001, three D100, three D110, the D195
    // and D990 itself make 9.
    EXPECT_EQ(doRegistro(linhas, "D990"), QStringList{"|D990|9|"});
    EXPECT_TRUE(linhas.contains("|9900|D195|1|"));
    EXPECT_TRUE(linhas.contains("|9900|D110|3|"));
}

// The counters and D990 follow the lines written, read while the generation is open.
TEST(SpedBlocoD, CountersFollowTheLinesWritten)
{
    Gerador g;
    TBloco_D &d = g.sped.Bloco_D();
    // The complements are added before the second document, so they belong to the first one. Each
    // counter of a complement must therefore be 1 while that of D100 is 2.
    conhecimento(d);
    complementosDoConhecimento(d);
    conhecimento(d)->NUM_DOC = "43";
    bilhetesDePassagem(d);
    // The block is written directly and the generation stays open, because the counters are read
    // from the block itself, not from the finished file.
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_D();
    EXPECT_EQ(d.RegistroD100Count(), 2);
    // One counter for each register type that the two helpers add: 14 complements, D101 to D197,
    // then 13 ticket registers, D300 to D420. A type added to either helper must be added here and
    // in the total of D990 as well.
    const int umDeCada[] = {d.RegistroD101Count(), d.RegistroD110Count(), d.RegistroD120Count(), d.RegistroD130Count(),
                            d.RegistroD140Count(), d.RegistroD150Count(), d.RegistroD160Count(), d.RegistroD161Count(),
                            d.RegistroD162Count(), d.RegistroD170Count(), d.RegistroD180Count(), d.RegistroD190Count(),
                            d.RegistroD195Count(), d.RegistroD197Count(), d.RegistroD300Count(), d.RegistroD301Count(),
                            d.RegistroD310Count(), d.RegistroD350Count(), d.RegistroD355Count(), d.RegistroD360Count(),
                            d.RegistroD365Count(), d.RegistroD370Count(), d.RegistroD390Count(), d.RegistroD400Count(),
                            d.RegistroD410Count(), d.RegistroD411Count(), d.RegistroD420Count()};
    for (int n : umDeCada)
        EXPECT_EQ(n, 1);
    // D001, two D100, 14 complements, 13 ticket registers, D990.
    EXPECT_EQ(d.RegistroD990().QTD_LIN, 31);
    // Drops the open generation, since this test needs only the counters and does not go on to the
    // other blocks.
    g.sped.CancelaGeracao();
}

// Every level of the path is checked, so a missing grandparent gives the same clear message as a
// missing parent, and nothing is appended anywhere.
TEST(SpedBlocoD, TransportRegisterWithoutItsParentRaisesTheParentMessage)
{
    // Each case holds a name, the preparation, the call that must fail and its message. The
    // preparation creates just the levels above the missing one. The path is checked from the top,
    // so the message names the first level that is missing: D370 with only a D350 complains about
    // D355, and once a D355 exists it complains about D365.
    const auto semPreparo = [](TBloco_D &) {};
    confereSemPaiD({
        {"D110 sem D100", semPreparo, [](TBloco_D &d) { d.RegistroD110New(); },
         "O registro D110 deve ser filho do registro D100, e não existe nenhum D100 pai!"},
        {"D101 sem D100", semPreparo, [](TBloco_D &d) { d.RegistroD101New(); },
         "O registro D101 deve ser filho do registro D100, e não existe nenhum D100 pai!"},
        {"D120 sem D100", semPreparo, [](TBloco_D &d) { d.RegistroD120New(); },
         "O registro D120 deve ser filho do registro D100, e não existe nenhum D100 pai!"},
        {"D120 sem D110", [](TBloco_D &d) { d.RegistroD100New(); }, [](TBloco_D &d) { d.RegistroD120New(); },
         "O registro D120 deve ser filho do registro D110, e não existe nenhum D110 pai!"},
        {"D161 sem D160", [](TBloco_D &d) { d.RegistroD100New(); }, [](TBloco_D &d) { d.RegistroD161New(); },
         "O registro D161 deve ser filho do registro D160, e não existe nenhum D160 pai!"},
        {"D162 sem D100", semPreparo, [](TBloco_D &d) { d.RegistroD162New(); },
         "O registro D162 deve ser filho do registro D100, e não existe nenhum D100 pai!"},
        {"D197 sem D195", [](TBloco_D &d) { d.RegistroD100New(); }, [](TBloco_D &d) { d.RegistroD197New(); },
         "O registro D197 deve ser filho do registro D195, e não existe nenhum D195 pai!"},
        {"D310 sem D300", semPreparo, [](TBloco_D &d) { d.RegistroD310New(); },
         "O registro D310 deve ser filho do registro D300, e não existe nenhum D300 pai!"},
        {"D360 sem D350", semPreparo, [](TBloco_D &d) { d.RegistroD360New(); },
         "O registro D360 deve ser filho do registro D350, e não existe nenhum D350 pai!"},
        {"D370 sem D355", [](TBloco_D &d) { d.RegistroD350New(); }, [](TBloco_D &d) { d.RegistroD370New(); },
         "O registro D370 deve ser filho do registro D355, e não existe nenhum D355 pai!"},
        {"D370 sem D365", [](TBloco_D &d) { d.RegistroD350New(); d.RegistroD355New(); },
         [](TBloco_D &d) { d.RegistroD370New(); },
         "O registro D370 deve ser filho do registro D365, e não existe nenhum D365 pai!"},
        {"D411 sem D410", [](TBloco_D &d) { d.RegistroD400New(); }, [](TBloco_D &d) { d.RegistroD411New(); },
         "O registro D411 deve ser filho do registro D410, e não existe nenhum D410 pai!"},
    }, [](const TRegistroD001 &raiz) {
        // Counts the registers that a refused call could have left behind. D100, D350, D355 and
        // D400 are not counted themselves, because the preparations create them and they would add
        // to the total even when nothing was appended.
        int n = 0;
        for (const auto &r : raiz.RegistroD100)
            n += r->RegistroD101.Count() + r->RegistroD110.Count() + r->RegistroD160.Count() + r->RegistroD195.Count();
        for (const auto &r : raiz.RegistroD350)
            for (const auto &z : r->RegistroD355)
                n += z->RegistroD360.Count() + z->RegistroD365.Count();
        for (const auto &r : raiz.RegistroD400)
            n += r->RegistroD410.Count();
        // D300 can be counted directly, as no preparation creates one: any found here would be a
        // parent made up for the orphan D310.
        return n + raiz.RegistroD300.Count();
    });
}
