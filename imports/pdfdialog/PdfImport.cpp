/*
 * Runs the import dialog when the online switch allows it; otherwise it tells the user and returns
 * without moving the interview.
 */
#include "imports/pdfdialog/PdfImport.h"

#include "imports/pdfconvert/PdfImportSwitches.h"
#include "imports/pdfdialog/CVellumgateBrowserDlg.h"
#include "modules/access/ModuleDesktop.h"
#include "platform/core/Prompt.h"

namespace PdfImport {

namespace {

constexpr int kIndividualReturn = 1;

}  // namespace

bool PriorYearPdfImport::Enabled(Imports::IImportContext& /*context*/) const
{
    return ModuleDesktop::IsCalcModuleInstalled("FED", kIndividualReturn);
}

void PriorYearPdfImport::Run(Imports::IImportContext& context)
{
    if (!ImportModel::IsPdfImportEnabled()) {
        context.Say(ImportModel::kPdfImportWithdrawnText, platform::MB_OK);
        return;
    }
    {
        // Only a submitted review marks the return as changed, since DoModal's result does not
        // tell the outcome. The inner block destroys the dialog before GoToStart runs.
        CVellumgateBrowserDlg dialog(context.Modules(), context.Parent());
        dialog.DoModal();
        if (dialog.WasReviewSubmitted()) context.Modified();
    }
    context.GoToStart();
}

}  // namespace PdfImport
