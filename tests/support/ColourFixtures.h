/*
 * Builds matrix-shaper ICC profiles for RGB spaces with Little CMS and splices them into JPEG
 * bytes as APP2 markers. It also works out the same conversion by hand, so a test can compare a
 * decoder's output against it. A colour in a space's own numbers goes through ToLinear, the
 * space's RgbToXyz matrix, the inverse of sRGB's matrix and then SRgbEncode. Lab and DeltaE2000
 * then measure how far two sRGB colours lie apart. Every space here shares the D65 white, so the
 * hand conversion needs no adaptation step between whites.
 */
#pragma once

// Wide-gamut pictures for the colour tests: ICC profiles built with Little CMS, a JPEG tagged
// with one, and an independent conversion (the colour science written out) to check against.

#include <lcms2.h>
#include <QByteArray>
#include <QRgb>

#include <algorithm>
#include <array>
#include <cmath>

namespace galvista::test {

/// An RGB colour space as its primaries, white point and tone curve.
struct RgbSpace {
    const char* name;
    double rx, ry, gx, gy, bx, by;  // chromaticities of the primaries
    // Display P3 and sRGB both use 0, so they share the piecewise sRGB curve; Adobe RGB uses
    // 563/256, about 2.2.
    double gamma;                   // a pure power curve, or 0 for the sRGB curve
};

inline constexpr RgbSpace kDisplayP3{"Display P3", 0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0};
inline constexpr RgbSpace kAdobeRgb{"Adobe RGB", 0.640, 0.330, 0.210,
                                    0.710,       0.150, 0.060, 563.0 / 256.0};
inline constexpr RgbSpace kSRgb{"sRGB", 0.640, 0.330, 0.300, 0.600, 0.150, 0.060, 0};
inline constexpr double kD65x = 0.3127, kD65y = 0.3290;

/// The space as an ICC profile (a matrix-shaper profile, as phones and cameras embed).
inline QByteArray IccProfileOf(const RgbSpace& s) {
    const cmsCIExyY white{kD65x, kD65y, 1.0};
    const cmsCIExyYTRIPLE primaries{{s.rx, s.ry, 1.0}, {s.gx, s.gy, 1.0}, {s.bx, s.by, 1.0}};
    // Parameters of Little CMS's parametric type 4, in the order g, a, b, c, d: (aX+b)^g from d up
    // and cX below it, which gives the sRGB curve.
    const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = s.gamma > 0 ? cmsBuildGamma(nullptr, s.gamma)
                                      : cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    // One curve object serves all three channels, so it is freed once, after the profile has been
    // saved and closed.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // The first call, with a null buffer, only reports the size needed; the second writes into a
    // buffer of that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(curve);
    return bytes;
}

/// The JPEG with the profile in APP2 "ICC_PROFILE" markers right after SOI.
inline QByteArray WithIccProfile(const QByteArray& jpeg, const QByteArray& icc) {
    // 65535, the most a marker's length field holds, less 2 for that field and 14 for the
    // identifier and its sequence and count bytes.
    constexpr qsizetype kChunk = 65519;
    const int count = int((icc.size() + kChunk - 1) / kChunk);
    QByteArray markers;
    for (int i = 0; i < count; ++i) {
        const QByteArray part = icc.mid(i * kChunk, kChunk);
        // Example: a 3000-byte profile makes one marker of length 3016, with sequence number 1 of
        // count 1.
        const int length = int(part.size()) + 2 + 14;
        markers += QByteArray("\xFF\xE2", 2);
        markers += char(length >> 8);
        markers += char(length & 0xFF);
        markers += QByteArray("ICC_PROFILE\0", 12);
        markers += char(i + 1);
        markers += char(count);
        markers += part;
    }
    // The markers go straight after the two SOI bytes, ahead of every segment already in the file.
    return jpeg.left(2) + markers + jpeg.mid(2);
}

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

inline Vec3 Mul(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

inline Mat3 Inverse(const Mat3& m) {
    const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2],
                 g = m[2][0], h = m[2][1], i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // The adjugate (the transposed cofactors) divided by the determinant.
    return {{{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
             {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
             {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}}};
}

/// Linear RGB to XYZ of a space, from its primaries and the D65 white.
inline Mat3 RgbToXyz(const RgbSpace& s) {
    auto xyz = [](double x, double y) { return Vec3{x / y, 1.0, (1 - x - y) / y}; };
    const Vec3 r = xyz(s.rx, s.ry), g = xyz(s.gx, s.gy), b = xyz(s.bx, s.by);
    // Its columns are each primary's XYZ at Y = 1; k rescales them so that linear (1, 1, 1) lands
    // on the D65 white, also at Y = 1.
    const Mat3 p{{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
    const Vec3 k = Mul(Inverse(p), xyz(kD65x, kD65y));
    Mat3 m = p;
    for (auto& row : m)
        for (int j = 0; j < 3; ++j) row[size_t(j)] *= k[size_t(j)];
    return m;
}

inline double ToLinear(const RgbSpace& s, double v) {
    if (s.gamma > 0) return std::pow(v, s.gamma);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline double SRgbEncode(double v) {
    // Clamping first is what clips colours outside sRGB: Display P3 pure red gives linear sRGB red
    // above 1 and slightly negative green and blue, so it ends as (255, 0, 0).
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

/// A colour given in the numbers of `space`, as sRGB (0..255, unrounded, clipped).
inline Vec3 ToSRgb(const RgbSpace& space, QRgb c) {
    const Vec3 linear{ToLinear(space, qRed(c) / 255.0), ToLinear(space, qGreen(c) / 255.0),
                      ToLinear(space, qBlue(c) / 255.0)};
    const Vec3 rgb = Mul(Inverse(RgbToXyz(kSRgb)), Mul(RgbToXyz(space), linear));
    return {255 * SRgbEncode(rgb[0]), 255 * SRgbEncode(rgb[1]), 255 * SRgbEncode(rgb[2])};
}

/// CIE L*a*b* (D65) of an sRGB colour in 0..255.
inline Vec3 Lab(const Vec3& srgb) {
    const Vec3 linear{ToLinear(kSRgb, srgb[0] / 255), ToLinear(kSRgb, srgb[1] / 255),
                      ToLinear(kSRgb, srgb[2] / 255)};
    const Vec3 xyz = Mul(RgbToXyz(kSRgb), linear);
    // The white at Y = 1, the scale RgbToXyz gives, so sRGB (255, 255, 255) comes out as L* 100
    // with a* and b* 0.
    const Vec3 white{kD65x / kD65y, 1.0, (1 - kD65x - kD65y) / kD65y};
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    const double fx = f(xyz[0] / white[0]), fy = f(xyz[1] / white[1]), fz = f(xyz[2] / white[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Channels as doubles in 0..255, the form ToSRgb returns and DeltaE2000 takes.
inline Vec3 Rgb(QRgb c) {
    return {double(qRed(c)), double(qGreen(c)), double(qBlue(c))};
}

/// The CIEDE2000 colour difference of two sRGB colours (Sharma, Wu and Dalal's formulation).
inline double DeltaE2000(const Vec3& srgb1, const Vec3& srgb2) {
    constexpr double kPi = 3.14159265358979323846;
    const Vec3 l1 = Lab(srgb1), l2 = Lab(srgb2);
    const double c1 = std::hypot(l1[1], l1[2]), c2 = std::hypot(l2[1], l2[2]);
    const double cBar7 = std::pow((c1 + c2) / 2, 7);
    // g stretches a* most for greys: at mean chroma 0 it is 0.5, and it falls toward 0 once chroma
    // grows well past 25.
    const double g = 0.5 * (1 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * l1[1], a2 = (1 + g) * l2[1];
    const double cp1 = std::hypot(a1, l1[2]), cp2 = std::hypot(a2, l2[2]);
    auto hue = [&](double b, double a) {
        // Hue is in degrees 0..360 and is taken as 0 for a neutral colour.
        if (a == 0 && b == 0) return 0.0;
        const double h = std::atan2(b, a) * 180 / kPi;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(l1[2], a1), h2 = hue(l2[2], a2);
    const double dL = l2[0] - l1[0], dC = cp2 - cp1;
    double dh = 0;
    // The hue difference counts only when both colours have chroma, and it is wrapped the shorter
    // way round: h1 350 and h2 10 give dh 20.
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(dh / 2 * kPi / 180);
    const double lBar = (l1[0] + l2[0]) / 2, cpBar = (cp1 + cp2) / 2;
    double hBar = h1 + h2;
    // For that same pair the mean hue is (350 + 10 - 360) / 2 = 0, not 180; when either colour is
    // neutral, the plain sum stands.
    if (cp1 * cp2 != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hBar = (h1 + h2) / 2;
        else
            hBar = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t =
        1 - 0.17 * std::cos((hBar - 30) * kPi / 180) + 0.24 * std::cos(2 * hBar * kPi / 180) +
        0.32 * std::cos((3 * hBar + 6) * kPi / 180) - 0.20 * std::cos((4 * hBar - 63) * kPi / 180);
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double cpBar7 = std::pow(cpBar, 7);
    const double rc = 2 * std::sqrt(cpBar7 / (cpBar7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sc = 1 + 0.045 * cpBar, sh = 1 + 0.015 * cpBar * t;
    // The rotation term matters mainly for blues, where dTheta peaks at 30 degrees at hue 275.
    const double rt = -std::sin(2 * dTheta * kPi / 180) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

}  // namespace galvista::test
