/*
 * Runs the report and tool commands, whether they come from a menu, a page button or the tools
 * center, and serves the reports it opens. RunCommand picks the route, from the catalogue first
 * and then from the tables here: a report in the main view, a report in a dialog, a federal form
 * or a calculator. The open reports call back into the same object to print pages, follow links,
 * keep calculations and enter themselves in the history. While it lives it is also registered with
 * the print jobs and the catalogue.
 */
#include "app/program/ProgramReports.h"

#include <QDate>
#include <QStandardPaths>

#include "app/core/AppPrinting.h"
#include "app/core/CHistory.h"
#include "app/core/CTaxApp.h"
#include "app/program/ProgramEfile.h"
#include "app/program/ProgramUpdates.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/pagerequests/PageButtons.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/strings/StrHelpers.h"
#include "forms/explorer/CExpBar.h"
#include "help/context/HelpContext.h"
#include "help/learnmore/HelpLinkSeam.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "print/jobs/DirectPrint.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"
#include "reports/ui/ReportWait.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "reports/core/ReportCatalogue.h"
#include "reports/core/ReportDispatch.h"
#include "reports/tools/CToolsCenterDlg.h"
#include "reports/tools/ToolsList.h"
#include "reports/ui/CReportDlg.h"
#include "reports/ui/CReportView.h"

namespace {

namespace Command = ProgramCommand;

// The preparer right that lets a user print client data.
constexpr int kPrintClientRight = 4;

// A menu command that opens copy 1 of a federal form.
struct FormRow {
    int command;
    const char* form;
    // The name checked against the disabled features; null for a form that is not subject to that
    // check.
    const char* feature;
};
// Both IsReportCommand and RunCommand search this table, so one row makes a command known and
// runnable. TaxCalculator, for example, opens USWTaxCalc while TAXCALC is switched on, and offers
// the program update otherwise.
constexpr FormRow kFormRows[] = {
    {Command::ReportCarryover, "USWPrepCarry", nullptr},
    {Command::ReportFinancialAid, "USWFAFSAIntro", nullptr},
    {Command::ReportJointVersusSeparate, "USWJtVsSep", "JTSEP"},
    {Command::ReportPriorYear, "USWPriorYr", "PYCOMP"},
    {Command::TaxCalculator, "USWTaxCalc", "TAXCALC"},
    {Command::ReportWithholdingSummary, "USWPrepSumm", nullptr},
    {Command::ReportUpdateW4, "USDW4", nullptr},
};

// The calculators of the Tools menu.
constexpr int kToolCommands[] = {Command::Calculator, Command::CalculatorAlternate, Command::LoanCalculator,
                                 Command::SavingsCalculator};

// The calculator setting and the picker that fills it.
constexpr const char* kCalculatorSection = "SETTINGS";
constexpr const char* kCalculatorKey = "CALCULATOR";
constexpr const char* kCalculatorPickerTitle = "Select a calculator application file";

// Starts a program itself with no arguments, through the prompt seam: a
// parameter line of one blank is split into no arguments, so no shell
// reads the program's name.
bool StartProgram(const std::string& program)
{
    return platform::ShellOpen(program, " ");
}

Reports::CReportView* ActiveReportView(CTaxApp& app)
{
    // Null when no view or another kind of view is active, which ShowReportView uses as its test.
    return dynamic_cast<Reports::CReportView*>(app.Views().GetActiveView());
}

// A report's page buttons as a row of the page buttons' table, while the
// catalogue lists it.
void ListButtons(const Reports::ReportEntry& entry, bool listed)
{
    // A row is removed by its first button, so that button has to be the same as when the row was
    // added. A report without buttons has no row at all.
    if (entry.buttons.empty()) return;
    if (listed)
        PageRequests::AddButtonRow({entry.buttons, PageRequests::ButtonRole::Reports, entry.name, {}});
    else
        PageRequests::RemoveButtonRow(entry.buttons.front());
}

}  // namespace

