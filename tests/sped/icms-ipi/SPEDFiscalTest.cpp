// The SPED Fiscal component: whole files compared with hand-checked text, recounted from their
// bytes, date gates, start checks, clean-up and the file left after a failure.
#include "ContagemArquivo.h"
#include "GeradorTeste.h"
#include "platform/ui/QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace spedfiscal;
using testsped::Gerador;
using testsped::crlf;

namespace {

// The file of a month of 2024 with only 0000 filled: 45 lines.
const char *const kMinimo2024 = R"(|0000|019|0|01012024|31012024|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||A|1|
|0001|1|
|0990|3|
|B001|1|
|B990|2|
|C001|1|
|C990|2|
|D001|1|
|D990|2|
|E001|1|
|E990|2|
|G001|1|
|G990|2|
|H001|1|
|H990|2|
|K001|1|
|K990|2|
|1001|1|
|1990|2|
|9001|0|
|9900|0000|1|
|9900|0001|1|
|9900|0990|1|
|9900|B001|1|
|9900|B990|1|
|9900|C001|1|
|9900|C990|1|
|9900|D001|1|
|9900|D990|1|
|9900|E001|1|
|9900|E990|1|
|9900|G001|1|
|9900|G990|1|
|9900|H001|1|
|9900|H990|1|
|9900|K001|1|
|9900|K990|1|
|9900|1001|1|
|9900|1990|1|
|9900|9001|1|
|9900|9900|23|
|9900|9990|1|
|9900|9999|1|
|9990|26|
|9999|45|
)";

} // namespace

// The expected text carries its own arithmetic: 19 lines from 0000 to 1990, then 9001, 23 lines of
// 9900, 9990 and 9999 make the 45 that 9999 states. The 26 in 9990 counts 9001, the 23 entries,
// 9990 itself and 9999, so a register added to the empty file changes several numbers at once.
TEST(SpedComp, MinimalFileOf2024MatchesTheHandCheckedText)
{
    Gerador g;
    const QByteArray bytes = g.salva();
    EXPECT_EQ(bytes, crlf(kMinimo2024));
    EXPECT_EQ(testsped::confereArquivo(bytes), QStringList());
    EXPECT_TRUE(g.erros.isEmpty()) << g.erros.join("\n").toStdString();
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt.tmp")));
}

// A block outside its dates takes four lines with it: its opening and closing lines and their two
// 9900 entries. From the full 45, the 2018 file loses B (41), 2015 loses B and K (37) and 2010
// loses B, G and K (33).
TEST(SpedComp, DateGatesOfBlocksBGAndK)
{
    // The rows bracket the start of B between 2018 and 2019 and of K between 2015 and 2016. For G
    // they show only that it is off in 2010 and on in 2015.
    struct Case { QDate inicio; bool b, g, k; int linhas; } cases[] = {
        {QDate(2018, 1, 1), false, true, true, 41},
        {QDate(2019, 1, 1), true, true, true, 45},
        {QDate(2015, 1, 1), false, true, false, 37},
        {QDate(2016, 1, 1), false, true, true, 41},
        {QDate(2010, 1, 1), false, false, false, 33},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inicio.toString().toStdString());
        Gerador g(c.inicio);
        const QByteArray bytes = g.salva();
        const QStringList linhas = Gerador::linhas(bytes);
        EXPECT_EQ(linhas.contains("|B001|1|"), c.b);
        EXPECT_EQ(linhas.contains("|G001|1|"), c.g);
        EXPECT_EQ(linhas.contains("|K001|1|"), c.k);
        EXPECT_EQ(linhas.size(), c.linhas);
        EXPECT_EQ(testsped::confereArquivo(bytes), QStringList());
    }
}

