#include "app/core/ProgramImports.h"

#include <optional>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramPageRequests.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageButtons.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/log/ILogger.h"
#include "imports/brokerage/BrokeragePage.h"
#include "imports/brokerage/OfxBrowserDlg.h"
#include "imports/ofxrecords/ImportDocuments.h"
#include "imports/ofxrecords/ImportSourceFields.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "practice/services/PreparerData.h"

void ProgramImports::OnPageButton(CTaxView& view, const std::string& name, const std::string& /*script*/)
{
    if (name != "IDC_IMPORTOFX") {
        const PageRequests::ButtonMatch match = PageRequests::FindButton(name);
        ProgramPageRequests::NotAvailable(match.row != nullptr ? match.row->function : name,
                                          PageRequests::ButtonRoleName(PageRequests::ButtonRole::Imports));
        return;
    }
    if (!ProgramPageRequests::FeatureOn(app_, "OFX") || !Tax::PreparerData().CheckPrepUserRight(5, true)) return;
    OfxBrowserDlg dialog(theModuleManager, BrokeragePageAddress(), limits_, app_.GetMainWnd());
    if (dialog.DoModal() != platform::IDOK) return;
    view.update();
    platform::MessageBox(kImportSuccessful, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
    view.ShowQuestionAgain();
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
        if (online.isTokenValid()) preparer = Tax::BrokeragePreparer{online.getFirmID(), online.getPreparerID()};
    }
    return Tax::BrokeragePageAddress(server.secureAddress(), Misc::GetImportFormCounts(&theModuleManager),
                                     type != nullptr ? type : "1040", preparer);
}
