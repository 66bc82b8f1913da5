// Block C of the SPED Fiscal writer: the document lines (C100), their period codes, the
// cancelled and voided documents, the key message, the check callback and the passes.
#include "DocumentosTeste.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// The key the expected lines compare with: nfeDeVenda gives document 1501 this same key, since
// both come from chave(1501).
const QString k1501 = chave(1501);

} // namespace

// Pins the whole C100 line of an ordinary sale, so a field that moves, vanishes or changes format
// shows up here first. The later tests read single positions of this line: 8 is the number, 9 the
// key, 13 the payment code, 17 the freight code and 23 to 25 the ST and IPI amounts.
TEST(SpedBlocoC, RegularNFeLineHasEveryFieldOfTheLayout)
{
    Gerador g;
    nfeDeVenda(g.sped.Bloco_C(), 1501);
    const QStringList linhas = gera(g);
    EXPECT_EQ(doRegistro(linhas, "C100"),
              QStringList{"|C100|1|0|C1|55|00|1|1501|" + k1501
                          + "|10012024|10012024|100,00|0|0,00|0,00|100,00|9|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||"});
    EXPECT_EQ(doRegistro(linhas, "C001"), QStringList{"|C001|0|"});
    // The closing count includes the opening and closing lines themselves: C001, one C100 and C990
    // make 3.
    EXPECT_EQ(doRegistro(linhas, "C990"), QStringList{"|C990|3|"});
    EXPECT_TRUE(g.erros.isEmpty()) << g.erros.join("\n").toStdString();
}

