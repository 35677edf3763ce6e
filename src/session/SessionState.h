#pragma once

#include <QString>

namespace galvista {

/// What the info bar shows for one page.
struct StepText {
    QString Title;
    QString Description;
};

/// One file of the batch rename: its name now, the name it is to get, and its extension (from the
/// first "." to the end).
struct RenameEntry {
    QString OldName;
    QString NewName;
    QString Extension;
};

}  // namespace galvista
