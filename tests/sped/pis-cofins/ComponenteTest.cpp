// The SPED Contribuições component: the minimal file against its golden copy, the block order and
// date gates, block 9 counting the lines actually written, start checks and clean-up.
#include "GeradorPisCofins.h"

#include "platform/base/Clock.h"

#include <QFile>

using namespace testpiscofins;

namespace {

// The ASSERT_TRUE inside stops only this helper, not the test that called it, and it compiles here
// only because the function returns void.
void escreve(const QString &path, const QByteArray &bytes)
{
    // WriteOnly truncates what was there, and the destructor closes the file on return, so the
    // bytes are on disk before the test goes on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Reduces each line to its register code, field 1 between the delimiters: "|A001|1|" becomes
// "A001". Order and repeats are kept, so the result can be compared with an expected sequence.
QStringList registros(const QStringList &linhas)
{
    QStringList out;
    for (const QString &l : linhas)
        out << campo(l, 1);
    return out;
}

} // namespace

// Block 0 with only 0000, 0001 and 0110, every other block without data, a period of 2014: the
// hand-checked file of 43 lines, byte for byte (Windows-1252, CR LF, no byte-order mark).
TEST(SpedPisCofinsComponente, MinimalFile_MatchesGoldenFileByteForByte)
{
    // The 43 lines are 4 of block 0 (0000, 0001, 0110, 0990), 14 that open and close A, C, D, F,
    // M, P and 1, then 9001, one 9900 for each of the 22 registers used, 9990 and 9999. The 22 are
    // those 18 plus 9001, 9900, 9990 and 9999 themselves.
    Gerador g(QDate(2014, 1, 1));
    const QByteArray bytes = g.salva();
    const QByteArray esperado = dadosDeTeste("bloco0-minimo.txt");
    // A golden file that came back empty stops the test here, so that it cannot count as equal to
    // an empty result.
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(bytes, esperado);
    EXPECT_EQ(bytes.count("\r\n"), 43);
    // The same number as for CR LF means that every LF has its CR: one bare LF would make this
    // count 44 while the one above stays at 43.
    EXPECT_EQ(bytes.count('\n'), 43);
    EXPECT_TRUE(bytes.endsWith("|9999|43|\r\n"));
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the A
    // and D of "ADOS" would become part of it. 0xC7 is the single Windows-1252 byte of "Ç", which
    // UTF-8 would write as two bytes.
    EXPECT_TRUE(bytes.contains("CAL\xC7" "ADOS"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(confereArquivo(bytes), QStringList());
    // No side file with the ".tmp" suffix may stay behind once the save has succeeded.
    EXPECT_FALSE(QFile::exists(g.arquivo() + ".tmp"));
    EXPECT_EQ(g.erros, QStringList());
}

TEST(SpedPisCofinsComponente, ExistingFile_IsReplacedNotAppendedTo)
{
    Gerador g;
    // 100 lines of 15 bytes put 1500 bytes of old content in the way. Appending, or overwriting
    // only the beginning, would leave some of them and break the byte comparison. The default
    // period has to match the golden file as well, since no date is passed.
    escreve(g.arquivo(), QByteArray("|LIXO|ANTIGO|\r\n").repeated(100));
    const QByteArray bytes = g.salva();
    EXPECT_EQ(bytes, dadosDeTeste("bloco0-minimo.txt"));
}

TEST(SpedPisCofinsComponente, EmptyBlocks_AreFramedInFileOrderWithoutBlockI)
{
    Gerador g(QDate(2024, 3, 1));
    const QStringList linhas = g.salvaLinhas();
    const QStringList esperado{"0000", "0001", "0110", "0990", "A001", "A990", "C001", "C990", "D001", "D990",
                               "F001", "F990", "M001", "M990", "P001", "P990", "1001", "1990", "9001"};
    // Only the first 19 codes are compared. The list stops at 9001, because what follows in block
    // 9 depends on which registers were written.
    EXPECT_EQ(registros(linhas).mid(0, esperado.size()), esperado);
    EXPECT_TRUE(doRegistro(linhas, "I001").isEmpty());
    // The indicator 1 marks a block opened without data; with data it is 0.
    EXPECT_EQ(doRegistro(linhas, "P001"), QStringList{"|P001|1|"});
}

// From 2025 block P is no longer part of the file: no line of it, no 9900 entry, and 9999 still
// equals the lines of the file.
TEST(SpedPisCofinsComponente, PeriodFrom2025_LeavesBlockPOut)
{
    Gerador g(QDate(2025, 1, 1));
    // Block P is given data on purpose, so that the period alone can be what keeps it out.
    g.sped.Bloco_P().RegistroP001New()->IND_MOV = imComDados;
    const QStringList linhas = g.salvaLinhas();
    for (const QString &l : linhas)
        EXPECT_FALSE(l.startsWith("|P") || l.startsWith("|9900|P")) << l.toStdString();
    // The total includes the 9999 line itself, so it must equal the size of the whole list.
    EXPECT_EQ(linhas.last(), QString("|9999|%1|").arg(linhas.size()));
    EXPECT_EQ(linhas.size(), 39); // 43 less P001, P990 and their two 9900 lines
}

TEST(SpedPisCofinsComponente, BlockI_IsWrittenOnlyFrom2014AndWithData)
{
    // The cases change one condition at a time: December 2013 with data fails on the date alone,
    // January 2014 without data fails on the data alone, and January 2014 with data meets both.
    // The 2 in I990 counts I001 and I990 itself.
    struct Caso {
        QDate inicio;
        bool comDados;
        QStringList esperado;
    } casos[] = {
        {QDate(2013, 12, 1), true, {}},
        {QDate(2014, 1, 1), true, {"|I001|0|", "|I990|2|"}},
        {QDate(2014, 1, 1), false, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString() + (c.comDados ? " com dados" : " sem dados"));
        Gerador g(c.inicio);
        g.sped.Bloco_I().RegistroI001New()->IND_MOV = c.comDados ? imComDados : imSemDados;
        const QStringList linhas = g.salvaLinhas();
        // Both lists are empty when the block is left out, so one comparison covers the opening
        // and the closing line, and also catches one written without the other.
        QStringList blocoI = doRegistro(linhas, "I001") + doRegistro(linhas, "I990");
        EXPECT_EQ(blocoI, c.esperado);
        // Block I comes between F and M.
        if (!c.esperado.isEmpty()) {
            // F has no data here and closes with "|F990|2|", so I001 must be the very next line.
            // The check is skipped for cases without block I, where the search for I001 finds
            // nothing.
            EXPECT_EQ(linhas.indexOf("|I001|0|"), linhas.indexOf("|F990|2|") + 1);
        }
    }
}

// Block P with data needs an establishment under the revenue contribution (0145): without one it
// is left out, and the caller is told instead of losing it silently.
TEST(SpedPisCofinsComponente, BlockPWithDataWithout0145_IsLeftOutAndReported)
{
    // December 2024 is the last month in which block P exists, so the date cannot be the reason
    // for its absence.
    Gerador g(QDate(2024, 12, 1));
    g.sped.Bloco_P().RegistroP001New()->IND_MOV = imComDados;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_TRUE(doRegistro(linhas, "P001").isEmpty());
    // Counting one exact text checks that the notice comes once and not again for other registers
    // of the block.
    EXPECT_EQ(g.erros.count("(P-001) O bloco P tem dados, mas o bloco 0 não tem nenhum registro 0145: o bloco P "
                            "não foi gravado no arquivo!"), 1);
}

TEST(SpedPisCofinsComponente, BlockPWithDataAnd0145_IsWritten)
{
    Gerador g(QDate(2024, 12, 1));
    g.estabelecimento();
    // The 0145 is the only difference in substance from the test before, and it turns the outcome
    // round: P001 appears with indicator 0 and no message is raised.
    g.sped.Bloco_0().Registro0145New()->COD_INC_TRIB = "1";
    g.sped.Bloco_P().RegistroP001New()->IND_MOV = imComDados;
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "P001"), QStringList{"|P001|0|"});
    EXPECT_EQ(doRegistro(linhas, "9900").filter("|0145|"), QStringList{"|9900|0145|1|"});
    EXPECT_EQ(g.erros, QStringList());
}

TEST(SpedPisCofinsComponente, StartWithoutDateOrPath_RaisesBeforeTouchingTheFile)
{
    // Each case spoils one setting of an otherwise complete writer. File and folder are set to
    // blanks rather than to an empty text, so the check has to treat blanks as missing.
    struct Caso {
        const char *nome;
        std::function<void(TDAZuSPEDPisCofins &)> prepara;
        QString mensagem;
    } casos[] = {
        {"sem data inicial", [](TDAZuSPEDPisCofins &s) { s.SetDT_INI(QDate()); },
         "Informe a data inicial das informações contidas no arquivo!"},
        {"sem data final", [](TDAZuSPEDPisCofins &s) { s.SetDT_FIN(QDate()); },
         "Informe a data final das informações contidas no arquivo!"},
        {"sem arquivo", [](TDAZuSPEDPisCofins &s) { s.SetArquivo("   "); },
         "Caminho ou nome do arquivo não informado!"},
        {"sem caminho", [](TDAZuSPEDPisCofins &s) { s.SetPath("  "); },
         "Caminho ou nome do arquivo não informado!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerador g;
        // The old content is the witness: if the writer opened or replaced the file before its
        // checks, these bytes would be gone when they are read back below.
        escreve(g.arquivo(), "ANTIGO\r\n");
        c.prepara(g.sped);
        // mensagemDe runs the call and gives back the text of the exception of the named type, so
        // type and message are checked together.
        EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.SaveFileTXT(); }), c.mensagem);
        EXPECT_EQ(leArquivo(g.arquivo()), QByteArray("ANTIGO\r\n"));
    }
}

