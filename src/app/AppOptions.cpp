/*
 * Builds everything the window program says about its command line. It can strip Qt's own options
 * from the arguments, parse what is left, and produce the translated help, version, usage-error
 * and no-display lines plus the English manual page. The synopsis, the two description texts and
 * the options table are shared by AppUsage and AppManPage, so the help and the manual page cannot
 * drift apart. QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves the
 * English pointer in place. Each text is therefore translated when Tr reads it at run time, and
 * Roff turns the same English into man(7) markup.
 */
#include "app/AppOptions.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <utility>

#include "common/ManPage.h"
#include "common/ProductInfo.h"

namespace galvista::app {

namespace {

// The program's command-line texts in the user's language; English is the source (and the manual
// page's text).
std::string Tr(const char* text) {
    // The context string must be the same as the one in every QT_TRANSLATE_NOOP below, or the
    // lookup finds nothing. With no matching translation installed, Qt's translate gives back the
    // English source, so the output is never empty.
    return QCoreApplication::translate("galvista::app", text).toStdString();
}

// Never passed through Tr: the command name and its brackets read the same in every language.
constexpr const char* kSynopsis = "galvista [--] [FOLDER]";
// Used in two ways: Tr translates it for --help, and AppManPage hands the same English pointer to
// Roff.
constexpr const char* kWhat = QT_TRANSLATE_NOOP(
    "galvista::app",
    "Starts the wizard that publishes a folder of pictures on the web: one JPEG thumbnail per "
    "picture and numbered HTML pages (Thumb001.html and on) that link the thumbnails to the "
    "pictures, written into the folder.");
constexpr const char* kFolder = QT_TRANSLATE_NOOP(
    "galvista::app",
    "With FOLDER, the wizard starts with that folder's JPEG, GIF and BMP files listed, as if it "
    "had been chosen with Browse; a folder that cannot be read starts with empty lists and a "
    "message that says why.");
// Each pair is an option as typed and its help without a final stop. AppUsage prints the help as
// is, and AppManPage adds the stop.
constexpr std::array<std::pair<const char*, const char*>, 3> kOptions = {{
    {"--help", QT_TRANSLATE_NOOP("galvista::app", "show this help and exit")},
    {"--version", QT_TRANSLATE_NOOP("galvista::app", "show the version and exit")},
    {"--", QT_TRANSLATE_NOOP("galvista::app", "end of the options: the next argument is FOLDER")},
}};

// The manual page's sections below stay English, as the page does.

constexpr std::array<std::pair<const char*, const char*>, 3> kExitStatus = {{
    {"0", "the window was closed (what a run wrote and what failed, the last page shows)"},
    {"1", "no display: the wizard was not started from a desktop session"},
    {"2", "a usage error: an unknown option, or more than one FOLDER"},
}};
// The exit status, environment and file tables are never passed to Tr, so they appear only on the
// manual page, in English.
constexpr std::array<std::pair<const char*, const char*>, 2> kEnvironment = {{
    {"LC_ALL, LC_MESSAGES, LANG",
     "The first of them that is set names the locale whose order of letters the picture lists "
     "are sorted in, blind to case (an umlaut stands with its plain letter in German, after Z "
     "in Swedish). That order decides which thumbnail stands where and on which page, so "
     "publishing a folder again in another locale can move thumbnails and rewrite pages. "
     "LC_COLLATE is not consulted. The C and POSIX locales sort in the language-neutral order "
     "of letters."},
    {"DISPLAY, WAYLAND_DISPLAY",
     "The desktop session's display; without either the wizard says so and exits with status "
     "1."},
}};
constexpr std::array<std::pair<const char*, const char*>, 4> kFiles = {{
    {"FOLDER/th_NAME.jpg",
     "At Finish, the thumbnail of each selected picture NAME.jpg, NAME.gif or NAME.bmp: the "
     "prefix of step 2 before the picture's name, .jpg after it. One that is still up to date is "
     "left as it is. When the pages are written, the thumbnails this program made that no page "
     "of the new gallery shows (their picture is gone or was left out, or the prefix changed) are "
     "removed; a file it did not make is never removed."},
    {"FOLDER/Thumb001.html, Thumb002.html ...",
     "At Finish, the gallery pages (unless Create HTML is unticked). The pages of an earlier, "
     "larger gallery beyond the new last one are removed, but only files that are pages as this "
     "program writes them."},
    {"FOLDER/.galvista-XXXXXXXXXXXX.tmp",
     "Every thumbnail and page is first written under such a hidden temporary name and renamed "
     "over its target once complete; the next run removes those that a killed run left behind."},
    {"FOLDER/PREFIX0001.jpg ...",
     "Apply on step 1 renames the selected pictures to a prefix and a number; a name that is "
     "taken is never replaced. Nothing else ever changes, moves or removes a picture, and the "
     "wizard keeps no settings file."},
}};

// The options of Qt's application and its platforms that take a value in the next argument (or
// after "=" for the style's, the style sheet's and the QML debugger's), and those that take none.
// Qt reads them with one dash or two, anywhere on the line.
constexpr std::array<const char*, 17> kQtOptionsWithValue = {"platform",
                                                             "platformpluginpath",
                                                             "platformtheme",
                                                             "plugin",
                                                             "qwindowgeometry",
                                                             "qwindowtitle",
                                                             "qwindowicon",
                                                             "geometry",
                                                             "title",
                                                             "icon",
                                                             "session",
                                                             "style",
                                                             "stylesheet",
                                                             "display",
                                                             "name",
                                                             "visual",
                                                             "qmljsdebugger"};
// Qt options that never take the next argument: WithoutQtOptions removes only the word itself.
constexpr std::array<const char*, 7> kQtFlags = {"reverse", "widgetcount", "nograb",     "dograb",
                                                 "cmap",    "sync",        "testability"};

}  // namespace

// Gives the arguments that QApplication would leave, for when none exists, such as before the
// missing-display message. Example: "-style fusion DIR" becomes "DIR" and "--style=fusion DIR"
// becomes "DIR", while "-platform=xcb" is kept. An "=" value counts only for style, stylesheet and
// qmljsdebugger, and `is` compares the whole name, "=" and all.
QStringList WithoutQtOptions(const QStringList& args) {
    QStringList left;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QStringView name(arg);
        // One or two leading dashes are dropped. A lone "-" and a lone "--" never match an option
        // name, so they are kept.
        if (name.startsWith(u"--") && name.size() > 2)
            name = name.mid(2);
        else if (name.startsWith(u'-') && name.size() > 1)
            name = name.mid(1);
        else {
            // Words without a leading dash (the folder, or a value already skipped) pass through
            // unchanged.
            left.push_back(arg);
            continue;
        }
        const auto is = [&name](const char* option) { return name == QLatin1String(option); };
        // The part before "=" is used only for the three options that Qt reads with a joined
        // value.
        const qsizetype equals = name.indexOf(u'=');
        const QStringView before = equals < 0 ? name : name.left(equals);
        if (equals >= 0 &&
            (before == u"style" || before == u"stylesheet" || before == u"qmljsdebugger"))
            continue;
        if (std::any_of(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), is)) {
            // Skips the option's value as well. If the option is the last argument, the loop
            // simply ends.
            ++i;  // the value
            continue;
        }
        if (std::any_of(kQtFlags.begin(), kQtFlags.end(), is)) continue;
        // An unrecognised dash word is kept, so ParseAppArguments still reports it as an unknown
        // option.
        left.push_back(arg);
    }
    return left;
}

