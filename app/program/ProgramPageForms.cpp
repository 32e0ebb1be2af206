/*
 * Runs quick entry, printing and supporting forms for the form copies an interview page reaches.
 * Addresses are built from the page's own form record, so a link's form is looked for in the
 * page's module. Quick entry can close the calling view, which is why its callers compare the
 * current view before using theirs again.
 */
#include "app/program/ProgramPageForms.h"

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "forms/quickentry/CQuickEntry.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "foundation/constants/WindowMessages.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/ui/FrameWindow.h"

namespace {

// The field flag of a field that takes supporting forms.
constexpr std::uint32_t kTakesSupportingForms = 16;

QWidget* MainWindow(CTaxApp& app)
{
    platform::ui::FrameWindow* frame = app.GetMainWnd();
    return frame != nullptr ? frame->GetWidget() : nullptr;
}

}  // namespace

void ProgramPageForms::OnPageButton(CTaxView& view, const std::string&, const std::string&)
{
    Forms::RunQuickEntry(theModuleManager, view.ViewFormRec(), MainWindow(app_));
    // Quick entry may have ended the interview (its form closed the view).
    if (CMainFrame::GetCurrentView() == &view) view.Continue();
}

FormRec ProgramPageForms::LinkedCopy(const CTaxView& view, int formId, int copy)
{
    // The field stays 0 because a link names a whole copy. Form id and copy number are cut to 16
    // bits, so only values from 0 to 65535 come through unchanged.
    return FormRec{view.ViewFormRec().moduleIndex, 0, static_cast<std::uint16_t>(formId),
                   static_cast<std::uint16_t>(copy), 0};
}

void ProgramPageForms::QuickEntryFromLink(CTaxApp& app, CTaxView& view, int formId, int copy)
{
    Forms::RunQuickEntry(theModuleManager, LinkedCopy(view, formId, copy), MainWindow(app));
    // Only the pointers are compared, so a view that quick entry has closed is not touched.
    if (CMainFrame::GetCurrentView() == &view) view.RefreshQuestion();
}

void ProgramPageForms::OpenAssociatedForm(CTaxApp& app, CTaxView& view)
{
    const FormRec& form = view.ViewFormRec();
    // All five parts of the address must be stored before the message goes out, as the forms view
    // is opened from them. The message is posted, not sent, so this call returns to the page
    // before the interview ends.
    app.WriteProfileInt("FORMSTREE", "ExpMod", form.moduleIndex);
    app.WriteProfileInt("FORMSTREE", "ExpCat", form.category);
    app.WriteProfileInt("FORMSTREE", "ExpForm", form.formId);
    app.WriteProfileInt("FORMSTREE", "ExpCopy", form.copyNumber);
    app.WriteProfileInt("FORMSTREE", "ExpField", form.fieldId);
    if (platform::ui::FrameWindow* frame = app.GetMainWnd()) frame->PostMessage(WindowMessage::InterviewEnd, 0, 0);
}

void ProgramPageForms::PrintLinkedForm(CTaxApp& app, CTaxView& view, int formId, int copy)
{
    const FormRec linked = LinkedCopy(view, formId, copy);
    CTaxModule* module = theModuleManager.GetModuleAt(linked.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    // The check uses the cut-down numbers in the linked record, the same ones that are printed,
    // not the caller's arguments.
    if (forms == nullptr || linked.formId == 0 || forms->GetFormCopy(linked.formId, linked.copyNumber) == nullptr)
        return;
    app.Printing().PrintFormCopy(linked);
}

void ProgramPageForms::OpenSupportingForm(CTaxView& view)
{
    QRMLInterview* model = view.PageHost().Model();
    // The host is tested this early because the last step dereferences it.
    if (model == nullptr || view.Host() == nullptr) return;
    // The focused element's id leads to a form copy and a field; an element that resolves to no
    // field ends the command quietly.
    const ResolvedField target = model->ResolveElementId(view.PageHost().ActiveElement().id);
    if (!target || target.field->HasFlag(kTakesSupportingForms) == 0) return;
    // Form and copy come from the resolved field, so a field of another copy keeps its own
    // address; only the module is the page's.
    const FormRec address{view.ViewFormRec().moduleIndex, 0, target.copy->GetFormId(), target.copy->GetCopyNumber(),
                          target.field->GetFieldId()};
    Forms::OpenSupportingFormCopy(*view.Host(), address);
}
