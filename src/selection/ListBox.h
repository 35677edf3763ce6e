#pragma once

#include <QListWidget>
#include <QSet>
#include <QStringList>

namespace galvista {

/// A sorted list box of file names: entries always stand in list order (NameLess), at most one
/// entry is selected, each shows its name with control characters escaped (the name itself is
/// kept beside it, and is what Name and Texts return), and Click is raised whenever the user's hand
/// (mouse or arrow keys) selects an entry, dragging the selection over the list included, never
/// when code changes the list.
class ListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent);

    /// Replaces every entry by `sortedNames`, which must already be in list order.
    void SetSortedItems(const QStringList& sortedNames);
    /// Adds entries for `names`, which are in list order and all follow every present entry.
    void AppendInOrder(const QStringList& names);
    /// Inserts `item` (taking ownership) at its place in list order, unselected; the selection of
    /// the other entries is kept.
    void InsertSorted(QListWidgetItem* item);
    /// Inserts an entry for `name` at its place in list order, unselected.
    void InsertName(const QString& name);
    /// Removes the entries whose names are in `names`; the other entries keep their selection,
    /// the current entry and what the view shows. Returns how many were removed.
    int RemoveNames(const QSet<QString>& names);
    /// Replaces every entry by `sortedNames` (in list order), the selected and current entries
    /// and the entry at the top of the view staying so where their names remain.
    void ReplaceKeepingPlace(const QStringList& sortedNames);
    /// The file name of the entry at `row` (not its escaped caption).
    QString Name(int row) const;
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
};

}  // namespace galvista
