/*
 * Runs the text box in which a form's field is edited, sorting keys into moves, Esc steps,
 * commands and changes of the text before QLineEdit acts on them. A typed character first has to
 * pass the field's state: a calculated value may need an override, a donation value a
 * confirmation, and a protected field refuses. What gets through goes to QLineEdit, and ApplyMask
 * then reformats the new text. The owner supplies field, kind, mask and limit through SetField;
 * with no field the state checks are skipped. Keys and menu items share the same handlers, which
 * report back to the owner and the services.
 */
#include "forms/edit/CMaskedEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMoveEvent>
#include <algorithm>
#include <vector>

#include "forms/donationcheck/DonationValueCheck.h"
#include "forms/edit/EntryServices.h"
#include "forms/overrides/COverrideDlg.h"
#include "forms/overrides/OverrideRules.h"
#include "forms/validation/FieldValidation.h"
#include "modules/access/FormFlags.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"

namespace {

namespace FieldFlag = CalcModule::FieldFlag;

constexpr const char* kProtectedMessage = "You may not modify a protected field";

// Picks the refusal text by the exact, case-sensitive form name. Three forms share one text,
// 1040NR has its own, and anything else, an empty name included, gets the general message.
std::string ReferenceOnlyMessage(const std::string& formName)
{
    if (formName == "USF1040EZ" || formName == "USF1040A" || formName == "USF1040NREZ")
        return "You cannot enter information directly onto forms 1040A, 1040EZ, and 1040NREZ. These forms are for "
               "your reference only.\n\nThese forms will automatically calculate as you complete your return using "
               "either the Q&A or Forms method of entry.\n\nWhen it comes time to file your return, we will "
               "automatically print or electronically file the appropriate 1040 form based on information in your "
               "return.\n\n If you wish to see where a value is transferring from, click on the Get Supporting "
               "Form icon beside the field, or click on Get Supporting Form item under the Edit menu.";
    if (formName == "USF1040NR")
        return "You cannot enter your personal information directly onto form 1040NR.\n\nYou must enter this data "
               "on form 1040 using the Q&A or Forms methods of entry, and it will automatically transfer to form "
               "1040NR.\n\nIf you wish to see where a value is transferring from, click on the Get Supporting Form "
               "icon beside the field, or click on Get Supporting Form item under the Edit menu.";
    return kProtectedMessage;
}

// Collects the form managers that Clear All Estimates works on. Modules that are inactive or have
// no form manager are left out, so the result holds no null pointers; a null host gives an empty
// list.
std::vector<IFormManager*> ActiveModules(CTaxModuleManager* host)
{
    std::vector<IFormManager*> modules;
    if (host == nullptr)
        return modules;
    // Module positions run from 1 to the count inclusive: with three modules the loop asks for 1,
    // 2 and 3.
    for (int i = 1; i <= host->GetModuleCount(); ++i) {
        CTaxModule* module = host->GetModuleAt(i);
        if (module != nullptr && module->IsActive() && module->GetFormManager() != nullptr)
            modules.push_back(module->GetFormManager());
    }
    return modules;
}

}  // namespace

// Keeps references to the owner and the services, not copies, so both have to outlive the edit.
CMaskedEdit::CMaskedEdit(Forms::IEditOwner& owner, Forms::ProgramEntryServices& services, QWidget* parent)
    : QLineEdit(parent), owner_(owner), services_(services)
{
    setObjectName(QStringLiteral("CMaskedEdit"));
    setFrame(true);
    setTextMargins(0, 0, 0, 0);
}

