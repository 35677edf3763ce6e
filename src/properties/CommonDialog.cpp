/*
 * Keeps one process-wide state, created on first use, that ShowColorDialog hands to the platform
 * chooser and updates only on a confirm. Reset swaps in a fresh State, so the next call fills the
 * custom colours with near-white again.
 */
#include "properties/CommonDialog.h"

#include "platform/Platform.h"

namespace galvista::CommonDialog {

namespace {
// Red, green and blue 254: the custom colours before the user stores any.
constexpr uint32_t kNearWhite = 0x00FEFEFE;

struct State {
    uint32_t lastColor = 0;
    std::array<uint32_t, 16> customColors{};
    bool customFilled = false;
};

State& Module() {
    static State state;
    return state;
}
}  // namespace

ColorChoice ShowColorDialog(QWidget* owner) {
    State& s = Module();
    if (!s.customFilled) {
        s.customColors.fill(kNearWhite);
        s.customFilled = true;
    }
    const std::optional<uint32_t> chosen =
        CurrentPlatform().chooseColor(owner, s.lastColor, s.customColors);
    if (!chosen) return {0, true};
    // Keeping only the three colour bytes makes the int32_t cast never negative: 0xFF123456 is
    // stored as 0x00123456.
    s.lastColor = *chosen & 0x00FFFFFFu;
    return {static_cast<int32_t>(s.lastColor), false};
}

void Reset() {
    Module() = State{};
}

}  // namespace galvista::CommonDialog