TEST(SpedPisCofinsComponente, InitialChecks_ReachOnErrorAndTheFileIsStillWritten)
{
    // The clock is fixed at 10 May 2024 because one check compares the final date with today, and
    // its message quotes that day. On the real clock the result would change with the date of the
    // run.
    base::ClockOverride relogio(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
    // Each period breaks one rule only. 29 February 2024 is the last day of a leap-year month, so
    // the third case passes the last-day check and fails just for ending before 1 March. 31 May is
    // later than the fixed 10 May, while April 2024 is wholly past and gives no message.
    struct Caso {
        QDate inicio, fim;
        QStringList mensagens;
    } casos[] = {
        {QDate(2024, 3, 2), QDate(2024, 3, 31),
         {"CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"}},
        {QDate(2024, 3, 1), QDate(2024, 3, 30),
         {"CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"}},
        {QDate(2024, 3, 1), QDate(2024, 2, 29),
         {"CHECAGEM INICIAL: A data final deve se maior que a data inicial!"}},
        {QDate(2024, 5, 1), QDate(2024, 5, 31),
         {"CHECAGEM INICIAL: A data final \"31/05/2024\" não pode ser superior a data atual \"10/05/2024\"!"}},
        {QDate(2024, 4, 1), QDate(2024, 4, 30), {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fim.toString(Qt::ISODate).toStdString());
        Gerador g(c.inicio);
        // The constructor sets a period from the start date, so the final date must be replaced
        // after it.
        g.sped.SetDT_FIN(c.fim);
        g.salvaLinhas();
        // Equality, not a search, so a second message for the same period would fail the case.
        EXPECT_EQ(g.erros, c.mensagens);
        EXPECT_TRUE(QFile::exists(g.arquivo()));
    }
}

// Without OnError the check messages are still kept for the caller: those of the start checks,
// of the blocks and of the component, and only those of the last generation.
TEST(SpedPisCofinsComponente, MessagesAreKeptForTheCallerWithoutOnError)
{
    base::ClockOverride relogio(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    Gerador g(QDate(2024, 12, 1));
    // An empty function takes the callback away, so g.erros must stay empty and the list kept by
    // the writer is the only place for the messages.
    g.sped.SetOnError({});
    g.sped.SetDT_FIN(QDate(2024, 12, 30));
    // The check digits for this number are 81, so the ending 82 makes it invalid and brings a
    // message from block 0.
    g.sped.Bloco_0().Registro0000().CNPJ = "11222333000182";
    g.sped.Bloco_P().RegistroP001New()->IND_MOV = imComDados;
    g.salvaLinhas();
    // The list keeps the order in which the messages arise: start checks, then block 0, then the
    // component on reaching block P.
    EXPECT_EQ(g.sped.MensagensGeracao(),
              QStringList({"CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!",
                           "(0-0000) ENTIDADE: O CNPJ \"11222333000182\" digitado é inválido!",
                           "(P-001) O bloco P tem dados, mas o bloco 0 não tem nenhum registro 0145: o bloco P "
                           "não foi gravado no arquivo!"}));
    EXPECT_EQ(g.erros, QStringList());

    // The second run has a full, past month and no leftover data, so it has nothing to report. An
    // empty list shows that the three messages of the first run were dropped.
    g.periodo(QDate(2024, 12, 1));
    g.salvaLinhas();
    EXPECT_EQ(g.sped.MensagensGeracao(), QStringList());
}

TEST(SpedPisCofinsComponente, WriteBlockWithoutStart_Raises)
{
    Gerador g;
    // The block writers may be called directly only after IniciaGeracao; otherwise they raise
    // instead of writing.
    EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.WriteBloco_C(false); }),
              "Métodos \"IniciaGeracao\" não foi executado");
}

