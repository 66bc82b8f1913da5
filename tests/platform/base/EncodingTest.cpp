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
