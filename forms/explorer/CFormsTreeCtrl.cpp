/*
 * Keeps a set of marks in an item data role beside Qt's single current item, the caret, and moves
 * both together for mouse and keyboard. Plain moves go through Qt, and the currentItemChanged
 * handler carries the mark along. Ctrl, Shift and right clicks move the caret with signals
 * blocked, set the marks themselves and then emit caretChanged by hand. The fixed end of a Shift
 * range is anchor_, a bare item pointer, so code that deletes items has to call ForgetAnchor
 * first.
 */
#include "forms/explorer/CFormsTreeCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Draws a marked entry as selected (the active colours while the tree has
// the focus, the inactive ones otherwise) and nothing else as selected.
class MarkDelegate : public QStyledItemDelegate {
public:
    explicit MarkDelegate(CFormsTreeCtrl* tree) : QStyledItemDelegate(tree), tree_(tree) {}

protected:
    // The base class fills in the option first; only then can the selected state be replaced by
    // the mark and the colour group by the tree's focus.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(CFormsTreeCtrl::kMarkRole).toBool())
            option->state |= QStyle::State_Selected;
        else
            option->state &= ~QStyle::State_Selected;
        option->palette.setCurrentColorGroup(tree_->hasFocus() ? QPalette::Active : QPalette::Inactive);
        if (!tree_->hasFocus())
            option->state &= ~QStyle::State_Active;
    }

private:
    CFormsTreeCtrl* tree_;
};

// The item's rectangle starts right of the indentation, so a press on the fold arrow is not on the
// entry and is left to Qt.
bool OnEntry(QTreeWidget& tree, const QPoint& pos, QTreeWidgetItem* item)
{
    // The whole row counts: icon, label and the space right of the label.
    return item != nullptr && tree.visualItemRect(item).contains(pos);
}

}  // namespace

CFormsTreeCtrl::CFormsTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // With Qt's own selection off, the mark role alone decides what is highlighted.
    setSelectionMode(QAbstractItemView::NoSelection);
    setExpandsOnDoubleClick(false);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    // Reached by a click or by showing the explorer; Tab stays with the
    // form window's fields.
    setFocusPolicy(Qt::ClickFocus);
    setItemDelegate(new MarkDelegate(this));
    // A caret moved by the control (arrows, a plain click) takes the mark
    // with it; Ctrl and Shift clicks set the marks themselves.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        // Only the old caret loses its mark here. Further marks of a group are cleared by the
        // event handlers before they let Qt move the caret.
        if (before != nullptr)
            SetItemMark(before, false);
        if (now != nullptr)
            SetItemMark(now, true);
        emit caretChanged(now);
    });
}

bool CFormsTreeCtrl::IsMarked(const QTreeWidgetItem* item)
{
    return item != nullptr && item->data(0, kMarkRole).toBool();
}

// Accepts null, so callers can pass currentItem() unchecked. The role is written only when it
// changes, which spares needless change signals and repaints.
void CFormsTreeCtrl::SetItemMark(QTreeWidgetItem* item, bool mark)
{
    if (item != nullptr && IsMarked(item) != mark)
        item->setData(0, kMarkRole, mark);
}

// The walk includes entries in folded branches. A null keep clears all marks.
void CFormsTreeCtrl::ClearMarksExcept(QTreeWidgetItem* keep)
{
    for (QTreeWidgetItem* item = topLevelItem(0); item != nullptr; item = GetNextInOrder(item))
        if (item != keep)
            SetItemMark(item, false);
}

QTreeWidgetItem* CFormsTreeCtrl::GetFirstMarked() const
{
    for (QTreeWidgetItem* item = topLevelItem(0); item != nullptr; item = GetNextInOrder(item))
        if (IsMarked(item))
            return item;
    return nullptr;
}

QTreeWidgetItem* CFormsTreeCtrl::GetNextMarked(QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    QTreeWidgetItem* parent = item->parent();
    const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
    const int from = parent != nullptr ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
    for (int i = from + 1; i < count; ++i) {
        QTreeWidgetItem* next = parent != nullptr ? parent->child(i) : topLevelItem(i);
        if (IsMarked(next))
            return next;
    }
    return nullptr;
}

QTreeWidgetItem* CFormsTreeCtrl::GetNextInOrder(QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    if (item->childCount() > 0)
        return item->child(0);
    // Climbs until some level has a following sibling: from the last copy of a form it goes up to
    // the form and on to the next form. Past the last entry the climb ends at null.
    for (QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
        QTreeWidgetItem* parent = at->parent();
        const int index = parent != nullptr ? parent->indexOfChild(at) : indexOfTopLevelItem(at);
        const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
        if (index + 1 < count)
            return parent != nullptr ? parent->child(index + 1) : topLevelItem(index + 1);
    }
    return nullptr;
}

// Walks the visible rows from the top, so a and b may come in either order. With a on row 5 and b
// on row 3, the first loop stops at row 3, last becomes row 5, and rows 3 to 5 are marked.
void CFormsTreeCtrl::MarkRange(QTreeWidgetItem* a, QTreeWidgetItem* b)
{
    QTreeWidgetItem* first = topLevelItem(0);
    QTreeWidgetItem* item = first;
    for (; item != nullptr && item != a && item != b; item = itemBelow(item))
        if (item != first)
            SetItemMark(item, false);
    if (item == nullptr)
        return;
    QTreeWidgetItem* last = item == a ? b : a;
    {
        // Unblocked, the handler of currentItemChanged would alter marks in the middle of the
        // walk. The callers emit caretChanged once the range stands.
        const QSignalBlocker quiet(this);
        setCurrentItem(b);
    }
    for (; item != nullptr; item = itemBelow(item)) {
        SetItemMark(item, true);
        if (item == last)
            break;
    }
    for (item = item != nullptr ? itemBelow(item) : nullptr; item != nullptr; item = itemBelow(item))
        SetItemMark(item, false);
}

