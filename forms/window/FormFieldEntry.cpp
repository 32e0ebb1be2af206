/*
 * Runs typing, choosing and clicking on a form page, with an edit, a choice list, details buttons,
 * a hint and a back button laid over the current item. Tab, arrow keys and clicks on data fields
 * lead to TabToItem, which leaves the old item through LeaveItem, storing what was typed, and then
 * sets the fitting overlay on the new one. A refused entry keeps the user on the old item.
 * editItem_ and comboItem_ name the item an overlay stands for, 0 for none. After a store, Stored
 * tells the host and has the page redrawn.
 */
#include "forms/window/FormFieldEntry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <strings.h>

#include "efile/fraud/FraudRecord.h"
#include "forms/details/CDetailsDlg.h"
#include "forms/edit/CFormCombo.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/edit/EntryServices.h"
#include "forms/overrides/COverrideDlg.h"
#include "forms/overrides/OverrideRules.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/supporting/SupportingForms.h"
#include "forms/validation/EntrySetup.h"
#include "forms/validation/FieldEntry.h"
#include "forms/window/CDetailsWnd.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/DoneeAddress.h"
#include "forms/edit/PreparerSignature.h"
#include "forms/window/FormHelp.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "prepdata/einbook/CPrepEinInfo.h"
#include "store/refund/RefundSnapshot.h"
#include "view/controls/CCalendarWnd.h"
#include "view/controls/TipWindows.h"

namespace {

namespace FieldFlag = CalcModule::FieldFlag;
namespace CopyFlag = CalcModule::CopyFlag;
namespace FieldKind = CalcModule::FieldKind;
using FormLayout::Record;
using FormLayout::RecordType;
using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;

// Edit overlays are at least this many layout units high.
constexpr int kMinimumEditHeight = 20;
// Change kind of the refund snapshot for an edited form.
constexpr std::int32_t kEditFormChange = 2;

// A missing field and a hidden one are treated alike: the user cannot land on either.
bool Reachable(ICalcField* field) { return field != nullptr && field->HasFlag(FieldFlag::Hidden) == 0; }

// Command 138: the button the layout's "Exit" place holds. Tab and Shift+Tab
// move on in the form's tab order; Enter presses it as Space does.
class FormBackButton final : public QToolButton {
public:
    FormBackButton(Forms::IEditOwner& owner, QWidget* parent) : QToolButton(parent), owner_(owner) {}

protected:
    // The codes given to MoveItem are those of the GoToItem message: 0 goes to the next item, 1 to
    // the one before. Shift+Tab may arrive as Backtab or as Tab with Shift, so both are handled.
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Tab: owner_.MoveItem((event->modifiers() & Qt::ShiftModifier) ? 1 : 0); return;
        case Qt::Key_Backtab: owner_.MoveItem(1); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: click(); return;
        default: QToolButton::keyPressEvent(event); return;
        }
    }
    // Tab reaches keyPressEvent instead of the widgets' focus chain.
    bool focusNextPrevChild(bool) override { return false; }

private:
    Forms::IEditOwner& owner_;
};

// The edit and the details buttons moved, resized, shown or hidden: their
// shadow is repainted where it was and where it falls now.
class OverlayShadowWatch final : public QObject {
public:
    OverlayShadowWatch(FormFieldEntry& entry, QObject* parent) : QObject(parent), entry_(entry) {}

    // Returning false lets the watched widget handle the event as usual; the filter just notes
    // that the shadow has to be redrawn.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: entry_.InvalidateOverlayShadow(); break;
        default: break;
        }
        return false;
    }

private:
    FormFieldEntry& entry_;
};

// The shadow lies this many layout units right of and below the overlays.
constexpr int kShadowUnits = 5;

}  // namespace

// The overlays are children of the viewport, so their positions are in the same coordinates as the
// boxes DeviceBox returns. They start hidden and wait for TabToItem to place them.
FormFieldEntry::FormFieldEntry(CFormWnd& window)
    : window_(window),
      services_(std::make_unique<Forms::ProgramEntryServices>(window.GetModuleHost())),
      calendar_(std::make_unique<CCalendarWnd>())
{
    QWidget* viewport = window_.viewport();
    edit_ = new CMaskedEdit(*this, *services_, viewport);
    edit_->hide();
    combo_ = new CFormCombo(*this, *services_, viewport);
    combo_->hide();
    hint_ = new CTipWnd(viewport);
    hint_->setObjectName(QStringLiteral("EntryHint"));
    hint_->Create(QRect(10, 10, 90, 90), viewport, kHintWindowId);
    detailsButtons_ = new CDetailsWnd(*this, viewport);
    detailsButtons_->hide();
    back_ = new FormBackButton(*this, viewport);
    back_->setObjectName(QStringLiteral("FormBackButton"));
    back_->setText(QStringLiteral("Back"));
    back_->setToolTip(QStringLiteral("Click to go back"));
    // The form's own tab order reaches it (TabToItem), not the widgets' chain.
    back_->setFocusPolicy(Qt::ClickFocus);
    back_->hide();
    // back_ is also the context object of the connection, so the connection ends with the button.
    QObject::connect(back_, &QToolButton::clicked, back_, [this] { OnBackButton(); });
    shadowWatch_ = new OverlayShadowWatch(*this, viewport);
    // The edit and the details buttons are the two widgets that cast the shadow, so the watch
    // follows these two and not the choice list.
    edit_->installEventFilter(shadowWatch_);
    detailsButtons_->installEventFilter(shadowWatch_);
}

FormFieldEntry::~FormFieldEntry()
{
    // Both call back into this entry: they go before it does.
    delete shadowWatch_.data();
    delete back_.data();
}

CDetailsWnd& FormFieldEntry::DetailsButtons() const { return *detailsButtons_; }

void FormFieldEntry::PlaceDetailsButtons(const QRect& editBox, ICalcField* field)
{
    // Amounts and whole numbers carry details.
    const int kind = field != nullptr ? field->GetKind() : 0;
    if (kind != FieldKind::Amount && kind != FieldKind::Integer) {
        detailsButtons_->hide();
        return;
    }
    const int height = std::max(editBox.height(), 17);
    // The button strip is twice as wide as it is high, and at least 17 high: a box of 20 gives 40
    // by 20, a box of 12 gives 34 by 17.
    detailsButtons_->SetButtonSize(2 * height, height);
    // QRect's right() is the last pixel inside the box, so adding 2 leaves a gap of one pixel.
    detailsButtons_->move(editBox.right() + 2, editBox.top());
    // The window's address is completed with this field's id in a local copy; the window's own
    // record is not changed here.
    FormRec address = window_.GetFormRec();
    address.fieldId = field->GetFieldId();
    detailsButtons_->UpdateState(window_.GetModuleHost(), address);
    detailsButtons_->show();
    detailsButtons_->raise();
}

