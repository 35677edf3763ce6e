#pragma once

// How a run's failures read to someone who is not a programmer. The run keeps each cause's own
// text (libjpeg's message, the system's error); the window shows these words instead and keeps
// the cause's text for its tooltip.

#include <QString>

#include "gallery/RunTypes.h"

namespace galvista {

/// `reason` in plain words: "Unsupported JPEG data precision 12" becomes "12-bit JPEG pictures are
/// not supported", "cannot write th_a.jpg: No space left on device" becomes "the disk is full". A
/// reason that is plain already (the run's own texts) is returned as it stands.
QString PlainReason(const QString& reason);

/// What happened to the file, by kind: "could not be read", "could not be written"; empty for a
/// failure of the whole folder.
QString KindText(FailureKind kind);

/// One line of the failure list: "a.jpg: could not be read: not a JPEG picture".
QString FailureLine(const Failure& failure);

}  // namespace galvista
