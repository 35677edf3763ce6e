#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace galvista {

/// The window's pages, in the order the wizard goes through them. About is shown over whichever
/// page is current and is never a step of its own.
enum class Step : int16_t { Selection = 1, Thumbnails, Table, Colors, Run, About };

/// The row of wizard buttons, in the order of the `cmdWizard` control array (on screen they stand
/// Exit, About, Back, Next, Finish). Exit reads Stop while a run goes; Finish reads Restart after.
enum class WizardButton { Exit, Back, Next, Finish, About };

/// The page after `step` when the user presses Next (Colors is the last page Next reaches).
constexpr Step NextStep(Step step) {
    return step < Step::Colors ? Step(int16_t(step) + 1) : step;
}
/// The page before `step` when the user presses Back.
constexpr Step PreviousStep(Step step) {
    return step > Step::Selection && step <= Step::Colors ? Step(int16_t(step) - 1) : step;
}

/// A control array or a table indexed by name: `Frame1[Step::Table]`, `cmdWizard[WizardButton::
/// Next]`. Enum values run without gaps from `First` to `Last`; iteration goes in that order.
template <typename Enum, Enum First, Enum Last, typename T>
class ByName {
  public:
    static constexpr std::size_t kSize = std::size_t(int(Last) - int(First) + 1);

    T& operator[](Enum e) { return items_[Index(e)]; }
    const T& operator[](Enum e) const { return items_[Index(e)]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    static constexpr std::size_t Index(Enum e) { return std::size_t(int(e) - int(First)); }
    std::array<T, kSize> items_{};
};

/// One entry for every page.
template <typename T>
using ByStep = ByName<Step, Step::Selection, Step::About, T>;
/// One entry for every wizard button.
template <typename T>
using ByButton = ByName<WizardButton, WizardButton::Exit, WizardButton::About, T>;

}  // namespace galvista
