#include "generation/ColourProfile.h"

#include <lcms2.h>

#include <memory>
#include <type_traits>

namespace galvista {

namespace {

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

}  // namespace

bool ConvertToSRGB(QImage& image, const QByteArray& icc) {
    if (icc.isEmpty() || image.isNull() || image.format() != QImage::Format_RGB888) return false;
    // A context of our own per call: lcms reports errors through it and nothing is shared
    // between the workers that call this at once.
    const std::unique_ptr<std::remove_pointer_t<cmsContext>, decltype(&cmsDeleteContext)> context(
        cmsCreateContext(nullptr, nullptr), &cmsDeleteContext);
    if (!context) return false;
    const Profile source(
        cmsOpenProfileFromMemTHR(context.get(), icc.constData(), cmsUInt32Number(icc.size())));
    if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData) return false;
    const Profile srgb(cmsCreate_sRGBProfileTHR(context.get()));
    if (!srgb) return false;
    // Perceptual where the profile has tables for it; a matrix profile (the usual camera and
    // phone kind) falls back to relative colorimetric, which is what browsers do.
    const Transform transform(cmsCreateTransformTHR(context.get(), source.get(), TYPE_RGB_8,
                                                    srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL,
                                                    cmsFLAGS_NOCACHE));
    if (!transform) return false;
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        cmsDoTransform(transform.get(), row, row, cmsUInt32Number(image.width()));
    }
    return true;
}

}  // namespace galvista
