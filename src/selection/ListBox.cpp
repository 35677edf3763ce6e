#include "selection/ListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <vector>

#include "common/NameOrder.h"
#include "common/Printable.h"

namespace galvista {

namespace {

// A name may hold control characters (a terminal escape, a line break): the entry shows them
// escaped so that nothing in a name can change what the list looks like, and keeps the name
// itself, which is what the rest of the program works with.
QListWidgetItem* NewEntry(const QString& name) {
    auto* item = new QListWidgetItem(PrintableText(name));
    item->setData(Qt::UserRole, name);
    return item;
}

// An entry added through QListWidget's own calls has no name beside it: its text is the name.
QString NameOf(const QListWidgetItem* item) {
    const QVariant name = item->data(Qt::UserRole);
    return name.isValid() ? name.toString() : item->text();
}

/// Up to how many entries a change takes one at a time; more, and the list is filled afresh.
constexpr size_t kFewRows = 256;

}  // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry is one line of text: with uniform sizes the view lays out thousands of entries
    // without measuring each one.
    setUniformItemSizes(true);
    setSortingEnabled(false);
}

void ListBox::SetSortedItems(const QStringList& sortedNames) {
    clear();
    for (const QString& name : sortedNames) addItem(NewEntry(name));
}

void ListBox::AppendInOrder(const QStringList& names) {
    // One insertion for the whole group: a model row inserted at a time makes the view take
    // note of each, which for thousands of names costs more than reading the folder.
    QStringList captions;
    captions.reserve(names.size());
    for (const QString& name : names) captions.push_back(PrintableText(name));
    const int first = count();
    insertItems(first, captions);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (captions[i] != names[i]) item(first + int(i))->setData(Qt::UserRole, names[i]);
    }
}

void ListBox::InsertSorted(QListWidgetItem* item) {
    const QString name = NameOf(item);
    int lo = 0;
    int hi = count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (NameLess(NameOf(this->item(mid)), name))
            lo = mid + 1;
        else
            hi = mid;
    }
    item->setSelected(false);
    insertItem(lo, item);
}

void ListBox::InsertName(const QString& name) {
    InsertSorted(NewEntry(name));
}

int ListBox::RemoveNames(const QSet<QString>& names) {
    if (names.isEmpty()) return 0;
    std::vector<int> rows;
    for (int row = 0; row < count(); ++row) {
        if (names.contains(NameOf(item(row)))) rows.push_back(row);
    }
    if (rows.size() <= kFewRows) {
        // Taken one at a time from the last: the view keeps everything else as it was.
        for (auto r = rows.rbegin(); r != rows.rend(); ++r) delete takeItem(*r);
        return int(rows.size());
    }
    // Many rows, each taken alone, would make the view follow every one of them.
    QStringList kept;
    kept.reserve(count() - qsizetype(rows.size()));
    size_t next = 0;
    for (int row = 0; row < count(); ++row) {
        if (next < rows.size() && rows[next] == row)
            ++next;
        else
            kept.push_back(NameOf(item(row)));
    }
    ReplaceKeepingPlace(kept);
    return int(rows.size());
}

void ListBox::ReplaceKeepingPlace(const QStringList& sortedNames) {
    auto nameAt = [this](int row) { return row < 0 ? QString() : NameOf(item(row)); };
    const QString selected = nameAt(SelectedIndex());
    const QString current = nameAt(currentRow());
    const QModelIndex topIndex = indexAt(QPoint(0, 0));
    const QString top = nameAt(topIndex.isValid() ? topIndex.row() : -1);
    clear();
    AppendInOrder(sortedNames);
    int selectedRow = -1;
    int currentRowNow = -1;
    int topRow = -1;
    for (int row = 0; row < count(); ++row) {
        const QString name = NameOf(item(row));
        if (name == selected) selectedRow = row;
        if (name == current) currentRowNow = row;
        if (name == top) topRow = row;
    }
    if (currentRowNow >= 0) setCurrentRow(currentRowNow, QItemSelectionModel::NoUpdate);
    if (selectedRow >= 0) item(selectedRow)->setSelected(true);
    if (topRow >= 0) scrollToItem(item(topRow), QAbstractItemView::PositionAtTop);
}

QString ListBox::Name(int row) const {
    return NameOf(item(row));
}

int ListBox::SelectedIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

QStringList ListBox::Texts() const {
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i) texts.push_back(NameOf(item(i)));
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

QString ListBox::ToolTipAt(const QPoint& pos) const {
    const QListWidgetItem* entry = itemAt(pos);
    if (!entry) return {};
    // The caption's room: the viewport's width, less the margins the entries are drawn with.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int room = viewport()->width() - 2 * margin;
    return fontMetrics().horizontalAdvance(entry->text()) > room ? entry->text() : QString();
}

bool ListBox::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(),
                               visualItemRect(itemAt(help->pos())));
        return true;
    }
    return QListWidget::viewportEvent(e);
}

void ListBox::paintEvent(QPaintEvent* e) {
    QListWidget::paintEvent(e);
    // An entry shows the focus by its own frame; an empty list has none to show it, so the list
    // marks it itself, or Tab would seem to go nowhere.
    if (count() > 0 || !hasFocus()) return;
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = viewport()->rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace galvista
