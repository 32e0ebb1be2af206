/*
 * Leads the user to the 1099 import question and, from its button, opens a dialog on a hosted
 * page. The page's address carries the form counts, the return type and, for a preparer's product,
 * the signed-in ids. Only an OK result brings the success message and the question again.
 */
#include "imports/brokerage/BrokerageImport.h"

#include <optional>

#include "foundation/constants/ReturnTypeTexts.h"
#include "imports/brokerage/BrokeragePage.h"
#include "imports/brokerage/OfxBrowserDlg.h"
#include "imports/ofxrecords/ImportSourceFields.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "platform/core/Prompt.h"

namespace Brokerage {

void BrokerageImport::Run(Imports::IImportContext& context)
{
    if (context.Button().empty()) {
        context.GoToQuestion("IV_USInvestment", "Q10aImport");
        return;
    }
    OfxBrowserDlg dialog(context.Modules(), PageAddress(context), {}, context.Parent());
    if (dialog.DoModal() != platform::IDOK) return;
    context.Say(kImportSuccessful, platform::MB_OK | platform::MB_ICONINFORMATION);
    context.AskAgain();
}

std::string BrokerageImport::PageAddress(Imports::IImportContext& context)
{
    const ServerBuilder server(Service::ServerOfxImport);
    CTaxModuleManager& host = context.Modules();
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    // Without product info or a name for the type, the address falls back to "1040".
    const char* type = product != nullptr ? Tax::ReturnTypeName(product->getReturnType()) : nullptr;
    std::optional<Tax::BrokeragePreparer> preparer;
    Tax::BrokeragePreparer ids;
    // The null test must come first. The ids count only when SignedInPreparer returns true;
    // otherwise the optional stays empty, whatever the call left in them.
    if (product != nullptr && product->isPreparer() && context.SignedInPreparer(ids.firmId, ids.preparerId))
        preparer = ids;
    return Tax::BrokeragePageAddress(server.secureAddress(), Misc::GetImportFormCounts(&host),
                                     type != nullptr ? type : "1040", preparer);
}

}  // namespace Brokerage
