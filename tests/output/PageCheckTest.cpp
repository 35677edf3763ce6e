// The page writer's promise that the page fuzzer checks, kept for the names that matter.

#include <gtest/gtest.h>

#include "PageCheck.h"

using namespace galvista;
using namespace galvista::fuzz;

TEST(PageCheck, HostileNamesAndPrefixesKeepThePageAndComeBackWhole) {
    const PageInput inputs[] = {
        {"th_", {"plain.jpg", "two words.GIF", "100%.bmp"}},
        {"<&\">", {"\"><script>alert(1)</script>.jpg", "x' onerror='y.jpg", "a&amp;b.jpg"}},
        {QString::fromUtf8("\xC3\xA9_"),
         {QString::fromUtf8("caf\xC3\xA9.jpg"), QString::fromUtf8("\xF0\x9F\x98\x80.gif"),
          "tab\there.bmp", "line\r\nbreak.jpg", "#frag?q=1.jpg", "Thumb001.html.jpg"}},
        {"th_", {QString::fromUtf8("\xEF\xBF\xBD.jpg"), "http:x.jpg", "MAILTO:me.jpg"}},
        // Found with the dictionary: a zero-width no-break space inside a name.
        {"th_", {QString::fromUtf8("g\xEF\xBB\xBF.jpg"), QString::fromUtf8("\xEF\xBB\xBF.bmp")}},
    };
    for (const PageInput& in : inputs)
        EXPECT_EQ(CheckPage(in), QString()) << in.names.join(" | ").toStdString();
}

// Found by the page fuzzer: the prefix is a zero-width no-break space alone, so every
// thumbnail's name begins with what a decoder may take for a byte-order mark.
TEST(PageCheck, APrefixThatLooksLikeAByteOrderMarkComesBackWhole) {
    const PageInput in = PageInputFromBytes(QByteArray::fromBase64(
        "HAAAAO+"
        "7vwB9fX19fX19fX19fWFhYWFhYWFhYQN0aF9hYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFpYWFhYWFhYWFhYWFhYWFhY"
        "WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWEDdGhfYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWF"
        "hYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWEDdGhfY"
        "WFhYWFhYWFhYWFhYWFhYWFhAAA="));
    ASSERT_EQ(in.prefix, QString(QChar(0xFEFF)));
    EXPECT_EQ(CheckPage(in), QString());
}

TEST(PageCheck, CatchesAPageThatANameBreaks) {
    // The check itself must fail on a broken page, or the fuzzer would find nothing.
    EXPECT_NE(detail::Skeleton(detail::Tags("<A HREF=\"x\"><B>")),
              detail::Skeleton(detail::Tags("<A HREF=\"x\">")));
    bool ok = true;
    detail::Unescape("a<b", &ok);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(detail::Unescape("caf&#233; &amp; &#39;", &ok), QString::fromUtf8("caf\xC3\xA9 & '"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(PageInputFromBytes(QByteArray("\x02p/x\0n/a\0\0b", 11)).names,
              (QStringList{"x.jpg", "na.GIF", "b.bmp"}));
}
