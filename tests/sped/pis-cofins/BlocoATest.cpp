// Block A of the SPED Contribuições file: service documents, the blanking of cancelled ones, the
// field kinds, null amounts, writing in passes, counts and parent messages.
#include "GeradorPisCofins.h"

#include <QFile>

using namespace testpiscofins;

namespace {

// Wraps a decimal written with a comma in a QVariant, the form in which most tests here give
// amounts. Some rates are given as plain doubles instead, so that both ways in are covered.
QVariant v(const char *texto)
{
    return QVariant::fromValue(valor(texto));
}

// Block A with data and one establishment.
TRegistroA010 *blocoA(Gerador &g, const char *cnpj = "11222333000181")
{
    // Both steps are needed for a document to reach the file: a block marked with data but lacking
    // an A010 is refused when saving. Further establishments are added with RegistroA010New alone.
    // The default CNPJ has valid check digits, so it adds no error to the list.
    g.sped.Bloco_A().RegistroA001New()->IND_MOV = imComDados;
    TRegistroA010 *e = g.sped.Bloco_A().RegistroA010New();
    e->CNPJ = cnpj;
    return e;
}

// A complete document on the latest establishment, so an A010 must exist first. It is returned so
// that a test can change just the field it is about. The amounts agree with each other: 1,65% of
// 1000,00 is 16,50 and 7,6% is 76,00.
TRegistroA100 *servico(TBloco_A &a, TDAZuCodSit situacao = sdfRegular)
{
    TRegistroA100 *d = a.RegistroA100New();
    d->IND_OPER = itoPrestado;
    d->IND_EMIT = iedfProprio;
    d->COD_PART = "7";
    d->COD_SIT = situacao;
    d->SER = "A";
    d->NUM_DOC = "123";
    d->CHV_NFSE = "NFSE123";
    d->DT_DOC = QDate(2024, 3, 5);
    d->DT_EXE_SERV = QDate(2024, 3, 4);
    d->VL_DOC = v("1000,00");
    d->IND_PGTO = tpPrazo;
    d->VL_BC_PIS = v("1000,00");
    d->VL_PIS = v("16,50");
    d->VL_BC_COFINS = v("1000,00");
    d->VL_COFINS = v("76,00");
    d->VL_ISS = v("50,00");
    return d;
}

} // namespace