TEST(SpedComp, StartRefusesMissingDatesAndFileName)
{
    // Each row lacks exactly one thing, so the expected message does not depend on the order of
    // the checks. A file name made only of blanks counts as missing.
    struct Case { bool ini, fin; const char *arquivo; const char *mensagem; } cases[] = {
        {false, true, "x.txt", "Informe a data inicial das informações contidas no arquivo!"},
        {true, false, "x.txt", "Informe a data final das informações contidas no arquivo!"},
        {true, true, "  ", "Caminho ou nome do arquivo não informado!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mensagem);
        TDAZuSPEDFiscal sped;
        sped.SetPath(QDir::tempPath());
        sped.SetArquivo(c.arquivo);
        if (c.ini)
            sped.SetDT_INI(QDate(2024, 1, 1));
        if (c.fin)
            sped.SetDT_FIN(QDate(2024, 1, 31));
        // Gives the header some content, so that the emptiness checked after the error proves a
        // clean-up and not just an untouched register.
        sped.Bloco_0().Registro0000New()->NOME = "x";
        try {
            sped.SaveFileTXT();
            // FAIL records the failure and leaves the test, so a save that does not throw cannot
            // pass unnoticed.
            FAIL() << "no exception";
        } catch (const EDAZuSPEDFiscalException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        EXPECT_TRUE(sped.Bloco_0().Registro0000().NOME.isEmpty()); // cleared after the error
        EXPECT_FALSE(sped.Inicializado());
    }
}

// Unlike a missing date, a wrong period does not stop the generation. 15 to 10 March breaks three
// rules together: 15 is not the first day, 10 comes before 15, and 10 is not the last day of
// March. The list comparison also fixes the order of the messages.
TEST(SpedComp, StartChecksReachOnErrorAndTheFileIsWritten)
{
    Gerador g;
    g.sped.SetDT_INI(QDate(2024, 3, 15));
    g.sped.SetDT_FIN(QDate(2024, 3, 10));
    g.salva();
    EXPECT_EQ(g.erros, QStringList({
                           "CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!",
                           "CHECAGEM INICIAL: A data final deve se maior que a data inicial!",
                           "CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!",
                       }));
    EXPECT_TRUE(QFile::exists(g.dir.file("sped.txt")));
}

TEST(SpedComp, MessagesAreKeptForTheCallerWithoutOnError)
{
    Gerador g;
    // An empty function removes the handler, so the messages have to be read from MensagensGeracao
    // after the save.
    g.sped.SetOnError({});
    // Registro0000New gives back the header already filled, so only the CNPJ changes. Its last
    // digit is 2 where the valid number in the expected minimal file ends in 1, which yields a
    // single message.
    g.sped.Bloco_0().Registro0000New()->CNPJ = "11222333000182";
    g.salva();
    EXPECT_EQ(g.sped.MensagensGeracao(),
              QStringList({"(0-0000) ENTIDADE: O CNPJ \"11222333000182\" digitado é inválido!"}));
}

TEST(SpedComp, FullPathAsFileNameSetsPathAndName)
{
    TDAZuSPEDFiscal sped;
    // A name that includes folders is split at the last separator, and the path part replaces the
    // current path.
    sped.SetArquivo("/tmp/sped/Sped/11222333000181-SF-012024.txt");
    EXPECT_EQ(sped.Path(), "/tmp/sped/Sped/");
    EXPECT_EQ(sped.Arquivo(), "11222333000181-SF-012024.txt");
    // The path is trimmed and gets a closing separator, so a file name can be appended to it
    // directly.
    sped.SetPath("  /tmp/outra  ");
    EXPECT_EQ(sped.Path(), "/tmp/outra/");
    EXPECT_THROW(sped.SetPath(""), EDAZuSPEDFiscalException);
    EXPECT_THROW(sped.SetDelimitador(""), EDAZuSPEDFiscalException);
    try {
        sped.SetCurMascara("");
        FAIL() << "no exception";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), "Campo não pode ser vazio! Para deixar sem mascara digite #");
    }
}

TEST(SpedComp, SecondGenerationKeepsThePeriodOnTheHeader)
{
    Gerador g;
    g.salva();
    // Registers are cleared after each generation; the period is not asked for again.
    g.periodo(QDate(2024, 1, 1));
    // With the header's own start date emptied, the 01012024 expected below can only come from the
    // period set on the component.
    g.sped.Bloco_0().Registro0000().DT_INI = QDate();
    const QStringList linhas = Gerador::linhas(g.salva());
    EXPECT_TRUE(linhas.first().startsWith("|0000|019|0|01012024|31012024|")) << linhas.first().toStdString();
}

