/*
 * Passes a return document's requests on to the application's views, history, e-file and preparer
 * parts, keeping nothing but a reference to the application, which must therefore outlive this
 * object. Modified and restart marks go back to the document handed in, while attachments and the
 * submission record go through program-wide objects instead.
 */
#include "app/program/ProgramDocumentServices.h"

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "attachments/manager/DocumentManager.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "foundation/log/ILogger.h"
#include "platform/ui/FrameWindow.h"

ProgramDocumentServices::ProgramDocumentServices(CTaxApp& application) : app(application) {}

CTaxDoc::Roles ProgramDocumentServices::Roles()
{
    // The same object is given for the three interfaces it implements, so one instance serves
    // shell, interview and records alike.
    return {*this, *this, *this, CTaxDoc::SystemClock()};
}

// --- the shell ---

bool ProgramDocumentServices::SwitchProduct(int returnType)
{
    return app.SwitchProduct(returnType);
}

bool ProgramDocumentServices::ReleasePreviousReturn(const std::string& previousPath)
{
    // The result goes back unchanged, since the caller learns only from it whether the previous
    // return was given up.
    return app.Prep().OnPrepCloseReturn(previousPath);
}

void ProgramDocumentServices::SetModified(CTaxDoc& document, bool on)
{
    document.MarkModified(on);
}

void ProgramDocumentServices::UpdateTitle()
{
    // Without a main window there is no title to refresh, and the request is dropped silently.
    // SetAutoSaveAsked treats a missing main frame the same way.
    if (platform::ui::FrameWindow* frame = app.GetMainWnd()) frame->OnUpdateFrameTitle(true);
}

void ProgramDocumentServices::ReturnClosed()
{
    app.Views().ShowClientManager();
}

void ProgramDocumentServices::SetAutoSaveAsked(bool asked)
{
    if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->SetAutoSaveAsked(asked);
}

bool ProgramDocumentServices::CanSendMail()
{
    return false;
}

void ProgramDocumentServices::SendMail() {}

// --- the interview ---

void ProgramDocumentServices::FreeHistory()
{
    app.History().FreeNavigationHistory();
}

bool ProgramDocumentServices::LoadHistory()
{
    return app.History().LoadNavigationHistory();
}

void ProgramDocumentServices::SaveHistory()
{
    app.History().SaveNavigationHistory();
}

void ProgramDocumentServices::MarkQnaRestarted(CTaxDoc& document)
{
    document.MarkQnaRestarted();
}

void ProgramDocumentServices::RestartQnaAfterOpen(CTaxDoc& document)
{
    document.RestartQnaAfterOpen();
}

// --- the records ---

// The store holds the new or opened return by now; a new one lists nothing.
void ProgramDocumentServices::ReloadAttachments()
{
    theDocumentManager.LoadAttachments();
}

void ProgramDocumentServices::CreateReturnDeviceID()
{
    app.Efile().SetCreateReturnDeviceID();
}

void ProgramDocumentServices::CreateReturnDeviceType()
{
    app.Efile().ClearCreateReturnDeviceType();
}

void ProgramDocumentServices::UpdateReturnDeviceData()
{
    app.Efile().SetReturnDeviceInfo();
}

// The opened return's submission record is built from its e-file choices.
void ProgramDocumentServices::RecomputeEfile()
{
    // A text thrown by Initialize skips the snapshot. One thrown by either call ends as a log
    // entry, so the caller gets no sign of it and carries on with the opened return. The handler
    // matches only thrown C strings; an exception of another type passes through to the caller.
    try {
        Quorin::QuorinTransactionManager::Program().Initialize(&theModuleManager);
        Quorin::QuorinTransactionManager::Program().StoreEFSubmissionSnapshot();
    } catch (const char* message) {
        Tax::Log(2, (std::string("ProgramDocumentServices::RecomputeEfile ") + message).c_str());
    }
}

// The opened return is the one in the module host: the path adds nothing.
void ProgramDocumentServices::UpdatePrepData(const std::string&)
{
    app.Prep().PrepReturnOpened();
}
