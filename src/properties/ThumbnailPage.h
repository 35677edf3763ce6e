#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

class QLabel;
class QScrollBar;

namespace galvista {

class WizardForm;
class TextBox;

/// What page 2 hands to a run: the largest thumbnail size, the JPEG quality and the prefix.
struct ThumbnailSettings {
    int maxWidth = 0;
    int maxHeight = 0;
    int quality = 0;
    QString prefix;
};

/// Page 2: the largest thumbnail size, the JPEG quality and the thumbnail prefix. The controls hold
/// the values (the scroll bars' values and the prefix text); Settings() hands them over at Finish.
class ThumbnailPage : public QWidget {
    Q_OBJECT
  public:
    ThumbnailPage(WizardForm& form, QWidget* parent);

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

    /// The page's values as they stand.
    ThumbnailSettings Settings() const;

    void scrWidth_Change();
    void scrHeight_Change();
    void scrQuality_Change();
    void txtWidth_LostFocus();
    void txtHeight_LostFocus();
    void txtPrefix_LostFocus();

    /// Why a prefix cannot begin the thumbnails' file names, if it cannot.
    enum class PrefixProblem {
        None,
        Separator,  ///< it holds "/" or a NUL, which no file name on this platform may hold
        TooLong,    ///< with the longest of `names`, the name is longer than the folder allows
        Refused,    ///< the folder's file system refuses a character of it
    };
    /// Checks `prefix` against the file system of `folder` (when given and writable) with a name
    /// of our own as long as the longest thumbnail name that `names` (the pictures to publish)
    /// make with it, created and removed at once.
    static PrefixProblem CheckPrefix(const QString& folder, const QString& prefix,
                                     const QStringList& names);
    /// What the leave check says about a refused prefix, and which prefix it keeps instead.
    static QString PrefixMessage(PrefixProblem problem, const QString& prefix, const QString& kept);

  private:
    WizardForm& form_;
    /// The prefix last accepted by the leave check, put back when a refused one is left.
    QString acceptedPrefix_ = kDefaultPrefix;
};

}  // namespace galvista