// After a generation every register is new and empty; the settings and the period survive, and the
// header keeps the period, so a second run without refilling still writes a consistent file.
TEST(SpedPisCofinsComponente, AfterGeneration_RegistersAreEmptiedAndSettingsKept)
{
    Gerador g(QDate(2024, 3, 1));
    // 7 is set only to be recognised after the run, where it shows that emptying the registers
    // does not reset the settings.
    g.sped.SetLinhasBuffer(7);
    g.estabelecimento();
    g.sped.Bloco_0().Registro0150New()->NOME = "P";
    g.blocoC()->RegistroC100.New();
    g.sped.Bloco_D().RegistroD001New()->IND_MOV = imComDados;
    g.salvaLinhas();

    EXPECT_EQ(g.sped.Bloco_0().Registro0001().Registro0140.Count(), 0);
    EXPECT_EQ(g.sped.Bloco_0().Registro0001().IND_MOV, imComDados);
    EXPECT_EQ(g.sped.Bloco_C().RegistroC001().RegistroC010.Count(), 0);
    // The casts bring eight unrelated pointer types to their common base, which the braced list
    // needs to have one element type. Blocks 0 and 9 are checked apart, since their openings stay
    // marked with data.
    for (TOpenBlocos *b : {(TOpenBlocos *)g.sped.Bloco_A().RegistroA001New(), (TOpenBlocos *)g.sped.Bloco_C().RegistroC001New(),
                           (TOpenBlocos *)g.sped.Bloco_D().RegistroD001New(), (TOpenBlocos *)g.sped.Bloco_F().RegistroF001New(),
                           (TOpenBlocos *)g.sped.Bloco_I().RegistroI001New(), (TOpenBlocos *)g.sped.Bloco_M().RegistroM001New(),
                           (TOpenBlocos *)g.sped.Bloco_P().RegistroP001New(), (TOpenBlocos *)g.sped.Bloco_1().Registro1001New()})
        EXPECT_EQ(b->IND_MOV, imSemDados);
    EXPECT_EQ(g.sped.Bloco_9().Registro9001().IND_MOV, imComDados);
    EXPECT_EQ(g.sped.Bloco_0().Registro0000().DT_INI, QDate(2024, 3, 1));
    EXPECT_EQ(g.sped.LinhasBuffer(), 7);
    EXPECT_EQ(g.sped.Delimitador(), "|");
    EXPECT_EQ(g.sped.DT_FIN(), QDate(2024, 3, 31));

    const QStringList segunda = g.salvaLinhas();
    // The header repeats the period as day, month and year, though nothing was filled in again,
    // while the company fields are blank.
    EXPECT_EQ(segunda.first(), "|0000|001|0|0||01032024|31032024||||0000000||00|0|");
    // March 2024 frames block P and has no block I, so an empty run gives the same 43 lines as the
    // minimal file.
    EXPECT_EQ(segunda.size(), 43);
}

