// The application's views (which one the main window shows, and the switch
// between them), the menus that go with them, and the small operations the
// commands and views share.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cctype>

#include "app/core/CTaxApp.h"
#include "app/core/CTaxTemplate.h"
#include "app/core/StartupObjects.h"
#include "document/backupui/CAutoSaveDlg.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "document/taxdoc/ReturnFiles.h"
#include "efile/device/DeviceIdentifier.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "interview/pages/navigation/HistoryWalk.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"

using platform::ui::AFX_IDW_PANE_FIRST;
using platform::ui::AFX_IDW_STATUS_BAR;
using platform::ui::AFX_IDW_TOOLBAR;
using platform::ui::WM_COMMAND;

namespace {

// The forms explorer bar of the main frame.
constexpr int kExplorerBarId = 0xE80C;
// Tab selection and master data of the client manager; a return was created
// or opened (to the main frame); the form instructions command.

constexpr const char* kHomeScript = "IV_USInterview";
// OnGoHome joins this to kHomeScript with an underscore and compares "IV_USInterview_Step1" with
// the view's current question.
constexpr const char* kHomeQuestion = "Step1";
constexpr const char* kModifiedQuestion =
    "The currently-open return has been modified.\n\nWould you like to save the changes?";

// Must stay in lower case, because it is compared with text that PlainItemText has already
// lowered.
constexpr const char* kAlterProductItem = "alter product";

// The item's text without mnemonic marks and accelerator, lower case.
std::string PlainItemText(const QAction& action)
{
    std::string text = action.text().toStdString();
    // A text without a tab gives npos, so substr keeps all of it. "&Alter Product\tCtrl+P" becomes
    // "&Alter Product" here and "alter product" at the end.
    text = text.substr(0, text.find('\t'));
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    AsciiMakeLower(text);
    return text;
}

}  // namespace

// Upload EFile, HTML PreProcessor, Federal XML EFile, State XML EFile, IV
// Question Debug Info, State Bank Custom Flds, Load Script, Decrypt Log
// Files, TaxFeatures.txt Test, Load Question.
const platform::ui::CommandId CTaxApp::kDeveloperCommands[10] = {3333, 3460, 3566,  3567, 32807,
                                                                 3682, 3372, 3703, 33226, 3750};

// --- the view switch ---

platform::ui::View* CTaxApp::GetActiveView() const
{
    const platform::ui::FrameWindow* frame = GetMainWnd();
    return frame ? frame->GetActiveView() : nullptr;
}

// Null both when there is no main window and when the window has no active document, so callers
// test the result before they use it.
platform::ui::Document* CTaxApp::GetActiveDocument() const
{
    const platform::ui::FrameWindow* frame = GetMainWnd();
    return frame ? frame->GetActiveDocument() : nullptr;
}

bool CTaxApp::IsViewActive(ViewKind kind) const
{
    const platform::ui::View* view = GetActiveView();
    return view && Views().IsViewOf(kind, *view);
}

void CTaxApp::SwitchView(ViewKind kind)
{
    SwitchViewTo(ViewFactoryOf(kind), kind == ViewKind::ClientManager, kind == ViewKind::Report);
}

// An empty factory stands for the client manager. Any other factory is passed with both flags off,
// so the toolbar is shown, the explorer bar is hidden and the client manager cache is not used for
// the new view.
void CTaxApp::SwitchView(const platform::ui::SingleDocTemplate::ViewFactory& makeView)
{
    if (!makeView)
        SwitchView(ViewKind::ClientManager);
    else
        SwitchViewTo(makeView, false, false);
}

