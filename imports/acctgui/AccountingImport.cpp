/*
 * Sends the user to the import question first and, once its button is pressed, picks a file and
 * runs the import dialog on it.
 */
#include "imports/acctgui/AccountingImport.h"

#include <string>

#include "imports/acctgui/BusinessCSVDlg.h"

namespace AcctgImport {

void AccountingRecordsImport::Run(Imports::IImportContext& context)
{
    if (context.Button().empty()) {
        context.GoToQuestion("IV_USStep1", "AcctgImport");
        return;
    }
    const std::string path =
        Imports::ChooseFile("Select Business CSV data file", Imports::kCommaDelimitedFilter, "csv");
    // An empty path or an unfinished import skips both calls below.
    if (path.empty() || !RunBusinessCsvImport(context.Modules(), path, context.Parent())) return;
    context.Modified();
    context.Continue();
}

}  // namespace AcctgImport
