/*
 * Keeps one table of format names and their file extensions, from which the known-format list, the
 * extension test and the listing filters are all derived. DecoderFormat maps extensions to a
 * decoder on its own, using neither the table nor the job's chosen formats.
 */
#include "gallery/Formats.h"

namespace galvista {

namespace {

// Each format and the extensions it takes.
struct FormatExtensions {
    const char* format;
    // Each format has two slots; nullptr marks an unused second one, and both loops that read
    // these slots skip it.
    const char* extensions[2];
};
constexpr FormatExtensions kFormats[] = {
    {"jpg", {"jpg", nullptr}},  {"jpeg", {"jpeg", "jpe"}}, {"gif", {"gif", nullptr}},
    {"bmp", {"bmp", nullptr}},  {"png", {"png", nullptr}}, {"webp", {"webp", nullptr}},
    {"heic", {"heic", "heif"}},
};

QString Extension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name with no dot, or with only a leading one, has no extension; "A.JPG" gives "jpg", and
    // "a." gives an empty extension.
    return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
}

}  // namespace

const QStringList& KnownPictureFormats() {
    static const QStringList formats = [] {
        QStringList f;
        for (const FormatExtensions& e : kFormats) f.push_back(QLatin1String(e.format));
        return f;
    }();
    return formats;
}

QStringList DefaultPictureFormats() {
    return {QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("bmp")};
}

bool CanReadHeic() {
#ifdef GALVISTA_HEIF
    return true;
#else
    return false;
#endif
}

QString DecoderFormat(const QString& name) {
    const QString ext = Extension(name);
    if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe") return QStringLiteral("jpg");
    if (ext == u"heic" || ext == u"heif") return QStringLiteral("heic");
    if (ext == u"gif" || ext == u"bmp" || ext == u"png" || ext == u"webp") return ext;
    return {};
}

bool HasPictureExtension(const QString& name, const QStringList& formats) {
    // Dot files are refused even when they have a picture extension, so both ".jpg" and ".x.jpg"
    // are rejected.
    if (name.startsWith(u'.')) return false;
    const QString ext = Extension(name);
    if (ext.isEmpty()) return false;
    for (const FormatExtensions& e : kFormats) {
        // Formats must match by exact name: "jpeg" enables .jpeg and .jpe, but not .jpg.
        if (!formats.contains(QLatin1String(e.format))) continue;
        for (const char* x : e.extensions) {
            if (x && ext == QLatin1String(x)) return true;
        }
    }
    return false;
}

QStringList PictureNameFilters(const QStringList& formats) {
    QStringList filters;
    for (const FormatExtensions& e : kFormats) {
        if (!formats.contains(QLatin1String(e.format))) continue;
        for (const char* x : e.extensions) {
            // The patterns hold lower-case extensions only; whether the listing ignores case is up
            // to its caller.
            if (x) filters.push_back(QStringLiteral("*.") + QLatin1String(x));
        }
    }
    return filters;
}

}  // namespace galvista
