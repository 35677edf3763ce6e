#include <QMenu>
#include <QMessageBox>
#include <QWhatsThis>

#include "platform/QtPlatform.h"

namespace galvista {

bool QtPlatform::popupMenu(QWidget* owner, const QString& itemText, const QPoint& globalPos,
                           bool rightButtonChooses) {
    (void)rightButtonChooses;
    QMenu menu(owner);
    QAction* item = menu.addAction(itemText);
    return menu.exec(globalPos) == item;
}

void QtPlatform::showWhatsThis(QWidget* owner, const QString& text, const QPoint& globalPos) {
    QWhatsThis::showText(globalPos, text, owner);
}

void QtPlatform::showHelpWindow(QWidget* owner, const QString& title, const QString& text) {
    QMessageBox::information(owner, title, text);
}

}  // namespace galvista
