/*
 * Shows the donation dialog and, only if it ends with kImported, marks the return modified, shows
 * the values and later starts the assistant. Continue runs in either case, and before the
 * assistant's command.
 */
#include "imports/donations/DonationImport.h"

#include "foundation/constants/CommandIds.h"
#include "imports/donations/DonationImportBrowserDlg.h"

namespace DonationImport {

bool ShowDialog(Imports::IImportContext& context)
{
    donationAssistantImportDlg dialog(&context.Modules(), context.Parent());
    if (dialog.DoModal() != donationAssistantImportDlg::kImported) return false;
    context.Modified();
    return true;
}

void DonationSignInImport::Run(Imports::IImportContext& context)
{
    const bool imported = ShowDialog(context);
    if (imported) context.ShowValues();
    context.Continue();
    // The imported donations go on to the assistant that values them.
    if (imported) context.RunCommand(ProgramCommand::DonationAssistant);
}

}  // namespace DonationImport
