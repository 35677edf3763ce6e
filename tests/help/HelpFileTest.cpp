/*
 * Checks the help library on its own. It covers how ParseHelpBook turns text into a contents
 * section and numbered topics, and that the English and German help files in the assets folder
 * hold every topic the program needs. It also checks which file LocalHelpFile picks for a locale,
 * the statuses ReadHelpFile reports, and when FileExists answers false.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "help/ContextHelp.h"
#include "help/HelpFile.h"
#include "help/Shell.h"

namespace galvista::test {
namespace {

TEST(HelpFile, TopicsParagraphsAndComments) {
    // Traced: comment lines and the text before the first header are dropped, and "First line"
    // joins its indented continuation with single spaces. The two blank lines give one paragraph
    // break, and the second [7] replaces the first. A bracket inside text is no header, and the
    // title of [8] is trimmed while its text stays empty. CRLF and LF endings both parse.
    const HelpBook book = ParseHelpBook(
        "# a comment\r\n"
        "text before any topic\r\n"
        "[Contents] Galvista Help\r\n"
        "First line\r\n"
        "  and its   continuation.\r\n"
        "\r\n"
        "\r\n"
        "# not part of the text\r\n"
        "Second paragraph.\r\n"
        "[7] Old\n"
        "old\n"
        "[7] Unselected images\n"
        "The pictures left out. [8] is not a header here.\n"
        "[8]   Selected  \n");
    ASSERT_TRUE(book.Contents.has_value());
    EXPECT_EQ(book.Contents->Title, "Galvista Help");
    EXPECT_EQ(book.Contents->Text, "First line and its continuation.\n\nSecond paragraph.");
    ASSERT_EQ(book.Topics.size(), 2u);
    EXPECT_EQ(book.Topics.at(7).Title, "Unselected images");
    EXPECT_EQ(book.Topics.at(7).Text, "The pictures left out. [8] is not a header here.");
    EXPECT_EQ(book.Topics.at(8).Title, "Selected");
    EXPECT_EQ(book.Topics.at(8).Text, "");
}

TEST(HelpFile, ShippedFileHasTheContentsAndEveryTopic) {
    const HelpFileRead read = ReadHelpFile(GALVISTA_SOURCE_DIR "/assets/Galvista.hlp");
    ASSERT_EQ(read.Status, HelpFileStatus::Ok);
    ASSERT_TRUE(read.Book.Contents.has_value());
    EXPECT_FALSE(read.Book.Contents->Text.isEmpty());
    // Required topics are 1, kF1Topic, 5 to 34, and every positive topic of the help table; each
    // needs a title and more than 30 characters of text.
    std::vector<int32_t> numbers{1, kF1Topic};
    for (int n = 5; n <= 34; ++n) numbers.push_back(n);
    for (const HelpEntry& e : HelpTable())
        if (e.Topic > 0) numbers.push_back(e.Topic);
    for (int32_t n : numbers) {
        ASSERT_TRUE(read.Book.Topics.count(n)) << "topic " << n;
        EXPECT_FALSE(read.Book.Topics.at(n).Title.isEmpty()) << "topic " << n;
        EXPECT_GT(read.Book.Topics.at(n).Text.size(), 30) << "topic " << n;
    }
}

// The German help has the same topics as the English one, and is the one a German user gets; any
// other language gets the English help.
TEST(HelpFile, GermanHelpHasEveryTopicAndIsChosenByTheLanguage) {
    const QString assets = QStringLiteral(GALVISTA_SOURCE_DIR "/assets");
    const HelpFileRead english = ReadHelpFile(assets + "/Galvista.hlp");
    const HelpFileRead german = ReadHelpFile(assets + "/Galvista_de.hlp");
    ASSERT_EQ(german.Status, HelpFileStatus::Ok);
    ASSERT_TRUE(german.Book.Contents.has_value());
    EXPECT_EQ(german.Book.Contents->Title, "Galvista-Hilfe");
    std::vector<int32_t> englishTopics, germanTopics;
    for (const auto& [n, topic] : english.Book.Topics) englishTopics.push_back(n);
    for (const auto& [n, topic] : german.Book.Topics) {
        germanTopics.push_back(n);
        EXPECT_GT(topic.Text.size(), 30) << "topic " << n;
        const auto same = english.Book.Topics.find(n);
        if (same != english.Book.Topics.end()) {
            // A topic present in both files must have different text in each, so an untranslated
            // copy fails.
            EXPECT_NE(topic.Text, same->second.Text) << "topic " << n << " is not translated";
        }
    }
    EXPECT_EQ(germanTopics, englishTopics);

    const struct {
        const char* locale;
        const char* file;
    } cases[] = {
        {"de_DE", "/Galvista_de.hlp"}, {"de_AT", "/Galvista_de.hlp"}, {"en_US", "/Galvista.hlp"},
        {"fr_FR", "/Galvista.hlp"},    {"C", "/Galvista.hlp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalHelpFile(assets, QLocale(c.locale)), assets + c.file) << c.locale;
}

TEST(HelpFile, MissingAndUnreadableFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(ReadHelpFile(dir.filePath("Galvista.hlp")).Status, HelpFileStatus::Missing);
    // A folder bearing the help file's name cannot be read as a file, which gives Unreadable
    // rather than Missing.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Galvista.hlp"));
    EXPECT_EQ(ReadHelpFile(dir.filePath("Galvista.hlp")).Status, HelpFileStatus::Unreadable);
}

TEST(Shell, FileExistsIsFalseOnlyForAnAbsentFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("present.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString path;
        bool exists;
    } cases[] = {
        {file.fileName(), true},
        {dir.path(), true},
        {dir.filePath("absent.txt"), false},
        {dir.filePath("present.txt/below"), false},  // a file on the way is no folder
        {dir.filePath(QString(5000, 'x')), true},    // the question fails, but not for absence
        {QString(), false},
    };
    // The path is cut to 80 characters in the failure message, so the 5000-character case stays
    // readable.
    for (const auto& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.left(80).toStdString();
}

}  // namespace
}  // namespace galvista::test
