#include "heif/HeicReader.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace galvista {

namespace {

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFree {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;

QString Reason(const heif_error& e) {
    return QString::fromUtf8(e.message ? e.message : "cannot decode the picture");
}

// The primary image's handle, or the reason there is none.
Handle Primary(heif_context* ctx, const QByteArray& data, QString* error) {
    heif_error e = heif_context_read_from_memory_without_copy(ctx, data.constData(),
                                                              size_t(data.size()), nullptr);
    if (e.code != heif_error_Ok) {
        *error = QStringLiteral("not a HEIC file: ") + Reason(e);
        return {};
    }
    heif_image_handle* handle = nullptr;
    e = heif_context_get_primary_image_handle(ctx, &handle);
    if (e.code != heif_error_Ok || !handle) {
        *error = Reason(e);
        return {};
    }
    return Handle(handle);
}

}  // namespace

HeicPicture DecodeHeic(const QByteArray& data, qint64 maxSide, qint64 maxRatio, qint64 maxPixels) {
    HeicPicture out;
    try {
        Context ctx(heif_context_alloc());
        if (!ctx) {
            out.error = QStringLiteral("out of memory");
            return out;
        }
        heif_context_set_maximum_image_size_limit(ctx.get(),
                                                  int(std::min<qint64>(maxSide, 1 << 30)));
        const Handle handle = Primary(ctx.get(), data, &out.error);
        if (!handle) return out;
        const qint64 w = heif_image_handle_get_width(handle.get());
        const qint64 h = heif_image_handle_get_height(handle.get());
        if (w <= 0 || h <= 0) {
            out.error = QStringLiteral("invalid picture size");
            return out;
        }
        if (w > maxSide || h > maxSide || w * h > maxPixels ||
            std::max(w, h) > maxRatio * std::min(w, h)) {
            out.error = QStringLiteral("picture too large (%1 x %2)").arg(w).arg(h);
            return out;
        }
        if (heif_image_handle_get_color_profile_type(handle.get()) ==
                heif_color_profile_type_prof ||
            heif_image_handle_get_color_profile_type(handle.get()) ==
                heif_color_profile_type_rICC) {
            const size_t size = heif_image_handle_get_raw_color_profile_size(handle.get());
            if (size > 0 && size < (size_t(1) << 24)) {
                out.iccProfile.resize(qsizetype(size));
                if (heif_image_handle_get_raw_color_profile(handle.get(), out.iccProfile.data())
                        .code != heif_error_Ok)
                    out.iccProfile.clear();
            }
        }
        heif_image* decoded = nullptr;
        const heif_error e = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGB, nullptr);
        const Image image(decoded);
        if (e.code != heif_error_Ok || !image) {
            out.error = Reason(e);
            return out;
        }
        const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
        const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
        int stride = 0;
        const uint8_t* plane =
            heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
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

QSize HeicSize(const QByteArray& head) {
    try {
        Context ctx(heif_context_alloc());
        if (!ctx) return {};
        QString error;
        const Handle handle = Primary(ctx.get(), head, &error);
        if (!handle) return {};
        return QSize(heif_image_handle_get_width(handle.get()),
                     heif_image_handle_get_height(handle.get()));
    } catch (...) {
        return {};
    }
}

}  // namespace galvista