// Reads the arguments left to right and stops at the first unknown option, so later mistakes go
// unreported. "--" switches option reading off, so after it "--help" or "-x" is taken as the
// folder. A lone "-" is always positional, because of the size check. --help and --version only
// set flags, and main answers help first.
AppArguments ParseAppArguments(const QStringList& args) {
    AppArguments a;
    bool optionsDone = false;
    QStringList positional;
    for (const QString& arg : args) {
        if (!optionsDone && arg == QLatin1String("--")) {
            optionsDone = true;
        } else if (!optionsDone && arg == QLatin1String("--help")) {
            a.help = true;
        } else if (!optionsDone && arg == QLatin1String("--version")) {
            a.version = true;
        } else if (!optionsDone && arg.startsWith(u'-') && arg.size() > 1) {
            // Translated here rather than through Tr, because the option has to be placed into %1
            // first.
            a.error = QCoreApplication::translate("galvista::app", "unknown option %1")
                          .arg(arg)
                          .toStdString();
            return a;
        } else {
            positional.push_back(arg);
        }
    }
    // The count is checked after the loop, so "--help a b" sets both help and error. Example: "a b
    // c" gives "one FOLDER at most (got 3)".
    if (positional.size() > 1) {
        a.error = QCoreApplication::translate("galvista::app", "one FOLDER at most (got %1)")
                      .arg(positional.size())
                      .toStdString();
    } else if (!positional.isEmpty()) {
        a.folder = positional.first();
    }
    return a;
}