void CFormsTreeCtrl::SetCaret(QTreeWidgetItem* item)
{
    {
        // Blocking the signal keeps the old caret's mark; listeners still learn of the move from
        // the emit below.
        const QSignalBlocker quiet(this);
        setCurrentItem(item);
    }
    SetItemMark(item, true);
    emit caretChanged(item);
}

void CFormsTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* hit = itemAt(event->position().toPoint());
    if (!OnEntry(*this, event->position().toPoint(), hit)) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    QTreeWidgetItem* caret = currentItem();
    const Qt::KeyboardModifiers keys = event->modifiers();
    if (event->button() == Qt::RightButton) {
        if (IsMarked(hit)) {
            // The marked group stays: the context menu acts on all of it.
            const bool caretMarked = IsMarked(caret);
            SetCaret(hit);
            SetItemMark(caret, caretMarked);
        } else {
            ClearMarksExcept(hit);
            anchor_ = nullptr;
            SetCaret(hit);
        }
        emit contextMenuAt(hit, event->globalPosition().toPoint());
        return;
    }
    // Extra marks are allowed only on a childless entry with the caret's parent. GetNextMarked
    // relies on this, as it looks at siblings only. Other Ctrl and Shift clicks are handled as
    // plain ones.
    const bool sameGroup = caret != nullptr && IsLeaf(hit) && caret->parent() == hit->parent();
    if (event->button() == Qt::LeftButton && (keys & Qt::ControlModifier) && sameGroup) {
        // Both states are read before the caret moves. A Ctrl click on the caret itself just
        // toggles it, which is why the old state is written back only to a different entry.
        const bool hitWas = IsMarked(hit);
        const bool caretWas = IsMarked(caret);
        {
            const QSignalBlocker quiet(this);
            setCurrentItem(hit);
        }
        SetItemMark(hit, !hitWas);
        if (caret != hit)
            SetItemMark(caret, caretWas);
        anchor_ = nullptr;
        setFocus();
        emit caretChanged(hit);
        return;
    }
    if (event->button() == Qt::LeftButton && (keys & Qt::ShiftModifier) && sameGroup) {
        // The anchor stays put over repeated Shift clicks: from a caret on row 4, a click on row 7
        // marks 4 to 7, and one on row 2 then marks 2 to 4.
        if (anchor_ == nullptr)
            anchor_ = caret;
        MarkRange(anchor_, hit);
        setFocus();
        emit caretChanged(hit);
        return;
    }
    ClearMarksExcept(hit);
    anchor_ = nullptr;
    QTreeWidget::mousePressEvent(event);
    // Clicking the entry that is already current raises no currentItemChanged, so its mark is set
    // here.
    SetItemMark(currentItem(), true);
}

void CFormsTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidgetItem* hit = itemAt(event->position().toPoint());
    // The first press of the double click has already made the entry current. The base class is
    // not called, so whether to open or fold is left to the receiver of openRequested.
    if (hit != nullptr && hit == currentItem() && OnEntry(*this, event->position().toPoint(), hit))
        emit openRequested();
}

void CFormsTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit openRequested();
        return;
    }
    if (key == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    if ((event->modifiers() & Qt::ShiftModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        QTreeWidgetItem* caret = currentItem();
        if (anchor_ == nullptr)
            anchor_ = caret;
        QTreeWidgetItem* next = caret == nullptr ? nullptr : key == Qt::Key_Up ? itemAbove(caret) : itemBelow(caret);
        // The range grows only over childless siblings of the anchor. At any other neighbour the
        // key is passed on without Shift and becomes a plain move.
        if (next != nullptr && anchor_ != nullptr && IsLeaf(next) && next->parent() == anchor_->parent()) {
            MarkRange(anchor_, next);
            emit caretChanged(next);
            return;
        }
        anchor_ = nullptr;
        ClearMarksExcept(next);
        QKeyEvent plain(event->type(), key, Qt::NoModifier);
        QTreeWidget::keyPressEvent(&plain);
        return;
    }
    // Enter, Tab, Escape and Backspace leave the marks alone.
    const bool printable = key >= Qt::Key_Space && key != Qt::Key_Tab && key != Qt::Key_Backtab &&
                           key != Qt::Key_Escape && key != Qt::Key_Backspace;
    if (printable) {
        anchor_ = nullptr;
        ClearMarksExcept(nullptr);
    }
    QTreeWidget::keyPressEvent(event);
    // Gives the caret its mark back when the key did not move it after all marks were cleared.
    SetItemMark(currentItem(), true);
}

void CFormsTreeCtrl::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    InvalidateMarks();
    emit focusGained();
}

void CFormsTreeCtrl::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    InvalidateMarks();
}

void CFormsTreeCtrl::InvalidateMarks()
{
    // Marked rows may stand anywhere in view and their colours depend on the focus, so the whole
    // viewport is redrawn.
    viewport()->update();
}
