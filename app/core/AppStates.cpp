// The states of the open return: the state offer and the preparer's
// auto-attached states, the per-state menu items and the Return menu's state
// commands.
#include "app/core/AppStates.h"

#include <QAction>
#include <QMenu>

#include "forms/window/CFormWnd.h"
#include "app/core/AppReturnMenu.h"
#include "app/core/StartupObjects.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "modules/states/CAddStates.h"
#include "modules/states/CNoStateDlg.h"
#include "modules/states/CResetStateDataDlg.h"
#include "modules/states/StateDialogHost.h"
#include "modules/states/StateRecords.h"
#include "online/http/UrlBuilder.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/MessageMapBuilder.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

constexpr const char* kInterview = "IV_USInterview";
// Passed as the hint to UpdateAllViews by UpdateViewsForStates; the views tell a change of states
// from other updates by this number, so it has to stay in step with them.
constexpr int kViewsStatesChanged = 4;

// Answers for a program without an interview or forms view.
class NoViewsStateHost final : public IStateDialogHost {
public:
    void MarkReturnModified() override
    {
        // A cross-cast from the application object to its return interface. With no application,
        // or one that does not implement IAppReturn, the cast gives null and nothing is marked.
        if (auto* app = dynamic_cast<TaxApp::IAppReturn*>(platform::ui::Application::Instance())) app->SetModified(true);
    }
    bool InterviewViewCurrent() override { return false; }
    int CurrentQuestionStep() override { return 0; }
    int NewestHistoryQuestionModule() override { return -1; }
    int CurrentInterviewModule() override { return 1; }
    bool FormsViewCurrent() override { return false; }
    int ShownFormModule() override { return 0; }
    bool HasOpenForms(CTaxModule&) override { return false; }
    void RefreshStateStep(bool) override {}
    void ShowProgramHelp() override {}
};

// The count includes one module that is not a state: the loops over states in this file start at
// index 2. Callers therefore compare with 1, not 0, to learn whether a state module is loaded.
int LoadedModules()
{
    return theModuleManager.GetModuleCount();
}

}  // namespace

// Callers get a reference and need no null check. Without a host set, they share one fallback
// object, built on first use, whose answers report no current interview or forms view.
IStateDialogHost& AppStates::StateDialogHost()
{
    static NoViewsStateHost fallback;
    return stateDialogHost_ != nullptr ? *stateDialogHost_ : fallback;
}

void AppStates::UpdateViewsForStates()
{
    if (platform::ui::Document* document = return_.GetActiveDocument())
        document->UpdateAllViews(nullptr, kViewsStatesChanged);
}

// --- what the return holds of its states ---

bool AppStates::IsStateDisplayed(const std::string& stateCode) const
{
    Tax::xstring displayed;
    if (theDataManager.GetString("States Displayed", displayed) != 1) return false;
    // The list was kept in a 255-character area: anything longer is cut.
    const std::string list = std::string(displayed.c_str()).substr(0, 255);
    // The list is two-letter codes run together, so the search steps by two and matches whole
    // codes only: in "NYCA" it compares "NY" and "CA", never the "YC" across them. After a cut at
    // 255 characters, 127 codes are compared and the odd last character is ignored.
    for (std::size_t at = 0; at + 2 <= list.size(); at += 2)
        if (list.compare(at, 2, stateCode) == 0 && stateCode.size() == 2) return true;
    return false;
}

bool AppStates::AnyStateActive() const
{
    // Module indexes count from 1, so the last one equals the count and the loop includes it. An
    // index without a module is skipped here, whereas AllStatesActive takes it as a state that is
    // not active.
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index)
        if (const CTaxModule* module = theModuleManager.GetModuleAt(index); module && module->IsActive()) return true;
    return false;
}

bool AppStates::AllStatesActive() const
{
    // Without this test a return with no state modules would pass through the loop below zero
    // times and be reported as having all its states active.
    if (theModuleManager.GetModuleCount() <= 1) return false;
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index) {
        const CTaxModule* module = theModuleManager.GetModuleAt(index);
        if (!module || !module->IsActive()) return false;
    }
    return true;
}

// --- the per-state menu items ---