// Lays out the usage line, the two descriptions, then one row per option with its help starting at
// column 14.
std::string AppUsage() {
    // In the user's language; the option names and the synopsis stay as typed.
    std::string out = Tr(QT_TRANSLATE_NOOP("galvista::app", "Usage: ")) + kSynopsis + "\n" +
                      Tr(kWhat) + "\n\n" + Tr(kFolder) + "\n\n" +
                      Tr(QT_TRANSLATE_NOOP("galvista::app", "Options:")) + "\n";
    for (const auto& [name, help] : kOptions) {
        std::string head = std::string("  ") + name;
        // Pads to column 14. Example: "  --version" is 11 characters, so 3 spaces follow. The
        // subtraction needs every option name to stay at 12 characters or fewer.
        head.append(14 - head.size(), ' ');
        out += head + Tr(help) + "\n";
    }
    out += "\n" +
           Tr(QT_TRANSLATE_NOOP(
               "galvista::app",
               "The command-line tool galvista-batch writes the same files without the window.")) +
           "\n";
    return out;
}

// The program name is passed here; the layout of the text comes from the shared VersionText.
std::string AppVersion(const std::string& version) {
    return VersionText("galvista", version);
}

std::string TryHelp() {
    return Tr(QT_TRANSLATE_NOOP("galvista::app", "Try 'galvista --help'."));
}

std::string NoDisplay() {
    return Tr(QT_TRANSLATE_NOOP(
        "galvista::app", "no display found (DISPLAY is not set): start it from a desktop session"));
}

// Always English: the texts go through Roff, never Tr. The empty third field of .TH leaves the
// date blank, and the fourth names the source with the version given.
std::string AppManPage(const std::string& version) {
    std::string out;
    out += ".TH GALVISTA 1 \"\" \"galvista " + version + "\" \"User Commands\"\n";
    out += ".SH NAME\ngalvista \\- wizard that publishes a folder of pictures on the web\n";
    out += ".SH SYNOPSIS\n.B galvista\n.RB [ \\-\\- ]\n.RI [ FOLDER ]\n";
    out += ".SH DESCRIPTION\n" + Roff(kWhat) + "\n.PP\n" + Roff(kFolder) + "\n";
    out +=
        ".PP\nThe wizard needs a desktop session; without a display it says so and exits with "
        "status 1.\n";
    out += ".SH OPTIONS\n";
    // The help texts carry no final stop, so one is added after each .TP item, just as "." is
    // passed to ManSection for the exit codes.
    for (const auto& [name, help] : kOptions) {
        out += ".TP\n.B " + Roff(name) + "\n" + Roff(help) + ".\n";
    }
    // Environment and file meanings are full sentences with their own stops, so no closing text is
    // passed for them.
    out += ManSection("EXIT STATUS", kExitStatus, ManTag::Bold, ".") +
           ManSection("ENVIRONMENT", kEnvironment, ManTag::Bold) +
           ManSection("FILES", kFiles, ManTag::Italic);
    out += ".SH SEE ALSO\n.BR galvista\\-batch (1)\n";
    return out;
}

}  // namespace galvista::app
