#include "app/core/ProgramImports.h"

#include <optional>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramK1Import.h"
#include "app/core/ProgramOnlineSession.h"
#include "app/core/ProgramPageRequests.h"
#include "app/core/ProgramW2Import.h"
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
    if (name == "IDC_DAIMPORT") {
        if (app_.Views().ShowDonationImport() == platform::IDOK)
            view.PageHost().RefreshValues();
        view.Continue();
        return;
    }
    if (name == "IDC_IMPORTOFX") {
        ImportBrokerage(view);
        return;
    }
    if (name == "IDC_CSVIMPORT") {
        app_.Import().ShowCsvImport();
        view.Continue();
        return;
    }
    if (name == "IDC_BUSINESSCSVIMPORT") {
        if (app_.Import().ShowBusinessCsvImport()) view.Continue();
        return;
    }
    if (name == "IDC_W2IMPORT_DATA") {
        ProgramW2Import::Import(app_, view);
        return;
    }
    if (name == "IDC_K1IMPORT" || name == "IDC_K1IMPORTBUS" || name == "IDC_K1IMPORT1041") {
        ProgramK1Import::Run(app_, view, name == "IDC_K1IMPORT" ? 5 : name == "IDC_K1IMPORTBUS" ? 4 : 3);
        return;
    }
    if (name == "IDC_VIEWZIDERERUDAZE") {
        app_.Import().StartPdfImport();
        return;
    }
    // The other imports of these rows come with their own work.
    const PageRequests::ButtonMatch match = PageRequests::FindButton(name);
    ProgramPageRequests::NotAvailable(match.row != nullptr ? match.row->function : name,
                                      PageRequests::ButtonRoleName(PageRequests::ButtonRole::Imports));
}

void ProgramImports::ImportBrokerage(CTaxView& view)
{
    if (!ProgramPageRequests::FeatureOn(app_, "OFX") || !Tax::PreparerData().CheckPrepUserRight(5, true)) return;
    OfxBrowserDlg dialog(theModuleManager, BrokeragePageAddress(), limits_, app_.GetMainWnd());
    if (dialog.DoModal() != platform::IDOK) return;
    view.update();
    platform::MessageBox(kImportSuccessful, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
    view.ShowQuestionAgain();
}

int ProgramImports::ShowDonationImport(CTaxApp& app)
{
    donationAssistantImportDlg dialog(&theModuleManager, app.GetMainWnd());
    if (dialog.DoModal() != donationAssistantImportDlg::kImported)
        return platform::IDCANCEL;
    app.SetModified(true);
    return platform::IDOK;
}

void ProgramImports::ImportOfxResponse(const std::string& response)
{
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(&theModuleManager, response);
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
        auto* session = dynamic_cast<ProgramOnlineSession*>(&Tax::OnlineSession());
        const OfflineSignIn::ReloginPrompt* offline = session != nullptr ? session->ReloginPrompt() : nullptr;
        if (online.isTokenValid())
            preparer = Tax::BrokeragePreparer{online.getFirmID(), online.getPreparerID()};
        else if (offline != nullptr)
            // Working offline: the ids the offline sign-in holds.
            preparer = Tax::BrokeragePreparer{offline->getFirmID(), offline->getPreparerID()};
    }
    return Tax::BrokeragePageAddress(server.secureAddress(), Misc::GetImportFormCounts(&theModuleManager),
                                     type != nullptr ? type : "1040", preparer);
}
