#include "platform/Platform.h"

#include "platform/QtPlatform.h"

namespace galvista {
namespace {
Platform* g_platform = nullptr;
}  // namespace

Platform& CurrentPlatform() {
    static QtPlatform qt;
    return g_platform ? *g_platform : qt;
}

void SetPlatform(Platform* platform) {
    g_platform = platform;
}

}  // namespace galvista
