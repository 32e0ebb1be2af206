#include "imports/prioryear/PriorYearReturnImport.h"

#include <QGuiApplication>
#include <filesystem>
#include <system_error>

#include "document/taxdoc/ReturnFiles.h"
#include "imports/summary/CImportSummaryDlg.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/priorimport/PriorYearImport.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Folders.h"
#include "practice/services/PreparerData.h"

namespace PriorReturn {

namespace {

int ReturnType(Imports::IImportContext& context)
{
    const Tax::QuorinProductInfo* product = context.Modules().GetProductInfo();
    return product != nullptr ? product->getReturnType() : 0;
}

// The picker of the prior year's return or backup of the open type; empty
// when cancelled.
std::string ChooseReturn(Imports::IImportContext& context)
{
    const int type = ReturnType(context);
    const char* returnExtension = Tax::PriorYearFileExtension(type);
    const char* backupExtension = Tax::PriorYearBackupExtension(type);
    if (returnExtension == nullptr || backupExtension == nullptr) return {};
    const std::string returns = returnExtension;
    const std::string backups = backupExtension;
    // Last year's program keeps no folder this one can read: the user's
    // documents, not wherever the program was started from.
    std::string folder = platform::DocumentsDirectory(false);
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) folder = platform::HomeDirectory();
    const std::string filter = "2015 Tax Return Files (*." + returns + ")|*." + returns +
                               ";|2015 Tax Return Backup Files (*." + backups + ")|*." + backups + ";||";
    return Imports::ChooseFile("Select Quorin 2015 Return", filter.c_str(), returns.c_str(), folder);
}

}  // namespace

int ImportFile(Imports::IImportContext& context, const std::string& path, bool clearFirst)
{
    PriorYearImport::Services services;
    // The password is asked even in the no-prompt run of the import.
    services.checkPassword = [&context](Tax::DesktopDataManager& store, int returnType, const std::string& prompt) {
        const bool quiet = context.Quiet();
        context.SetQuiet(false);
        const bool granted = ReturnFiles::CheckReturnPassword(returnType, prompt, &store);
        context.SetQuiet(quiet);
        return granted;
    };
    services.markModified = [&context] { context.Modified(); };
    services.importClientNotes = [] {
        return Tax::PreparerData().GetPrepPrefs("CTaxModuleManager::ImportData").importClientNotes;
    };
    services.waitCursor = [](bool on) {
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    const bool quiet = context.Quiet();
    context.SetQuiet(true);
    const int result = PriorYearImport::ImportReturnFile(context.Modules(), path, clearFirst, services);
    context.SetQuiet(quiet);
    if (result == 1) context.UpdateStates();
    return result;
}

void PriorYearReturnImport::Run(Imports::IImportContext& context)
{
    if (context.Button().empty()) {
        context.GoToQuestion("IV_USStep1", "ImportDesktop");
        return;
    }
    const std::string path = ChooseReturn(context);
    if (path.empty()) return;
    if (ImportFile(context, path, true) != 1) return;
    // What came in, for the user to delete what this year does not need.
    CImportSummaryDlg summary(context.Modules());
    summary.DoModal();
    if (ReturnType(context) == 1) context.GoToQuestion("IV_USStep1", "Q1");
}

}  // namespace PriorReturn