// Hides the old view, makes or reuses the new one, and only then disposes of the old one, so a
// failure can still be undone. The client manager is not destroyed on leaving: it is kept hidden
// in cachedClientManager and comes back as the same object. Other views are destroyed when they
// are left.
void CTaxApp::SwitchViewTo(const platform::ui::SingleDocTemplate::ViewFactory& makeView, bool toClientManager,
                           bool toReport)
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame) return;
    platform::ui::View* oldView = frame->GetActiveView();
    // Read before anything changes, since the answer decides at the end whether the old view is
    // cached or destroyed.
    const bool fromClientManager = oldView && IsClientManagerActive();
    // Shown again, the client manager stays the same view.
    if (toClientManager && fromClientManager) return;

    platform::ui::CreateContext context;
    context.currentDoc = GetActiveDocument();
    context.docTemplate = GetDocTemplate();
    // With no active document in the frame, the new view is attached to the one the template
    // holds.
    if (!context.currentDoc && context.docTemplate) context.currentDoc = context.docTemplate->GetDocument();
    if (oldView) {
        oldView->ShowWindow(platform::ui::SW_HIDE);
        // The old view gives up its pane ID so that the new view can take AFX_IDW_PANE_FIRST. Two
        // views with that ID would compete for the same place in the layout.
        oldView->SetDlgCtrlID(0);
    }
    platform::ui::View* newView = nullptr;
    bool made = false;
    // The factory is used for the client manager only while no hidden one is cached.
    if (toClientManager && cachedClientManager) {
        newView = cachedClientManager;
        newView->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    } else {
        context.newView = makeView;
        if (context.newView) newView = frame->CreateView(context, AFX_IDW_PANE_FIRST);
        // Stays false for a reused view, which keeps OnInitialUpdate from being run on it again
        // below.
        made = newView != nullptr;
    }
    if (!newView) {
        // Nothing to show instead: the old view stays rather than an empty window.
        if (oldView) {
            oldView->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
            oldView->ShowWindow(platform::ui::SW_SHOW);
        }
        Tax::Log(2, "CTaxApp::SwitchView the new view could not be made");
        return;
    }
    // This and the clearing of the cache further down cannot both happen in one call, because
    // going from the client manager to itself has already returned.
    if (fromClientManager) cachedClientManager = oldView;
    newView->ShowWindow(platform::ui::SW_SHOW);
    // The new view becomes active before the old one is destroyed, so the frame is not left
    // pointing at a destroyed view.
    frame->SetActiveView(newView, true);
    if (oldView && !fromClientManager) oldView->DestroyWindow();  // leaves its document as it goes
    // The client manager is the active view again, and the cache holds it only while it is hidden.
    if (toClientManager) cachedClientManager = nullptr;

    frame->ShowControlBar(AFX_IDW_TOOLBAR, !toClientManager);
    frame->ShowControlBar(kExplorerBarId, toReport);
    frame->RecalcLayout(true);
    // Runs after the bars and the layout are settled, so a newly made view initialises itself in
    // its final place.
    if (made) newView->OnInitialUpdate();
    frame->OnUpdateFrameTitle(true);
}

// Returns the caller's own vector for convenience. It is cleared first, so outside the client
// manager the result is empty rather than left over from an earlier call.
std::vector<Tax::PracticeClient>& CTaxApp::GetSelectedClients(std::vector<Tax::PracticeClient>& out) const
{
    out.clear();
    if (IsClientManagerActive()) out = Views().SelectedClients(*GetActiveView());
    return out;
}

// --- menus ---

int CTaxApp::ClientManagerMenuId(bool edition10, bool onlineStorage)
{
    // Edition 10 takes precedence: with both arguments true, the edition's menu is chosen and
    // online storage makes no difference.
    return edition10 ? kClientManagerMenuEdition10 : onlineStorage ? kClientManagerMenuOnline : kClientManagerMenu;
}

void CTaxApp::SetReturnMenu()
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame) return;
    // May be null. The tests below then count as "not that edition", and the return type's menu is
    // chosen without edition variants.
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    const int menuId = ReturnMenuId(CurrentReturnType(), product && product->isEdition(10), IsPrepOnline(),
                                    product && product->isEdition(6));
    if (!frame->LoadMenu(menuId)) {
        // An edition without menus of its own keeps the return type's usual
        // ones rather than the client manager's.
        const int usual = ReturnMenuId(CurrentReturnType(), false, false, false);
        Tax::Log(2, ("CTaxApp::SetReturnMenu menu resource " + std::to_string(menuId) + " not found; " +
                     std::to_string(usual) + " instead")
                        .c_str());
        // When the usual menu is the one that has just failed, it is not tried a second time, only
        // logged.
        if (usual == menuId || !frame->LoadMenu(usual))
            Tax::Log(2, ("CTaxApp::SetReturnMenu menu resource " + std::to_string(usual) + " not found").c_str());
    }
    RemoveDeveloperMenuItems(true);
}

