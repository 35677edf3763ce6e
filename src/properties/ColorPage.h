#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;

namespace galvista {

class WizardForm;

/// What page 4 hands to a run: the five colours of the gallery pages, as HTML colour strings.
struct PageColors {
    QString text, background, link, vlink, hover;
};

/// Page 4: the five colours of the gallery pages. Each button opens the colour chooser; a chosen
/// colour goes into the window's colour string, and the preview always shows those strings.
class ColorPage : public QWidget {
    Q_OBJECT
  public:
    ColorPage(WizardForm& form, QWidget* parent);

    QPushButton* cmdForeColor = nullptr;
    QPushButton* cmdBackColor = nullptr;
    QPushButton* cmdLinkColor = nullptr;
    QPushButton* cmdVLinkColor = nullptr;
    QPushButton* cmdHoverColor = nullptr;
    /// The preview: text in the text colour on the background colour, with the three link labels
    /// lying on it.
    QLabel* lblTextColor = nullptr;
    QLabel* lblLinkColor = nullptr;
    QLabel* lblVLinkColor = nullptr;
    QLabel* lblHoverColor = nullptr;
    QLabel* lblDescription = nullptr;

    void cmdForeColor_Click();
    void cmdBackColor_Click();
    void cmdLinkColor_Click();
    void cmdVLinkColor_Click();
    void cmdHoverColor_Click();
    void lblTextColor_DblClick();

    /// The colours chosen so far.
    PageColors Colors() const;

    /// Paints the preview in the window's five colour strings, as the pages will look.
    void ShowColors();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    /// Asks for a colour; when one is confirmed, `field` takes its string and the preview shows it.
    void ChooseInto(QString& field);

    WizardForm& form_;
};

}  // namespace galvista