void AppStates::StateExtension(int position)
{
    // The position counts active modules, not loaded ones, in keeping with the submenus, which
    // list active states only.
    CTaxModule* module = theModuleManager.GetActiveModuleAt(position);
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (!module) {
        // With no state at this position the user is sent to choose one: the command comes back
        // through the message map to OnSelectState.
        if (frame) frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::SelectState);
        return;
    }
    if (!roles_.Program().MainWindow().MayLeaveActiveView(0, 1)) return;
    roles_.Views().GotoInterviewQuestion("IV_USExtension", std::string("File") + module->GetName().c_str());
}

// The form's name is the module's name followed by the suffix, so a module named XX with
// "WPrepCBF" opens XXWPrepCBF. The history flag is handed on unchanged; the charge-by-form page
// passes false, the client letter true.
void AppStates::OpenStateForm(int position, const char* formSuffix, bool addHistory)
{
    CTaxModule* module = theModuleManager.GetActiveModuleAt(position);
    if (!module) {
        if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
            frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::SelectState);
        return;
    }
    const std::string name = module->GetName().c_str();
    roles_.Views().OpenForm(TaxApp::FormRequest{name, name + formSuffix, 1, addHistory});
}

void AppStates::OpenStateChargeByForm(int position)
{
    OpenStateForm(position, "WPrepCBF", false);
}

void AppStates::OpenStateClientLetter(int position)
{
    OpenStateForm(position, "WPrepCltr", true);
}

void AppStates::StatePaperFiling(int position)
{
    // Asked before the module is looked up, so a view that may not be left also holds back the
    // state selection. StateExtension asks only once it has found a module.
    if (!roles_.Program().MainWindow().MayLeaveActiveView(0, 1)) return;
    CTaxModule* module = theModuleManager.GetActiveModuleAt(position);
    if (module == nullptr) {
        OnSelectState();
        return;
    }
    roles_.Views().GotoMenuQuestion("IV_" + std::string(module->GetName().c_str()) + "Paper", "Step1");
}

// --- the Return menu's state commands ---

void AppStates::OnSelectState()
{
    if (LoadedModules() > 1)
        RunAddStatesDialog(false);
    else
        DisplayNoStateDlg(0, 1);
}

int AppStates::RunAddStatesDialog(bool newState)
{
    CAddStates dialog(theModuleManager, StateDialogHost(), app_.GetMainWnd());
    dialog.m_bNewState = newState ? 1 : 0;
    // Form windows closed while states are added keep their copies.
    CFormWnd::SetAddingStates(true);
    const int result = dialog.DoModal();
    // The flag is static and so holds for all form windows, not just those of this dialog. Any new
    // way out between the two calls must clear it too, or later closings would be treated as part
    // of adding states.
    CFormWnd::SetAddingStates(false);
    if (result == platform::IDOK) {
        roles_.Views().RefreshFormsTree();
        UpdateViewsForStates();
    }
    return result;
}

void AppStates::OnResetStateData()
{
    if (LoadedModules() <= 1) {
        DisplayNoStateDlg(0, 1);
        return;
    }
    CResetStateDataDlg dialog(theModuleManager, StateDialogHost(), app_.GetMainWnd());
    dialog.DoModal();
    // Runs whatever the dialog returned, unlike RunAddStatesDialog, which refreshes the views only
    // after OK.
    UpdateViewsForStates();
}

void AppStates::OnStateAlerts()
{
    if (LoadedModules() <= 1) {
        DisplayNoStateDlg(0, 1);
        return;
    }
    // With state modules loaded but none active, the offer is made and the command ends there,
    // even if a state was just attached. OnStateForms and OnStateQa carry on after the same offer.
    if (!AnyStateActive()) {
        DisplayNoStateDlg(1, 0);
        return;
    }
    AppReturnMenu::ClearAlertsFromInterview();
    roles_.Views().GotoMenuQuestion("IV_USStateAlerts", "Intro");
}

void AppStates::OnStateForms()
{
    if (LoadedModules() <= 1) {
        DisplayNoStateDlg(0, 1);
        return;
    }
    if (!AnyStateActive()) DisplayNoStateDlg(1, 0);
    // The Forms command's own road.
    app_.OnCmdMsg(ProgramCommand::Forms, platform::ui::CmdCode::Command, nullptr);
}

void AppStates::OnStateQa()
{
    if (LoadedModules() <= 1) {
        DisplayNoStateDlg(0, 1);
        return;
    }
    if (AnyStateActive()) {
        roles_.Views().GotoMenuQuestion(kInterview, "StateQnA");
        return;
    }
    DisplayNoStateDlg(1, 0);
    // The offer may have attached states.
    roles_.Views().GotoMenuQuestion(kInterview, theModuleManager.GetActiveModuleCount() > 1 ? "StateQnA" : "Step4NoState");
}