// Has to run after each LoadMenu, since a freshly loaded menu contains these items again. The
// popup is found by its place in the menu bar, so adding or moving a top-level menu means changing
// the positions here.
void CTaxApp::RemoveDeveloperMenuItems(bool returnMenu)
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame) return;
    const QList<QAction*> popups = frame->menuBar()->actions();
    // Counted from zero: the eighth popup of the return menu, or the fifth of the client
    // manager's.
    const int position = returnMenu ? 7 : 4;
    if (position >= popups.size() || !popups[position]->menu()) return;
    QMenu& help = *popups[position]->menu();
    // actions() returns a list of its own, so taking items out of the menu does not disturb the
    // loop.
    for (QAction* item : help.actions()) {
        // Empty for an item that carries no command ID. Such an item can still be matched by its
        // text.
        const std::optional<platform::ui::CommandId> id = platform::ui::MenuResources::CommandIdOf(*item);
        const bool developer =
            id && std::find(std::begin(kDeveloperCommands), std::end(kDeveloperCommands), *id) !=
                      std::end(kDeveloperCommands);
        // The product switch of the developer builds goes too, whatever its id.
        if (developer || PlainItemText(*item) == kAlterProductItem) {
            help.removeAction(item);
            // removeAction only detaches the item from the menu and does not free it.
            delete item;
        }
    }
}

// --- the client manager ---

bool CTaxApp::ShowClientManager(bool noHistory, bool clientsTab, bool reportsTab, bool documentsTab,
                                bool appointmentsTab)
{
    // Gives false only when the user cancels the question about unsaved changes. Callers take that
    // as a refusal and stop. A missing main window or a view that could not be made still gives
    // true, so callers that need the view check for it themselves.
    platform::ui::FrameWindow* frame = GetMainWnd();
    const bool startupDone = MainWindow().IsStartupDone();
    // Until start-up is done the question is not asked, even if the document is already marked as
    // modified.
    if (platform::ui::Document* document = GetActiveDocument(); startupDone && document && document->IsModified()) {
        const int answer = platform::MessageBox(kModifiedQuestion, GetAppName(),
                                                platform::MB_YESNOCANCEL | platform::MB_ICONINFORMATION);
        if (answer == platform::IDCANCEL) return false;
        if (answer == platform::IDYES) {
            // Sent rather than posted, so the save command is handled before the menu and the view
            // change.
            if (frame) frame->SendMessage(WM_COMMAND, platform::ui::ID_FILE_SAVE);
        } else {
            // Declining the save drops the mark on the document and the federal module, so the
            // same changes are not asked about again.
            SetModified(false);
        }
    }
    MainWindow().DismissCalendar();
    if (!frame) return true;

    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    const int menuId = ClientManagerMenuId(product && product->isEdition(10), IsPrepOnline());
    // A missing menu is only logged. The view is still switched, under whatever menu the frame
    // has.
    if (!frame->LoadMenu(menuId))
        Tax::Log(2, ("CTaxApp::ShowClientManager menu resource " + std::to_string(menuId) + " not found").c_str());
    frame->ShowControlBar(AFX_IDW_STATUS_BAR, false);

    const bool anyTab = clientsTab || appointmentsTab || reportsTab || documentsTab;
    // The tab order differs from the parameter order: appointments come last in the signature but
    // are tab 1. If several flags are set, the first in this chain wins, so reports with documents
    // gives 2. With none set the value is -1, which anyTab keeps from being sent.
    const int tab = clientsTab ? 0 : appointmentsTab ? 1 : reportsTab ? 2 : documentsTab ? 3 : -1;
    if (IsClientManagerActive()) {
        // If the client manager is already showing and no tab was asked for, the user's current
        // tab is left alone. This path adds no history entry, whatever noHistory says.
        if (anyTab) {
            platform::ui::View* view = GetActiveView();
            view->SendMessage(WindowMessage::ClientManagerTab, static_cast<platform::ui::WPARAM>(tab));
            view->SendMessage(WindowMessage::ShowClientTab, static_cast<platform::ui::WPARAM>(tab));
        }
        RemoveDeveloperMenuItems(false);
        return true;
    }

    SwitchView(ViewKind::ClientManager);
    // Fetched again after the switch, and checked, because SwitchViewTo keeps the old view when
    // the new one cannot be made.
    platform::ui::View* view = GetActiveView();
    if (view && IsClientManagerActive()) {
        // Without a requested tab, the one stored in the profile is used, or tab 0 if nothing is
        // stored.
        const int shownTab = anyTab ? tab : GetProfileInt("CLIENTMGR", "LASTPREPCMTAB", 0);
        view->SendMessage(WindowMessage::ShowClientTab, static_cast<platform::ui::WPARAM>(shownTab));
        view->update();
        frame->RecalcLayout(true);
        if (!noHistory) AddHistory(CHistory(CHistory::kClientManager, "Client Manager"));
    }
    RemoveDeveloperMenuItems(false);
    return true;
}

