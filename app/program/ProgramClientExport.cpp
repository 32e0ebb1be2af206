/*
 * Carries out the practice's exports and reports over many clients. Run picks the job by command:
 * the two exports and the custom report let the user choose clients, build one text and hand it to
 * a file or a report window. The comprehensive export and the update summary also open return
 * after return, so they read values through the global module manager, which at any moment
 * describes the return opened last. The update summary works in two halves: UpdateSummary sets the
 * per-type settings and messages the client manager, which calls back into RunUpdateSummary; the
 * settings must stay in place until that call has ended.
 */
#include "app/program/ProgramClientExport.h"

#include <sys/stat.h>

#include <QApplication>
#include <QProgressBar>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/BatchOperationGuard.h"
#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "clientmgr/list/ClientDisplay.h"
#include "clientmgr/tools/ClientChoosers.h"
#include "clientmgr/tools/ClientExports.h"
#include "clientmgr/tools/ClientManagerReports.h"
#include "clientmgr/tools/ui/CClientListDlg.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/ReportIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/misc/Misc.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/helpers/UserSecurity.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataMan.h"
#include "reports/ui/CReportDlg.h"
#include "view/controls/CStatusDialog.h"
#include "view/controls/CTaxFileDialog.h"

namespace ProgramClientExport {

namespace {

namespace fs = std::filesystem;

constexpr int kExportClientRight = 6;
constexpr int kPrintClientRight = 4;
// The return types whose update summary a setting switches on, in the
// order the settings are written.
constexpr int kSummaryTypes[] = {6, 1, 5, 4, 3, 2};

// A store that cannot be created gives the same empty vector as a practice without clients, so
// callers need no separate check. The caller name is only passed on to the store.
std::vector<Tax::ClientRec> ReadClients(const char* caller)
{
    std::vector<Tax::ClientRec> clients;
    if (std::unique_ptr<Tax::ClientListData> list = Tax::CreateClientListData(caller)) list->accessAllClients(clients);
    return clients;
}

// The clients the client manager's filters show, sorted by name; each entry
// keeps its own client.
ClientMgr::ClientChooserList ChooserList(const char* caller, bool onlyIndividual)
{
    // The filter runs before the chooser list is built, so a client hidden in the client manager
    // cannot be picked for an export or a report either.
    return ClientMgr::ClientChooserList(PrepHelpers::filterClientList(ReadClients(caller)), nullptr, onlyIndividual,
                                        Tax::ClientNamesFirstNameFirst(caller));
}

std::vector<std::string> CatalogueTitles()
{
    std::vector<std::string> titles;
    for (const Tax::ClientMgrColumnDef& column : Tax::GetClientMgrColumnTable()) titles.emplace_back(column.title);
    return titles;
}

// The returned function holds the application by reference, so it must not be kept beyond the
// application's life. Its flag only picks the icon: information when true, warning when false.
ClientMgr::CClientListDlg::Tell Teller(CTaxApp& app)
{
    return [&app](const std::string& text, bool information) {
        platform::MessageBox(text, app.GetAppName(),
                             platform::MB_OK | (information ? platform::MB_ICONINFORMATION : platform::MB_ICONWARNING));
    };
}

struct ColumnChoice {
    std::vector<Tax::ClientRec> clients;
    std::vector<std::string> columns;
    bool headings = false;
};

// The "Client List" chooser of clients and columns; the chosen columns and
// the check box become the preferences offered next time.
std::optional<ColumnChoice> ChooseClientsAndColumns(CTaxApp& app, const std::string& titleWord, bool report)
{
    // If the store cannot be created, the record keeps its default values and the dialog still
    // opens with them.
    Tax::ClientMgrPrefsRec prefs;
    if (std::unique_ptr<Tax::LocalDataMan> store = Tax::CreateLocalDataMan(1, "CClientListDlg::CClientListDlg", false))
        store->GetClientMgrPrefs(prefs);
    ClientMgr::CClientListDlg::Options options;
    options.titleWord = titleWord;
    // A report offers no heading check box and limits the columns; an export does neither.
    options.hideHeaderOption = report;
    options.limitColumns = report;
    ClientMgr::CClientListDlg dialog(
        ChooserList("CClientListDlg::FillListCtrl", false),
        ClientMgr::ColumnChooser(prefs.ExportColumns, CatalogueTitles()), prefs.AddColumnHeaders != 0, options,
        Teller(app), [&app] { app.PostCommand(ProgramCommand::ProgramHelp); }, app.GetMainWnd());
    // Leaving here on cancel comes before the save below, so a cancelled dialog does not change
    // the stored preferences.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    ColumnChoice choice{dialog.ChosenClients(), dialog.Columns(), dialog.AddColumnHeaders()};
    if (std::unique_ptr<Tax::LocalDataMan> store = Tax::CreateLocalDataMan(2, "CClientListDlg::OnOK", false)) {
        // The record is read again and only two of its fields are replaced. Writing back a fresh
        // or older record would overwrite its other preferences with defaults or with values from
        // before the dialog. If no store can be had, the choice is still returned and just not
        // remembered.
        Tax::ClientMgrPrefsRec saved;
        store->GetClientMgrPrefs(saved);
        saved.ExportColumns = choice.columns;
        saved.AddColumnHeaders = choice.headings ? 1 : 0;
        store->SaveClientMgrPrefs(saved);
    }
    return choice;
}

ClientMgr::ClientCellText CellTexts()
{
    // The display object is shared by the returned function and its copies, so it is set up once
    // for a whole export instead of once per cell, and it lives as long as the last copy.
    auto display = std::make_shared<ClientMgr::ClientDisplay>(false);
    return [display](const Tax::ClientRec& client, const std::string& column) {
        return display->GetItemDesc(client, column);
    };
}

// The export file's name, asked in the folder of the last export (else the
// client return folder); empty when cancelled.
std::string AskExportFile(CTaxApp& app, const char* fileName, const char* filter)
{
    // The setting is empty until an export has succeeded, because WriteExport is what stores it;
    // until then the client return folder is offered.
    std::string folder = app.GetProfileString("SETTINGS", "PREPEXPORTDIR", "");
    if (folder.empty()) Misc::GetClientDataPath(folder);
    CTaxFileDialog dialog(false, "txt", fileName, FileDialogFlags::OFN_HIDEREADONLY | FileDialogFlags::OFN_OVERWRITEPROMPT,
                          filter, app.GetMainWnd());
    dialog.SetTitle(ClientMgr::kExportFileTitle);
    dialog.SetInitialFolder(folder);
    if (dialog.DoModal() != platform::IDOK) return {};
    return dialog.GetPathName();
}

// Writes the whole file at once and privately: a failed write leaves the
// file that was there as it was, and no part of the export.
bool WriteExport(CTaxApp& app, const std::string& path, const std::string& text)
{
    if (!platform::WriteFileAtomically(path, text) || ::chmod(path.c_str(), platform::kPrivateFileMode) != 0) {
        platform::MessageBox(ClientMgr::kExportFailedText, app.GetAppName(), platform::MB_OK);
        return false;
    }
    // Only a finished export gets this far, so a failed one neither changes the remembered folder
    // nor enters the activity log. For /data/out/ClientInfo.txt the folder stored is /data/out.
    const std::string folder = fs::path(path).parent_path().string();
    app.WriteProfileString("SETTINGS", "PREPEXPORTDIR", folder);
    Tax::ReturnRecords().AddActivityLogEntry(std::string(ClientMgr::kExportActivityText) + path);
    platform::MessageBox(ClientMgr::kExportSucceededText, app.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
    return true;
}

// The right is tested first, and the && stops there when it is missing, so a user without it is
// not taken to the client manager.
bool ExportStart(CTaxApp& app)
{
    return PrepHelpers::CheckPrepUserRight(kExportClientRight, true) && app.Views().ShowClientManager();
}

void CustomizedExport(CTaxApp& app)
{
    if (!ExportStart(app)) return;
    const std::optional<ColumnChoice> choice = ChooseClientsAndColumns(app, "Export", false);
    if (!choice) return;
    const std::string path = AskExportFile(app, "ClientInfo", ClientMgr::kCustomizedExportFilter);
    if (path.empty()) return;
    // The builder gets the extension without its dot: ClientInfo.csv gives ".csv", then "csv". A
    // name without an extension passes an empty string, and upper or lower case is kept as typed.
    std::string extension = fs::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    WriteExport(app, path,
                ClientMgr::BuildCustomizedExport(choice->clients, choice->columns, choice->headings, extension,
                                                 CellTexts()));
}

// The open return's values for the 1040 export.
class OpenReturnValues final : public ClientMgr::IExportReturnValues {
public:
    std::optional<std::string> Text(const std::string& form, const std::string& field) override
    {
        // The field is looked up before its text is read, so a form or field that is not there
        // gives an empty optional, while a field that is merely blank gives an empty string.
        ICalcField* found = Field(form, field);
        if (found == nullptr) return std::nullopt;
        return FormLocator(&theModuleManager, form, 1).GetText(field, 0);
    }
    std::optional<std::int64_t> Amount(const std::string& form, const std::string& field) override
    {
        ICalcField* found = Field(form, field);
        if (found == nullptr) return std::nullopt;
        return found->GetAmount();
    }
    std::optional<std::int32_t> Int(const std::string& form, const std::string& field) override
    {
        ICalcField* found = Field(form, field);
        if (found == nullptr) return std::nullopt;
        return found->GetInt();
    }
    // Collects one field from every copy of a form. Copies lacking the field add nothing: with
    // three copies of which the second lacks it, two values come back, so a position in the result
    // is not a copy number.
    std::vector<std::int32_t> CopyInts(const std::string& form, const std::string& field) override
    {
        std::vector<std::int32_t> values;
        CTaxModule* federal = theModuleManager.GetFederalModule();
        IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
        if (forms == nullptr) return values;
        // The first copy is located only to learn the form's id, which the copy count is asked by.
        // Without that form the result is empty.
        const FormLocator first(&theModuleManager, form, 1, true);
        if (first.GetForm() == nullptr) return values;
        const std::int32_t copies = forms->GetCopyCount(first.GetForm()->GetFormId());
        // Copies are numbered from 1, so the loop includes the count itself.
        for (std::int32_t copy = 1; copy <= copies; ++copy)
            if (ICalcField* found = FormLocator(&theModuleManager, form, static_cast<std::uint16_t>(copy), true)
                                        .GetField(field, 0))
                values.push_back(found->GetInt());
        return values;
    }

private:
    static ICalcField* Field(const std::string& form, const std::string& field)
    {
        // Looks in copy 1 of the form at field index 0. The lookup is done anew on each call
        // because the module manager's contents change whenever the export opens the next return.
        return FormLocator(&theModuleManager, form, 1).GetField(field, 0);
    }
};

void ComprehensiveExport(CTaxApp& app)
{
    if (!ExportStart(app)) return;
    ClientMgr::CClientListDlg dialog(ChooserList("clientListComp::FillListCtrl", true), Teller(app),
                                        app.GetMainWnd());
    if (dialog.exec() != QDialog::Accepted) return;
    const std::vector<Tax::ClientRec> clients = dialog.ChosenClients();
    const std::string path = AskExportFile(app, "CompClientInfo", ClientMgr::kComprehensiveExportFilter);
    if (path.empty()) return;
    // The whole file is gathered in memory and written after the loop, so the target file is not
    // touched while returns are still being opened.
    std::string text = ClientMgr::ComprehensiveExportHeading();
    {
        // One return after another without a message per return.
        BatchOperationGuard batch(app);
        // One reader serves the whole loop: it stores nothing and sees whichever return is open
        // when it is asked.
        OpenReturnValues values;
        for (const Tax::ClientRec& client : clients) {
            // A client without a display name gets no line at all, unlike one whose return does
            // not open. Three chosen clients, one nameless and one that will not open, give the
            // heading, one filled line and one empty line.
            if (client.getClientDisplayName(true).empty()) continue;
            // A return that does not open gives an empty line.
            if (!client.getFileName().empty() && app.Prep().PrepOpenDocument(client.getFileName()))
                text += ClientMgr::ComprehensiveExportLine(values);
            // The line end is added whether or not the return opened; this is what keeps one line
            // per named client.
            text += "\r\n";
            app.Prep().GetPrepApiClient().touchActivity();
        }
    }
    WriteExport(app, path, text);
}

void CustomReport(CTaxApp& app, Reports::IReportHost& reports)
{
    const std::optional<ColumnChoice> choice = ChooseClientsAndColumns(app, "Print", true);
    if (!choice) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string page = ClientMgr::BuildCustomReport(choice->clients, choice->columns, CellTexts());
    // The cursor is put back before the report window opens, or the user would work in that window
    // under the wait cursor.
    QApplication::restoreOverrideCursor();
    Reports::CReportDlg dialog(reports, app.GetMainWnd());
    dialog.SetReportId(Reports::ReportId::CustomPrint);
    dialog.SetPageText(page);
    dialog.DoModal();
}

// Collecting the update summary: each client return of a switched-on type
// opened in turn, the progress moving once per client.
class SummarySource final : public ClientMgr::IUpdateSummarySource {
public:
    SummarySource(CTaxApp& app, CStatusDialog& status) : app_(app), status_(status)
    {
        // The settings are read once, here, so the set of types stays the same for the whole run.
        // UpdateSummary must have written them before this object is made.
        for (int type : kSummaryTypes)
            if (app.GetProfileInt("CLIENTMGR", ClientMgr::UpdateSummarySetting(type), 0) != 0) on_.push_back(type);
    }
    bool IsSwitchedOn(int returnType) override
    {
        return std::find(on_.begin(), on_.end(), returnType) != on_.end();
    }
    bool OpenReturn(const Client& client) override
    {
        // A client without a file name counts as not opened, and no open is tried for it.
        return !client.fileName.empty() && app_.Prep().PrepOpenDocument(client.fileName);
    }
    std::vector<ChangedModule> ChangedModules() override
    {
        std::vector<ChangedModule> changed;
        // Modules are numbered from 1 to the count inclusive. Empty places, inactive modules and
        // modules whose refund has not changed are left out, so a return without changes gives an
        // empty list.
        for (int index = 1; index <= theModuleManager.GetModuleCount(); ++index) {
            CTaxModule* module = theModuleManager.GetModuleAt(index);
            if (module == nullptr || module->IsActive() == 0 || module->GetRefundChange().changed == 0) continue;
            // The buffer starts as 100 zero bytes. A module without a form manager therefore ends
            // up with an empty name, and a seven-letter name is cut back from 100 characters to
            // seven.
            std::string name(100, '\0');
            if (IFormManager* forms = module->GetFormManager())
                forms->GetModuleName(name.data(), static_cast<std::uint32_t>(name.size()));
            name.resize(name.find('\0'));
            changed.push_back({name, module->GetRefundChange().savedAmount, module->GetRefundChange().currentAmount});
        }
        return changed;
    }
    void Advance() override
    {
        // Moves the bar one step from where it stands; the range set in LoadRefundChangedReport is
        // the number of clients, so 40 clients need 40 calls to fill it.
        if (QProgressBar* progress = status_.Progress()) progress->setValue(progress->value() + 1);
        app_.Prep().GetPrepApiClient().touchActivity();
    }

private:
    CTaxApp& app_;
    CStatusDialog& status_;
    std::vector<int> on_;
};

// Opens the returns one after another and then brings back what the user had open. The batch guard
// lives to the end of the function, so it also covers that last open.
std::vector<ClientMgr::UpdateSummaryRow> LoadRefundChangedReport(CTaxApp& app, CStatusDialog& status)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BatchOperationGuard batch(app);
    const platform::ui::Document* document = app.GetActiveDocument();
    // The path is copied before the first return is opened, since the active document will then
    // stand for another return.
    const std::string remembered = document != nullptr ? document->GetPathName() : std::string();
    SummarySource source(app, status);
    std::vector<ClientMgr::IUpdateSummarySource::Client> clients;
    for (const Tax::ClientRec& client : ReadClients("CClientManager::LoadRefundChangedReport"))
        clients.push_back({client.getClientDisplayName(true), client.getEinSsn(), client.getFileName(),
                           client.getReturnType()});
    if (QProgressBar* progress = status.Progress()) {
        progress->setRange(0, static_cast<int>(clients.size()));
        progress->setValue(0);
    }
    std::vector<ClientMgr::UpdateSummaryRow> rows = ClientMgr::CollectUpdateSummaryRows(clients, source);
    // An untitled return has no file to reopen, so a new one takes its place.
    if (remembered.empty() || IsUntitledFileName(remembered))
        app.NewReturn();
    else
        app.Prep().PrepOpenDocument(remembered);
    QApplication::restoreOverrideCursor();
    return rows;
}

}  // namespace

// Host::RunUpdateSummary calls this with the program's report host. The collecting runs as the
// status dialog's job and fills the local rows, which are looked at only after that dialog has
// closed.
void RunUpdateSummary(CTaxApp& app, Reports::IReportHost& reports)
{
    std::vector<ClientMgr::UpdateSummaryRow> rows;
    CStatusDialog status(app.GetMainWnd());
    status.SetReportJob([&](CStatusDialog& self) { rows = LoadRefundChangedReport(app, self); });
    status.DoModal();
    if (rows.empty()) {
        platform::MessageBox(ClientMgr::kUpdateSummaryNothingText, app.GetAppName(),
                             platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    Reports::CReportDlg dialog(reports, app.GetMainWnd());
    dialog.SetReportId(Reports::ReportId::RefundChanged);
    // The page is built anew for each sort column asked for. The function owns a copy of the rows,
    // so sorting again does not open the returns again.
    dialog.SetSortedPage([rows](int column) { return ClientMgr::BuildUpdateSummaryReport(rows, column); },
                         ClientMgr::kUpdateSummaryTitle);
    dialog.DoModal();
}

namespace {

void UpdateSummary(CTaxApp& app)
{
    std::string question = kUpdateSummaryAfterUpdateQuestion;
    // A set flag means the per-type settings were already chosen, so they are used as they stand.
    // When it is 0 the user asked from the menu, and each type with an installed federal module is
    // switched on.
    if (app.GetProfileInt("CLIENTMGR", "DoRefundChangedReport", 0) == 0) {
        question = kUpdateSummaryQuestion;
        for (int type : kSummaryTypes)
            if (ModuleDesktop::IsCalcModuleInstalled("FED", type))
                app.WriteProfileInt("CLIENTMGR", ClientMgr::UpdateSummarySetting(type), 1);
    }
    const bool yes =
        platform::MessageBox(question, app.GetAppName(), platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
    // The client manager runs the report: it is forward now, and its own
    // message is the one road to the report.
    if (yes && !ReadClients("CTaxApp::OnRefundChangedReport").empty() && app.Views().ShowClientManager()) {
        // SummarySource reads the settings while the report is being collected, so they may be
        // cleared only after this call has returned.
        if (platform::ui::View* view = app.Views().GetActiveView())
            view->SendMessage(WindowMessage::UpdateSummary, 0, 0);
    }
    // The flag and the per-type settings are cleared after a No as well, so the next request from
    // the menu starts from the installed types.
    app.WriteProfileInt("CLIENTMGR", "DoRefundChangedReport", 0);
    for (int type : kSummaryTypes) app.WriteProfileInt("CLIENTMGR", ClientMgr::UpdateSummarySetting(type), 0);
}

}  // namespace

// Names the same four commands as Run. A new command has to be added to both, because Run does
// nothing for a command it does not know.
bool Handles(int command)
{
    return command == ProgramCommand::ExportClients || command == ProgramCommand::ComprehensiveExport ||
           command == ProgramCommand::ClientReportCustom || command == ProgramCommand::RefundChangedReport;
}

void Run(CTaxApp& app, Reports::IReportHost& reports, int command)
{
    if (command == ProgramCommand::ExportClients)
        CustomizedExport(app);
    else if (command == ProgramCommand::ComprehensiveExport)
        ComprehensiveExport(app);
    else if (command == ProgramCommand::ClientReportCustom)
        CustomReport(app, reports);
    else if (command == ProgramCommand::RefundChangedReport)
        UpdateSummary(app);
}

}  // namespace ProgramClientExport
