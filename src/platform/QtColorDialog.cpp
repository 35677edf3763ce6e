#include "platform/QtColorDialog.h"

#include <QColorDialog>
#include <QEvent>
#include <QPointer>
#include <algorithm>

#include "common/Numbers.h"
#include "platform/QtPlatform.h"

namespace galvista {

namespace {
QColor FromValue(uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

uint32_t ToValue(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

/// Centres a dialog over its owner: first as it is shown, then once more on its first activation,
/// when the window system has given it its frame. After that the user may move it freely.
class CentreOverOwner : public QObject {
  public:
    CentreOverOwner(QWidget* dialog, QWidget* owner) : dialog_(dialog), owner_(owner) {
        dialog->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == dialog_ && !done_ &&
            (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)) {
            if (owner_)
                dialog_->move(CentredOver(owner_->frameGeometry(), dialog_->frameGeometry()));
            done_ = e->type() == QEvent::WindowActivate;
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    QWidget* dialog_;
    QPointer<QWidget> owner_;
    bool done_ = false;
};
}  // namespace

QPoint CentredOver(const QRect& owner, const QRect& dialog) {
    const double x = owner.left() + owner.width() / 2.0 - dialog.width() / 2.0;
    const double y = owner.top() + owner.height() / 2.0 - dialog.height() / 2.0;
    return QPoint(static_cast<int>(RoundHalfEven(x)), static_cast<int>(RoundHalfEven(y)));
}

std::optional<uint32_t> QtPlatform::chooseColor(QWidget* owner, uint32_t initial,
                                                std::array<uint32_t, 16>& customColors) {
    // Qt keeps its custom colours process-wide and writes them to its own settings file when a
    // dialog goes away. Ours live in `customColors` only: lend them to the dialog for this call and
    // put Qt's own back before the dialog is destroyed, so nothing of ours reaches the disk.
    const int count = std::min<int>(QColorDialog::customCount(), int(customColors.size()));
    std::array<QColor, 16> qtOwn;
    for (int i = 0; i < count; ++i) {
        qtOwn[i] = QColorDialog::customColor(i);
        QColorDialog::setCustomColor(i, FromValue(customColors[i]));
    }

    QWidget* parent = owner ? owner->window() : nullptr;
    const ReactivateOwner reactivate(parent);
    std::optional<uint32_t> result;
    {
        QColorDialog dialog(FromValue(initial), parent);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dialog.setWindowModality(Qt::ApplicationModal);
        CentreOverOwner centre(&dialog, parent);
        if (dialog.exec() == QDialog::Accepted) result = ToValue(dialog.selectedColor());

        for (int i = 0; i < count; ++i) {
            customColors[i] = ToValue(QColorDialog::customColor(i));
            QColorDialog::setCustomColor(i, qtOwn[i]);
        }
    }
    return result;
}

}  // namespace galvista
