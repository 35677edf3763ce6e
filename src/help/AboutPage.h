#pragma once

#include <QCursor>
#include <QDateTime>
#include <QLabel>
#include <QWidget>
#include <array>
#include <optional>

namespace galvista {

class AboutPage;
class CommandButton;
class WizardForm;

/// The web address on the About page: any button but the right one opens it at once, on the press
/// (the right button belongs to the context help), and moving over it shows the hand pointer.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(AboutPage& page);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    AboutPage& page_;
};

/// The About page, shown over the current wizard page.
class AboutPage : public QWidget {
    Q_OBJECT
  public:
    AboutPage(WizardForm& form, QWidget* parent);

    std::array<QLabel*, 18> Label2{};  ///< 4, 12, 13, 15, 16 and 17 are on this page
    LinkLabel* lblLink = nullptr;
    CommandButton* cmdOk = nullptr;

    void lblLink_MouseDown(Qt::MouseButton button);
    /// Puts the hand pointer from "msiehand.cur" in the program's folder on the window, where that
    /// file exists and reads as a cursor; the pointer stays as it is otherwise.
    void lblLink_MouseMove();

  private:
    WizardForm& form_;
    // The hand pointer as last read, with what its file looked like then.
    struct CachedCursor {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        std::optional<QCursor> cursor;
    };
    CachedCursor hand_;
};

}  // namespace galvista
