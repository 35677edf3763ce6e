#include <QColorDialog>

#include "platform/QtPlatform.h"

namespace galvista {

std::optional<uint32_t> QtPlatform::chooseColor(QWidget* owner, uint32_t initial,
                                                std::array<uint32_t, 16>& customColors) {
    (void)customColors;
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor c =
        QColorDialog::getColor(start, owner, QString(), QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return std::nullopt;
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

}  // namespace galvista