CMaskedEdit& FormFieldEntry::Edit() const { return *edit_; }
QToolButton& FormFieldEntry::BackButton() const { return *back_; }
CFormCombo& FormFieldEntry::Combo() const { return *combo_; }

bool FormFieldEntry::Compact() const { return (window_.Settings().hostFlags & 2) != 0; }
// keyboardStays_ overrules the host's flag while GoToLoadedField runs, so an overlay can be set up
// without taking the keyboard from another window.
bool FormFieldEntry::TakesFocus() const { return (window_.Settings().hostFlags & 1) != 0 && !keyboardStays_; }

bool FormFieldEntry::WindowHasKeyboard() const
{
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf does not count the window itself, hence the separate comparison.
    return focus != nullptr && (focus == &window_ || window_.isAncestorOf(focus));
}

bool FormFieldEntry::TabTo(CFormWnd&, int item, bool scroll) { return TabToItem(item, scroll, true); }

// The window keeps the current field twice, as a pointer and as an id in its FormRec. Setting both
// here keeps them in agreement; a null field gives id 0.
void FormFieldEntry::SetCurrentField(ICalcField* field)
{
    window_.SetCurrentField(field);
    FormRec rec = window_.GetFormRec();
    rec.fieldId = field != nullptr ? field->GetFieldId() : 0;
    window_.SetFormRec(rec);
    if (field != nullptr)
        services_->FieldStateChanged(*field);
}

QRect FormFieldEntry::EditRect(const QRect& deviceBox) const
{
    QRect box = deviceBox;
    // Layout units become pixels at extent / 96, rounded up: at extent 96 the minimum is 20, at
    // 100 it is 2095 / 96 = 21.
    const int minimum = (kMinimumEditHeight * window_.ViewportExtent() + 95) / 96;
    if (box.height() < minimum)
        box.setTop(box.bottom() - minimum + 1);
    return box;
}

// Makes an item current and returns true when it, or the next free one after a protected choice,
// was taken. With commit false, text typed in the old item is dropped instead of stored. The item
// may equal the current one: it is then left and set up again, which shows its stored value anew.
bool FormFieldEntry::TabToItem(int item, bool scroll, bool commit)
{
    services_->SetHost(window_.GetModuleHost());
    // Without its copy the window has no fields to work on, so the overlays are cleared and the
    // move ends.
    if (!window_.CheckCopy()) {
        OnCloseCopy(window_);
        return false;
    }
    const int old = window_.GetCurrentItem();
    // The new item is already current while the old one is being left, so a refusal has to put the
    // old number back. Item 0 means there is no item to leave.
    window_.SetCurrentItem(item);
    if (old != 0 && !LeaveItem(window_, old, commit)) {
        window_.SetCurrentItem(old);
        return false;
    }
    HideEntryHint();
    if (!Compact())
        calendar_->Dismiss();

    const Record* record = window_.FindItem(item);
    bool taken = false;
    bool passedOver = false;
    QRect box;
    if (record != nullptr && window_.GetFormCopy() != nullptr) {
        ICalcField* field = window_.FieldOfRecord(window_.IndexOf(*record));
        // The box starts as the item's place in the layout; the cases below may replace it, and
        // the last one set is what gets scrolled into view.
        box = window_.DeviceBox(*record);
        switch (record->type) {
        case RecordType::DataField: {
            if (record->IsExit()) {
                taken = TakeBackButton(box);
                break;
            }
            if (!Reachable(field))
                break;
            taken = true;
            SetCurrentField(field);
            combo_->hide();
            comboItem_ = 0;
            const Forms::EditSetup setup = Forms::EditSetupFor(*field, false);
            // The field goes in before the text, together with the entry kind, mask and limit that
            // the edit is to apply to it.
            edit_->SetField(field, setup.entryKind, setup.mask, setup.limit);
            // The overlays take the value font at the window's zoom.
            UseOverlayFont(window_.FitOverlayFont(nullptr).font);
            edit_->setText(QString::fromStdString(setup.initialText));
            // Text set by the program must not look typed: LeaveDataField stores nothing unless
            // the edit is modified.
            edit_->setModified(false);
            edit_->selectAll();
            editItem_ = item;
            // The enlarged box is used from here on, so scrolling brings in the whole edit and not
            // just the field's line.
            box = EditRect(box);
            // A window without overlays still makes the item current; it merely shows no edit over
            // it.
            if (window_.Settings().showOverlays) {
                edit_->setGeometry(box);
                edit_->show();
                PlaceDetailsButtons(box, field);
            }
            if (TakesFocus())
                edit_->setFocus();
            const bool protectedField = field->HasFlag(FieldFlag::Protected) != 0;
            // A calculated field counts as closed to entry here unless it also carries
            // DefaultCalc. The calendar opens by itself just for dates the user may change.
            const bool calculated = field->HasFlag(FieldFlag::Calculated) != 0 &&
                                    field->HasFlag(FieldFlag::DefaultCalc) == 0;
            if (setup.entryKind == FieldKind::Date && !Compact() && !protectedField && !calculated)
                calendar_->ShowForEdit(&window_, edit_, false);
            break;
        }
        case RecordType::OptionField:
        case RecordType::CheckBoxField:
        case RecordType::HotSpot:
            if (!Reachable(field))
                break;
            taken = true;
            SetCurrentField(field);
            HideItemOverlays();
            // The update reaches 2 pixels beyond the box on each side, because the mark of the
            // current item is drawn around it.
            window_.viewport()->update(box.adjusted(-2, -2, 2, 2));
            // These items have no overlay to hold the keyboard, so the window takes it, and Space
            // then reaches OnKeyPress.
            if (!Compact() && record->type != RecordType::HotSpot && TakesFocus())
                window_.setFocus();
            break;
        case RecordType::ComboField: {
            if (field == nullptr)
                break;
            if (field->HasFlag(FieldFlag::Protected) != 0) {
                // A protected choice is passed over, in the direction the
                // user moved.
                passedOver = true;
                break;
            }
            // The preparer who signs is chosen among the practice's
            // preparers; without their list the choice is not offered.
            std::optional<Forms::PreparerChoice> preparers;
            if (Forms::IsPreparerSignature(*field)) {
                preparers = Forms::PreparerSignatureChoice(window_.GetModuleHost(), *field);
                if (!preparers)
                    break;
            }
            taken = true;
            SetCurrentField(field);
            edit_->hide();
            // With editItem_ at 0, leaving this item later cannot store text from the hidden edit.
            editItem_ = 0;
            detailsButtons_->hide();
            combo_->clear();
            if (preparers) {
                for (const std::string& name : preparers->entries)
                    combo_->addItem(QString::fromStdString(name));
                combo_->setCurrentIndex(preparers->chosen);
            } else {
                char label[256];
                for (int i = 0; i < field->GetListCount(); ++i) {
                    // The label is emptied for each entry, so one the field leaves unfilled does
                    // not repeat the label before it.
                    label[0] = '\0';
                    field->GetListLabel(i, label, sizeof label);
                    combo_->addItem(QString::fromUtf8(label));
                }
                combo_->setCurrentIndex(field->GetListIndex());
            }
            // Field and changed mark are set after the list is filled and its index chosen.
            // Otherwise filling the list could count as a choice by the user, and StoreChoice
            // would write it back.
            combo_->SetField(field);
            combo_->SetChanged(false);
            comboItem_ = item;
            if (window_.Settings().showOverlays) {
                PlaceChoices(box);
                combo_->show();
            }
            if (TakesFocus())
                combo_->setFocus();
            break;
        }
        default:
            break;
        }
    }
    if (passedOver) {
        // The next item in that direction; none there leaves the user where
        // they were.
        const int next = item < old ? item - 1 : item + 1;
        if (next >= 1 && TabToItem(next, scroll, false))
            return true;
        // The inner call restores just its own starting item, the protected one, so the item the
        // user came from is set here.
        window_.SetCurrentItem(old);
    } else if (!taken) {
        window_.SetCurrentItem(old);
    } else if (scroll) {
        ScrollIntoView(box);
    }
    window_.SetPreviousItem(window_.GetCurrentItem());
    return taken;
}

