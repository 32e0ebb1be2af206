// The Return menu: the interview's steps, the reviews, the amended return,
// the extension and the state commands, with the state offer and the
// preparer's auto-attached states.
#include <QAction>
#include <filesystem>
#include <system_error>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/FormLocator.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/FormRec.h"
#include "modules/priorimport/PriorYearImport.h"
#include "modules/product/ProductInfo.h"
#include "modules/states/CAddStates.h"
#include "modules/states/CNoStateDlg.h"
#include "modules/states/CResetStateDataDlg.h"
#include "modules/states/StateDialogHost.h"
#include "modules/states/StateRecords.h"
#include "online/http/UrlBuilder.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MenuResources.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CPlanningDlg.h"

namespace {

// Script names and question names are kept apart and joined with an underscore only for the lookup
// in GoToQuestion.
constexpr const char* kInterview = "IV_USInterview";
constexpr int kLink = 1;
constexpr int kViewsStatesChanged = 4;

// Answers for a program without an interview or forms view.
class NoViewsStateHost final : public IStateDialogHost {
public:
    // The one answer here that acts. The cast gives null when there is no application object or it
    // is of another class, and the call then does nothing.
    void MarkReturnModified() override
    {
        if (auto* app = dynamic_cast<CTaxApp*>(platform::ui::Application::Instance())) app->SetModified(true);
    }
    bool InterviewViewCurrent() override { return false; }
    int CurrentQuestionStep() override { return 0; }
    int NewestHistoryQuestionModule() override { return -1; }
    // Module 1 is the federal return; the loops over states in this file start at 2.
    int CurrentInterviewModule() override { return 1; }
    bool FormsViewCurrent() override { return false; }
    int ShownFormModule() override { return 0; }
    bool HasOpenForms(CTaxModule&) override { return false; }
    void RefreshStateStep(bool) override {}
    void ShowProgramHelp() override {}
};

// "AlertsFromIV" of the interview worksheet cleared: the alerts run from the menu.
void ClearAlertsFromInterview()
{
    // A return without the worksheet or the field is left as it is.
    FormLocator interview(&theModuleManager, "USFInterview", 1);
    if (ICalcField* field = interview.GetField("AlertsFromIV", 0)) {
        field->SetCheck(0);
        field->Commit();
    }
}

// Both alert commands run this before they open their question, so the audit form is worked out
// afresh by the time the page shows. An id of 0 stands for a form the module does not have, and
// nothing is recalculated then.
void RecalculateAudit()
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t id = forms != nullptr ? forms->GetFormId("USFAudit") : 0;
    if (ICalcForm* audit = id != 0 ? forms->GetFormCopyAt(id, 1) : nullptr) audit->Recalculate();
}

