#include "help/ContextHelp.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>

#include "help/HelpFile.h"
#include "platform/Platform.h"
#include "session/WizardForm.h"

namespace galvista {

namespace {

using enum HelpForm;

constexpr HelpEntry kHelpTable[] = {
    // The button row.
    {"cmdWizard(0)", 30, Plain, true},
    {"cmdWizard(1)", 32, Plain, true},
    {"cmdWizard(2)", 33, Plain, true},
    {"cmdWizard(3)", 34, Plain, true},
    {"cmdWizard(4)", 31, Plain, true},
    // Image selection.
    {"cmdBrowse", 6, Plain, true},
    {"List1", 7, Plain, true},
    {"List2", 8, Plain, true},
    {"picContainer", 9, Plain, true},
    {"imgPreview", 9, Plain, true},
    {"cmdMove(0)", 10, Plain, false},
    {"cmdMove(1)", 11, Plain, false},
    {"cmdMove(2)", 12, Plain, false},
    {"cmdMove(3)", 13, Plain, false},
    {"chkPreview", 14, Plain, true},
    {"Label1(0)", 0, TopicChecked, true},
    {"Label1(1)", 0, TopicChecked, true},
    // Thumbnail properties.
    {"Label1(3)", 15, TopicChecked, true},
    {"txtWidth", 15, TextBox, true},
    {"Label1(4)", 16, TopicChecked, true},
    {"txtHeight", 16, TextBox, true},
    {"Label1(5)", 17, TopicChecked, true},
    {"lblQuality", 17, TopicChecked, true},
    {"Label1(6)", 18, TopicChecked, true},
    {"txtPrefix", 18, TextBox, true},
    // Table properties.
    {"Label1(17)", 19, TopicChecked, true},
    {"lblNumImages", 19, Plain, true},
    {"Label1(16)", 20, TopicChecked, true},
    {"lblNumPages", 20, Plain, true},
    {"Label1(8)", 21, TopicChecked, true},
    {"Label1(7)", 22, TopicChecked, true},
    {"Label1(10)", 23, TopicChecked, true},
    {"Label1(9)", 24, TopicChecked, true},
    {"Label1(11)", 25, TopicChecked, true},
    {"txtTable(0)", 21, TextBox, false},
    {"txtTable(1)", 22, TextBox, false},
    {"txtTable(2)", 23, TextBox, false},
    {"txtTable(3)", 24, TextBox, false},
    {"txtTable(4)", 25, TextBox, false},
    // Colours.
    {"cmdForeColor", 26, Plain, false},
    {"cmdBackColor", 26, Plain, false},
    {"lblTextColor", 26, Plain, false},
    {"cmdLinkColor", 27, Plain, false},
    {"lblLinkColor", 27, Plain, false},
    {"cmdVLinkColor", 28, Plain, false},
    {"lblVLinkColor", 28, Plain, false},
    {"cmdHoverColor", 29, Plain, false},
    {"lblHoverColor", 29, Plain, false},
    // The last page, after a run: what opens the result, the counts (publishing again) and the
    // failure list.
    {"cmdOpen", 36, Plain, true},
    {"lblSummary", 38, Plain, true},
    {"lstFailures", 37, Plain, true},
    // About.
    {"cmdOk", 5, Plain, false},
    {"lblLink", 1, Plain, true},
};

// Where a control keeps its topics once wired.
constexpr const char* kWhatsThisHelpID = "WhatsThisHelpID";
constexpr const char* kHelpContextID = "HelpContextID";

constexpr const char* kNoTopic =
    QT_TRANSLATE_NOOP("galvista::ContextHelp", "No help topic is associated with this item.");

constexpr const char* kHelpTitle = QT_TRANSLATE_NOOP("galvista::ContextHelp", "Galvista Help");

QString TopicText(const HelpTopic& topic) {
    return topic.Text.isEmpty() ? topic.Title : topic.Title + QStringLiteral("\n\n") + topic.Text;
}

}  // namespace

std::span<const HelpEntry> HelpTable() {
    return kHelpTable;
}

void SetHelpTopic(QWidget* control, int32_t topic) {
    if (control) control->setProperty(kWhatsThisHelpID, topic);
}

ContextHelp::ContextHelp(WizardForm& form) : QObject(&form), form_(form) {
    setObjectName(QStringLiteral("ContextHelp"));
    mnuHelp = new QMenu(tr("Help"), &form);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpWhat[0] = mnuHelp->addAction(tr("&What's This?"));
    mnuHelpWhat[0]->setObjectName(QStringLiteral("mnuHelpWhat(0)"));
    connect(mnuHelpWhat[0], &QAction::triggered, this, [this] { mnuHelpWhat_Click(0); });

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &form);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &ContextHelp::ShowHelp);
}

void ContextHelp::Wire() {
    QHash<QString, const HelpEntry*> byName;
    for (const HelpEntry& e : kHelpTable) byName.insert(QString::fromLatin1(e.Name), &e);

    auto watch = [this](QObject* receiver, QWidget* control, const HelpEntry* entry) {
        if (wired_.contains(receiver)) return;
        wired_.insert(receiver, {control, entry});
        receiver->installEventFilter(this);
        connect(receiver, &QObject::destroyed, this,
                [this](QObject* gone) { wired_.remove(gone); });
    };
    for (QWidget* w : form_.findChildren<QWidget*>()) {
        const HelpEntry* entry = byName.value(w->objectName());
        if (!entry || wired_.contains(w)) continue;
        w->setProperty(kWhatsThisHelpID, entry->Topic);
        if (w->objectName() == QLatin1String(kF1Control)) w->setProperty(kHelpContextID, kF1Topic);
        watch(w, w, entry);
        // A list takes its mouse through its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) watch(area->viewport(), w, entry);
    }
}

