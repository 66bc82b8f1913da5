// Block C of the SPED Contribuições file: establishments and goods documents, the blanking of
// cancelled documents, the field kinds, writing in passes, counts and parent messages.
#include "GeradorPisCofins.h"
#include "sped/pis-cofins/Conversores.h"

#include <QFile>

using namespace testpiscofins;

namespace {

// Fills a C100 under the last C010, which must already exist. The values, dates, participant,
// payment and freight are set whatever the situation is, so that the cancelled cases have
// something to blank. Callers change single fields through the returned pointer, which the block
// still owns.
TRegistroC100 *documento(TBloco_C &c, TDAZuCodSit situacao = sdfRegular)
{
    TRegistroC100 *d = c.RegistroC100New();
    d->IND_OPER = tpSaidaPrestacao;
    d->IND_EMIT = edEmissaoPropria;
    d->COD_PART = "7";
    d->COD_MOD = "55";
    d->COD_SIT = situacao;
    d->SER = "1";
    // Given as text with its leading zeros, which the C100 line keeps as they are.
    d->NUM_DOC = "00001234";
    d->CHV_NFE = "35240311222333000181550010000012341000012345";
    d->DT_DOC = QDate(2024, 3, 5);
    d->DT_E_S = QDate(2024, 3, 6);
    d->VL_DOC = valor("150,50");
    // The code written for this value depends on the period of the file: 2 in March 2024, but 9
    // before July 2012.
    d->IND_PGTO = tpSemPagamento;
    d->VL_MERC = valor("150,50");
    d->IND_FRT = tfSemCobrancaFrete;
    d->VL_BC_ICMS = valor("150,50");
    d->VL_ICMS = valor("27,09");
    d->VL_PIS = valor("0,98");
    d->VL_COFINS = valor("4,52");
    return d;
}

// The new C010 becomes the parent of the documents created after it, so the order of calls decides
// which establishment a document belongs to.
TRegistroC010 *outroEstabelecimento(TBloco_C &c, const char *cnpj)
{
    TRegistroC010 *e = c.RegistroC010New();
    e->CNPJ = cnpj;
    return e;
}

} // namespace

// Compares whole lines, so that a field lost, added or moved shows up even when its value is
// empty. Fields left unassigned are part of the check: amounts such as the discount come out as
// 0,00, texts as empty.
TEST(SpedPisCofinsBlocoC, RegularDocument_WritesEveryFieldAndItsItems)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    documento(c);
    TRegistroC170 *item = c.RegistroC170New();
    item->NUM_ITEM = "1";
    item->COD_ITEM = "10";
    // C170 quantities have five decimals, so 2.5 is written 2,50000, unlike the three decimals of
    // the quantities in C175 or C181.
    item->QTD = 2.5;
    item->UNID = "UN";
    item->VL_ITEM = valor("150,50");
    item->IND_MOV = mfNao;
    item->CST_ICMS = sticmsTributadaIntegralmente;
    item->CFOP = "5102";
    item->VL_BC_ICMS = valor("150,50");
    item->ALIQ_ICMS = valor("18");
    item->VL_ICMS = valor("27,09");
    // The empty IPI situation gives an empty field, and the IPI amounts after it are empty too,
    // whereas the unassigned ICMS substitution amounts are 0,00.
    item->CST_IPI = stipiVazio;
    item->CST_PIS = stpisValorAliquotaNormal;
    item->VL_BC_PIS = 150.5;
    item->ALIQ_PIS_PERC = 0.65;
    item->VL_PIS = 0.98;
    item->CST_COFINS = stcofinsValorAliquotaNormal;
    // The PIS values above are plain doubles and this one is a variant holding what valor returns;
    // both kinds must be written in the same format.
    item->VL_BC_COFINS = QVariant::fromValue(valor("150,50"));
    item->ALIQ_COFINS_PERC = 3.0;
    // Three decimals go into a field of two, so 4,515 must be rounded up to 4,52.
    item->VL_COFINS = QVariant::fromValue(valor("4,515"));
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "C010"), QStringList{"|C010|11222333000181|2|"});
    EXPECT_EQ(doRegistro(linhas, "C100"),
              QStringList{"|C100|1|0|7|55|00|1|00001234|35240311222333000181550010000012341000012345|05032024|"
                          "06032024|150,50|2|0,00|0,00|150,50|9|0,00|0,00|0,00|150,50|27,09|0,00|0,00|0,00|0,98|"
                          "4,52|0,00|0,00|"});
    EXPECT_EQ(doRegistro(linhas, "C170"),
              QStringList{"|C170|1|10||2,50000|UN|150,50|0,00|1|000|5102||150,50|18,00|27,09|0,00|0,00|0,00|0|||||"
                          "|01|150,50|0,6500|||0,98|01|150,50|3,0000|||4,52||"});
    EXPECT_EQ(g.erros, QStringList());
}

