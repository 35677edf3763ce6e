#pragma once

// The colour chooser of the colour page (ShowColorDialog): all that is left of a common dialog.

#include <cstdint>

class QWidget;

namespace galvista {

/// What the colour chooser gave back.
struct ColorChoice {
    int32_t Color = 0;      ///< the chosen colour, 0x00BBGGRR; 0 when cancelled
    bool Cancelled = true;  ///< the user cancelled, or the chooser could not be shown
};

/// The colour chooser. It remembers, for the life of the process, the colour last confirmed and
/// the sixteen custom colours, so that each call starts where the previous one ended.
namespace CommonDialog {

/// Shows the colour chooser, modal, owned by `owner` and centred over it, opening on the colour
/// confirmed last (black at first) with the custom colours (near-white at first). A cancel
/// leaves the remembered colour as it was.
ColorChoice ShowColorDialog(QWidget* owner);

/// Forgets the remembered colour and custom colours, as at the start of the process.
void Reset();

}  // namespace CommonDialog

}  // namespace galvista
