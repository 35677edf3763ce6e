// galvista [FOLDER]: the wizard starts with the folder listed as Browse lists it.

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <unistd.h>

#include <string>

#include "app/AppOptions.h"
#include "selection/SelectionFixture.h"

namespace galvista::test {
namespace {

using StartFolder = SelectionFixture;

TEST_F(StartFolder, ListsTheFolderAsBrowseDoes) {
    for (const char* n : {"b.gif", "a.JPG", "c.png"}) Touch(n);
    EXPECT_EQ(page->OpenFolder(folder + "/./"), "");
    WaitForListing();
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(page->lblPath->text(), folder);
    EXPECT_EQ(form->FolderPath, folder + "/");
    EXPECT_EQ(page->List1->Texts(), QStringList({"a.JPG", "b.gif"}));
    EXPECT_EQ(Headings(), "Unselected - (2) images | Selected - (0) images");
    // Browse opens at it afterwards, as after a folder chosen there.
    Browse(QString());
    EXPECT_EQ(platform.folderCalls.at(0).initial, folder);

    // A relative FOLDER (galvista . in a terminal) is read against the working folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const QString why = page->OpenFolder(".");
    WaitForListing();
    QDir::setCurrent(before);
    EXPECT_EQ(why, "");
    EXPECT_EQ(page->lblPath->text(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(page->List1->count(), 2);
}

// The window paints before the start folder's listing begins, so that the listing's threads take
// nothing from the first paint; a window that is not painted (started minimized) lists it anyway.
TEST_F(StartFolder, IsListedOnceTheWindowHasPainted) {
    Touch("a.jpg");
    // The program starts its window with page 1 first; either way the folder waits for the paint.
    for (const Form1::Build build : {Form1::Build::Whole, Form1::Build::PageOneFirst}) {
        for (const bool shown : {true, false}) {
            const std::string label = std::string(shown ? "shown" : "never shown") +
                                      (build == Form1::Build::Whole ? ", whole" : ", page 1 first");
            Form1 window(nullptr, build);
            window.OpenFolderOnceShown(folder);
            QCoreApplication::processEvents();
            EXPECT_FALSE(window.page1->Listing()) << label;
            EXPECT_EQ(window.page1->List1->count(), 0)
                << "listed before the window was painted: " << label;
            if (shown) window.show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.page1->List1->count() == 1; }, 10000))
                << label;
            EXPECT_EQ(window.page1->ShownFolder(), folder) << label;
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.page6 != nullptr; }, 10000)) << label;
        }
    }
}

TEST_F(StartFolder, AFolderThatCannotBeReadStartsEmptyAndSaysWhyOnce) {
    Touch("a.jpg");
    ASSERT_TRUE(QDir(folder).mkdir("locked"));
    Touch("locked/b.jpg");
    ASSERT_TRUE(QFile::setPermissions(folder + "/locked", QFileDevice::WriteOwner));
    struct Case {
        QString path;
        const char* says;
    };
    std::vector<Case> cases = {
        {folder + "/missing", "does not exist"},
        {folder + "/a.jpg", "is not a folder"},
    };
    // The superuser reads every folder, so the denied case needs an ordinary user.
    if (geteuid() != 0) cases.push_back({folder + "/locked", "cannot be read"});
    for (const Case& c : cases) {
        platform.messages.clear();
        const QString why = page->OpenFolder(c.path);
        WaitForListing();
        EXPECT_TRUE(why.contains(c.says)) << why.toStdString();
        EXPECT_EQ(platform.messages, QStringList{why}) << "said once";
        EXPECT_TRUE(why.contains(c.path)) << why.toStdString();
        EXPECT_EQ(page->List1->count(), 0);
        EXPECT_EQ(page->List2->count(), 0);
        EXPECT_EQ(Headings(), "Unselected - (0) images | Selected - (0) images");
        EXPECT_EQ(Enabling(), "0000000");
    }
    QFile::setPermissions(folder + "/locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(StartArguments, OneFolderAtMostAndTheUsualOptions) {
    const struct {
        QStringList args;
        QString folder;
        bool help, version;
        const char* error;
    } cases[] = {
        {{}, "", false, false, ""},
        {{"Pictures"}, "Pictures", false, false, ""},
        {{"--", "--odd"}, "--odd", false, false, ""},
        {{"-"}, "-", false, false, ""},
        {{"--help"}, "", true, false, ""},
        {{"--version"}, "", false, true, ""},
        {{"a", "b"}, "", false, false, "one FOLDER at most"},
        {{"--frobnicate"}, "", false, false, "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        const app::AppArguments a = app::ParseAppArguments(c.args);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(a.folder, c.folder) << label;
        EXPECT_EQ(a.help, c.help) << label;
        EXPECT_EQ(a.version, c.version) << label;
        EXPECT_EQ(a.error.find(c.error) == 0, true) << label << ": " << a.error;
        EXPECT_EQ(a.error.empty(), *c.error == 0) << label;
    }
    EXPECT_NE(app::AppUsage().find("Usage: galvista [--] [FOLDER]"), std::string::npos);
}

}  // namespace
}  // namespace galvista::test
