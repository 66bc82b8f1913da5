// The ini exchange helpers the document kinds share: values kept one line through escapes and
// given back whole, text refused where a file name would be read, numbered names and their limits,
// the text's one form of numbers and dates on every machine, and dates read strictly.
#include "documents/model/SecaoIni.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

// Runs f and gives back the message of the base::Error it throws, or an empty string if it returns
// normally. A case that expects a text therefore also fails when nothing was refused. Exceptions
// of other types pass through.
QString erro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const base::Error &e) {
        return e.message();
    }
    return {};
}

TEST(SecaoIni, AnEscapedValue_ComesBackWholeFromItsLine)
{
    // The list includes text that already looks like an escape (\x41, \xZZ), which must come back
    // as typed and not be decoded to A. QString() compares equal to an empty string, so null and
    // empty are not told apart here.
    const QString valores[] = {u"linha 1\r\nlinha 2"_s, u"  nas pontas\t"_s, u"\"entre aspas\""_s, u"'x'"_s,
                               u"C:\\x41 e \\xZZ"_s,      u"ação – ☃"_s,      u"a=b;c"_s,            u"\""_s,
                               u"FIM"_s,                 QString()};
    for (const QString &valor : valores) {
        SCOPED_TRACE(valor.toStdString());
        const QString escapado = EscaparValorIniInteiro(valor);
        // A raw CR or LF would end the ini line early and cut the value.
        EXPECT_FALSE(escapado.contains(u'\n') || escapado.contains(u'\r'));
        const base::IniFile ini = AbrirTextoIni(u"[s]\r\nk="_s + escapado + u"\r\n"_s);
        EXPECT_EQ(SecaoIni(ini, u"s"_s, true).texto(u"k"_s), valor);
    }
    // Here the line feed is written by its code 0A and the trailing blank by 20.
    EXPECT_EQ(EscaparValorIniInteiro(u"a\nb "_s), u"a\\x0Ab\\x20"_s);
    // As it stands "FIM" ends the readers' lists; escaped, it is a value.
    EXPECT_EQ(EscaparValorIniInteiro(u"FIM"_s), u"\\x46IM"_s);
}

TEST(SecaoIni, WithEscapes_TheDefaultAndTheAlternativeAreDecodedOnce)
{
    // \x5C is a backslash, so one decoding gives \x41; a second pass would give A.
    const base::IniFile ini = AbrirTextoIni(u"[s]\nalt=\\x5Cx41\n"_s);
    const SecaoIni s(ini, u"s"_s, true);
    EXPECT_EQ(s.texto(u"k"_s, u"alt"_s, u"-"_s), u"\\x41"_s);
    // The caller's default was not escaped, so it must come back unchanged.
    EXPECT_EQ(s.texto(u"nada"_s, u"\\x41"_s), u"\\x41"_s);
}

TEST(SecaoIni, TextOnlyEntry_RefusesAFileName_FileEntryItsChecks)
{
    EXPECT_EQ(erro([] { AbrirTextoIni(u"/etc/passwd"_s); }), u"String INI informada não é válida."_s);
    EXPECT_EQ(erro([] { AbrirArquivoIni(u"/nao/existe.ini"_s); }), u"Arquivo: /nao/existe.ini não encontrado."_s);
    EXPECT_EQ(erro([] { AbrirArquivoIni(u"<a>"_s); }), u"String INI informada não é válida."_s);
    EXPECT_EQ(erro([] { AbrirIni(u"/nao/existe.ini"_s); }), u"Arquivo: /nao/existe.ini não encontrado."_s);
    // A text that kept its file's byte-order mark still opens with its first section.
    EXPECT_EQ(AbrirTextoIni(QChar(0xFEFF) + u"[ide]\nnMDF=3\n"_s).readString(u"ide"_s, u"nMDF"_s, {}), u"3"_s);
}

TEST(SecaoIni, NumberedNames_AndTheLimitOfTheirWidth)
{
    EXPECT_EQ(SecaoNumerada(u"lacUnidCarga"_s, {1, 2, 3, 4, 5}), u"lacUnidCarga001002003004005"_s);
    // The limit is the largest number the width can write: two digits reach 99, so 100 is refused
    // below.
    EXPECT_EQ(MaximoItensIni(1), 9);
    EXPECT_EQ(MaximoItensIni(2), 99);
    EXPECT_EQ(MaximoItensIni(3), 999);
    EXPECT_NO_THROW(ConferirItensIni(u"autXML"_s, 99, 2));
    EXPECT_EQ(erro([] { ConferirItensIni(u"autXML"_s, 100, 2); }),
              u"A lista autXML tem 100 itens, e o texto INI numera no máximo 99: nada foi gerado."_s);
}

TEST(SecaoIni, TheWrittenText_HasOneFormOnEveryMachine)
{
    // Holds the current default locale. setDefault changes it for the whole process, so it is put
    // back after the loop.
    const QLocale anterior;
    QString textos[2];
    // German writes a decimal comma and C a point, so a writer that followed the default locale
    // would give two different texts.
    const QLocale locais[] = {QLocale(QLocale::German, QLocale::Germany), QLocale::c()};
    for (int i = 0; i < 2; ++i) {
        QLocale::setDefault(locais[i]);
        EscritaIni e;
        e.secao(u"s"_s);
        e.decimal(u"d"_s, base::Currency::fromString(u"1234.50"_s));
        e.real(u"r"_s, -22.9);
        // A value this small would come out as 1e-06 in general notation; the text needs plain
        // digits.
        e.real(u"p"_s, 0.000001);
        e.data(u"dt"_s, QDate(2024, 3, 5));
        // A null date is written as 30/12/1899, the day the reader takes for no date.
        e.data(u"nula"_s, QDate());
        e.dataHora(u"dh"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)));
        e.dataHora(u"dhnula"_s, QDateTime());
        textos[i] = e.resultado();
    }
    QLocale::setDefault(anterior);
    EXPECT_EQ(textos[0], textos[1]);
    EXPECT_EQ(textos[0], u"[s]\r\nd=1234,5\r\nr=-22,9\r\np=0,000001\r\ndt=05/03/2024\r\nnula=30/12/1899\r\n"
                         u"dh=05/03/2024 00:00:01\r\ndhnula=30/12/1899\r\n"_s);
}

TEST(SecaoIni, DatesRead_ZeroDayIsNone_NoDateIsRefused)
{
    const base::IniFile ini =
        AbrirTextoIni(u"[s]\na=05/03/2024\nb=05-03-2024 10:20\nc=30/12/1899\nd=0\ne=\nf=31/02/2024\n"_s);
    const SecaoIni s(ini, u"s"_s);
    EXPECT_EQ(s.dataHora(u"a"_s), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // Dashes are accepted as separators, and missing seconds count as zero.
    EXPECT_EQ(s.dataHora(u"b"_s), QDateTime(QDate(2024, 3, 5), QTime(10, 20)));
    for (const QString &chave : {u"c"_s, u"d"_s, u"e"_s, u"ausente"_s})
        EXPECT_FALSE(s.dataHora(chave).isValid()) << chave.toStdString();
    // The text has the right shape but names no real day, so it is refused and not taken as empty
    // or moved into March.
    EXPECT_EQ(erro([&] { s.dataHora(u"f"_s); }), u"\"31/02/2024\" não é uma data válida (chave f da seção [s])."_s);
}

} // namespace
