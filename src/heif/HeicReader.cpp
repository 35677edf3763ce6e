/*
 * Decodes HEIC pictures through libheif, which is loaded at run time with dlopen rather than
 * linked. Heif() resolves, once per process, every function the reader calls into a static table,
 * or records why it cannot. DecodeHeic and HeicSize check that table first, then create a context
 * and get the primary image handle through Primary. Each libheif object is released by a
 * unique_ptr deleter that calls back into the same table. DecodeHeic checks the stated size
 * against the caller's limits before decoding, copies any embedded ICC profile, and copies the
 * interleaved RGB plane row by row into a QImage.
 */
#include "heif/HeicReader.h"

#include <dlfcn.h>
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace galvista {

namespace {

// libheif is opened the first time a HEIC picture is read, not as the program starts: linked,
// it and the codecs it brings (some of which fill tables as they load) cost every start of the
// window and of galvista-batch several milliseconds, for pictures that most folders never hold.
constexpr int kLibheifMajor = LIBHEIF_NUMERIC_VERSION >> 24;

/// The libheif functions the reader calls, found in the library once for the whole process;
/// `error` says why there are none.
struct Libheif {
    // Each pointer has the exact type of the libheif declaration it stands for, so calls through
    // it are checked against the header the program is built with.
    decltype(&heif_context_alloc) context_alloc = nullptr;
    decltype(&heif_context_free) context_free = nullptr;
    decltype(&heif_context_set_maximum_image_size_limit) set_maximum_image_size_limit = nullptr;
    decltype(&heif_context_read_from_memory_without_copy) read_from_memory = nullptr;
    decltype(&heif_context_get_primary_image_handle) primary_image_handle = nullptr;
    decltype(&heif_image_handle_release) handle_release = nullptr;
    decltype(&heif_image_handle_get_width) handle_width = nullptr;
    decltype(&heif_image_handle_get_height) handle_height = nullptr;
    decltype(&heif_image_handle_get_color_profile_type) color_profile_type = nullptr;
    decltype(&heif_image_handle_get_raw_color_profile_size) raw_color_profile_size = nullptr;
    decltype(&heif_image_handle_get_raw_color_profile) raw_color_profile = nullptr;
    decltype(&heif_decode_image) decode_image = nullptr;
    decltype(&heif_image_release) image_release = nullptr;
    decltype(&heif_image_get_width) image_width = nullptr;
    decltype(&heif_image_get_height) image_height = nullptr;
    decltype(&heif_image_get_plane_readonly) plane_readonly = nullptr;
    QString error;
};

// The function-local static is initialised exactly once, even when several threads reach it first
// together, so there is only one dlopen and one set of lookups.
const Libheif& Heif() {
    static const Libheif lib = [] {
        Libheif h;
        // The library name carries the major version of the header compiled against; a major
        // version of 1 gives "libheif.so.1", so a library with another major version is not picked
        // up.
        const QByteArray name = "libheif.so." + QByteArray::number(kLibheifMajor);
        // Kept open for the rest of the process.
        void* so = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!so) {
            h.error = QStringLiteral("cannot load %1 to read HEIC pictures: %2")
                          .arg(QString::fromLatin1(name), QString::fromLocal8Bit(dlerror()));
            return h;
        }
        bool found = true;
        // find casts dlsym's void* to the member's own pointer type and clears found on any
        // missing symbol, so every lookup is still attempted before deciding.
        auto find = [&](auto& function, const char* symbol) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(so, symbol));
            if (!function) found = false;
        };
        find(h.context_alloc, "heif_context_alloc");
        find(h.context_free, "heif_context_free");
        find(h.set_maximum_image_size_limit, "heif_context_set_maximum_image_size_limit");
        find(h.read_from_memory, "heif_context_read_from_memory_without_copy");
        find(h.primary_image_handle, "heif_context_get_primary_image_handle");
        find(h.handle_release, "heif_image_handle_release");
        find(h.handle_width, "heif_image_handle_get_width");
        find(h.handle_height, "heif_image_handle_get_height");
        find(h.color_profile_type, "heif_image_handle_get_color_profile_type");
        find(h.raw_color_profile_size, "heif_image_handle_get_raw_color_profile_size");
        find(h.raw_color_profile, "heif_image_handle_get_raw_color_profile");
        find(h.decode_image, "heif_decode_image");
        find(h.image_release, "heif_image_release");
        find(h.image_width, "heif_image_get_width");
        find(h.image_height, "heif_image_get_height");
        find(h.plane_readonly, "heif_image_get_plane_readonly");
        if (!found) {
            // All pointers are reset together, so a partly found library is never used; callers
            // can therefore test context_alloc alone.
            h = Libheif();
            h.error = QStringLiteral("%1 lacks functions needed to read HEIC pictures")
                          .arg(QString::fromLatin1(name));
        }
        return h;
    }();
    return lib;
}

