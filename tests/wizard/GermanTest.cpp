// The window in German: the translation chain from the locale to the captions, and the German
// translation itself (complete, and keeping every placeholder and access key of its source).

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include "common/Translations.h"
#include "properties/ColorPage.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "selection/ListBox.h"
#include "selection/SelectionPage.h"
#include "support/FormFixture.h"
#include "wizard/RunPage.h"

namespace galvista::test {
namespace {

// Run by CTest with LANGUAGE=de (its own entry); skipped in a run in another language.
class German : public FormFixture {
  protected:
    void SetUp() override {
        if (!QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("de")))
            GTEST_SKIP() << "the locale is not German: run with LANGUAGE=de";
        ASSERT_TRUE(InstallTranslations({QStringLiteral(GALVISTA_TRANSLATIONS_DIR)}))
            << "no galvista_de.qm in " << GALVISTA_TRANSLATIONS_DIR;
        FormFixture::SetUp();
    }
};

TEST_F(German, CaptionsButtonsAndStepTextsAreGerman) {
    EXPECT_EQ(form->lblInfo[0]->text(), "Schritt 1 von 4");
    EXPECT_EQ(form->lblInfo[1]->text(), "Ordner mit den Bildern wählen");
    QStringList buttons;
    for (auto* b : form->cmdWizard) buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{"&Beenden", "<< &Zurück", "&Weiter >>", "&Fertig", "&Über"}));
    EXPECT_EQ(form->page1->cmdBrowse->text(), "&Ordner");
    EXPECT_EQ(form->page1->chkHTML->text(), "HTML-Seiten");
    EXPECT_EQ(form->page1->lblUnselected->text(), "Nicht ausgewählt - (0) Bilder");
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(form->page1->cmdMove[1])->text(QAccessible::Name),
        "Alle hinzufügen");
    EXPECT_EQ(form->page2->Label1[3]->text(), "Max. Breite");
    EXPECT_EQ(form->page3->Label1[8]->text(), "Zeilen (Y)");
    EXPECT_EQ(form->page4->cmdBackColor->text(), "&Hintergrundfarbe");
    EXPECT_TRUE(form->windowTitle().startsWith("Galvista 4.0     Freeware")) << "the name stays";

    // Through the steps to a run, in German all the way.
    QTemporaryDir dir;
    WritePicture(dir.path(), "a.jpg");
    EXPECT_EQ(form->page1->OpenFolder(dir.path()), QString());
    WaitForListing();
    Click(form->page1->cmdMove[1]);
    Click(form->cmdWizard[WizardButton::Next]);
    EXPECT_EQ(form->lblInfo[0]->text(), "Schritt 2 von 4");
    EXPECT_EQ(form->lblInfo[1]->text(), "Miniaturbilder einstellen");
    ClickFinish();
    EXPECT_EQ(form->lblInfo[0]->text(), "Alles erledigt");
    EXPECT_EQ(form->page5->lblInformation->text(), "Die Dateien wurden geschrieben.");
    EXPECT_EQ(form->page5->cmdOpen->text(), "Galerie ö&ffnen");
    EXPECT_EQ(form->cmdWizard[WizardButton::Finish]->text(), "&Neustart");
    // The gallery page itself is not translated.
    QFile page(dir.filePath("Thumb001.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Thumbnail page created with"));

    // Qt's own texts come in German too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
}

// The texts made of a run's outcome are German too: the counts, the failure list's kinds and
// plain reasons, and the preview's word for a picture it cannot show.
TEST_F(German, ARunWithADamagedPictureReportsInGerman) {
    QTemporaryDir dir;
    WritePicture(dir.path(), "a.jpg");
    QFile broken(dir.filePath("b.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xFF\xD8\xFF\xE0 not really a jpeg");
    broken.close();
    EXPECT_EQ(form->page1->OpenFolder(dir.path()), QString());
    WaitForListing();
    Click(form->page1->chkPreview);
    ListBox* list = form->page1->List1;
    ASSERT_EQ(list->Caption(1), "b.jpg");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(1).center());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->page1->lblPreviewProblem->isVisible(); }, 30000));
    EXPECT_EQ(form->page1->lblPreviewProblem->text(),
              "Bild kann nicht gezeigt werden: beschädigt oder nicht unterstützt");
    Click(form->page1->cmdMove[1]);
    ClickFinish();
    EXPECT_EQ(form->page5->lblInformation->text(),
              "1 Bild konnte nicht gelesen werden. Die übrigen wurden geschrieben.");
    EXPECT_EQ(
        form->page5->lblSummary->text(),
        "1 Miniaturbild(er) geschrieben, 0 schon aktuell; 1 Seite geschrieben, 0 unverändert");
    ASSERT_EQ(form->page5->lstFailures->count(), 1);
    EXPECT_EQ(form->page5->lstFailures->item(0)->text(),
              "b.jpg: konnte nicht gelesen werden: die Datei ist beschädigt oder abgeschnitten");
}

// Every message of the German translation is translated and keeps the placeholders (%1, %n) and
// the access key of its source, so that no text shows in English or loses its number.
TEST(GermanTranslation, IsCompleteAndKeepsPlaceholdersAndAccessKeys) {
    QFile file(QStringLiteral(GALVISTA_SOURCE_DIR "/translations/galvista_de.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    static const QRegularExpression placeholder(QStringLiteral("%(\\d|n)"));
    auto placeholders = [](const QString& text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured();
        found.sort();
        return found;
    };
    auto keys = [](const QString& text) { return text.count(u'&') - 2 * text.count(u"&&"); };
    int messages = 0;
    QString source;
    QStringList forms;
    bool finished = true;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"message") {
            ++messages;
            SCOPED_TRACE(source.toStdString());
            EXPECT_TRUE(finished) << "unfinished or obsolete";
            for (const QString& text : forms) {
                EXPECT_FALSE(text.isEmpty());
                EXPECT_EQ(placeholders(text), placeholders(source)) << text.toStdString();
                EXPECT_EQ(keys(text) > 0, keys(source) > 0) << text.toStdString();
            }
            forms.clear();
        } else if (xml.isStartElement() && xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == u"translation") {
            finished = !xml.attributes().hasAttribute(QStringLiteral("type"));
            // Either the text, or one numerusform element per plural form.
            QString text;
            while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement &&
                                     xml.name() == u"translation")) {
                if (xml.isCharacters()) text += xml.text();
                if (xml.isStartElement() && xml.name() == u"numerusform")
                    forms << xml.readElementText();
            }
            if (forms.isEmpty()) forms << text;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 60);
}

}  // namespace
}  // namespace galvista::test
