#include "gallery/FailureText.h"

#include <QRegularExpression>
#include <array>
#include <vector>

namespace galvista {

namespace {

struct Plain {
    const char* pattern;  ///< matched against the reason, case ignored
    const char* words;    ///< may use %1 for the pattern's first group
};

// First match wins: the specific causes stand before the general ones.
constexpr std::array kPlain{
    // What libjpeg says of a picture it cannot decode.
    Plain{"Unsupported JPEG data precision (\\d+)", "%1-bit JPEG pictures are not supported"},
    Plain{"^Not a JPEG file", "not a JPEG picture"},
    Plain{"^Sorry, arithmetic coding|^Unsupported JPEG process|^Unsupported color conversion|"
          "^Too many color components|not implemented|^Requested feature",
          "this kind of JPEG picture is not supported"},
    Plain{"^Premature end|^Empty input file|^Empty JPEG image|^truncated|too little data",
          "the file is damaged or cut short"},
    Plain{"^Corrupt JPEG data|^Bogus|^Invalid|^Huffman|^Missing Huffman|DCT coefficient|"
          "was not defined|^Sampling factors|^Scan script|^Didn't expect|contains no image|"
          "^Unsupported marker",
          "the picture is damaged"},
    Plain{"^Maximum supported image dimension|^Image too wide", "the picture is too large"},
    // What the picture readers and the file layer say.
    Plain{"^not a JPG file", "not a JPEG picture"},
    Plain{"^not a (GIF|BMP) file", "not a %1 picture"},
    Plain{"^not a \\.jpg, \\.gif or \\.bmp file", "not a JPEG, GIF or BMP picture"},
    Plain{"^Unable to read image data|^Unsupported image format|^cannot decode",
          "the picture is damaged or of a kind that is not supported"},
    Plain{"^no such file", "the file is no longer in the folder"},
    Plain{"^not a file$", "not a picture file (a folder or a device)"},
    Plain{"^not a regular file \\((.*)\\)$", "not a picture file (%1)"},
    Plain{"^out of memory|^Insufficient memory", "not enough memory"},
    // The system's words for a file that cannot be written.
    Plain{"No space left on device|Disk quota exceeded|File too large", "the disk is full"},
    Plain{"Read-only file system", "the folder is on a disk that cannot be written to"},
    Plain{"^cannot open the folder: (Permission denied|Operation not permitted)",
          "no permission to open the folder"},
    Plain{"Permission denied|Operation not permitted", "no permission to write in the folder"},
    Plain{"Input/output error", "the disk reported an error"},
};

}  // namespace

QString PlainReason(const QString& reason) {
    static const std::vector<QRegularExpression> compiled = [] {
        std::vector<QRegularExpression> all;
        for (const Plain& p : kPlain)
            all.emplace_back(QString::fromLatin1(p.pattern),
                             QRegularExpression::CaseInsensitiveOption);
        return all;
    }();
    for (size_t i = 0; i < kPlain.size(); ++i) {
        const QRegularExpressionMatch m = compiled[i].match(reason);
        if (!m.hasMatch()) continue;
        QString words = QString::fromLatin1(kPlain[i].words);
        if (words.contains(QLatin1String("%1"))) words = words.arg(m.captured(1));
        return words;
    }
    return reason;
}

QString KindText(FailureKind kind) {
    switch (kind) {
        case FailureKind::Unreadable:
            return QStringLiteral("could not be read");
        case FailureKind::Unwritten:
            return QStringLiteral("could not be written");
        case FailureKind::Folder:
            break;
    }
    return {};
}

QString FailureLine(const Failure& failure) {
    const QString kind = KindText(failure.kind);
    const QString why = PlainReason(failure.reason);
    return kind.isEmpty() ? failure.file + QStringLiteral(": ") + why
                          : failure.file + QStringLiteral(": ") + kind + QStringLiteral(": ") + why;
}

}  // namespace galvista