// --- operations shared by the commands ---

bool CTaxApp::SwitchProductKeepingModules(int returnType)
{
    // Nothing is unloaded when the type is already current.
    if (returnType == CurrentReturnType()) return true;
    // A switch unloads every module first: a type that is not installed
    // would leave the program with none.
    if (!ModuleDesktop::IsCalcModuleInstalled("FED", returnType)) {
        Tax::Log(2, ("CTaxApp::SwitchProduct return type " + std::to_string(returnType) + " is not installed").c_str());
        return false;
    }
    const int previous = CurrentReturnType();
    if (SwitchProduct(returnType)) return true;
    // Tries to bring the former type back so the program is not left without modules. The result
    // is still false, since the requested type is not the current one. With kNone there was
    // nothing to go back to.
    if (previous != kNone && !SwitchProduct(previous))
        Tax::Log(2, "CTaxApp::SwitchProduct the previous return type could not be loaded again");
    return false;
}

// Gives 0 when no wizard is installed or when the user cancels leaving the return; otherwise the
// wizard's own result.
int CTaxApp::RunBackupRestoreWizard(bool backup)
{
    if (!Pages().HasBackupRestoreWizard()) {
        Tax::Log(2, "CTaxApp::RunBackupRestoreWizard no backup wizard is installed");
        return 0;
    }
    // The wizard runs over the client manager's clients tab, and this visit is kept out of the
    // history.
    if (!ShowClientManager(true, true)) return 0;
    const int result = Pages().RunBackupRestoreWizard(backup);
    // Only a finished wizard refreshes the views; after any other result they are left as they
    // are.
    if (result == kWizardFinish)
        if (platform::ui::Document* document = GetActiveDocument()) document->UpdateAllViews(nullptr, 8);
    return result;
}

void CTaxApp::OpenMasterForms(int returnType, int kind)
{
    // Checked first, so a user without the right is neither asked about unsaved changes nor taken
    // out of the return.
    if (!Tax::PreparerData().CheckPrepUserRight(16, true)) return;
    if (!ShowClientManager()) return;
    // Comes after the question about unsaved changes, because switching the product unloads the
    // modules that hold the open return's data.
    if (!SwitchProductKeepingModules(returnType)) return;
    // Master forms and master information share this message: the first parameter is 1 here and 0
    // in OpenMasterInformation, and tells the view how to read the second.
    if (platform::ui::View* view = GetActiveView()) view->PostMessage(WindowMessage::MasterData, 1, kind);
}

void CTaxApp::OpenMasterInformation(int page)
{
    // Only page 3 needs the right. The others open without this check.
    if (page == 3 && !Tax::PreparerData().CheckPrepUserRight(0, true)) return;
    if (!ShowClientManager()) return;
    if (platform::ui::View* view = GetActiveView()) view->PostMessage(WindowMessage::MasterData, 0, page);
}

void CTaxApp::ShowTaxSummary(const std::string& stateAbbreviation)
{
    if (!IsInterviewViewActive()) ReturnToInterview();
    // ReturnToInterview reports no result, so the view is tested again before a summary is shown
    // over it.
    if (!IsInterviewViewActive()) return;
    // A 1040 return gets the refund snapshot, and the state abbreviation is not used for it.
    if (Is1040Return()) {
        Pages().ShowRefundSnapshot();
        return;
    }
    std::string stateName;
    Misc::StateAbbreviationToName(stateName, stateAbbreviation.c_str());
    Pages().ShowTaxSummary(stateName);
}

