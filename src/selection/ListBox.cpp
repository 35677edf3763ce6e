#include "selection/ListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <algorithm>
#include <vector>

#include "common/NameOrder.h"
#include "common/Printable.h"

namespace galvista {

/// The names a list shows, in list order. A name may hold control characters (a terminal escape,
/// a line break): the entry shows them escaped, made only for the entries drawn, so that nothing
/// in a name can change what the list looks like; the name itself is what the rest of the program
/// works with.
class ListBox::Names : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(list.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= list.size()) return {};
        if (role == Qt::DisplayRole) return PrintableText(list.at(index.row()));
        if (role == Qt::UserRole) return list.at(index.row());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // An entry is picked, never edited, checked or dragged.
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    void Reset(const QStringList& names) {
        beginResetModel();
        // Shared with the caller, not copied: a listing's names cost nothing more here.
        list = names;
        endResetModel();
    }
    void Append(const QStringList& names) {
        if (names.isEmpty()) return;
        const int first = int(list.size());
        // One insertion for the whole group: rows inserted one at a time make the view take note
        // of each, which for thousands of names costs more than reading the folder.
        beginInsertRows(QModelIndex(), first, first + int(names.size()) - 1);
        if (list.isEmpty())
            list = names;
        else
            list.append(names);
        endInsertRows();
    }
    void Insert(int row, const QString& name) {
        beginInsertRows(QModelIndex(), row, row);
        list.insert(row, name);
        endInsertRows();
    }
    QString Take(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        QString name = list.takeAt(row);
        endRemoveRows();
        return name;
    }

    QStringList list;
};

namespace {

/// Up to how many entries a change takes one at a time; more, and the list is filled afresh.
constexpr size_t kFewRows = 256;

}  // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent), names_(new Names(this)) {
    setModel(names_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry is one line of text: with uniform sizes the view lays out thousands of entries
    // without measuring each one.
    setUniformItemSizes(true);
}

ListBox::~ListBox() = default;

int ListBox::count() const {
    return int(names_->list.size());
}

void ListBox::clear() {
    selectionModel()->clear();
    names_->Reset({});
}

void ListBox::addItem(const QString& name) {
    names_->Insert(count(), name);
}

int ListBox::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListBox::setCurrentRow(int row, QItemSelectionModel::SelectionFlags command) {
    selectionModel()->setCurrentIndex(names_->index(row), command);
}

void ListBox::SetSortedItems(const QStringList& sortedNames) {
    selectionModel()->clear();
    names_->Reset(sortedNames);
}

void ListBox::AppendInOrder(const QStringList& names) {
    names_->Append(names);
}

void ListBox::InsertName(const QString& name) {
    const QStringList& list = names_->list;
    const auto place = std::lower_bound(list.begin(), list.end(), name, NameLess);
    names_->Insert(int(place - list.begin()), name);
}

QString ListBox::TakeName(int row) {
    return names_->Take(row);
}

int ListBox::RemoveNames(const QSet<QString>& names) {
    if (names.isEmpty()) return 0;
    std::vector<int> rows;
    for (int row = 0; row < count(); ++row) {
        if (names.contains(Name(row))) rows.push_back(row);
    }
    if (rows.size() <= kFewRows) {
        // Taken one at a time from the last: the view keeps everything else as it was.
        for (auto r = rows.rbegin(); r != rows.rend(); ++r) names_->Take(*r);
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
            kept.push_back(Name(row));
    }
    ReplaceKeepingPlace(kept);
    return int(rows.size());
}

void ListBox::ReplaceKeepingPlace(const QStringList& sortedNames) {
    auto nameAt = [this](int row) { return row < 0 ? QString() : Name(row); };
    const QString selected = nameAt(SelectedIndex());
    const QString current = nameAt(currentRow());
    const QModelIndex topIndex = indexAt(QPoint(0, 0));
    const QString top = nameAt(topIndex.isValid() ? topIndex.row() : -1);
    SetSortedItems(sortedNames);
    int selectedRow = -1;
    int currentRowNow = -1;
    int topRow = -1;
    for (int row = 0; row < count(); ++row) {
        const QString& name = names_->list.at(row);
        if (name == selected) selectedRow = row;
        if (name == current) currentRowNow = row;
        if (name == top) topRow = row;
    }
    if (currentRowNow >= 0) setCurrentRow(currentRowNow, QItemSelectionModel::NoUpdate);
    if (selectedRow >= 0)
        selectionModel()->select(names_->index(selectedRow), QItemSelectionModel::Select);
    if (topRow >= 0) ScrollToRow(topRow, QAbstractItemView::PositionAtTop);
}

QString ListBox::Name(int row) const {
    return names_->list.at(row);
}

QString ListBox::Caption(int row) const {
    return PrintableText(names_->list.at(row));
}

QRect ListBox::RowRect(int row) const {
    return visualRect(names_->index(row));
}

void ListBox::ScrollToRow(int row, ScrollHint hint) {
    scrollTo(names_->index(row), hint);
}

int ListBox::SelectedIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QStringList ListBox::Texts() const {
    return names_->list;
}

void ListBox::mousePressEvent(QMouseEvent* e) {
    // The right button asks for help on the list; it does not pick an entry.
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    QListView::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid()) emit Click();
}

void ListBox::mouseMoveEvent(QMouseEvent* e) {
    // Moving with the button held drags the selection along the entries; each new entry it
    // reaches is selected by the user's hand as much as one clicked.
    const int before = SelectedIndex();
    QListView::mouseMoveEvent(e);
    if (SelectedIndex() != before && SelectedIndex() >= 0) emit Click();
}

void ListBox::keyPressEvent(QKeyEvent* e) {
    const int before = SelectedIndex();
    QListView::keyPressEvent(e);
    if (SelectedIndex() != before && SelectedIndex() >= 0) emit Click();
}

QString ListBox::ToolTipAt(const QPoint& pos) const {
    const QModelIndex entry = indexAt(pos);
    if (!entry.isValid()) return {};
    const QString caption = Caption(entry.row());
    // The caption's room: the viewport's width, less the margins the entries are drawn with.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int room = viewport()->width() - 2 * margin;
    return fontMetrics().horizontalAdvance(caption) > room ? caption : QString();
}

bool ListBox::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(),
                               visualRect(indexAt(help->pos())));
        return true;
    }
    return QListView::viewportEvent(e);
}

void ListBox::paintEvent(QPaintEvent* e) {
    QListView::paintEvent(e);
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
