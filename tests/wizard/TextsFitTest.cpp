// Every caption of the window must be readable whole in its box: the text of each label, button,
// check box and option button, on every page and in every state a user sees. The layout is drawn
// for Liberation Sans; CTest runs these cases once with the fonts of the machine and once more
// with DejaVu Sans alone (a fontconfig with only that family, as a desktop without Liberation has),
// where GALVISTA_EXPECT_FONT names the family the window must then really be using. Both runs are
// made once more in German (LANGUAGE=de), whose words are longer than the English ones.

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTemporaryDir>

#include "common/Translations.h"
#include "selection/ListBox.h"
#include "selection/SelectionPage.h"
#include "support/FormFixture.h"

namespace galvista::test {
namespace {

/// The room a control's text has, and the room the text takes, in pixels.
struct Fit {
    QRect box;
    QRect text;
};

Fit LabelFit(const QLabel* l) {
    const QRect box =
        l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int flags =
        int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
    return {box, l->fontMetrics().boundingRect(box, flags, l->text())};
}

Fit ButtonFit(const QAbstractButton* b) {
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    option.icon = b->icon();
    option.iconSize = b->iconSize();
    if (qobject_cast<const QCheckBox*>(b)) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(b)) {
        element = QStyle::SE_RadioButtonContents;
    } else if (const auto* push = qobject_cast<const QPushButton*>(b); push && push->isFlat()) {
        option.features |= QStyleOptionButton::Flat;
    }
    // Where the style draws the caption: inside the bevel of a button, beside the box of a check
    // box or option button.
    const QRect box = b->style()->subElementRect(element, &option, b);
    const QRect text =
        b->fontMetrics().boundingRect(box, Qt::AlignCenter | Qt::TextShowMnemonic, b->text());
    return {box, text};
}

class TextsFit : public FormFixture {
  protected:
    void SetUp() override {
        if (QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("de"))) {
            ASSERT_TRUE(InstallTranslations({QStringLiteral(GALVISTA_TRANSLATIONS_DIR)}))
                << "no galvista_de.qm in " << GALVISTA_TRANSLATIONS_DIR;
        }
        FormFixture::SetUp();
        ASSERT_TRUE(root.isValid());
        // A folder name of the length a user's has, enough pictures for two pages, and one that
        // cannot be read (the preview's word for it, the failure list).
        folder = root.path() + "/Pictures 2026/Holiday";
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"Beach.jpg", "Harbour.jpg", "Meadow.bmp", "Market.gif"})
            WritePicture(folder, QString::fromLatin1(name), 64, 48);
        QFile broken(folder + "/Broken.jpg");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\xFF\xD8\xFF\xE0 not really a jpeg");
        platform.onChooseFolder = [this](QWidget*, const QString&, const QString&) {
            return folder;
        };
    }

    /// Every caption now shown in the window that does not fit its box, one line each.
    std::string Clipped(const char* state) {
        QApplication::processEvents();
        std::string out;
        auto report = [&](const QWidget* w, const QString& text, const Fit& fit) {
            if (text.isEmpty() || fit.box.contains(fit.text)) return;
            out += std::string(state) + ": \"" + text.toStdString() + "\" (" +
                   w->metaObject()->className() + ") needs " + std::to_string(fit.text.width()) +
                   " x " + std::to_string(fit.text.height()) + " px, has " +
                   std::to_string(fit.box.width()) + " x " + std::to_string(fit.box.height()) +
                   "\n";
        };
        for (const QLabel* l : form->findChildren<QLabel*>()) {
            if (l->isVisibleTo(form.get()) && l->pixmap().isNull())
                report(l, l->text(), LabelFit(l));
        }
        for (const QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
            if (b->isVisibleTo(form.get())) report(b, b->text(), ButtonFit(b));
        }
        return out;
    }

    QTemporaryDir root;
    QString folder;
};

TEST_F(TextsFit, OnEveryPageAndInEveryState) {
    const QByteArray expected = qgetenv("GALVISTA_EXPECT_FONT");
    if (!expected.isEmpty()) {
        // The test is only worth its name if the window really draws with that family.
        ASSERT_EQ(QFontInfo(form->lblInfo[0]->font()).family().toStdString(),
                  expected.toStdString());
    }
    std::string clipped = Clipped("page 1, empty");
    Click(form->page1->cmdBrowse);
    WaitForListing();
    form->page1->List1->setCurrentRow(0);
    Click(form->page1->cmdMove[0]);
    Click(form->page1->chkPreview);
    clipped += Clipped("page 1, a folder listed");
    ListBox* list = form->page1->List1;
    const int broken = int(list->Texts().indexOf(QStringLiteral("Broken.jpg")));
    ASSERT_GE(broken, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(broken).center());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->page1->lblPreviewProblem->isVisible(); }, 30000));
    clipped += Clipped("page 1, a picture that cannot be shown");
    Click(form->page1->cmdMove[1]);  // all
    for (const char* page : {"page 2", "page 3", "page 4"}) {
        Click(form->cmdWizard[WizardButton::Next]);  // Next
        clipped += Clipped(page);
    }
    ClickFinish();
    clipped += Clipped("page 5, finished");
    Click(form->cmdWizard[WizardButton::Finish]);  // Restart
    clipped += Clipped("page 1 again");
    Click(form->cmdWizard[WizardButton::About]);  // About
    clipped += Clipped("about");
    EXPECT_EQ(clipped, "") << "with " << QFontInfo(form->lblInfo[0]->font()).family().toStdString()
                           << " in " << QLocale::system().uiLanguages().value(0).toStdString();
}

}  // namespace
}  // namespace galvista::test