TEST(SpedComp, FailedGenerationLeavesNoFile)
{
    Gerador g;
    {
        // An older file under the final name. The inner scope closes it before the generation
        // starts, so its content is on disk and no handle stays open.
        QFile antigo(g.dir.file("sped.txt"));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("|0000|antigo|\r\n");
    }
    // A small buffer lets the lines ahead of the bad register reach the disk, so the clean-up has
    // something to remove.
    g.sped.SetLinhasBuffer(2);
    g.sped.Bloco_0().Registro0001New()->IND_MOV = imComDados;
    // Text in a numeric field makes the 0200 line fail while it is being built, after 0000 and
    // 0001 have been produced.
    g.sped.Bloco_0().Registro0200New()->ALIQ_ICMS = QVariant(QStringLiteral("dezoito"));
    EXPECT_THROW(g.sped.SaveFileTXT(), EDAZuTXTClassErro);
    // The older file goes too: after a failure, nothing under the final name can be mistaken for
    // the new result.
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt")));
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt.tmp")));
    EXPECT_EQ(g.sped.Bloco_0().Registro0001().Registro0200.Count(), 0);
    EXPECT_FALSE(g.sped.Inicializado());
}

TEST(SpedComp, MissingFolderFailsAndStillClears)
{
    Gerador g;
    // The folder does not exist, so the failure comes from the file system and arrives as
    // base::Error instead of the component's own exception. The registers must be cleared on this
    // route as well.
    g.sped.SetArquivo(g.dir.file("nao-existe/sped.txt"));
    g.sped.SetLinhasBuffer(1);
    g.sped.Bloco_0().Registro0000New()->NOME = "X";
    EXPECT_THROW(g.sped.SaveFileTXT(), base::Error);
    EXPECT_TRUE(g.sped.Bloco_0().Registro0000().NOME.isEmpty());
}

// No dates or file name are set either, so the message shows that the missing IniciaGeracao is
// what a block writer reports.
TEST(SpedComp, BlockWriterBeforeStartRaises)
{
    TDAZuSPEDFiscal sped;
    try {
        sped.WriteBloco_B();
        FAIL() << "no exception";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), "Métodos \"IniciaGeracao\" não foi executado");
    }
}

TEST(SpedComp, BlockByBlockWritesTheSameFile)
{
    Gerador g;
    g.sped.IniciaGeracao();
    // Asking for block 9 also writes the blocks before it, so this single call completes the file.
    g.sped.WriteBloco_9();
    EXPECT_EQ(testsped::leArquivo(g.dir.file("sped.txt")), crlf(kMinimo2024));
    EXPECT_EQ(g.sped.Bloco_0().Registro0000().NOME, "EMPRESA TESTE LTDA"); // nothing cleared
    g.sped.WriteBloco_H(); // every block is written: nothing happens
    // Ends the generation. The file is already complete, so it stays on disk while the registers
    // are cleared; a generation cancelled halfway loses its file instead.
    g.sped.CancelaGeracao();
    EXPECT_TRUE(g.sped.Bloco_0().Registro0000().NOME.isEmpty());
    EXPECT_TRUE(QFile::exists(g.dir.file("sped.txt")));
}

TEST(SpedComp, CancelledGenerationDropsTheUnfinishedFile)
{
    Gerador g;
    g.sped.SetLinhasBuffer(1);
    g.sped.IniciaGeracao();
    // Stops at block E, so the file has no closing block when it is cancelled.
    g.sped.WriteBloco_E();
    g.sped.CancelaGeracao();
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt")));
    EXPECT_FALSE(QFile::exists(g.dir.file("sped.txt.tmp")));
}

TEST(SpedComp, CallbackLinesAreCountedWhereverTheyGo)
{
    Gerador g;
    g.sped.Bloco_0().Registro0001New()->IND_MOV = imComDados;
    g.sped.Bloco_0().Registro0200New()->COD_ITEM = "1";
    g.sped.Bloco_0().Registro0200New()->COD_ITEM = "2";
    g.sped.Bloco_0().OnBeforeWriteRegistro0200 = [](QString &l) { l = "|0190|UN|UNIDADE"; };
    // Emptying the line drops it from the file. Two items are created, but the second one's line
    // is cleared, so the 9900 entry for 0200 must say 1. The 0190 line put in by the other
    // callback needs its own entry, although no 0190 register was created.
    g.sped.Bloco_0().OnWriteRegistro0200 = [](QString &l) {
        if (l.startsWith("|0200|2|"))
            l.clear();
    };
    const QByteArray bytes = g.salva();
    EXPECT_EQ(testsped::confereArquivo(bytes), QStringList());
    const QStringList linhas = Gerador::linhas(bytes);
    EXPECT_TRUE(linhas.contains("|9900|0200|1|"));
    EXPECT_TRUE(linhas.contains("|9900|0190|1|"));
}

