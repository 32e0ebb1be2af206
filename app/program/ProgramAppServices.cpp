/*
 * Carries out what the application and its forms ask of the program, mostly by finding the right
 * object and passing the call on. The constructor puts this object's hooks for opening and
 * printing forms, the calculator, preparer signatures and the forms view in place, and the
 * destructor gives those up again. A form request runs from its record through the module and its
 * form manager to a form name, which the application's views then open. The methods that take a
 * general view first cast it to the kind they serve, and do nothing or give an empty answer for
 * another kind.
 */
#include "app/program/ProgramAppServices.h"

#include <fstream>
#include <optional>
#include "app/program/ProgramBackupWizard.h"

#include <QCoreApplication>
#include <ctime>

#include "app/core/CTaxApp.h"
#include "app/core/AppStartupSteps.h"
#include "app/program/ProgramImports.h"
#include "app/program/ProgramClientExport.h"
#include "app/program/ProgramK1Export.h"
#include "app/program/ProgramUpdates.h"
#include "app/core/StartupObjects.h"
#include "foundation/constants/CommandIds.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "app/dialogs/CSplashDlg.h"
#include "clientmgr/view/CClientManager.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CFormsView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "reports/ui/CReportView.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/supporting/FormDeletion.h"
#include "efile/fraud/FraudRecord.h"
#include "forms/window/CFormWnd.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductFeatures.h"
#include "modules/product/QuorinProductInfo.h"
#include "reports/core/ReportCatalogue.h"
#include "reports/snapshot/CTaxSummary.h"
#include "reports/snapshot/RefundSnapshotBrowserDlg.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "online/http/QuorinApiClient.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DialogResponder.h"
#include "platform/ui/Document.h"
#include "view/controls/CCalendarWnd.h"

using TaxApp::ViewKind;

ProgramAppServices::ProgramAppServices(CTaxApp& application)
    : app(application), viewServices_(application), reports_(application), stockAssistant_(application), donationAssistant_(application)
{
    // Each setter returns what stood there before; it is kept so that the destructor can put it
    // back.
    previousOpener = Forms::SetFormOpener(this);
    previousPrinter = Forms::SetFormPrinter(this);
    // The form toolbar's calculator is the one of Tools > Calculator.
    previousCalculator_ = Forms::SetCalculatorStarter([this] { reports_.RunDesktopCalculator(); });
    // The preparer who signs is one of the practice's preparers; choosing
    // one copies that preparer's data into the return.
    previousSignature_ = Forms::SetPreparerSignatureServices(
        {[]() -> std::optional<std::vector<std::string>> {
             std::vector<Tax::PreparerRec> preparers;
             // The list is read anew at each call. No value means that it could not be read, while
             // an empty list means that no preparer has a name.
             if (!Tax::CreateMasterDataMan(1, "CFormWnd::TabTo", false)->GetPreparerList(preparers))
                 return std::nullopt;
             std::vector<std::string> names;
             for (const Tax::PreparerRec& preparer : preparers)
                 if (!preparer.FullName.empty()) names.push_back(preparer.FullName);
             return names;
         },
         [this](const std::string& name) {
             const int key = PrepHelpers::GetPrepKey(name);
             // A negative key means the name matches no preparer; the return then stays as it is.
             if (key < 0) return;
             app.Prep().TransferPrepData(key, false);
             // Comes after the transfer, so that the views redraw from the preparer data just
             // copied.
             if (platform::ui::Document* document = app.GetActiveDocument()) document->UpdateAllViews(nullptr, 16);
         }});
    // A module that asks to show a copy has the forms explorer list it.
    theAppObject.SetFormsViewHandler([](ICalcForm* copy) -> std::int32_t {
        // Works only while the forms view is the current one; with any other view, or none, the
        // module gets 0. The copy's pointer travels in the message's first parameter.
        auto* forms = dynamic_cast<CFormsSplitterView*>(CMainFrame::GetCurrentView());
        return forms != nullptr
                   ? static_cast<std::int32_t>(forms->SendMessage(WindowMessage::ShowFormInTree,
                                                                  reinterpret_cast<platform::ui::WPARAM>(copy), 0))
                   : 0;
    });
}

