#include <gtest/gtest.h>

#include "common/Printable.h"

using namespace galvista;

TEST(Printable, ControlAndReorderingCharactersAreEscaped) {
    const struct {
        QString in, out;
    } cases[] = {
        {"plain name.jpg", "plain name.jpg"},
        {QString::fromUtf8("caf\xC3\xA9 \xE6\x97\xA5.jpg"),
         QString::fromUtf8("caf\xC3\xA9 \xE6\x97\xA5.jpg")},
        {"red\x1B[31m.jpg", "red\\x1B[31m.jpg"},
        {"a\tb\nc\r\x7F", "a\\x09b\\x0Ac\\x0D\\x7F"},
        {QString(QChar(0x9B)) + "1m", "\\x9B1m"},
        {QString::fromUtf8("evil\xE2\x80\xAEgpj.exe"), "evil\\u202Egpj.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableText(c.in), c.out) << c.in.toStdString();
}

// Only the invalid byte of "caf\xE9" is escaped, so a bad byte does not spoil the valid text
// around it. In the third case every byte of the rejected sequence is escaped one by one, and the
// ESC after it is escaped too.
TEST(Printable, BytesThatAreNotUtf8AreShownAsHex) {
    EXPECT_EQ(PrintableName("caf\xE9.jpg"), "caf\\xE9.jpg");
    EXPECT_EQ(PrintableName("caf\xC3\xA9.jpg"), QString::fromUtf8("caf\xC3\xA9.jpg"));
    EXPECT_EQ(PrintableName("\xC0\xAF\x1B"), "\\xC0\\xAF\\x1B");  // an overlong "/"
    EXPECT_EQ(PrintableName("\xED\xA0\x80"), "\\xED\\xA0\\x80");  // a lone surrogate
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9"));
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}