void ContextHelp::DescribeControls() {
    const HelpFileRead read = ReadHelpFile(form_.HelpFile);
    for (const Wired& w : std::as_const(wired_)) {
        const auto topic = read.Book.Topics.find(w.control->property(kWhatsThisHelpID).toInt());
        w.control->setAccessibleDescription(
            topic == read.Book.Topics.end() ? QString() : TopicText(topic->second));
    }
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* e) {
    const auto it = wired_.constFind(watched);
    if (it == wired_.cend()) return false;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::RightButton) return false;
            const Wired w = *it;  // the handler may change wired_
            // A disabled control takes no mouse (the wizard's buttons under the About page, the
            // rename labels); Qt still shows the press to filters.
            if (!w.control->isEnabled()) return false;
            const QPointer<QObject> alive(watched);
            RightButtonDown(w.control, *w.entry, me->globalPosition().toPoint());
            // A text box still sees its press (it does nothing with the right button), so that
            // it knows that this click entered it.
            return !(w.entry->Form == TextBox && alive);
        }
        case QEvent::ContextMenu:
            // The menu was shown on the press; the control's own menu never appears.
            return static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Mouse;
        default:
            return false;
    }
}

void ContextHelp::RightButtonDown(QWidget* control, const HelpEntry& entry,
                                  const QPoint& globalPos) {
    switch (entry.Form) {
        case Plain:
            ShowMenu(control, entry, globalPos);
            break;
        case TopicChecked:
            if (control->property(kWhatsThisHelpID).toInt() > 0)
                ShowMenu(control, entry, globalPos);
            break;
        case TextBox: {
            QPointer<QWidget> box(control);
            // Disabling the focused box would move the focus on and run its leaving check; park
            // the focus on the window the way a popup takes it, which the box does not count as
            // being left, and give it back afterwards.
            const bool hadFocus = control->hasFocus();
            if (hadFocus) form_.setFocus(Qt::PopupFocusReason);
            control->setEnabled(false);
            ShowMenu(control, entry, globalPos);
            if (!box) return;
            box->setEnabled(true);
            if (hadFocus) box->setFocus(Qt::PopupFocusReason);
            break;
        }
    }
}

void ContextHelp::ShowMenu(QWidget* control, const HelpEntry& entry, const QPoint& globalPos) {
    form_.HelpTarget = control;
    menuPos_ = globalPos;
    if (CurrentPlatform().popupMenu(&form_, mnuHelpWhat[0]->text(), globalPos, entry.BothButtons))
        mnuHelpWhat[0]->trigger();
}

void ContextHelp::mnuHelpWhat_Click(int index) {
    if (index == 0) ShowWhatsThis(form_.HelpTarget);
}

void ContextHelp::ShowWhatsThis(QWidget* target) {
    if (!target) return;
    const HelpFileRead read = ReadHelpFile(form_.HelpFile);
    if (read.Status != HelpFileStatus::Ok) {
        CurrentPlatform().messageBox(&form_, HelpFileProblem(read.Status, form_.HelpFile));
        return;
    }
    const auto topic = read.Book.Topics.find(target->property(kWhatsThisHelpID).toInt());
    const QString text = topic == read.Book.Topics.end() ? tr(kNoTopic) : TopicText(topic->second);
    CurrentPlatform().showWhatsThis(&form_, text, menuPos_);
}

void ContextHelp::ShowHelp() {
    // The focused control's topic, or that of a container round it; the contents otherwise.
    int32_t number = 0;
    for (QWidget* w = form_.focusWidget(); w && w != &form_ && number <= 0; w = w->parentWidget())
        number = w->property(kHelpContextID).toInt();

    const HelpFileRead read = ReadHelpFile(form_.HelpFile);
    if (read.Status != HelpFileStatus::Ok) {
        CurrentPlatform().messageBox(&form_, HelpFileProblem(read.Status, form_.HelpFile));
        return;
    }
    // The help window's pages: the contents first, then every topic in number order, so that
    // the contents can link to each of them.
    std::vector<HelpPage> pages;
    const HelpBook& book = read.Book;
    pages.push_back(book.Contents ? HelpPage{book.Contents->Title, book.Contents->Text}
                                  : HelpPage{tr(kHelpTitle), QString()});
    if (pages[0].title.isEmpty()) pages[0].title = tr(kHelpTitle);
    size_t shown = 0;
    for (const auto& [n, topic] : book.Topics) {
        if (n == number) shown = pages.size();
        pages.push_back({topic.Title, topic.Text});
    }
    const bool found = number > 0 ? shown > 0 : book.Contents.has_value();
    if (!found) {
        shown = 0;
        pages[0].text = tr("The help file has no topic for this place.");
    }
    CurrentPlatform().showHelpWindow(&form_, pages, shown);
}

ContextHelp* InstallContextHelp(WizardForm& form) {
    auto* help = form.findChild<ContextHelp*>(QString(), Qt::FindDirectChildrenOnly);
    if (!help) help = new ContextHelp(form);
    help->Wire();
    return help;
}

}  // namespace galvista