TEST(SpedPisCofinsBlocoA, RegularDocument_WritesEveryFieldAndItsChildren)
{
    Gerador g(QDate(2024, 3, 1));
    blocoA(g);
    TBloco_A &a = g.sped.Bloco_A();
    servico(a);
    TRegistroA110 *info = a.RegistroA110New();
    info->COD_INF = "1";
    info->TXT_COMPL = "SERVIÇO DE MANUTENÇÃO";
    TRegistroA111 *processo = a.RegistroA111New();
    processo->NUM_PROC = "0001234";
    processo->IND_PROC = opOutros;
    TRegistroA120 *importacao = a.RegistroA120New();
    importacao->VL_TOT_SERV = v("200,00");
    importacao->VL_BC_PIS = v("200,00");
    importacao->VL_PIS_IMP = v("3,30");
    importacao->DT_PAG_PIS = QDate(2024, 3, 20);
    importacao->VL_BC_COFINS = v("200,00");
    importacao->VL_COFINS_IMP = v("15,20");
    importacao->DT_PAG_COFINS = QDate(2024, 3, 21);
    importacao->LOC_EXE_SERV = lesExecutExterior;
    TRegistroA170 *item = a.RegistroA170New();
    // Besides the texts and amounts, the item tests the translation of codes:
    // bccAqServUtiComoInsumo becomes 03 and opcImportacao becomes 1. The two CST fields are not
    // set and come out as 01.
    item->NUM_ITEM = 1;
    item->COD_ITEM = "SRV01";
    item->DESCR_COMPL = "MANUTENÇÃO";
    item->VL_ITEM = v("1000,00");
    item->NAT_BC_CRED = bccAqServUtiComoInsumo;
    item->IND_ORIG_CRED = opcImportacao;
    item->VL_BC_PIS = v("1000,00");
    // A double and a decimal must lead to the same format: 1.65 gives 1,6500 here, and 7,6 gives
    // 7,6000 for COFINS.
    item->ALIQ_PIS = 1.65;
    item->VL_PIS = v("16,50");
    item->VL_BC_COFINS = v("1000,00");
    item->ALIQ_COFINS = QVariant::fromValue(valor("7,6"));
    item->VL_COFINS = v("76,00");
    item->COD_CTA = "3.1.01";
    item->COD_CCUS = "CC1";

    const QStringList linhas = g.salvaLinhas();
    const int inicio = linhas.indexOf("|A001|0|");
    // indexOf gives -1 when the opening line is missing, and the slice below would then start in
    // the wrong place, so the test stops here.
    ASSERT_GE(inicio, 0);
    // Comparing eight consecutive lines checks order and adjacency as well as content: a register
    // in the wrong place or an extra line breaks it. The closing count of 8 includes A001 and A990
    // themselves.
    EXPECT_EQ(linhas.mid(inicio, 8),
              (QStringList{"|A001|0|", "|A010|11222333000181|",
                           "|A100|1|0|7|00|A||123|NFSE123|05032024|04032024|1000,00|1|0,00|1000,00|16,50|1000,00|76,00|"
                           "0,00|0,00|50,00|",
                           "|A110|1|SERVIÇO DE MANUTENÇÃO|", "|A111|0001234|9|",
                           "|A120|200,00|200,00|3,30|20032024|200,00|15,20|21032024|1|",
                           "|A170|1|SRV01|MANUTENÇÃO|1000,00|0,00|03|1|01|1000,00|1,6500|16,50|01|1000,00|7,6000|"
                           "76,00|3.1.01|CC1|",
                           "|A990|8|"}));
    for (const char *l : {"|9900|A001|1|", "|9900|A010|1|", "|9900|A100|1|", "|9900|A110|1|", "|9900|A111|1|",
                          "|9900|A120|1|", "|9900|A170|1|", "|9900|A990|1|"})
        EXPECT_TRUE(linhas.contains(l)) << l;
}

// A cancelled service document loses its key, dates and payment but, unlike block C, keeps every
// non-zero value; its zero values are empty.
TEST(SpedPisCofinsBlocoA, CancelledDocument_KeepsOnlyItsNonZeroValues)
{
    Gerador g(QDate(2024, 3, 1));
    blocoA(g);
    TRegistroA100 *d = servico(g.sped.Bloco_A(), sdfCancelado);
    // An explicit zero, to show that it is blanked just like the withheld amounts, which were
    // never assigned. In a regular document both would be 0,00.
    d->VL_DESC = v("0,00");
    EXPECT_EQ(doRegistro(g.salvaLinhas(), "A100"),
              QStringList{"|A100|1|0|7|02|A||123||||1000,00|||1000,00|16,50|1000,00|76,00|||50,00|"});
}

