// File > Import: the prior year's return of the same type imported into the
// open return, its password asked when it has one, then the summary of the
// forms it brought in; last year's return made elsewhere, from its PDF.
#include "app/core/AppImport.h"

#include <QGuiApplication>
#include <filesystem>
#include <system_error>

#include "app/core/StartupObjects.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/constants/CommandIds.h"
#include "imports/acctgui/BusinessCSVDlg.h"
#include "imports/csv/StockImportFromCsv.h"
#include "imports/csvui/CSVBrowserDlg.h"
#include "imports/pdfconvert/PdfImportSwitches.h"
#include "imports/pdfdialog/CVellumgateBrowserDlg.h"
#include "imports/summary/CImportSummaryDlg.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/priorimport/PriorYearImport.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"

// Runs the imports of the File menu. The menu handlers don't read files: they move the interview
// to a question, some after checking a preparer right or an online feature. The other methods do
// the work in a fixed order: choose a file, hand it to an importer, and mark the return modified
// when the importer reports that data came in. The overload without arguments picks last year's
// file and passes it to the one taking a path, which keeps prompts off during the run. A cancelled
// choice ends the method with the return untouched.
int AppImport::ImportPriorYearReturn(const std::string& path, bool clearFirst)
{
    PriorYearImport::Services services;
    // The password is asked even in the no-prompt run of the import.
    services.checkPassword = [this](Tax::DesktopDataManager& store, int returnType, const std::string& prompt) {
        // Called from inside the run below, so prompts are normally off at this point. The mode
        // found is kept, switched off for the password question and put back, so the rest of the
        // import stays silent.
        const bool batch = services_.IsNoPromptMode();
        run_.SetBatchOperation(false);
        const bool granted = ReturnFiles::CheckReturnPassword(returnType, prompt, &store);
        run_.SetBatchOperation(batch);
        return granted;
    };
    services.markModified = [this] { return_.SetModified(true); };
    services.importClientNotes = [] {
        return Tax::PreparerData().GetPrepPrefs("CTaxModuleManager::ImportData").importClientNotes;
    };
    // Qt stacks override cursors, so each call with true needs one with false; an unpaired call
    // would leave the wait cursor showing.
    services.waitCursor = [](bool on) {
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    // The earlier mode is saved instead of assuming false, so a caller already running without
    // prompts stays in that mode afterwards.
    const bool batch = services_.IsNoPromptMode();
    run_.SetBatchOperation(true);
    const int result = PriorYearImport::ImportReturnFile(theModuleManager, path, clearFirst, services);
    run_.SetBatchOperation(batch);
    // 1 is the result treated as success, here and in the overload that shows the summary. Other
    // results go back to the caller unchanged, with no refresh.
    if (result == 1) roles_.States().UpdateViewsForStates();
    return result;
}

void AppImport::OnImportPriorYearCommand()
{
    roles_.Views().GotoMenuQuestion("IV_USStep1", "ImportDesktop");
}

void AppImport::OnImport1099Command()
{
    // Without the right the command ends before the interview moves. The W-2 and cost basis
    // commands make the same check.
    if (!Tax::PreparerData().CheckPrepUserRight(5, true)) return;
    roles_.Views().GotoMenuQuestion("IV_USInvestment", "Q10aImport");
}

void AppImport::OnImportW2Command()
{
    if (!Tax::PreparerData().CheckPrepUserRight(5, true)) return;
    // The wage import sits at a different question for 1040 returns than for the other return
    // types.
    if (return_.Is1040Return())
        roles_.Views().GotoMenuQuestion("IV_USDW2", "Summary");
    else
        roles_.Views().GotoMenuQuestion("IV_USSTEP3", "IMPORTWAGES");
}

void AppImport::OnImportCostBasisCommand()
{
    // The feature is looked up for business returns alone; the && skips the online role for the
    // others.
    if (return_.IsBusinessReturn() && !roles_.Online().FeatureAvailable("OFX")) return;
    if (!Tax::PreparerData().CheckPrepUserRight(5, true)) return;
    roles_.Views().GotoMenuQuestion("IV_USInvestment", "Q10b");
}

void AppImport::OnImportInvestmentNextCommand()
{
    roles_.Views().GotoMenuQuestion("IV_USInvestment", "Q10c");
}


void AppImport::OnImportAccountingRecordsCommand()
{
    roles_.Views().GotoMenuQuestion("IV_USStep1", "AcctgImport");
}

void AppImport::OnImportK1Command()
{
    roles_.Views().GotoMenuQuestion("IV_USBusInc", "K1Import");
}

void AppImport::OnUpdateImportPdf(platform::ui::CmdUI& ui)
{
    // The item is taken out of the menu, not greyed, when the federal 1040 module isn't installed.
    // A submenu is left alone.
    if (!ui.IsSubMenu() && !ModuleDesktop::IsCalcModuleInstalled("FED", TaxApp::IAppReturn::k1040)) ui.Remove();
}

void AppImport::StartPdfImport()
{
    // With the import switched off, the user gets the message and stays at the current place.
    if (!ImportModel::IsPdfImportEnabled()) {
        platform::MessageBox(ImportModel::kPdfImportWithdrawnText, "Quorin", platform::MB_OK);
        return;
    }
    {
        // The inner block destroys the dialog before the interview moves on.
        CVellumgateBrowserDlg dialog(theModuleManager, app_.GetMainWnd());
        dialog.DoModal();
        if (dialog.WasReviewSubmitted()) return_.SetModified(true);
    }
    // Reached after a cancelled dialog too; just the modified mark depends on a submitted review.
    roles_.Views().GotoInterviewQuestion("IV_USStep1", "Q1", 0x401);
}

// Writes the path on success alone; on false the caller's string keeps its value.
bool AppImport::SelectPriorYearReturn(std::string& path)
{
    const int type = return_.CurrentReturnType();
    const char* returnExtension = Tax::PriorYearFileExtension(type);
    const char* backupExtension = Tax::PriorYearBackupExtension(type);
    // Tested before the strings are built, because a std::string can't be made from a null
    // pointer. A return type lacking either extension gets no file dialog.
    if (returnExtension == nullptr || backupExtension == nullptr) return false;
    const std::string returns = returnExtension;
    const std::string backups = backupExtension;
    platform::FileDialogRequest request;
    request.open = true;
    request.title = "Select Quorin 2015 Return";
    // Last year's program keeps no folder this one can read: the user's
    // documents, not wherever the program was started from.
    request.initialFolder = platform::DocumentsDirectory(false);
    // With the error code argument, a folder that can't be examined yields false instead of an
    // exception, and the home folder is used.
    std::error_code error;
    if (request.initialFolder.empty() || !std::filesystem::is_directory(request.initialFolder, error))
        request.initialFolder = platform::HomeDirectory();
    request.defaultExtension = returns;
    // The filter alternates a label with its pattern, divided by bars. With "abc" as the return
    // extension, the first pair is "2015 Tax Return Files (*.abc)" and "*.abc;".
    request.filter = "2015 Tax Return Files (*." + returns + ")|*." + returns + ";|2015 Tax Return Backup Files (*." +
                     backups + ")|*." + backups + ";||";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return false;
    path = chosen.front();
    return true;
}

void AppImport::ImportPriorYearReturn()
{
    std::string path;
    if (!SelectPriorYearReturn(path)) return;
    if (ImportPriorYearReturn(path, true) != 1) return;
    // What came in, for the user to delete what this year does not need.
    CImportSummaryDlg summary(theModuleManager);
    summary.DoModal();
    // Other return types stay where they were once the summary closes.
    if (return_.Is1040Return()) roles_.Views().GotoMenuQuestion("IV_USStep1", "Q1");
}

std::string AppImport::ChooseCsvFile(const char* title, const char* filter)
{
    platform::FileDialogRequest request;
    request.open = true;
    request.title = title;
    request.initialFolder = platform::HomeDirectory();
    request.defaultExtension = "csv";
    request.filter = filter;
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // An empty string stands for no choice; both CSV imports test for it.
    return chosen.empty() ? std::string() : chosen.front();
}

void AppImport::ShowCsvImport()
{
    const std::string path = ChooseCsvFile("Select CSV data file", "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    if (path.empty()) return;
    StockCsvImport import(theModuleManager, &theDataManager);
    std::string message;
    if (!import.LoadFile(path, message)) {
        platform::MessageBox(message, "Quorin", platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // Counted before the run, so the first new sale can be found afterwards: with 3 copies before,
    // it is at position 4. Without a federal form manager the count is 0.
    const int before = forms != nullptr ? forms->GetCopyCount(forms->GetFormId(Tax::StockCsv::kSaleForm)) : 0;
    import.Run(app_.GetMainWnd());
    if (!import.Imported()) return;
    return_.SetModified(true);
    roles_.States().UpdateViewsForStates();
    // An import that added no copies still marks the return modified and refreshes the views, but
    // there is no new sale to show.
    if (import.Result().copiesAdded > 0) ShowImportedSales(before + 1);
}

// The forms view showing selects the form; from the interview, where the
// import button is, the forms view opens at the first imported sale next.
void AppImport::ShowImportedSales(int firstCopy)
{
    if (roles_.Views().IsFormsViewActive()) {
        roles_.Views().ReselectFederalForms({Tax::StockCsv::kSaleForm});
        return;
    }
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    ICalcForm* first = forms != nullptr ? forms->GetFormCopyAt(forms->GetFormId(Tax::StockCsv::kSaleForm), firstCopy)
                                        : nullptr;
    // A copy found here also proves that federal isn't null, which the next lines rely on.
    if (first == nullptr) return;
    TaxApp::FormRequest sales;
    sales.moduleName = federal->GetName().c_str();
    sales.formName = Tax::StockCsv::kSaleForm;
    // firstCopy is a position among the copies, while the history records a copy number, so the
    // number is read from the copy itself.
    sales.copy = static_cast<int>(first->GetCopyNumber());
    // Recording the sale makes it the history's newest form, which AppHistory::OpenFormsView looks
    // for when it opens the forms view.
    roles_.History().RecordFormInHistory(sales);
}

bool AppImport::ShowBusinessCsvImport()
{
    const std::string path = ChooseCsvFile(
        "Select Business CSV data file", "Comma Delimited (*.txt,*.csv,*.xls)|*.txt;*.csv;*.xls;|All Files (*.*)|*.*;||");
    // The || keeps the importer from running on an empty path. False covers both no file chosen
    // and an import that didn't succeed.
    if (path.empty() || !RunBusinessCsvImport(theModuleManager, path, app_.GetMainWnd())) return false;
    return_.SetModified(true);
    return true;
}

const platform::ui::MessageMap& AppImport::GetMessageMap() const
{
    // Built once, on the first call, and shared by all instances; it starts from the map of the
    // base class.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppImport>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::ImportPriorYear, &AppImport::OnImportPriorYearCommand)
            .ON_COMMAND(ProgramCommand::Import1099Information, &AppImport::OnImport1099Command)
            .ON_COMMAND(ProgramCommand::ImportAccountingRecords, &AppImport::OnImportAccountingRecordsCommand)
            .ON_COMMAND(ProgramCommand::ImportK1Information, &AppImport::OnImportK1Command)
            .ON_COMMAND(ProgramCommand::ImportW2Information, &AppImport::OnImportW2Command)
            .ON_COMMAND(ProgramCommand::ImportCostBasis, &AppImport::OnImportCostBasisCommand)
            .ON_COMMAND(ProgramCommand::ImportInvestmentNext, &AppImport::OnImportInvestmentNextCommand)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::ImportPdfData, &AppImport::OnUpdateImportPdf)
            .Build();
    return map;
}