void AppStates::OnCityExtension()
{
    roles_.Views().GotoMenuQuestion("IV_USExtension", "FileNYC");
}

void AppStates::OnUpdateStateSubMenu(platform::ui::CmdUI& ui)
{
    // The work below needs a submenu to fill; an update for a plain menu item ends here.
    if (!ui.IsSubMenu() || ui.SubMenu() == nullptr) return;
    QMenu& menu = *ui.SubMenu();
    const platform::ui::CommandId first = ui.Id();
    // The items are rebuilt on each update, so states attached or removed since the last one show
    // correctly.
    menu.clear();
    int appended = 0;
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index) {
        const CTaxModule* module = theModuleManager.GetModuleAt(index);
        if (module == nullptr || module->IsActive() == 0) continue;
        const std::string title = StateRecords::ModuleTitle(*module);
        // A skipped state does not raise the counter, so New York gets the id first + 0, which is
        // CityExtension itself and leads to OnCityExtension. The match is on the displayed title:
        // a changed title would leave this menu with "N/A".
        if (first == ProgramCommand::CityExtension && title != "New York") continue;
        // Each state's own letter, for the keyboard.
        platform::ui::MenuResources::AppendCommand(menu, first + appended,
                                                   platform::ui::MenuResources::WithFreeMnemonic(menu, title));
        // Ids run without gaps over the listed states. With three states loaded and the second
        // inactive, the first gets first + 0 and the third first + 1.
        ++appended;
    }
    if (appended > 0) return;
    if (first == ProgramCommand::CityExtension) {
        if (QAction* none = platform::ui::MenuResources::AppendCommand(menu, first, "N/A")) none->setEnabled(false);
    } else {
        // This item takes the range's first id, the same one the first active state would have.
        platform::ui::MenuResources::AppendCommand(menu, first, "&Select state...");
    }
}

// --- the state offer ---

bool AppStates::IsNoIncomeTaxState(const std::string& code)
{
    // The comparison is case-sensitive and the codes are capitals, so the caller converts the
    // client's state first.
    for (const char* state : {"AK", "TX", "WA", "FL", "SD", "TN", "NV", "WY"})
        if (code == state) return true;
    return false;
}

// Two separate jobs. A nonzero autoAttach attaches the preparer's states or, with that preference
// off, opens the add-states dialog; showAlways is not looked at then. With autoAttach 0 the notice
// about missing states is shown, and showAlways 1 skips the test of the client's state.
void AppStates::DisplayNoStateDlg(int autoAttach, int showAlways)
{
    if (autoAttach != 0) {
        const Tax::PrepPreferences prefs = Tax::PreparerData().GetPrepPrefs("AppStates::DisplayNoStateDlg");
        if (prefs.stateAutoAttach) {
            // Codes are read in pairs: "NYCA" activates NY and CA. A code without a loaded module
            // is passed over, as is an odd last character.
            for (std::size_t at = 0; at + 2 <= prefs.autoAttachStates.size(); at += 2)
                if (CTaxModule* module = theModuleManager.FindModule(prefs.autoAttachStates.substr(at, 2).c_str()))
                    module->SetActive(1);
            return;
        }
        RunAddStatesDialog(false);
        return;
    }
    CTaxModule* federal = theModuleManager.GetFederalModule();
    // Without a federal module the state is empty, which is not in the list of no-tax states, so
    // the notice is not held back on that account.
    const std::string clientState =
        federal != nullptr ? AsciiUpper(std::string(federal->GetNamedTextString("ClientState").c_str())) : std::string();
    if (showAlways == 0 && IsNoIncomeTaxState(clientState)) return;
    // Holds even with showAlways set: a 990 return gets no notice.
    if (return_.IsReturnType(TaxApp::IAppReturn::k990)) return;
    const DisabledFeatures* features = theModuleManager.GetDisabledFeatures();
    // Without a feature table nothing counts as disabled. The test runs once to build the dialog
    // and again after the answer, so the command follows the feature's state at that moment.
    const auto installOffered = [&] { return features == nullptr || !features->isFeatureDisabled("ADDSTATE"); };
    CNoStateDlg notice(installOffered(), app_.GetMainWnd());
    const int answer = notice.DoModal();
    if (answer == CNoStateDlg::kInstallState) {
        if (installOffered())
            services_.PostCommand(ProgramCommand::InstallState);
        else
            roles_.Online().FeatureAvailable("ADDSTATE");
    } else if (answer == CNoStateDlg::kReleaseDates) {
        const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
        UrlBuilder(1,
                   std::string("tax_redirect.asp?link=PREPRELEASEDATES_16&product=") +
                       (product != nullptr ? product->getProductType() : ""),
                   true, false);
    }
}

