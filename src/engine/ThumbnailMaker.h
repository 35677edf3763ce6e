#pragma once

#include <QByteArray>
#include <optional>
#include <utility>
#include <vector>

#include "engine/RunPlan.h"
#include "gallery/Failure.h"
#include "gallery/GalleryJob.h"
#include "gallery/ImageRecord.h"
#include "output/AtomicFile.h"

namespace galvista {

/// What making one picture's thumbnail gave: its record or why not, and the thumbnail itself.
struct MadeThumbnail {
    std::optional<ImageRecord> record;
    std::optional<Failure> failure;
    /// The thumbnail, complete under a temporary name, of a picture that owns its thumbnail name;
    /// it takes that name when the publisher commits it.
    StagedFile staged;
    /// The encoded thumbnail of a picture whose thumbnail name a later picture owns; kept in
    /// case that later picture fails.
    QByteArray deferredJpeg;
    /// The thumbnail on disk was already made from this picture with these settings: not written.
    bool upToDate = false;
    /// The web copy and twice-size thumbnail made (see WebCopies.h), each complete under a
    /// temporary name, with the name it takes ("web/NAME.jpg") when the publisher commits it.
    std::vector<std::pair<QString, StagedFile>> copies;
};

/// The result for a picture the plan settled (refused, or up to date) without any work.
MadeThumbnail SettledByPlan(const PlannedPicture& planned);

/// Decodes the planned picture, scales it into the job's box, converts it to sRGB, encodes it
/// with its stamp and, when it owns its thumbnail name, writes it under a temporary name. Any
/// failure (out of memory included) is the picture's own and comes back as a value; never
/// throws. Safe to call from several threads at once.
MadeThumbnail MakeThumbnail(const GalleryJob& job, const PlannedPicture& planned);

}  // namespace galvista
