// A complete EFD ICMS/IPI file with one register of every block C group after the documents and
// every document detail, written in two passes, compared line by line with a hand-checked text
// and recounted from its bytes.
#include "GruposCTeste.h"
#include "platform/ui/QtPrinters.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// An NF-e of sale with one register of every document detail (the process of SECEX/RFB), an
// import, one item and its summary.
void documentoComDetalhes(TBloco_C &c)
{
    // The sale note comes first: the details, import, item and summary below are added to the
    // block without naming a parent.
    nfeDeVenda(c, 1501);
    detalhesCompletos(c);
    // Last() is followed from C100 through C110 to C111, so the two calls above must have left one
    // of each to reach.
    c.RegistroC001().RegistroC100.Last()->RegistroC110.Last()->RegistroC111.Last()->IND_PROC = opSecexRFB;
    // An import does not belong on a sale; this register draws the one message the test expects in
    // g.erros.
    c.RegistroC120New()->NUM_DOC__IMP = "DI1";
    TRegistroC170 *item = c.RegistroC170New();
    item->NUM_ITEM = "1";
    item->COD_ITEM = "P1";
    item->QTD = 2;
    item->UNID = "UN";
    item->VL_ITEM = valor("50");
    item->CST_ICMS = "000";
    item->CFOP = "5102";
    // The taxes are worked from the item's base of 50: 18% gives 9 of ICMS, 7.6% gives 3.8 of
    // COFINS, and 1.65% gives 0.825 of PIS, entered as 0.83.
    item->VL_BC_ICMS = valor("50");
    item->ALIQ_ICMS = valor("18");
    item->VL_ICMS = valor("9");
    item->IND_APUR = iaNenhum;
    item->CST_PIS = item->CST_COFINS = "01";
    item->VL_BC_PIS = item->VL_BC_COFINS = valor("50");
    item->ALIQ_PIS_PERC = valor("1.65");
    item->VL_PIS = valor("0.83");
    item->ALIQ_COFINS_PERC = valor("7.6");
    item->VL_COFINS = valor("3.8");
    TRegistroC190 *resumo = c.RegistroC190New();
    resumo->CST_ICMS = "000";
    resumo->CFOP = "5102";
    resumo->ALIQ_ICMS = valor("18");
    resumo->VL_OPR = valor("100");
    resumo->VL_BC_ICMS = valor("50");
    resumo->VL_ICMS = valor("9");
}

// The printer of ecfComCupom with one register of every group under its reduction, and the
// monthly summary.
void impressoraFiscal(TBloco_C &c)
{
    ecfComCupom(c);
    c.RegistroC410New()->VL_PIS = valor("1.2");
    TRegistroC420 *parcial = c.RegistroC420New();
    parcial->COD_TOT_PAR = "T18,00";
    // The 25 accumulated under T18,00 is carried again by the C425 summary, the C470 item and
    // C490, where 18% of it gives 4.5 of ICMS.
    parcial->VLR_ACUM_TOT = valor("25");
    TRegistroC425 *resumo = c.RegistroC425New();
    resumo->COD_ITEM = "P1";
    resumo->QTD = 1;
    resumo->UNID = "UN";
    resumo->VL_ITEM = valor("25");
    TRegistroC430 *restResumo = c.RegistroC430New();
    restResumo->CST_ICMS = "060";
    restResumo->CFOP = "5405";
    c.RegistroC465New()->NUM_CCF = "000321";
    TRegistroC470 *item = c.registroC470New();
    item->COD_ITEM = "P1";
    item->QTD = 1;
    item->UNID = "UN";
    item->VL_ITEM = valor("25");
    item->CST_ICMS = "000";
    item->CFOP = "5102";
    item->ALIQ_ICMS = valor("18");
    TRegistroC480 *rest = c.registroC480New();
    rest->COD_MOT_REST_COMPL = "SP10";
    rest->CST_ICMS = "060";
    rest->CFOP = "5405";
    TRegistroC490 *analitico = c.RegistroC490New();
    analitico->CST_ICMS = "000";
    analitico->CFOP = "5102";
    analitico->ALIQ_ICMS = valor("18");
    analitico->VL_OPR = analitico->VL_BC_ICMS = valor("25");
    analitico->VL_ICMS = valor("4.5");
    TRegistroC495 *mensal = c.RegistroC495New();
    mensal->ALIQ_ICMS = valor("18");
    mensal->COD_ITEM = "P1";
    mensal->QTD = 10;
    mensal->UNID = "UN";
    mensal->VL_ITEM = valor("100");
}

