// Windows-1252: every byte round-trips and characters outside the code page are never lost silently.
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    const QString text = base::fromWindows1252(all);
    EXPECT_EQ(text.size(), 255);
    EXPECT_EQ(base::toWindows1252(text), all);
}

TEST(Windows1252, MapsTheTypographicBlockAndAccents)
{
    const QString text = QString::fromUtf8("Ação € “x” – ç");
    const QByteArray bytes = base::toWindows1252(text);
    EXPECT_EQ(bytes, QByteArray("A\xE7\xE3o \x80 \x93x\x94 \x96 \xE7"));
    EXPECT_EQ(base::fromWindows1252(bytes), text);
}

TEST(Windows1252, CharactersOutsideTheCodePageRaiseOrAreReplaced)
{
    const QString text = QString::fromUtf8("a→b😀c");
    EXPECT_FALSE(base::fitsWindows1252(text));
    try {
        base::toWindows1252(text);
        FAIL() << "expected an error";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains("U+2192")) << e.what();
    }
    EXPECT_EQ(base::toWindows1252(text, '?'), QByteArray("a?b?c"));
    EXPECT_TRUE(base::fitsWindows1252(QString::fromUtf8("Çà€")));
}

// Unicode first: a valid UTF-8 text is never re-read in the single-byte code page, and one bad
// byte makes the whole file "not Unicode" instead of switching silently.
TEST(TextDecoding, UnicodeFirstThenWindows1252OnlyWhenInvalid)
{
    struct Caso {
        const char *nome;
        QByteArray bytes;
        std::optional<QString> unicode;
        QString texto;
    } casos[] = {
        {"utf8", "S\xC3\x83O", QString::fromUtf8("SÃO"), QString::fromUtf8("SÃO")},
        {"utf8 with mark", "\xEF\xBB\xBFS\xC3\x83O", QString::fromUtf8("SÃO"), QString::fromUtf8("SÃO")},
        {"utf16 with mark", QByteArray("\xFF\xFE" "A\0\xE7\0", 6), QString::fromUtf8("Aç"), QString::fromUtf8("Aç")},
        {"one invalid byte", "Bonifica\xC3\xA7\xC3\xA3o \xE9", std::nullopt, QString::fromUtf8("BonificaÃ§Ã£o é")},
        {"cut at the end", "Ol\xC3", std::nullopt, QString::fromUtf8("OlÃ")},
        {"windows-1252", "S\xC3O", std::nullopt, QString::fromUtf8("SÃO")},
        {"empty", "", QString(), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(base::fromUnicode(c.bytes), c.unicode);
        bool windows1252 = false;
        EXPECT_EQ(base::fromUnicodeOrWindows1252(c.bytes, &windows1252), c.texto);
        EXPECT_EQ(windows1252, !c.unicode.has_value());
    }
}
