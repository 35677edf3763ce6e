#pragma once

#include <QSize>
#include <QtGlobal>

namespace galvista {

/// libjpeg decodes a picture at n/8 of its size (n = 1..8), scaling in its inverse DCT. The size
/// of a width x height picture decoded at n/8: each side rounded up, as libjpeg does.
QSize DctScaledSize(qint64 width, qint64 height, int n);

/// The smallest scale n (1..8) at which a width x height picture decodes to at least want in
/// both directions; 8 when want is empty or no smaller scale covers it. The decoder uses it, and
/// so does the memory estimate, so that the two cannot disagree.
int SmallestDctScale(qint64 width, qint64 height, QSize want);

}  // namespace galvista
