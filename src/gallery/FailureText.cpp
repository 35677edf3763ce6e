/*
 * Rewrites a failure's raw reason, whether it comes from libjpeg, the picture readers, the file
 * layer or the run itself, into plain translated words. It tries an ordered table of
 * case-insensitive patterns, and joins the result with the file name and the kind of failure into
 * one line for the list. PlainReason compiles the table once and takes the first row that matches,
 * and WithGroups then fills that row's placeholders with the matched groups. FailureLine is the
 * usual entry point and calls KindText and PlainReason in turn.
 */
#include "gallery/FailureText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <array>
#include <vector>

namespace galvista {

namespace {

// One row of the table. A pattern without ^ matches anywhere in the reason, so "No space left on
// device" is found inside a longer message such as "cannot write th_a.jpg: No space left on
// device".
struct Plain {
    const char* pattern;  ///< matched against the reason, case ignored
    // QT_TRANSLATE_NOOP only marks the text for extraction under the galvista::FailureText
    // context; PlainReason translates it with that same context, so the two context strings must
    // stay identical.
    const char* words;    ///< may use %1 for the pattern's first group; translated when shown
};

// First match wins: the specific causes stand before the general ones.
constexpr std::array kPlain{
    // What libjpeg says of a picture it cannot decode.
    Plain{"Unsupported JPEG data precision (\\d+)",
          QT_TRANSLATE_NOOP("galvista::FailureText", "%1-bit JPEG pictures are not supported")},
    Plain{"^Not a JPEG file", QT_TRANSLATE_NOOP("galvista::FailureText", "not a JPEG picture")},
    Plain{"^Sorry, arithmetic coding|^Unsupported JPEG process|^Unsupported color conversion|"
          "^Too many color components|not implemented|^Requested feature",
          QT_TRANSLATE_NOOP("galvista::FailureText", "this kind of JPEG picture is not supported")},
    Plain{"^Premature end|^Empty input file|^Empty JPEG image|^truncated|too little data",
          QT_TRANSLATE_NOOP("galvista::FailureText", "the file is damaged or cut short")},
    Plain{"^Corrupt JPEG data|^Bogus|^Invalid|^Huffman|^Missing Huffman|DCT coefficient|"
          "was not defined|^Sampling factors|^Scan script|^Didn't expect|contains no image|"
          "^Unsupported marker",
          QT_TRANSLATE_NOOP("galvista::FailureText", "the picture is damaged")},
    Plain{"^Maximum supported image dimension|^Image too wide",
          QT_TRANSLATE_NOOP("galvista::FailureText", "the picture is too large")},
    // What the picture readers and the file layer say.
    Plain{"^not a JPG file", QT_TRANSLATE_NOOP("galvista::FailureText", "not a JPEG picture")},
    Plain{"^not a (GIF|BMP) file", QT_TRANSLATE_NOOP("galvista::FailureText", "not a %1 picture")},
    Plain{"^not a \\.jpg, \\.gif or \\.bmp file",
          QT_TRANSLATE_NOOP("galvista::FailureText", "not a JPEG, GIF or BMP picture")},
    Plain{"^Unable to read image data|^Unsupported image format|^cannot decode",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "the picture is damaged or of a kind that is not supported")},
    Plain{"^no such file",
          QT_TRANSLATE_NOOP("galvista::FailureText", "the file is no longer in the folder")},
    Plain{"^not a file$",
          QT_TRANSLATE_NOOP("galvista::FailureText", "not a picture file (a folder or a device)")},
    Plain{"^not a regular file \\((.*)\\)$",
          QT_TRANSLATE_NOOP("galvista::FailureText", "not a picture file (%1)")},
    // The run's own texts: plain already, here for their translation.
    Plain{"^picture too large (.*)$",
          QT_TRANSLATE_NOOP("galvista::FailureText", "picture too large %1")},
    Plain{"^picture too narrow for a thumbnail (.*)$",
          QT_TRANSLATE_NOOP("galvista::FailureText", "picture too narrow for a thumbnail %1")},
    Plain{"^the file is empty$", QT_TRANSLATE_NOOP("galvista::FailureText", "the file is empty")},
    Plain{"^changed while it was read$",
          QT_TRANSLATE_NOOP("galvista::FailureText", "changed while it was read")},
    Plain{"^needs about (\\d+) MiB of memory, more than the (\\d+) MiB allowed for one picture",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "needs about %1 MiB of memory, more than the %2 MiB allowed for one "
                            "picture; raise the memory budget or publish a smaller copy of it")},
    Plain{"^the file is (\\d+) MiB, more than the (\\d+) MiB of memory allowed",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "the file is %1 MiB, more than the %2 MiB of memory allowed for one "
                            "picture; raise the memory budget or publish a smaller copy of it")},
    Plain{"^a multi-scan JPEG of (\\d+ x \\d+) needs (\\d+) MiB to decode, more than the (\\d+) "
          "MiB allowed",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "a multi-scan JPEG of %1 needs %2 MiB to decode, more than the %3 MiB "
                            "allowed; saved as a baseline (not progressive) JPEG it can be "
                            "published")},
    Plain{"^(.*) already exists and is not a thumbnail made by Galvista",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "%1 already exists and is not a thumbnail made by Galvista; rename it "
                            "or choose another prefix")},
    Plain{"^its thumbnail (.*) is one of the pictures being published",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "its thumbnail %1 is one of the pictures being published and is not "
                            "written over")},
    Plain{"^another run is publishing this folder",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "another run is publishing this folder; try again when it has "
                            "finished")},
    Plain{"^a thumbnail of an earlier run, not a picture$",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "a thumbnail made by an earlier run, not a picture to publish")},
    Plain{"^not a file name of the folder",
          QT_TRANSLATE_NOOP("galvista::FailureText", "not a file name of the folder")},
    Plain{"^corrupt data in a later scan",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "corrupt data in a later scan; the thumbnail may show it")},
    Plain{"^out of memory|^Insufficient memory",
          QT_TRANSLATE_NOOP("galvista::FailureText", "not enough memory")},
    // The system's words for a file that cannot be written.
    Plain{"No space left on device|Disk quota exceeded|File too large",
          QT_TRANSLATE_NOOP("galvista::FailureText", "the disk is full")},
    Plain{"Read-only file system",
          QT_TRANSLATE_NOOP("galvista::FailureText",
                            "the folder is on a disk that cannot be written to")},
    Plain{"^cannot open the folder: (Permission denied|Operation not permitted)",
          QT_TRANSLATE_NOOP("galvista::FailureText", "no permission to open the folder")},
    Plain{"Permission denied|Operation not permitted",
          QT_TRANSLATE_NOOP("galvista::FailureText", "no permission to write in the folder")},
    Plain{"Input/output error",
          QT_TRANSLATE_NOOP("galvista::FailureText", "the disk reported an error")},
};

