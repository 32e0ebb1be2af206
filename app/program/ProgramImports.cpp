/*
 * Starts data imports from page buttons and menu commands, and gives each run its way to the open
 * return, the main window and the page that asked. Both entry points look up a row and hand it to
 * Start, which checks the return, the feature and the preparer's right in that order before the
 * row's import runs. The context is a local object of the call that starts the run, so an import
 * must not keep a reference to it after returning. Calls meant for the page do nothing when the
 * run has none.
 */
#include "app/program/ProgramImports.h"

#include "app/core/CTaxApp.h"
#include "app/program/ProgramAvailability.h"
#include "app/core/ProgramOnlineSession.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/frame/MainViewPageHost.h"
#include "app/pagerequests/PageButtons.h"
#include "foundation/log/ILogger.h"
#include "imports/donations/DonationImport.h"
#include "imports/ofxrecords/ImportDocuments.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PreparerData.h"

// --- the context of a run ---

CTaxModuleManager& ProgramImportContext::Modules() { return theModuleManager; }

Tax::DynamicDataManager* ProgramImportContext::ReturnStore() { return &theDataManager; }

QWidget* ProgramImportContext::Parent() { return app_.GetMainWnd(); }

int ProgramImportContext::Say(const std::string& text, unsigned int style)
{
    return platform::MessageBox(text, "Quorin", style);
}

void ProgramImportContext::Modified() { app_.SetModified(true); }

void ProgramImportContext::ShowValues()
{
    // No page means nothing to redraw: ShowDonationImport runs without one, and so does a menu
    // command while another kind of view is active.
    if (view_ != nullptr) view_->PageHost().RefreshValues();
}

void ProgramImportContext::Continue()
{
    if (view_ != nullptr) view_->Continue();
}

void ProgramImportContext::AskAgain()
{
    if (view_ == nullptr) return;
    view_->update();
    view_->ShowQuestionAgain();
}

void ProgramImportContext::UpdateStates() { app_.States().UpdateViewsForStates(); }

void ProgramImportContext::GoToQuestion(const char* script, const char* question)
{
    app_.Views().GotoMenuQuestion(script, question);
}

void ProgramImportContext::GoToStart() { app_.Views().GotoInterviewQuestion("IV_USStep1", "Q1", 0x401); }

// The result points into the interview manager's current question and is no copy, so read it
// before anything moves the interview on. Null means there is no current question.
const FormRec* ProgramImportContext::QuestionForm()
{
    const stQuestion* question = theInterviewManager.GetCurrentQuestion();
    return question != nullptr ? &question->m_formRec : nullptr;
}

// The forms view showing selects the form; from the interview, where the
// import button is, the forms view opens at the copy next.
void ProgramImportContext::ShowForm(const char* form, int copy)
{
    // The copy number plays no part on this branch: the forms view is asked by form name alone, so
    // a copy of 0 goes through here but is dropped below.
    if (app_.Views().IsFormsViewActive()) {
        app_.Views().ReselectFederalForms({form});
        return;
    }
    CTaxModule* federal = theModuleManager.GetFederalModule();
    if (federal == nullptr || copy <= 0) return;
    TaxApp::FormRequest request;
    request.moduleName = federal->GetName().c_str();
    request.formName = form;
    request.copy = copy;
    app_.History().RecordFormInHistory(request);
}

void ProgramImportContext::RunCommand(int command) { app_.Program().ReturnPages().RunReportCommand(command); }

// The online sign-in goes before the offline one. When neither is there, false comes back and both
// ids keep the values the caller put in.
bool ProgramImportContext::SignedInPreparer(int& firmId, int& preparerId)
{
    const PrepApiClient& online = app_.Prep().GetPrepApiClient();
    if (online.isTokenValid()) {
        firmId = online.getFirmID();
        preparerId = online.getPreparerID();
        return true;
    }
    // Working offline: the ids the offline sign-in holds.
    auto* session = dynamic_cast<ProgramOnlineSession*>(&Tax::OnlineSession());
    // A session of another class makes the cast null and counts as no offline sign-in.
    const OfflineSignIn::ReloginPrompt* offline = session != nullptr ? session->ReloginPrompt() : nullptr;
    if (offline == nullptr) return false;
    firmId = offline->getFirmID();
    preparerId = offline->getPreparerID();
    return true;
}

