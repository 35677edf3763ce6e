#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "common/ProductInfo.h"
#include "platform/QtPlatform.h"

namespace galvista {

void QtPlatform::messageBox(QWidget* owner, const QString& text) {
    const ReactivateOwner reactivate(owner);
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), text, QMessageBox::Ok,
                    owner);
    // File names go into messages: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtPlatform::openUrl(const QString& target) {
    QDesktopServices::openUrl(QUrl(target));
}

}  // namespace galvista
