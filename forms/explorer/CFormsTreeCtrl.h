#pragma once

#include <QTreeWidget>

// The explorer's tree control: a tree whose caret (the current item) is
// always marked and where Ctrl and Shift add further leaf entries that share
// the caret's parent. The marks are the program's own (an item data role),
// not Qt's selection, so a right click or a focus change keeps them; marked
// entries are drawn highlighted, in the inactive colours without the focus.
class CFormsTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    // Item data role of the mark (a bool).
    static constexpr int kMarkRole = Qt::UserRole + 1;

    explicit CFormsTreeCtrl(QWidget* parent = nullptr);

    static bool IsMarked(const QTreeWidgetItem* item);
    void SetItemMark(QTreeWidgetItem* item, bool mark);
    // Every entry other than keep loses its mark.
    void ClearMarksExcept(QTreeWidgetItem* keep);
    // The first marked entry in depth-first order, or null.
    QTreeWidgetItem* GetFirstMarked() const;
    // The next marked entry among item's following siblings, or null: marks
    // are read within one sibling group.
    QTreeWidgetItem* GetNextMarked(QTreeWidgetItem* item) const;
    // Depth-first successor: first child, else next sibling, else the next
    // sibling of the nearest parent that has one.
    QTreeWidgetItem* GetNextInOrder(QTreeWidgetItem* item) const;
    // Marks the visible entries from the first of a and b to the other, b
    // becoming the caret; every other visible entry loses its mark.
    void MarkRange(QTreeWidgetItem* a, QTreeWidgetItem* b);
    // Makes the entry the caret (marked) without touching other marks.
    void SetCaret(QTreeWidgetItem* item);
    QTreeWidgetItem* GetCaret() const { return currentItem(); }
    QTreeWidgetItem* GetAnchor() const { return anchor_; }
    // Rebuilding the tree forgets the anchor.
    void ForgetAnchor() { anchor_ = nullptr; }

signals:
    // Enter and Delete while the control has the focus, a double click on the
    // caret, a right click on an entry (global position).
    void openRequested();
    void deleteRequested();
    void contextMenuAt(QTreeWidgetItem* item, const QPoint& globalPos);
    void focusGained();
    // The caret moved (by the control or by a Ctrl or Shift mark).
    void caretChanged(QTreeWidgetItem* caret);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static bool IsLeaf(const QTreeWidgetItem* item) { return item->childCount() == 0; }
    void InvalidateMarks();

    QTreeWidgetItem* anchor_ = nullptr;
};
