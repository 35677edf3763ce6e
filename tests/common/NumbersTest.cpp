#include "common/NameOrder.h"
#include "common/Numbers.h"
#include "common/Twips.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace galvista;

TEST(NumberOnly, AcceptsDigitsColonAndBackspaceOnly) {
    for (int code = 0; code < 256; ++code) {
        const bool expected = (code >= '0' && code <= ':') || code == 8;
        EXPECT_EQ(NumberOnly(code), expected ? 1 : 0) << "code " << code;
    }
}

TEST(ReadNumber, ReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12:5", 12},   {"  7x", 7}, {":5", 0}, {"", 0},     {"0150", 150},    {"12.5", 12.5},
        {"1500", 1500}, {"abc", 0},  {"  ", 0}, {".5", 0.5}, {"7.", 7},        {"1e3", 1000},
        {"12e", 12},    {"-3", -3},  {"+4", 4}, {".", 0},    {"99999", 99999},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ReadNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(72.5), 72);
    EXPECT_EQ(RoundHalfEven(73.5), 74);
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(112.49), 112);
    EXPECT_EQ(ToInt16(40000.0), 32767);
    EXPECT_EQ(ToInt16(-40000.0), -32768);
    EXPECT_EQ(ToInt32(175.5), 176);
}

TEST(Twips, ConvertAtFifteenTwipsPerPixel) {
    SetTwipsPerPixel(15, 15);
    EXPECT_EQ(TwipsToPixelsX(8055), 537);
    EXPECT_EQ(TwipsToPixelsY(6270), 418);
    EXPECT_EQ(TwipsRect(960, 480, 6870, 5100), QRect(64, 32, 458, 340));
}

TEST(NameOrder, IgnoresCaseWithPunctuationFirstAndAFixedTiebreak) {
    QStringList names = {"Zebra.jpg", "apple.bmp", "_a.jpg", "b.gif", "B.gif", "a.JPG", "a.jpg"};
    SortNames(names);
    EXPECT_EQ(names, (QStringList{"_a.jpg", "a.JPG", "a.jpg", "apple.bmp", "B.gif", "b.gif",
                                  "Zebra.jpg"}));
    EXPECT_TRUE(NameLess("apple.bmp", "Zebra.jpg"));
    EXPECT_FALSE(NameLess("a.jpg", "a.jpg"));
}

// Names sort by the user's locale, blind to case: accented letters stand with their letters (or
// where the language puts them), and the order of a list and of one comparison agree.
TEST(NameOrder, FollowsTheUsersLocale) {
    const struct {
        const char* locale;
        QStringList names, sorted;
    } cases[] = {
        {"en_US",
         {"Zebra.jpg", "\u00c4pfel.jpg", "\u00e9clair.jpg", "apple.jpg", "Eagle.jpg"},
         {"\u00c4pfel.jpg", "apple.jpg", "Eagle.jpg", "\u00e9clair.jpg", "Zebra.jpg"}},
        {"de_DE",
         {"Zebra.jpg", "\u00c4pfel.jpg", "Affe.jpg", "\u00f6l.jpg", "Ofen.jpg"},
         {"Affe.jpg", "\u00c4pfel.jpg", "Ofen.jpg", "\u00f6l.jpg", "Zebra.jpg"}},
        // Swedish puts \u00c4 after Z.
        {"sv_SE",
         {"\u00c4pple.jpg", "Zebra.jpg", "apa.jpg"},
         {"apa.jpg", "Zebra.jpg", "\u00c4pple.jpg"}},
        // The C locale orders no letter beyond ASCII; the neutral order stands in.
        {"C",
         {"Zebra.jpg", "\u00e9clair.jpg", "Eagle.jpg", "img10.jpg", "img9.jpg", "IMG1.jpg"},
         {"Eagle.jpg", "\u00e9clair.jpg", "IMG1.jpg", "img10.jpg", "img9.jpg", "Zebra.jpg"}},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QStringList names = c.names;
        SortNames(names);
        EXPECT_EQ(names, c.sorted);
        for (qsizetype i = 1; i < c.sorted.size(); ++i) {
            EXPECT_TRUE(NameLess(c.sorted[i - 1], c.sorted[i])) << c.sorted[i].toStdString();
            EXPECT_FALSE(NameLess(c.sorted[i], c.sorted[i - 1])) << c.sorted[i].toStdString();
        }
    }
    QLocale::setDefault(before);
}

// Names of printable ASCII characters sort by weights per character once PrepareNameOrder has
// made them for the locale; the order must be the collator's all the same, in locales whose
// letters pair up ("ch" in Czech, "aa" in Danish, "cs" in Hungarian, "y" with "i" in
// Lithuanian) as in those where they do not, names longer than the packed head included.
TEST(NameOrder, QuickOrderIsTheCollatorsOrder) {
    const char kLetters[] = "aAbBcChHiIyYsSzZ dD-_.~!09+lLnNjJ";
    QStringList names;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 400; ++i) {
        QString name = (i % 3 == 0) ? QStringLiteral("Holiday_Photos_2023_") : QString();
        const int length = 1 + int(next() >> 16) % 6;
        for (int k = 0; k < length; ++k)
            name += QChar(kLetters[(next() >> 16) % (sizeof(kLetters) - 1)]);
        names << name + QStringLiteral(".jpg");
    }
    for (const char* pair : {"ch", "Ch", "cz", "aa", "Aa", "ab", "cs", "dz", "iz", "y", "ll"})
        names << QString::fromLatin1(pair) + ".jpg";
    const QLocale before;
    for (const char* locale : {"en_US", "de_DE", "cs_CZ", "da_DK", "hu_HU", "lt_LT", "C"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        PrepareNameOrder();
        QStringList sorted = names;
        SortNames(sorted);
        for (qsizetype i = 1; i < sorted.size(); ++i) {
            EXPECT_FALSE(NameLess(sorted[i], sorted[i - 1]))
                << sorted[i - 1].toStdString() << " / " << sorted[i].toStdString();
        }
    }
    QLocale::setDefault(before);
}
