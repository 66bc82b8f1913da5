// The SPED text writer base: every write form, the line buffer, the bytes of the file.
#include "sped/ArtefatoSPED.h"
#include "sped/common/TXTClass.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace sped;

namespace {

// The writer as the SPED components set it up.
struct Escritor : TDAZuTXTClass {
    using TDAZuTXTClass::mascaraDecimais;
    QStringList erros;
    Escritor()
    {
        SetDelimitador("|");
        SetTrimString(true);
        SetCurMascara("#0.00");
        SetOnError([this](const QString &m) { erros << m; });
    }
};

// The bytes of a file the writer wrote, checked as the validator reads them.
QByteArray conteudo(const QString &path)
{
    testsped::confereLatin1(path);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// One row per write form and edge case; `fill` builds the field on a fresh writer.
TEST(SpedTxt, EveryWriteFormGivesItsFieldText)
{
    struct Case {
        const char *nome;
        std::function<QString(Escritor &)> fill;
        QString esperado;
    } cases[] = {
        {"text", [](Escritor &w) { return w.LFill("ABC"); }, "|ABC"},
        {"text trims", [](Escritor &w) { return w.LFill("  ABC  "); }, "|ABC"},
        {"text empty", [](Escritor &w) { return w.LFill(""); }, "|"},
        {"text/8 empty stays empty", [](Escritor &w) { return w.LFill("", 8); }, "|"},
        {"text/8 blanks stay empty", [](Escritor &w) { return w.LFill("   ", 8); }, "|"},
        {"text/8 short pads", [](Escritor &w) { return w.LFill("1310100", 8); }, "|01310100"},
        {"text? empty", [](Escritor &w) { return w.LFill("", 0, true); }, "|"},
        {"text keeps delimiter", [](Escritor &w) { return w.LFill("A|B"); }, "|A|B"},
        {"text drops delimiter", [](Escritor &w) { w.SetReplaceDelimitador(true); return w.LFill("A|B"); }, "|AB"},
        {"int/7 too long stays whole", [](Escritor &w) { return w.LFill(98765432, 7); }, "|98765432"},
        {"int/7", [](Escritor &w) { return w.LFill(3550308, 7); }, "|3550308"},
        {"int/3 pads", [](Escritor &w) { return w.LFill(5, 3); }, "|005"},
        {"int zero", [](Escritor &w) { return w.LFill(0); }, "|0"},
        {"int? zero", [](Escritor &w) { return w.LFill(0, 3, true); }, "|"},
        {"int negative", [](Escritor &w) { return w.LFill(qint64(-12)); }, "|-12"},
        {"num", [](Escritor &w) { return w.LFill(1234.5, 0); }, "|1234,50"},
        {"num negative", [](Escritor &w) { return w.LFill(-0.5, 0); }, "|-0,50"},
        {"num zero", [](Escritor &w) { return w.LFill(0.0, 0); }, "|0,00"},
        {"num? zero", [](Escritor &w) { return w.LFill(0.0, 0, 2, true); }, "|"},
        {"num half away from zero", [](Escritor &w) { return w.LFill(2.675, 0); }, "|2,68"},
        {"num money exact", [](Escritor &w) { return w.LFill(base::Currency::fromRaw(-21250), 0); }, "|-2,13"},
        {"num separator of the writer", [](Escritor &w) { w.SetDecimalSeparator(u'.'); return w.LFill(1234.5, 0); }, "|1234.50"},
        {"num mask 6 decimals", [](Escritor &w) { return w.LFill(1.2345675, 0, 2, false, u'0', "#0.000000"); }, "|1,234568"},
        {"num mask 5 decimals, no double rounding", [](Escritor &w) { return w.LFill(0.000049, 0, 2, false, u'0', "#0.00000"); }, "|0,00005"},
        {"num mask #: implied decimals", [](Escritor &w) { return w.LFill(12.34, 8, 2, false, u'0', "#"); }, "|00001234"},
        {"num mask # null rounds to zero", [](Escritor &w) { return w.LFill(0.004, 8, 2, true, u'0', "#"); }, "|"},
        {"dec/3", [](Escritor &w) { return w.DFill(2.5, 3); }, "|2,500"},
        {"dec/3 whatever the separator", [](Escritor &w) { w.SetDecimalSeparator(u'.'); return w.DFill(2.5, 3); }, "|2,500"},
        {"dec/6", [](Escritor &w) { return w.DFill(1.234567, 6); }, "|1,234567"},
        {"dec/0", [](Escritor &w) { return w.DFill(2.5, 0); }, "|3"},
        {"dec/2? zero", [](Escritor &w) { return w.DFill(0, 2, true); }, "|"},
        {"dec negative", [](Escritor &w) { return w.DFill(-1.005, 2); }, "|-1,01"},
        {"date", [](Escritor &w) { return w.LFill(QDate(2024, 3, 1)); }, "|01032024"},
        {"date none", [](Escritor &w) { return w.LFill(QDate(), "ddmmyyyy", true); }, "|"},
        {"date none without null flag", [](Escritor &w) { return w.LFill(QDate()); }, "|"},
        {"rtext ? pads", [](Escritor &w) { return w.RFill("AB", 4, u'?'); }, "|AB??"},
        {"rtext ? inner blank", [](Escritor &w) { return w.RFill("A B", 3, u'?'); }, "|A?B"},
        {"rtext blanks", [](Escritor &w) { return w.RFill("AB", 4); }, "|AB  "},
        {"vnum absent", [](Escritor &w) { return w.VLFill(QVariant(), 0); }, "|"},
        {"vnum", [](Escritor &w) { return w.VLFill(QVariant(18.0), 0); }, "|18,00"},
        {"vnum money", [](Escritor &w) { return w.VLFill(QVariant::fromValue(base::Currency::fromRaw(12345)), 0); }, "|1,23"},
        {"vdec absent", [](Escritor &w) { return w.VDFill(QVariant(), 3); }, "|"},
        {"vdec zero", [](Escritor &w) { return w.VDFill(QVariant(0), 2); }, "|0,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        Escritor w;
        EXPECT_EQ(c.fill(w), c.esperado);
    }
}

TEST(SpedTxt, TooLongValueIsReportedNeverCut)
{
    Escritor w;
    EXPECT_EQ(w.LFill(98765432, 7), "|98765432");
    EXPECT_EQ(w.LFill("51020", 4), "|51020");
    ASSERT_EQ(w.erros.size(), 2);
    EXPECT_EQ(w.erros.at(0), "O valor \"98765432\" excede o tamanho de 7 caracteres do campo e foi gravado sem corte.");
    EXPECT_EQ(w.erros.at(1), "O valor \"51020\" excede o tamanho de 4 caracteres do campo e foi gravado sem corte.");
    // A fixed-width field cannot grow: cut, and said.
    EXPECT_EQ(w.RFill("ABCDE", 3), "|ABC");
    EXPECT_EQ(w.erros.size(), 3);
}

TEST(SpedTxt, NonNumericOptionalNumberRaises)
{
    Escritor w;
    for (const QVariant &v : {QVariant(QStringLiteral("12")), QVariant(true)}) {
        try {
            w.VLFill(v, 0);
            FAIL() << "no exception";
        } catch (const EDAZuTXTClassErro &e) {
            EXPECT_EQ(e.message(), "Parâmetro \"Value\" não possui um valor numérico.");
        }
    }
    EXPECT_THROW(w.VDFill(QVariant(QStringLiteral("x")), 2), EDAZuTXTClassErro);
}

// A register's optional number gives back what it was given, and the fills write it as they wrote
// the variant: whole numbers and reals by the decimals asked, money exactly, a text refused.
TEST(SpedTxt, OptionalNumberKeepsWhatItWasGiven)
{
    struct Case {
        const char *nome;
        QVariant dado;
        const char *vdfill;
        const char *vlfill;
    };
    const Case cases[] = {
        {"absent", QVariant(), "|", "|"},
        {"real", QVariant(2.345), "|2,345", "|2,35"},
        {"money", QVariant::fromValue(base::Currency::fromRaw(1234567)), "|123,457", "|123,46"},
        {"int", QVariant(7), "|7,000", "|7,00"},
        {"long", QVariant(qlonglong(5000000000)), "|5000000000,000", "|5000000000,00"},
        {"unsigned (kept whole)", QVariant(uint(3)), "|3,000", "|3,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        const TValorOpcional valor = c.dado;
        const TValorOpcional copia = valor;
        EXPECT_EQ(QVariant(copia), c.dado);
        EXPECT_EQ(copia.isNull(), c.dado.isNull());
        Escritor w;
        EXPECT_EQ(w.VDFill(copia, 3), c.vdfill);
        EXPECT_EQ(w.VLFill(copia, 0), c.vlfill);
    }
    TValorOpcional texto = QStringLiteral("12");
    TValorOpcional movido = std::move(texto);
    EXPECT_EQ(movido.toString(), "12");
    Escritor w;
    EXPECT_THROW(w.VDFill(movido, 2), EDAZuTXTClassErro);
}

TEST(SpedTxt, AddTrimsClosesAndRefusesEmptyLines)
{
    Escritor w;
    EXPECT_EQ(w.Add("   "), -1);
    EXPECT_EQ(w.Add(" |0000|A "), 0);
    EXPECT_EQ(w.Add("|0001|1"), 1);
    EXPECT_EQ(w.Conteudo(), QStringList({"|0000|A|", "|0001|1|"}));
}

// Lines joined with % go through the writer's one line buffer: short fields, fields longer than a
// block of the buffer and longer than their own place, a long line after short ones and a short
// one after it all give the lines joined with +.
TEST(SpedTxt, LineJoinedInTheBufferIsTheLineJoinedWithPlus)
{
    const QString medio = QStringLiteral("CAMPO DE VINTE CHARS");
    const QString longo = QString(70, u'L') + QStringLiteral("ção");
    Escritor juncao, mais;
    for (const QString &texto : {QStringLiteral("A"), medio, longo, QString(), medio, QStringLiteral("B")}) {
        juncao.Add(juncao.LFill("X100") % juncao.LFill(texto) % juncao.LFill(qint64(7), 3) % juncao.LFill(medio)
                   % juncao.LFill(texto) % juncao.LFill(base::Currency::fromRaw(123456), 0));
        mais.Add(mais.LFill("X100") + mais.LFill(texto) + mais.LFill(qint64(7), 3) + mais.LFill(medio)
                 + mais.LFill(texto) + mais.LFill(base::Currency::fromRaw(123456), 0));
    }
    EXPECT_EQ(juncao.Conteudo(), mais.Conteudo());
    EXPECT_EQ(juncao.Conteudo().at(1), "|X100|CAMPO DE VINTE CHARS|007|CAMPO DE VINTE CHARS|CAMPO DE VINTE CHARS|12,35|");
}

// A line's bytes do not depend on how it was put together: joined with %, joined with + or added
// whole as text, the same file and the same messages, also where the line cannot go out as it is
// (a control code or a character outside the code page in a part, a delimiter or a decimal
// separator of such characters), where its end is a blank of the code page, and where a field is
// longer than its place.
TEST(SpedTxt, LineGivesTheSameBytesHoweverItIsJoined)
{
    struct Caso {
        const char *nome;
        QString delimitador;
        QChar separador;
        QString texto, parte;
    } casos[] = {
        {"plain", "|", u',', "ABC", "|fim"},
        {"accents", "|", u',', QString::fromUtf8("ação"), QString::fromUtf8("|São")},
        {"long field", "|", u',', QString(90, u'x') + QString::fromUtf8("é"), "|fim"},
        {"tab in a part", "|", u',', "ABC", "|A\tB"},
        {"outside the code page in a part", "|", u',', "ABC", QStringLiteral("|A\u2192B")},
        {"C1 code in a part", "|", u',', "ABC", QStringLiteral("|A\u0093B")},
        {"blanks of the code page at the end", "|", u',', "ABC", QStringLiteral("|fim \u00A0 ")},
        {"delimiter outside the code page", QStringLiteral("\u2192"), u',', "ABC", "|fim"},
        {"delimiter of two characters", "||", u',', "ABC", "|fim"},
        {"control code as delimiter", "\t", u',', "ABC", "|fim"},
        {"control code as separator", "|", QChar(0x01), "ABC", "|fim"},
        {"separator outside ASCII", "|", QChar(0xB7), "ABC", "|fim"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDir dir;
        // The file and the messages of one way of joining the line.
        const auto escreve = [&](int forma, QStringList &erros) {
            Escritor w;
            w.SetDelimitador(c.delimitador);
            w.SetDecimalSeparator(c.separador);
            const QString arquivo = dir.file(QStringLiteral("forma%1.txt").arg(forma));
            w.SetNomeArquivo(arquivo);
            const base::Currency valor = base::Currency::fromRaw(12345678);
            if (forma == 0)
                w.Add(w.LFill("X100") % w.LFill(c.texto) % w.LFill(valor, 0) % w.LFill(base::Currency(), 0) % c.parte);
            else if (forma == 1)
                w.Add(w.LFill("X100") + w.LFill(c.texto) + w.LFill(valor, 0) + w.LFill(base::Currency(), 0) + c.parte);
            else
                w.Add(QString(w.LFill("X100") % w.LFill(c.texto) % w.LFill(valor, 0) % w.LFill(base::Currency(), 0)
                              % c.parte));
            w.Add(w.LFill("X990") % w.LFill(qint64(2)));
            w.WriteBuffer();
            erros = w.erros;
            QFile f(arquivo);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QStringList errosTexto, errosJuncao, errosMais;
        const QByteArray texto = escreve(2, errosTexto);
        ASSERT_FALSE(texto.isEmpty());
        EXPECT_EQ(escreve(0, errosJuncao), texto);
        EXPECT_EQ(escreve(1, errosMais), texto);
        EXPECT_EQ(errosJuncao, errosTexto);
        EXPECT_EQ(errosMais, errosTexto);
    }
}

// A field of fixed decimals is the numeric field with the mask of those decimals, whatever the mask
// in force: zero, negative, rounded, empty when asked and zero, and more decimals than the masks
// made beforehand (two such in one line).
TEST(SpedTxt, FixedDecimalsFieldIsTheFieldOfItsMask)
{
    struct Caso { double valor; int decimais; bool nulo; } casos[] = {
        {0, 2, false}, {0, 2, true}, {0, 0, false}, {1.5, 5, false}, {-2.125, 2, false}, {1234.56789, 3, true},
        {0.000001, 6, false}, {7.6, 4, false}, {3.25, 12, false}, {0, 12, false}, {1.0 / 3, 25, false}};
    for (const Caso &c : casos) {
        Escritor w;
        w.SetCurMascara("#0.00");
        const base::Currency moeda = base::Currency::fromDouble(c.valor);
        EXPECT_EQ(w.LFillDecimais(c.valor, c.decimais, c.nulo).toString(),
                  w.LFill(c.valor, 0, c.decimais, c.nulo, u'0', w.mascaraDecimais(c.decimais)).toString())
            << c.valor << " " << c.decimais;
        EXPECT_EQ(w.LFillDecimais(moeda, c.decimais, c.nulo).toString(),
                  w.LFill(moeda, 0, c.decimais, c.nulo, u'0', w.mascaraDecimais(c.decimais)).toString())
            << c.valor << " " << c.decimais;
    }
    Escritor w;
    const QString &doze = w.mascaraDecimais(12);
    const QString &vinte = w.mascaraDecimais(20);
    EXPECT_EQ(doze, "0.000000000000");
    EXPECT_EQ(vinte, "0." + QString(20, u'0'));
    EXPECT_EQ(w.LFillDecimais(1.5, 12).toString(), "|1,500000000000");
}

TEST(SpedTxt, BufferOfThreeFlushesSixOfSevenLinesInOrder)
{
    testsupport::TempDir dir;
    Escritor w;
    w.SetNomeArquivo(dir.file("sped.txt"));
    w.SetLinhasBuffer(3);
    for (int i = 1; i <= 7; ++i)
        w.Add(QStringLiteral("|L%1|ação").arg(i));
    EXPECT_EQ(w.Conteudo(), QStringList({"|L7|ação|"}));
    QByteArray esperado;
    for (int i = 1; i <= 6; ++i)
        esperado += "|L" + QByteArray::number(i) + "|a\xE7\xE3o|\r\n";
    EXPECT_EQ(conteudo(dir.file("sped.txt")), esperado);
    w.WriteBuffer();
    EXPECT_TRUE(w.Conteudo().isEmpty());
    EXPECT_TRUE(conteudo(dir.file("sped.txt")).endsWith("|L7|a\xE7\xE3o|\r\n"));
}

TEST(SpedTxt, WriteBufferWithoutLimitDoesNotRepeatLines)
{
    testsupport::TempDir dir;
    Escritor w;
    w.SetNomeArquivo(dir.file("sped.txt"));
    w.Add("|A");
    w.WriteBuffer();
    w.Add("|B");
    w.WriteBuffer();
    EXPECT_EQ(conteudo(dir.file("sped.txt")), QByteArray("|A|\r\n|B|\r\n"));
}

TEST(SpedTxt, NewFileReplacesAnOldOneInsteadOfAppending)
{
    testsupport::TempDir dir;
    {
        QFile old(dir.file("sped.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("|OLD|\r\n");
    }
    Escritor w;
    w.SetNomeArquivo(dir.file("sped.txt"));
    w.Add("|NEW");
    w.WriteBuffer();
    EXPECT_EQ(conteudo(dir.file("sped.txt")), QByteArray("|NEW|\r\n"));
    // A second writer continuing the same file appends.
    Escritor segundo;
    segundo.CompartilhaArquivo(w);
    segundo.Add("|MORE");
    segundo.WriteBuffer();
    EXPECT_EQ(conteudo(dir.file("sped.txt")), QByteArray("|NEW|\r\n|MORE|\r\n"));
}

TEST(SpedTxt, ResetDeletesTheFileAndMissingNameRaises)
{
    testsupport::TempDir dir;
    Escritor w;
    w.Add("|A");
    try {
        w.WriteBuffer();
        FAIL() << "no exception";
    } catch (const EDAZuTXTClassErro &e) {
        EXPECT_EQ(e.message(), "\"NomeArquivo\" não especificado");
    }
    EXPECT_EQ(w.Conteudo().size(), 1); // nothing lost
    try {
        w.LoadFromFile();
        FAIL() << "no exception";
    } catch (const EDAZuTXTClassErro &e) {
        EXPECT_EQ(e.message(), "\"Nome do Arquivo\" não especificado");
    }
    w.SetNomeArquivo(dir.file("x.txt"));
    w.Reset(); // no file yet: only the buffer
    EXPECT_TRUE(w.Conteudo().isEmpty());
    w.Add("|B");
    w.WriteBuffer();
    ASSERT_TRUE(QFile::exists(dir.file("x.txt")));
    w.Reset();
    EXPECT_FALSE(QFile::exists(dir.file("x.txt")));
}

TEST(SpedTxt, LoadFromFileReadsWindows1252Lines)
{
    testsupport::TempDir dir;
    Escritor w;
    w.SetNomeArquivo(dir.file("x.txt"));
    w.Add("|0005|Pão & Cia");
    w.Add("|0990|2");
    w.WriteBuffer();
    w.LoadFromFile();
    EXPECT_EQ(w.Conteudo(), QStringList({"|0005|Pão & Cia|", "|0990|2|"}));
}

// A file saved as UTF-8 by another program is read as UTF-8 ("SÃO", not "SÃƒO") and written back
// in the code page the layout uses; a Windows-1252 file (not valid UTF-8) still reads as before.
TEST(SpedTxt, LoadFromFileReadsUtf8FirstAndWritesItBackInTheCodePage)
{
    struct Caso {
        const char *nome;
        QByteArray bytes;
    } casos[] = {
        {"utf8", "|0005|S\xC3\x83O PAULO|\r\n|0990|2|\r\n"},
        {"utf8 with mark", "\xEF\xBB\xBF|0005|S\xC3\x83O PAULO|\n|0990|2|\n"},
        {"windows-1252", "|0005|S\xC3O PAULO|\r\n|0990|2|\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDir dir;
        QFile entrada(dir.file("entrada.txt"));
        ASSERT_TRUE(entrada.open(QIODevice::WriteOnly));
        entrada.write(c.bytes);
        entrada.close();
        Escritor w;
        w.SetNomeArquivo(entrada.fileName());
        w.LoadFromFile();
        EXPECT_EQ(w.Conteudo(), QStringList({QString::fromUtf8("|0005|SÃO PAULO|"), "|0990|2|"}));
        w.SetNomeArquivo(dir.file("saida.txt"));
        w.WriteBuffer();
        EXPECT_EQ(conteudo(dir.file("saida.txt")), QByteArray("|0005|S\xC3O PAULO|\r\n|0990|2|\r\n"));
        EXPECT_TRUE(w.erros.isEmpty());
    }
}

TEST(SpedTxt, CharacterOutsideTheCodePageIsReportedAndReplaced)
{
    testsupport::TempDir dir;
    Escritor w;
    w.SetNomeArquivo(dir.file("x.txt"));
    w.Add(QStringLiteral("|0005|A\u2192B"));
    w.WriteBuffer();
    EXPECT_EQ(conteudo(dir.file("x.txt")), QByteArray("|0005|A?B|\r\n"));
    ASSERT_EQ(w.erros.size(), 1);
    EXPECT_TRUE(w.erros.at(0).startsWith("Linha 1 do arquivo:"));
}

// A C1 code or a tab in a line added whole is replaced by its plain form (the quote the code page
// puts there, a blank); the lines around it go out as they are and the report names the right line.
TEST(SpedTxt, ControlCodesInWholeLinesAreReplacedAndTheirLinesNamed)
{
    testsupport::TempDir dir;
    Escritor w;
    w.SetNomeArquivo(dir.file("x.txt"));
    w.Add(QString::fromUtf8("|0005|ação"));
    w.Add(QStringLiteral("|0150|B\u0093C")); // the position of a typographic quote in the Windows code page
    w.Add(QStringLiteral("|0190|D\tE"));
    w.Add(QStringLiteral("|0990|4"));
    w.WriteBuffer();
    EXPECT_EQ(conteudo(dir.file("x.txt")).toStdString(), std::string("|0005|a\xE7\xE3o|\r\n|0150|B\"C|\r\n|0190|D E|\r\n|0990|4|\r\n"));
    ASSERT_EQ(w.erros.size(), 2);
    EXPECT_TRUE(w.erros.at(0).startsWith("Linha 2 do arquivo:"));
    EXPECT_TRUE(w.erros.at(1).startsWith("Linha 3 do arquivo:"));
}

// Text typed in a word processor: the quotes, dashes, euro sign and ellipsis that exist only in the
// Windows code page are written in their plain form, each changed field reported once.
TEST(SpedTxt, TypographicCharactersAreWrittenPlainAndReported)
{
    testsupport::TempDir dir;
    Escritor w;
    w.SetNomeArquivo(dir.file("x.txt"));
    const QString texto = QString::fromUtf8("“aspas” – travessão — € …");
    const QString campos[] = {w.LFill(QStringLiteral("0450")), w.RFill(QString::fromUtf8("ação‘x’"), 9), w.LFill(texto)};
    w.Add(campos[0] + campos[1] + campos[2]);
    w.WriteBuffer();
    EXPECT_EQ(QString::fromLatin1(conteudo(dir.file("x.txt"))),
              QString::fromUtf8("|0450|ação'x'  |\"aspas\" - travessão - E ...|\r\n"));
    EXPECT_EQ(w.erros, QStringList({
        QString::fromUtf8("O texto \"ação‘x’\" tem caracteres que o ISO-8859-1 não representa e foi gravado como "
                          "\"ação'x'\"."),
        QString::fromUtf8("O texto \"“aspas” – travessão — € …\" tem caracteres que o ISO-8859-1 não representa e "
                          "foi gravado como \"\"aspas\" - travessão - E ...\"."),
    }));
}

// The check every SPED test applies to the files it writes finds the Windows code page's bytes
// and stray control codes, and lets accents and the CR LF line ends pass.
TEST(SpedTxt, LatinOneCheckFindsControlCharacters)
{
    EXPECT_EQ(testsped::controlesLatin1("|0005|S\xC3O PAULO|\r\n|0990|2|\r\n"), QStringList());
    EXPECT_EQ(testsped::controlesLatin1("|0005|\x93" "A\x94|\r\n|0990|\t|\r\n|X|\n"),
              QStringList({"linha 1, coluna 7: U+0093", "linha 1, coluna 9: U+0094", "linha 2, coluna 7: U+0009",
                           "linha 3, coluna 4: U+000a"}));
}

// The lines are checked eight characters at a time: a character the validator cannot read is found
// wherever it stands (at the start, inside a group of eight, at the edge of one, in the tail), and the
// characters at the edges of the readable ranges go out as they are.
TEST(SpedTxt, EveryPositionOfALineIsCheckedForTheCodePage)
{
    const char16_t fora[] = {0x00, 0x09, 0x1F, 0x7F, 0x80, 0x9F, 0x100, 0x2192};
    const char16_t dentro[] = {0x20, 0x7E, 0xA0, 0xFF};
    const QString base = QStringLiteral("|0005|ABCDEFGHIJKLMNOPQR"); // 24 characters
    // The bytes written for `base` with `c` at `posicao`, and the messages given.
    const auto escreve = [&](qsizetype posicao, char16_t c, QStringList &erros) {
        testsupport::TempDir dir;
        Escritor w;
        w.SetTrimString(false);
        w.SetNomeArquivo(dir.file("x.txt"));
        QString linha = base;
        linha[posicao] = QChar(c);
        w.Add(linha);
        w.WriteBuffer();
        erros = w.erros;
        QFile f(dir.file("x.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const qsizetype posicao : {0, 6, 7, 8, 15, 16, 23}) {
        QStringList erros;
        for (const char16_t c : fora) {
            SCOPED_TRACE(QStringLiteral("U+%1 na posição %2").arg(int(c), 4, 16, QLatin1Char('0')).arg(posicao).toStdString());
            escreve(posicao, c, erros);
            ASSERT_EQ(erros.size(), 1);
            EXPECT_TRUE(erros.at(0).startsWith("Linha 1 do arquivo:"));
        }
        for (const char16_t c : dentro) {
            QByteArray esperado = base.toLatin1() + "|\r\n";
            esperado[posicao] = char(c);
            EXPECT_EQ(escreve(posicao, c, erros), esperado) << "U+" << int(c) << " na posição " << posicao;
            EXPECT_EQ(erros, QStringList());
        }
    }
}

TEST(SpedTxt, UnwritableFolderRaisesAndKeepsTheLines)
{
    Escritor w;
    w.SetNomeArquivo("/nonexistent-folder/sped.txt");
    w.Add("|A");
    EXPECT_THROW(w.WriteBuffer(), base::Error);
    EXPECT_EQ(w.Conteudo().size(), 1);
}

TEST(SpedTxt, CheckFormatsAndReportsOnlyFailures)
{
    Escritor w;
    w.Check(true, "nunca");
    w.Check(false, "(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!", {"123"});
    EXPECT_EQ(w.erros, QStringList({"(0-0000) ENTIDADE: O CNPJ \"123\" digitado é inválido!"}));
    TDAZuTXTClass semCallback;
    semCallback.Check(false, "descartada"); // no callback: nothing happens
}