ProgramReports::ProgramReports(CTaxApp& app)
    : app_(app),
      findProgram_([](const std::string& name) {
          return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
      })
{
    // The former pages and listener are kept for the destructor to put back, so if two of these
    // objects overlap, the later one must go first.
    previousPages_ = PrintJobs::SetReportPages(this);
    // The loop lists the reports already in the catalogue; the listener set after it takes care of
    // later changes.
    for (const Reports::ReportEntry& entry : Reports::ReportEntries()) ListButtons(entry, true);
    previousListener_ = Reports::SetCatalogueListener(ListButtons);
}

ProgramReports::~ProgramReports()
{
    // Undone in the reverse order of the constructor.
    Reports::SetCatalogueListener(std::move(previousListener_));
    PrintJobs::SetReportPages(previousPages_);
}

bool ProgramReports::IsReportCommand(int command)
{
    // A catalogue entry settles the answer at once; one marked None is no report command, and the
    // tables below are not asked.
    if (const Reports::ReportEntry* entry = Reports::FindReportByCommand(command))
        return entry->show != Reports::ReportShow::None;
    for (const FormRow& row : kFormRows)
        if (row.command == command) return true;
    for (int tool : kToolCommands)
        if (tool == command) return true;
    return command == Command::ReportEfileInstructions || command == Command::ReportStimulusReturn;
}

// Runs one command and returns at the first match. A command that nothing here knows is ignored,
// so callers that need to know ask IsReportCommand first, as RunToolsCenter does.
void ProgramReports::RunCommand(int command)
{
    if (const Reports::ReportEntry* entry = Reports::FindReportByCommand(command)) {
        // Returns without a message of its own, because FeatureOn has already offered the update.
        if (entry->feature != nullptr && !FeatureOn(entry->feature)) return;
        switch (entry->show) {
        case Reports::ReportShow::View: ShowReportView(entry->id, false); return;
        case Reports::ReportShow::FormDialog: ShowReportDialog(entry->id, FederalForm(entry->form)); return;
        case Reports::ReportShow::Practice: ShowReportDialog(entry->id, FormRec{}); return;
        // An entry that shows nothing itself leaves the command to the tables below.
        case Reports::ReportShow::None: break;
        }
    }
    for (const FormRow& row : kFormRows)
        if (row.command == command) {
            if (row.feature == nullptr || FeatureOn(row.feature)) OpenFederalForm(row.form);
            return;
        }
    switch (command) {
    case Command::Calculator:
    case Command::CalculatorAlternate: RunDesktopCalculator(); return;
    case Command::LoanCalculator: RunCalculator(Reports::CalculatorMode::Loan); return;
    case Command::SavingsCalculator: RunCalculator(Reports::CalculatorMode::Savings); return;
    case Command::ReportStimulusReturn: PrintStimulusReturn(); return;
    default: break;
    }
    if (command == Command::ReportEfileInstructions) {
        // A switched-off e-file instruction page says so and offers the update.
        if (!app_.Online().FeatureAvailable("PRINTFEDEFINSTRUCTIONS")) return;
        FormRec federal;
        // Only the module is set, as this dialog is not about one form; place 1 is the federal
        // module, as in FederalForm.
        federal.moduleIndex = 1;
        ShowReportDialog(Reports::ReportId::EfileFilingInstructions, federal);
    }
}

void ProgramReports::PrintStimulusReturn()
{
    // A return filed only for the economic stimulus payment is a 1040's.
    if (!app_.Is1040Return())
        return;
    PrintJobs::DirectPrint context = ProgramDirectPrint(app_);
    // The last two arguments allow a preview and leave out the watermark choice.
    PrintJobs::PrintNamedCommand(context, theModuleManager.GetFederalModule(), "PrintESPReturn",
                                 "Print Economic Stimulus Payment Return", true, false);
}