// The drop-down list is a widget of its own, so it is given the font explicitly along with the
// box.
void FormFieldEntry::UseOverlayFont(const QFont& font)
{
    edit_->setFont(font);
    combo_->setFont(font);
    combo_->view()->setFont(font);
}

// The choice overlay as wide as its widest entry (plus 10), moved left when
// it would pass the client's right edge, its list as wide as the entries and
// about 200 pixels high.
void FormFieldEntry::PlaceChoices(const QRect& box)
{
    // The box is remembered so that OnCurrentItemPainted fits the list again only when the item
    // has moved or changed size.
    choicesBox_ = box;
    QStringList entries;
    for (int i = 0; i < combo_->count(); ++i) entries << combo_->itemText(i);
    const CFormWnd::OverlayFit fit = window_.FitOverlayFont(&entries);
    UseOverlayFont(fit.font);
    const int right = window_.viewport()->width();
    // With a client 300 wide, a fitted width of 100 and a left edge of 220, the sum 335 is too far
    // right. The list moves to 185 and, 110 wide, ends 5 pixels short of the edge.
    const int left = box.left() + fit.width + 15 > right ? right - fit.width - 15 : box.left();
    combo_->setGeometry(left, box.top(), fit.width + 10, std::max(box.height(), QFontMetrics(fit.font).height() + 4));
    combo_->view()->setMinimumWidth(fit.width);
    // A row height of at least 1 keeps the division below defined, and at least one row is shown
    // however large the font is.
    const int rowHeight = std::max(1, QFontMetrics(fit.font).height());
    combo_->setMaxVisibleItems(std::max(1, kChoiceListHeight / rowHeight));
}

void FormFieldEntry::ScrollIntoView(const QRect& box)
{
    QScrollBar* bar = window_.verticalScrollBar();
    const int height = window_.viewport()->height();
    // A box ending at 450 in a view 400 high scrolls down by 60, which leaves 10 pixels below it.
    if (box.bottom() > height)
        bar->setValue(bar->value() + box.bottom() - height + 10);
    else if (box.top() < 0)
        bar->setValue(box.top() + bar->value() < 50 ? 0 : bar->value() + box.top() - 15);
    // Across: an amount's details buttons come into view with its edit,
    // as far as the edit's left edge stays in view.
    if (keepLeftEdge_)
        return;
    QScrollBar* across = window_.horizontalScrollBar();
    const int width = window_.viewport()->width();
    // Hidden details buttons keep their old width, so they count only while they are not hidden.
    const int right = detailsButtons_->isHidden() ? box.right() : box.right() + 2 + detailsButtons_->width();
    if (right > width)
        across->setValue(across->value() + std::max(0, std::min(right - width + 10, box.left())));
    else if (box.left() < 0)
        across->setValue(across->value() + box.left() - 10);
}

// Stores the edit's text in the field. True means the item may be left, which includes having
// nothing to store; false comes with a message for the user.
bool FormFieldEntry::LeaveDataField(ICalcField* field, bool commit, std::string& message)
{
    if (!edit_->isModified() || field == nullptr)
        return true;
    // The text is given up by clearing the mark alone; the edit still shows it until it is set up
    // again.
    if (!commit) {
        edit_->setModified(false);
        return true;
    }
    int warn = 0;
    CTaxModule* module = window_.GetModule();
    // The extra warning is asked for on federal modules, and just where the window has its details
    // button setting on.
    if (window_.Settings().detailsButton && module != nullptr && module->IsFederal())
        warn = Forms::ValidateFlag::WarnSsn;
    Forms::EntryResult result =
        Forms::StoreTypedEntry(*field, window_.GetFormCopy(), edit_->text().toStdString(), *services_, warn);
    // The edit keeps its modified mark when refused, so the next attempt to leave checks the same
    // text again.
    if (!result.accepted) {
        message = std::move(result.message);
        return false;
    }
    // The mark is cleared once the store has succeeded, and again after the stored text is put
    // back, so the same entry is not stored twice.
    edit_->setModified(false);
    // The field's text as the module now holds it.
    edit_->setText(QString::fromStdString(Forms::EditSetupFor(*field, false).initialText));
    edit_->setModified(false);
    Stored();
    return true;
}

// Writes a changed choice to its field. Every path returns true, as a choice is not refused the
// way typed text can be.
bool FormFieldEntry::StoreChoice(ICalcField* field)
{
    if (!combo_->IsChanged() || field == nullptr)
        return true;
    const QString text = combo_->currentText();
    if (Forms::IsPreparerSignature(*field)) {
        // The preparer is kept by name; "None" names nobody.
        const std::string name = combo_->currentIndex() < 0 || text == Forms::kNoPreparerEntry ? std::string()
                                                                                               : text.toStdString();
        // A signing preparer is stored as text, not as a list index, so this path marks the user
        // entry itself instead of going through StoreListEntry.
        field->SetText(name.c_str());
        Forms::MarkUserEntry(*field, window_.GetFormCopy(), *services_);
        combo_->SetChanged(false);
        Stored();
        return true;
    }
    // An entry equal to the text wins over one that merely starts with it. For "Mar" in a list of
    // "March" and "Mar", the first loop finds index 1; the second loop, which would have found 0,
    // no longer runs.
    int index = -1;
    for (int i = 0; i < combo_->count() && index < 0; ++i)
        if (combo_->itemText(i) == text)
            index = i;
    for (int i = 0; i < combo_->count() && index < 0 && !text.isEmpty(); ++i)
        if (combo_->itemText(i).startsWith(text))
            index = i;
    // If the list has no current entry, -1 is stored as "nothing chosen", even when the text
    // matched something above.
    if (combo_->currentIndex() < 0)
        index = -1;
    Forms::StoreListEntry(*field, window_.GetFormCopy(), index, *services_);
    combo_->SetChanged(false);
    Stored();
    return true;
}

