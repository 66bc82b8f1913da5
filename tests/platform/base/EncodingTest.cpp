// Windows-1252: every byte round-trips and characters outside the code page are never lost silently.
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <QList>

#include <gtest/gtest.h>

// Checks conversion between Unicode text and Windows-1252 bytes, the choice of decoding for bytes
// of unknown encoding, and the reduction of text to a smaller character set. The first tests go
// both ways through the code page, and the later ones run tables of inputs with their expected
// outputs. Characters that do not fit must either raise an error or leave a visible replacement.
TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    // Zero is left out, hence 255 characters. The range includes the few bytes to which the code
    // page assigns no printable character; they must survive too.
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
        // The message has to name the first character that does not fit, here the arrow, by its
        // code point.
        EXPECT_TRUE(e.message().contains("U+2192")) << e.what();
    }
    // The emoji takes two UTF-16 units in a QString but is one character, so it yields one
    // question mark, not two.
    EXPECT_EQ(base::toWindows1252(text, '?'), QByteArray("a?b?c"));
    EXPECT_TRUE(base::fitsWindows1252(QString::fromUtf8("Çà€")));
}

// Unicode first: a valid UTF-8 text is never re-read in the single-byte code page, and one bad
// byte makes the whole file "not Unicode" instead of switching silently.
TEST(TextDecoding, UnicodeFirstThenWindows1252OnlyWhenInvalid)
{
    // An empty optional means the bytes are not valid Unicode; texto is what the fallback then
    // reads. The UTF-16 row gives its length of 6 because its bytes contain zeros, which would end
    // a plain literal early.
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
        // Empty input counts as valid Unicode: the optional holds an empty string, so the fallback
        // flag must stay false.
        EXPECT_EQ(base::fromUnicode(c.bytes), c.unicode);
        bool windows1252 = false;
        EXPECT_EQ(base::fromUnicodeOrWindows1252(c.bytes, &windows1252), c.texto);
        EXPECT_EQ(windows1252, !c.unicode.has_value());
    }
}

// Plain text for readers of ISO-8859-1 or ASCII alone: the typographic characters of the Windows
// code page and any other character outside the set become plain forms or "?", never dropped.
TEST(PlainText, ReplacesWhatTheCharsetCannotShow)
{
    // One character may become several, as ½ becomes 1/2, so the output can be longer than the
    // input. Tabs and line breaks turn into spaces, other controls into question marks. U+0093 is
    // treated as the Windows-1252 byte 0x93, an opening quote.
    struct Caso {
        const char *nome;
        const char *entrada;
        base::PlainCharset charset;
        const char *saida;
    } casos[] = {
        {"latin-1 kept", "Ação ª º ¼ ÿ", base::PlainCharset::Latin1, "Ação ª º ¼ ÿ"},
        {"quotes", "“aspas” „baixas‟ ‘simples’ ‚x", base::PlainCharset::Latin1, "\"aspas\" \"baixas\" 'simples' 'x"},
        {"dashes", "a – b — c ‐ d", base::PlainCharset::Latin1, "a - b - c - d"},
        {"symbols", "€ 10… • ™ ‰ † ‹x›", base::PlainCharset::Latin1, "E 10... - TM ? ? <x>"},
        {"letters of the code page", "Š š Ž ž Ÿ Œ œ ƒ ˆ ˜", base::PlainCharset::Latin1, "S s Z z Y OE oe f ^ ~"},
        {"other scripts and emoji", "αβ→😀ő", base::PlainCharset::Latin1, "???" "?o"},
        {"controls", "a\tb\nc\x01" "d\x7f", base::PlainCharset::Latin1, "a b c?d?"},
        {"c1 read as latin-1", "\xC2\x93x\xC2\x94 \xC2\x80 \xC2\x81", base::PlainCharset::Latin1, "\"x\" E ?"},
        {"ascii accents", "José da Conceição, São Paulo, café", base::PlainCharset::Ascii,
         "Jose da Conceicao, Sao Paulo, cafe"},
        {"ascii upper", "ÁÉÍÓÚ ÂÊÔ ÃÕ Ç Ü Ñ", base::PlainCharset::Ascii, "AEIOU AEO AO C U N"},
        {"ascii latin-1 symbols", "Æ ß Ø ª º ° « » ½ ² ×", base::PlainCharset::Ascii, "AE ss O a o o \" \" 1/2 2 x"},
        {"ascii typographic", "pedido–ação “x” €", base::PlainCharset::Ascii, "pedido-acao \"x\" E"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString saida = base::toPlainText(QString::fromUtf8(c.entrada), c.charset);
        EXPECT_EQ(saida, QString::fromUtf8(c.saida));
        const char32_t limite = c.charset == base::PlainCharset::Ascii ? 0x7E : 0xFF;
        // Checked by code point, independently of the expected text: no control, DEL or C1
        // character may remain, and nothing above the limit of the set.
        for (char32_t cp : saida.toUcs4())
            EXPECT_TRUE(cp >= 0x20 && cp <= limite && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) << uint(cp);
    }
}

TEST(PlainText, TextAlreadyInTheCharsetIsReturnedAsItIs)
{
    const QString texto = QStringLiteral("|0150|CLIENTE LTDA|1058|");
    EXPECT_EQ(base::toPlainText(texto, base::PlainCharset::Ascii), texto);
    EXPECT_EQ(base::toPlainText(QString(), base::PlainCharset::Latin1), QString());
}
