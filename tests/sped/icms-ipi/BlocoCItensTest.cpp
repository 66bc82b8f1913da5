// Block C of the SPED Fiscal writer: the item lines (C170) with their decimals, version gates and
// line callbacks, and the registers that complete an item (C171 to C181).
#include "DocumentosTeste.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// An item of 2 units at 25,00 with ICMS at 18% and PIS/COFINS of the non-cumulative regime.
TRegistroC170 *item(TBloco_C &c, const QString &numero = QStringLiteral("1"))
{
    // Attaches to the latest document, so a C100 must exist before the call. Details created
    // afterwards attach to this item until another one is made.
    TRegistroC170 *r = c.RegistroC170New();
    r->NUM_ITEM = numero;
    // The code follows the number, so item "1" is product "P1", the name that the C177 warning
    // quotes.
    r->COD_ITEM = QStringLiteral("P") + numero;
    r->QTD = 2;
    r->UNID = "UN";
    r->VL_ITEM = valor("50");
    r->CST_ICMS = "000";
    r->CFOP = "5102";
    r->VL_BC_ICMS = valor("50");
    r->ALIQ_ICMS = valor("18");
    r->VL_ICMS = valor("9");
    r->IND_APUR = iaNenhum;
    r->CST_PIS = "01";
    r->VL_BC_PIS = valor("50");
    r->ALIQ_PIS_PERC = valor("1.65");
    // 1.65% of 50 is 0.825, set here already rounded to two decimals.
    r->VL_PIS = valor("0.83");
    r->CST_COFINS = "01";
    r->VL_BC_COFINS = valor("50");
    r->ALIQ_COFINS_PERC = valor("7.6");
    r->VL_COFINS = valor("3.8");
    return r;
}

// The C170 line of one item of an NF-e of the month starting `inicio`, after `ajusta`.
QString linhaDoItem(QDate inicio, TDAZuVersaoLeiauteSPEDFiscal versao, const std::function<void(TRegistroC170 &)> &ajusta,
                    QStringList *erros = nullptr)
{
    // The start date and the layout version are separate inputs because the writer has gates on
    // both: a test can hold one still and move the other.
    Gerador g(inicio);
    g.sped.Bloco_0().Registro0000().COD_VER = versao;
    // Nine days after the start puts the document on the 10th, inside the month being generated.
    nfeDeVenda(g.sped.Bloco_C(), 1501, inicio.addDays(9));
    ajusta(*item(g.sped.Bloco_C()));
    const QStringList c170 = doRegistro(gera(g), "C170");
    if (erros)
        *erros = g.erros;
    return c170.value(0);
}

} // namespace

TEST(SpedBlocoCItens, ItemLineHasEveryFieldOfTheLayout)
{
    QStringList erros;
    // All 38 fields, counting the register code. The blanks matter as much as the values: the zero
    // base quantities and rates per unit of PIS and COFINS (fields 28, 29, 34 and 35) and the zero
    // VL_ABAT_NT at the end are empty, while other zero amounts such as the discount in field 8
    // are "0,00".
    EXPECT_EQ(linhaDoItem(QDate(2024, 1, 1), vlVersao118, [](TRegistroC170 &) {}, &erros),
              "|C170|1|P1||2,00000|UN|50,00|0,00|0|000|5102||50,00|18,00|9,00|0,00|0,00|0,00||||0,00|0,00|0,00|01|50,00|"
              "1,6500|||0,83|01|50,00|7,6000|||3,80|||");
    EXPECT_TRUE(erros.isEmpty()) << erros.join("\n").toStdString();
}

