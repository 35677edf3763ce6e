#pragma once

#include <QString>

namespace galvista {

/// Renames the file `oldName` in `folder` to `newName` in the same folder without ever replacing a
/// file: when `newName` exists already, nothing changes. Both names must be plain names (no "/",
/// not "." or ".."). Returns true when the file now has its new name. A failure leaves the file
/// under its old name; nothing is reported.
bool RenameNoReplace(const QString& folder, const QString& oldName, const QString& newName);

/// The way RenameNoReplace takes where the file system cannot rename without replacing: a hard
/// link under the new name (refused when it exists), then the old name removed. Same contract.
bool RenameByLink(const QString& folder, const QString& oldName, const QString& newName);

}  // namespace galvista