// A cancelled, denied or voided document keeps what identifies it; its values, dates, participant,
// payment and freight are empty, and a voided number also loses its access key.
TEST(SpedPisCofinsBlocoC, CancelledDocument_IsBlankedBeyondItsIdentification)
{
    for (TDAZuCodSit situacao : {sdfCancelado, sdfExtCancelado, sdfDenegado, sdfInutilizado}) {
        SCOPED_TRACE(int(situacao));
        Gerador g(QDate(2024, 3, 1));
        g.blocoC();
        documento(g.sped.Bloco_C(), situacao);
        const QString linha = doRegistro(g.salvaLinhas(), "C100").value(0);
        // The line begins and ends with a separator, so its 29 fields split into 31 parts with an
        // empty one at each end. The index of a part is therefore the field number.
        const QStringList campos = linha.split('|');
        ASSERT_EQ(campos.size(), 31) << linha.toStdString();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(campos.mid(1, 3), (QStringList{"C100", "1", "0"}));
        EXPECT_EQ(campos[4], "");
        EXPECT_EQ(campos[5], "55");
        EXPECT_EQ(campos[6], CodSitToText(situacao));
        EXPECT_EQ(campos.mid(7, 2), (QStringList{"1", "00001234"}));
        EXPECT_EQ(campos[9], situacao == sdfInutilizado ? "" : "35240311222333000181550010000012341000012345");
        // Fields 10 to 29 run from the dates to the last amount and include the payment and
        // freight codes, so an empty field is required here and not 0,00.
        for (int n = 10; n <= 29; ++n)
            EXPECT_EQ(campos[n], "") << "campo " << n;
    }
}

// The two dates are the last day of the old code and the first day of the new one. The document is
// dated March 2024 in both cases, which shows that the start of the file's period decides and not
// DT_DOC.
TEST(SpedPisCofinsBlocoC, PaymentWithoutCharge_CodeDependsOnThePeriod)
{
    for (QDate inicio : {QDate(2012, 6, 30), QDate(2012, 7, 1)}) {
        SCOPED_TRACE(inicio.toString(Qt::ISODate).toStdString());
        Gerador g(inicio);
        g.blocoC();
        documento(g.sped.Bloco_C());
        EXPECT_EQ(campo(doRegistro(g.salvaLinhas(), "C100").value(0), 13), inicio.month() == 6 ? "9" : "2");
    }
}

TEST(SpedPisCofinsBlocoC, RegularDocumentWithZeroValues_WritesZeros)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    g.sped.Bloco_C().RegistroC100New()->COD_MOD = "65";
    const QString linha = doRegistro(g.salvaLinhas(), "C100").value(0);
    // The list skips 13 and 17, the payment and freight indicators, which are codes and not
    // amounts.
    for (int n : {12, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29})
        EXPECT_EQ(campo(linha, n), "0,00") << "campo " << n;
}