// Called after a value has gone into the copy. The host is told at once with a sent message, while
// the window's own refresh is posted and waits its turn.
void FormFieldEntry::Stored()
{
    if (platform::ui::Window* host = window_.GetHostWindow())
        host->SendMessage(WindowMessage::ValuesChanged, 0, 0);
    window_.PostMessage(WindowMessage::RefreshValues, 0, 0);
    window_.viewport()->update();
}

void FormFieldEntry::RecordEditChange()
{
    CTaxModuleManager* host = window_.GetModuleHost();
    // No snapshot, or no copy, means there is nowhere to keep the change, and the call does
    // nothing.
    RefundSnapshot* snapshot = host != nullptr ? host->GetRefundSnapshot() : nullptr;
    if (snapshot == nullptr || window_.GetFormCopy() == nullptr)
        return;
    ICalcForm* copy = window_.GetFormCopy();
    const std::string title = Forms::GetFormCopyTitle(*host, copy);
    // The form and copy keep edits of different copies in records of their own.
    char formName[64] = {};
    if (IFormManager* manager = copy->GetFormManager())
        manager->GetFormName(formName, sizeof formName, copy->GetFormId());
    snapshot->RecordChange(RefundSnapshot::MakeFormChange(kEditFormChange, ("Edit Form - " + title).c_str(),
                                                          formName, copy->GetCopyNumber()));
}

// Closes off one item: stores its overlay's content if commit is set, repaints its place and
// reports whether the user may go on. TabToItem calls it after the new item has become current.
bool FormFieldEntry::LeaveItem(CFormWnd&, int item, bool commit)
{
    // With the copy or the item gone there is nothing to store, so the user is not held back.
    if (!window_.CheckCopy())
        return true;
    const Record* record = window_.FindItem(item);
    if (record == nullptr)
        return true;
    ICalcField* field = window_.FieldOfRecord(window_.IndexOf(*record));
    bool accepted = true;
    std::string message;
    switch (record->type) {
    case RecordType::DataField:
        // The keyboard goes back to the window, so it is not left on the back button after its
        // item is no longer current.
        if (record->IsExit() && back_ != nullptr && back_->hasFocus())
            window_.setFocus();
        // The edit may still stand for another item, or for none. Its text belongs to this field
        // just when the numbers agree.
        if (editItem_ == item) {
            accepted = LeaveDataField(field, commit, message);
            // Both fills read values back from the copy, so they follow an accepted store and are
            // skipped when the typing was dropped.
            if (accepted && commit)
                FillPayerFromEinBook(field);
            if (accepted && commit)
                FillDonee(field);
        }
        window_.viewport()->update(edit_->geometry().adjusted(-1, -1, 1, 1));
        break;
    case RecordType::OptionField:
    case RecordType::CheckBoxField:
    case RecordType::HotSpot:
        window_.viewport()->update(window_.DeviceBox(*record).adjusted(-2, -2, 2, 2));
        break;
    case RecordType::ComboField:
        if (comboItem_ == item) {
            // Without commit the list is simply hidden, and a changed selection does not reach the
            // field.
            if (commit)
                StoreChoice(field);
            combo_->hide();
            comboItem_ = 0;
            window_.viewport()->update(window_.DeviceBox(*record).adjusted(-1, -1, 1, 1));
        }
        break;
    default:
        break;
    }
    // The title of a copy can depend on what is in its fields, so the host is told after the item
    // is left.
    if (accepted && window_.GetFormCopy() != nullptr && window_.GetCurrentField() != nullptr && !Compact()) {
        if (platform::ui::Window* host = window_.GetHostWindow())
            host->SendMessage(WindowMessage::CopyTitleChanged, reinterpret_cast<WPARAM>(window_.GetFormCopy()), 0);
    }
    if (!accepted) {
        // The page is scrolled first because PlaceHint puts the message next to where the edit
        // stands. The text is set before placing, as PlaceHint does nothing for an empty tip and
        // uses the tip's size.
        BringEditIntoView();
        hint_->SetTipText(message);
        PlaceHint();
        edit_->setFocus();
    }
    RecordEditChange();
    window_.SetPreviousItem(window_.GetCurrentItem());
    return accepted;
}

// Stores what is being typed or chosen without leaving the item. Returns 1 when the window may go
// on and 0 when the entry was refused. wParam 1 also clears the Shown flag of a copy the window
// owns; lParam 1 shows the refusal's message and returns the focus to the edit.
LRESULT FormFieldEntry::CommitFieldEntry(CFormWnd&, WPARAM wParam, LPARAM lParam)
{
    services_->SetHost(window_.GetModuleHost());
    // The copy may be gone with the return it belonged to: nothing to store.
    if (!window_.CheckCopy()) {
        // Returning 1 lets the caller carry on, for instance with closing the window.
        OnCloseCopy(window_);
        return 1;
    }
    bool accepted = true;
    std::string message;
    if (edit_->isVisible() && edit_->isModified()) {
        // The field is taken from the overlay itself, so the text goes to the field it was typed
        // for whatever item is current.
        accepted = LeaveDataField(edit_->GetField(), true, message);
    } else if (combo_->isVisible() && combo_->IsChanged()) {
        StoreChoice(combo_->GetField());
    }
    ICalcForm* copy = window_.GetFormCopy();
    if (accepted && wParam == 1 && copy != nullptr && window_.Settings().ownsCopy)
        copy->SetFlags(CopyFlag::Shown, 0);
    if (!accepted && lParam == 1) {
        BringEditIntoView();
        hint_->SetTipText(message);
        PlaceHint();
        edit_->setFocus();
    }
    if (accepted && copy != nullptr && !Compact()) {
        if (platform::ui::Window* host = window_.GetHostWindow())
            host->SendMessage(WindowMessage::CopyTitleChanged, reinterpret_cast<WPARAM>(copy), 0);
    }
    RecordEditChange();
    return accepted ? 1 : 0;
}

// Scrolls up or down just far enough to show the edit, with 5 pixels to spare. If the edit lies
// less than one view height from the top of the page, the page goes right to the top.
void FormFieldEntry::BringEditIntoView()
{
    if (!edit_->isVisible())
        return;
    QScrollBar* bar = window_.verticalScrollBar();
    const QRect r = edit_->geometry();
    const int height = window_.viewport()->height();
    if (r.bottom() > height)
        bar->setValue(bar->value() + r.bottom() - height + 5);
    else if (r.top() < 0)
        bar->setValue(r.top() + bar->value() < height ? 0 : bar->value() + r.top() - 5);
}