// Cancelled, denied and voided documents keep only IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER,
// NUM_DOC and CHV_NFE, whatever amounts or participant the caller left; the caller's register
// keeps them.
TEST(SpedBlocoC, DocumentsWithoutEffectCarryOnlyTheirIdentity)
{
    struct Caso { const char *nome; TDAZuCodSit sit; const char *codigo; bool comChave; } casos[] = {
        {"cancelada", sdCancelado, "02", true},
        {"cancelada extemporânea", sdCanceladoExtemp, "03", true},
        {"denegada", sdDoctoDenegado, "04", true},
        {"numeração inutilizada", sdDoctoNumInutilizada, "05", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerador g;
        TRegistroC100 *d = nfeDeVenda(g.sped.Bloco_C(), 1501);
        d->COD_SIT = c.sit;
        // Only the voided number goes without a key; the other three situations keep theirs, so
        // field 9 of the expected line depends on the case.
        if (!c.comChave)
            d->CHV_NFE.clear();
        // Amounts other than zero, on top of the participant and dates from the helper, show that
        // the writer drops what is filled in and not just what is empty or zero.
        d->VL_DOC = valor("150");
        d->VL_MERC = valor("150");
        d->VL_ICMS = valor("27");
        d->VL_PIS = valor("1.65");
        // After the key every field is empty, and so is COD_PART between IND_EMIT and COD_MOD. The
        // separators remain, so the line has as many fields as a regular one.
        EXPECT_EQ(doRegistro(gera(g), "C100"),
                  QStringList{QStringLiteral("|C100|1|0||55|%1|1|1501|%2|||||||||||||||||||||")
                                  .arg(c.codigo, c.comChave ? k1501 : QString())});
        EXPECT_TRUE(g.erros.isEmpty()) << g.erros.join("\n").toStdString();
    }
}

TEST(SpedBlocoC, CancelledDocumentLeavesTheCallersRegisterUnchanged)
{
    Gerador g;
    TRegistroC100 *d = nfeDeVenda(g.sped.Bloco_C(), 1501);
    d->COD_SIT = sdCancelado;
    bool visto = false;
    // The register is read after its line is written, from the callback that follows its items.
    TRegistroC170 *item = g.sped.Bloco_C().RegistroC170New();
    item->NUM_ITEM = "1";
    // The values have to be read while the pass is still running, because a finished pass empties
    // the document list. The callback fires for the item even though its document is cancelled.
    g.sped.EventsBloco_C().OnAfterWriteRegistroC170 = [&](QString &) {
        visto = true;
        EXPECT_EQ(d->DT_DOC, QDate(2024, 1, 10));
        EXPECT_EQ(d->DT_E_S, QDate(2024, 1, 10));
        EXPECT_EQ(d->IND_FRT, tfSemCobrancaFrete);
        EXPECT_EQ(d->IND_PGTO, tpVista);
        EXPECT_EQ(d->COD_PART, "C1");
        EXPECT_EQ(d->VL_DOC, valor("100"));
    };
    g.salva();
    // The checks inside the callback count for nothing if it never runs, so the test also requires
    // that it was called.
    EXPECT_TRUE(visto);
}

// The code for one freight mode depends on the period. tfProprioPorContaRemetente, for example,
// gives 1 up to December 2011, 0 from January 2012 to December 2017 and 3 from January 2018, while
// tfSemCobrancaFrete gives 9 throughout and tfNenhum leaves the field empty.
TEST(SpedBlocoC, IndFrtFollowsThePeriodTables)
{
    struct Caso { TDAZuIndFrt frt; const char *antes2012, *de2012, *ate2017, *de2018; } casos[] = {
        {tfPorContaEmitente, "1", "0", "0", "0"},
        {tfPorContaDestinatario, "2", "1", "1", "1"},
        {tfPorContaTerceiros, "0", "2", "2", "2"},
        {tfProprioPorContaRemetente, "1", "0", "0", "3"},
        {tfProprioPorContaDestinatario, "2", "1", "1", "4"},
        {tfSemCobrancaFrete, "9", "9", "9", "9"},
        {tfNenhum, "", "", "", ""},
    };
    for (const Caso &c : casos) {
        // The four months stand in pairs on either side of each change of table, 12/2011 with
        // 01/2012 and 12/2017 with 01/2018, so a limit that is off by one month fails.
        const std::pair<QDate, const char *> periodos[] = {{QDate(2011, 12, 1), c.antes2012},
                                                           {QDate(2012, 1, 1), c.de2012},
                                                           {QDate(2017, 12, 1), c.ate2017},
                                                           {QDate(2018, 1, 1), c.de2018}};
        for (const auto &[inicio, esperado] : periodos) {
            SCOPED_TRACE(QStringLiteral("IND_FRT %1 em %2").arg(int(c.frt)).arg(inicio.toString("MM/yyyy")).toStdString());
            Gerador g(inicio);
            // The document is dated the 10th of the month under test. Period start and document
            // date therefore fall under the same table, and the result does not tell which of the
            // two the writer looks at.
            nfeDeVenda(g.sped.Bloco_C(), 1501, inicio.addDays(9))->IND_FRT = c.frt;
            EXPECT_EQ(campo(doRegistro(gera(g), "C100").value(0), 17), esperado);
        }
    }
}

TEST(SpedBlocoC, IndPgtoFollowsThePeriodTable)
{
    // The table changes in July 2012. tpOutros has no code before it and gives 2 afterwards;
    // tpSemPagamento goes the other way, from 9 to an empty field. A mode with no code in the
    // period is written empty, not replaced by another code.
    struct Caso { TDAZuIndPgto pgto; const char *antes, *desde; } casos[] = {
        {tpVista, "0", "0"}, {tpPrazo, "1", "1"}, {tpOutros, "", "2"}, {tpSemPagamento, "9", ""}, {tpNenhum, "", ""},
    };
    for (const Caso &c : casos) {
        for (const auto &[inicio, esperado] : {std::pair{QDate(2012, 6, 1), c.antes}, std::pair{QDate(2012, 7, 1), c.desde}}) {
            SCOPED_TRACE(QStringLiteral("IND_PGTO %1 em %2").arg(int(c.pgto)).arg(inicio.toString("MM/yyyy")).toStdString());
            Gerador g(inicio);
            nfeDeVenda(g.sped.Bloco_C(), 1501, inicio.addDays(9))->IND_PGTO = c.pgto;
            EXPECT_EQ(campo(doRegistro(gera(g), "C100").value(0), 13), esperado);
        }
    }
}

// The code is worked out for each document: a document without payment does not change the next.
TEST(SpedBlocoC, IndPgtoOfOneDocumentDoesNotCarryToTheNext)
{
    // June 2012 is used because tpSemPagamento still has a code of its own then. If the 9 of the
    // first document were kept, it would appear in the second in place of its 1.
    Gerador g(QDate(2012, 6, 1));
    nfeDeVenda(g.sped.Bloco_C(), 1501, QDate(2012, 6, 5))->IND_PGTO = tpSemPagamento;
    nfeDeVenda(g.sped.Bloco_C(), 1502, QDate(2012, 6, 5))->IND_PGTO = tpPrazo;
    const QStringList c100 = doRegistro(gera(g), "C100");
    ASSERT_EQ(c100.size(), 2);
    EXPECT_EQ(campo(c100[0], 13), "9");
    EXPECT_EQ(campo(c100[1], 13), "1");
}

// The message depends on model and situation together: a model 55 document is reported when
// regular or cancelled but not when its number was voided, and models 65 and 01 are not reported.
// In each case the line is written, with field 9 empty.
TEST(SpedBlocoC, NFeWithoutKeyIsReportedAndStillWritten)
{
    struct Caso { const char *nome; const char *modelo; TDAZuCodSit sit; const char *chave; bool aviso; } casos[] = {
        {"NF-e regular de chave em branco", "55", sdRegular, "   ", true},
        {"NF-e cancelada sem chave", "55", sdCancelado, "", true},
        {"NF-e de numeração inutilizada", "55", sdDoctoNumInutilizada, "", false},
        {"NFC-e sem chave", "65", sdRegular, "", false},
        {"nota modelo 1 sem chave", "01", sdRegular, "", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerador g;
        TRegistroC100 *d = nfeDeVenda(g.sped.Bloco_C(), 1501);
        d->COD_MOD = c.modelo;
        d->COD_SIT = c.sit;
        d->CHV_NFE = c.chave;
        const QStringList c100 = doRegistro(gera(g), "C100");
        ASSERT_EQ(c100.size(), 1);
        EXPECT_EQ(campo(c100[0], 9), "");
        // The message text is compared whole, including the CRLF line ends and the indentation, so
        // any change to its layout has to be repeated here.
        const QStringList esperado = c.aviso
            ? QStringList{QStringLiteral("(C-C100) Nota: 1501\r\n         Série: 1\r\n         Emitida no dia: 10/01/2024\r\n"
                                         "         Modelo: 55\r\n         ChaveNF: %1\r\n").arg(c.chave)}
            : QStringList();
        EXPECT_EQ(g.erros, esperado);
    }
}

TEST(SpedBlocoC, NFCeLeavesZeroStAndIpiEmptyWhileNFeWritesThem)
{
    Gerador g;
    // An explicit zero, to show that the NF-e writes 0,00 for it where the NFC-e leaves the field
    // empty.
    nfeDeVenda(g.sped.Bloco_C(), 1501)->VL_IPI = valor("0");
    TRegistroC100 *nfce = nfeDeVenda(g.sped.Bloco_C(), 301);
    nfce->COD_MOD = "65";
    nfce->COD_PART.clear();
    // A single ST amount is filled in the NFC-e, which shows that the blanking goes by value: 1,50
    // is written between two empty neighbours.
    nfce->VL_ICMS_ST = valor("1.5");
    const QStringList c100 = doRegistro(gera(g), "C100");
    ASSERT_EQ(c100.size(), 2);
    // Positions 23 to 29 are the last seven fields: ST base, ST amount and IPI, then the four PIS
    // and COFINS fields, which are empty in both documents.
    EXPECT_EQ(c100[0].split('|').mid(23, 7), (QStringList{"0,00", "0,00", "0,00", "", "", "", ""}));
    EXPECT_EQ(c100[1].split('|').mid(23, 7), (QStringList{"", "1,50", "", "", "", "", ""}));
}

// The answer of the check callback holds for that one document: the flag starts false for each.
TEST(SpedBlocoC, CheckCallbackSkipsOnlyTheDocumentItAnswersFor)
{
    Gerador g;
    g.sped.IniciaGeracao();
    for (int n : {1501, 1502, 1503, 1504}) {
        nfeDeVenda(g.sped.Bloco_C(), n);
        g.sped.Bloco_C().RegistroC170New()->NUM_ITEM = "1";
        g.sped.Bloco_C().RegistroC190New()->CFOP = "5102";
    }
    QStringList perguntados;
    g.sped.ChecksBloco_C().OnCheckRegistroC100 = [&](TRegistroC100 &r, bool &abortar) {
        // Document 1503 is the case that matters: it is asked right after 1502 set the flag to
        // true and must still find it false.
        EXPECT_FALSE(abortar);
        perguntados << r.NUM_DOC;
        if (r.NUM_DOC == u"1502")
            abortar = true;
    };
    g.sped.WriteBloco_C(true);
    EXPECT_EQ(perguntados, (QStringList{"1501", "1502", "1503", "1504"}));
    // Skipping a document also leaves out its item and its summary. All three counters stop at 3,
    // although four of each were created.
    EXPECT_EQ(g.sped.Bloco_C().RegistroC100Count(), 3);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC170Count(), 3);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC190Count(), 3);
    // The pass also removes the skipped document from the list, so it cannot come back in a later
    // pass.
    EXPECT_EQ(g.sped.Bloco_C().RegistroC001().RegistroC100.Count(), 0);
    const QStringList linhas = gera(g);
    QStringList numeros;
    for (const QString &l : doRegistro(linhas, "C100"))
        numeros << campo(l, 8);
    EXPECT_EQ(numeros, (QStringList{"1501", "1503", "1504"}));
    // Three documents of three lines each (C100, C170, C190) make 9, and C001 and C990 bring the
    // total to 11.
    EXPECT_TRUE(linhas.contains("|C990|11|"));
    EXPECT_TRUE(linhas.contains("|9900|C100|3|"));
}