void AppStates::AddStates()
{
    if (LoadedModules() <= 1) return;
    // With auto-attach on, the user is not asked: pending states are attached, and the views are
    // refreshed only if at least one was.
    if (StateRecords::AutoAttachOn(theModuleManager)) {
        if (StateRecords::AttachPendingStates(theModuleManager) > 0) UpdateViewsForStates();
        return;
    }
    const std::string offered = StateRecords::ReadStatesDisplayed(theModuleManager);
    for (int index = 2; index <= LoadedModules(); ++index) {
        const CTaxModule* module = theModuleManager.GetModuleAt(index);
        if (module == nullptr || module->IsActive() != 0) continue;
        const std::string code = StateRecords::ModuleStateCode(*module);
        // The first inactive state not yet offered opens the dialog, and the loop ends, so it
        // opens at most once per call. With "NYCA" already offered, an inactive NJ opens it, while
        // an inactive CA does not. Modules without a code are passed over.
        if (!code.empty() && !StateRecords::ListHasCode(offered, code)) {
            RunAddStatesDialog(false);
            return;
        }
    }
}

void AppStates::AutoAttachStates()
{
    const Tax::PrepPreferences prefs = Tax::PreparerData().GetPrepPrefs("AppStates::AutoAttachStates");
    if (!prefs.stateAutoAttach) {
        // The preference is off on this path, so the call leads to the add-states dialog, not to
        // attaching. The switch is stored as off only after that dialog has closed.
        if (LoadedModules() > 1) DisplayNoStateDlg(1, 0);
        StateRecords::SetAutoAttach(theModuleManager, false);
        return;
    }
    StateRecords::SetAutoAttach(theModuleManager, true);
    std::string pending;
    StateRecords::ReadAutoAttachStates(theModuleManager, pending);
    for (std::size_t at = 0; at + 2 <= prefs.autoAttachStates.size(); at += 2) {
        const std::string code = prefs.autoAttachStates.substr(at, 2);
        // A loaded state becomes active at once; one that is not loaded joins the pending list,
        // without duplicates. With preferences "NYCA", only NY loaded and nothing pending, NY is
        // activated and "CA" is stored; a second run leaves the list at "CA".
        if (CTaxModule* module = theModuleManager.FindModule(code.c_str())) {
            module->SetActive(1);
            UpdateViewsForStates();
        } else if (!StateRecords::ListHasCode(pending, code)) {
            pending += code;
        }
    }
    // The pending list is kept as it is, without a terminating zero.
    if (Tax::DesktopDataManager* store = theModuleManager.GetDataManager())
        store->SetData(StateRecords::kAutoAttachStateKey, pending.data(), pending.size());
}

const platform::ui::MessageMap& AppStates::GetMessageMap() const
{
    // Built once, on the first call, and shared by all objects of the class. The five submenus use
    // one update handler, which tells them apart by the command id. The methods taking a position
    // have no entry here.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppStates>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::SelectState, &AppStates::OnSelectState)
            .ON_COMMAND(ProgramCommand::ResetStateData, &AppStates::OnResetStateData)
            .ON_COMMAND(ProgramCommand::StateAlerts, &AppStates::OnStateAlerts)
            .ON_COMMAND(ProgramCommand::StateForms, &AppStates::OnStateForms)
            .ON_COMMAND(ProgramCommand::StateQa, &AppStates::OnStateQa)
            .ON_COMMAND(ProgramCommand::CityExtension, &AppStates::OnCityExtension)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::CityExtension, &AppStates::OnUpdateStateSubMenu)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::StateExtensionFirst, &AppStates::OnUpdateStateSubMenu)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::StatePaperFirst, &AppStates::OnUpdateStateSubMenu)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::StateChargeByFormFirst, &AppStates::OnUpdateStateSubMenu)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::StateClientLetterFirst, &AppStates::OnUpdateStateSubMenu)
            .Build();
    return map;
}
