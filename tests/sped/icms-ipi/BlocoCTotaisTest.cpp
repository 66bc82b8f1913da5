// Block C of the SPED Fiscal writer: the document-level restitution lines (C185, C186), the
// analytic summary (C190) with its poverty-fund amounts (C191), and the observations (C195, C197).
#include "DocumentosTeste.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// Adds a C190 summary and returns it so that a caller can set further fields, such as COD_OBS.
// Each test calls nfeDeVenda first, since the summary belongs to a document. The CST is given as
// the single digit "0" on purpose: the first test checks its padding. The amounts agree with each
// other: 18% of 100 is 18.
TRegistroC190 *resumo(TBloco_C &c)
{
    TRegistroC190 *r = c.RegistroC190New();
    r->CST_ICMS = "0";
    r->CFOP = "5102";
    r->ALIQ_ICMS = 18;
    r->VL_OPR = valor("100");
    r->VL_BC_ICMS = valor("100");
    r->VL_ICMS = valor("18");
    return r;
}

} // namespace

// The CST "0" must come out as "000", while the CFOP stays "5102". The four amounts that resumo
// leaves unset are written as 0,00 rather than empty, just before the observation code.
TEST(SpedBlocoCTotais, SummaryLinePadsTheCstAndKeepsTheCfop)
{
    Gerador g;
    nfeDeVenda(g.sped.Bloco_C(), 1501);
    resumo(g.sped.Bloco_C())->COD_OBS = "OBS1";
    EXPECT_EQ(doRegistro(gera(g), "C190"),
              QStringList{"|C190|000|5102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00|OBS1|"});
    EXPECT_TRUE(g.erros.isEmpty()) << g.erros.join("\n").toStdString();
}

// The poverty-fund amounts exist from layout 013 on: before, the C190 line stands alone.
TEST(SpedBlocoCTotais, C191OnlyFromLayout013)
{
    // vlVersao112 is layout 013, so the first two cases sit on either side of the boundary and the
    // third is a later layout. An empty list means that no C191 line may appear, although the test
    // adds the register in each case.
    struct Caso { TDAZuVersaoLeiauteSPEDFiscal versao; QStringList c191; } casos[] = {
        {vlVersao111, {}},
        {vlVersao112, {"|C191|1,00|0,00|0,50|"}},
        {vlVersao118, {"|C191|1,00|0,00|0,50|"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("leiaute %1").arg(int(c.versao) + 1).toStdString());
        Gerador g;
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        nfeDeVenda(g.sped.Bloco_C(), 1501);
        resumo(g.sped.Bloco_C());
        TRegistroC191 *fcp = g.sped.Bloco_C().RegistroC191New();
        fcp->VL_FCP_OP = 1;
        fcp->VL_FCP_RET = valor("0.5");
        // Block C is written by hand here so that its counters can be read while the generation is
        // open. The later gera(g) must not write the block again: doRegistro has to find the C191
        // line once, not twice.
        g.sped.IniciaGeracao();
        g.sped.WriteBloco_C(true);
        // The counter follows the lines written, not the registers added: for vlVersao111 it stays
        // at 0 although RegistroC191New was called.
        EXPECT_EQ(g.sped.Bloco_C().RegistroC191Count(), c.c191.size());
        EXPECT_EQ(g.sped.Bloco_C().RegistroC190Count(), 1);
        const QStringList linhas = gera(g);
        EXPECT_EQ(doRegistro(linhas, "C191"), c.c191);
        if (!c.c191.isEmpty()) {
            // The C191 line must come directly after its C190, so their positions in the file
            // differ by exactly one.
            EXPECT_EQ(linhas.indexOf(doRegistro(linhas, "C190")[0]) + 1, linhas.indexOf(c.c191[0]));
        }
    }
}

// Quantities and unit values take six decimals: 2 becomes 2,000000 and 9.123456 keeps all its
// digits. The two lines differ in their unset values: C185 leaves them empty, as between 10,500000
// and 1,500000, while C186 closes with four amounts of 0,000000.
TEST(SpedBlocoCTotais, RestitutionLinesKeepSixDecimalsAndEmptyOptionalValues)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    nfeDeVenda(c, 1501);
    TRegistroC185 *saida = c.RegistroC185New();
    saida->NUM_ITEM = "1";
    saida->COD_ITEM = "P1";
    saida->CST_ICMS = "060";
    saida->CFOP = "5405";
    saida->COD_MOT_REST_COMPL = "SP10";
    saida->QUANT_CONV = 2;
    saida->UNID = "UN";
    saida->VL_UNIT_CONV = 10.5;
    saida->VL_UNIT_ICMS_OP_CONV = 1.5;
    TRegistroC186 *entrada = c.RegistroC186New();
    entrada->NUM_ITEM = "1";
    entrada->COD_ITEM = "P1";
    entrada->CST_ICMS = "060";
    entrada->CFOP = "1403";
    entrada->QUANT_CONV = 2;
    entrada->UNID = "UN";
    entrada->COD_MOD_ENTRADA = "55";
    entrada->NUM_DOC_ENTRADA = "77";
    entrada->VL_UNIT_CONV_ENTRADA = 9.123456;
    const QStringList linhas = gera(g);
    EXPECT_EQ(doRegistro(linhas, "C185"), QStringList{"|C185|1|P1|060|5405|SP10|2,000000|UN|10,500000||1,500000||||||||"});
    EXPECT_EQ(doRegistro(linhas, "C186"),
              QStringList{"|C186|1|P1|060|1403||2,000000|UN|55||77||||9,123456|0,000000|0,000000|0,000000|0,000000|"});
}

