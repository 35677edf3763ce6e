#pragma once

#include <QListView>
#include <QSet>
#include <QStringList>

namespace galvista {

/// A sorted list box of file names: entries always stand in list order (NameLess), at most one
/// entry is selected, each shows its name with control characters escaped (the name itself is
/// what Name and Texts return), and Click is raised whenever the user's hand (mouse or arrow keys)
/// selects an entry, dragging the selection over the list included, never when code changes the
/// list. The entries are the names themselves, held in one list: no object per entry, so that
/// tens of thousands of them are filled, emptied and shown in about the time of a folder read.
class ListBox : public QListView {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent);
    ~ListBox() override;

    /// How many entries the list holds.
    int count() const;
    /// Removes every entry (and so the selection).
    void clear();
    /// Adds an entry for `name` after every present entry, whatever its place in list order (for
    /// names already in order).
    void addItem(const QString& name);
    /// The row of the current entry (the one the keyboard moves from), or -1.
    int currentRow() const;
    /// Makes entry `row` current; unless `command` says otherwise it is also the one selected.
    void setCurrentRow(
        int row, QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect);

    /// Replaces every entry by `sortedNames`, which must already be in list order.
    void SetSortedItems(const QStringList& sortedNames);
    /// Adds entries for `names`, which are in list order and all follow every present entry.
    void AppendInOrder(const QStringList& names);
    /// Inserts an entry for `name` at its place in list order, unselected; the selection of the
    /// other entries is kept.
    void InsertName(const QString& name);
    /// Removes the entry at `row` and returns its name.
    QString TakeName(int row);
    /// Removes the entries whose names are in `names`; the other entries keep their selection,
    /// the current entry and what the view shows. Returns how many were removed.
    int RemoveNames(const QSet<QString>& names);
    /// Replaces every entry by `sortedNames` (in list order), the selected and current entries
    /// and the entry at the top of the view staying so where their names remain.
    void ReplaceKeepingPlace(const QStringList& sortedNames);
    /// The file name of the entry at `row` (not its escaped caption).
    QString Name(int row) const;
    /// What the entry at `row` shows: its name with control characters escaped.
    QString Caption(int row) const;
    /// Where the entry at `row` is drawn, in the viewport's coordinates.
    QRect RowRect(int row) const;
    /// Scrolls the view so that the entry at `row` is shown as `hint` says.
    void ScrollToRow(int row, ScrollHint hint = EnsureVisible);
    /// The index of the selected entry, or -1 when none is selected.
    int SelectedIndex() const;
    /// All entries' file names, in list order.
    QStringList Texts() const;
    /// The tooltip at `pos` in the list's viewport: the entry's whole caption where the list
    /// cannot show all of it, nothing otherwise.
    QString ToolTipAt(const QPoint& pos) const;

  signals:
    void Click();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    class Names;
    Names* names_;
};

}  // namespace galvista