void CTaxApp::ReturnToInterview()
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame) return;
    frame->ShowControlBar(AFX_IDW_STATUS_BAR, false);
    // The newest question before the history position that can still be
    // shown (not glue, its state module active under the same name, its
    // copy still there); else the home question.
    const int index = HistoryWalk::NewestUsableQuestion(theInterviewManager, theModuleManager);
    // The entry and its question are both tested, so an index with no usable entry falls through
    // to the home question.
    if (const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(index); entry != nullptr && entry->question) {
        // Does not go through GotoInterviewQuestion, which refuses any request containing 0x10, as
        // 0x11 does.
        NavigateInterview(*entry->question, 0x11);
        return;
    }
    OnGoHome();
}

void CTaxApp::OnGoHome()
{
    // The comparison ignores case. The view is asked for its question only once it is known to be
    // an interview view, and pressing Home on the home question does nothing.
    if (IsInterviewViewActive() && AsciiUpper(Views().CurrentQuestion(*GetActiveView())) ==
                                       AsciiUpper(std::string(kHomeScript) + "_" + kHomeQuestion))
        return;
    GotoInterviewQuestion(kHomeScript, kHomeQuestion, 1);
}

void CTaxApp::OnQuestionsAndAnswers()
{
    if (!IsInterviewViewActive()) ReturnToInterview();
}

void CTaxApp::OnViewHistory()
{
    // With an empty history the user stays in the current view.
    if (theInterviewManager.GetHistoryCount() == 0) return;
    if (!IsInterviewViewActive()) ReturnToInterview();
    if (platform::ui::Document* document = GetActiveDocument()) document->UpdateAllViews(nullptr, 1);
}

void CTaxApp::StateExtension(int position)
{
    CTaxModule* module = theModuleManager.GetActiveModuleAt(position);
    platform::ui::FrameWindow* frame = GetMainWnd();
    // No state is active at this position, so the command for selecting one is run instead of the
    // extension.
    if (!module) {
        if (frame) frame->SendMessage(WM_COMMAND, ProgramCommand::SelectState);
        return;
    }
    if (!MainWindow().MayLeaveActiveView(0, 1)) return;
    // The question is named after the module: one called "CA" leads to "FileCA".
    GotoInterviewQuestion("IV_USExtension", std::string("File") + module->GetName().c_str());
}

// Builds the form's name from the module's name and the suffix, so "CA" with "WPrepCBF" opens
// "CAWPrepCBF" in module "CA". Without a module at the position, the state selection command is
// sent and no form is opened.
void CTaxApp::OpenStateForm(int position, const char* formSuffix, bool addHistory)
{
    CTaxModule* module = theModuleManager.GetActiveModuleAt(position);
    if (!module) {
        if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->SendMessage(WM_COMMAND, ProgramCommand::SelectState);
        return;
    }
    const std::string name = module->GetName().c_str();
    OpenForm({name, name + formSuffix, 1, addHistory});
}

void CTaxApp::OpenStateChargeByForm(int position)
{
    // Unlike the client letter, this form leaves no history entry.
    OpenStateForm(position, "WPrepCBF", false);
}

void CTaxApp::OpenStateClientLetter(int position)
{
    OpenStateForm(position, "WPrepCltr", true);
}

void CTaxApp::RefreshFormsTree()
{
    if (IsFormsViewActive()) Views().RefreshFormsTree(*GetActiveView());
}

std::string& CTaxApp::GetDefaultHelpTopic(std::string& out)
{
    out = "default";
    return out;
}

int CTaxApp::ShowDonationImport()
{
    return Pages().ShowDonationImport();
}

bool CTaxApp::RunDonationAssistantAgain()
{
    if (ShowDonationImport() != platform::IDOK) return false;
    platform::ui::FrameWindow* frame = GetMainWnd();
    // The command's return value decides the result: zero counts as not run.
    return frame && frame->SendMessage(WM_COMMAND, ProgramCommand::DonationAssistant) != 0;
}

// Switches to the interview if needed and returns its view, or null if the switch failed. Callers
// need no separate check of the view's kind.
platform::ui::View* CTaxApp::InterviewViewForRequest()
{
    if (!IsInterviewViewActive()) SwitchView(ViewKind::Interview);
    return IsInterviewViewActive() ? GetActiveView() : nullptr;
}