TEST(SpedPisCofinsBlocoA, SituationAndPaymentCodes_OnlyRegularAndCancelledAndNineInEveryPeriod)
{
    struct Caso {
        const char *nome;
        QDate inicio;
        TDAZuCodSit situacao;
        TDAZuIndPgto pagamento;
        const char *codSit, *indPgto;
    } casos[] = {
        {"regular à vista", QDate(2024, 3, 1), sdfRegular, tpVista, "00", "0"},
        {"extemporâneo", QDate(2024, 3, 1), sdfExtRegular, tpPrazo, "", "1"},
        {"denegado", QDate(2024, 3, 1), sdfDenegado, tpNenhum, "", ""},
        {"sem pagamento em 2011", QDate(2011, 5, 1), sdfRegular, tpSemPagamento, "00", "9"},
        {"sem pagamento em 2024", QDate(2024, 3, 1), sdfRegular, tpSemPagamento, "00", "9"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerador g(c.inicio);
        blocoA(g);
        TRegistroA100 *d = servico(g.sped.Bloco_A(), c.situacao);
        d->IND_PGTO = c.pagamento;
        // value(0) gives an empty string if no A100 was written, so the checks below fail with a
        // message instead of reading past the end of the list. Fields 5, 9 and 13 are the
        // situation, the key and the payment.
        const QString linha = doRegistro(g.salvaLinhas(), "A100").value(0);
        EXPECT_EQ(campo(linha, 5), c.codSit);
        EXPECT_EQ(campo(linha, 13), c.indPgto);
        EXPECT_EQ(campo(linha, 9), "NFSE123");
    }
}

// Amounts never assigned, or assigned a null, are zero and never stop the file; an unassigned
// rate is zero with its four decimals.
TEST(SpedPisCofinsBlocoA, UnassignedAndNullAmounts_AreWrittenAsZero)
{
    // Two different kinds of nothing: QVariant() is invalid, while the second is valid, of type
    // double, and null. A test of isValid() alone would let the second through as a value, so both
    // must give the same lines.
    for (const QVariant &vazio : {QVariant(), QVariant(QMetaType::fromType<double>())}) {
        SCOPED_TRACE(vazio.isValid() ? "nulo" : "sem valor");
        Gerador g(QDate(2024, 3, 1));
        blocoA(g);
        TBloco_A &a = g.sped.Bloco_A();
        TRegistroA100 *d = a.RegistroA100New();
        for (TValorOpcional *c : {&d->VL_DOC, &d->VL_DESC, &d->VL_BC_PIS, &d->VL_PIS, &d->VL_BC_COFINS, &d->VL_COFINS,
                            &d->VL_PIS_RET, &d->VL_COFINS_RET, &d->VL_ISS})
            *c = vazio;
        TRegistroA120 *importacao = a.RegistroA120New();
        importacao->VL_PIS_IMP = vazio;
        TRegistroA170 *item = a.RegistroA170New();
        // The empty credit codes must be set by hand and come out as empty fields. The COFINS
        // fields of the item are never touched, so each round also compares an unassigned rate
        // with the one set to `vazio`: both are 0,0000. In 1011 of block 1 the unassigned ones are
        // empty instead.
        item->NAT_BC_CRED = bccVazio;
        item->IND_ORIG_CRED = opcVazio;
        item->ALIQ_PIS = vazio;
        item->VL_PIS = vazio;
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(doRegistro(linhas, "A100"),
                  QStringList{"|A100|0|0||00|||||||0,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"});
        EXPECT_EQ(doRegistro(linhas, "A120"), QStringList{"|A120|0,00|0,00|0,00||0,00|0,00||0|"});
        EXPECT_EQ(doRegistro(linhas, "A170"),
                  QStringList{"|A170|0|||0,00|0,00|||01|0,00|0,0000|0,00|01|0,00|0,0000|0,00|||"});
    }
}

TEST(SpedPisCofinsBlocoA, RateWithFourDecimals_IsNeverSqueezedToTwo)
{
    Gerador g(QDate(2024, 3, 1));
    blocoA(g);
    servico(g.sped.Bloco_A());
    TRegistroA170 *item = g.sped.Bloco_A().RegistroA170New();
    // With two decimals this would become 0,65 and 3,0125 below would become 3,01, a different
    // rate in the file. Fields 11 and 15 are the PIS and COFINS rates.
    item->ALIQ_PIS = 0.6525;
    item->ALIQ_COFINS = QVariant::fromValue(valor("3,0125"));
    const QString linha = doRegistro(g.salvaLinhas(), "A170").value(0);
    EXPECT_EQ(campo(linha, 11), "0,6525");
    EXPECT_EQ(campo(linha, 15), "3,0125");
}

TEST(SpedPisCofinsBlocoA, NonNumericVariant_StopsTheFileAndEmptiesRegisters)
{
    Gerador g(QDate(2024, 3, 1));
    blocoA(g);
    // The variant takes the text without complaint; the failure comes from the number conversion
    // during SaveFileTXT, with EDAZuTXTClassErro instead of the exception class of the other
    // tests.
    servico(g.sped.Bloco_A())->VL_ISS = QString("cinquenta");
    EXPECT_EQ(mensagemDe<EDAZuTXTClassErro>([&] { g.sped.SaveFileTXT(); }),
              "Parâmetro \"Value\" não possui um valor numérico.");
    EXPECT_FALSE(QFile::exists(g.arquivo()));
    // A failed generation also empties the registers, so a caller that wants to try again must
    // fill the block from the start.
    EXPECT_EQ(g.sped.Bloco_A().RegistroA001().RegistroA010.Count(), 0);
}

TEST(SpedPisCofinsBlocoA, InvalidEstablishmentCnpj_ReportedAndWritten)
{
    Gerador g(QDate(2024, 3, 1));
    // Only the check digits differ from the valid default, 99 in place of 81. The error goes to
    // the list in `erros` and the generation goes on, with the number written as it was given.
    blocoA(g, "11222333000199");
    const QStringList linhas = g.salvaLinhas();
    EXPECT_TRUE(linhas.contains("|A010|11222333000199|"));
    EXPECT_TRUE(g.erros.contains("(A-010) ESTABELECIMENTO: O CNPJ \"11222333000199\" digitado é inválido!"))
        << g.erros.join("; ").toStdString();
}

TEST(SpedPisCofinsBlocoA, BlockWithoutData_WritesOnlyItsFrame)
{
    Gerador g(QDate(2024, 3, 1));
    // Nothing creates A001 here, and the writer still puts out the opening line with 1 and the
    // closing one with a count of 2.
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(linhas.mid(linhas.indexOf("|A001|1|"), 2), (QStringList{"|A001|1|", "|A990|2|"}));
}

TEST(SpedPisCofinsBlocoA, BlockWithDataButNoEstablishment_RaisesAClearMessage)
{
    Gerador g(QDate(2024, 3, 1));
    // Marking the block by hand skips the establishment that blocoA would add. The contradiction
    // is found when saving, and no file is left under the final name.
    g.sped.Bloco_A().RegistroA001New()->IND_MOV = imComDados;
    EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.SaveFileTXT(); }),
              "(A-001) O bloco A está marcado com dados, mas não tem nenhum estabelecimento (A010)!");
    EXPECT_FALSE(QFile::exists(g.arquivo()));
}