// A generation that stops on an error leaves no file that looks finished, and the next one
// starts clean: no register of the failed run is written twice.
TEST(SpedPisCofinsComponente, FailedGeneration_LeavesNoFileAndTheNextStartsClean)
{
    Gerador g;
    // The version enumeration ends far below 42. The cast accepts the value, and the error comes
    // only when the header is converted to text during the save.
    g.sped.Bloco_0().Registro0000New()->COD_VER = static_cast<TDAZuCodVer>(42);
    EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { g.sped.SaveFileTXT(); }),
              "Valor informado inválido para ser convertido em TDAZuCodVer");
    EXPECT_FALSE(QFile::exists(g.arquivo()));
    EXPECT_FALSE(QFile::exists(g.arquivo() + ".tmp"));

    // The period is set anew before the retry. Equality with the golden file then shows that the
    // invalid version went with the failed run.
    g.periodo(QDate(2014, 1, 1));
    EXPECT_EQ(g.salva(), dadosDeTeste("bloco0-minimo.txt"));
}

// A caller that starts the generation, fails while filling and starts again in the same window
// clears the writer first; the new run is then started afresh and writes each register once.
TEST(SpedPisCofinsComponente, ClearAfterFailedFill_StartsTheNextGenerationAfresh)
{
    Gerador g;
    g.sped.IniciaGeracao();
    g.estabelecimento();
    g.sped.Bloco_0().Registro0150New()->COD_PART = "1";
    // Stands for the clean-up after a failed fill: without it the establishment and participant
    // "1" would still be there when the second filling adds its own.
    g.sped.LimpaRegistros();

    g.periodo(QDate(2014, 1, 1));
    g.estabelecimento();
    g.sped.Bloco_0().Registro0150New()->COD_PART = "2";
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(doRegistro(linhas, "0150").size(), 1);
    EXPECT_EQ(doRegistro(linhas, "0140").size(), 1);
    EXPECT_EQ(doRegistro(linhas, "0000").size(), 1);
}