TEST(SpedBlocoCTotais, ObservationsAreFollowedByTheirAdjustments)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    nfeDeVenda(c, 1501);
    for (const char *n : {"1", "2"}) {
        TRegistroC195 *obs = c.RegistroC195New();
        obs->COD_OBS = QStringLiteral("OBS") + n;
        obs->TXT_COMPL = "COMPLEMENTO";
        // The adjustment goes under the C195 added last, so the order of these calls decides which
        // observation owns it.
        TRegistroC197 *aj = c.RegistroC197New();
        aj->COD_AJ = QStringLiteral("SP1009000") + n;
        aj->DESCR_COMPL_AJ = "AJUSTE";
        aj->COD_ITEM = "P1";
        aj->VL_BC_ICMS = 100;
        aj->ALIQ_ICMS = 18;
        aj->VL_ICMS = 18;
    }
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_C(true);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC195Count(), 2);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC197Count(), 2);
    const QStringList linhas = gera(g);
    // Takes the five lines right after C100, which proves that each C195 is followed by its own
    // C197 and that nothing comes between them. C990 counts itself: C001, C100, two C195, two C197
    // and C990 make 7.
    const qsizetype i = linhas.indexOf(doRegistro(linhas, "C100")[0]);
    EXPECT_EQ(linhas.mid(i + 1, 5), (QStringList{
                                        "|C195|OBS1|COMPLEMENTO|",
                                        "|C197|SP10090001|AJUSTE|P1|100,00|18,00|18,00|0,00|",
                                        "|C195|OBS2|COMPLEMENTO|",
                                        "|C197|SP10090002|AJUSTE|P1|100,00|18,00|18,00|0,00|",
                                        "|C990|7|",
                                    }));
}

// Every child of a document, in the layout's order, whatever order the caller filled them in.
TEST(SpedBlocoCTotais, DocumentChildrenComeInLayoutOrder)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    nfeDeVenda(c, 1501);
    // The children are added from last to first, C195 down to C170, so a writer that kept the
    // order of creation would fail the comparison below.
    c.RegistroC195New()->COD_OBS = "OBS1";
    resumo(c);
    c.RegistroC186New()->NUM_ITEM = "1";
    c.RegistroC185New()->NUM_ITEM = "1";
    c.RegistroC170New()->NUM_ITEM = "1";
    // Collects the register codes in file order: mid(1, 4) skips the opening bar, so "|C100|..."
    // gives "C100". The "|C" prefix keeps out the block 9 totals, which name C registers but start
    // with "|9900|".
    QStringList codigos;
    for (const QString &l : gera(g))
        if (l.startsWith("|C"))
            codigos << l.mid(1, 4);
    EXPECT_EQ(codigos, (QStringList{"C001", "C100", "C170", "C185", "C186", "C190", "C195", "C990"}));
}
