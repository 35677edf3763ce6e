#pragma once

// Small services of the desktop that the About page and the help layer lean on.

#include <QCursor>
#include <QString>
#include <optional>

namespace galvista {

/// Opens `target` (a web address) with the desktop's default handler. Whether a browser could be
/// started is not checked and nothing is reported.
void ShellDef(const QString& target);

/// False exactly when the file system says that `path` does not exist; true otherwise, also when
/// the question could not be answered for another reason (no access, a name too long ...).
bool FileExists(const QString& path);

/// The pointer stored in a cursor file (".cur", or an icon file), with its hot spot; nothing when
/// the file cannot be read as one.
std::optional<QCursor> LoadCursorFile(const QString& path);

}  // namespace galvista
