// What a screen reader is told of the window: every control that takes input has a name (from its
// caption, its label, or what it does), never with an access key's "&", and its What's This text
// as its description.

#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleInterface>

#include "help/HelpFile.h"
#include "help/HelpSupport.h"

namespace galvista::test {
namespace {

using AccessibilityTest = HelpFixture;

QString Name(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

QString Description(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Description) : QString();
}

// Whatever takes the keyboard or the mouse's input: buttons, boxes, lists, scroll bars.
bool TakesInput(QWidget* w) {
    return !w->isWindow() && (w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractSlider*>(w));
}

TEST_F(AccessibilityTest, EveryInputHasANameAndItsWhatsThisAsDescription) {
    InstallContextHelp(*form)->DescribeControls();
    auto* help = form->findChild<ContextHelp*>();
    ASSERT_NE(help, nullptr);
    QHash<QString, int> topics;
    for (const HelpEntry& e : HelpTable()) topics.insert(e.Name, e.Topic);

    int inputs = 0, described = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // A list's viewport and scroll bars belong to the list, which is checked itself.
        if (!TakesInput(w) || qobject_cast<QAbstractScrollArea*>(w->parentWidget()) ||
            (w->parentWidget() &&
             qobject_cast<QAbstractScrollArea*>(w->parentWidget()->parentWidget())))
            continue;
        ++inputs;
        const QString id = w->objectName();
        SCOPED_TRACE(id.toStdString());
        const QString name = Name(w);
        EXPECT_FALSE(name.trimmed().isEmpty()) << "no name";
        EXPECT_FALSE(name.contains(u'&')) << name.toStdString();
        if (topics.value(id) > 0) {
            platform.whatsThisTexts.clear();
            help->ShowWhatsThis(w);
            ASSERT_EQ(platform.whatsThisTexts.size(), 1);
            EXPECT_EQ(Description(w), platform.whatsThisTexts[0]);
            ++described;
        }
    }
    EXPECT_GE(inputs, 30);
    EXPECT_GE(described, 20);
}

TEST_F(AccessibilityTest, ControlsAreNamedByWhatTheyDoOrTheirCaption) {
    const struct {
        const char* control;
        const char* name;
    } expected[] = {
        {"cmdMove(0)", "Add selected"},
        {"cmdMove(1)", "Add all"},
        {"cmdMove(2)", "Remove selected"},
        {"cmdMove(3)", "Remove all"},
        {"cmdWizard(0)", "Exit"},
        {"cmdWizard(1)", "Back"},
        {"cmdWizard(2)", "Next"},
        {"cmdBrowse", "Browse"},
        {"List1", "Unselected - (0) images"},
        {"List2", "Selected - (0) images"},
        {"txtPre", "Prefix"},
        {"txtStart", "Start"},
        {"chkHTML", "Create HTML"},
        {"txtWidth", "Max Width"},
        {"scrWidth", "Max Width"},
        {"scrQuality", "Quality"},
        {"txtPrefix", "Prefix"},
        {"txtTable(0)", "Rows (Y)"},
        {"scrTable(4)", "Cell Spacing"},
        {"cmdBackColor", "Background Color"},
        {"cmdForeColor", "Foreground Color"},
    };
    for (const auto& e : expected) EXPECT_EQ(Name(Control(e.control)), e.name) << e.control;
}

}  // namespace
}  // namespace galvista::test