void contasDeConsumo(TBloco_C &c)
{
    // The helpers receive only the block, so a detail can find its bill or consolidation only
    // through what earlier calls left there; the order matters.
    conta(c);
    itemDeEnergia(c);
    resumosDaConta(c);
    consolidacaoDiaria(c);
    detalhesDaConsolidacao(c);
    consolidacaoMestre(c);
}

void cuponsSAT(TBloco_C &c)
{
    cupom(c);
    complementosDoCupom(c);
    TRegistroC860 *dia = c.RegistroC860New();
    dia->COD_MOD = "59";
    dia->NR_SAT = "123";
    dia->DT_DOC = QDate(2024, 1, 12);
    dia->DOC_INI = "1200";
    dia->DOC_FIN = "1250";
    // Added through dia and not through the block, so the item lands under this C860 whatever the
    // block holds last.
    TRegistroC870 *itemDia = dia->RegistroC870.New();
    itemDia->COD_ITEM = "P1";
    itemDia->QTD = 12.25;
    itemDia->UNID = "UN";
    itemDia->CST_ICMS = "000";
    itemDia->CFOP = "5102";
    // C880 is a plain member of C870, not a list: one per item, filled without a New call.
    itemDia->RegistroC880.COD_MOT_REST_COMPL = "SP20";
    TRegistroC890 *resumoDia = c.RegistroC890New();
    resumoDia->CST_ICMS = "000";
    resumoDia->CFOP = "5102";
    resumoDia->VL_OPR = valor("1000");
    c.RegistroC895New()->COD_OBS = "OBS2";
    c.RegistroC897New()->COD_AJ = "SP40090002";
}

// The hand-checked text, in tests/data.
QByteArray kEsperado() { return dadosDeTeste("bloco-c-todos-os-grupos.txt"); }

} // namespace

TEST(SpedComp, BlockCOfEveryGroupInTwoPassesMatchesTheHandCheckedText)
{
    Gerador g;
    cadastrosDaEmpresa(g.sped.Bloco_0());
    g.sped.Bloco_0().Registro0000().IND_PERFIL = pfPerfilC;
    // Generation is started by hand because WriteBloco_C runs before salva; the tests that write
    // only through salva leave this call out.
    g.sped.IniciaGeracao();
    TBloco_C &c = g.sped.Bloco_C();
    documentoComDetalhes(c);
    notasAoConsumidor(c);
    // First pass, while the block holds only the notes. The printer, bills and coupons are added
    // afterwards and go out with salva; moving this call below them would lose the two-pass case.
    g.sped.WriteBloco_C(false);
    impressoraFiscal(c);
    contasDeConsumo(c);
    cuponsSAT(c);
    const QByteArray bytes = g.salva();
    const QStringList obtidas = QString::fromLatin1(bytes).split("\r\n");
    const QStringList esperadas = QString::fromLatin1(crlf(kEsperado())).split("\r\n");
    // A different line count stops the test here, because at() in the loop needs index i to exist
    // in both lists.
    ASSERT_EQ(obtidas.size(), esperadas.size());
    for (int i = 0; i < obtidas.size(); ++i)
        EXPECT_EQ(obtidas.at(i), esperadas.at(i)) << "linha " << i + 1;
    EXPECT_EQ(confereArquivo(bytes), QStringList());
    EXPECT_EQ(g.erros, QStringList{"O RegistroC120, não deve ser gerado em movimentações de saída, no PerfilA e no "
                                   "PerfilB, conforme ATO COTEPE 09/08"});
}
