#include "platform/NoSettings.h"

#include <QSettings>

namespace galvista {

void KeepNoSettingsFile() {
    // A path below a device file: no folder can be made there, so writing fails quietly for every
    // user, root included, and reading finds nothing.
    const QString nowhere = QStringLiteral("/dev/null/settings");
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, nowhere);
}

}  // namespace galvista
