#pragma once

// The command line of the window program, galvista [FOLDER]: its --help and its manual page are
// made from the same texts; what it says on the terminal is in the user's language (once the
// program's translations are installed), the manual page in English.

#include <QStringList>

#include <string>

namespace galvista::app {

/// What the command line asks for.
struct AppArguments {
    bool help = false;
    bool version = false;
    QString folder;     ///< the folder to list at start; empty: none
    std::string error;  ///< a usage error in the user's language, printed with status 2
};

/// Reads the arguments that Qt left (without the program's name).
AppArguments ParseAppArguments(const QStringList& args);

/// The arguments without the options that Qt's application takes out of the command line itself
/// (-style fusion, -platform xcb, --reverse ...), each with its value where it has one: what
/// ParseAppArguments would be given where no application can be made to take them out.
QStringList WithoutQtOptions(const QStringList& args);

/// The text of --help, in the user's language.
std::string AppUsage();

/// The text of --version, in the user's language.
std::string AppVersion(const std::string& version);

/// The line that follows a usage error, in the user's language.
std::string TryHelp();

/// Why the window cannot start without a desktop session, in the user's language.
std::string NoDisplay();

/// The manual page galvista(1), in man(7) markup.
std::string AppManPage(const std::string& version);

}  // namespace galvista::app
