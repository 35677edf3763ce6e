#pragma once

// What a gallery page must be whatever the names and prefix: shared by the page fuzzer and the
// tests that keep its findings.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "gallery/GalleryJob.h"
#include "gallery/ImageRecord.h"
#include "gallery/Thumbnails.h"
#include "output/HtmlWriter.h"

namespace galvista::fuzz {

struct PageInput {
    QString prefix;
    QStringList names;
};

/// Bytes as a prefix and names: the first byte is the prefix's length (mod 11), then the prefix,
/// then names separated by NUL bytes, each given a picture extension as a listing would have. A
/// "/" cannot be part of a file name and is dropped.
inline PageInput PageInputFromBytes(const QByteArray& bytes) {
    PageInput in;
    if (bytes.isEmpty()) return in;
    const qsizetype prefixLength = std::min<qsizetype>(uchar(bytes[0]) % 11, bytes.size() - 1);
    in.prefix = QString::fromUtf8(bytes.mid(1, prefixLength)).remove(u'/').remove(QChar(0));
    if (in.prefix.isEmpty()) in.prefix = QStringLiteral("th_");
    static const char* const kExtensions[] = {".jpg", ".GIF", ".bmp"};
    const QList<QByteArray> parts = bytes.mid(1 + prefixLength).split('\0');
    for (const QByteArray& part : parts) {
        if (in.names.size() == 6) break;
        // A file name holds at most 255 bytes.
        const QString name = QString::fromUtf8(part.left(251)).remove(u'/');
        if (name.isEmpty()) continue;
        in.names.push_back(name + QLatin1String(kExtensions[in.names.size() % 3]));
    }
    return in;
}

namespace detail {

struct Tag {
    QString name;
    QStringList attributes;  // NAME or NAME=value for those that do not carry a file name
    QString href, src, alt;
};

inline std::vector<Tag> Tags(const QString& page) {
    static const QRegularExpression tagPattern(QStringLiteral("<([^<>]*)>"));
    static const QRegularExpression attrPattern(
        QStringLiteral("([A-Za-z-]+)=(\"[^\"]*\"|[^\\s\"]*)"));
    std::vector<Tag> tags;
    auto it = tagPattern.globalMatch(page);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString inside = m.captured(1);
        Tag t;
        t.name = inside.section(u' ', 0, 0);
        auto at = attrPattern.globalMatch(inside.mid(t.name.size()));
        while (at.hasNext()) {
            const QRegularExpressionMatch a = at.next();
            QString value = a.captured(2);
            if (value.startsWith(u'"')) value = value.mid(1, value.size() - 2);
            const QString key = a.captured(1).toUpper();
            if (key == u"HREF") t.href = value;
            if (key == u"SRC") t.src = value;
            if (key == u"ALT") t.alt = value;
            const bool carriesName = key == u"HREF" || key == u"SRC" || key == u"ALT";
            t.attributes.push_back(carriesName ? key : key + u'=' + value);
        }
        tags.push_back(t);
    }
    return tags;
}

inline QString Unescape(const QString& text, bool* ok) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            if (text[i] == u'<' || text[i] == u'>' || text[i] == u'"') *ok = false;
            out += text[i];
            continue;
        }
        const qsizetype end = text.indexOf(u';', i);
        if (end < 0) {
            *ok = false;
            return out;
        }
        const QString entity = text.mid(i + 1, end - i - 1);
        if (entity == u"amp")
            out += u'&';
        else if (entity == u"lt")
            out += u'<';
        else if (entity == u"gt")
            out += u'>';
        else if (entity == u"quot")
            out += u'"';
        else if (entity.startsWith(u'#')) {
            bool numeric = false;
            const uint code = entity.mid(1).toUInt(&numeric);
            if (!numeric) *ok = false;
            // One character as it is: QString::fromUcs4 would take a U+FEFF for a byte order
            // mark and drop it.
            if (QChar::requiresSurrogates(code)) {
                out += QChar(QChar::highSurrogate(code));
                out += QChar(QChar::lowSurrogate(code));
            } else {
                out += QChar(char16_t(code));
            }
        } else {
            *ok = false;
        }
        i = end;
    }
    return out;
}

