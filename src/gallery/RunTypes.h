#pragma once

#include <QString>
#include <functional>

namespace galvista {

/// The two phases of a run, as the progress callback reports them.
enum class RunPhase { Images, Pages };

/// Called with the phase, the item about to be or just finished (1..n, in order) and the count.
using ProgressCallback = std::function<void(RunPhase phase, int i, int n)>;

/// What went wrong, as the window sorts a run's failures for the user.
enum class FailureKind {
    Unwritten,   ///< a thumbnail or page that could not be written (or removed)
    Unreadable,  ///< a picture that could not be read or decoded
    Folder,      ///< the run could not work on the folder at all (held, refused)
};

/// A picture or page that could not be made, and why.
struct Failure {
    QString file;    ///< file name without folder
    QString reason;  ///< short reason, as the cause gave it
    FailureKind kind = FailureKind::Unwritten;
};

/// The path of a file of the image folder; the folder may or may not end in "/".
QString InFolder(const QString& folder, const QString& name);

/// "Processing images...     (i of N)". These two are in the language of the translation the
/// program installed, if any: the window installs the user's, galvista-batch none.
QString ProcessingText(int i, int n);

/// "Writing HMTL Document(s)...     (j of P)" (the spelling is the product's own).
QString WritingText(int j, int p);

}  // namespace galvista