// Sets few fields in each register, so that the lines show how unset ones are written. Children go
// to the last parent created: C198 and C199 belong to the C190 above them.
TEST(SpedPisCofinsBlocoC, ImportAndProcessRegisters_FixedAndFreeWidths)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    documento(c);
    c.RegistroC110New()->COD_INF = "1";
    TRegistroC111 *proc = c.RegistroC111New();
    proc->NUM_PROC = "123";
    proc->IND_PROC = opOutros;
    TRegistroC120 *imp = c.RegistroC120New();
    imp->COD_DOC_IMP = diSimplificadaImport;
    imp->NUM_DOC__IMP = "DI1";
    TRegistroC120 *drawback = c.RegistroC120New();
    drawback->COD_DOC_IMP = diImportacao;
    drawback->NUM_DOC__IMP = "DI3";
    // Filled with zeros to 20 digits when given, as 00000000000000012345. The first C120 has no
    // number, and its field stays empty instead of becoming twenty zeros.
    drawback->NUM_ACDRAW = "12345";
    TRegistroC190 *cons = c.RegistroC190New();
    cons->COD_MOD = "55";
    cons->DT_REF_INI = QDate(2024, 3, 1);
    c.RegistroC198New()->IND_PROC = opNenhum;
    c.RegistroC199New()->NUM_DOC__IMP = "DI2";
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "C110"), QStringList{"|C110|1||"});
    EXPECT_EQ(doRegistro(linhas, "C111"), QStringList{"|C111|123|9|"});
    EXPECT_EQ(doRegistro(linhas, "C120"), QStringList({"|C120|1|DI1|0,00|0,00||", "|C120|0|DI3|0,00|0,00|00000000000000012345|"}));
    EXPECT_EQ(doRegistro(linhas, "C190"), QStringList{"|C190|55|01032024|||||0,00|"});
    EXPECT_EQ(doRegistro(linhas, "C198"), QStringList{"|C198|||"});
    EXPECT_EQ(doRegistro(linhas, "C199"), QStringList{"|C199|0|DI2|0,00|0,00||"});
}

// The writer reports a bad CNPJ but still writes it. A short one is filled to 14 digits, "123" as
// 00000000000123. One of 15 digits is written whole and gives two errors, one for its validity and
// one for its length. An empty one becomes 14 zeros with no error.
TEST(SpedPisCofinsBlocoC, EstablishmentCnpj_CheckedPaddedAndNeverCut)
{
    struct Caso {
        const char *cnpj;
        const char *campo;
        QStringList erros;
    } casos[] = {
        {"", "00000000000000", {}},
        {"123", "00000000000123", {"(C-010) ESTABELECIMENTO: O CNPJ \"123\" digitado é inválido!"}},
        {"11222333000181", "11222333000181", {}},
        {"112223330001811", "112223330001811",
         {"(C-010) ESTABELECIMENTO: O CNPJ \"112223330001811\" digitado é inválido!",
          "(C010) O valor \"112223330001811\" excede o tamanho de 14 caracteres do campo e foi gravado sem corte."}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cnpj);
        Gerador g(QDate(2024, 3, 1));
        // Overwrites the valid CNPJ that blocoC() gives the establishment.
        g.blocoC()->CNPJ = c.cnpj;
        EXPECT_EQ(campo(doRegistro(g.salvaLinhas(), "C010").value(0), 2), c.campo);
        // Compares the full list, so the order of the messages and the absence of others are
        // checked as well.
        EXPECT_EQ(g.erros, c.erros);
    }
}

// Unassigned PIS and COFINS values are empty fields; their amounts are never empty, and a null
// amount counts as zero instead of stopping the file.
TEST(SpedPisCofinsBlocoC, ItemWithoutContributionValues_EmptyFieldsAndZeroAmounts)
{
    // The first variant has no type or value, the second is a null double. A numeric conversion
    // may treat them differently, so both are tried.
    for (QVariant valorPis : {QVariant(), QVariant(QMetaType::fromType<double>())}) {
        SCOPED_TRACE(valorPis.isValid() ? "nulo" : "sem valor");
        Gerador g(QDate(2024, 3, 1));
        g.blocoC();
        documento(g.sped.Bloco_C());
        g.sped.Bloco_C().RegistroC170New()->VL_PIS = valorPis;
        const QString linha = doRegistro(g.salvaLinhas(), "C170").value(0);
        EXPECT_EQ(campo(linha, 5), "");
        // These are the base, the rate, the quantity and the rate by unit, first of PIS and then
        // of COFINS. The numbers left out are 30 and 36, the amounts checked below, and 31, the
        // COFINS situation.
        for (int n : {26, 27, 28, 29, 32, 33, 34, 35})
            EXPECT_EQ(campo(linha, n), "") << "campo " << n;
        EXPECT_EQ(campo(linha, 30), "0,00");
        EXPECT_EQ(campo(linha, 36), "0,00");
    }
}

