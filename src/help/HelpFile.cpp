/*
 * Turns the program's help text files into topics, picks the file for the user's language and
 * reports why a file could not be used. A caller takes a path from LocalHelpFile and passes it to
 * ReadHelpFile, which checks the file, decodes it as UTF-8 and hands the text to ParseHelpBook.
 * ParseHelpBook builds one topic at a time, with Finish closing each one. HelpFileProblem turns
 * any status other than Ok into a message naming the file.
 */
#include "help/HelpFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "help/Shell.h"

namespace galvista {

namespace {
// A help file is a few dozen short topics; anything far larger is not ours.
constexpr qint64 kMaxHelpFile = 4 << 20;

// Ends the open topic: keeps a pending paragraph, joins the paragraphs, then empties both buffers
// so the next topic starts clean.
void Finish(HelpTopic& topic, QStringList& paragraphs, QString& paragraph) {
    if (!paragraph.isEmpty()) paragraphs << paragraph;
    paragraph.clear();
    topic.Text = paragraphs.join(QStringLiteral("\n\n"));
    paragraphs.clear();
}
}  // namespace

HelpBook ParseHelpBook(const QString& text) {
    // At most nine digits, so toInt always fits an int32: "[15] Max Width" becomes topic 15 with
    // the title "Max Width".
    static const QRegularExpression header(QStringLiteral(R"(^\[(contents|\d{1,9})\]\s*(.*)$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    HelpBook book;
    HelpTopic* current = nullptr;
    QStringList paragraphs;
    QString paragraph;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Lets files with CRLF line endings parse like LF ones.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // A '#' line is skipped even inside a body, so a body line cannot begin with '#'.
        if (line.startsWith(QLatin1Char('#'))) continue;
        const QRegularExpressionMatch m = header.match(line);
        if (m.hasMatch()) {
            if (current) Finish(*current, paragraphs, paragraph);
            HelpTopic topic{m.captured(2).trimmed(), QString()};
            if (m.captured(1).compare(QLatin1String("contents"), Qt::CaseInsensitive) == 0) {
                book.Contents = topic;
                current = &*book.Contents;
            } else {
                // Assigning replaces an earlier topic of the same number. The pointer into the map
                // stays valid while later topics are inserted.
                current = &(book.Topics[m.captured(1).toInt()] = topic);
            }
            continue;
        }
        if (!current) continue;  // text before the first topic belongs to none
        // A line of nothing but spaces counts as blank and ends the paragraph.
        const QString words = line.simplified();
        if (words.isEmpty()) {
            if (!paragraph.isEmpty()) paragraphs << paragraph;
            paragraph.clear();
        } else {
            // "Body text." followed by "Lines follow" gives "Body text. Lines follow".
            paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + words;
        }
    }
    if (current) Finish(*current, paragraphs, paragraph);
    return book;
}

QString LocalHelpFile(const QString& folder, const QLocale& locale) {
    for (QString language : locale.uiLanguages()) {
        // "de-DE" becomes "de_DE", and the loop tries Galvista_de_DE.hlp before Galvista_de.hlp.
        language.replace(u'-', u'_');
        // "de_DE", then its language alone.
        for (const QString& name : {language, language.section(u'_', 0, 0)}) {
            const QString path =
                folder + QStringLiteral("/Galvista_") + name + QStringLiteral(".hlp");
            if (QFileInfo::exists(path)) return path;
        }
        // The English help needs no file of its own: a user who prefers English gets it here.
        if (language.startsWith(QLatin1String("en"))) break;
    }
    return folder + QStringLiteral("/Galvista.hlp");
}

HelpFileRead ReadHelpFile(const QString& path) {
    HelpFileRead result;
    // A file known to be absent keeps the default status, Missing.
    if (!FileExists(path)) return result;
    QFile file(path);
    // FileExists also answers true when it could not tell, so such a path ends here as Unreadable.
    // Files over 4 MiB are refused too.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) ||
        file.size() > kMaxHelpFile) {
        result.Status = HelpFileStatus::Unreadable;
        return result;
    }
    result.Status = HelpFileStatus::Ok;
    result.Book = ParseHelpBook(QString::fromUtf8(file.readAll()));
    return result;
}

QString HelpFileProblem(HelpFileStatus status, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    switch (status) {
        case HelpFileStatus::Missing:
            return QCoreApplication::translate("galvista::HelpFile",
                                               "Cannot find the help file %1. Reinstall the "
                                               "program to get its help back.")
                .arg(name);
        case HelpFileStatus::Unreadable:
            return QCoreApplication::translate("galvista::HelpFile",
                                               "The help file %1 cannot be read.")
                .arg(name);
        case HelpFileStatus::Ok:
            break;
    }
    // Ok has no problem to report, so the result is an empty string.
    return QString();
}

}  // namespace galvista
