#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/QtPlatform.h"

namespace galvista {

QString QtPlatform::chooseFolder(QWidget* owner, const QString& title,
                                 const QString& initialFolder) {
    // Qt's own dialog rather than the desktop's, so that it behaves the same everywhere and can
    // carry a status line.
    const ReactivateOwner reactivate(owner);
    QFileDialog dialog(owner, title);
    dialog.setObjectName("FolderDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Without a folder to start from (or when it is gone), the dialog opens at the user's home.
    const QString start =
        initialFolder.isEmpty() || !QDir(initialFolder).exists() ? QDir::homePath() : initialFolder;
    dialog.setDirectory(start);

    // The status line shows the full path of the folder the user has highlighted (or entered).
    auto* status = new QLabel(QDir::cleanPath(dialog.directory().absolutePath()), &dialog);
    status->setObjectName("statusText");
    status->setTextFormat(Qt::PlainText);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(status, grid->rowCount(), 0, 1, grid->columnCount());
    QObject::connect(&dialog, &QFileDialog::currentChanged, status, [status](const QString& path) {
        if (!path.isEmpty()) status->setText(QDir::cleanPath(path));
    });
    QObject::connect(&dialog, &QFileDialog::directoryEntered, status,
                     [status](const QString& path) { status->setText(QDir::cleanPath(path)); });

    if (dialog.exec() != QDialog::Accepted) return {};
    // A path typed into the name box wins: the dialog itself would return the first folder of the
    // path that matched an entry of its list while the user typed.
    if (const auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit")) {
        const QString typed = edit->text().trimmed();
        if (!typed.isEmpty()) {
            const QFileInfo info(QDir(dialog.directory()).absoluteFilePath(typed));
            if (info.isDir()) return QDir::cleanPath(info.absoluteFilePath());
        }
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || !QFileInfo(chosen.first()).isDir()) return {};
    return QDir::cleanPath(chosen.first());
}

}  // namespace galvista