// The counters of blocks 0 and H after a file written block by block (the generation not yet
// ended, so they still hold this file's numbers): each equals the lines of its register.
TEST(SpedComp, BlockCountersMatchTheLinesOfTheFile)
{
    Gerador g;
    TBloco_0 &b0 = g.sped.Bloco_0();
    b0.Registro0001New()->IND_MOV = imComDados;
    b0.Registro0015New()->UF_ST = "RJ";
    for (const char *cod : {"1", "2"})
        b0.Registro0150New()->COD_PART = cod;
    // The New calls name no parent, so the order of the calls is what places a child: this one
    // follows the second participant, and the registers from 0205 to 0221 follow the item P1.
    b0.Registro0175New()->DT_ALT = QDate(2024, 1, 10);
    b0.Registro0190New()->UNID = "UN";
    b0.Registro0200New()->COD_ITEM = "P1";
    b0.Registro0205New();
    b0.Registro0206New();
    b0.Registro0210New();
    b0.Registro0220New();
    b0.Registro0220New();
    b0.Registro0221New();
    b0.Registro0300New();
    TRegistro0305 *uso = b0.Registro0305New();
    uso->COD_CCUS = "CC";
    uso->FUNC = "VENDAS";
    b0.Registro0400New();
    b0.Registro0450New();
    b0.Registro0460New();
    b0.Registro0500New();
    b0.Registro0600New();
    TBloco_H &h = g.sped.Bloco_H();
    h.RegistroH001New()->IND_MOV = imComDados;
    h.RegistroH005New()->DT_INV = QDate(2023, 12, 31);
    for (const char *cod : {"P1", "P2"}) {
        h.RegistroH010New()->COD_ITEM = cod;
        // One H020 inside each turn of the loop gives both items a child, so its counter has to
        // add up over two parents. H011 and H030 come after the loop and appear once.
        h.RegistroH020New();
    }
    h.RegistroH011New();
    h.RegistroH030New();

    g.sped.IniciaGeracao();
    g.sped.WriteBloco_9();
    const QByteArray bytes = testsped::leArquivo(g.dir.file("sped.txt"));
    // The counters are read here, after the write and before CancelaGeracao. Earlier they would
    // not describe this file, and later they would be zero.
    const std::pair<const char *, int> contadores[] = {
        {"0005", b0.Registro0005Count()}, {"0015", b0.Registro0015Count()}, {"0150", b0.Registro0150Count()},
        {"0175", b0.Registro0175Count()}, {"0190", b0.Registro0190Count()}, {"0200", b0.Registro0200Count()},
        {"0205", b0.Registro0205Count()}, {"0206", b0.Registro0206Count()}, {"0210", b0.Registro0210Count()},
        {"0220", b0.Registro0220Count()}, {"0221", b0.Registro0221Count()}, {"0400", b0.Registro0400Count()},
        {"0300", b0.Registro0300Count()}, {"0305", b0.Registro0305Count()}, {"0450", b0.Registro0450Count()},
        {"0460", b0.Registro0460Count()}, {"0500", b0.Registro0500Count()}, {"0600", b0.Registro0600Count()},
        {"H005", h.RegistroH005Count()},  {"H010", h.RegistroH010Count()},  {"H020", h.RegistroH020Count()},
        {"H011", h.RegistroH011Count()},  {"H030", h.RegistroH030Count()},
    };
    for (const auto &[registro, contador] : contadores) {
        SCOPED_TRACE(registro);
        // Without this check, a register that was never written would pass, since a counter of 0
        // equals 0 lines.
        EXPECT_GT(contador, 0);
        EXPECT_EQ(contador, testsped::linhasDoRegistro(bytes, registro).size());
    }
    // Fixed numbers for registers created twice, independent of the helper that finds the lines in
    // the bytes.
    EXPECT_EQ(b0.Registro0150Count(), 2);
    EXPECT_EQ(b0.Registro0220Count(), 2);
    EXPECT_EQ(h.RegistroH020Count(), 2);
    g.sped.CancelaGeracao();
    EXPECT_EQ(b0.Registro0150Count(), 0);
    EXPECT_EQ(h.RegistroH010Count(), 0);
}
