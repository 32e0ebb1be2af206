/*
 * Passes requests from the attachments code to the application, view or document that is live at
 * the moment of the call. The application and its active view are looked up afresh instead of
 * being kept, and are then asked by direct call or by window message. Where the object needed is
 * absent, the request is dropped or answered with false or an empty record.
 */
#include "app/program/ProgramAttachments.h"

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "interview/scripts/Question.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"

namespace {

CTaxApp* LiveApp()
{
    // Null both when no application exists and when the running one is of another class, so
    // callers test the result.
    return dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
}

platform::ui::View* ActiveView()
{
    CTaxApp* app = LiveApp();
    return app != nullptr ? app->Views().GetActiveView() : nullptr;
}

CTaxView* InterviewView()
{
    // The cast of a null view is null too, so "no view" and "another kind of view" look the same
    // to callers.
    return dynamic_cast<CTaxView*>(ActiveView());
}

}  // namespace

void ProgramAttachments::Install()
{
    // A function static is built on the first call and lasts until the program ends, so the
    // pointer handed over stays valid.
    static ProgramAttachments host;
    Attachments::SetAttachmentHost(&host);
}

bool ProgramAttachments::IsOpenReturnStore(const Tax::DesktopDataManager* store)
{
    // Compares addresses, not contents: a second store holding the same return still answers
    // false.
    return store != nullptr && store == &theDataManager;
}

bool ProgramAttachments::SaveReturn()
{
    CTaxApp* app = LiveApp();
    platform::ui::FrameWindow* frame = app != nullptr ? app->GetMainWnd() : nullptr;
    if (frame == nullptr) {
        Tax::Log(2, "ProgramAttachments::SaveReturn - no main window to save the open return");
        return false;
    }
    frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE, 0);
    const platform::ui::Document* document = app->GetActiveDocument();
    // The command's own result is not used; success is read from the document afterwards. An empty
    // path, an untitled name or a remaining modified flag each give false.
    return document != nullptr && !document->GetPathName().empty() &&
           !IsUntitledFileName(document->GetPathName()) && !document->IsModified();
}

void ProgramAttachments::SetModified()
{
    if (CTaxApp* app = LiveApp()) app->SetModified(true);
}

void ProgramAttachments::RefreshHelpPane()
{
    if (CTaxView* view = InterviewView()) view->ClickHelpButton();
}

void ProgramAttachments::ShowDocumentPane(const std::string& key)
{
    if (CTaxView* view = InterviewView())
        view->ShowDocumentPane(key);
    else
        Tax::Log(3, ("ProgramAttachments::ShowDocumentPane - no interview on screen for " + key).c_str());
}

void ProgramAttachments::OpenFormCopy(const FormRec& copy)
{
    if (CTaxApp* app = LiveApp()) app->Views().OpenForm(copy, true, 0, false);
}

void ProgramAttachments::GoToQuestion(const std::string& question, const FormRec& copy)
{
    CTaxApp* app = LiveApp();
    if (app == nullptr) return;
    stQuestion request;
    request.m_strName = question;
    request.m_formRec = copy;
    app->Views().NavigateInterview(request, 17);
}

FormRec ProgramAttachments::CurrentFormRec()
{
    platform::ui::View* view = ActiveView();
    // The message result carries the address of the view's record, with zero for none. The record
    // is copied out on return, so the caller never holds a pointer into the view.
    const auto* shown =
        view != nullptr ? reinterpret_cast<const FormRec*>(view->SendMessage(WindowMessage::CurrentFormRec)) : nullptr;
    return shown != nullptr ? *shown : FormRec{};
}

void ProgramAttachments::AttachmentsChanged()
{
    if (platform::ui::View* view = ActiveView()) view->SendMessage(WindowMessage::RefreshAttachments);
}