// Rates keep four decimals and quantities three: 12,345 is never written 12,35.
TEST(SpedPisCofinsBlocoC, RatesAndQuantities_KeepTheDecimalsOfTheLayout)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    TBloco_C &c = g.sped.Bloco_C();
    documento(c);
    TRegistroC175 *op = c.RegistroC175New();
    op->CFOP = "5102";
    op->VL_OPR = 100.0;
    op->ALIQ_PIS = 1.65;
    op->QUANT_BC_PIS = 12.345;
    op->ALIQ_PIS_QUANT = 0.1234;
    op->ALIQ_COFINS = 7.6;
    // The same quantity as the PIS one, but as a variant of another type; both must give 12,345.
    op->QUANT_BC_COFINS = QVariant::fromValue(valor("12,345"));
    TRegistroC180 *venda = c.RegistroC180New();
    venda->COD_MOD = "65";
    TRegistroC181 *pis = c.RegistroC181New();
    pis->CFOP = "5102";
    pis->QUANT_BC_PIS = 12.345;
    c.RegistroC185New()->QUANT_BC_COFINS = 1.5;
    c.RegistroC190New();
    TRegistroC191 *compra = c.RegistroC191New();
    // In C191 the CFOP is a number, while C175 and C181 take it as text.
    compra->CFOP = 1102;
    compra->QUANT_BC_PIS = 12.345;
    // The smallest quantity that three decimals can show; with two it would be written as 0,00.
    c.RegistroC195New()->QUANT_BC_COFINS = 0.001;
    const QStringList linhas = g.salvaLinhas();
    // Unlike C170, this register leaves its unassigned amounts empty, including the PIS and COFINS
    // ones.
    EXPECT_EQ(doRegistro(linhas, "C175"),
              QStringList{"|C175|5102|100,00||01||1,6500|12,345|0,1234||01||7,6000|12,345|||||"});
    EXPECT_EQ(campo(doRegistro(linhas, "C181").value(0), 8), "12,345");
    EXPECT_EQ(campo(doRegistro(linhas, "C185").value(0), 8), "1,500");
    EXPECT_EQ(doRegistro(linhas, "C191"), QStringList{"|C191||01|1102|0,00||||12,345||||"});
    // The quantity is field 9 here and field 8 in C181 and C185, because C191 and C195 have one
    // more field before the situation.
    EXPECT_EQ(campo(doRegistro(linhas, "C195").value(0), 9), "0,001");
}

// The item value defaults to 0,00, but the discount and the fields after it must stay empty, so
// that unassigned is not taken for zero.
TEST(SpedPisCofinsBlocoC, SalesConsolidation_DiscountEmptyWhenUnassigned)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    g.sped.Bloco_C().RegistroC180New()->COD_MOD = "65";
    g.sped.Bloco_C().RegistroC181New()->CFOP = "5102";
    const QString linha = doRegistro(g.salvaLinhas(), "C181").value(0);
    EXPECT_EQ(linha, "|C181|01|5102|0,00||||||||");
}

TEST(SpedPisCofinsBlocoC, NonNumericVariant_StopsTheFileAndEmptiesRegisters)
{
    Gerador g(QDate(2024, 3, 1));
    g.blocoC();
    documento(g.sped.Bloco_C());
    // The variant accepts any type, so the wrong text passes unnoticed here and is found only when
    // the line is written.
    g.sped.Bloco_C().RegistroC175New()->VL_OPR = QString("cem");
    EXPECT_EQ(mensagemDe<EDAZuTXTClassErro>([&] { g.sped.SaveFileTXT(); }),
              "Parâmetro \"Value\" não possui um valor numérico.");
    // A failed save must leave no partial file on disk and no registers in memory, so that a later
    // run does not start with old data.
    EXPECT_FALSE(QFile::exists(g.arquivo()));
    EXPECT_EQ(g.sped.Bloco_C().RegistroC001().RegistroC010.Count(), 0);
}

