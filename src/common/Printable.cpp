#include "common/Printable.h"

#include <QList>
#include <algorithm>

namespace galvista {

namespace {

bool NeedsEscape(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

QString Hex(uint v, int width) {
    return QString::number(v, 16).toUpper().rightJustified(width, u'0');
}

void AppendEscaped(QString& out, char32_t c) {
    out += c < 0x100 ? QStringLiteral("\\x") + Hex(c, 2) : QStringLiteral("\\u") + Hex(c, 4);
}

// The length of the valid UTF-8 sequence at p (of n bytes left), or 0 when there is none.
int Utf8Length(const uchar* p, qsizetype n, char32_t* code) {
    const uchar b = p[0];
    if (b < 0x80) {
        *code = b;
        return 1;
    }
    int len;
    char32_t c, min;
    if ((b & 0xE0) == 0xC0) {
        len = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *code = c;
    return len;
}

}  // namespace

QString PrintableText(const QString& text) {
    // Every character to escape is a single UTF-16 unit (and no half of a pair is one): the
    // units tell, without decoding the text (a list of thousands of names asks for each).
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return NeedsEscape(c.unicode()); }))
        return text;
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (NeedsEscape(c))
            AppendEscaped(out, c);
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString PrintableName(const QByteArray& name) {
    QString out;
    const auto* p = reinterpret_cast<const uchar*>(name.constData());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n;) {
        char32_t c = 0;
        const int len = Utf8Length(p + i, n - i, &c);
        if (len == 0) {
            out += QStringLiteral("\\x") + Hex(p[i], 2);
            ++i;
            continue;
        }
        if (NeedsEscape(c))
            AppendEscaped(out, c);
        else
            out += QString::fromUcs4(&c, 1);
        i += len;
    }
    return out;
}

bool IsValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        char32_t c;
        const int len = Utf8Length(p + i, n - i, &c);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace galvista
