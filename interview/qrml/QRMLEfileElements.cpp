// The e-file submit layout and the e-file print list. Both read the open
// return through the module host and the submission record; the submit
// layout also tries the e-file service's connection once per element.

#include <chrono>

#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "interview/qrml/MarkupServices.h"
#include "interview/qrml/ParseQuorinQRML.h"
#include "interview/qrml/ReturnSubmission.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "print/center/PrintListTree.h"

namespace Quorin {

using ElementText::Always;

namespace {

// How long the e-file connection test may block the page being built.
constexpr std::uint32_t kConnectionTestTimeoutMs = 60000;


}  // namespace

std::string ParseQuorinQRML::MefSubmitLayout()
{
    const std::string submit = ReadAttribute("submit-field");
    const std::string submitLater = ReadAttribute("submit-later-field");
    const std::string cancel = ReadAttribute("cancel-efile-field");

    CTaxModule* federal = moduleManager != nullptr ? moduleManager->GetFederalModule() : nullptr;
    const Tax::QuorinProductInfo* product = moduleManager != nullptr ? moduleManager->GetProductInfo() : nullptr;
    std::string json = "{";
    AppendJsonMember(json, "eftestmode",
           federal != nullptr ? EncodeForJsonAttribute(federal->GetNamedTextString("EFTestMode").c_str(), true) : "");
    const bool connected = MarkupServices().TestEfileConnection(kConnectionTestTimeoutMs);
    AppendJsonMember(json, "showfirewallnote", connected ? "false" : "true");
    AppendJsonMember(json, "efprodtype", std::to_string(product != nullptr ? product->getReturnType() : 0));
    AppendJsonMember(json, "prep", "1");
    AppendJsonMember(json, "prodtestmode", MarkupServices().IsTestMode() ? "true" : "false");
    AppendJsonMember(json, "jspath", Html::NumberedResourceUrl(Html::SharedPageIds::kEfileSubmitScript));
    AppendJsonMember(json, "sgifpath", "IDG_S");
    AppendJsonMember(json, "loadgifpath", "IDG_MEF-LOADING");
    for (const auto& [path, prefix] : {std::pair{&submit, "s"}, {&submitLater, "sl"}, {&cancel, "ce"}}) {
        const std::string members = ButtonFieldMembers(*path, prefix);
        if (!members.empty())
            json += "," + members;
    }
    json += "}";

    std::string element = "<qr-mef-submit-layout" + Always("submit-field", submit);
    if (!submitLater.empty())
        element += Always("submit-later-field", submitLater);
    element += Always("cancel-efile-field", cancel);
    return element + " priv-attrs='" + json + "'></qr-mef-submit-layout>";
}

std::string ParseQuorinQRML::EndMefSubmitLayout()
{
    return {};
}

// The print list tree of the e-file submission: one group per submitted
// return (federal first), each node's value naming its module and item.
std::string ParseQuorinQRML::EfPrintLayout()
{
    const PrintCenter::PrintListTree tree(moduleManager, PrintCenter::PrintListTree::kEfileLayout);
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return "<qr-ef-print-layout priv-attrs='" + tree.ToJson(ticks.count()) + "'></qr-ef-print-layout>";
}

std::string ParseQuorinQRML::EndEfPrintLayout()
{
    return {};
}

}  // namespace Quorin
