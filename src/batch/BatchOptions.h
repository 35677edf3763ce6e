#pragma once

// The options of galvista-batch as one table: the parser, --help, the manual page and the bash
// completion are all made from it, so that none of them can disagree with the others.
//
// To add an option: add a field to BatchSettings if the job has none for it, and a row to the
// table in BatchOptions.cpp (name, value hint, help, start value, completion, how it is applied).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "gallery/GalleryJob.h"

namespace galvista::batch {

/// What the command line asks for.
struct BatchSettings {
    GalleryJob job;
    QString folder;     ///< FOLDER as given
    QStringList names;  ///< the NAMEs as given, possibly with FOLDER's path in front
    /// --names-from: the file that lists NAMEs ("-": standard input); empty when not given
    QString namesFrom;
    bool nulSeparated = false;  ///< --null: the names of namesFrom end with NUL, not a line end
    bool quiet = false;
    bool help = false;     ///< --help was given: print the usage, do nothing else
    bool version = false;  ///< --version was given
};

/// What the shell offers to complete an option's value with.
enum class ValueHint {
    None,    ///< a flag: no value
    Number,  ///< a whole number
    Text,    ///< free text
    Colour,  ///< #RRGGBB
    Choice,  ///< one of the words of the value's name ("name|date")
    List,    ///< words of the value's name joined by commas ("jpg,png")
    File,    ///< a file's path
};

struct BatchOption {
    const char* name;   ///< "--width"
    const char* value;  ///< the value's name in the help ("N", "TEXT", "#RRGGBB"); nullptr: a flag
    /// One line, no full stop; %1 and %2 stand for the ends of `range`.
    const char* help;
    /// Start value, shown in brackets; nullptr when there is none to show, or when it is the
    /// job's own start value of `field`.
    const char* start;
    ValueHint hint;
    /// Applies the option; `value` is empty for a flag. Throws UsageError on a bad value.
    void (*apply)(BatchSettings& settings, const std::string& option, const std::string& value);
    char shortName = 0;  ///< 'j' for -j; 0 when the option has only its long name
    /// The values (or, for a text, the lengths) the option takes, from the job's table of ranges.
    std::optional<ValueRange> range = std::nullopt;
    /// The job's whole number that the option sets, whose start value the help shows.
    int GalleryJob::*field = nullptr;
};

/// A mistake on the command line: galvista-batch prints it and exits with status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Every option, in the order of --help.
std::span<const BatchOption> BatchOptions();

/// Reads the arguments (without the program's name). Throws UsageError.
BatchSettings ParseBatchArguments(const QStringList& args);

/// The names of a --names-from list: one a line, or each ended by NUL when nulSeparated. Bytes
/// are file-name bytes; empty entries are skipped, and a last name needs no ending.
QStringList SplitNameList(const QByteArray& list, bool nulSeparated);

/// The text of --help.
std::string BatchUsage();

/// The text of --version.
std::string BatchVersion(const std::string& version);

/// The manual page galvista-batch(1), in man(7) markup.
std::string BatchManPage(const std::string& version);

/// The bash completion script for galvista-batch.
std::string BatchCompletion();

}  // namespace galvista::batch
