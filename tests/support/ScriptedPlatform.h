/*
 * Stands in for the platform in tests: constructing it registers it through SetPlatform, and the
 * destructor ends that registration. Each override first appends its arguments to the matching
 * record (folderCalls, colorCalls, messages and so on) and only then calls its on* hook if one is
 * set. Without a hook it gives the neutral answer: an empty string, nullopt or false. A test sets
 * the hooks before driving the window and reads the records afterwards.
 */
#pragma once

#include <QStringList>
#include <functional>

#include "platform/Platform.h"

namespace galvista::test {

/// A platform that tests answer: each operation calls its hook when one is set and records the
/// call. Installed on construction, the Qt one put back on destruction.
class ScriptedPlatform final : public Platform {
  public:
    // The instance must outlive every window that calls the platform, because the registration
    // made here ends only in the destructor.
    ScriptedPlatform() { SetPlatform(this); }
    ~ScriptedPlatform() override { SetPlatform(nullptr); }

    std::function<QString(QWidget*, const QString&, const QString&)> onChooseFolder;
    // The custom colours come by reference, so a hook can change the palette that the caller sees
    // afterwards.
    std::function<std::optional<uint32_t>(QWidget*, uint32_t, std::array<uint32_t, 16>&)>
        onChooseColor;
    std::function<void(QWidget*, const QString&)> onMessageBox;
    std::function<bool(QWidget*, const QString&, const QPoint&, bool)> onPopupMenu;
    /// Answers an open request: empty when a program opened the target, else why none could.
    std::function<QString(const QString&)> onOpenUrl;

    struct Folder {
        QString title, initial;
    };
    struct Color {
        uint32_t initial;
        std::array<uint32_t, 16> custom;
    };
    struct Menu {
        QString item;
        QPoint pos;
        bool rightButtonChooses;
    };
    struct Help {
        QString title, text;  ///< the window's title and the shown page's text
        std::vector<HelpPage> pages;
        size_t shown;
    };

    std::vector<Folder> folderCalls;
    std::vector<Color> colorCalls;
    QStringList messages;
    QStringList openedUrls;
    std::vector<Menu> menuCalls;
    QStringList whatsThisTexts;
    std::vector<Help> helpWindows;

    QString chooseFolder(QWidget* owner, const QString& title,
                         const QString& initialFolder) override {
        folderCalls.push_back({title, initialFolder});
        return onChooseFolder ? onChooseFolder(owner, title, initialFolder) : QString();
    }
    std::optional<uint32_t> chooseColor(QWidget* owner, uint32_t initial,
                                        std::array<uint32_t, 16>& customColors) override {
        // The colours are recorded before the hook runs, so colorCalls holds them as the caller
        // passed them, not as a hook changed them.
        colorCalls.push_back({initial, customColors});
        return onChooseColor ? onChooseColor(owner, initial, customColors) : std::nullopt;
    }
    void messageBox(QWidget* owner, const QString& text) override {
        messages << text;
        if (onMessageBox) onMessageBox(owner, text);
    }
    void openUrl(const QString& target, std::function<void(const QString&)> failed) override {
        openedUrls << target;
        // With no hook, or a hook that returns an empty string, the open counts as done and
        // `failed` is never called; any failure is reported synchronously inside this call.
        const QString why = onOpenUrl ? onOpenUrl(target) : QString();
        if (!why.isEmpty() && failed) failed(why);
    }
    bool popupMenu(QWidget* owner, const QString& itemText, const QPoint& globalPos,
                   bool rightButtonChooses) override {
        menuCalls.push_back({itemText, globalPos, rightButtonChooses});
        // With no hook, no item counts as chosen.
        return onPopupMenu ? onPopupMenu(owner, itemText, globalPos, rightButtonChooses) : false;
    }
    // What's This texts and help windows have no hooks; they are only recorded.
    void showWhatsThis(QWidget*, const QString& text, const QPoint&) override {
        whatsThisTexts << text;
    }
    void showHelpWindow(QWidget*, const std::vector<HelpPage>& pages, size_t shown) override {
        // The text is empty when `shown` is out of range: with 2 pages and shown 3, text is empty
        // while pages and shown are still recorded.
        helpWindows.push_back({HelpWindowTitle(pages, shown),
                               shown < pages.size() ? pages[shown].text : QString(), pages, shown});
    }
};

}  // namespace galvista::test