// Takes over the field's settings but sets no text. Only the pointer is kept, so the field has to
// stay alive while the edit refers to it.
void CMaskedEdit::SetField(ICalcField* field, int kind, const std::string& mask, int limit)
{
    // Placing the edit on the same field again keeps the Yes given to the donation question;
    // another field has to ask anew.
    if (field != field_)
        donationWarningGiven_ = false;
    field_ = field;
    kind_ = kind;
    mask_ = mask;
    // A limit of 0 or less stands for no limit of the field's own, and 32767 is QLineEdit's
    // default. Setting it here also takes back the widening done by OnPaste; QLineEdit cuts text
    // longer than the new limit.
    setMaxLength(limit > 0 ? limit : 32767);
    ResetTypedTexts();
}

// Forgets the two texts Esc swaps between. The next change made while the edit is unmodified
// records a new starting text.
void CMaskedEdit::ResetTypedTexts()
{
    startingText_.clear();
    lastTypedText_.clear();
}

// The first test matters for an empty box: there the selection and the text are both empty and
// would compare equal.
bool CMaskedEdit::WholeTextSelected() const
{
    return hasSelectedText() && selectedText() == text();
}

bool CMaskedEdit::event(QEvent* e)
{
    // Alt with a letter is a menu's, not a character of the field (the line
    // edit took it for one and the menu never opened).
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Ctrl+Alt is let through because AltGr arrives as that pair on Windows.
        if ((key->modifiers() & Qt::AltModifier) != 0 && (key->modifiers() & Qt::ControlModifier) == 0) {
            // Ignoring the request lets Qt go on to look for a menu shortcut, and returning true
            // keeps QLineEdit from accepting it after all.
            e->ignore();
            return true;
        }
    }
    // Tab and Shift+Tab move between the form's items, not between widgets.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Caught here because QWidget::event uses Tab to change the focus before keyPressEvent
        // would be reached.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The condition groups as (Backtab or Shift) ? 1 : 0. Shift+Tab usually arrives as
            // Key_Backtab; the Shift test covers Key_Tab with Shift held.
            owner_.MoveItem(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? 1 : 0);
            return true;
        }
    }
    return QLineEdit::event(e);
}

