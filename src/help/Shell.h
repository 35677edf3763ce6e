#pragma once

// Small services of the desktop that the About page and the help layer lean on.

#include <QCursor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace galvista {

/// Opens `target` (a URL) with the desktop's default handler. When no program could open it, one
/// message over `owner` says why and gives `byHand` (the path or address), selectable, to open by
/// hand; `what` names the target in that message ("The gallery").
void ShellDef(QWidget* owner, const QString& target, const QString& what, const QString& byHand);

/// That message.
QString OpenFailedText(const QString& what, const QString& why, const QString& byHand);

/// False exactly when the file system says that `path` does not exist; true otherwise, also when
/// the question could not be answered for another reason (no access, a name too long ...).
bool FileExists(const QString& path);

/// The pointer stored in a cursor file (".cur", or an icon file), with its hot spot; nothing when
/// the file cannot be read as one.
std::optional<QCursor> LoadCursorFile(const QString& path);

}  // namespace galvista
