#pragma once

#include <QString>

namespace galvista {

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

}  // namespace galvista
