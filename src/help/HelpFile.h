#pragma once

// The program's help topics, kept in a small text file of our own beside the executable:
//
//   # a comment line
//   [contents] Title of the contents topic
//   Body text. Lines that follow each other form one paragraph;
//   a blank line starts the next paragraph.
//   [15] Max Width
//   ...
//
// A line "[number] title" or "[contents] title" starts a topic; everything up to the next such
// line is its body.

#include <QLocale>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace galvista {

struct HelpTopic {
    QString Title;
    QString Text;  ///< paragraphs separated by one blank line
};

struct HelpBook {
    std::optional<HelpTopic> Contents;
    std::map<int32_t, HelpTopic> Topics;
};

/// Reads the topics of a help file's text. A topic that appears twice keeps its last text.
HelpBook ParseHelpBook(const QString& text);

enum class HelpFileStatus { Ok, Missing, Unreadable };

struct HelpFileRead {
    HelpFileStatus Status = HelpFileStatus::Missing;
    HelpBook Book;
};

/// The help file in `folder` for the user's language: Galvista_LANG.hlp (Galvista_de.hlp) for the
/// first of `locale`'s languages that has one, otherwise the English Galvista.hlp.
QString LocalHelpFile(const QString& folder, const QLocale& locale = QLocale::system());

/// Reads and parses the help file at `path` (UTF-8).
HelpFileRead ReadHelpFile(const QString& path);

/// The help layer's own words for a help file that could not be used, naming `path`.
QString HelpFileProblem(HelpFileStatus status, const QString& path);

}  // namespace galvista