TEST(SpedBlocoC, TwoPassesGiveOneOpeningLineAndEveryDocumentInOrder)
{
    Gerador g;
    g.sped.IniciaGeracao();
    nfeDeVenda(g.sped.Bloco_C(), 1501);
    nfeDeVenda(g.sped.Bloco_C(), 1502);
    // With false the block stays open: the documents are written and leave the list, no closing
    // line is written, and more can be added. The counter goes on from 2 to 3 in the next pass, so
    // it must not be derived from the list.
    g.sped.WriteBloco_C(false);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC001().RegistroC100.Count(), 0);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC100Count(), 2);
    nfeDeVenda(g.sped.Bloco_C(), 1503);
    g.sped.WriteBloco_C(true);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC100Count(), 3);
    const QStringList linhas = gera(g);
    EXPECT_EQ(doRegistro(linhas, "C001"), QStringList{"|C001|0|"});
    QStringList numeros;
    for (const QString &l : doRegistro(linhas, "C100"))
        numeros << campo(l, 8);
    EXPECT_EQ(numeros, (QStringList{"1501", "1502", "1503"}));
    // Opening line, three documents and closing line have to be adjacent, so C990 stands four
    // lines after C001 and counts 5. A second opening line or a gap between the passes would break
    // the distance.
    EXPECT_EQ(linhas.indexOf("|C001|0|") + 4, linhas.indexOf("|C990|5|"));
    EXPECT_TRUE(linhas.contains("|9900|C100|3|"));
}

