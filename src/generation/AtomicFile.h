#pragma once

#include <QByteArray>
#include <QString>

namespace galvista {

/// Writes data to path through a temporary file in the same folder that is renamed over path
/// once everything is on disk: readers see the old file or the new one, never a part. On failure
/// nothing is left behind and error (when given) receives the reason. A link named path is
/// replaced by the file; what it points to is left alone. True on success.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace galvista
