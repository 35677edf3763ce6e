#pragma once

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <optional>

#include "controls/Controls.h"
#include "help/AboutPage.h"
#include "help/ContextHelp.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "selection/SelectionPage.h"
#include "support/FormFixture.h"

namespace galvista::test {

/// The main window with its help file, and every control of the help table at hand.
class HelpFixture : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        form->HelpFile = QStringLiteral(GALVISTA_SOURCE_DIR "/assets/Galvista.hlp");
    }

    /// The control named `name` (every control carries its name as its object name).
    QWidget* Control(const QString& name) {
        QWidget* w = form->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << "no control named " << name.toStdString();
        return w;
    }

    /// Shows the page that holds `w` (the button row is always shown) and brings `w` to the top,
    /// enabled, so that a click at its centre reaches it.
    void Reach(QWidget* w) {
        for (QWidget* page : form->Frame1) page->setVisible(page->isAncestorOf(w));
        w->setEnabled(true);
        w->show();  // the last page's result controls are hidden until a run has ended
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
};

}  // namespace galvista::test