TEST(SpedPisCofinsBlocoA, ChildWithoutParent_RaisesTheParentMessage)
{
    // A100 and A170 in an empty block ask for A010, the outermost missing parent. The other cases
    // create A010 first, so that the message must name A100.
    struct Caso {
        const char *filho;
        std::function<void(TBloco_A &)> cria;
        const char *mensagem;
    } casos[] = {
        {"A100", [](TBloco_A &a) { a.RegistroA100New(); }, "O registro A100 deve ser filho do registro A010, e não existe nenhum A010 pai!"},
        {"A170 sem A010", [](TBloco_A &a) { a.RegistroA170New(); }, "O registro A170 deve ser filho do registro A010, e não existe nenhum A010 pai!"},
        {"A110", [](TBloco_A &a) { a.RegistroA010New(); a.RegistroA110New(); }, "O registro A110 deve ser filho do registro A100, e não existe nenhum A100 pai!"},
        {"A111", [](TBloco_A &a) { a.RegistroA010New(); a.RegistroA111New(); }, "O registro A111 deve ser filho do registro A100, e não existe nenhum A100 pai!"},
        {"A120", [](TBloco_A &a) { a.RegistroA010New(); a.RegistroA120New(); }, "O registro A120 deve ser filho do registro A100, e não existe nenhum A100 pai!"},
        {"A170", [](TBloco_A &a) { a.RegistroA010New(); a.RegistroA170New(); }, "O registro A170 deve ser filho do registro A100, e não existe nenhum A100 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filho);
        // Parents are looked up when the child is created, so a bare block is enough. It is new in
        // each round, because an A010 left by another case would change the message.
        TBloco_A bloco;
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.cria(bloco); }), c.mensagem);
    }
}