TEST(SpedPisCofinsBlocoC, OneDocumentTwoItems_CountsLinesAndRegisters)
{
    Gerador g(QDate(2024, 3, 1));
    g.sped.IniciaGeracao();
    g.blocoC();
    documento(g.sped.Bloco_C());
    g.sped.Bloco_C().RegistroC170New();
    g.sped.Bloco_C().RegistroC170New();
    g.sped.WriteBloco_C(false);
    // The five lines are C001, C010, C100 and two C170. C990 is written at the save and counts
    // itself, which gives the 6 expected below.
    EXPECT_EQ(g.sped.Bloco_C().LinhasGravadas(), 5);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC010Count(), 1);
    EXPECT_EQ(g.sped.Bloco_C().Contagem("C100"), 1);
    EXPECT_EQ(g.sped.Bloco_C().Contagem("C170"), 2);
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "C990"), QStringList{"|C990|6|"});
    for (const char *l : {"|9900|C001|1|", "|9900|C010|1|", "|9900|C100|1|", "|9900|C170|2|", "|9900|C990|1|"})
        EXPECT_TRUE(linhas.contains(l)) << l;
}

// blocoC() is not called, so no establishment exists. C001 then carries indicator 1, and C990
// follows it directly with a count of 2.
TEST(SpedPisCofinsBlocoC, BlockWithoutData_WritesOnlyItsFrame)
{
    Gerador g(QDate(2024, 3, 1));
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(linhas.mid(linhas.indexOf("|C001|1|"), 2), (QStringList{"|C001|1|", "|C990|2|"}));
}

// Written in passes: each pass writes the establishments added since the last one with their
// documents, and documents added to the last establishment written follow it without a new C010.
TEST(SpedPisCofinsBlocoC, WrittenInPasses_EveryDocumentUnderItsEstablishment)
{
    // Three passes and the final save cover the possible positions of a new document: with its new
    // establishment, alone after a pass, and before another establishment is added.
    Gerador g(QDate(2024, 3, 1));
    TBloco_C &c = g.sped.Bloco_C();
    g.sped.IniciaGeracao();
    g.blocoC()->CNPJ = "11222333000181";
    documento(c)->NUM_DOC = "E1-1";
    outroEstabelecimento(c, "33000167000101");
    documento(c)->NUM_DOC = "E2-1";
    g.sped.WriteBloco_C(false);
    documento(c)->NUM_DOC = "E2-2";
    g.sped.WriteBloco_C(false);
    // E2-2 was written under the open C010, so the count stays at 2; a repeated C010 would make it
    // 3.
    EXPECT_EQ(c.RegistroC010Count(), 2);
    // Still pending when the third establishment is created, so the next pass has to write it
    // before the new C010 line.
    documento(c)->NUM_DOC = "E2-3";
    outroEstabelecimento(c, "11444777000161");
    documento(c)->NUM_DOC = "E3-1";
    g.sped.WriteBloco_C(false);
    // No pass follows this one; the save must write what is still pending.
    documento(c)->NUM_DOC = "E3-2";

    // Collects the CNPJ of each C010 and the number of each C100 in file order, so one comparison
    // checks the parent of every document and finds repeats or losses.
    QStringList ordem;
    for (const QString &l : g.salvaLinhas())
        if (l.startsWith("|C010|") || l.startsWith("|C100|"))
            ordem << (l.startsWith("|C010|") ? campo(l, 2) : campo(l, 8));
    EXPECT_EQ(ordem, (QStringList{"11222333000181", "E1-1", "33000167000101", "E2-1", "E2-2", "E2-3",
                                  "11444777000161", "E3-1", "E3-2"}));
}