// The question, or a notice when the program's scripts do not hold it yet
// (no command of the menu passes over in silence).
void GoToQuestion(CTaxApp& app, const std::string& script, const std::string& question)
{
    // The lookup wants the joined key, so "IV_USInterview" and "Step3" are looked up as
    // "IV_USInterview_Step3", while the jump below takes the two parts separately.
    if (!theInterviewManager.QuestionExists(script + "_" + question)) {
        platform::MessageBox("This part of the interview is not available yet in this version of the program.",
                             app.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    app.GotoInterviewQuestion(script, question, kLink);
}

// The federal module is counted too, so the callers read 1 or less as "no state installed".
// Whether a state is active in the return is a separate question, answered by AnyStateActive.
int LoadedModules()
{
    return theModuleManager.GetModuleCount();
}

}  // namespace

// Callers get a usable host in either case, so the dialogs need no null check. The fallback is
// built at the first call and lives until the program ends.
IStateDialogHost& CTaxApp::StateDialogHost()
{
    static NoViewsStateHost fallback;
    return stateDialogHost != nullptr ? *stateDialogHost : fallback;
}

void CTaxApp::UpdateViewsForStates()
{
    if (platform::ui::Document* document = GetActiveDocument())
        document->UpdateAllViews(nullptr, kViewsStatesChanged);
}

// More than a query: when the feature is switched off it puts up the planning notice, so it
// belongs in answer to a user's command. Code that only wants to know asks isFeatureDisabled
// itself, as DisplayNoStateDlg does. Without a feature table everything counts as available.
bool CTaxApp::FeatureAvailable(const char* feature)
{
    const DisabledFeatures* features = theModuleManager.GetDisabledFeatures();
    if (features == nullptr || !features->isFeatureDisabled(feature)) return true;
    CPlanningDlg notice(GetMainWnd());
    notice.SetHeightUnits(1);
    // Even when the notice leads on to the update check the answer stays false, so the command
    // that asked stops here.
    if (notice.DoModal() == 6) OnCheckForUpdates();
    return false;
}

// ---- the steps ----

std::string CTaxApp::ReturnStepQuestion(platform::ui::CommandId id, bool businessReturn)
{
    // The steps of the interview by menu command; an empty string means the command is no step,
    // and OnReturnStep then does nothing. Life events share "Step2" with the officers and K-1
    // commands in a business return, but have their own question in other returns.
    switch (id) {
    case ProgramCommand::BasicInformation: return "Step1";
    case ProgramCommand::Officers:
    case ProgramCommand::K1Wizard: return "Step2";
    case ProgramCommand::LifeEvents: return businessReturn ? "Step2" : "Step2Prep";
    case ProgramCommand::FederalQa: return "Step3";
    case ProgramCommand::QaReview: return "Step5";
    case ProgramCommand::NextYear: return "Step7";
    default: return {};
    }
}

void CTaxApp::OnReturnStep(platform::ui::CommandId id)
{
    const std::string question = ReturnStepQuestion(id, IsBusinessReturn());
    if (!question.empty()) GoToQuestion(*this, kInterview, question);
}

void CTaxApp::OnAlerts()
{
    // Qt stacks override cursors, so this needs exactly one restore; a return added in between
    // would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ClearAlertsFromInterview();
    RecalculateAudit();
    GoToQuestion(*this, "IV_USAlerts", "Updates");
    QGuiApplication::restoreOverrideCursor();
}

// Prepares the alerts just as OnAlerts does, but enters through the script of step 5 and without
// the wait cursor.
void CTaxApp::OnRunAlerts()
{
    ClearAlertsFromInterview();
    RecalculateAudit();
    GoToQuestion(*this, "IV_USStep5", "Updates");
}

// ---- the amended return ----

void CTaxApp::OnAmendedQa()
{
    if (!FeatureAvailable("AMENDEDQNA")) return;
    // The first matching type decides. A return of none of these types leaves the script null, and
    // the command ends without a message.
    const char* script = Is1040Return()    ? "IV_USF1040X"
                         : Is1065Return()  ? "IV_USF1065X"
                         : Is1120Return()  ? "IV_USF1120X"
                         : Is1120SReturn() ? "IV_USF1120SX"
                         : Is990Return()   ? "IV_USF990X"
                         : Is1041Return()  ? "IV_USF1041X"
                                           : nullptr;
    if (script != nullptr) GoToQuestion(*this, script, "Q1");
}

// Goes to the 1040X interview whatever type of return is open; OnAmendedQa is the one that chooses
// by type.
void CTaxApp::OnAmendedQaIndividual()
{
    if (FeatureAvailable("AMENDEDQNA")) GoToQuestion(*this, "IV_USF1040X", "Q1");
}

namespace {

constexpr const char* kFormNotInModuleText = "This form is not available yet in this version of the program.";

// Copy 1 of a federal form in the forms view, after the switch document's
// message when the form is switched off (it still opens).
void OpenFederalForm(CTaxApp& app, const char* formName)
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // The name may be null: OnAmendedForm passes null for a return type without a form in its
    // list.
    if (forms == nullptr || formName == nullptr) return;
    const DisabledFeatures* features = theModuleManager.GetDisabledFeatures();
    if (features != nullptr && features->isFormDisabled(formName))
        platform::MessageBox(features->GetFormMessage().c_str(), app.GetAppName(), platform::MB_OK);
    const std::uint16_t formId = forms->GetFormId(formName);
    if (formId == 0) {
        // The installed module does not have the form (yet).
        Tax::Log(2, (std::string("OpenFederalForm: the federal module has no form ") + formName).c_str());
        platform::MessageBox(kFormNotInModuleText, app.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    app.OpenForm(FormRec{1, 1, formId, 1, 0}, true, 0, false);
}

}  // namespace

// Chooses by type as OnAmendedQa does, with one difference: a 1041 return opens USF1041 itself,
// while its interview has a 1041X script. There is no feature check here, since OpenFederalForm
// handles switched-off forms.
void CTaxApp::OnAmendedForm()
{
    const char* form = Is1040Return()    ? "USF1040X"
                       : Is1065Return()  ? "USF1065X"
                       : Is1120Return()  ? "USF1120X"
                       : Is1120SReturn() ? "USF1120SX"
                       : Is990Return()   ? "USF990X"
                       : Is1041Return()  ? "USF1041"
                                         : nullptr;
    OpenFederalForm(*this, form);
}

// ---- the extension ----

void CTaxApp::OnFederalExtension()
{
    // The view shown may refuse to be left; the user then stays where he is and no question opens.
    if (!MainWindow().MayLeaveActiveView(0, 1)) return;
    GoToQuestion(*this, Is1040Return() ? "IV_USF4868" : Is990Return() ? "IV_USF8868" : "IV_USF7004", "Q1");
}

void CTaxApp::OnExtensionForm()
{
    // The same choice as in OnFederalExtension: 4868 for a 1040, 8868 for a 990 and 7004 for the
    // rest, so a 1065 gets 7004. A change to one belongs in the other too.
    OpenFederalForm(*this, Is1040Return() ? "USF4868" : Is990Return() ? "USF8868" : "USF7004");
}

void CTaxApp::OnExtensionOption()
{
    if (FeatureAvailable("FEDERALEXTENSIONQNA")) GoToQuestion(*this, "IV_USExtension", "ExtensionOption");
}

void CTaxApp::OnCityExtension()
{
    GoToQuestion(*this, "IV_USExtension", "FileNYC");
}

void CTaxApp::OnPowerOfAttorney()
{
    // For a return that is not a business return the command does nothing.
    if (IsBusinessReturn()) OpenFederalForm(*this, "USF2848");
}

// ---- the states ----

void CTaxApp::OnSelectState()
{
    if (LoadedModules() > 1)
        RunAddStatesDialog(false);
    else
        DisplayNoStateDlg(0, 1);
}

// Only OK refreshes the forms tree and the views. The dialog's answer goes back to the caller,
// though the callers in this file do not use it.
int CTaxApp::RunAddStatesDialog(bool newState)
{
    CAddStates dialog(theModuleManager, StateDialogHost(), GetMainWnd());
    dialog.m_bNewState = newState ? 1 : 0;
    const int result = dialog.DoModal();
    if (result == platform::IDOK) {
        RefreshFormsTree();
        UpdateViewsForStates();
    }
    return result;
}

void CTaxApp::OnResetStateData()
{
    if (LoadedModules() <= 1) {
        DisplayNoStateDlg(0, 1);
        return;
    }
    CResetStateDataDlg dialog(theModuleManager, StateDialogHost(), GetMainWnd());
    dialog.DoModal();
    // Refreshed whatever the dialog answered, unlike after the Add States dialog.
    UpdateViewsForStates();
}

// The state commands test in the same order: no state installed brings the notice, and states
// installed but none active bring the offer to attach some. This command then stops even if the
// offer attached a state, so the user has to choose it again. OnStateForms and OnStateQa go on
// after the offer.
void CTaxApp::OnStateAlerts()
{
    if (LoadedModules() <= 1) {
        DisplayNoStateDlg(0, 1);
        return;
    }
    if (!AnyStateActive()) {
        DisplayNoStateDlg(1, 0);
        return;
    }
    ClearAlertsFromInterview();
    GoToQuestion(*this, "IV_USStateAlerts", "Intro");
}

void CTaxApp::OnStateForms()
{
    if (LoadedModules() <= 1) {
        DisplayNoStateDlg(0, 1);
        return;
    }
    // The forms open whether or not the offer attached a state.
    if (!AnyStateActive()) DisplayNoStateDlg(1, 0);
    OnForms();
}

void CTaxApp::OnStateQa()
{
    if (LoadedModules() <= 1) {
        DisplayNoStateDlg(0, 1);
        return;
    }
    if (AnyStateActive()) {
        GoToQuestion(*this, kInterview, "StateQnA");
        return;
    }
    DisplayNoStateDlg(1, 0);
    // The offer may have attached states.
    GoToQuestion(*this, kInterview, theModuleManager.GetActiveModuleCount() > 1 ? "StateQnA" : "Step4NoState");
}

void CTaxApp::OnStatePaperFiling(int position)
{
    if (!MainWindow().MayLeaveActiveView(0, 1)) return;
    // With no active module at this position the user is sent to choose a state instead.
    CTaxModule* module = theModuleManager.GetActiveModuleAt(position);
    if (module == nullptr) {
        OnSelectState();
        return;
    }
    // The script name is built from the module's name: a module named "XX" leads to "IV_XXPaper".
    GoToQuestion(*this, "IV_" + std::string(module->GetName().c_str()) + "Paper", "Step1");
}

void CTaxApp::OnUpdateStateSubMenu(platform::ui::CmdUI& ui)
{
    if (!ui.IsSubMenu() || ui.SubMenu() == nullptr) return;
    QMenu& menu = *ui.SubMenu();
    const platform::ui::CommandId first = ui.Id();
    // The menu is built anew at each update; without the clearing its entries would pile up.
    menu.clear();
    int appended = 0;
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index) {
        const CTaxModule* module = theModuleManager.GetModuleAt(index);
        if (module == nullptr || module->IsActive() == 0) continue;
        const std::string title = StateRecords::ModuleTitle(*module);
        if (first == ProgramCommand::CityExtension && title != "New York") continue;
        // Ids count the entries added, not the modules passed: with modules 2 and 4 active and 3
        // not, the entries get first and first + 1. The ids after the first one must therefore
        // stay free for this menu.
        platform::ui::MenuResources::AppendCommand(menu, first + appended, title);
        ++appended;
    }
    if (appended > 0) return;
    // An empty city menu shows a greyed entry, while the other state menus offer a way to the
    // state selection.
    if (first == ProgramCommand::CityExtension) {
        if (QAction* none = platform::ui::MenuResources::AppendCommand(menu, first, "N/A")) none->setEnabled(false);
    } else {
        platform::ui::MenuResources::AppendCommand(menu, first, "Select state...");
    }
}

// The comparison is exact, so the code must come in capitals; DisplayNoStateDlg converts it first.
// An empty code is not in the list and gives false.
bool CTaxApp::IsNoIncomeTaxState(const std::string& code)
{
    for (const char* state : {"AK", "TX", "WA", "FL", "SD", "TN", "NV", "WY"})
        if (code == state) return true;
    return false;
}

// Two jobs behind one name. With autoAttach set, states are installed but none is active: the
// preparer's chosen states are attached, or the Add States dialog opens, and showAlways plays no
// part. With autoAttach 0 a notice says that there is no state, and a nonzero showAlways keeps it
// from being skipped for clients in states without an income tax.
void CTaxApp::DisplayNoStateDlg(int autoAttach, int showAlways)
{
    if (autoAttach != 0) {
        const Tax::PrepPreferences prefs = Tax::PreparerData().GetPrepPrefs("CTaxApp::DisplayNoStateDlg");
        if (prefs.stateAutoAttach) {
            // The codes stand two letters each without separators: "CANYTX" is read at 0, 2 and 4.
            // A single letter left at the end is ignored, and so is a code whose module is not
            // installed.
            for (std::size_t at = 0; at + 2 <= prefs.autoAttachStates.size(); at += 2)
                if (CTaxModule* module = theModuleManager.FindModule(prefs.autoAttachStates.substr(at, 2).c_str()))
                    module->SetActive(1);
            return;
        }
        RunAddStatesDialog(false);
        return;
    }
    CTaxModule* federal = theModuleManager.GetFederalModule();
    // Without a federal module the state is empty, which matches no code in the list, so the
    // notice is not skipped on that account.
    const std::string clientState =
        federal != nullptr ? AsciiUpper(std::string(federal->GetNamedTextString("ClientState").c_str())) : std::string();
    if (showAlways == 0 && IsNoIncomeTaxState(clientState)) return;
    // A 990 return gets no notice, not even with showAlways set.
    if (Is990Return()) return;
    const DisabledFeatures* features = theModuleManager.GetDisabledFeatures();
    // A silent test, used for the dialog and again after its answer. In the branch where
    // installing is switched off, FeatureAvailable is called for its planning notice alone and its
    // result is dropped.
    const auto installOffered = [&] { return features == nullptr || !features->isFeatureDisabled("ADDSTATE"); };
    CNoStateDlg notice(installOffered(), GetMainWnd());
    const int answer = notice.DoModal();
    if (answer == CNoStateDlg::kInstallState) {
        if (installOffered())
            PostCommand(ProgramCommand::InstallState);
        else
            FeatureAvailable("ADDSTATE");
    } else if (answer == CNoStateDlg::kReleaseDates) {
        // Without product information the link is still opened, with its product value left empty.
        const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
        UrlBuilder(1,
                   std::string("tax_redirect.asp?link=PREPRELEASEDATES_16&product=") +
                       (product != nullptr ? product->getProductType() : ""),
                   true, false);
    }
}

// With automatic attaching on, pending states are attached and no dialog opens. Otherwise the
// first installed state that is inactive and whose code is not in the stored list of displayed
// states opens the Add States dialog. One dialog is enough for all of them, so the search ends
// there.
void CTaxApp::AddStates()
{
    if (LoadedModules() <= 1) return;
    if (StateRecords::AutoAttachOn(theModuleManager)) {
        if (StateRecords::AttachPendingStates(theModuleManager) > 0) UpdateViewsForStates();
        return;
    }
    const std::string offered = StateRecords::ReadStatesDisplayed(theModuleManager);
    for (int index = 2; index <= LoadedModules(); ++index) {
        const CTaxModule* module = theModuleManager.GetModuleAt(index);
        if (module == nullptr || module->IsActive() != 0) continue;
        const std::string code = StateRecords::ModuleStateCode(*module);
        if (!code.empty() && !StateRecords::ListHasCode(offered, code)) {
            RunAddStatesDialog(false);
            return;
        }
    }
}

// Brings the return in line with the preparer's preference. Installed states become active at
// once, and the others join the pending list that AddStates works off later. With "CANYTX"
// preferred, only CA installed and "TX" already pending, CA is activated and the list becomes
// "TXNY".
void CTaxApp::OnAutoAttachStates()
{
    const Tax::PrepPreferences prefs = Tax::PreparerData().GetPrepPrefs("CTaxApp::OnAutoAttachStates");
    if (!prefs.stateAutoAttach) {
        // DisplayNoStateDlg reads the same preference, finds it off as well and so opens the Add
        // States dialog.
        if (LoadedModules() > 1) DisplayNoStateDlg(1, 0);
        StateRecords::SetAutoAttach(theModuleManager, false);
        return;
    }
    StateRecords::SetAutoAttach(theModuleManager, true);
    std::string pending;
    StateRecords::ReadAutoAttachStates(theModuleManager, pending);
    for (std::size_t at = 0; at + 2 <= prefs.autoAttachStates.size(); at += 2) {
        const std::string code = prefs.autoAttachStates.substr(at, 2);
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

// Runs the import without prompts and hands back its result, where 1 means that the return came
// in. The services refer to this object and are passed to the import for the length of the call.
int CTaxApp::ImportPriorYearReturn(const std::string& path, bool clearFirst)
{
    PriorYearImport::Services services;
    // The password is asked even in the no-prompt run of the import.
    services.checkPassword = [this](Tax::DesktopDataManager& store, int returnType, const std::string& prompt) {
        // The import runs with prompts off, so they are switched on for the password dialog alone,
        // and the mode found here is put back afterwards.
        const bool batch = IsNoPromptMode();
        SetBatchOperation(false);
        const bool granted = ReturnFiles::CheckReturnPassword(returnType, prompt, &store);
        SetBatchOperation(batch);
        return granted;
    };
    services.markModified = [this] { SetModified(true); };
    // The preference is read when the import asks for it, not when the services are set up.
    services.importClientNotes = [] {
        return Tax::PreparerData().GetPrepPrefs("CTaxModuleManager::ImportData").importClientNotes;
    };
    // Each call with true adds a cursor to Qt's stack, so the import has to match it with a call
    // with false.
    services.waitCursor = [](bool on) {
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    const bool batch = IsNoPromptMode();
    SetBatchOperation(true);
    const int result = PriorYearImport::ImportReturnFile(theModuleManager, path, clearFirst, services);
    // The earlier mode is put back instead of plain false, because the caller may itself be
    // running without prompts. This comes before the views are updated.
    SetBatchOperation(batch);
    if (result == 1) UpdateViewsForStates();
    return result;
}

// Imports nothing itself; it only opens the interview's question about it.
void CTaxApp::OnImportPriorYearCommand()
{
    GoToQuestion(*this, "IV_USStep1", "ImportDesktop");
}

// Returns false and leaves path untouched when the open return's type has no prior-year file
// extension or when the user cancels.
bool CTaxApp::SelectPriorYearReturn(std::string& path)
{
    const int type = CurrentReturnType();
    const char* returnExtension = Tax::PriorYearFileExtension(type);
    const char* backupExtension = Tax::PriorYearBackupExtension(type);
    if (returnExtension == nullptr || backupExtension == nullptr) return false;
    const std::string returns = returnExtension;
    const std::string backups = backupExtension;
    platform::FileDialogRequest request;
    request.open = true;
    request.title = "Select Quorin 2015 Return";
    // Last year's program keeps no folder this one can read: the user's
    // documents, not wherever the program was started from.
    request.initialFolder = platform::DocumentsDirectory(false);
    // The form of is_directory that takes an error code does not throw; a folder that cannot be
    // examined counts as missing, and the home folder is used.
    std::error_code error;
    if (request.initialFolder.empty() || !std::filesystem::is_directory(request.initialFolder, error))
        request.initialFolder = platform::HomeDirectory();
    request.defaultExtension = returns;
    // Pairs of shown text and pattern, parted by bars and closed by a double bar. With the
    // extension "xyz" the first pair reads "2015 Tax Return Files (*.xyz)" and "*.xyz;".
    request.filter = "2015 Tax Return Files (*." + returns + ")|*." + returns + ";|2015 Tax Return Backup Files (*." +
                     backups + ")|*." + backups + ";||";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return false;
    path = chosen.front();
    return true;
}

void CTaxApp::ImportPriorYearReturn()
{
    std::string path;
    if (!SelectPriorYearReturn(path)) return;
    // The import is asked to clear first. Any result other than 1 ends the command here, with no
    // further message from this method.
    if (ImportPriorYearReturn(path, true) != 1) return;
    // Only a 1040 return moves on to the first question; the other types stay at the view they
    // were in.
    if (Is1040Return()) GoToQuestion(*this, "IV_USStep1", "Q1");
}
