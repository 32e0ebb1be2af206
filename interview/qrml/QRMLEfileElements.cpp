// The e-file submit layout and the e-file print list. Both read the open
// return through the module host and the submission record; the submit
// layout also tries the e-file service's connection once per element.

#include <chrono>

#include "interview/qrml/MarkupServices.h"
#include "interview/qrml/ParseQuorinQRML.h"
#include "interview/qrml/ReturnSubmission.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"

namespace Quorin {

using ElementText::Always;

namespace {

// The e-file print list is the form list of the e-file submission.
constexpr int kEfilePrintList = 1;

// How long the e-file connection test may block the page being built.
constexpr std::uint32_t kConnectionTestTimeoutMs = 60000;

// The page scripts of the two layouts, resources of the program.
constexpr const char* kSubmitScript = "res://QUORIN/%2323/%231621";
constexpr const char* kPrintListScript = "res://QUORIN/%2323/%231902";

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
    AppendJsonMember(json, "jspath", kSubmitScript);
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

// The forms of each module of the e-file submission, grouped under the
// module's name as a return ("Federal Return"): one text per entry of the
// module's e-file print list, "kind|target|label".
std::string ParseQuorinQRML::EfPrintLayout()
{
    std::string json = "{";
    ISubmissionRecord* record = SubmissionRecordFor(moduleManager);
    const int count = record != nullptr ? record->GetModuleCount() : 0;
    for (int i = 0; i < count; ++i) {
        ISubmissionModule* module = record->GetModuleAt(i);
        if (module == nullptr || !module->IsIncluded())
            continue;
        CTaxModule* source = moduleManager != nullptr && !module->GetModuleName().empty()
                                 ? moduleManager->FindModule(module->GetModuleName().c_str())
                                 : nullptr;
        IFormManager* forms = source != nullptr ? source->GetFormManager() : nullptr;
        std::string entries;
        const int items = forms != nullptr ? forms->GetPrintListCount(kEfilePrintList) : 0;
        for (int index = 0; index < items; ++index) {
            PrintListItem item;
            if (forms->GetPrintListItem(kEfilePrintList, index, item) == 0)
                break;
            if (!entries.empty())
                entries += ',';
            entries += "\"" + EncodeForJsonAttribute(std::to_string(item.kind) + "|" + item.target + "|" + item.label,
                                                     false) + "\"";
        }
        if (json.size() > 1)
            json += ',';
        json += "\"" + EncodeForJsonAttribute(module->GetDisplayName(true), false) + "\":[" + entries + "]";
    }
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    AppendJsonMember(json, "tickcount", std::to_string(ticks.count()));
    AppendJsonMember(json, "jspath", kPrintListScript);
    return "<qr-ef-print-layout priv-attrs='" + json + "}'></qr-ef-print-layout>";
}

std::string ParseQuorinQRML::EndEfPrintLayout()
{
    return {};
}

}  // namespace Quorin
