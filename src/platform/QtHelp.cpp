#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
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

/// One help window per owner, brought forward and filled again on each request. The pages'
/// texts are shown as they stand, never read as markup; the links between them are our own.
class HelpWindow : public QWidget {
  public:
    explicit HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
        setObjectName(QStringLiteral("HelpWindow"));
        setAttribute(Qt::WA_DeleteOnClose);
        browser_ = new QTextBrowser(this);
        browser_->setOpenLinks(false);
        connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
            bool ok = false;
            const size_t page = link.fragment().toULongLong(&ok);
            if (ok && link.scheme() == QLatin1String("page")) ShowPage(page);
        });
        // Closed with its button or Escape, as a help window is on any desktop.
        auto* close =
            new QPushButton(QCoreApplication::translate("galvista::HelpWindow", "&Close"), this);
        close->setObjectName(QStringLiteral("cmdClose"));
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(6, 0, 6, 6);
        buttons->addStretch();
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser_);
        layout->addLayout(buttons);
        resize(420, 360);
    }
    void Show(const std::vector<HelpPage>& pages, size_t shown) {
        pages_ = pages;
        ShowPage(shown);
        show();
        raise();
        activateWindow();
    }

  private:
    static QString Tr(const char* text) {
        return QCoreApplication::translate("galvista::HelpWindow", text);
    }
    static QString Link(size_t page, const QString& text) {
        return QStringLiteral("<a href=\"page:#%1\">%2</a>").arg(page).arg(text.toHtmlEscaped());
    }

    void ShowPage(size_t shown) {
        if (pages_.empty()) return;
        if (shown >= pages_.size()) shown = 0;
        setWindowTitle(HelpWindowTitle(pages_, shown));
        const HelpPage& page = pages_[shown];
        QString html = QStringLiteral("<h3>%1</h3>").arg(page.title.toHtmlEscaped());
        for (const QString& paragraph : page.text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
            html += QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped().replace(u'\n', u' '));
        if (shown == 0) {
            if (pages_.size() > 1)
                html += QStringLiteral("<h4>%1</h4>")
                            .arg(Tr(QT_TRANSLATE_NOOP("galvista::HelpWindow", "Topics"))
                                     .toHtmlEscaped());
            for (size_t i = 1; i < pages_.size(); ++i)
                html += QStringLiteral("<p>%1</p>").arg(Link(i, pages_[i].title));
        } else {
            html += QStringLiteral("<p>%1</p>")
                        .arg(Link(0, Tr(QT_TRANSLATE_NOOP("galvista::HelpWindow", "Contents"))));
        }
        browser_->setHtml(html);
    }

    QTextBrowser* browser_;
    std::vector<HelpPage> pages_;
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

void QtPlatform::showHelpWindow(QWidget* owner, const std::vector<HelpPage>& pages, size_t shown) {
    // Only this file names a child "HelpWindow", and always a HelpWindow.
    auto* window = static_cast<HelpWindow*>(
        owner ? owner->findChild<QWidget*>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly)
              : nullptr);
    if (!window) window = new HelpWindow(owner);
    window->Show(pages, shown);
}

}  // namespace galvista
