/*
 * Runs a modal window that edits one form copy at a time and can move on to supporting forms and
 * back. Opening finds or creates the copy named by m_form and loads it into the form window; from
 * then on the form window's own record says which copy is shown. Moving to another copy commits
 * the typed entry first, then goes through ShowCopy, while a history stack of records holds the
 * way back. Closing commits, may ask a question, and releases the copy before the dialog ends.
 */
#include "forms/quickentry/CQuickEntry.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <string>

#include "forms/quickentry/W2StateWageCheck.h"
#include "forms/supporting/SupportingForms.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/toolbar/FormBarCommands.h"
#include "forms/toolbar/FormZoom.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "platform/ui/StandardIds.h"

// The bar and the form window are children of the dialog, so Qt deletes them with it and the raw
// pointers need no cleanup. No copy is loaded yet; that waits for OnInitDialog, because m_form is
// filled in after construction.
CQuickEntry::CQuickEntry(CTaxModuleManager& host, QWidget* parent)
    : Dialog(parent, IDD), host_(host), formBar_(new CFormBar(this)), formWindow_(new CFormWnd(this))
{
    setObjectName(QStringLiteral("CQuickEntry"));
    setWindowTitle(tr("Quick Entry"));
    formWindow_->setObjectName(QStringLiteral("QuickEntry"));
    // A dialog host: overlays take the focus, the details buttons show.
    formWindow_->Settings().hostFlags = 9;
    formWindow_->Settings().detailsButton = true;
    formWindow_->Settings().zoom = true;
    formWindow_->Settings().besideInterview = true;
    formWindow_->SetModuleHost(&host_);
    formWindow_->SetHostWindow(this);
    formWindow_->SetEntry(std::make_unique<FormFieldEntry>(*formWindow_));
    formBar_->ShowZoomButtons(false);
    formBar_->ShowCloseButton(false);
    formBar_->SetCopyCommands({});
    // The zoom level is the application's, not this window's, so the bar starts from the shared
    // value.
    formBar_->SetZoomLevel(CFormWnd::GetApplicationZoomLevel());
    connect(formBar_, &CFormBar::command, this, &CQuickEntry::OnBarCommand);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(formBar_);
    layout->addWidget(formWindow_, 1);
    resize(900, 700);
}

CQuickEntry::~CQuickEntry() = default;

