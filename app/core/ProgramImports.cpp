/*
 * Turns a page button or a menu command into a row of the imports' list and runs that row once its
 * feature and right checks pass. The row's run gets this object back, which is how an import
 * reaches the application and the dialogs here. The brokerage dialog opens on an address built
 * from the open return and the preparer's ids.
 */
#include "app/core/ProgramImports.h"

#include <optional>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramAvailability.h"
#include "app/core/ProgramOnlineSession.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/frame/MainViewPageHost.h"
#include "app/pagerequests/PageButtons.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/log/ILogger.h"
#include "imports/brokerage/BrokeragePage.h"
#include "imports/brokerage/OfxBrowserDlg.h"
#include "imports/donations/DonationImportBrowserDlg.h"
#include "imports/ofxrecords/ImportDocuments.h"
#include "imports/ofxrecords/ImportSourceFields.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PreparerData.h"

void ProgramImports::OnPageButton(CTaxView& view, const std::string& name, const std::string& /*script*/)
{
    // The imports' list is asked first. The page buttons' table only supplies the function name
    // for the message, and a button missing there too is reported under its own name.
    if (const ImportList::ImportRow* row = ImportList::FindByButton(name)) {
        Start(*row, &view, name);
        return;
    }
    const PageRequests::ButtonMatch match = PageRequests::FindButton(name);
    ProgramAvailability::NotAvailable(match.row != nullptr ? match.row->function : name,
                                      PageRequests::ButtonRoleName(PageRequests::ButtonRole::Imports));
}

bool ProgramImports::RunCommand(int command)
{
    const ImportList::ImportRow* row = ImportList::FindByCommand(command);
    if (row == nullptr) return false;
    // The cast gives null when the active view is of another kind, and the button name is empty,
    // so a row's run has to accept both.
    Start(*row, dynamic_cast<CTaxView*>(app_.Views().GetActiveView()), {});
    return true;
}

void ProgramImports::Start(const ImportList::ImportRow& row, CTaxView* view, const std::string& button)
{
    // A null feature or a right of 0 skips that check. The feature comes first, so a switched-off
    // import never gets as far as asking about the right.
    if (row.feature != nullptr && !ProgramAvailability::FeatureOn(app_, row.feature)) return;
    if (row.right != 0 && !Tax::PreparerData().CheckPrepUserRight(row.right, true)) return;
    if (row.run) row.run(*this, view, button);
}

void ProgramImports::ImportBrokerage(CTaxView& view)
{
    OfxBrowserDlg dialog(theModuleManager, BrokeragePageAddress(), limits_, app_.GetMainWnd());
    // Any other result leaves the view as it was, with no message.
    if (dialog.DoModal() != platform::IDOK) return;
    view.update();
    platform::MessageBox(kImportSuccessful, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
    view.ShowQuestionAgain();
}

int ProgramImports::ShowDonationImport(CTaxApp& app)
{
    donationAssistantImportDlg dialog(&theModuleManager, app.GetMainWnd());
    // The dialog's own result code is translated here: every result but kImported becomes IDCANCEL
    // and leaves the modified flag alone.
    if (dialog.DoModal() != donationAssistantImportDlg::kImported)
        return platform::IDCANCEL;
    app.SetModified(true);
    return platform::IDOK;
}

void ProgramImports::ImportOfxResponse(const std::string& response)
{
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(&theModuleManager, response);
    // A refusal is only logged; the caller gets no result to test.
    if (result.refused) Tax::Log(2, ("ProgramImports::ImportOfxResponse: " + result.error).c_str());
}

std::string ProgramImports::BrokeragePageAddress() const
{
    const ServerBuilder server(Service::ServerOfxImport);
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    const char* type = product != nullptr ? Tax::ReturnTypeName(product->getReturnType()) : nullptr;
    std::optional<Tax::BrokeragePreparer> preparer;
    if (product != nullptr && product->isPreparer()) {
        const PrepApiClient& online = app_.Prep().GetPrepApiClient();
        // Null when the session in use is of another class; the offline ids are then skipped.
        auto* session = dynamic_cast<ProgramOnlineSession*>(&Tax::OnlineSession());
        const OfflineSignIn::ReloginPrompt* offline = session != nullptr ? session->ReloginPrompt() : nullptr;
        // A valid token wins over the offline prompt. With neither, the preparer stays empty and
        // the address is built without ids.
        if (online.isTokenValid())
            preparer = Tax::BrokeragePreparer{online.getFirmID(), online.getPreparerID()};
        else if (offline != nullptr)
            // Working offline: the ids the offline sign-in holds.
            preparer = Tax::BrokeragePreparer{offline->getFirmID(), offline->getPreparerID()};
    }
    // Without a product, or without a text for its return type, the address is built for "1040".
    return Tax::BrokeragePageAddress(server.secureAddress(), Misc::GetImportFormCounts(&theModuleManager),
                                     type != nullptr ? type : "1040", preparer);
}