// Each field keeps the decimals of the layout, formatted straight from its value: five for QTD,
// three for the PIS/COFINS base quantities, four for the rates per unit and, from 2012, for the
// percent rates.
TEST(SpedBlocoCItens, DecimalsFollowTheLayoutWhateverTheMask)
{
    // The two PIS dates, December 2011 and January 2012, stand on either side of the change from
    // "1,65" to "1,6500". A zero rate is blank on both sides instead of gaining decimals. Extra
    // digits are rounded, not cut: 12.3456 becomes "12,346" and 3.98766 becomes "3,9877".
    struct Caso { const char *nome; QDate inicio; std::function<void(TRegistroC170 &)> ajusta; int campo; const char *esperado; } casos[] = {
        {"QTD 1,5", QDate(2024, 1, 1), [](TRegistroC170 &r) { r.QTD = 1.5; }, 5, "1,50000"},
        {"QTD de cinco decimais", QDate(2024, 1, 1), [](TRegistroC170 &r) { r.QTD = 2.71828; }, 5, "2,71828"},
        {"QTD de seis decimais", QDate(2024, 1, 1), [](TRegistroC170 &r) { r.QTD = 2.718281; }, 5, "2,71828"},
        {"QTD grande", QDate(2024, 1, 1), [](TRegistroC170 &r) { r.QTD = 1234.56789; }, 5, "1234,56789"},
        {"PIS 1,65 em 2011", QDate(2011, 12, 1), [](TRegistroC170 &r) { r.ALIQ_PIS_PERC = valor("1.65"); }, 27, "1,65"},
        {"PIS 1,65 em 2012", QDate(2012, 1, 1), [](TRegistroC170 &r) { r.ALIQ_PIS_PERC = valor("1.65"); }, 27, "1,6500"},
        {"PIS de quatro decimais em 2012", QDate(2012, 1, 1), [](TRegistroC170 &r) { r.ALIQ_PIS_PERC = valor("0.8125"); }, 27, "0,8125"},
        {"PIS zero em 2011", QDate(2011, 12, 1), [](TRegistroC170 &r) { r.ALIQ_PIS_PERC = 0; }, 27, ""},
        {"PIS zero em 2012", QDate(2012, 1, 1), [](TRegistroC170 &r) { r.ALIQ_PIS_PERC = 0; }, 27, ""},
        {"COFINS 7,6 em 2011", QDate(2011, 12, 1), [](TRegistroC170 &r) { r.ALIQ_COFINS_PERC = valor("7.6"); }, 33, "7,60"},
        {"COFINS 7,6 em 2024", QDate(2024, 1, 1), [](TRegistroC170 &r) { r.ALIQ_COFINS_PERC = valor("7.6"); }, 33, "7,6000"},
        {"quantidade da base do PIS", QDate(2024, 1, 1), [](TRegistroC170 &r) { r.QUANT_BC_PIS = 12.3456; }, 28, "12,346"},
        {"alíquota do PIS em reais", QDate(2024, 1, 1), [](TRegistroC170 &r) { r.ALIQ_PIS_R = 0.8625; }, 29, "0,8625"},
        {"quantidade da base da COFINS", QDate(2024, 1, 1), [](TRegistroC170 &r) { r.QUANT_BC_COFINS = 7.5; }, 34, "7,500"},
        {"alíquota da COFINS em reais", QDate(2024, 1, 1), [](TRegistroC170 &r) { r.ALIQ_COFINS_R = 3.98766; }, 35, "3,9877"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The version stays at 118 even for the 2011 cases, which shows that the decimals of the
        // percent rates follow the start date and not COD_VER.
        EXPECT_EQ(campo(linhaDoItem(c.inicio, vlVersao118, c.ajusta), c.campo), c.esperado);
    }
}

TEST(SpedBlocoCItens, VlAbatNtOnlyFromLayout013)
{
    // Here `campos` includes the register code. A null `esperado` marks the version whose line
    // ends at field 37, where there is no field 38 to read. From vlVersao112 on the field is there
    // even for a zero value, but blank. The value 12.345 is rounded up to "12,35".
    struct Caso { TDAZuVersaoLeiauteSPEDFiscal versao; const char *abatimento; int campos; const char *esperado; } casos[] = {
        {vlVersao111, "5", 37, nullptr},
        {vlVersao112, "0", 38, ""},
        {vlVersao112, "5", 38, "5,00"},
        {vlVersao118, "12.345", 38, "12,35"},
    };
    for (const Caso &c : casos) {
        // The enumerators are one behind the layout number, so vlVersao112 is shown as layout 13.
        SCOPED_TRACE(QStringLiteral("leiaute %1, abatimento %2").arg(int(c.versao) + 1).arg(c.abatimento).toStdString());
        const QString linha = linhaDoItem(QDate(2024, 1, 1), c.versao,
                                          [&](TRegistroC170 &r) { r.VL_ABAT_NT = valor(c.abatimento); });
        // The line begins and ends with a delimiter, so split returns an empty piece at each end:
        // 40 pieces for 38 fields.
        EXPECT_EQ(linha.split('|').size() - 2, c.campos);
        if (c.esperado) {
            EXPECT_EQ(campo(linha, 38), c.esperado);
        }
    }
}

// Codes are padded to their size; a value longer than the field is written whole and reported.
TEST(SpedBlocoCItens, CodesArePaddedAndOversizedValuesReported)
{
    // A null `aviso` means that no message at all may appear. An empty IPI code stays empty and is
    // not padded to "00", which would turn a missing code into a real one. In the same way
    // iaNenhum is blank, because "0" is already the code of iaMensal. IND_MOV runs the other way
    // from what one might expect: mfNao is written as "1".
    struct Caso { const char *nome; std::function<void(TRegistroC170 &)> ajusta; int campo; const char *esperado; const char *aviso; } casos[] = {
        {"CST do ICMS 60", [](TRegistroC170 &r) { r.CST_ICMS = "60"; }, 10, "060", nullptr},
        {"CST do ICMS 0", [](TRegistroC170 &r) { r.CST_ICMS = "0"; }, 10, "000", nullptr},
        {"CST do IPI vazio", [](TRegistroC170 &r) { r.CST_IPI = ""; }, 20, "", nullptr},
        {"CST do IPI 5", [](TRegistroC170 &r) { r.CST_IPI = "5"; }, 20, "05", nullptr},
        {"CST do PIS 1", [](TRegistroC170 &r) { r.CST_PIS = "1"; }, 25, "01", nullptr},
        {"CFOP de cinco dígitos", [](TRegistroC170 &r) { r.CFOP = "51020"; }, 11, "51020",
         "(C170) O valor \"51020\" excede o tamanho de 4 caracteres do campo e foi gravado sem corte."},
        {"apuração mensal", [](TRegistroC170 &r) { r.IND_APUR = iaMensal; }, 19, "0", nullptr},
        {"apuração decendial", [](TRegistroC170 &r) { r.IND_APUR = iaDecendial; }, 19, "1", nullptr},
        {"sem apuração de IPI", [](TRegistroC170 &r) { r.IND_APUR = iaNenhum; }, 19, "", nullptr},
        {"sem movimento físico", [](TRegistroC170 &r) { r.IND_MOV = mfNao; }, 9, "1", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList erros;
        EXPECT_EQ(campo(linhaDoItem(QDate(2024, 1, 1), vlVersao118, c.ajusta, &erros), c.campo), c.esperado);
        EXPECT_EQ(erros, c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList());
    }
}

TEST(SpedBlocoCItens, ChildrenOfAnItemFollowItInLayoutOrder)
{
    Gerador g;
    // C177 is written only for PE; with another state its line would be missing from the eight
    // compared below.
    g.sped.Bloco_0().Registro0000().UF = "PE";
    g.sped.Bloco_0().Registro0000().IE = "032141840";
    TBloco_C &c = g.sped.Bloco_C();
    nfeDeVenda(c, 1501);
    item(c);
    // Each of these registers joins the item created just above. Their creation order equals the
    // layout order here, so the nearby C116 style of nesting is not in play: all of them are
    // direct children of one C170.
    TRegistroC171 *c171 = c.RegistroC171New();
    c171->NUM_TANQUE = "1";
    // 1500.5 comes out as "1500,500" because quantities here have three decimals, and tank "1" is
    // padded to "001".
    c171->QTDE = 1500.5;
    TRegistroC172 *c172 = c.RegistroC172New();
    c172->VL_BC_ISSQN = valor("100");
    c172->ALIQ_ISSQN = valor("5");
    c172->VL_ISSQN = valor("5");
    TRegistroC173 *c173 = c.RegistroC173New();
    c173->LOTE_MED = "L1";
    c173->QTD_ITEM = 10;
    c173->DT_FAB = QDate(2023, 1, 5);
    c173->DT_VAL = QDate(2025, 1, 5);
    c173->IND_MED = bmCalListaPositiva;
    c173->TP_PROD = tpGenerico;
    c173->VL_TAB_MAX = valor("12.5");
    TRegistroC174 *c174 = c.RegistroC174New();
    c174->IND_ARM = tafRestrito;
    c174->NUM_ARM = "123";
    c174->DESCR_COMPL = "PISTOLA";
    TRegistroC175 *c175 = c.RegistroC175New();
    c175->IND_VEIC_OPER = tovVendaOutros;
    c175->CNPJ = "11222333000181";
    c175->UF = "SP";
    c175->CHASSI_VEIC = "9BWZZZ377VT004251";
    c.RegistroC177New()->COD_INF_ITEM = "INF1";
    TRegistroC178 *c178 = c.RegistroC178New();
    c178->CL_ENQ = "ENQ";
    c178->VL_UNID = valor("1.5");
    c178->QUANT_PAD = 2;
    TRegistroC179 *c179 = c.RegistroC179New();
    c179->BC_ST_ORIG_DEST = valor("10");
    c179->ICMS_ST_REP = valor("1");
    c179->ICMS_ST_COMPL = valor("2");
    c179->BC_RET = valor("3");
    c179->ICMS_RET = valor("4");
    const QStringList linhas = gera(g);
    // Finds the item by the full text of its line, so that the eight lines taken next are the ones
    // directly after it.
    const qsizetype i = linhas.indexOf(doRegistro(linhas, "C170").value(0));
    EXPECT_EQ(linhas.mid(i + 1, 8), (QStringList{
                                        "|C171|001|1500,500|",
                                        "|C172|100,00|5,00|5,00|",
                                        "|C173|L1|10,000|05012023|05012025|3|1|12,50|",
                                        "|C174|1|123|PISTOLA|",
                                        "|C175|9|11222333000181|SP|9BWZZZ377VT004251|",
                                        "|C177|INF1|",
                                        "|C178|ENQ|1,50|2,000|",
                                        "|C179|10,00|1,00|2,00|3,00|4,00|",
                                    }));
}

// The restitution fields came in 2017 and the FCP unit value with layout 013.
TEST(SpedBlocoCItens, C176FieldsFollowDateAndVersion)
{
    // `campos` leaves out the register code. The first case pairs the newest version with December
    // 2016 and still gets the short line, so the date gate comes first. The two January 2017 cases
    // then differ only in version and show the one extra field of layout 013.
    struct Caso { QDate inicio; TDAZuVersaoLeiauteSPEDFiscal versao; int campos; } casos[] = {
        {QDate(2016, 12, 1), vlVersao118, 8},
        {QDate(2017, 1, 1), vlVersao111, 25},
        {QDate(2017, 1, 1), vlVersao112, 26},
        {QDate(2024, 1, 1), vlVersao118, 26},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1, leiaute %2").arg(c.inicio.toString("MM/yyyy")).arg(int(c.versao) + 1).toStdString());
        Gerador g(c.inicio);
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        nfeDeVenda(g.sped.Bloco_C(), 1501, c.inicio.addDays(9));
        item(g.sped.Bloco_C());
        TRegistroC176 *r = g.sped.Bloco_C().RegistroC176New();
        r->COD_MOD_ULT_E = "55";
        r->NUM_DOC_ULT_E = "77";
        // Twenty days back puts the last purchase in the month before the period: 12/12/2016 for
        // the January 2017 cases.
        r->DT_ULT_E = c.inicio.addDays(-20);
        r->QUANT_ULT_E = 10;
        r->VL_UNIT_ULT_E = 2.5;
        r->VL_UNIT_BC_ST = 3.1234;
        r->VL_UNIT_BC_ICMS_ULT_E = valor("12.3789");
        r->COD_MOT_RES = 9;
        r->VL_UNIT_RES_FCP_ST = valor("1.2345");
        const QString linha = doRegistro(gera(g), "C176").value(0);
        // Three pieces are taken off: the empty ones at both ends and the register code. A line of
        // 26 fields therefore splits into 29 pieces.
        EXPECT_EQ(linha.split('|').size() - 3, c.campos) << linha.toStdString();
        // Fields 7 to 9, the last three of the short line, present in every case. The 3.1234 is
        // rounded to three decimals.
        EXPECT_EQ(linha.split('|').mid(7, 3), (QStringList{"10,000", "2,500", "3,123"}));
        // Fields from 10 on exist only in the longer lines. The base set as 12.3789 has just two
        // decimals, "12,38", while its neighbour in field 13, which was not filled, is blank and
        // not zero.
        if (c.campos > 8) {
            EXPECT_EQ(campo(linha, 12), "12,38");
            EXPECT_EQ(campo(linha, 13), "");
            EXPECT_EQ(campo(linha, 19), "9");
        }
        // Field 27 exists only in the 26-field line, since `campo` also counts the register code.
        // 1.2345 is rounded up to "1,235".
        if (c.campos == 26) {
            EXPECT_EQ(campo(linha, 27), "1,235");
        }
    }
}

TEST(SpedBlocoCItens, C176WithoutRestitutionMotiveLeavesItEmpty)
{
    // January 2017 is the first month of the longer line; any earlier one has no field 19 to
    // check.
    Gerador g(QDate(2017, 1, 1));
    nfeDeVenda(g.sped.Bloco_C(), 1501, QDate(2017, 1, 10));
    item(g.sped.Bloco_C());
    // Zero stands for no motive and is written as an empty field, never as "0".
    g.sped.Bloco_C().RegistroC176New()->COD_MOT_RES = 0;
    EXPECT_EQ(campo(doRegistro(gera(g), "C176").value(0), 19), "");
}

// C177 is a Pernambuco register: elsewhere it stays out of the file and each item that held one
// is reported, so that nothing disappears unnoticed.
TEST(SpedBlocoCItens, C177IsWrittenOnlyForPernambucoAndReportedElsewhere)
{
    // With PE the version picks the content: vlVersao118 writes the information code, vlVersao111
    // the seal code and its quantity, where an unset quantity is "0,00". The state is compared
    // with its case, so "pe" is treated like any other state. Two C177 under one item make one
    // warning, hence 1 and not 2.
    struct Caso { const char *uf; TDAZuVersaoLeiauteSPEDFiscal versao; QStringList linhas; int avisos; } casos[] = {
        {"PE", vlVersao118, {"|C177|INF1|", "|C177|INF2|"}, 0},
        {"PE", vlVersao111, {"|C177|SELO1|3,00|", "|C177|SELO2|0,00|"}, 0},
        {"SP", vlVersao118, {}, 1},
        {"pe", vlVersao118, {}, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("UF %1, leiaute %2").arg(c.uf).arg(int(c.versao) + 1).toStdString());
        Gerador g;
        g.sped.Bloco_0().Registro0000().UF = c.uf;
        g.sped.Bloco_0().Registro0000().COD_VER = c.versao;
        nfeDeVenda(g.sped.Bloco_C(), 1501);
        item(g.sped.Bloco_C());
        TRegistroC177 *a = g.sped.Bloco_C().RegistroC177New();
        // The fields of both layouts are filled at once, so the line shows which of them the
        // writer chose for the version.
        a->COD_INF_ITEM = "INF1";
        a->COD_SELO_IPI = "SELO1";
        a->QT_SELO_IPI = 3;
        TRegistroC177 *b = g.sped.Bloco_C().RegistroC177New();
        b->COD_INF_ITEM = "INF2";
        b->COD_SELO_IPI = "SELO2";
        // Block C is written directly first, so that its counters can be read before the complete
        // file is generated.
        g.sped.IniciaGeracao();
        g.sped.WriteBloco_C(true);
        EXPECT_EQ(g.sped.Bloco_C().RegistroC177Count(), c.linhas.size());
        // The fixed four are C001, C100, C170 and C990. For PE the two C177 lines make it 6;
        // elsewhere the skipped registers are not counted and it stays 4.
        EXPECT_EQ(g.sped.Bloco_C().RegistroC990().QTD_LIN, 4 + int(c.linhas.size()));
        const QStringList linhas = gera(g);
        EXPECT_EQ(doRegistro(linhas, "C177"), c.linhas);
        const QStringList avisos = g.erros.filter("C177");
        // An assertion, because the next check reads the first warning.
        ASSERT_EQ(avisos.size(), c.avisos);
        if (c.avisos) {
            // The warning gives the item number, its product code and how many registers were left
            // out, and quotes the state exactly as it was set.
            EXPECT_EQ(avisos[0], QStringLiteral("(C-C177) Item 1 (P1): o registro C177 só é gerado para a UF PE; 2 "
                                                "registro(s) C177 não foram gravados no arquivo da UF \"%1\".").arg(c.uf));
        }
    }
}

// C180 and C181 belong to incoming items outside profile C: otherwise one message per item.
TEST(SpedBlocoCItens, RestitutionOfIncomingItemsIsCheckedOncePerItem)
{
    // Either condition alone is enough for the message: an incoming item in profile C, or an
    // outgoing one in profile A. The text is the same for both.
    struct Caso { const char *nome; TDAZuIndOper oper; TDAZuIndPerfil perfil; int avisos; } casos[] = {
        {"entrada no perfil A", tpEntradaAquisicao, pfPerfilA, 0},
        {"entrada no perfil C", tpEntradaAquisicao, pfPerfilC, 2},
        {"saída no perfil A", tpSaidaPrestacao, pfPerfilA, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerador g;
        g.sped.Bloco_0().Registro0000().IND_PERFIL = c.perfil;
        nfeDeVenda(g.sped.Bloco_C(), 1501)->IND_OPER = c.oper;
        // Two items with two C180 each: four lines but only two messages, which separates a check
        // per item from one per line or one per document.
        for (const char *n : {"1", "2"}) {
            item(g.sped.Bloco_C(), n);
            g.sped.Bloco_C().RegistroC180New()->QUANT_CONV = 2;
            g.sped.Bloco_C().RegistroC180New()->QUANT_CONV = 3;
        }
        const QStringList linhas = gera(g);
        // The registers are written in all cases, also where they are reported.
        EXPECT_EQ(doRegistro(linhas, "C180").size(), 4);
        EXPECT_EQ(campo(doRegistro(linhas, "C180").value(0), 3), "2,000000");
        const QStringList avisos = g.erros.filter("RegistroC180");
        EXPECT_EQ(avisos.size(), c.avisos);
        if (c.avisos) {
            EXPECT_EQ(avisos[0], QString::fromUtf8("O RegistroC180, não deve ser gerado em movimentações de saída ou "
                                                   "PerfilC, conforme ATO COTEPE 09/08"));
        }
    }
}

TEST(SpedBlocoCItens, C181KeepsSixDecimalsAndEmptyOptionalValues)
{
    // The conversion quantity keeps its comma even under the mask "#", in contrast to the ordinary
    // amounts of C130, so both masks expect the same line.
    for (const QString &mascara : {QStringLiteral("#0.00"), QStringLiteral("#")}) {
        SCOPED_TRACE(mascara.toStdString());
        Gerador g;
        g.sped.SetCurMascara(mascara);
        nfeDeVenda(g.sped.Bloco_C(), 1502)->IND_OPER = tpEntradaAquisicao;
        item(g.sped.Bloco_C());
        TRegistroC181 *r = g.sped.Bloco_C().RegistroC181New();
        r->COD_MOT_REST_COMPL = "SP10";
        r->QUANT_CONV = 1.5;
        r->UNID = "UN";
        r->COD_MOD_SAIDA = "55";
        r->SERIE_SAIDA = "1";
        r->NUM_DOC_SAIDA = "1502";
        r->DT_DOC_SAIDA = QDate(2024, 1, 10);
        r->NUM_ITEM_SAIDA = "1";
        const QStringList linhas = gera(g);
        // The blanks after the item number are values that were not set. They stay empty and do
        // not become zeros.
        EXPECT_EQ(doRegistro(linhas, "C181"), QStringList{"|C181|SP10|1,500000|UN|55|1||1502||10012024|1|||||||||||"});
    }
}

// A line emptied by OnWriteRegistroC170 is not counted (its children still are), and a line the
// Before or After callback adds counts under its own register: block 9 agrees with the file.
TEST(SpedBlocoCItens, LineCallbacksAndTheCountsAgreeWithTheFile)
{
    Gerador g;
    TBloco_C &c = g.sped.Bloco_C();
    nfeDeVenda(c, 1501);
    item(c, "1");
    item(c, "2");
    // The tank belongs to item 2, the one whose line is dropped, to show that a child is still
    // written after its C170 has been emptied.
    c.RegistroC171New()->NUM_TANQUE = "2";
    // The accented text lets the upper-case callback show that characters outside ASCII come
    // through the writing intact.
    item(c, "3")->DESCR_COMPL = QString::fromUtf8("açúcar");
    nfeDeVenda(c, 1502);
    int antes = 0;
    g.sped.EventsBloco_C().OnBeforeWriteRegistroC170 = [&](QString &linha) {
        // Only the first call adds a line, so C175 appears under the first document alone although
        // the callback also runs for the second.
        if (++antes == 1)
            linha = "|C175|0|11222333000181|SP|CHASSI1"; // the writer adds the closing delimiter
    };
    g.sped.EventsBloco_C().OnWriteRegistroC170 = [](QString &linha) {
        if (linha.startsWith("|C170|2|"))
            linha.clear();
        else
            linha = linha.toUpper();
    };
    g.sped.EventsBloco_C().OnAfterWriteRegistroC170 = [](QString &linha) {
        // Set on every call, so the document without items also gets its C179.
        linha = "|C179|0,00|0,00|0,00|0,00|0,00";
    };
    // The C175 expected in the file further down is added only when `antes` becomes 1, which
    // happens in this pass. The text checked after `gera` therefore depends on the block written
    // here and not on the callbacks running afresh.
    g.sped.IniciaGeracao();
    g.sped.WriteBloco_C(true);
    EXPECT_EQ(antes, 2);
    // Three items were created and one line was emptied, so the counter follows the lines written
    // and not the records held.
    EXPECT_EQ(c.RegistroC170Count(), 2);
    EXPECT_EQ(c.RegistroC171Count(), 1);
    EXPECT_EQ(c.RegistroC175Count(), 1);
    EXPECT_EQ(c.RegistroC179Count(), 2);
    const QStringList linhas = gera(g);
    EXPECT_EQ(doRegistro(linhas, "C170").size(), 2);
    EXPECT_TRUE(doRegistro(linhas, "C170").value(1).contains(QString::fromUtf8("|AÇÚCAR|")));
    // Seven lines from the first document to the second: the Before line ahead of the items, item
    // 1, the orphaned C171, item 3, and the After line once all items are done.
    EXPECT_EQ(linhas.mid(linhas.indexOf(doRegistro(linhas, "C100")[0]), 7),
              (QStringList{doRegistro(linhas, "C100")[0], "|C175|0|11222333000181|SP|CHASSI1|",
                           doRegistro(linhas, "C170")[0], "|C171|002|0,000|", doRegistro(linhas, "C170")[1],
                           "|C179|0,00|0,00|0,00|0,00|0,00|", doRegistro(linhas, "C100")[1]}));
    EXPECT_TRUE(linhas.contains("|9900|C170|2|"));
    EXPECT_TRUE(linhas.contains("|9900|C175|1|"));
    EXPECT_TRUE(linhas.contains("|9900|C179|2|"));
    // Ten lines: C001, two C100, C175, two C170, C171, two C179 and C990.
    EXPECT_TRUE(linhas.contains("|C990|10|"));
}
