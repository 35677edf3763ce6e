// galvista [FOLDER]: the wizard starts with the folder listed as Browse lists it.

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <unistd.h>

#include <string>

#include "app/AppOptions.h"
#include "selection/SelectionFixture.h"
#include "support/ChildProcess.h"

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

// Where no window can be made, Qt's application never takes its own options out of the command
// line; they are taken out as it would, so that what is left is read as with a display.
TEST(StartArguments, QtsOwnOptionsAreTakenOutAsQtDoes) {
    const struct {
        QStringList args, left;
    } cases[] = {
        {{"-style", "fusion", "Pictures"}, {"Pictures"}},
        {{"--platform", "xcb", "-reverse", "--widgetcount"}, {}},
        {{"-style=fusion", "-stylesheet=a.qss", "-qwindowtitle", "T", "a"}, {"a"}},
        {{"--bogus", "-platform"}, {"--bogus"}},
        {{"-", "--", "-x", "-styles"}, {"-", "--", "-x", "-styles"}},
        {{"-display", ":1", "--name", "n", "b", "c"}, {"b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::WithoutQtOptions(c.args), c.left) << c.args.join(' ').toStdString();
}

// What galvista says before it opens a window (its help, its version, a missing display, a usage
// error) is in the user's language, chosen by the locale as the window's texts are; in English it
// is what the manual page is made from.
TEST(StartArguments, SaysItInTheUsersLanguage) {
    const auto environment = [](const char* language) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(language));
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        return env;
    };
    const struct {
        const char* language;
        QStringList args;
        int exitCode;
        QString out, err;
    } cases[] = {
        {"en",
         {"--help"},
         0,
         "Usage: galvista [--] [FOLDER]\nStarts the wizard that publishes a folder of pictures",
         ""},
        {"en", {"--help"}, 0, "\n\nOptions:\n  --help      show this help and exit\n", ""},
        {"en",
         {"--version"},
         0,
         "\nLicense GPL-3.0-or-later: GNU GPL version 3 or later "
         "<https://gnu.org/licenses/gpl.html>."
         "\nThis is free software",
         ""},
        {"de",
         {"--help"},
         0,
         "Aufruf: galvista [--] [FOLDER]\nStartet den Assistenten, der einen Ordner mit Bildern",
         ""},
        {"de",
         {"--help"},
         0,
         "\n\nOptionen:\n  --help      diese Hilfe zeigen und beenden\n  --version   die "
         "Version zeigen und beenden\n  --          Ende der Optionen: das nächste Argument ist "
         "FOLDER\n\nDas Befehlszeilenwerkzeug galvista-batch schreibt dieselben Dateien ohne das "
         "Fenster.\n",
         ""},
        {"de",
         {"--version"},
         0,
         "\nLizenz GPL-3.0-or-later: GNU GPL Version 3 oder neuer "
         "<https://gnu.org/licenses/gpl.html>.\nDies ist freie Software",
         ""},
        {"de",
         {"a"},
         1,
         "",
         "galvista: keine Anzeige gefunden (DISPLAY ist nicht gesetzt): starten Sie es aus einer "
         "Desktop-Sitzung\n"},
        // A mistake on the command line is said before the missing display, Qt's own options
        // left aside.
        {"de",
         {"--bogus"},
         2,
         "",
         "galvista: unbekannte Option --bogus\nSiehe 'galvista --help'.\n"},
        {"en",
         {"-style", "fusion", "a", "b"},
         2,
         "",
         "galvista: one FOLDER at most (got 2)\nTry 'galvista --help'.\n"},
        {"en",
         {"-style", "fusion", "a"},
         1,
         "",
         "galvista: no display found (DISPLAY is not set): start it from a desktop session\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.args.join(' ').toStdString());
        ChildSetup setup;
        setup.environment = environment(c.language);
        const ChildRun r = RunApp(c.args, setup);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errText().toStdString();
        EXPECT_TRUE(r.outText().contains(c.out)) << r.outText().toStdString();
        EXPECT_TRUE(c.err.isEmpty() ? r.err.isEmpty() : r.errText() == c.err)
            << r.errText().toStdString();
    }

    // With a display, the usage error is found once Qt took its own options out.
    ChildSetup setup;
    setup.environment = environment("de");
    setup.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ChildRun twoFolders = RunApp({"a", "b"}, setup);
    EXPECT_EQ(twoFolders.exitCode, 2);
    EXPECT_TRUE(twoFolders.errText().endsWith(
        "galvista: höchstens ein FOLDER (erhalten: 2)\nSiehe 'galvista --help'.\n"))
        << twoFolders.errText().toStdString();
}

}  // namespace
}  // namespace galvista::test