bool ProgramReports::FeatureOn(const char* feature)
{
    const DisabledFeatures* features = theModuleManager.GetDisabledFeatures();
    // With no list of disabled features everything counts as switched on.
    if (features == nullptr || features->isFeatureEnabled(feature)) return true;
    ProgramUpdates::OfferProgramUpdate(app_);
    return false;
}

FormRec ProgramReports::FederalForm(const char* formName)
{
    FormRec form;
    form.moduleIndex = 1;
    form.copyNumber = 1;
    const CTaxModule* federal = theModuleManager.GetModuleAt(1);
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // An id of 0 stands for a missing module as well as an unknown form; callers test it before
    // using the record.
    form.formId = forms != nullptr ? forms->GetFormId(formName) : 0;
    return form;
}

void ProgramReports::OpenFederalForm(const char* formName)
{
    // Without a federal module nothing happens; the message below is for a loaded module that
    // lacks the form.
    if (theModuleManager.GetModuleAt(1) == nullptr) return;
    const FormRec form = FederalForm(formName);
    if (form.formId == 0) {
        platform::MessageBox(kNoReportForm, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    app_.Views().OpenForm(form, true, 0, false);
}

void ProgramReports::ShowReportView(int reportId, bool noHistory)
{
    app_.Program().MainWindow().DismissCalendar();
    if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
        frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, false);
    // The report already on screen is not built again and gets no second history entry.
    if (Reports::CReportView* shown = ActiveReportView(app_); shown != nullptr && shown->ReportId() == reportId)
        return;
    if (ActiveReportView(app_) == nullptr) app_.Views().SwitchView(TaxApp::ViewKind::Report);
    // Asked again because the switch has changed the active view, and it may still have brought no
    // report view.
    Reports::CReportView* view = ActiveReportView(app_);
    if (view == nullptr) return;
    // The flag must span ShowReport, since ReportShown reads it when the view reports back. It is
    // cleared right after, or later reports would be missing from the history.
    followingHistory_ = noHistory;
    view->ShowReport(reportId);
    followingHistory_ = false;
}

void ProgramReports::ShowReportDialog(int reportId, const FormRec& form)
{
    Reports::CReportDlg dialog(*this, app_.GetMainWnd());
    dialog.SetReportId(reportId);
    // An empty record is fine for practice reports, which are not tied to a form.
    dialog.SetFormRec(form);
    dialog.DoModal();
}

CTaxModuleManager& ProgramReports::Modules()
{
    return theModuleManager;
}

void ProgramReports::HandleLink(const std::string& address)
{
    if (StrStartsWithNoCase(address, "taxform:")) {
        // "taxform:FORM,COPY": that copy of the federal module's form.
        const std::string target = address.substr(8);
        // For "taxform:USDW4,2" the target is "USDW4,2" with the comma at 5, which gives form
        // USDW4 and copy 2. Without a comma the substr below takes the whole text and the copy is
        // 1.
        const std::size_t comma = target.find(',');
        FormRec form = FederalForm(target.substr(0, comma).c_str());
        form.copyNumber = static_cast<std::uint16_t>(
            comma == std::string::npos ? 1 : Reports::ReadLeadingNumber(std::string_view(target).substr(comma + 1)));
        // A form or copy of 0 opens nothing, and the link still counts as handled, so it does not
        // go on to the help links.
        if (form.formId != 0 && form.copyNumber != 0) app_.Views().OpenForm(form, true, 0, false);
        return;
    }
    HelpLinks::Handler().Open(address);
}

bool ProgramReports::MayPrint()
{
    return Tax::PreparerData().CheckPrepUserRight(kPrintClientRight, true);
}

void ProgramReports::PrintPage(const std::string& html, const std::string& name, bool landscape)
{
    PrintJobs::Environment environment;
    environment.parent = app_.GetMainWnd();
    environment.activityLog = [](const std::string& entry) { Tax::ReturnRecords().AddActivityLogEntry(entry); };
    // This callback captures the object, so the environment must not be kept beyond its life.
    environment.switchProduct = [this](int returnType) { return app_.SwitchProduct(returnType); };
    PrintJobs::PrintHtmlText(theModuleManager, html, "", name, true, landscape, false,
                             MiscDesktop::GetDataFolder(false), environment);
}

bool ProgramReports::PrintFormCopy(const std::string& formName)
{
    const FormRec form = FederalForm(formName.c_str());
    const CTaxModule* federal = theModuleManager.GetModuleAt(1);
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // Copy 1 is looked up before printing because FederalForm fills in that number whether or not
    // the copy exists. The manager is tested before it is used.
    if (form.formId == 0 || forms == nullptr || forms->GetFormCopy(form.formId, 1) == nullptr) return false;
    return app_.Printing().PrintFormCopy(form);
}

std::string ProgramReports::TodayText()
{
    // Month first and padded with zeros whatever the system's locale: the fifth of March starts
    // with 03/05.
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

void ProgramReports::GoBack()
{
    // Sent as the ordinary command, so the report's own link goes back the same way as the rest of
    // the program.
    app_.OnCmdMsg(Command::GoBack, platform::ui::CmdCode::Command, nullptr);
}

void ProgramReports::ReportShown(int reportId, const std::string& caption)
{
    // The frame's explorer bar shows the report's caption and its controls.
    if (CMainFrame* frame = CMainFrame::GetMainFrame(); frame != nullptr && frame->GetExplorerStrip() != nullptr) {
        frame->GetExplorerStrip()->OnViewCommand("REPORT_VIEW");
        frame->GetExplorerStrip()->SetCaption(caption);
    }
    // A report reached by moving through the history must not be entered in it again.
    if (followingHistory_) return;
    const std::string title =
        Reports::GetReportHistoryTitle(reportId, Reports::ReturnKindOf(theModuleManager));
    // The id is stored in one byte, so report ids have to stay within 0 to 255 to be found again.
    app_.History().AddHistory(CHistory(CHistory::kReport, title, {}, static_cast<std::uint8_t>(reportId)));
}

PrintJobs::IReportPages::Page ProgramReports::PrintedReport(CTaxModuleManager& host, const std::string& name)
{
    const Reports::ReportEntry* entry = Reports::FindReportByPrintName(name);
    // An empty page tells the print job that there is nothing to print, here for an unknown name
    // and below for a report without text.
    if (entry == nullptr) return {};
    const int reportId = entry->id;
    const Reports::ReturnKind kind = Reports::ReturnKindOf(host);
    std::string body;
    {
        // The wait lasts for the inner block only, so it ends as soon as the body is built.
        const Reports::ReportWait wait(reportId);
        body = Reports::BuildReportHtml(host, reportId, 1, 2, true);
    }
    if (body.empty()) return {};
    return {Reports::ReportPageHead(reportId, kind) + body + Reports::ReportPageTail(),
            Reports::ViewPrintStyle(reportId, kind).landscape};
}

void ProgramReports::OnPageButton(CTaxView&, const std::string& name, const std::string&)
{
    if (StrEqualNoCase(name, "IDC_VIEWLOANCALC")) {
        RunCommand(Command::LoanCalculator);
        return;
    }
    if (StrEqualNoCase(name, "IDC_VIEWSAVINGSCALC")) {
        RunCommand(Command::SavingsCalculator);
        return;
    }
    // A button opens its report in a dialog whatever the entry's show value is; buttonForm only
    // decides whether the record points to the federal module.
    if (const Reports::ReportEntry* entry = Reports::FindReportByButton(name)) {
        FormRec form;
        if (entry->buttonForm) form.moduleIndex = 1;
        ShowReportDialog(entry->id, form);
    }
}

void ProgramReports::RunToolsCenter()
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    Reports::CToolsCenterDlg dialog(
        Reports::ToolsFor(product != nullptr && product->is990(), app_.Is1040Return()),
        [this] { app_.Help().ShowProgramHelpAt(HelpContext::kToolsCenterTopic); }, app_.GetMainWnd());
    const int code = dialog.DoModal();
    // 0 means the launcher was closed without choosing a tool.
    const int command = Reports::ToolCommand(code);
    if (command == 0) return;
    // The tool starts once the launcher has closed, as its menu item would.
    if (IsReportCommand(command)) {
        RunCommand(command);
        return;
    }
    // Commands outside this class go to the main frame, whose true answer means that something
    // handled them.
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (frame != nullptr &&
        frame->OnCmdMsg(static_cast<platform::ui::CommandId>(command), platform::ui::CmdCode::Command, nullptr))
        return;
    // A tool whose command nothing answers yet says so.
    for (const Reports::ToolEntry& tool : dialog.Tools())
        if (tool.code == code) ProgramEfile::NotAvailableYet(std::string("The ") + tool.name);
}

void ProgramReports::RunCalculator(Reports::CalculatorMode mode)
{
    Reports::CCalculatorDlg dialog(*this, mode, app_.GetMainWnd());
    dialog.DoModal();
}

// Tries the least intrusive way first: a calculator window already open, then the stored or a
// found program, and the file picker last.
void ProgramReports::RunDesktopCalculator()
{
    // The list of X windows serves only when no other source of windows has been set.
    platform::ui::ITopLevelWindows& desktop =
        desktopWindows_ != nullptr ? *desktopWindows_ : platform::ui::XTopLevelWindows();
    // A window that cannot be brought to the front does not end the search; a program is started
    // instead.
    if (const unsigned long tenKey = platform::ui::FindTenKeyWindow(desktop.List()); tenKey != 0 && desktop.Activate(tenKey))
        return;
    const std::string setting = app_.GetProfileString(kCalculatorSection, kCalculatorKey, "");
    // A program that is found but does not start falls through to the picker, so a stale setting
    // can be replaced.
    if (const auto program = Reports::FindDesktopCalculator(setting, findProgram_))
        if (StartProgram(*program)) return;
    platform::FileDialogRequest request;
    request.title = kCalculatorPickerTitle;
    request.filter = "All Files (*)|*||";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty()) return;
    // Stored before the start is tried, so the choice is kept even if it fails; the next run tries
    // it again and then comes back to the picker.
    app_.WriteProfileString(kCalculatorSection, kCalculatorKey, chosen.front());
    if (!StartProgram(chosen.front()))
        platform::MessageBox("The calculator " + chosen.front() + " could not be started.", "Quorin",
                             platform::MB_OK | platform::MB_ICONWARNING);
}

bool ProgramReports::HasReturn()
{
    return theModuleManager.GetDataManager() != nullptr;
}

std::vector<unsigned char> ProgramReports::LoadCalculations(const char* key)
{
    std::vector<unsigned char> blob;
    if (Tax::DesktopDataManager* store = theModuleManager.GetDataManager()) store->GetData(key, blob);
    // Empty when no return is open; callers that must tell this from a return without stored
    // calculations ask HasReturn.
    return blob;
}

bool ProgramReports::SaveCalculations(const char* key, const std::vector<unsigned char>& blob)
{
    Tax::DesktopDataManager* store = theModuleManager.GetDataManager();
    // The store is tested before use, and a SetData result of 0 counts as a failure. The return is
    // marked as modified only after the data went in.
    if (store == nullptr || store->SetData(key, blob) == 0) return false;
    app_.SetModified(true);
    return true;
}

void ProgramReports::ShowSchedule(int reportId, const std::string& page, const std::string& caption)
{
    Reports::CReportDlg dialog(*this, app_.GetMainWnd());
    dialog.SetReportId(reportId);
    // The page comes ready-made from the caller, and the id goes along with it.
    dialog.SetPageText(page, caption);
    dialog.DoModal();
}