// These deleters reach the release functions through Heif(); an object to release can only exist
// once the table is complete.
struct ContextFree {
    void operator()(heif_context* c) const { Heif().context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle* h) const { Heif().handle_release(h); }
};
struct ImageFree {
    void operator()(heif_image* i) const { Heif().image_release(i); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;

QString Reason(const heif_error& e) {
    return QString::fromUtf8(e.message ? e.message : "cannot decode the picture");
}

// The primary image's handle, or the reason there is none.
Handle Primary(heif_context* ctx, const QByteArray& data, QString* error) {
    // The without-copy read keeps pointing into data, so data must outlive ctx; both callers keep
    // it alive until their context is freed.
    const Libheif& lib = Heif();
    heif_error e = lib.read_from_memory(ctx, data.constData(), size_t(data.size()), nullptr);
    if (e.code != heif_error_Ok) {
        *error = QStringLiteral("not a HEIC file: ") + Reason(e);
        return {};
    }
    heif_image_handle* handle = nullptr;
    e = lib.primary_image_handle(ctx, &handle);
    // A success code with no handle is still a failure; Reason supplies a default when the message
    // is null.
    if (e.code != heif_error_Ok || !handle) {
        *error = Reason(e);
        return {};
    }
    return Handle(handle);
}

}  // namespace

HeicPicture DecodeHeic(const QByteArray& data, qint64 maxSide, qint64 maxRatio, qint64 maxPixels) {
    HeicPicture out;
    const Libheif& lib = Heif();
    if (!lib.context_alloc) {
        out.error = lib.error;
        return out;
    }
    try {
        Context ctx(lib.context_alloc());
        if (!ctx) {
            out.error = QStringLiteral("out of memory");
            return out;
        }
        // The limit is capped at 1 << 30 so the cast to int cannot overflow.
        lib.set_maximum_image_size_limit(ctx.get(), int(std::min<qint64>(maxSide, 1 << 30)));
        // handle is declared after ctx, so it is released before the context it belongs to.
        const Handle handle = Primary(ctx.get(), data, &out.error);
        if (!handle) return out;
        const qint64 w = lib.handle_width(handle.get());
        const qint64 h = lib.handle_height(handle.get());
        if (w <= 0 || h <= 0) {
            out.error = QStringLiteral("invalid picture size");
            return out;
        }
        // These checks run before decode_image, so an oversized picture never takes a pixel
        // buffer. w * h is computed in qint64, so 100000 x 100000 = 10^10 does not overflow. With
        // maxRatio 100, a 10000 x 10 picture is refused because 10000 > 1000.
        if (w > maxSide || h > maxSide || w * h > maxPixels ||
            std::max(w, h) > maxRatio * std::min(w, h)) {
            out.error = QStringLiteral("picture too large (%1 x %2)").arg(w).arg(h);
            return out;
        }
        // Only profiles libheif reports as ICC, of type prof or rICC, are copied; any other type
        // leaves iccProfile empty.
        if (lib.color_profile_type(handle.get()) == heif_color_profile_type_prof ||
            lib.color_profile_type(handle.get()) == heif_color_profile_type_rICC) {
            const size_t size = lib.raw_color_profile_size(handle.get());
            // A profile of 16 MiB or more is skipped, and a failed read clears the buffer rather
            // than keeping partial bytes.
            if (size > 0 && size < (size_t(1) << 24)) {
                out.iccProfile.resize(qsizetype(size));
                if (lib.raw_color_profile(handle.get(), out.iccProfile.data()).code !=
                    heif_error_Ok)
                    out.iccProfile.clear();
            }
        }
        heif_image* decoded = nullptr;
        // Requests interleaved RGB at three bytes per pixel, which is the layout the row copy
        // below assumes.
        const heif_error e = lib.decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                              heif_chroma_interleaved_RGB, nullptr);
        // The image is wrapped before e is checked, so a decoded image is released even on error.
        const Image image(decoded);
        if (e.code != heif_error_Ok || !image) {
            out.error = Reason(e);
            return out;
        }
        const int width = lib.image_width(image.get(), heif_channel_interleaved);
        const int height = lib.image_height(image.get(), heif_channel_interleaved);
        int stride = 0;
        const uint8_t* plane = lib.plane_readonly(image.get(), heif_channel_interleaved, &stride);
        // The stride may be wider than width * 3; each row copies only its first width * 3 bytes,
        // at offsets computed in qint64.
        if (!plane || width <= 0 || height <= 0 || stride < width * 3) {
            out.error = QStringLiteral("cannot decode the picture");
            return out;
        }
        QImage rgb(width, height, QImage::Format_RGB888);
        if (rgb.isNull()) {
            out.error = QStringLiteral("out of memory");
            return out;
        }
        for (int y = 0; y < height; ++y)
            std::memcpy(rgb.scanLine(y), plane + qint64(y) * stride, size_t(width) * 3);
        out.image = std::move(rgb);
    } catch (...) {
        out.image = QImage();
        out.error = QStringLiteral("cannot decode the picture");
    }
    return out;
}

// Reads only the handle's stated size and decodes no pixels; returns an empty QSize when libheif
// is unavailable, the head does not parse, or anything throws.
QSize HeicSize(const QByteArray& head) {
    const Libheif& lib = Heif();
    if (!lib.context_alloc) return {};
    try {
        Context ctx(lib.context_alloc());
        if (!ctx) return {};
        QString error;
        const Handle handle = Primary(ctx.get(), head, &error);
        if (!handle) return {};
        return QSize(lib.handle_width(handle.get()), lib.handle_height(handle.get()));
    } catch (...) {
        return {};
    }
}

}  // namespace galvista