// `words` with %1, %2 ... replaced by the match's groups in one pass, so that a group's own text
// (a file name holding "%2") is never read as a placeholder.
QString WithGroups(const QString& words, const QRegularExpressionMatch& m) {
    // Scans once from left to right; a percent sign is replaced only when the very next character
    // is a digit that names a group the match captured.
    QString out;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Only one digit is read, so at most nine groups can be named. A "%" at the end, before a
        // non-digit, or naming a group beyond lastCapturedIndex ("%3" with two groups) is copied
        // literally. For example, "%1-bit JPEG pictures are not supported" with group 1 "12" gives
        // "12-bit JPEG pictures are not supported".
        const int group = i + 1 < words.size() ? words[i + 1].digitValue() : -1;
        if (words[i] == u'%' && group >= 1 && group <= m.lastCapturedIndex()) {
            out += m.captured(group);
            // Skips the digit just consumed so that it is not copied after the group's text.
            ++i;
        } else {
            out += words[i];
        }
    }
    return out;
}

}  // namespace

QString PlainReason(const QString& reason) {
    // Compiled once, on the first call, in kPlain's order, so compiled[i] always belongs to
    // kPlain[i]; a function-local static is initialised only once, even across threads.
    static const std::vector<QRegularExpression> compiled = [] {
        std::vector<QRegularExpression> all;
        for (const Plain& p : kPlain)
            all.emplace_back(QString::fromLatin1(p.pattern),
                             QRegularExpression::CaseInsensitiveOption);
        return all;
    }();
    // Order decides between overlapping rows. "cannot open the folder: Permission denied" reaches
    // the folder row before the general permission row, so it reads "no permission to open the
    // folder" and not "no permission to write in the folder".
    for (size_t i = 0; i < kPlain.size(); ++i) {
        const QRegularExpressionMatch m = compiled[i].match(reason);
        if (!m.hasMatch()) continue;
        // Translated before the groups go in, so a translation may move %1 and %2 around, and a
        // group's own text is never itself translated.
        QString words = QCoreApplication::translate("galvista::FailureText", kPlain[i].words);
        words = WithGroups(words, m);
        return words;
    }
    // A reason that no row matches is shown just as the cause gave it.
    return reason;
}

// The Folder kind has no text of its own; its empty result tells FailureLine to leave the kind
// out.
QString KindText(FailureKind kind) {
    switch (kind) {
        case FailureKind::Unreadable:
            return QCoreApplication::translate("galvista::FailureText", "could not be read");
        case FailureKind::Unwritten:
            return QCoreApplication::translate("galvista::FailureText", "could not be written");
        case FailureKind::Folder:
            break;
    }
    return {};
}

QString FailureLine(const Failure& failure) {
    const QString kind = KindText(failure.kind);
    const QString why = PlainReason(failure.reason);
    // Gives one of two shapes: "file: kind: reason", or "file: reason" for a folder failure, with
    // the reason always passed through PlainReason.
    return kind.isEmpty() ? failure.file + QStringLiteral(": ") + why
                          : failure.file + QStringLiteral(": ") + kind + QStringLiteral(": ") + why;
}

}  // namespace galvista
