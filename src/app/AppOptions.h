#pragma once

// The command line of the window program, galvista [FOLDER]: its --help and its manual page are
// made from the same texts.

#include <QStringList>

#include <string>

namespace galvista::app {

/// What the command line asks for.
struct AppArguments {
    bool help = false;
    bool version = false;
    QString folder;     ///< the folder to list at start; empty: none
    std::string error;  ///< a usage error, printed with status 2
};

/// Reads the arguments that Qt left (without the program's name).
AppArguments ParseAppArguments(const QStringList& args);

/// The text of --help.
std::string AppUsage();

/// The manual page galvista(1), in man(7) markup.
std::string AppManPage(const std::string& version);

}  // namespace galvista::app
