#pragma once

#include <QPoint>
#include <QRect>

namespace galvista {

/// Where a dialog of frame `dialog` goes so that it is centred over the frame `owner`: each
/// coordinate is the owner's left (top) plus half its width (height) less half the dialog's,
/// rounded to the nearest integer, halves to even. Owner (100, 50, 600 x 450) and a dialog of
/// 449 x 320 give (176, 115).
QPoint CentredOver(const QRect& owner, const QRect& dialog);

}  // namespace galvista