// The registers of a pass are kept for the next one: a document, item or summary of a later pass
// takes none of the values or children of the one written before in its place, and is written
// exactly as in a generation of its own.
TEST(SpedBlocoC, LaterPassTakesNothingFromTheRegistersWrittenBefore)
{
    // Fills in as little as possible. Every field left alone here is a place where a value from
    // the earlier document could show through.
    const auto simples = [](TBloco_C &c) {
        TRegistroC100 *d = c.RegistroC100New();
        d->COD_MOD = QStringLiteral("55");
        d->NUM_DOC = QStringLiteral("1502");
        d->CHV_NFE = chave(1502);
        d->DT_DOC = QDate(2024, 1, 11);
        c.RegistroC170New()->NUM_ITEM = QStringLiteral("1");
        c.RegistroC190New()->CFOP = QStringLiteral("5102");
    };
    // Cuts from the last C100 up to C990, so the document of the first pass is left out and both
    // generations can be compared on the same lines.
    const auto linhasDoDocumento = [](const QStringList &linhas) {
        const qsizetype inicio = linhas.indexOf(doRegistro(linhas, "C100").constLast());
        return linhas.mid(inicio, linhas.indexOf(doRegistro(linhas, "C990").constFirst()) - inicio);
    };
    Gerador sozinho;
    sozinho.sped.IniciaGeracao();
    // simples does not mark the block as having data. Without this the block would go out as
    // |C001|1| and the reference would have no document at all.
    sozinho.sped.Bloco_C().RegistroC001New()->IND_MOV = imComDados;
    simples(sozinho.sped.Bloco_C());
    const QStringList esperado = linhasDoDocumento(gera(sozinho));
    // Guards the reference itself: exactly one C100, one C170 and one C190. Comparing two wrong
    // but equal lists would prove nothing.
    ASSERT_EQ(esperado.size(), 3);

    Gerador g;
    g.sped.IniciaGeracao();
    TBloco_C &c = g.sped.Bloco_C();
    // The first document fills fields that simples leaves alone and adds children at several
    // levels. A leftover then shows either as a changed field, such as quantity 3 in the item, or
    // as an extra line, such as a C110 or C197.
    TRegistroC100 *d = nfeDeVenda(c, 1501);
    d->VL_ICMS = valor("18");
    c.RegistroC101New()->VL_FCP_UF_DEST = valor("1");
    c.RegistroC110New()->COD_INF = QStringLiteral("INF1");
    c.RegistroC111New()->NUM_PROC = QStringLiteral("PROC1");
    TRegistroC170 *item = c.RegistroC170New();
    item->NUM_ITEM = QStringLiteral("9");
    item->COD_ITEM = QStringLiteral("P1");
    item->DESCR_COMPL = QStringLiteral("DESCRIÇÃO DO PRIMEIRO");
    item->QTD = 3;
    item->CST_IPI = QStringLiteral("50");
    c.RegistroC172New()->VL_ISSQN = valor("2");
    TRegistroC190 *total = c.RegistroC190New();
    total->CST_ICMS = QStringLiteral("000");
    total->VL_OPR = valor("100");
    c.RegistroC191New()->VL_FCP_OP = valor("1");
    c.RegistroC195New()->COD_OBS = QStringLiteral("OBS1");
    c.RegistroC197New()->COD_AJ = QStringLiteral("SP10090718");
    g.sped.WriteBloco_C(false);
    simples(c);
    EXPECT_EQ(linhasDoDocumento(gera(g)), esperado);
}

