/*
 * Chooses the platform the program talks to, an installed one or else a Qt one built on first use,
 * and builds the help window's title.
 */
#include "platform/Platform.h"

#include "platform/QtPlatform.h"

namespace galvista {
namespace {
Platform* g_platform = nullptr;
}  // namespace

QString HelpWindowTitle(const std::vector<HelpPage>& pages, size_t shown) {
    if (pages.empty()) return {};
    // A page past the end falls back to the contents, so three pages with shown 5 give
    // pages[0].title alone.
    if (shown == 0 || shown >= pages.size()) return pages[0].title;
    return pages[0].title + QStringLiteral(" - ") + pages[shown].title;
}

Platform& CurrentPlatform() {
    static QtPlatform qt;
    // SetPlatform does not take ownership, so an installed platform must outlive its use here.
    return g_platform ? *g_platform : qt;
}

void SetPlatform(Platform* platform) {
    g_platform = platform;
}

}  // namespace galvista
