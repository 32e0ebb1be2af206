#include "app/core/ProgramImports.h"

#include "app/core/CTaxApp.h"
#include "app/core/ProgramPageRequests.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/frame/MainViewPageHost.h"
#include "app/pagerequests/PageButtons.h"
#include "imports/donations/CDonationImportDlg.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"

void ProgramImports::OnPageButton(CTaxView& view, const std::string& name, const std::string& /*script*/)
{
    if (name == "IDC_DAIMPORT") {
        if (app_.Views().ShowDonationImport() == platform::IDOK)
            view.PageHost().RefreshValues();
        view.Continue();
        return;
    }
    // The other imports of these rows come with their own work.
    const PageRequests::ButtonMatch match = PageRequests::FindButton(name);
    ProgramPageRequests::NotAvailable(match.row != nullptr ? match.row->function : name, "data imports");
}

int ProgramImports::ShowDonationImport(CTaxApp& app)
{
    CDonationImportDlg dialog(&theModuleManager, app.GetMainWnd());
    if (dialog.exec() != QDialog::Accepted)
        return platform::IDCANCEL;
    app.SetModified(true);
    return platform::IDOK;
}