TEST(SpedPisCofinsComponente, MissingFolder_PassesTheFileErrorAndEmptiesRegisters)
{
    Gerador g;
    g.sped.SetPath(g.dir.file("nao-existe"));
    g.estabelecimento();
    EXPECT_THROW(g.sped.SaveFileTXT(), base::Error);
    // The registers are emptied even though the file could not be created, so a caller must fill
    // them again before retrying.
    EXPECT_EQ(g.sped.Bloco_0().Registro0001().Registro0140.Count(), 0);
    g.sped.SetPath(g.dir.path());
    g.periodo(QDate(2014, 1, 1));
    EXPECT_EQ(g.salva(), dadosDeTeste("bloco0-minimo.txt"));
}

TEST(SpedPisCofinsComponente, SmallLineBuffer_WritesTheSameFile)
{
    Gerador g;
    g.sped.SetLinhasBuffer(-5);
    // A negative size is raised to 0 rather than refused.
    EXPECT_EQ(g.sped.LinhasBuffer(), 0);
    // 43 lines are 14 groups of 3 and one more, so the incomplete last group has to reach the file
    // too.
    g.sped.SetLinhasBuffer(3);
    EXPECT_EQ(g.salva(), dadosDeTeste("bloco0-minimo.txt"));
}

TEST(SpedPisCofinsComponente, PathAndFileSetters_SplitFolderAndName)
{
    TDAZuSPEDPisCofins s;
    EXPECT_TRUE(s.Path().endsWith('/'));
    // The setter trims the blanks and adds the final slash, so folder and name can simply be
    // joined.
    s.SetPath(" /tmp/sped ");
    EXPECT_EQ(s.Path(), "/tmp/sped/");
    s.SetArquivo("/var/data/12345_SPC_3_2024.txt");
    EXPECT_EQ(s.Arquivo(), "12345_SPC_3_2024.txt");
    EXPECT_EQ(s.Path(), "/var/data/");
    // A name without a folder leaves the earlier folder as it was; only a full path, as above,
    // changes both.
    s.SetArquivo("outro.txt");
    EXPECT_EQ(s.Path(), "/var/data/");
    s.SetDelimitador(";");
    // Setting the delimiter on the writer must reach the blocks, here one in the middle and the
    // last one.
    EXPECT_EQ(s.Bloco_C().Delimitador(), ";");
    EXPECT_EQ(s.Bloco_9().Delimitador(), ";");
    EXPECT_EQ(s.CurMascara(), "#0.00");
    EXPECT_TRUE(s.TrimString());
    EXPECT_FALSE(s.ReplaceDelimitador());
}

