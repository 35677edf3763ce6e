#include "selection/ListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "common/NameOrder.h"

namespace galvista {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry is one line of text: with uniform sizes the view lays out thousands of entries
    // without measuring each one.
    setUniformItemSizes(true);
    setSortingEnabled(false);
}

void ListBox::SetSortedItems(const QStringList& sortedNames) {
    clear();
    addItems(sortedNames);
}

void ListBox::InsertSorted(QListWidgetItem* item) {
    const QString name = item->text();
    int lo = 0;
    int hi = count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (NameLess(this->item(mid)->text(), name))
            lo = mid + 1;
        else
            hi = mid;
    }
    item->setSelected(false);
    insertItem(lo, item);
}

void ListBox::AddItem(const QString& name) {
    InsertSorted(new QListWidgetItem(name));
}

int ListBox::SelectedIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

QStringList ListBox::Texts() const {
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i) texts.push_back(item(i)->text());
    return texts;
}

void ListBox::mousePressEvent(QMouseEvent* e) {
    // The right button asks for help on the list; it does not pick an entry.
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && itemAt(e->position().toPoint()) != nullptr) emit Click();
}

void ListBox::mouseMoveEvent(QMouseEvent* e) {
    // Moving with the button held drags the selection along the entries; each new entry it
    // reaches is selected by the user's hand as much as one clicked.
    const int before = SelectedIndex();
    QListWidget::mouseMoveEvent(e);
    if (SelectedIndex() != before && SelectedIndex() >= 0) emit Click();
}

void ListBox::keyPressEvent(QKeyEvent* e) {
    const int before = SelectedIndex();
    QListWidget::keyPressEvent(e);
    if (SelectedIndex() != before && SelectedIndex() >= 0) emit Click();
}

}  // namespace galvista
