#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace galvista {

/// One page of the help window: its title and its plain text (paragraphs split by a blank line).
struct HelpPage {
    QString title;
    QString text;
};

/// The help window's title while it shows pages[shown]: the contents' title alone on the contents
/// (pages[0]), "contents title - page title" on any other page.
QString HelpWindowTitle(const std::vector<HelpPage>& pages, size_t shown);

/// What the operating system does for us: dialogs, message boxes, opening a URL, help. The program
/// talks to the one current instance; the real one uses Qt, tests install a scripted one.
class Platform {
  public:
    virtual ~Platform() = default;

    /// A modal folder chooser over `owner` with `title`, opening at `initialFolder` (at the user's
    /// home folder when empty or gone). Returns the chosen folder's full path, or empty text when
    /// cancelled.
    virtual QString chooseFolder(QWidget* owner, const QString& title,
                                 const QString& initialFolder) = 0;

    /// A modal colour chooser owned by `owner` and centred over it, opening on `initial`
    /// (0x00BBGGRR) with the sixteen `customColors` (0x00BBGGRR) shown; the user may change those.
    /// Returns the confirmed colour, or nothing when cancelled or when it could not be shown.
    virtual std::optional<uint32_t> chooseColor(QWidget* owner, uint32_t initial,
                                                std::array<uint32_t, 16>& customColors) = 0;

    /// A modal message box with an OK button only and the application's title as its caption.
    virtual void messageBox(QWidget* owner, const QString& text) = 0;

    /// Opens a target (a file's or folder's URL, or a web address) with the desktop's default
    /// handler. When no program could open it (none is installed, the opener failed, the program
    /// it started refused), `failed` is called with the reason in plain words, on the window's
    /// thread and perhaps a moment later.
    virtual void openUrl(const QString& target,
                         std::function<void(const QString& why)> failed = {}) = 0;

    /// Pops up a one-item menu with `itemText` at `globalPos`; true when the item was chosen.
    /// `rightButtonChooses`: whether the right button may choose the item as well as the left.
    virtual bool popupMenu(QWidget* owner, const QString& itemText, const QPoint& globalPos,
                           bool rightButtonChooses) = 0;

    /// Shows a help text in a small popup at `globalPos` (What's This).
    virtual void showWhatsThis(QWidget* owner, const QString& text, const QPoint& globalPos) = 0;

    /// Shows pages[shown] in a help window (titled by HelpWindowTitle). pages[0] is the contents:
    /// it lists a link to every other page, and every other page links back to it.
    virtual void showHelpWindow(QWidget* owner, const std::vector<HelpPage>& pages,
                                size_t shown) = 0;
};

/// The current platform; the Qt one unless a test installed another.
Platform& CurrentPlatform();

/// Installs `platform` as the current one (not owned); nullptr puts the Qt one back.
void SetPlatform(Platform* platform);

}  // namespace galvista