// A document added after the closing line of block C would be lost behind counts that look
// complete: the next block refuses it and the file never takes its name.
TEST(SpedBlocoC, DocumentAddedAfterTheBlockClosedStopsTheFile)
{
    Gerador g;
    g.sped.IniciaGeracao();
    nfeDeVenda(g.sped.Bloco_C(), 1501);
    g.sped.WriteBloco_C(true);
    // Adding the document raises nothing by itself; the error appears only when the next block is
    // written.
    nfeDeVenda(g.sped.Bloco_C(), 1502);
    try {
        g.sped.WriteBloco_D();
        ADD_FAILURE() << "sem exceção";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), "O bloco C já foi encerrado no arquivo: os registros incluídos nele depois disso não "
                               "seriam gravados.");
    }
    g.sped.CancelaGeracao();
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt")));
}

TEST(SpedBlocoC, WithoutDataTheDocumentsStayOutOfTheFile)
{
    Gerador g;
    g.sped.IniciaGeracao();
    // IND_MOV is not set here, and that alone decides the result: ten documents exist, yet the
    // block is written as having no data.
    for (int n = 0; n < 10; ++n)
        g.sped.Bloco_C().RegistroC100New()->NUM_DOC = QString::number(n);
    g.sped.WriteBloco_C(false);
    // Unlike a pass with data, this one leaves the registers in the list, as they were not
    // written.
    EXPECT_EQ(g.sped.Bloco_C().RegistroC001().RegistroC100.Count(), 10);
    const QStringList linhas = gera(g);
    EXPECT_EQ(linhas.mid(linhas.indexOf("|C001|1|"), 2), (QStringList{"|C001|1|", "|C990|2|"}));
    EXPECT_TRUE(doRegistro(linhas, "C100").isEmpty());
}

