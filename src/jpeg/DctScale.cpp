/*
 * Computes the size libjpeg gives a picture decoded at n/8, and picks the smallest such scale that
 * still covers a wanted size.
 */
#include "jpeg/DctScale.h"

namespace galvista {

QSize DctScaledSize(qint64 width, qint64 height, int n) {
    return QSize(int((width * n + 7) / 8), int((height * n + 7) / 8));
}

int SmallestDctScale(qint64 width, qint64 height, QSize want) {
    if (want.isEmpty()) return 8;
    // Scales are tried from 1 upward, so the first that covers both sides is the smallest:
    // 4000x3000 wanting 500x375 gives n = 1.
    for (int n = 1; n < 8; ++n) {
        const qint64 sw = (width * n + 7) / 8, sh = (height * n + 7) / 8;
        if (sw >= want.width() && sh >= want.height()) return n;
    }
    return 8;
}

}  // namespace galvista
