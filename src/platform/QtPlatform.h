#pragma once

#include "platform/Platform.h"

namespace galvista {

/// The real platform, on Qt's own widgets (never the desktop's native dialogs, so that the program
/// behaves the same on every desktop).
class QtPlatform final : public Platform {
  public:
    QString chooseFolder(QWidget* owner, const QString& title,
                         const QString& initialFolder) override;
    std::optional<uint32_t> chooseColor(QWidget* owner, uint32_t initial,
                                        std::array<uint32_t, 16>& customColors) override;
    void messageBox(QWidget* owner, const QString& text) override;
    void openUrl(const QString& target) override;
    bool popupMenu(QWidget* owner, const QString& itemText, const QPoint& globalPos,
                   bool rightButtonChooses) override;
    void showWhatsThis(QWidget* owner, const QString& text, const QPoint& globalPos) override;
    void showHelpWindow(QWidget* owner, const std::vector<HelpPage>& pages, size_t shown) override;
};

}  // namespace galvista