ProgramAppServices::~ProgramAppServices()
{
    // After the Qt application has gone its windows are gone with it.
    if (QCoreApplication::instance() != nullptr) delete splash_.data();
    // Put back only if this object is still the opener; one set later by somebody else stays in
    // place.
    if (Forms::FormOpener() == this)
        Forms::SetFormOpener(previousOpener);
    // Here the test comes after the swap: the previous printer is set, and if the one taken out
    // was not this object, it goes straight back in.
    Forms::IFormPrinter* mine = Forms::SetFormPrinter(previousPrinter);
    if (mine != this)
        Forms::SetFormPrinter(mine);
    // These callbacks hold a pointer to this object, so they have to be replaced before it is
    // gone.
    Forms::SetCalculatorStarter(std::move(previousCalculator_));
    Forms::SetPreparerSignatureServices(std::move(previousSignature_));
    theAppObject.SetFormsViewHandler({});
}

bool ProgramAppServices::OpenFormCopy(const FormRec& copy, int mode, const FormRec& from)
{
    // Either the module or its form manager may be missing; both cases end in false with nothing
    // opened or created.
    CTaxModule* module = theModuleManager.GetModuleAt(copy.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr)
        return false;
    // Copy number 0 together with mode 1 asks for a new copy; any other pair goes on with the
    // number given. If the copy made here has number 3, the request below opens copy 3.
    int copyNumber = copy.copyNumber;
    if (copyNumber == 0 && mode == 1) {
        // A linked form: the new copy hangs under the field's copy; without
        // that copy it would stand alone. Either way the copy policy decides.
        CTaxModule* fromModule = theModuleManager.GetModuleAt(from.moduleIndex);
        IFormManager* fromForms = fromModule != nullptr ? fromModule->GetFormManager() : nullptr;
        ICalcForm* parent = fromForms != nullptr ? fromForms->GetFormCopy(from.formId, from.copyNumber) : nullptr;
        ICalcForm* made = parent != nullptr ? AddLinkedFormCopy(&theModuleManager, forms, parent, 1, copy.formId)
                                            : AddNewFormCopy(&theModuleManager, forms, copy.formId);
        // No copy was made, so the user is told why and the method stops before a form is asked
        // for.
        if (made == nullptr) {
            platform::MessageBox(CopyNotMadeMessage(*forms, copy.formId), app.GetAppName(),
                                 platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        copyNumber = made->GetCopyNumber();
    }
    char formName[256] = {};
    forms->GetFormName(formName, sizeof formName, copy.formId);
    // The views take names, not numbers, hence the lookup of the form's name. The final true has
    // the opening entered in the history.
    return app.Views().OpenForm(TaxApp::FormRequest{std::string(module->GetName()), formName, copyNumber, true});
}

// --- the forms view ---

bool ProgramAppServices::OpenForm(const FormRec& form)
{
    CTaxModule* module = theModuleManager.GetModuleAt(form.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    char name[64] = {};
    // A form number without a name is refused here, before the views see the request.
    if (forms == nullptr || forms->GetFormName(name, sizeof name, form.formId) <= 0)
        return false;
    return app.Views().OpenForm(TaxApp::FormRequest{std::string(module->GetName()), name, form.copyNumber, true});
}

// A Q&A entry names one question of a script as "<script>_<question>"; the
// explorer hands it over cut at its first '_', the script name holds one
// too, so the question is what follows the last '_'. The question opens on
// the copy the explorer chose: a form reviewed from its window, or for a
// W-2C the question itself.
bool ProgramAppServices::StartQna(const FormRec& form, const std::string& script, const std::string& question,
                                  bool w2c)
{
    // The two pieces are joined again, front piece first: with question "IV" and script
    // "USABC_Wages" the whole is "IV_USABC_Wages". The last '_' stands at position 8, which gives
    // the script "IV_USABC" and the question "Wages".
    const std::string whole = question + "_" + script;
    const std::size_t cut = whole.rfind('_');
    // The joining '_' means one is always found. Position 0 would leave the script empty and a
    // last position the question, so both are refused.
    if (cut == 0 || cut + 1 >= whole.size())
        return false;
    stQuestion request = MakeQuestionRequest(whole.substr(0, cut), whole.substr(cut + 1));
    request.m_bCompiled = 1;
    request.m_bDone = 1;
    request.m_formRec = form;
    // The record came with a field; clearing it leaves the request naming just the form copy.
    request.m_formRec.fieldId = 0;
    if (w2c)
        app.Views().NavigateInterview(request, 1);
    else
        app.Views().ReviewFormFromForm(request);
    return true;
}

bool ProgramAppServices::DeleteForms(const std::vector<FormRec>& copies)
{
    Forms::FormRecList list;
    for (const FormRec& copy : copies)
        list.Add(copy);
    // The copies go over in one list and one call, not one by one, so that the deletion sees the
    // whole choice together with its dependents.
    return Forms::DeleteFormsWithDependents(theModuleManager, list);
}

void ProgramAppServices::LeaveForms()
{
    app.History().ReturnToInterview();
}

bool ProgramAppServices::PrintFormCopy(const FormRec& copy)
{
    return app.Printing().PrintFormCopy(copy);
}

bool ProgramAppServices::PreviewFormCopy(const FormRec& copy)
{
    return app.Printing().PreviewFormCopy(copy);
}

void ProgramAppServices::CheckForUpdates()
{
    app.Online().CheckForUpdates();
}

bool ProgramAppServices::ShownFormCopy(FormRec& shown)
{
    // The active view is cast only when the forms view is the active one.
    auto* forms = app.Views().IsFormsViewActive() ? dynamic_cast<CFormsSplitterView*>(app.Views().GetActiveView()) : nullptr;
    CFormWnd* window = forms != nullptr ? forms->GetFormsView()->GetFormWindow() : nullptr;
    // A form window can exist without a copy in it. On false the caller's record is left
    // untouched.
    if (window == nullptr || window->GetFormCopy() == nullptr)
        return false;
    shown = window->GetFormRec();
    return true;
}

void ProgramAppServices::ShowMainForm()
{
    if (auto* forms = app.Views().IsFormsViewActive() ? dynamic_cast<CFormsSplitterView*>(app.Views().GetActiveView()) : nullptr)
        forms->GetFormsView()->ShowMainForm();
}

// --- the main frame ---

bool ProgramAppServices::IsAutoSaveAsked()
{
    const CMainFrame* frame = CMainFrame::GetMainFrame();
    // Without a main frame the answer is false, as in the other frame questions below, except
    // MayLeaveActiveView.
    return frame && frame->IsAutoSaveAsked();
}

bool ProgramAppServices::IsInterfaceIdle()
{
    const CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame && frame->IsInterfaceIdle();
}

bool ProgramAppServices::MayLeaveActiveView(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    CMainFrame* frame = CMainFrame::GetMainFrame();
    // Without a frame there is no view that could object, so leaving is allowed.
    return !frame || frame->SendToActiveView(wParam, lParam);
}

void ProgramAppServices::DismissCalendar()
{
    app.Views().GetCalendar().Dismiss();
}

bool ProgramAppServices::IsAppActive()
{
    const CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame && frame->IsAppActive();
}

void ProgramAppServices::CloseMainWindow()
{
    CMainFrame::ShutDownApplication();
}

bool ProgramAppServices::IsViewShowing(ViewKind kind)
{
    return app.Views().IsViewActive(kind);
}

// --- the views ---

platform::ui::View* ProgramAppServices::MakeView(ViewKind kind, QWidget* parent)
{
    // The new view is handed to the caller with the parent it was given; a kind without a case
    // gives null.
    switch (kind) {
    case ViewKind::ClientManager: return new CClientManager(parent);
    case ViewKind::Interview: {
        auto* view = new CTaxView(parent, InterviewViewRoles());
        // The view works on the program's shared interview and module managers, so a view made
        // later meets the same interview state.
        view->SetInterview(&theInterviewManager, &theModuleManager);
        // ISRETURNSAVED saves through the program's Save and answers what it did.
        theInterviewManager.SetSaveReturnHandler([this] {
            // The document is looked up when the save is asked for, not when the handler is set,
            // so the handler follows a change of return. Without an open document the answer is
            // false, as for a failed save.
            platform::ui::Document* document = app.GetActiveDocument();
            return document != nullptr && document->DoFileSave();
        });
        return view;
    }
    case ViewKind::Forms: {
        auto* forms = new CFormsSplitterView(parent);
        // The splitter view gets its module host and these services before anyone else sees it;
        // its form calls come back to this object.
        forms->SetModuleHost(&theModuleManager);
        forms->SetServices(this);
        return forms;
    }
    case ViewKind::Report: return new Reports::CReportView(reports_, parent);
    }
    return nullptr;
}

bool ProgramAppServices::IsViewOf(ViewKind kind, const platform::ui::View& view)
{
    // Mirrors MakeView: a kind added there needs its class here too, or its views are not
    // recognised.
    switch (kind) {
    case ViewKind::ClientManager: return dynamic_cast<const CClientManager*>(&view) != nullptr;
    case ViewKind::Interview: return dynamic_cast<const CTaxView*>(&view) != nullptr;
    case ViewKind::Forms: return dynamic_cast<const CFormsSplitterView*>(&view) != nullptr;
    case ViewKind::Report: return dynamic_cast<const Reports::CReportView*>(&view) != nullptr;
    }
    return false;
}

void ProgramAppServices::StartQuestion(platform::ui::View& view, const std::string& script,
                                       const std::string& question, int flags)
{
    // The message carries a bare pointer to a question request, so it goes to an interview view
    // and to no other.
    if (!dynamic_cast<CTaxView*>(&view)) return;
    // The navigation request the interview view has the manager load.
    const stQuestion request = MakeQuestionRequest(script, question);
    // The request is a local variable. This works because SendMessage returns only after the
    // message is handled; a posted message would find the pointer dangling.
    view.SendMessage(WindowMessage::StartQuestion, static_cast<platform::ui::WPARAM>(flags),
                     reinterpret_cast<platform::ui::LPARAM>(&request));
}

void ProgramAppServices::StartRequest(platform::ui::View& view, const stQuestion& request, int flags)
{
    if (!dynamic_cast<CTaxView*>(&view)) return;
    // The caller's request goes over by address, so it has to stay alive until this call returns.
    view.SendMessage(WindowMessage::StartQuestion, static_cast<platform::ui::WPARAM>(flags),
                     reinterpret_cast<platform::ui::LPARAM>(&request));
}

std::string ProgramAppServices::CurrentQuestion(const platform::ui::View& view)
{
    const auto* interview = dynamic_cast<const CTaxView*>(&view);
    if (!interview) return {};
    // Before a first question is shown, the one the interview was started with stands in for it.
    return interview->GetShownQuestion().empty() ? interview->GetStartQuestion() : interview->GetShownQuestion();
}

void ProgramAppServices::ShowForm(platform::ui::View& view, const TaxApp::FormRequest& request)
{
    if (auto* forms = dynamic_cast<CFormsSplitterView*>(&view))
        forms->GetFormsView()->ShowForm({request.moduleName, request.formName, request.copy, request.addHistory});
}

FormRec ProgramAppServices::ShownForm(const platform::ui::View& view)
{
    // Const is taken off just to reach the forms view's call. Another kind of view gives an empty
    // record.
    auto* forms = dynamic_cast<CFormsSplitterView*>(const_cast<platform::ui::View*>(&view));
    return forms != nullptr ? forms->ShownForm() : FormRec{};
}

void ProgramAppServices::RefreshFormsTree(platform::ui::View& view)
{
    if (auto* forms = dynamic_cast<CFormsSplitterView*>(&view)) forms->RefreshTree();
}

void ProgramAppServices::SelectFormInTree(platform::ui::View& view, const FormRec& form)
{
    if (auto* forms = dynamic_cast<CFormsSplitterView*>(&view)) forms->SelectForm(form);
}

void ProgramAppServices::RefreshStepTabs(platform::ui::View& view)
{
    if (auto* interview = dynamic_cast<CTaxView*>(&view)) interview->RefreshStepTabs();
}

int ProgramAppServices::CurrentStep(const platform::ui::View& view)
{
    const auto* interview = dynamic_cast<const CTaxView*>(&view);
    // 0 stands for a view that is not the interview.
    return interview != nullptr ? interview->StepBar().CurrentStep() : 0;
}

void ProgramAppServices::RefreshFormDisplay(platform::ui::View& view)
{
    auto* forms = dynamic_cast<CFormsSplitterView*>(&view);
    if (forms == nullptr) return;
    // The colour is set for all form windows and has to be in place before the repaints asked for
    // below.
    CFormWnd::SetApplicationBackground(static_cast<std::uint32_t>(app.Settings().formBackgroundColor));
    if (CFormWnd* window = forms->GetFormsView()->GetFormWindow()) {
        // Posted, not sent: the values are refreshed once control is back in the event loop. The
        // update calls likewise only schedule their painting.
        window->PostMessage(WindowMessage::RefreshValues);
        window->update();
    }
    forms->update();
}

std::vector<Tax::PracticeClient> ProgramAppServices::SelectedClients(const platform::ui::View& view)
{
    const auto* manager = dynamic_cast<const CClientManager*>(&view);
    return manager ? manager->GetSelectedClients() : std::vector<Tax::PracticeClient>();
}

// --- pages and wizards still to come ---

bool ProgramAppServices::HasBackupRestoreWizard()
{
    return true;
}

int ProgramAppServices::RunBackupRestoreWizard(bool backup)
{
    return ProgramBackupWizard::Run(app, backup);
}

void ProgramAppServices::ShowReport(int reportId, bool noHistory)
{
    reports_.ShowReportView(reportId, noHistory);
}

void ProgramAppServices::ShowPracticeReport(int reportId)
{
    // The empty record says that the report belongs to no particular form copy.
    reports_.ShowReportDialog(reportId, FormRec{});
}

bool ProgramAppServices::IsReportCommand(int command)
{
    const Reports::ReportEntry* entry = Reports::FindReportByCommand(command);
    // An entry alone is not enough: a report that is listed but has nothing to show does not count
    // as a command.
    return entry != nullptr && entry->show != Reports::ReportShow::None;
}

void ProgramAppServices::RunReportCommand(int command)
{
    // The commands with a tool of their own are picked out first and return at once; whatever is
    // left goes to the reports, so a new tool needs its test above the last line.
    if (command == ProgramCommand::StockAssistant) {
        stockAssistant_.Run();
        return;
    }
    if (command == ProgramCommand::DonationAssistant) {
        donationAssistant_.Run();
        return;
    }
    if (command == ProgramCommand::K1Export) {
        ProgramK1Export::Run(app);
        return;
    }
    if (ProgramClientExport::Handles(command)) {
        ProgramClientExport::Run(app, reports_, command);
        return;
    }
    reports_.RunCommand(command);
}

void ProgramAppServices::ShowRefundSnapshot()
{
    RefundSnapshotBrowserDlg dialog(theModuleManager, app.GetMainWnd());
    dialog.DoModal();
}

// A named state is shown first; without one the federal summary is.
void ProgramAppServices::ShowTaxSummary(const std::string& stateName)
{
    // The dialog reaches the interview through the callback alone. Capturing this object is fine
    // here, since the dialog ends within this method.
    Reports::CTaxSummary dialog(
        reports_,
        [this](const std::string& script, const std::string& question) {
            app.Views().GotoInterviewQuestion(script, question, 0);
        },
        app.GetMainWnd());
    dialog.SetSelectFirst(stateName.empty());
    dialog.SetState(stateName);
    dialog.DoModal();
}

int ProgramAppServices::ShowDonationImport()
{
    return ProgramImports::ShowDonationImport(app);
}

int ProgramAppServices::RunStateInstall()
{
    return ProgramUpdates::RunStateInstall(app);
}

// --- the e-file device record ---

// Opening a return never waits on the address service: the address is the
// one it gave this run, if any.
std::string ProgramAppServices::NetworkInfo()
{
    return OnlineDesktop::LastClientIpReply();
}

void ProgramAppServices::RecordDeviceInfo(const std::string& deviceId, const std::string& network)
{
    // The network text is taken apart here, and just the address and port go into the record,
    // stamped with the current time.
    const QuorinApi::ClientIpInfo ip = QuorinApi::ParseClientIpInfo(network);
    Misc::RecordFraudData(&theModuleManager, Misc::IpInfo{ip.IpAddress, ip.IpPort}, deviceId, std::time(nullptr));
}

// --- start-up ---

// TaxFeatures.txt beside the program; without it no edition lists a feature.
void ProgramAppServices::LoadProductFeatures()
{
    Tax::ProductFeatures& model = Tax::ProgramProductFeatures();
    // Cleared before the file is looked for, so a missing file leaves an empty model and not the
    // features of an earlier load.
    model.Clear();
    std::string folder;
    Misc::GetProgramDirectory(folder);
    // An empty folder gets no slash, which would turn the name into one at the root of the file
    // system.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::ifstream in(folder + "TaxFeatures.txt", std::ios::binary);
    if (!in) return;
    // One byte more than the limit: a file that is too long arrives as a text longer than
    // kMaxBytes instead of being cut unnoticed to the permitted size.
    std::string text(Tax::ProductFeatures::kMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file ends the read early, so the text is cut to the bytes that really came;
    // otherwise it would end in null characters.
    text.resize(static_cast<std::size_t>(in.gcount()));
    model.Load(text);
}

bool ProgramAppServices::IsFeatureInEdition(const std::string& feature)
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    // Without product information the question is asked for edition 0.
    return Tax::ProgramProductFeatures().isFeatureInEdition(feature, product != nullptr ? product->getEdition() : 0,
                                                            app.IsBusinessReturn());
}

int ProgramAppServices::PrimaryScreenWidth()
{
    return AppStartupSteps::DisplayPrimaryScreenWidth();
}

void ProgramAppServices::ShowSplash()
{
    // Never while nothing may be shown (batch runs, scripted dialogs).
    if (app.IsNoPromptMode() || platform::ui::GetDialogResponder() != nullptr || splash_ != nullptr) return;
    splash_ = new CSplashDlg();
    if (!splash_->Create()) {
        // Deleting the dialog also empties the guarded pointer, so a later call may try again.
        delete splash_.data();
        return;
    }
    // A run that ends within the four seconds takes the splash with it.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, splash_,
                     [splash = splash_] { delete splash.data(); });
}

void ProgramAppServices::CheckForUpdates(int mode)
{
    // Mode 1 alone passes true; every other mode passes false. The overload without a mode takes
    // another path, through the application's online services.
    ProgramUpdates::CheckForUpdates(app, mode == 1);
}

bool ProgramAppServices::IsConnected()
{
    return AppStartupSteps::HasNetworkInterfaceUp();
}
