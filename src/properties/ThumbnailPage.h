#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QScrollBar;

namespace galvista {

class Form1;
class TextBox;

/// Page 2: the largest thumbnail size, the JPEG quality and the thumbnail prefix. The controls hold
/// the values; the run reads them at Finish: the scroll bars' values, the quality caption and the
/// prefix text.
class ThumbnailPage : public QWidget {
    Q_OBJECT
  public:
    ThumbnailPage(Form1& form, QWidget* parent);

    /// Typed when the prefix is left empty.
    static constexpr const char* kDefaultPrefix = "th_";

    QScrollBar* scrWidth = nullptr;
    TextBox* txtWidth = nullptr;
    QScrollBar* scrHeight = nullptr;
    TextBox* txtHeight = nullptr;
    QScrollBar* scrQuality = nullptr;
    QLabel* lblQuality = nullptr;
    TextBox* txtPrefix = nullptr;
    /// Captions, numbered as the window numbers them: 3 "Max Width", 4 "Max Height",
    /// 5 "Quality", 6 "Prefix"; the other entries belong to other pages.
    std::array<QLabel*, 18> Label1{};
    QLabel* lblDescription = nullptr;

    void scrWidth_Change();
    void scrHeight_Change();
    void scrQuality_Change();
    void txtWidth_LostFocus();
    void txtHeight_LostFocus();
    void txtPrefix_LostFocus();

    /// True when `prefix` cannot begin a file name: it holds "/" or a NUL, or the file system of
    /// `folder` (when given and writable) refuses a name made with it.
    static bool PrefixRefused(const QString& folder, const QString& prefix);

  private:
    Form1& form_;
    /// The prefix last accepted by the leave check, put back when a refused one is left.
    QString acceptedPrefix_ = kDefaultPrefix;
};

}  // namespace galvista