// Money goes through the mask with the writer's own decimal separator; decimal fields always
// carry a comma. Nothing outside the writer changes either.
TEST(SpedPisCofinsComponente, MoneyUsesTheWritersSeparatorAndDecimalsAlwaysAComma)
{
    for (QChar separador : {QChar(u','), QChar(u'.')}) {
        SCOPED_TRACE(QString(separador).toStdString());
        Gerador g;
        g.sped.SetDecimalSeparator(separador);
        g.sped.Bloco_0().Registro0110New()->IND_APRO_CRED = indMetodoDeRateioProporcional;
        // The mask "#0.00" fills up to two decimals, so 1234,5 becomes "1234,50" or "1234.50"
        // depending on the separator of this pass.
        g.sped.Bloco_0().Registro0111New()->REC_BRU_TOTAL = valor("1234,5");
        g.sped.Bloco_0().Registro0900New()->REC_TOTAL_BLOCO_A = 1234.5;
        const QStringList linhas = g.salvaLinhas();
        EXPECT_EQ(campo(doRegistro(linhas, "0111").value(0), 6), QString("1234") + separador + "50");
        EXPECT_EQ(campo(doRegistro(linhas, "0900").value(0), 2), "1234,50");
    }
    TDAZuSPEDPisCofins padrao;
    EXPECT_EQ(padrao.DecimalSeparator(), u',');
}