inline QString FromUrl(const QString& href, bool* ok) {
    for (const QChar c : href) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                           (u >= u'0' && u <= u'9') || u == u'-' || u == u'_' || u == u'.' ||
                           u == u'~' || u == u'%';
        if (!plain) *ok = false;
    }
    // A name may begin with U+FEFF: decoded as a browser would, not dropped as a byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArray::fromPercentEncoding(href.toLatin1()));
}

inline QString Skeleton(const std::vector<Tag>& tags) {
    QString s;
    for (const Tag& t : tags) s += u'<' + t.name + u' ' + t.attributes.join(u' ') + u'>';
    return s;
}

// The navigation and the footer's links; a picture's link has its ":" percent-encoded.
inline bool IsPageLink(const QString& href) {
    static const QRegularExpression page(QStringLiteral("^Thumb[0-9]{3,}\\.html$"));
    return page.match(href).hasMatch() || href.contains(u':');
}

}  // namespace detail

/// Empty when the page for input is sound; otherwise what is wrong with it.
inline QString CheckPage(const PageInput& input) {
    using namespace detail;
    GalleryJob job;
    job.prefix = input.prefix;
    job.columns = 3;
    job.rows = 2;
    std::vector<ImageRecord> images;
    for (qsizetype i = 0; i < input.names.size(); ++i)
        images.push_back(ImageRecord{int16_t(10 + i), int16_t(20 + i), input.names[i],
                                     FormatFileSize(1000 * i)});
    const QByteArray page = BuildPage(job, images, 1, 2);
    for (const char c : page)
        if (uchar(c) >= 0x80) return QStringLiteral("the page is not ASCII");

    GalleryJob harmless = job;
    harmless.prefix = QStringLiteral("th_");
    std::vector<ImageRecord> plain = images;
    for (size_t i = 0; i < plain.size(); ++i) plain[i].FileName = QStringLiteral("n%1.jpg").arg(i);
    const QString text = QString::fromLatin1(page);
    const std::vector<Tag> tags = Tags(text);
    if (Skeleton(tags) != Skeleton(Tags(QString::fromLatin1(BuildPage(harmless, plain, 1, 2)))))
        return QStringLiteral("the names changed the page's tags or attributes");

    // Every name back from where it was written, each as often as it was written.
    QStringList hrefs, srcs, alts, texts, wantHrefs, wantSrcs, wantAlts, wantTexts;
    bool ok = true;
    static const QRegularExpression tagPattern(QStringLiteral("<[^<>]*>"));
    const QStringList between = text.split(tagPattern);  // between[i + 1] follows tags[i]
    for (size_t i = 0; i < tags.size(); ++i) {
        const Tag& t = tags[i];
        if (t.name == u"A" && !IsPageLink(t.href)) {
            hrefs.push_back(FromUrl(t.href, &ok));
            const QString after = between.value(qsizetype(i) + 1);
            if (!after.isEmpty()) texts.push_back(Unescape(after, &ok));
        }
        if (t.name == u"IMG") {
            srcs.push_back(FromUrl(t.src, &ok));
            alts.push_back(Unescape(t.alt, &ok));
        }
    }
    if (!ok) return QStringLiteral("a name is written with characters that do not belong there");
    const int shown = std::min<int>(int(images.size()), job.rows * job.columns);
    for (int i = 0; i < shown; ++i) {
        const ImageRecord& r = images[size_t(i)];
        wantHrefs << r.FileName << r.FileName;
        wantSrcs << ThumbnailName(job.prefix, r.FileName);
        wantAlts << r.FileName + u' ' + r.SizeText;
        wantTexts << r.FileName;
    }
    for (QStringList* l :
         {&hrefs, &srcs, &alts, &texts, &wantHrefs, &wantSrcs, &wantAlts, &wantTexts})
        l->sort();
    if (hrefs != wantHrefs) return QStringLiteral("a link does not lead to its picture");
    if (srcs != wantSrcs) return QStringLiteral("an image does not load its thumbnail");
    if (alts != wantAlts) return QStringLiteral("an ALT text does not name its picture");
    if (texts != wantTexts) return QStringLiteral("a link text does not name its picture");
    return {};
}

}  // namespace galvista::fuzz