// Settles which copy to edit. A copy number that no longer leads to a copy is treated like 0: a
// new copy is made, directly for an ordinary form or under the view's copy for a child form. With
// no copy or no layout the dialog ends with IDCANCEL.
bool CQuickEntry::OnInitDialog()
{
    CTaxModule* module = host_.GetModuleAt(m_form.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    ICalcForm* copy = nullptr;
    if (forms != nullptr && m_form.formId != 0) {
        copy = m_form.copyNumber != 0 ? forms->GetFormCopy(m_form.formId, m_form.copyNumber) : nullptr;
        if (copy == nullptr && forms->IsChildForm(m_form.formId) == 0)
            copy = AddNewFormCopy(&host_, forms, m_form.formId);
        else if (copy == nullptr)
            copy = AddUnderShownCopy(*forms);
    }
    if (copy == nullptr) {
        EndDialog(platform::IDCANCEL);
        return false;
    }
    // A new copy's number is written back first, because ShownByView compares copy numbers and the
    // form window is given this record.
    m_form.copyNumber = copy->GetCopyNumber();
    formWindow_->Settings().ownsCopy = !ShownByView(m_form);
    formWindow_->SetFormRec(m_form);
    if (!formWindow_->LoadFormLayout()) {
        EndDialog(platform::IDCANCEL);
        return false;
    }
    formBar_->SetTitle(Forms::GetFormCopyTitle(host_, copy));
    formBar_->UpdateAttachPicture(m_form);
    return true;
}

ICalcForm* CQuickEntry::AddUnderShownCopy(IFormManager& forms)
{
    // A child form's new copy goes under the copy the forms view shows, as
    // far as that may hold more; without one it does not open.
    FormRec shown;
    Forms::IFormOpener* opener = Forms::FormOpener();
    // The shown copy must be of the same module, since its form id and copy number are looked up
    // in this module's form manager.
    if (opener == nullptr || !opener->ShownFormCopy(shown) || shown.moduleIndex != m_form.moduleIndex)
        return nullptr;
    ICalcForm* parent = forms.GetFormCopy(shown.formId, shown.copyNumber);
    // At the limit nothing is added: with a maximum of 3 and 3 copies present, 3 >= 3 returns null
    // and the dialog does not open.
    if (parent == nullptr ||
        forms.GetChildCopiesOf(parent, m_form.formId) >= forms.GetMaxChildCopies(shown.formId, m_form.formId))
        return nullptr;
    return AddLinkedFormCopy(&host_, &forms, parent, 1, m_form.formId);
}

bool CQuickEntry::ShownByView(const FormRec& copy)
{
    FormRec shown;
    Forms::IFormOpener* opener = Forms::FormOpener();
    return opener != nullptr && opener->ShownFormCopy(shown) && shown.moduleIndex == copy.moduleIndex &&
           shown.formId == copy.formId && shown.copyNumber == copy.copyNumber;
}

FormRec CQuickEntry::GetFormRec() const
{
    // Asks the form window rather than m_form, which keeps the opening copy even after ShowCopy
    // has moved to another.
    return formWindow_->GetFormRec();
}

bool CQuickEntry::CloseCopy()
{
    // A result of 0 means the entry was refused, and the window stays open. The commit comes
    // before the wage check so that the check sees the value just typed.
    if (formWindow_->GetFormCopy() != nullptr && formWindow_->SendMessage(WindowMessage::CommitEntry, 0, 1) == 0)
        return false;
    const W2StateWageCheck check(formWindow_->GetFormManager(), formWindow_->GetFormCopy());
    if (check.GetResult() == 1 &&
        platform::MessageBox(check.GetMessage() + kContinueText, "Quorin 2016",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return false;
    // A copy the view beneath shows too was borrowed: the view keeps it.
    if (formWindow_->GetFormCopy() != nullptr)
        formWindow_->SendMessage(WindowMessage::CloseCopy, 0, 0);
    // From here OnCancel ends the dialog without running the commit, the question and the release
    // a second time.
    closed_ = true;
    return true;
}

void CQuickEntry::OnCancel()
{
    if (closed_ || CloseCopy())
        EndDialog(platform::IDCANCEL);
}

void CQuickEntry::Zoom(int step)
{
    if (StepFormZoom(*formWindow_, step))
        formBar_->SetZoomLevel(CFormWnd::GetApplicationZoomLevel());
}

void CQuickEntry::OnZoomIn()
{
    Zoom(1);
}

void CQuickEntry::OnZoomOut()
{
    Zoom(-1);
}

void CQuickEntry::OnPrintCopy()
{
    Forms::RunSharedFormCommand(CFormBar::kPrintCopy, *formWindow_, true);
}

// The order matters: the old copy is closed while ownsCopy still describes it, and only then is
// the setting worked out for the new copy and the record replaced. Callers commit the typed entry
// beforehand, as nothing here can refuse.
void CQuickEntry::ShowCopy(const FormRec& copy)
{
    formWindow_->SendMessage(WindowMessage::CloseCopy, 0, 0);
    formWindow_->Settings().ownsCopy = !ShownByView(copy);
    formWindow_->SetFormRec(copy);
    formWindow_->LoadFormLayout();
    if (ICalcForm* shown = formWindow_->GetFormCopy())
        formBar_->SetTitle(Forms::GetFormCopyTitle(host_, shown));
    formBar_->UpdateAttachPicture(copy);
    formWindow_->viewport()->update();
}

void CQuickEntry::OnOpenSupportingForm()
{
    if (formWindow_->SendMessage(WindowMessage::CommitEntry, 0, 1) == 0)
        return;
    ICalcField* field = formWindow_->GetCurrentField();
    ICalcForm* current = formWindow_->GetFormCopy();
    IFormManager* currentForms = formWindow_->GetFormManager();
    if (field == nullptr || current == nullptr || currentForms == nullptr ||
        field->HasFlag(CalcModule::FieldFlag::HasSupportingForms) == 0)
        return;
    // The record of the current copy plus the field serves twice: it tells the chooser where the
    // request came from, and it becomes the history entry if a supporting form is shown.
    FormRec address = formWindow_->GetFormRec();
    address.fieldId = field->GetFieldId();
    Forms::SupportingEntry chosen;
    // Nothing was chosen, so the current copy stays. The field is committed and the values
    // refreshed in place, and the history is untouched.
    if (!Forms::OpenSupportingFormCopy(host_, address, &chosen) || chosen.formId == 0) {
        field->Commit();
        formWindow_->SendMessage(WindowMessage::RefreshValues, 0, 0);
        formWindow_->SendMessage(WindowMessage::GoToItem, 2, 0);
        return;
    }
    CTaxModule* module = host_.GetModuleAt(chosen.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr)
        return;
    ICalcForm* copy = chosen.copyNumber != 0 ? forms->GetFormCopy(chosen.formId, chosen.copyNumber) : nullptr;
    if (copy != nullptr) {
        if (ICalcForm* parent = copy->GetParentForm())
            parent->SetFlags(CalcModule::CopyFlag::Changed, 1);
    } else if (chosen.create != 0) {
        // A linked copy goes under the copy shown, as far as it may hold more.
        current->SetFlags(CalcModule::CopyFlag::Changed, 1);
        // Strictly below the limit: with a maximum of 2, one existing child allows another and two
        // do not, leaving copy null so that the window stays where it is.
        if (forms->GetChildCopiesOf(current, chosen.formId) < forms->GetMaxChildCopies(current->GetFormId(), chosen.formId))
            copy = AddLinkedFormCopy(&host_, forms, current, 1, chosen.formId);
    } else if (forms->IsChildForm(chosen.formId) == 0 && forms->IsModuleCopiedForm(chosen.formId) == 0 &&
               forms->GetCopyCount(chosen.formId) < forms->GetMaxCopies(chosen.formId)) {
        // Reached when no copy was found and none was asked for; only a form that is neither a
        // child nor module-copied, and still below its maximum, gets a new copy.
        copy = AddNewFormCopy(&host_, forms, chosen.formId);
    }
    if (copy == nullptr)
        return;
    // Pushed only once there is a copy to show, so a failed attempt adds no step to the way back.
    history_.push_back(address);
    formBar_->Button(CFormBar::kPreviousCopy)->setEnabled(true);
    FormRec next;
    next.moduleIndex = chosen.moduleIndex;
    next.formId = chosen.formId;
    next.copyNumber = copy->GetCopyNumber();
    ShowCopy(next);
}

void CQuickEntry::OnPreviousCopy()
{
    if (formWindow_->SendMessage(WindowMessage::CommitEntry, 0, 1) == 0 || history_.empty())
        return;
    // Taken by value, because the entry is popped below while the record is still in use. It is
    // popped only after the copy is shown, so an early return keeps the step for another try.
    FormRec back = history_.back();
    CTaxModule* module = host_.GetModuleAt(back.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr)
        return;
    ICalcForm* copy = forms->GetFormCopy(back.formId, back.copyNumber);
    // The copy went meanwhile: a new one of its form takes its place.
    if (copy == nullptr)
        copy = AddNewFormCopy(&host_, forms, back.formId);
    if (copy == nullptr)
        return;
    // A replacement copy may have another number than the one remembered, so the record is
    // corrected before it is shown.
    back.copyNumber = copy->GetCopyNumber();
    ShowCopy(back);
    history_.pop_back();
    // With history A, B the first step back shows B and leaves the button enabled; the second
    // shows A, empties the history and disables it.
    formBar_->Button(CFormBar::kPreviousCopy)->setEnabled(!history_.empty());
}

void CQuickEntry::OnBarCommand(int id)
{
    switch (id) {
    case CFormBar::kPreviousCopy: OnPreviousCopy(); break;
    case CFormBar::kZoomIn: OnZoomIn(); break;
    case CFormBar::kZoomOut: OnZoomOut(); break;
    default:
        // Commands not handled above go to the shared form commands. Attaching a file can change
        // what the bar's picture should show, so it is refreshed afterwards.
        Forms::RunSharedFormCommand(id, *formWindow_, true);
        if (id == CFormBar::kAttachFile)
            formBar_->UpdateAttachPicture(formWindow_->GetFormRec());
        break;
    }
}

// Answers for the form window it hosts: a query for the current record is passed down to it, a
// change of values needs nothing more here, and the supporting form command acts on this window's
// own copy. Other messages go to the base dialog.
platform::ui::LRESULT CQuickEntry::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                              platform::ui::LPARAM lParam)
{
    if (message == WindowMessage::CurrentFormRec)
        return formWindow_->SendMessage(WindowMessage::CurrentFormRec, wParam, lParam);
    if (message == WindowMessage::ValuesChanged)
        return 0;
    if (message == WindowMessage::RefreshAttachments) {
        formBar_->UpdateAttachPicture(formWindow_->GetFormRec());
        return 1;
    }
    if (message == platform::ui::WM_COMMAND && wParam == ProgramCommand::OpenSupportingForm) {
        OnOpenSupportingForm();
        return 1;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

namespace Forms {

int RunQuickEntry(CTaxModuleManager& host, const FormRec& form, QWidget* parent)
{
    CQuickEntry dialog(host, parent);
    // Must precede DoModal, since OnInitDialog reads m_form to find or make the copy.
    dialog.m_form = form;
    return dialog.DoModal();
}

}  // namespace Forms