bool ProgramImportContext::Quiet() const { return app_.IsNoPromptMode(); }

void ProgramImportContext::SetQuiet(bool quiet) { app_.SetBatchOperation(quiet); }

// --- the rows ---

void ProgramImports::OnPageButton(CTaxView& view, const std::string& name, const std::string& /*script*/)
{
    // The button's name goes along so that the import can read it through Button(); a run from a
    // menu command has an empty one.
    if (const ImportList::ImportRow* row = ImportList::FindByButton(name)) {
        Start(*row, &view, name);
        return;
    }
    const PageRequests::ButtonMatch match = PageRequests::FindButton(name);
    // A button that the page buttons' table does not know either is named to the user by its own
    // name.
    ProgramAvailability::NotAvailable(match.row != nullptr ? match.row->function : name,
                                      PageRequests::ButtonRoleName(PageRequests::ButtonRole::Imports));
}

bool ProgramImports::RunCommand(int command)
{
    const ImportList::ImportRow* row = ImportList::FindByCommand(command);
    if (row == nullptr) return false;
    // The cast is null when the active view is not the interview, and the import still runs, only
    // without a page. True means that a row has the command, even if Start then stops at one of
    // its checks.
    Start(*row, dynamic_cast<CTaxView*>(app_.Views().GetActiveView()), {});
    return true;
}

bool ProgramImports::CommandEnabled(int command)
{
    const ImportList::ImportRow* row = ImportList::FindByCommand(command);
    if (row == nullptr || row->import == nullptr) return false;
    // Built just to ask the import, with neither page nor button, so an Enabled method cannot
    // count on either.
    ProgramImportContext context(app_, nullptr, {});
    return row->import->Enabled(context);
}

std::string ProgramImports::NoReturnText(const char* title)
{
    return std::string(title) + " brings its data into the open return: start or open a return first.";
}

void ProgramImports::Start(const ImportList::ImportRow& row, CTaxView* view, const std::string& button)
{
    if (row.import == nullptr) return;
    // Asked before the feature and the right, so without a return the user hears about that first
    // and no right is checked.
    if (app_.CurrentReturnType() == TaxApp::IAppReturn::kNone || theModuleManager.GetFederalModule() == nullptr) {
        platform::MessageBox(NoReturnText(row.name()), "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    // A null feature or a right of 0 means the row sets no such condition.
    if (row.feature != nullptr && !ProgramAvailability::FeatureOn(app_, row.feature)) return;
    if (row.right != 0 && !Tax::PreparerData().CheckPrepUserRight(row.right, true)) return;
    ProgramImportContext context(app_, view, button);
    row.import->Run(context);
}

int ProgramImports::ShowDonationImport(CTaxApp& app)
{
    ProgramImportContext context(app, nullptr, {});
    // The dialog is called directly, not through a row and Start, and its yes or no becomes the
    // dialog result callers expect.
    return DonationImport::ShowDialog(context) ? platform::IDOK : platform::IDCANCEL;
}

bool ProgramImports::ImportOfxResponse(const std::string& response)
{
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(&theModuleManager, response);
    // Only a refusal of the whole hand-over counts as failure here.
    if (!result.refused) return true;
    Tax::Log(2, ("ProgramImports::ImportOfxResponse: " + result.error).c_str());
    // The error text stands between the fixed opening and a full stop, so it should be a phrase
    // without its own end mark.
    platform::MessageBox(std::string(kDocumentsRefused) + result.error + ".", "Quorin",
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}
