#pragma once

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <optional>

#include "help/AboutPage.h"
#include "help/ContextHelp.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "selection/SelectionPage.h"
#include "support/FormFixture.h"
#include "wizard/Controls.h"

namespace galvista::test {

/// The main window with its help file, and every control of the help table at hand: the real one
/// where its page names it, a small stand-in of the same kind where that page is not built yet.
class HelpFixture : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        form->HelpFile = QStringLiteral(GALVISTA_SOURCE_DIR "/assets/Galvista.hlp");
    }

    /// The control named `name`, naming or standing in for it where needed, wired for help.
    QWidget* Control(const QString& name) {
        QWidget* w = form->findChild<QWidget*>(name);
        if (!w) {
            w = Unnamed(name);
            if (w && w->objectName().isEmpty()) w->setObjectName(name);
        }
        if (!w) w = StandIn(name);
        InstallContextHelp(*form);
        return w;
    }

    /// Shows the page that holds `w` (the button row is always shown) and brings `w` to the top,
    /// enabled, so that a click at its centre reaches it.
    void Reach(QWidget* w) {
        for (int i = 1; i <= 6; ++i) form->Frame1[i]->setVisible(form->Frame1[i]->isAncestorOf(w));
        w->setEnabled(true);
        for (QWidget* p = w; p && p != form.get(); p = p->parentWidget()) p->raise();
    }

    /// A right click as a user makes it, at `pos` in `w` (its centre by default), delivered by
    /// the window as the desktop delivers it, context-menu event included. Returns where the click
    /// was made, on the screen.
    QPoint RightClick(QWidget* w, std::optional<QPoint> pos = std::nullopt) {
        if (auto* list = qobject_cast<QAbstractScrollArea*>(w)) w = list->viewport();
        const QPoint at = w->mapTo(form.get(), pos.value_or(w->rect().center()));
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, at);
        return form->mapToGlobal(at);
    }

    static bool MenuOpen() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible()) return true;
        return false;
    }

  private:
    // Controls that the page skeletons already have, before their pages give them their names.
    QWidget* Unnamed(const QString& name) {
        const std::pair<const char*, QWidget*> known[] = {
            {"List1", form->page1->List1},
            {"List2", form->page1->List2},
            {"chkPreview", form->page1->chkPreview},
            {"picContainer", form->page1->picContainer},
            {"imgPreview", form->page1->imgPreview},
            {"txtWidth", form->page2->txtWidth},
            {"txtHeight", form->page2->txtHeight},
            {"lblQuality", form->page2->lblQuality},
            {"txtPrefix", form->page2->txtPrefix},
            {"lblNumImages", form->page3->lblNumImages},
            {"lblNumPages", form->page3->lblNumPages},
        };
        for (const auto& [n, w] : known)
            if (name == QLatin1String(n)) return w;
        for (int i = 0; i < 5; ++i)
            if (name == QStringLiteral("txtTable(%1)").arg(i)) return form->page3->txtTable[i];
        return nullptr;
    }

    QWidget* StandIn(const QString& name) {
        const HelpEntry* entry = nullptr;
        for (const HelpEntry& e : HelpTable())
            if (name == QLatin1String(e.Name)) entry = &e;
        QWidget* page = form->Frame1[1];
        QWidget* w = nullptr;
        if (entry && entry->Form == HelpForm::TextBox)
            w = new TextBox(page);
        else if (name.startsWith("cmd"))
            w = new QPushButton(name, page);
        else
            w = new QLabel(name, page);
        w->setObjectName(name);
        w->setGeometry(10, 10, 80, 24);
        w->show();
        return w;
    }
};

}  // namespace galvista::test
