#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "platform/QtPlatform.h"

namespace galvista {

namespace {

/// The help menu: its items answer the left button, and the right one only when allowed.
class HelpPopupMenu : public QMenu {
  public:
    HelpPopupMenu(QWidget* owner, bool rightButtonChooses)
        : QMenu(owner), rightButtonChooses_(rightButtonChooses) {}

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton && !rightButtonChooses_) {
            e->accept();  // the menu stays open, as it does for a click beside the items
            return;
        }
        QMenu::mouseReleaseEvent(e);
    }

  private:
    bool rightButtonChooses_;
};

/// One help window per owner, brought forward and filled again on each request.
class HelpWindow : public QWidget {
  public:
    explicit HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
        setObjectName(QStringLiteral("HelpWindow"));
        setAttribute(Qt::WA_DeleteOnClose);
        browser_ = new QTextBrowser(this);
        browser_->setOpenLinks(false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser_);
        resize(420, 360);
    }
    void Show(const QString& title, const QString& text) {
        setWindowTitle(title);
        browser_->setPlainText(text);
        show();
        raise();
        activateWindow();
    }

  private:
    QTextBrowser* browser_;
};

}  // namespace

bool QtPlatform::popupMenu(QWidget* owner, const QString& itemText, const QPoint& globalPos,
                           bool rightButtonChooses) {
    HelpPopupMenu menu(owner, rightButtonChooses);
    QAction* item = menu.addAction(itemText);
    return menu.exec(globalPos) == item;
}

void QtPlatform::showWhatsThis(QWidget* owner, const QString& text, const QPoint& globalPos) {
    // Plain text, shown as it stands: the help file's words are never read as markup.
    QWhatsThis::showText(globalPos, text.toHtmlEscaped().replace(QLatin1Char('\n'), "<br>"), owner);
}

void QtPlatform::showHelpWindow(QWidget* owner, const QString& title, const QString& text) {
    // Only this file names a child "HelpWindow", and always a HelpWindow.
    auto* window = static_cast<HelpWindow*>(
        owner ? owner->findChild<QWidget*>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly)
              : nullptr);
    if (!window) window = new HelpWindow(owner);
    window->Show(title, text);
}

}  // namespace galvista
