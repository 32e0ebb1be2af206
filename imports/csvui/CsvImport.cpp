/*
 * Runs the spreadsheet import from file choice to the forms view. ImportFile loads the chosen file
 * into a StockCsvImport, shows its dialog, and afterwards asks that object what happened instead
 * of using the dialog's result. The count of sale copies taken before the dialog is what locates
 * the first new sale later.
 */
#include "imports/csvui/CsvImport.h"

#include <string>

#include "imports/csv/StockImportFromCsv.h"
#include "imports/csvui/CSVBrowserDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"

namespace CsvImport {

namespace {

// Null when there is no federal module; callers check before use.
IFormManager* FederalForms(CTaxModuleManager& host)
{
    CTaxModule* federal = host.GetFederalModule();
    return federal != nullptr ? federal->GetFormManager() : nullptr;
}

// The copy number of the sale at `position` (1 the first); 0 for none.
int SaleCopyNumber(CTaxModuleManager& host, int position)
{
    IFormManager* forms = FederalForms(host);
    ICalcForm* copy = forms != nullptr ? forms->GetFormCopyAt(forms->GetFormId(Tax::StockCsv::kSaleForm), position)
                                       : nullptr;
    return copy != nullptr ? static_cast<int>(copy->GetCopyNumber()) : 0;
}

void ImportFile(Imports::IImportContext& context)
{
    const std::string path =
        Imports::ChooseFile("Select CSV data file", Imports::kCommaDelimitedFilter, "csv");
    // An empty path means no file was chosen; the import ends without a message.
    if (path.empty()) return;
    CTaxModuleManager& host = context.Modules();
    StockCsvImport import(host, context.ReturnStore());
    std::string message;
    if (!import.LoadFile(path, message)) {
        context.Say(message, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    IFormManager* forms = FederalForms(host);
    // Counted before the dialog runs, since the import adds to it: with 4 copies before, the first
    // new one is looked up at position 5.
    const int before = forms != nullptr ? forms->GetCopyCount(forms->GetFormId(Tax::StockCsv::kSaleForm)) : 0;
    import.Run(context.Parent());
    // A dialog closed without the import post leaves the return unmarked.
    if (!import.Imported()) return;
    context.Modified();
    context.UpdateStates();
    if (import.Result().copiesAdded > 0)
        context.ShowForm(Tax::StockCsv::kSaleForm, SaleCopyNumber(host, before + 1));
}

}  // namespace

void SpreadsheetImport::Run(Imports::IImportContext& context)
{
    // ImportFile has several early returns; Continue stands outside it so that it follows each of
    // them.
    ImportFile(context);
    context.Continue();
}

}  // namespace CsvImport