// Shows the hint for a field and a sub code. A field of kind None hides the tip, and an empty hint
// text leaves the earlier text in place.
void FormFieldEntry::ShowEntryHint(int subCode, ICalcField* field)
{
    if (field == nullptr)
        return;
    if (field->GetKind() == FieldKind::None) {
        hint_->ShowTip(false);
        return;
    }
    const std::string text = Forms::EntryHintText(*field, subCode);
    if (!text.empty())
        hint_->SetTipText(text);
    PlaceHint();
    if (field->GetKind() == FieldKind::Date && !Compact())
        calendar_->Dismiss();
}

void FormFieldEntry::PlaceHint()
{
    if (hint_->GetTipText().empty())
        return;
    // With no edit on show the tip is placed near the top left corner of the page.
    const QRect anchor = edit_->isVisible() ? edit_->geometry() : QRect(10, 10, 1, 1);
    const QRect client = window_.viewport()->rect();
    int x = anchor.center().x() - hint_->width() / 2;
    int y = anchor.bottom() + 1;
    // The right edge is corrected before the left, so a tip wider than the page starts at the left
    // edge and its beginning can be read.
    if (x + hint_->width() > client.right())
        x = client.right() - hint_->width();
    if (x < client.left())
        x = client.left();
    // A tip that would pass the bottom goes above the edit. If the edit ends at 380 and the client
    // at 399, a tip 40 high would reach 421, so it is moved up.
    if (y + hint_->height() > client.bottom())
        y = anchor.top() - hint_->height();
    hint_->move(x, y);
    hint_->ShowTip(true);
}

void FormFieldEntry::HideEntryHint() { hint_->ShowTip(false); }

bool FormFieldEntry::IsHintVisible() const { return hint_->isVisible(); }

CTipWnd& FormFieldEntry::HintWindow() const { return *hint_; }

QString FormFieldEntry::HintText() const { return QString::fromStdString(hint_->GetTipText()); }

// The move is sent to the window as a message, and OnMessage turns it into TabToItem: 0 is the
// next item, 1 the one before, 2 the current one again.
void FormFieldEntry::MoveItem(int how) { window_.SendMessage(WindowMessage::GoToItem, static_cast<WPARAM>(how), 0); }

void FormFieldEntry::PlaceCurrentItem() { window_.SendMessage(WindowMessage::PlaceCurrentItem, 0, 0); }

FormRec FormFieldEntry::GetFormRec() { return window_.GetFormRec(); }

void FormFieldEntry::ScrollPage(bool down)
{
    window_.verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                    : QAbstractSlider::SliderPageStepSub);
}

bool FormFieldEntry::IsBesideInterview()
{
    return window_.Settings().besideInterview;
}

bool FormFieldEntry::IsCalendarOpen()
{
    // A calendar open in another mode does not count, since it is not tied to the edit.
    return calendar_->IsOpen() && calendar_->GetMode() == CCalendarWnd::Mode::Edit;
}

void FormFieldEntry::CalendarFollowsEdit()
{
    if (IsCalendarOpen()) calendar_->Reposition();
}

void FormFieldEntry::ToggleCalendar()
{
    // An open calendar is closed whatever its mode; a closed one opens only for an edit that is on
    // show.
    if (calendar_->IsOpen())
        calendar_->Dismiss();
    else if (edit_ != nullptr && edit_->isVisible())
        calendar_->ShowForEdit(&window_, edit_, true);
}

