/*
 * Ties a line edit to a pop-up list of terms, each holding a guarded pointer to the other. The
 * edit only emits a request; the owner is expected to build and fill the list while that signal is
 * handled, because the edit selects a match straight afterwards. A new list registers itself as
 * the one open list, links itself to the edit and watches the application's events. Close undoes
 * all three and deletes the list later, from the event loop.
 */
#include "interview/pages/sitemap/CQASearch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

namespace {

// Not an owning pointer: the constructor sets it, and Close or the destructor clears it, whichever
// comes first.
CQASearchList* g_openList = nullptr;

QFont SearchFont()
{
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(12);
    return font;
}

// The focus goes to neither the edit, the list nor the dialog holding them.
bool FocusLeftBoth(const QWidget* edit, const QWidget* list)
{
    // When no widget has the focus this is null, which matches none of the three, so the focus
    // counts as gone.
    const QWidget* focus = QApplication::focusWidget();
    return focus != edit && focus != list && focus != edit->window();
}

}  // namespace

CQASearchEdit::CQASearchEdit(QWidget* parent) : QLineEdit(parent)
{
    setFont(SearchFont());
    setMaxLength(kMaxText);
    connect(this, &QLineEdit::textChanged, this, &CQASearchEdit::OnTextChanged);
}

// With "Income" and "IRA" listed, typing "ir" skips row 0 and selects row 1. Without a match the
// row stays -1, which leaves no current item, so a following Pick returns false.
void CQASearchEdit::SelectTyped()
{
    if (list_ == nullptr || list_->count() == 0) return;
    const QString typed = text().left(kMaxText);
    int row = 0;
    if (!typed.isEmpty()) {
        row = -1;
        for (int i = 0; i < list_->count() && row < 0; ++i)
            if (list_->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) row = i;
    }
    list_->setCurrentRow(row);
    if (row >= 0) list_->scrollToItem(list_->item(row), QAbstractItemView::PositionAtTop);
}

void CQASearchEdit::OnTextChanged()
{
    // The owner's handler must run directly, not queued, for SelectTyped to find the list it
    // creates.
    if (list_ == nullptr) emit showListRequested();
    SelectTyped();
}

void CQASearchEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (list_ == nullptr && !text().isEmpty()) {
        emit showListRequested();
        SelectTyped();
    }
    // The light cyan ground marks the edit that has the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(0xE0, 0xFF, 0xFF));
    setPalette(colours);
}

void CQASearchEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (list_ != nullptr && FocusLeftBoth(this, list_)) list_->Close();
    setPalette(QPalette());
}

void CQASearchEdit::keyPressEvent(QKeyEvent* event)
{
    if (list_ != nullptr) {
        switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            // Only the focus moves here; the selected row changes with the next arrow key, which
            // the list receives.
            list_->setFocus();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            list_->Pick();
            event->accept();
            return;
        case Qt::Key_Escape:
            list_->Close();
            event->accept();
            return;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

CQASearchList::CQASearchList(QWidget* owner, CQASearchEdit* edit) : QListWidget(owner), edit_(edit)
{
    setObjectName(QStringLiteral("qaResults"));
    setFont(SearchFont());
    setFrameShape(QFrame::Box);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Only one list is open at a time.
    if (g_openList != nullptr) g_openList->Close();
    g_openList = this;
    // Must follow the closing of the old list, whose Close resets the link of its edit, possibly
    // this same one.
    if (edit_ != nullptr) edit_->SetList(this);
    // Installed on the application because clicks on other widgets would not otherwise reach the
    // list.
    qApp->installEventFilter(this);
}

CQASearchList::~CQASearchList()
{
    if (g_openList == this) g_openList = nullptr;
    qApp->removeEventFilter(this);
}

CQASearchList* CQASearchList::Open()
{
    return g_openList;
}

bool CQASearchList::AddTerm(const QString& term, const QString& target)
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().compare(term, Qt::CaseInsensitive) == 0) return false;
    auto* entry = new QListWidgetItem(term);
    entry->setData(kTargetRole, target);
    // Sorted without regard to case, as the terms are matched.
    int row = 0;
    while (row < count() && item(row)->text().compare(term, Qt::CaseInsensitive) < 0) ++row;
    // The list takes ownership of the entry. With "Auto" and "Income" present, "gifts" goes in at
    // row 1.
    insertItem(row, entry);
    return true;
}

bool CQASearchList::Pick()
{
    const QListWidgetItem* entry = currentItem();
    if (entry == nullptr || closed_) return false;
    // Set before the signal so that a handler calling Close finds it and the edit is emptied. Pick
    // itself leaves the list open.
    picked_ = true;
    emit picked(entry->data(kTargetRole).toString());
    return true;
}

void CQASearchList::Close()
{
    if (closed_) return;
    // Set first because hiding a focused list sends it a focus-out event, which can call Close
    // again.
    closed_ = true;
    qApp->removeEventFilter(this);
    if (g_openList == this) g_openList = nullptr;
    if (edit_ != nullptr) {
        // Cleared while the link still stands: the text change would otherwise find no list and
        // ask the owner for a new one.
        if (picked_) edit_->clear();
        edit_->SetList(nullptr);
    }
    hide();
    // Deferred because Close is called from the list's own event handlers, which go on using the
    // object after it returns.
    deleteLater();
}

void CQASearchList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
        if (edit_ != nullptr) edit_->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Pick();
        return;
    case Qt::Key_Escape:
        if (edit_ != nullptr) {
            // The focus moves before closing; in the other order the edit would take the focus
            // with text but no list, and request a new one.
            edit_->setFocus();
            Close();
        }
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void CQASearchList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    Pick();
}

void CQASearchList::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    if (edit_ != nullptr && FocusLeftBoth(edit_, this)) Close();
}

bool CQASearchList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && !closed_) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Compared in global coordinates, since the watched object can be any in the application
        // and its local positions mean nothing to the list.
        const QPoint global = mouse->globalPosition().toPoint();
        const bool inList = rect().contains(mapFromGlobal(global));
        const bool inEdit = edit_ != nullptr && edit_->rect().contains(edit_->mapFromGlobal(global));
        if (mouse->button() == Qt::LeftButton && edit_ != nullptr && !inList && !inEdit) Close();
    }
    return QListWidget::eventFilter(watched, event);
}
