#include "imaging/ColourProfile.h"

#include <lcms2.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace galvista {

namespace {

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::shared_ptr<void>;

// One pixel of the picture as a grey profile sees it: the first of three bytes, the other two
// skipped (every pixel of a grey picture holds its one value three times).
constexpr cmsUInt32Number kGreyOfRgb8 =
    COLORSPACE_SH(PT_GRAY) | EXTRA_SH(2) | CHANNELS_SH(1) | BYTES_SH(1);

std::atomic<int> gTransformsMade{0};

// What a transform reads: the pixels of an RGB888 picture (an RGB or a grey profile's), or CMYK
// samples plain or inverted (a CMYK profile's).
enum class Input { Picture, Cmyk, CmykInverted };

// A transform to sRGB from the profile, or null when the profile is unusable or not of the kind
// the input needs.
Transform MakeTransform(const QByteArray& icc, Input input) {
    const Profile source(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
    if (!source) return {};
    const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
    cmsUInt32Number format = 0;
    if (input == Input::Picture) {
        if (space != cmsSigRgbData && space != cmsSigGrayData) return {};
        format = space == cmsSigGrayData ? kGreyOfRgb8 : TYPE_RGB_8;
    } else {
        if (space != cmsSigCmykData) return {};
        // Little CMS's "reversed" flavour reads 0 as full ink.
        format = input == Input::CmykInverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
    }
    // Made once: only read by the transforms made from it, one at a time (TransformFor).
    static const Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb) return {};
    // Perceptual where the profile has tables for it (every print profile has); a matrix profile
    // (the usual camera and phone kind) falls back to relative colorimetric, which is what
    // browsers do. Without lcms's one-pixel cache the transform may be used by several threads
    // at once.
    void* t = cmsCreateTransform(source.get(), format, srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL,
                                 cmsFLAGS_NOCACHE);
    if (t) gTransformsMade.fetch_add(1, std::memory_order_relaxed);
    return t ? Transform(t, TransformDeleter()) : Transform();
}

// Whether two profiles describe the same colours: the same bytes but for the header's creation
// date and profile ID (bytes 24 to 35 and 84 to 99), which no transform reads. Programs that
// embed their own profile (one per picture, made on the spot) differ only there.
bool SameColours(const QByteArray& a, const QByteArray& b) {
    constexpr qsizetype kHeader = 128;
    if (a.size() != b.size()) return false;
    if (a.size() < kHeader) return a == b;
    const QByteArrayView x(a), y(b);
    return x.first(24) == y.first(24) && x.sliced(36, 48) == y.sliced(36, 48) &&
           x.sliced(100) == y.sliced(100);
}

bool IsGrey(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const uchar* p = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3)
            if (p[0] != p[1] || p[0] != p[2]) return false;
    }
    return true;
}

// Photos of one camera or phone carry the same profile; making its transform costs more than
// applying it to a thumbnail, so the last few are kept.
Transform TransformFor(const QByteArray& icc, Input input) {
    struct Kept {
        QByteArray profile;
        Input input;
        Transform transform;
    };
    static std::mutex mutex;
    static std::vector<Kept> recent;
    constexpr size_t kKept = 8;
    // Made under the lock: two workers meeting a new profile at once would each make it.
    std::lock_guard lock(mutex);
    for (const Kept& k : recent)
        if (k.input == input && SameColours(k.profile, icc)) return k.transform;
    Transform made = MakeTransform(icc, input);
    if (recent.size() == kKept) recent.erase(recent.begin());
    recent.push_back({icc, input, made});
    return made;
}

}  // namespace

bool ConvertToSRGB(QImage& image, const QByteArray& icc) {
    if (icc.isEmpty() || image.isNull() || image.format() != QImage::Format_RGB888) return false;
    const Transform transform = TransformFor(icc, Input::Picture);
    if (!transform) return false;
    // A grey profile describes the one value of a greyscale picture; on a picture in colour it is
    // a mislabelled file, and left alone as browsers leave it.
    if (T_COLORSPACE(cmsGetTransformInputFormat(transform.get())) == PT_GRAY && !IsGrey(image))
        return false;
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        cmsDoTransform(transform.get(), row, row, cmsUInt32Number(image.width()));
    }
    return true;
}

int ColourTransformsMade() {
    return gTransformsMade.load(std::memory_order_relaxed);
}

CmykToSRGB::CmykToSRGB(const QByteArray& icc, bool inverted) {
    if (!icc.isEmpty())
        transform_ = TransformFor(icc, inverted ? Input::CmykInverted : Input::Cmyk);
}

void CmykToSRGB::Convert(const uchar* cmyk, uchar* rgb, int pixels) const {
    if (transform_ && pixels > 0)
        cmsDoTransform(transform_.get(), cmyk, rgb, cmsUInt32Number(pixels));
}

}  // namespace galvista
