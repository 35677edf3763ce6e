#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Platform.h"

namespace galvista {

/// Held while a modal dialog of `owner` is up: when it goes, the owner's window is made the active
/// one again. A window manager does this by itself; without one (a bare X server, a kiosk
/// session) the keys would otherwise go nowhere until the user clicks into the window.
class ReactivateOwner {
  public:
    explicit ReactivateOwner(QWidget* owner) : window_(owner ? owner->window() : nullptr) {}
    ~ReactivateOwner() {
        if (window_ && window_->isVisible()) window_->activateWindow();
    }
    ReactivateOwner(const ReactivateOwner&) = delete;
    ReactivateOwner& operator=(const ReactivateOwner&) = delete;

  private:
    QPointer<QWidget> window_;
};

/// Why the desktop's opener (xdg-open) ended with `exitCode`, in plain words.
QString OpenerFailure(int exitCode);

/// The real platform, on Qt's own widgets (never the desktop's native dialogs, so that the program
/// behaves the same on every desktop).
class QtPlatform final : public Platform {
  public:
    QString chooseFolder(QWidget* owner, const QString& title,
                         const QString& initialFolder) override;
    std::optional<uint32_t> chooseColor(QWidget* owner, uint32_t initial,
                                        std::array<uint32_t, 16>& customColors) override;
    void messageBox(QWidget* owner, const QString& text) override;
    void openUrl(const QString& target, std::function<void(const QString&)> failed) override;
    bool popupMenu(QWidget* owner, const QString& itemText, const QPoint& globalPos,
                   bool rightButtonChooses) override;
    void showWhatsThis(QWidget* owner, const QString& text, const QPoint& globalPos) override;
    void showHelpWindow(QWidget* owner, const std::vector<HelpPage>& pages, size_t shown) override;
};

}  // namespace galvista
