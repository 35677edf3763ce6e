#include "properties/PageParts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "common/Numbers.h"
#include "controls/Controls.h"

namespace galvista {

namespace {
constexpr int kCaptionWidth = 1455;
constexpr int kCaptionGap = 105;
// As high as the control beside it, its text centred on the same line.
constexpr int kCaptionHeight = 295;

// A spinner steps up with Up, PageUp, Right and the wheel turned up, and down with the opposite
// ones, over its arrows and over the text part alike; Qt's horizontal scroll bars take several of
// these the other way. The spinner shows a focus mark while it has the keyboard.
class SpinManners : public QObject {
  public:
    SpinManners(QScrollBar* bar, QWidget* field) : QObject(bar), bar_(bar) {
        bar->installEventFilter(this);
        if (field) field->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
                return Key(watched, static_cast<QKeyEvent*>(e));
            case QEvent::Wheel:
                Wheel(static_cast<QWheelEvent*>(e));
                return true;
            case QEvent::Paint:
                if (watched == bar_ && bar_->hasFocus()) {
                    // The bar paints itself first; the mark goes on top.
                    bar_->event(e);
                    QPainter painter(bar_);
                    QPen pen(bar_->palette().color(QPalette::WindowText));
                    pen.setStyle(Qt::DotLine);
                    painter.setPen(pen);
                    painter.drawRect(bar_->rect().adjusted(0, 0, -1, -1));
                    return true;
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    bool Key(QObject* watched, QKeyEvent* e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (e->key()) {
            case Qt::Key_Up:
                action = QAbstractSlider::SliderSingleStepAdd;
                break;
            case Qt::Key_Down:
                action = QAbstractSlider::SliderSingleStepSub;
                break;
            case Qt::Key_PageUp:
                action = QAbstractSlider::SliderPageStepAdd;
                break;
            case Qt::Key_PageDown:
                action = QAbstractSlider::SliderPageStepSub;
                break;
            case Qt::Key_Right:
            case Qt::Key_Left:
                // In the text part these move the cursor.
                if (watched != bar_) return false;
                action = e->key() == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                   : QAbstractSlider::SliderSingleStepSub;
                break;
            default:
                return false;
        }
        bar_->triggerAction(action);
        return true;
    }

    void Wheel(QWheelEvent* e) {
        const QPoint delta = e->angleDelta();
        // A wheel that turns in finer steps adds up to one step per notch.
        wheel_ += delta.y() != 0 ? delta.y() : delta.x();
        while (wheel_ >= kNotch) {
            bar_->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            wheel_ -= kNotch;
        }
        while (wheel_ <= -kNotch) {
            bar_->triggerAction(QAbstractSlider::SliderSingleStepSub);
            wheel_ += kNotch;
        }
        e->accept();
    }

    static constexpr int kNotch = 120;
    QScrollBar* bar_;
    int wheel_ = 0;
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
    new SpinManners(bar, field);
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
