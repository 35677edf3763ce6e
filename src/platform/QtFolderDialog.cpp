#include <QFileDialog>

#include "platform/QtPlatform.h"

namespace galvista {

QString QtPlatform::chooseFolder(QWidget* owner, const QString& title,
                                 const QString& initialFolder) {
    return QFileDialog::getExistingDirectory(
        owner, title, initialFolder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

}  // namespace galvista