// Works in stages: keys with a fixed meaning are answered in the switch, then paste and Alt chords
// are taken out, then keys that are neither a character nor Backspace go to the line edit. The
// checks on the field's state come after that, and before QLineEdit changes the text.
void CMaskedEdit::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape: {
        owner_.HideEntryHint();
        // Esc leaves a calculated field's text alone, except where DefaultCalc is set too.
        const bool calculated = field_ != nullptr && field_->HasFlag(FieldFlag::Calculated) != 0 &&
                                field_->HasFlag(FieldFlag::DefaultCalc) == 0;
        if (isModified() && !calculated) {
            const std::string current = text().toStdString();
            // Esc toggles between two texts. After "100" was typed over with "250", the first Esc
            // stores "250" and shows "100"; the second finds the starting text in the box and
            // shows "250" again.
            if (current != startingText_) {
                lastTypedText_ = current;
                setText(QString::fromStdString(startingText_));
            } else {
                setText(QString::fromStdString(lastTypedText_));
            }
            selectAll();
            // setText clears the modified flag. Without this line the next Esc would do nothing,
            // and the next key would take the restored text as a new starting text.
            setModified(true);
        }
        return;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        owner_.ScrollPage(e->key() == Qt::Key_PageDown);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        owner_.MoveItem(e->key() == Qt::Key_Up ? 1 : 0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // QLineEdit does not see the key, so it emits no returnPressed for it.
        owner_.MoveItem(0);
        return;
    case Qt::Key_Delete:
        // Delete over the whole text of an overridden field takes the override away and passes no
        // deletion on to QLineEdit. With only part of the text selected it is an ordinary
        // deletion.
        if (field_ != nullptr && Forms::IsOverridden(*field_) && WholeTextSelected()) {
            rewritePending_ = true;
            OnClearOverride();
            rewritePending_ = false;
            return;
        }
        // Taken just before the first change and kept once the edit is modified, so Esc goes back
        // to the text from before all the typing and not by one character.
        if (!isModified())
            startingText_ = text().toStdString();
        QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }
    // Kept from QLineEdit, whose own paste would skip the override question, the protected check
    // and the widening for long text.
    if (e->matches(QKeySequence::Paste)) {
        OnPaste();
        return;
    }
    // An Alt chord no menu took types nothing either.
    if ((e->modifiers() & Qt::AltModifier) != 0 && (e->modifiers() & Qt::ControlModifier) == 0) {
        e->ignore();
        return;
    }
    const QString typed = e->text();
    const bool backspace = e->key() == Qt::Key_Backspace;
    const bool character = !typed.isEmpty() && typed.at(0).isPrint() &&
                           (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Keys such as Home, the left arrow or Ctrl+C go straight to the line edit with no question
    // asked.
    if (!character && !backspace) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (!isModified())
        startingText_ = text().toStdString();
    owner_.PlaceCurrentItem();
    // Read before Backspace may clear the override below, so this key press is judged by the state
    // the field had when it arrived.
    const bool needsOverride = field_ != nullptr && Forms::NeedsOverride(*field_);
    if (backspace) {
        if (field_ != nullptr && Forms::IsOverridden(*field_) && WholeTextSelected()) {
            rewritePending_ = true;
            OnClearOverride();
            rewritePending_ = false;
        }
        if (!needsOverride) {
            skipFilter_ = true;
            QLineEdit::keyPressEvent(e);
            skipFilter_ = false;
            return;
        }
    }
    if (field_ != nullptr) {
        if (needsOverride) {
            // The character is dropped unless the answer lets the change go on. The question may
            // have taken the focus, so it is fetched back before the character goes in.
            if (!DecideOverride(true))
                return;
            setFocus();
        } else if (!donationWarningGiven_ && services_.Host() != nullptr &&
                   Forms::DonationValueCheck(*services_.Host(), *field_)) {
            // Yes is remembered until SetField names another field, so further characters do not
            // ask again. No drops this character, and the next one asks once more.
            if (platform::MessageBox(Forms::kDonationOverwriteQuestion, "Quorin",
                                     platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
                setFocus();
                return;
            }
            donationWarningGiven_ = true;
        } else if (field_->HasFlag(FieldFlag::Protected) != 0) {
            RefuseProtected();
            return;
        }
    }
    const QString before = text();
    QLineEdit::keyPressEvent(e);
    // A key that left the text as it was, such as a character beyond the length limit, needs no
    // filtering. Backspace is not reformatted either.
    if (text() != before && !backspace)
        ApplyMask();
}

// Passes the whole text through the field's format rules after a key or a paste. With an empty
// mask the text stays as typed.
void CMaskedEdit::ApplyMask()
{
    if (mask_.empty() || skipFilter_)
        return;
    std::string value = text().toStdString();
    int caret = cursorPosition();
    bool changed = false;
    const int result = Forms::FormatFieldInput(value, mask_, caret, maxLength(), changed, kind_);
    // A character a number cannot take stays where it was typed: leaving
    // the field refuses the entry with the message that names it, as the
    // interview does (dropped, "12a50" went in as 1,250.00 unseen).
    const bool number = kind_ == CalcModule::FieldKind::Amount || kind_ == CalcModule::FieldKind::Integer ||
                        kind_ == CalcModule::FieldKind::Decimal;
    if (number && result == Forms::FormatResult::Rejected)
        return;
    // In a field that is not a number a refused character is taken out and the owner shows a hint.
    // A number gets here only with an answer that is neither Accepted nor Rejected.
    if (result != Forms::FormatResult::Accepted) {
        owner_.ShowEntryHint(result, field_);
        // The refused character is the one before the caret: "12x" with the caret at 3 loses index
        // 2 and becomes "12" with the caret at 2. At caret 0 the index would wrap to a huge value
        // and erase would throw.
        if (caret > 0 && static_cast<std::size_t>(caret) <= value.size()) {
            value.erase(static_cast<std::size_t>(caret - 1), 1);
            --caret;
        }
        changed = true;
    }
    if (changed) {
        // As an edit of the user's, so Undo can take it back.
        selectAll();
        insert(QString::fromStdString(value));
        // insert leaves the caret behind the last character, so without this a correction in the
        // middle of the text would send the user to its end.
        setCursorPosition(caret);
        setModified(true);
    }
}

// Tells the user why the field takes no entry, naming the form to use where the shown form is for
// reference only. The general message stands when the module or its form manager cannot be found.
// The answer is true on every path, and the callers here do not read it.
bool CMaskedEdit::RefuseProtected()
{
    const FormRec address = owner_.GetFormRec();
    CTaxModuleManager* host = services_.Host();
    CTaxModule* module = host != nullptr ? host->GetModuleAt(address.moduleIndex) : nullptr;
    std::string message = kProtectedMessage;
    if (module != nullptr && module->GetFormManager() != nullptr) {
        // Zeroed, so a form name that is not filled in reads as empty and leads to the general
        // message.
        char name[64] = {};
        module->GetFormManager()->GetFormName(name, sizeof name, address.formId);
        message = ReferenceOnlyMessage(name);
    }
    platform::MessageBox(message, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
    setFocus();
    return true;
}

// A field that needs no override passes at once without a question. Otherwise the user's answer
// and the question's settings together decide whether the change goes on.
bool CMaskedEdit::DecideOverride(bool typed)
{
    if (field_ == nullptr || !Forms::NeedsOverride(*field_))
        return true;
    // A typed character is dropped when the supporting form was asked for.
    const Forms::OverrideQuestion question{.goOnWithoutSupportingForm = !typed,
                                           .besideInterview = owner_.IsBesideInterview()};
    const Forms::OverrideAnswer answer =
        Forms::AskOverride(*field_, owner_.GetFormRec(), services_.Host(), services_, question);
    // After these two answers the user stays in this field, so the focus is taken back. For the
    // others it is left to the caller.
    if (answer == Forms::OverrideAnswer::NoSupportingForm || answer == Forms::OverrideAnswer::Cancelled)
        setFocus();
    return Forms::OverrideLetsChangeGoOn(answer, question);
}

// Works out the complete resulting text first and then replaces the content in one step, after the
// same override and protected checks a typed character meets.
void CMaskedEdit::OnPaste()
{
    if (field_ != nullptr) {
        if (Forms::NeedsOverride(*field_)) {
            // With false the question is set to allow going on without the supporting form, since
            // there is no single typed character to drop.
            if (!DecideOverride(false))
                return;
        } else if (field_->HasFlag(FieldFlag::Protected) != 0) {
            RefuseProtected();
            return;
        }
    }
    if (!isModified())
        startingText_ = text().toStdString();
    // The field keeps what was pasted, a second line or more than it holds
    // too, so that leaving it says what it cannot take.
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    // A selection is replaced, otherwise the text goes in at the caret. With "23" selected in
    // "1234", pasting "99" replaces two characters from position 1 and gives "1994", with the
    // caret at 3.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    QString next = text();
    next.replace(start, hasSelectedText() ? static_cast<int>(selectedText().size()) : 0, pasted);
    constexpr int kLongestPaste = 1000;
    // The cap counts the combined text, not just the pasted part.
    next.truncate(kLongestPaste);
    // insert cuts at the maximum length, so the limit is raised first: a limit of 11 and a result
    // of 30 characters makes it 30. It stays raised until SetField sets it again.
    if (next.size() > maxLength())
        setMaxLength(static_cast<int>(next.size()));
    selectAll();
    insert(next);
    // The minimum is for text cut by the cap: a start of 500 and 800 pasted characters would give
    // 1300, but the text ends at 1000.
    setCursorPosition(std::min(start + static_cast<int>(pasted.size()), static_cast<int>(next.size())));
    setModified(true);
    ApplyMask();
}

void CMaskedEdit::OnOverrideField()
{
    if (field_ == nullptr || !Forms::MayOverride(*field_))
        return;
    Forms::SetFieldOverride(field_, true, services_);
    services_.FieldStateChanged(*field_);
    // The state is changed and announced before the owner places the item again, so the placing
    // already meets the overridden field. The owner may call SetField meanwhile, so field_ is not
    // used afterwards.
    owner_.MoveItem(2);
    services_.SetReturnModified();
}

// Does nothing unless the field is overridden, so the menu and the Delete and Backspace keys can
// share it.
void CMaskedEdit::OnClearOverride()
{
    if (field_ == nullptr || !Forms::IsOverridden(*field_))
        return;
    Forms::SetFieldOverride(field_, false, services_);
    services_.FieldStateChanged(*field_);
    // Set before MoveItem, so the owner finds the edit marked as modified when it places the item
    // again.
    setModified(true);
    owner_.MoveItem(2);
    services_.SetReturnModified();
}

void CMaskedEdit::OnMarkAsEstimate()
{
    if (field_ != nullptr && Forms::MayMarkEstimate(*field_))
        Forms::ToggleEstimate(*field_, services_);
}

void CMaskedEdit::OnClearEstimate()
{
    if (field_ != nullptr)
        Forms::ClearEstimate(*field_, services_);
}

// Reaches beyond the current field to the active modules of the host, which is why it asks first;
// any answer but Yes changes nothing.
void CMaskedEdit::OnClearAllEstimates()
{
    if (platform::MessageBox(Forms::OverrideText::ClearAllQuestion, "Quorin",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    const std::vector<IFormManager*> modules = ActiveModules(services_.Host());
    Forms::ClearAllEstimates(modules, services_);
}

// Builds a new menu from the state of the field, the selection and the calendar at this moment, so
// it has to be built again once they change. The caller deletes it; the edit is its parent and
// would otherwise keep it until its own end.
QMenu* CMaskedEdit::BuildContextMenu()
{
    auto* menu = new QMenu(this);
    const bool selected = hasSelectedText();
    QAction* cutItem = menu->addAction(QStringLiteral("Cu&t"), this, [this] { cut(); });
    cutItem->setEnabled(selected);
    QAction* copyItem = menu->addAction(QStringLiteral("&Copy"), this, [this] { copy(); });
    copyItem->setEnabled(selected);
    QAction* pasteItem = menu->addAction(QStringLiteral("&Paste"), this, [this] { OnPaste(); });
    menu->addSeparator();
    QAction* override = menu->addAction(QStringLiteral("O&verride field"), this, [this] { OnOverrideField(); });
    QAction* clear = menu->addAction(QStringLiteral("C&lear Override"), this, [this] { OnClearOverride(); });
    QAction* estimate = menu->addAction(QStringLiteral("&Mark as Estimate"), this, [this] { OnMarkAsEstimate(); });
    QAction* clearAll = menu->addAction(QStringLiteral("Clear All &Estimates"), this, [this] { OnClearAllEstimates(); });
    QAction* supporting = menu->addAction(QStringLiteral("&Open Supporting Form"), this,
                                          [this] { owner_.PassCommand(kOpenSupportingForm); });
    QAction* details = menu->addAction(QStringLiteral("&Add Line Item Details"), this,
                                       [this] { owner_.PassCommand(kAddLineItemDetails); });
    QAction* instructions =
        menu->addAction(QStringLiteral("Form &Instructions"), this, [this] { owner_.PassCommand(kFormInstructions); });
    QAction* calendar = menu->addAction(
        owner_.IsCalendarOpen() ? QStringLiteral("&Hide Calendar") : QStringLiteral("S&how Calendar"), this,
        [this] { owner_.ToggleCalendar(); });
    // A date the user may type, neither protected nor calculated.
    calendar->setEnabled(field_ != nullptr && kind_ == CalcModule::FieldKind::Date &&
                         field_->HasFlag(FieldFlag::Protected | FieldFlag::Calculated) == 0);
    // Each item carries its Edit menu command, so the main menu can run it.
    const std::pair<QAction*, int> ids[] = {{cutItem, kCut},           {copyItem, kCopy},
                                            {pasteItem, kPaste},       {override, kOverrideField},
                                            {clear, kClearOverride},   {estimate, kMarkAsEstimate},
                                            {supporting, kOpenSupportingForm}, {details, kAddLineItemDetails},
                                            {instructions, kFormInstructions}, {clearAll, kClearAllEstimates},
                                            {calendar, kShowCalendar}};
    // The calendar item carries the same id whether it reads Show or Hide.
    for (const auto& [action, id] : ids) action->setData(id);
    estimate->setCheckable(true);
    // These items start disabled and stay so when there is no field; the field's state then
    // switches on those that apply.
    override->setEnabled(false);
    clear->setEnabled(false);
    estimate->setEnabled(false);
    supporting->setEnabled(false);
    details->setEnabled(false);
    if (field_ != nullptr) {
        // Separates values the program supplies from those the user types. A field with
        // DefaultCalc counts as typed even when it is calculated, so it can be marked as an
        // estimate.
        const bool calculatedState = field_->HasFlag(FieldFlag::Calculated | FieldFlag::Protected |
                                                     FieldFlag::Overridden) != 0 &&
                                     field_->HasFlag(FieldFlag::DefaultCalc) == 0;
        // Quick entry opens only the supporting forms its copy and the
        // linked form both allow there.
        const QWidget* top = window();
        // The class is matched by its name as text, so renaming that window class without changing
        // this string would quietly turn the test false.
        const bool inQuickEntry = top != nullptr && top->inherits("CQuickEntry");
        supporting->setEnabled(ModuleAccess::IsLinkedToFlaggedForm(
            field_, inQuickEntry, field_->HasFlag(FieldFlag::HasSupportingForms) != 0));
        if (calculatedState) {
            const bool locked =
                field_->HasFlag(FieldFlag::Protected | FieldFlag::PreparerOnly | FieldFlag::PreparerInfo) != 0;
            const bool overridden = Forms::IsOverridden(*field_);
            // Exactly one of the two is enabled for a calculated, unlocked field: a plain one
            // offers Override, an overridden one Clear. Locked fields get neither.
            if (!locked && field_->HasFlag(FieldFlag::Calculated) != 0) {
                clear->setEnabled(overridden);
                override->setEnabled(!overridden);
            }
        } else {
            estimate->setEnabled(true);
            estimate->setChecked(Forms::IsEstimate(*field_));
        }
        details->setEnabled(field_->HasFlag(FieldFlag::Protected) == 0);
    }
    // Has to come last, as it takes back what the field's state enabled above.
    if (mode_ == 2) {
        estimate->setEnabled(false);
        details->setEnabled(false);
        supporting->setEnabled(false);
    }
    return menu;
}

void CMaskedEdit::contextMenuEvent(QContextMenuEvent* e)
{
    setFocus();
    QMenu* menu = BuildContextMenu();
    // exec blocks until the menu closes, so the menu can be deleted right after it. Otherwise each
    // right click would leave one more child on the edit.
    menu->exec(e->globalPos());
    delete menu;
}

void CMaskedEdit::moveEvent(QMoveEvent* e)
{
    QLineEdit::moveEvent(e);
    // A date's open calendar stays under its edit.
    if (kind_ == CalcModule::FieldKind::Date && owner_.IsCalendarOpen()) owner_.CalendarFollowsEdit();
}

void CMaskedEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    // QLineEdit selects the word first, then the supporting form is asked for if the field has
    // one.
    QLineEdit::mouseDoubleClickEvent(e);
    if (field_ != nullptr && field_->HasFlag(FieldFlag::HasSupportingForms) != 0)
        owner_.PassCommand(kOpenSupportingForm);
}