// Written in passes: each pass writes the establishments added since the last one with their
// documents, and documents added to the last establishment written follow it without a new A010.
TEST(SpedPisCofinsBlocoA, WrittenInPasses_EveryDocumentUnderItsEstablishment)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_A &a = g.sped.Bloco_A();
    // Writing by hand needs the generation to be started before the first WriteBloco_A. The
    // argument false keeps the block open, so no A990 is written between passes.
    g.sped.IniciaGeracao();
    blocoA(g);
    servico(a)->NUM_DOC = "E1-1";
    a.RegistroA010New()->CNPJ = "33000167000101";
    servico(a)->NUM_DOC = "E2-1";
    g.sped.WriteBloco_A(false);
    // Items(1) is the second establishment. Its documents are released once written, while the
    // A010 itself stays, so that the next document still has a parent.
    EXPECT_EQ(a.RegistroA001().RegistroA010.Items(1)->RegistroA100.Count(), 0);
    // E2 is already in the file, so this document and its item must follow E2-1 directly, without
    // a second A010 line.
    servico(a)->NUM_DOC = "E2-2";
    a.RegistroA170New()->NUM_ITEM = 1;
    g.sped.WriteBloco_A(false);
    EXPECT_EQ(a.RegistroA010Count(), 2);
    // The counter keeps the documents of earlier passes, E1-1, E2-1 and E2-2, though their objects
    // are gone. The totals in block 9 depend on this.
    EXPECT_EQ(a.RegistroA100Count(), 3);
    // One pass now holds both cases: a late document for an establishment already written, then a
    // new establishment. E2-3 must come out before the A010 of E3, or it would fall under the
    // wrong one.
    servico(a)->NUM_DOC = "E2-3";
    a.RegistroA010New()->CNPJ = "11444777000161";
    servico(a)->NUM_DOC = "E3-1";
    g.sped.WriteBloco_A(false);
    // Left pending on purpose: salvaLinhas writes what remains and closes the block.
    servico(a)->NUM_DOC = "E3-2";

    const QStringList linhas = g.salvaLinhas();
    QStringList ordem;
    // A100 is identified by its number in field 8; A010 and A170 by field 2, the CNPJ and the item
    // number. The lone "1" in the expected list is therefore the item of E2-2.
    for (const QString &l : linhas)
        if (l.startsWith("|A010|") || l.startsWith("|A100|") || l.startsWith("|A170|"))
            ordem << (l.startsWith("|A100|") ? campo(l, 8) : campo(l, 2));
    EXPECT_EQ(ordem, (QStringList{"11222333000181", "E1-1", "33000167000101", "E2-1", "E2-2", "1", "E2-3",
                                  "11444777000161", "E3-1", "E3-2"}));
    EXPECT_TRUE(linhas.contains("|9900|A100|6|"));
    // One A001, three A010, six A100, one A170 and the closing line itself make 12.
    EXPECT_TRUE(linhas.contains("|A990|12|"));
}

// Documents hung directly on an earlier establishment after a later one was written could only
// land under the wrong establishment: the pass refuses them with a clear message.
TEST(SpedPisCofinsBlocoA, DocumentsForAnEarlierEstablishment_AreRefused)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_A &a = g.sped.Bloco_A();
    g.sped.IniciaGeracao();
    TRegistroA010 *primeiro = blocoA(g);
    a.RegistroA010New()->CNPJ = "33000167000101";
    g.sped.WriteBloco_A(false);
    // RegistroA100New on the block would use the latest establishment, so the list of the first
    // one is called directly. Creating the document succeeds; the refusal comes from the next
    // pass.
    primeiro->RegistroA100.New();
    const QString mensagem = mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.WriteBloco_A(false); });
    EXPECT_TRUE(mensagem.startsWith("(A-010) ESTABELECIMENTO 11222333000181: há documentos acrescentados"))
        << mensagem.toStdString();
    // This generation is never finished with a save, so the test empties the registers itself.
    g.sped.LimpaRegistros();
}

