#include "properties/PageParts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

#include "common/Numbers.h"
#include "wizard/Controls.h"

namespace galvista {

namespace {
constexpr int kCaptionWidth = 1455;
constexpr int kCaptionGap = 105;
// As high as the control beside it, its text centred on the same line.
constexpr int kCaptionHeight = 295;

// Qt's scroll bars take the Right arrow key towards the minimum. A spinner must step up with Right
// and down with Left, as its arrows do under the mouse.
class ArrowKeysForward : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right) {
                static_cast<QScrollBar*>(watched)->triggerAction(
                    key == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                         : QAbstractSlider::SliderSingleStepSub);
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }
};
}  // namespace

QLabel* MakeCaption(QWidget* page, int index, const QString& text, int controlLeft,
                    int controlTop) {
    QLabel* l = MakeLabel(page, text, controlLeft - kCaptionGap - kCaptionWidth, controlTop,
                          kCaptionWidth, kCaptionHeight, Qt::AlignRight);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    l->setFont(UiFont(8.25, true));
    l->setWordWrap(false);
    return l;
}

QLabel* MakeDescription(QWidget* page, const QString& text) {
    QLabel* l = MakeLabel(page, text, 360, 240, 6150, 615, Qt::AlignLeft);
    l->setObjectName(QStringLiteral("lblDescription"));
    return l;
}

TextBox* MakeBox(QWidget* page, const char* name, const QString& text, int left, int top, int width,
                 int height) {
    auto* box = new TextBox(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setText(text);
    box->setFont(UiFont(8.25, true));
    Place(box, left, top, width, height);
    return box;
}

void MakeSpinField(QWidget* field, QScrollBar* bar) {
    bar->raise();
    bar->installEventFilter(new ArrowKeysForward(bar));
    auto* box = qobject_cast<TextBox*>(field);
    if (!box) return;
    box->setTextMargins(0, 0, box->geometry().right() - bar->geometry().left() + 1, 0);
    box->onGotFocus = [box] { box->SelectAll(); };
    box->onKeyPress = [](int keyAscii) { return NumberOnly(keyAscii); };
}

void CheckNumberBox(TextBox* box, QScrollBar* bar, int low, int high) {
    const double v = ReadNumber(box->text());
    if (v >= low && v <= high)
        bar->setValue(static_cast<int>(RoundHalfEven(v)));
    else
        box->setText(QString::number(bar->value()));
}

}  // namespace galvista