// Carries out three commands on the page itself, namely supporting forms, line-item details and
// form instructions, and posts the rest to the host window.
void FormFieldEntry::PassCommand(int command)
{
    // A dialog host (quick entry) shows the supporting form itself.
    if (command == ProgramCommand::OpenSupportingForm && (window_.Settings().hostFlags & 8) == 0) {
        CTaxModuleManager* host = window_.GetModuleHost();
        ICalcField* field = window_.GetCurrentField();
        // A field with supporting forms opens one at the field's own address. Otherwise a hint for
        // preparer fields may be shown, and if there is none the command ends silently.
        if (host != nullptr && field != nullptr && field->HasFlag(FieldFlag::HasSupportingForms) != 0) {
            FormRec address = window_.GetFormRec();
            address.fieldId = field->GetFieldId();
            Forms::OpenSupportingFormCopy(*host, address);
        } else if (field != nullptr) {
            const std::string hint =
                Forms::PreparerFieldHint(*field, Tax::ReturnTypeName(Tax::AppServices().GetReturnType()));
            if (!hint.empty()) platform::MessageBox(hint, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        }
        return;
    }
    if (command == ProgramCommand::AddLineItemDetails) {
        OpenDetails();
        return;
    }
    if (command == ProgramCommand::FormInstructions) {
        IFormManager* manager = window_.GetFormManager();
        // The topic stays empty when there is no form manager, and the help is still asked for
        // with the window's title.
        char topic[256] = {};
        if (manager != nullptr)
            manager->GetFormInstructionTopic(topic, sizeof topic, window_.GetFormRec().formId);
        Forms::FormHelp().ShowFormInstructions(topic, window_.GetTitle());
        return;
    }
    if (platform::ui::Window* host = window_.GetHostWindow())
        host->PostCommand(static_cast<platform::ui::CommandId>(command));
}

// Opens the line-item details of the current field and shows the result in the entry. It stops
// before the dialog if the pending entry is refused, with the message on show because lParam is 1.
void FormFieldEntry::OpenDetails()
{
    CTaxModuleManager* host = window_.GetModuleHost();
    ICalcField* field = window_.GetCurrentField();
    if (host == nullptr || field == nullptr || !window_.CheckCopy())
        return;
    // What is being typed goes in first: the dialog starts from the value.
    if (window_.SendMessage(WindowMessage::CommitEntry, 0, 1) == 0)
        return;
    FormRec address = window_.GetFormRec();
    address.fieldId = field->GetFieldId();
    const int result = Forms::OpenLineItemDetails(*host, address, &window_);
    // The copy is checked again because it may have gone while the dialog was up, and the steps
    // below use it.
    if (!window_.CheckCopy())
        return;
    // The buttons are refreshed whatever the result was; the steps that follow are for saved
    // details only.
    if (detailsButtons_->isVisible())
        detailsButtons_->UpdateState(host, address);
    if (result != CDetailsBrowserDlg::kSaved)
        return;
    // The field takes the lines' total: the entry shows it again.
    window_.SendMessage(WindowMessage::GoToItem, 2, 0);
    Stored();
    RecordEditChange();
}

// Returns true when the message was one of its own and puts the answer in result. A message can
// thus be handled and still answer 0, such as a move that was refused.
bool FormFieldEntry::OnMessage(CFormWnd&, unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    const int current = window_.GetCurrentItem();
    switch (message) {
    case WindowMessage::GoToItem:
        if (wParam == 0)
            result = TabToItem(current + 1, true, true) ? 1 : 0;
        else if (wParam == 1 && current > 1)
            result = TabToItem(current - 1, true, true) ? 1 : 0;
        else if (wParam == 2)
            result = TabToItem(current, true, true) ? 1 : 0;
        return true;
    case WindowMessage::PlaceCurrentItem: {
        const QRect r = edit_->geometry();
        const int height = window_.viewport()->height();
        // An edit that sticks out of the view at the top or bottom is set up again on its own
        // item, which stores the typing and scrolls the item in.
        if (edit_->isVisible() && (r.bottom() > height || r.top() < 0))
            TabToItem(current, true, true);
        return true;
    }
    case WindowMessage::ShowEntryHint:
        // The pair 0 and -1 shows no hint; the test comes first because -1 must not be used as a
        // field pointer.
        if (!(wParam == 0 && lParam == -1))
            ShowEntryHint(static_cast<int>(wParam), reinterpret_cast<ICalcField*>(lParam));
        return true;
    case WindowMessage::HideEntryHint:
        if (wParam == 0)
            HideEntryHint();
        return true;
    case WindowMessage::CommitAndGoBack:
        // The commit is sent with lParam 0 and so shows no message. On refusal, going to the
        // current item again makes LeaveItem check the text once more, and that shows the message
        // and holds the user.
        if (window_.SendMessage(WindowMessage::CommitEntry, 0, 0) != 0)
            Tax::AppServices().PostCommand(ProgramCommand::GoBack);
        else
            window_.SendMessage(WindowMessage::GoToItem, 2, 0);
        return true;
    case WindowMessage::GoToField:
        GoToField(static_cast<std::uint16_t>(wParam), static_cast<std::uint16_t>(lParam));
        return true;
    case WindowMessage::GoToLoadedField: {
        // The old value is restored after the move, so the hold on the keyboard lasts for this one
        // call. It applies when the host asks for it and the window does not have the keyboard
        // already.
        const bool stays = keyboardStays_;
        keyboardStays_ = (window_.Settings().hostFlags & 16) != 0 && !WindowHasKeyboard();
        GoToField(static_cast<std::uint16_t>(wParam), static_cast<std::uint16_t>(lParam));
        keyboardStays_ = stays;
        return true;
    }
    case WindowMessage::FieldChanged:
        ShowChange(reinterpret_cast<const ChangeRecord*>(lParam));
        return true;
    case WindowMessage::FieldDecimals: {
        auto* field = reinterpret_cast<ICalcField*>(lParam);
        if (field == nullptr)
            return true;
        // Finds the data field on this page with the same id and answers with its decimals; with
        // no such field the result stays 0.
        const auto& records = window_.GetLayout().records;
        for (std::size_t i = 0; i < records.size(); ++i) {
            ICalcField* candidate = window_.FieldOfRecord(i);
            if (records[i].type == RecordType::DataField && candidate != nullptr &&
                candidate->GetFieldId() == field->GetFieldId()) {
                result = candidate->GetDecimals();
                break;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

// Moves to the first item that shows the given field. Field id 0 goes to item 1, and so does a
// field that is not on the page; another form's id is ignored.
void FormFieldEntry::GoToField(std::uint16_t fieldId, std::uint16_t formId)
{
    if (formId != window_.GetFormRec().formId)
        return;
    int item = 1;
    if (fieldId != 0) {
        const auto& records = window_.GetLayout().records;
        for (std::size_t i = 0; i < records.size(); ++i) {
            ICalcField* field = window_.FieldOfRecord(i);
            if (records[i].IsItem() && field != nullptr && field->GetFieldId() == fieldId) {
                item = records[i].item;
                break;
            }
        }
    }
    // A copy opened at its start shows the page's left edge, its captions,
    // even when its first item lies further right than the pane is wide.
    keepLeftEdge_ = fieldId == 0;
    // Commit is false, so text still being typed in the old item is dropped and cannot hold up the
    // jump.
    TabToItem(item, formId != 0, false);
    keepLeftEdge_ = false;
}

// Brings a change made elsewhere onto the page. Other forms are ignored, and the edit or list
// takes the value only if it is on show for that very field.
void FormFieldEntry::ShowChange(const ChangeRecord* change)
{
    if (change == nullptr || change->field == nullptr || change->formId != window_.GetFormRec().formId)
        return;
    const int kind = change->field->GetKind();
    if (CalcModule::IsChoiceKind(kind)) {
        window_.RefreshFieldRects();
    } else if (CalcModule::IsIndexedListKind(kind)) {
        if (combo_->isVisible() && combo_->GetField() == change->field)
            combo_->setCurrentIndex(change->listIndex);
    } else if (CalcModule::IsTypedKind(kind)) {
        if (edit_->isVisible() && edit_->GetField() == change->field && change->text != nullptr) {
            edit_->setText(QString::fromUtf8(change->text));
            // The text is marked as modified, so it is stored when the item is left, as typed text
            // would be.
            edit_->setModified(true);
        }
    }
}

// Puts the field's stored text back into the visible edit. Text the user has begun to change is
// left alone.
void FormFieldEntry::ShowStoredValue()
{
    ICalcField* field = edit_->GetField();
    if (!edit_->isVisible() || edit_->isModified() || field == nullptr)
        return;
    edit_->setText(QString::fromStdString(Forms::EditSetupFor(*field, false).initialText));
    edit_->setModified(false);
}

void FormFieldEntry::ToggleChoice(const Record& record, ICalcField* field)
{
    // The third argument tells whether the record names a group link.
    Forms::StoreChoiceEntry(*field, window_.GetFormCopy(), !record.groupLink.empty(), *services_);
    // The value is announced first; then the field boxes are redrawn and the change goes into the
    // refund snapshot.
    Stored();
    window_.RefreshFieldRects();
    RecordEditChange();
}

// The bank account's "Verified" box just set: its numbers are the return's
// first bank input, unless one was kept before.
void FormFieldEntry::RecordBankAccountVerified(ICalcField* field)
{
    ICalcForm* copy = window_.GetFormCopy();
    IFormManager* manager = copy != nullptr ? copy->GetFormManager() : nullptr;
    // This runs after the toggle, so a value of 0 or less means the box has just been cleared, and
    // nothing is recorded.
    if (manager == nullptr || field->HasValue() <= 0 || !StrEqualNoCase(window_.GetLayoutName(), "USWBANKACCT"))
        return;
    char name[64] = {};
    manager->GetFieldName(name, sizeof name, copy->GetFormId(), field->GetFieldId());
    name[sizeof name - 1] = '\0';
    if (StrEqualNoCase(name, "Verified"))
        Misc::RecordFirstBankAccountInput(window_.GetModuleHost(), copy, "RTN", "AcctNum", std::time(nullptr));
}

// The residency worksheet's Form 1040NR box just toggled: the return files
// other forms, which the forms explorer lists anew.
void FormFieldEntry::RebuildTreeForFilingForm(ICalcField* field)
{
    ICalcForm* copy = window_.GetFormCopy();
    IFormManager* manager = copy != nullptr ? copy->GetFormManager() : nullptr;
    platform::ui::Window* host = window_.GetHostWindow();
    // The host shows the forms tree, so without one there is nothing to rebuild. The layout name
    // is compared without regard to case.
    if (manager == nullptr || host == nullptr || !StrEqualNoCase(window_.GetLayoutName(), "USWRESIDENCY"))
        return;
    char name[64] = {};
    manager->GetFieldName(name, sizeof name, copy->GetFormId(), field->GetFieldId());
    name[sizeof name - 1] = '\0';
    if (StrEqualNoCase(name, "F1040NR"))
        host->SendMessage(WindowMessage::RebuildFormsTree);
}

// Finds the first item in layout order whose box holds the point and acts by its type. The move to
// it goes through TabToItem, so a refused entry in the old item also stops the click from changing
// anything.
void FormFieldEntry::OnFormClick(const QPoint& point)
{
    services_->SetHost(window_.GetModuleHost());
    if (!window_.CheckCopy())
        return;
    const auto& records = window_.GetLayout().records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        if (!record.IsItem())
            continue;
        const bool stored = record.type == RecordType::DataField || record.type == RecordType::OptionField ||
                            record.type == RecordType::CheckBoxField;
        // A data field, option or check box with no area cannot be clicked and is skipped.
        if (stored && (record.width <= 0 || record.height <= 0))
            continue;
        if (!window_.DeviceBox(record).contains(point))
            continue;
        ICalcField* field = window_.FieldOfRecord(i);
        switch (record.type) {
        case RecordType::DataField:
            if (TabToItem(record.item, true, true))
                edit_->setFocus();
            return;
        case RecordType::OptionField:
            // The toggle waits for the move to succeed, so an entry refused elsewhere is never
            // followed by a changed option.
            if (!TabToItem(record.item, true, true) || field == nullptr)
                return;
            edit_->hide();
            ToggleChoice(record, field);
            return;
        case RecordType::CheckBoxField: {
            if (!TabToItem(record.item, true, true) || field == nullptr)
                return;
            edit_->hide();
            // A protected box can be reached but not changed, so this test comes after the move
            // and before any question about an override.
            if (field->HasFlag(FieldFlag::Protected) != 0) {
                platform::MessageBox("You may not modify a protected field.", "Quorin",
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
                return;
            }
            // The user is asked before the store. If the answer does not let the change go on, the
            // box keeps its value and stays current.
            if (Forms::NeedsOverride(*field)) {
                const Forms::OverrideQuestion question{.besideInterview = IsBesideInterview()};
                if (!Forms::OverrideLetsChangeGoOn(Forms::AskOverride(*field, window_.GetFormRec(),
                                                                      window_.GetModuleHost(), *services_, question),
                                                   question))
                    return;
            }
            ToggleChoice(record, field);
            RecordBankAccountVerified(field);
            RebuildTreeForFilingForm(field);
            return;
        }
        case RecordType::ComboField:
            // Protection is tested before the move: TabToItem would pass over a protected choice
            // to its neighbour, and a click should not land there.
            if (field != nullptr && field->HasFlag(FieldFlag::Protected) == 0 && TabToItem(record.item, true, true))
                combo_->setFocus();
            return;
        case RecordType::HotSpot:
            // The focus mark moves; nothing typed is stored or left.
            window_.SetCurrentItem(record.item);
            edit_->hide();
            editItem_ = 0;
            window_.viewport()->update();
            return;
        default:
            return;
        }
    }
}

bool FormFieldEntry::OnMousePress(CFormWnd&, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    HideEntryHint();
    OnFormClick(event->position().toPoint());
    return true;
}

// Handles keys that reach the window itself, when no overlay has the keyboard. Right, Down and
// Enter act as Tab; Left and Up go back. True means the key was used.
bool FormFieldEntry::OnKeyPress(CFormWnd&, QKeyEvent* event)
{
    HideEntryHint();
    switch (event->key()) {
    case Qt::Key_Tab:
        MoveItem((event->modifiers() & Qt::ShiftModifier) ? 1 : 0);
        return true;
    case Qt::Key_Backtab:
        MoveItem(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveItem(0);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveItem(1);
        return true;
    case Qt::Key_Space: {
        const Record* record = window_.FindItem(window_.GetCurrentItem());
        // Space acts as a click on the middle of the box, so protection and override questions are
        // the same as with the mouse.
        if (record != nullptr &&
            (record->type == RecordType::OptionField || record->type == RecordType::CheckBoxField))
            OnFormClick(window_.DeviceBox(*record).center());
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        ScrollPage(event->key() == Qt::Key_PageDown);
        return true;
    default:
        return false;
    }
}

void FormFieldEntry::OnCurrentItemPainted(CFormWnd&, const Record& record, const QRect& deviceBox)
{
    // The overlays follow their item when the page scrolls or zooms.
    if (record.type == RecordType::DataField && editItem_ == record.item && edit_->isVisible()) {
        // A value stored elsewhere (the interview page above the form) shows
        // in the entry box too, unless the user is typing in it.
        if (!edit_->isModified() && !edit_->hasFocus()) {
            if (ICalcField* field = window_.FieldOfRecord(window_.IndexOf(record))) {
                const QString stored = QString::fromStdString(Forms::EditSetupFor(*field, false).initialText);
                // Equal text is not set again, so a repaint with nothing new leaves the edit
                // untouched.
                if (edit_->text() != stored) {
                    edit_->setText(stored);
                    edit_->setModified(false);
                }
            }
        }
        const QRect wanted = EditRect(deviceBox);
        // Moving the edit makes the shadow watch ask for another repaint, so it is moved just when
        // its place differs. The details buttons follow at the distance PlaceDetailsButtons gave
        // them.
        if (edit_->geometry() != wanted) {
            edit_->setGeometry(wanted);
            if (detailsButtons_->isVisible())
                detailsButtons_->move(wanted.right() + 2, wanted.top());
        }
    } else if (record.type == RecordType::ComboField && comboItem_ == record.item && combo_->isVisible()) {
        if (choicesBox_ != deviceBox) PlaceChoices(deviceBox);
    }
}

void FormFieldEntry::OnScrolled(CFormWnd&)
{
    // The back button has a place of its own on the page and follows the scroll even when another
    // item is current.
    PlaceBackButton();
    const Record* record = window_.FindItem(window_.GetCurrentItem());
    if (record != nullptr && window_.GetFormCopy() != nullptr)
        OnCurrentItemPainted(window_, *record, window_.DeviceBox(*record));
}

QRect FormFieldEntry::OverlayShadow() const
{
    // There is a shadow only while the edit stands over the current item; otherwise an empty
    // rectangle is returned.
    if (edit_ == nullptr || edit_->isHidden() || editItem_ == 0 || editItem_ != window_.GetCurrentItem())
        return {};
    QRect box = edit_->geometry();
    if (detailsButtons_ != nullptr && !detailsButtons_->isHidden())
        box = box.united(detailsButtons_->geometry());
    // Adding 48 before dividing by 96 rounds to the nearest pixel: 5 at extent 96, and 768 / 96 =
    // 8 at 144.
    const int shift = (kShadowUnits * window_.ViewportExtent() + 48) / 96;
    return box.translated(shift, shift);
}

void FormFieldEntry::InvalidateOverlayShadow()
{
    QWidget* viewport = window_.viewport();
    // The old place is repainted as well as the new one, or the black edge would remain where the
    // overlay used to be.
    if (!shadow_.isEmpty())
        viewport->update(shadow_);
    shadow_ = OverlayShadow();
    if (!shadow_.isEmpty())
        viewport->update(shadow_);
}

void FormFieldEntry::PaintOverlayShadow(CFormWnd&, QPainter& painter)
{
    // What is painted is also remembered, so that InvalidateOverlayShadow knows which area to
    // clear later.
    shadow_ = OverlayShadow();
    if (shadow_.isEmpty())
        return;
    // Only what the overlays leave uncovered is black.
    QRegion uncovered(shadow_);
    uncovered -= QRegion(edit_->geometry());
    if (!detailsButtons_->isHidden())
        uncovered -= QRegion(detailsButtons_->geometry());
    painter.save();
    // The clip is intersected with the painter's present one, and restore() brings that one back.
    painter.setClipRegion(uncovered, Qt::IntersectClip);
    painter.fillRect(shadow_, Qt::black);
    painter.restore();
}

// An item the overlays do not stand over: the edit, its details buttons
// and the choice list give way.
void FormFieldEntry::HideItemOverlays()
{
    edit_->hide();
    // A hidden overlay must not stand for an item, or LeaveItem would store from it.
    editItem_ = 0;
    detailsButtons_->hide();
    combo_->hide();
    comboItem_ = 0;
}

// The back button's place is an item while the button shows: the overlays
// give way and the button takes the keyboard.
bool FormFieldEntry::TakeBackButton(QRect& box)
{
    // While the button is hidden its place is no item, so TabToItem does not take it.
    if (back_ == nullptr || back_->isHidden())
        return false;
    SetCurrentField(nullptr);
    HideItemOverlays();
    // The caller scrolls to this box, and the button can be larger than its place in the layout.
    box = back_->geometry();
    if (TakesFocus())
        back_->setFocus();
    return true;
}

void FormFieldEntry::OnLayoutLoaded(CFormWnd&) { PlaceBackButton(); }

void FormFieldEntry::OnExitPainted(CFormWnd&) { PlaceBackButton(); }

// Puts the button over the first exit place of the layout, or hides it when there is none, when
// overlays are off or when a dialog hosts the page. It runs on loading, painting and scrolling.
void FormFieldEntry::PlaceBackButton()
{
    if (back_ == nullptr)
        return;
    const Record* exit = nullptr;
    if (window_.GetFormCopy() != nullptr)
        for (const Record& record : window_.GetLayout().records)
            if (record.type == RecordType::DataField && record.IsExit()) {
                exit = &record;
                break;
            }
    const CFormWnd::HostSettings& settings = window_.Settings();
    if (exit == nullptr || !settings.showOverlays || (settings.hostFlags & 8) != 0) {
        if (!back_->isHidden())
            back_->hide();
        return;
    }
    QRect box = window_.DeviceBox(*exit);
    // The button is never smaller than its text needs, even where the zoomed place is.
    box.setSize(box.size().expandedTo(back_->minimumSizeHint()));
    // The geometry is set only when it differs, because this is also called during painting.
    if (back_->geometry() != box)
        back_->setGeometry(box);
    if (back_->isHidden())
        back_->show();
}

// What was typed is stored first; refused, the user stays on the item with
// its message.
void FormFieldEntry::OnBackButton() { window_.SendMessage(WindowMessage::CommitAndGoBack, 0, 0); }

bool FormFieldEntry::OverlayShowsItem(const CFormWnd&, int item) const
{
    return edit_ != nullptr && edit_->isVisible() && editItem_ == item;
}

bool FormFieldEntry::KeepsEinBook() const
{
    const int type = Tax::AppServices().GetReturnType();
    // The book is used for 1040 and 1041 returns, and only from a form that has a payer field.
    return window_.HasPayerField() && (type == Tax::ReturnType::Form1040 || type == Tax::ReturnType::Form1041);
}

// Completes the payer's data after an EIN has been stored. Other kinds of field, and forms that do
// not use the book, are passed over.
void FormFieldEntry::FillPayerFromEinBook(ICalcField* field)
{
    CTaxModuleManager* host = window_.GetModuleHost();
    if (field == nullptr || host == nullptr || field->GetKind() != FieldKind::Ein || !KeepsEinBook())
        return;
    // The stored text, not the editor's: a masked number is no EIN.
    if (CPrepEinInfo::FillFormFromEinBook(*host, window_.GetFormCopy(), field, ""))
        Stored();
}

// Acts only when the field just left is the form's "Name"; whether the copy is a fitting worksheet
// is decided in FillDoneeFromOtherCopy.
void FormFieldEntry::FillDonee(ICalcField* field)
{
    ICalcForm* copy = window_.GetFormCopy();
    IFormManager* forms = window_.GetFormManager();
    if (field == nullptr || copy == nullptr || forms == nullptr ||
        field->GetFieldId() != forms->GetFieldId(copy->GetFormId(), "Name", 0))
        return;
    if (Forms::FillDoneeFromOtherCopy(*copy)) {
        // That fill writes to the fields directly and not through the entry services, so the
        // return is marked as modified here.
        services_->SetReturnModified();
        Stored();
    }
}

// Clears the page's overlays when its copy is closed. TabToItem and CommitFieldEntry also call it
// once the copy is already gone, so CheckCopy decides whether payer data can still be saved from
// it.
void FormFieldEntry::OnCloseCopy(CFormWnd&)
{
    // A window in a window of its own (a dialog host) leaves the book alone.
    if ((window_.Settings().hostFlags & 8) == 0 && window_.CheckCopy() && KeepsEinBook())
        CPrepEinInfo::SaveEinInfoFromForm(window_.GetFormCopy());
    HideEntryHint();
    detailsButtons_->hide();
    back_->hide();
    edit_->hide();
    // The edit and the list let go of their field pointers, which belong to the closing copy, and
    // both item numbers return to 0 so that nothing can be stored later.
    edit_->SetField(nullptr, 0, "", 0);
    editItem_ = 0;
    combo_->hide();
    combo_->clear();
    combo_->SetField(nullptr);
    comboItem_ = 0;
    calendar_->Dismiss();
}