// Passes and a tiny line buffer change when lines reach the disk, never what the file holds.
TEST(SpedPisCofinsBlocoA, PassesAndSmallBuffer_WriteTheSameFileAsOneRun)
{
    // Builds the same data both ways and returns the bytes of the file. Passes run after documents
    // 2, 4 and 6: the second ends exactly where the first establishment does, the third cuts the
    // second establishment in the middle, and document 7 is left for the final save.
    auto gera = [](bool emPassadas) {
        Gerador g(QDate(2024, 3, 1));
        if (emPassadas) {
            g.sped.SetLinhasBuffer(2);
            g.sped.IniciaGeracao();
        }
        blocoA(g);
        for (int n = 1; n <= 7; ++n) {
            if (n == 5)
                g.sped.Bloco_A().RegistroA010New()->CNPJ = "33000167000101";
            servico(g.sped.Bloco_A())->NUM_DOC = QString::number(n);
            g.sped.Bloco_A().RegistroA170New()->NUM_ITEM = 1;
            if (emPassadas && n % 2 == 0)
                g.sped.WriteBloco_A(false);
        }
        return g.salva();
    };
    const QByteArray deUmaVez = gera(false);
    EXPECT_EQ(confereArquivo(deUmaVez), QStringList());
    // One A001, two A010, seven A100, seven A170 and the closing line make 18. The single run is
    // checked on its own first, so that the comparison below cannot pass with two equally wrong
    // files.
    EXPECT_TRUE(deUmaVez.contains("|A990|18|"));
    EXPECT_EQ(gera(true), deUmaVez);
}

// Every counter starts again from zero after a generation, the process register's too.
TEST(SpedPisCofinsBlocoA, SecondGeneration_CountsFromZero)
{
    Gerador g(QDate(2024, 3, 1));
    auto preenche = [&] {
        blocoA(g);
        servico(g.sped.Bloco_A());
        g.sped.Bloco_A().RegistroA111New()->NUM_PROC = "1";
    };
    preenche();
    g.salvaLinhas();
    // Counted on the block after saving, before anything new is created. If the counter were kept,
    // the second file would total two A111 with only one line in it.
    EXPECT_EQ(g.sped.Bloco_A().RegistroA111Count(), 0);
    preenche();
    const QStringList linhas = g.salvaLinhas();
    EXPECT_TRUE(linhas.contains("|9900|A111|1|"));
    // A001, A010, A100, A111 and A990: only the lines of the second file.
    EXPECT_TRUE(linhas.contains("|A990|5|"));
}

// A document added after block A's closing line could only be lost, with counts and totals that
// look complete: both a later block and block 9 refuse it, and no file takes the final name.
TEST(SpedPisCofinsBlocoA, DocumentAddedAfterTheBlockClosed_StopsTheFile)
{
    const std::vector<std::pair<const char *, std::function<void(TDAZuSPEDPisCofins &)>>> casos = {
        {"bloco seguinte", [](TDAZuSPEDPisCofins &s) { s.WriteBloco_C(true); }},
        {"bloco 9", [](TDAZuSPEDPisCofins &s) { s.WriteBloco_9(); }},
    };
    for (const auto &[nome, segue] : casos) {
        SCOPED_TRACE(nome);
        Gerador g(QDate(2024, 3, 1));
        TBloco_A &a = g.sped.Bloco_A();
        g.sped.IniciaGeracao();
        blocoA(g);
        servico(a)->NUM_DOC = "1";
        // true writes the closing line with its count, and from here on the block takes no more
        // lines in this file.
        g.sped.WriteBloco_A(true);
        // The block object still accepts the document without an error. Only the next write step
        // raises the message, so a caller cannot rely on this call to find out.
        servico(a)->NUM_DOC = "2";
        const QString mensagem = mensagemDe<EDAZuSPEDPisCofinsException>([&] { segue(g.sped); });
        EXPECT_EQ(mensagem, "O bloco A já foi encerrado no arquivo: os registros incluídos nele depois disso não "
                            "seriam gravados.");
        EXPECT_FALSE(QFile::exists(g.arquivo()));
        g.sped.LimpaRegistros();
    }
}