// Documents hung directly on an earlier establishment after a later one was written could only
// land under the wrong establishment: the pass refuses them with a clear message.
TEST(SpedPisCofinsBlocoC, DocumentsForAnEarlierEstablishment_AreRefused)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_C &c = g.sped.Bloco_C();
    g.sped.IniciaGeracao();
    TRegistroC010 *primeiro = g.blocoC();
    outroEstabelecimento(c, "33000167000101");
    g.sped.WriteBloco_C(false);
    // Adds to the list of the first establishment directly, since RegistroC100New would hang the
    // document on the last one.
    primeiro->RegistroC100.New();
    const QString mensagem = mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.WriteBloco_C(false); });
    EXPECT_TRUE(mensagem.startsWith("(C-010) ESTABELECIMENTO 11222333000181: há documentos acrescentados"))
        << mensagem.toStdString();
    g.sped.LimpaRegistros();
}

TEST(SpedPisCofinsBlocoC, BlockWithDataButNoEstablishment_RaisesAClearMessage)
{
    Gerador g(QDate(2024, 3, 1));
    // Marks the block as having data by hand and adds no C010. The contradiction is found at the
    // save, which must then leave no file.
    g.sped.Bloco_C().RegistroC001New()->IND_MOV = imComDados;
    EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.SaveFileTXT(); }),
              "(C-001) O bloco C está marcado com dados, mas não tem nenhum estabelecimento (C010)!");
    EXPECT_FALSE(QFile::exists(g.arquivo()));
}

// The two C170 cases show the order of the search: without an establishment the message names
// C010, and with one it names C100, the next level down.
TEST(SpedPisCofinsBlocoC, ChildWithoutParent_RaisesTheParentMessage)
{
    struct Caso {
        const char *filho;
        std::function<void(TBloco_C &)> cria;
        const char *mensagem;
    } casos[] = {
        {"C100", [](TBloco_C &c) { c.RegistroC100New(); }, "O registro C100 deve ser filho do registro C010, e não existe nenhum C010 pai!"},
        {"C190", [](TBloco_C &c) { c.RegistroC190New(); }, "O registro C190 deve ser filho do registro C010, e não existe nenhum C010 pai!"},
        {"C170 sem C010", [](TBloco_C &c) { c.RegistroC170New(); }, "O registro C170 deve ser filho do registro C010, e não existe nenhum C010 pai!"},
        {"C170", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC170New(); }, "O registro C170 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C120", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC120New(); }, "O registro C120 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C185", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC185New(); }, "O registro C185 deve ser filho do registro C180, e não existe nenhum C180 pai!"},
        {"C199", [](TBloco_C &c) { c.RegistroC010New(); c.RegistroC199New(); }, "O registro C199 deve ser filho do registro C190, e não existe nenhum C190 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        TBloco_C bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}

// Passes and a tiny line buffer change when lines reach the disk, never what the file holds.
TEST(SpedPisCofinsBlocoC, PassesAndSmallBuffer_WriteTheSameFileAsOneRun)
{
    // Builds the same data in both modes and returns the bytes of the file. The buffer size and
    // the explicit start come before any data, since they shape the whole run.
    auto gera = [](bool emPassadas) {
        Gerador g(QDate(2024, 3, 1));
        if (emPassadas) {
            g.sped.SetLinhasBuffer(2);
            g.sped.IniciaGeracao();
        }
        g.blocoC();
        for (int n = 1; n <= 7; ++n) {
            // Documents 1 to 4 belong to the first establishment and 5 to 7 to the second, so the
            // change comes right after the pass at 4.
            if (n == 5)
                outroEstabelecimento(g.sped.Bloco_C(), "33000167000101");
            documento(g.sped.Bloco_C())->NUM_DOC = QString::number(n);
            g.sped.Bloco_C().RegistroC170New()->NUM_ITEM = "1";
            // Passes run after documents 2, 4 and 6, which leaves the seventh for the save.
            if (emPassadas && n % 2 == 0)
                g.sped.WriteBloco_C(false);
        }
        return g.salva();
    };
    const QByteArray deUmaVez = gera(false);
    EXPECT_EQ(confereArquivo(deUmaVez), QStringList());
    // The 18 lines are C001, two C010, seven C100, seven C170 and C990 itself.
    EXPECT_TRUE(deUmaVez.contains("|C990|18|"));
    EXPECT_EQ(gera(true), deUmaVez);
}