// The counters of blocks 0 and C after a file written block by block (the generation not yet
// ended, so they still hold this file's numbers): each equals the lines of its register, and the
// registers nobody filled count none.
TEST(SpedPisCofinsComponente, BlockCounters_MatchTheLinesOfTheFile)
{
    Gerador g(QDate(2024, 3, 1));
    TBloco_0 &b0 = g.sped.Bloco_0();
    b0.Registro0035New()->COD_SCP = "1";
    b0.Registro0100New()->NOME = "ESCRITORIO";
    // Nothing in this test calls Registro0111New, yet 0111 is expected among the filled registers
    // below. The proportional method set here is the one that the money test pairs with 0111.
    b0.Registro0110New()->IND_APRO_CRED = indMetodoDeRateioProporcional;
    b0.Registro0120New()->MES_DISPENSA = "012024";
    g.estabelecimento();
    b0.Registro0145New()->COD_INC_TRIB = "1";
    // Two participants, like the two C170 further down, tell a real count from a mere "present"
    // flag.
    for (const char *cod : {"1", "2"})
        b0.Registro0150New()->COD_PART = cod;
    b0.Registro0190New()->UNID = "UN";
    b0.Registro0200New()->COD_ITEM = "P1";
    b0.Registro0205New();
    b0.Registro0206New()->COD_COMB = "320102001";
    b0.Registro0208New()->COD_TAB = codIndTabIV;
    b0.Registro0400New();
    b0.Registro0450New();
    b0.Registro0500New();
    b0.Registro0600New();
    b0.Registro0900New();
    TBloco_C &c = g.sped.Bloco_C();
    g.blocoC();
    c.RegistroC100New();
    c.RegistroC110New();
    c.RegistroC111New();
    c.RegistroC120New();
    c.RegistroC170New();
    c.RegistroC170New();
    c.RegistroC175New();
    c.RegistroC180New();
    c.RegistroC181New();
    c.RegistroC185New();
    c.RegistroC188New();
    c.RegistroC190New();
    c.RegistroC191New();
    c.RegistroC195New();
    c.RegistroC198New();
    c.RegistroC199New();

    g.sped.IniciaGeracao();
    // Asking for block 9 is enough to get the lines of the earlier blocks into the file.
    // SaveFileTXT is not used because it ends the generation and empties the registers.
    g.sped.WriteBloco_9();
    // Latin-1 gives one character per byte, which is enough for the ASCII register codes. The
    // split leaves an empty last entry after the final CR LF, which belongs to no register.
    const QStringList linhas = QString::fromLatin1(leArquivo(g.arquivo())).split(QStringLiteral("\r\n"));
// Builds the name and the call from one token, so they cannot drift apart: CONTADOR(b0, 0150)
// gives {"0150", b0.Registro0150Count()}. Codes such as 0208 never stand as numbers, where the 8
// would make them invalid octal.
#define CONTADOR(bloco, registro) {#registro, bloco.Registro##registro##Count()}
    // The counters are read here, while the array is built, so the later clearing does not touch
    // these values.
    const std::pair<const char *, int> preenchidos[] = {
        CONTADOR(b0, 0035), CONTADOR(b0, 0100), CONTADOR(b0, 0110), CONTADOR(b0, 0111), CONTADOR(b0, 0120),
        CONTADOR(b0, 0140), CONTADOR(b0, 0145), CONTADOR(b0, 0150), CONTADOR(b0, 0190), CONTADOR(b0, 0200),
        CONTADOR(b0, 0205), CONTADOR(b0, 0206), CONTADOR(b0, 0208), CONTADOR(b0, 0400), CONTADOR(b0, 0450),
        CONTADOR(b0, 0500), CONTADOR(b0, 0600), CONTADOR(b0, 0900), CONTADOR(c, C010),  CONTADOR(c, C100),
        CONTADOR(c, C110),  CONTADOR(c, C111),  CONTADOR(c, C120),  CONTADOR(c, C170),  CONTADOR(c, C175),
        CONTADOR(c, C180),  CONTADOR(c, C181),  CONTADOR(c, C185),  CONTADOR(c, C188),  CONTADOR(c, C190),
        CONTADOR(c, C191),  CONTADOR(c, C195),  CONTADOR(c, C198),  CONTADOR(c, C199),
    };
    const std::pair<const char *, int> vazios[] = {
        CONTADOR(c, C380), CONTADOR(c, C381), CONTADOR(c, C385), CONTADOR(c, C395), CONTADOR(c, C396),
        CONTADOR(c, C400), CONTADOR(c, C405), CONTADOR(c, C481), CONTADOR(c, C485), CONTADOR(c, C489),
        CONTADOR(c, C490), CONTADOR(c, C491), CONTADOR(c, C495), CONTADOR(c, C499), CONTADOR(c, C500),
        CONTADOR(c, C501), CONTADOR(c, C505), CONTADOR(c, C509), CONTADOR(c, C600), CONTADOR(c, C601),
        CONTADOR(c, C605), CONTADOR(c, C609), CONTADOR(c, C800), CONTADOR(c, C810), CONTADOR(c, C820),
        CONTADOR(c, C830), CONTADOR(c, C860), CONTADOR(c, C870), CONTADOR(c, C880), CONTADOR(c, C890),
    };
#undef CONTADOR
    for (const auto &[registro, contador] : preenchidos) {
        SCOPED_TRACE(registro);
        // Zero is ruled out first, because a register missing from both the counter and the file
        // would pass the equality below as 0 and 0.
        EXPECT_GT(contador, 0);
        EXPECT_EQ(contador, doRegistro(linhas, registro).size());
    }
    for (const auto &[registro, contador] : vazios)
        EXPECT_EQ(contador, 0) << registro;
    EXPECT_EQ(b0.Registro0150Count(), 2);
    EXPECT_EQ(c.RegistroC170Count(), 2);
    // Clearing must reset the counters as well. The references b0 and c are used again after it,
    // so the block objects themselves have to outlive the clearing.
    g.sped.LimpaRegistros();
    EXPECT_EQ(b0.Registro0150Count(), 0);
    EXPECT_EQ(c.RegistroC170Count(), 0);
}