TEST(SpedBlocoC, ChildWithoutItsParentRaisesTheParentMessage)
{
    // The parents are checked from the top down and the message names the first one missing: C197
    // in an empty block complains of C100, and only once a C100 exists does it complain of C195.
    struct Caso { const char *nome; std::function<void(TBloco_C &)> prepara, cria; const char *mensagem; } casos[] = {
        {"C170 sem C100", [](TBloco_C &) {}, [](TBloco_C &c) { c.RegistroC170New(); },
         "O registro C170 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C190 sem C100", [](TBloco_C &) {}, [](TBloco_C &c) { c.RegistroC190New(); },
         "O registro C190 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C176 sem C100", [](TBloco_C &) {}, [](TBloco_C &c) { c.RegistroC176New(); },
         "O registro C176 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C176 sem C170", [](TBloco_C &c) { c.RegistroC100New(); }, [](TBloco_C &c) { c.RegistroC176New(); },
         "O registro C176 deve ser filho do registro C170, e não existe nenhum C170 pai!"},
        {"C191 sem C190", [](TBloco_C &c) { c.RegistroC100New(); }, [](TBloco_C &c) { c.RegistroC191New(); },
         "O registro C191 deve ser filho do registro C190, e não existe nenhum C190 pai!"},
        {"C197 sem C100", [](TBloco_C &) {}, [](TBloco_C &c) { c.RegistroC197New(); },
         "O registro C197 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
        {"C197 sem C195", [](TBloco_C &c) { c.RegistroC100New(); }, [](TBloco_C &c) { c.RegistroC197New(); },
         "O registro C197 deve ser filho do registro C195, e não existe nenhum C195 pai!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TBloco_C bloco;
        c.prepara(bloco);
        const int antes = bloco.RegistroC001().RegistroC100.Count();
        try {
            c.cria(bloco);
            ADD_FAILURE() << "sem exceção";
        } catch (const EDAZuSPEDFiscalException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        // A refused creation must leave nothing behind, neither a document added to satisfy the
        // child nor, where a C100 already existed, an empty parent inside it.
        EXPECT_EQ(bloco.RegistroC001().RegistroC100.Count(), antes);
        if (antes > 0) {
            const TRegistroC100 &d = *bloco.RegistroC001().RegistroC100.Items(0);
            EXPECT_TRUE(d.RegistroC170.IsEmpty());
            EXPECT_TRUE(d.RegistroC190.IsEmpty());
            EXPECT_TRUE(d.RegistroC195.IsEmpty());
        }
    }
}

// A new generation starts with an empty block C, while the callbacks stay assigned.
TEST(SpedBlocoC, NextGenerationStartsEmptyAndKeepsTheCallbacks)
{
    Gerador g;
    int perguntas = 0;
    g.sped.ChecksBloco_C().OnCheckRegistroC100 = [&](TRegistroC100 &, bool &) { ++perguntas; };
    nfeDeVenda(g.sped.Bloco_C(), 1501);
    g.salva();
    g.periodo(QDate(2024, 1, 1));
    nfeDeVenda(g.sped.Bloco_C(), 1502);
    const QStringList linhas = gera(g);
    // One question per generation. A count of 3 would mean that document 1501 was still there in
    // the second, and 1 that the callback had been lost.
    EXPECT_EQ(perguntas, 2);
    ASSERT_EQ(doRegistro(linhas, "C100").size(), 1);
    EXPECT_EQ(campo(doRegistro(linhas, "C100")[0], 8), "1502");
}

// A callback that raises stops the generation: the caller gets the exception, no file takes the
// final name and the registers are emptied for the next generation.
TEST(SpedBlocoC, CallbackThatRaisesStopsTheGeneration)
{
    Gerador g;
    nfeDeVenda(g.sped.Bloco_C(), 1501);
    nfeDeVenda(g.sped.Bloco_C(), 1502);
    // Only the second document raises, so the generation is interrupted after the first has
    // already been accepted.
    g.sped.ChecksBloco_C().OnCheckRegistroC100 = [](TRegistroC100 &r, bool &) {
        if (r.NUM_DOC == u"1502")
            throw EDAZuSPEDFiscalException(QStringLiteral("Documento recusado pelo chamador"));
    };
    try {
        g.sped.SaveFileTXT();
        ADD_FAILURE() << "sem exceção";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), "Documento recusado pelo chamador");
    }
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt")));
    // No call to CancelaGeracao is needed here: when SaveFileTXT fails it ends the generation
    // itself, and both the list and the counter are back at zero.
    EXPECT_FALSE(g.sped.Inicializado());
    EXPECT_EQ(g.sped.Bloco_C().RegistroC001().RegistroC100.Count(), 0);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC100Count(), 0);
}
