#pragma once

#include <QString>

namespace galvista {

/// The path of a file of the image folder; the folder may or may not end in "/".
QString InFolder(const QString& folder, const QString& name);

}  // namespace galvista