bool CTaxApp::GotoInterviewQuestion(const std::string& script, const std::string& question, int flags)
{
    // Requests with any of these bits are turned down before the view is switched, so a refusal
    // leaves the screen unchanged.
    if (flags & (0x10 | 2 | 4)) return false;
    platform::ui::FrameWindow* frame = GetMainWnd();
    platform::ui::View* view = frame ? InterviewViewForRequest() : nullptr;
    if (!view) return false;
    // Moving between the interview's questions comes with the interview
    // pages; the view is told where to start.
    Views().StartQuestion(*view, script, question, flags & 6);
    frame->ShowControlBar(AFX_IDW_STATUS_BAR, false);
    frame->ShowControlBar(AFX_IDW_TOOLBAR, true);
    frame->OnUpdateFrameTitle(true);
    frame->RecalcLayout(true);
    return true;
}

bool CTaxApp::OpenForm(const FormRequest& request)
{
    if (!GetMainWnd()) return false;
    if (!IsFormsViewActive()) SwitchView(ViewKind::Forms);
    // A failed switch leaves another kind of view active, and ShowForm must not be given that one.
    if (!IsFormsViewActive()) return false;
    Views().ShowForm(*GetActiveView(), request);
    // Counted only once the form has been handed to the view, so failed requests do not raise the
    // figure.
    InterfaceStats::Increment(&theDataManager, InterfaceStats::FormsOpened);
    if (request.addHistory) {
        AddHistory(CHistory(CHistory::kFormCopy, request.formName, request.moduleName));
        RecordFormInHistory(request);
    }
    return true;
}

void CTaxApp::AddHistory(const CHistory& entry)
{
    history.push_back(entry);
    // The position moves to the new entry: after the third one is added it is 2.
    historyPosition = static_cast<int>(history.size()) - 1;
    RecordPlaceInHistory(entry);
}

// --- the open return ---

void CTaxApp::NewReturn()
{
    // Stays raised while the document is rebuilt and its views are refreshed, and must be back at
    // 0 on leaving. An early return added in between would leave it set.
    suppressFormInit = 1;
    platform::ui::Document* document = GetActiveDocument();
    if (!document || !document->OnNewDocument())
        platform::MessageBox("Unable to create a new return, please verify there is enough room on your hard drive.",
                             GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
    // Every form copy was replaced: views that show one take the new return's.
    else
        document->UpdateAllViews(nullptr, 0);
    // Filling a new return can mark it as modified. Clearing the mark last means an untouched new
    // return does not prompt for saving.
    SetModified(false);
    suppressFormInit = 0;
}

// The modified state is kept in two places, the document and the federal module, and this keeps
// them in step. The result comes from the module's side; a missing document is simply passed over.
int CTaxApp::SetModified(bool on)
{
    if (platform::ui::Document* document = GetActiveDocument()) document->SetModifiedFlag(on);
    return ModuleAccess::MarkFederalModified(&theModuleManager, on);
}

// Saves only when every condition holds: a return is on screen, automatic saving is on and has
// been asked for, the interface is idle, the document is modified and the name field is filled in.
void CTaxApp::AutoSaveNewReturn()
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame || IsClientManagerActive() || !autoSave) return;
    const bool asked = MainWindow().IsAutoSaveAsked();
    const bool idle = MainWindow().IsInterfaceIdle();
    if (!asked || !idle) return;
    const platform::ui::Document* document = GetActiveDocument();
    if (!document || !document->IsModified()) return;

    // An empty name field reads as a single blank: such a return is never
    // saved on its own.
    CTaxModule* federal = theModuleManager.GetFederalModule();
    // Without a federal module the name is set to the same single blank, so the test below stops
    // the save in that case too.
    const std::string name =
        federal ? std::string(federal->GetNamedTextString(Tax::ReturnNameField(CurrentReturnType())).c_str()) : " ";
    if (name == " ") return;
    // Called before the save, while the document still has the path it had until now.
    CAutoSaveDlg::NoticeUntitledReturn(document->GetPathName());
    frame->SendMessage(WM_COMMAND, platform::ui::ID_FILE_SAVE);
}

void CTaxApp::SetCreateReturnDeviceID()
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    if (!federal) return;
    std::string stored = federal->GetNamedTextString("CreateReturnDeviceID").c_str();
    // An unfilled field can read as a blank, so blanks are removed before the test. " " becomes ""
    // and counts as not set.
    stored.erase(std::remove(stored.begin(), stored.end(), ' '), stored.end());
    // The identifier is written once: a return that already carries one keeps it when it is opened
    // on another device.
    if (!stored.empty()) return;
    // The object is a temporary. Get is static and reads the result afterwards, so Compute has to
    // come first.
    DeviceIdentifier().Compute();
    const std::string identifier = DeviceIdentifier::Get();
    SetBookkeepingText(federal, "CreateReturnDeviceID", identifier);
}

void CTaxApp::ClearCreateReturnDeviceType()
{
    if (CTaxModule* federal = theModuleManager.GetFederalModule())
        SetBookkeepingText(federal, "CreateReturnDeviceType", "0");
}

// The program's bookkeeping is not the user's change: a return that was not
// modified (a new one, one just opened) does not become modified by it.
void CTaxApp::SetBookkeepingText(CTaxModule* module, const char* field, const std::string& text)
{
    const platform::ui::Document* document = GetActiveDocument();
    // Must be read before the field is written, because writing can itself set the mark.
    const bool wasModified = document && document->IsModified();
    ModuleAccess::SetFieldText(module, field, text.c_str(), 1);
    // A return that already had changes by the user keeps its mark, so those changes are still
    // offered for saving.
    if (!wasModified) SetModified(false);
}

void CTaxApp::SetReturnDeviceInfo()
{
    DeviceIdentifier().Compute();
    const std::string identifier = DeviceIdentifier::Get();
    TaxApp::IDeviceRecord& record = Program().DeviceRecord();
    record.RecordDeviceInfo(identifier, record.NetworkInfo());
}

// --- the document template's part ---

void CTaxApp::InstallTaxTemplate()
{
    // A second call does nothing, so the program keeps a single template.
    if (GetDocTemplate()) return;
    // Ownership of the template passes to the application. The client manager is its default view,
    // so that is what a newly made frame starts with.
    AddDocTemplate(std::make_unique<CTaxTemplate>(
        *this, platform::ui::SingleDocTemplate::DocStrings{"Untitled", "Return Files", Tax::ReturnFileExtension(k1040)},
        DocumentFactory(), FrameFactory(), ViewFactoryOf(ViewKind::ClientManager)));
}

void CTaxApp::ShowReturn(bool newReturn, bool existingDocument)
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame) return;
    if (existingDocument) {
        // A preference of 1 selects the interview and any other value the forms view. A new return
        // ignores it.
        const int initialView = Tax::PreparerData().GetPrepPrefs("CTaxTemplate::OpenDocumentFile").initialReturnView;
        // A new return starts on the interview's first question; an opened
        // one in the preparer's preferred view.
        SwitchView(newReturn || initialView == 1 ? ViewKind::Interview : ViewKind::Forms);
        // SwitchView sets the toolbar and the explorer bar but not the status bar, so that one is
        // hidden here.
        frame->ShowControlBar(AFX_IDW_STATUS_BAR, false);
        // The return views carry the return menu; the client manager's Add
        // and Open come here from its own menu.
        SetReturnMenu();
    }
    // The return has been shown once.
    if (!theDataManager.KeyExists("AppWelcome")) theDataManager.SetData("AppWelcome", static_cast<std::int32_t>(1));
    // Only an interview view takes the start question. A return opened with
    // its history shows it as a move in that history, not a new entry: the
    // history's newest entry stays the place the user left.
    const int startFlags = !newReturn && theInterviewManager.GetHistoryCount() > 0 ? 0x10 | 2 : 2;
    // Calls the view directly: GotoInterviewQuestion would refuse these flags, and would also
    // replace a preferred forms view with the interview. The flags are 0x12 for an opened return
    // with history and 2 otherwise.
    if (platform::ui::View* view = GetActiveView()) Views().StartQuestion(*view, kHomeScript, kHomeQuestion, startFlags);
    // The return the template makes at start-up is announced by start-up
    // itself once it is done.
    if (existingDocument) frame->PostMessage(WindowMessage::ReturnOpened, newReturn ? 1 : 0);
}

void CTaxApp::ShowFailedOpen()
{
    // Leaves the user on the home question, switching to the interview first if another view is
    // showing.
    GotoInterviewQuestion(kHomeScript, kHomeQuestion);
    if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->update();
}
