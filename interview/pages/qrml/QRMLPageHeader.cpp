/*
 * Concatenates a run of hidden HTML inputs into one string for a page's scripts. Build reads the
 * feature switches, federal form counts, current question and product at the moment it is called,
 * so nothing is cached and state changed later needs another call. HiddenInput and
 * WriteFeatureInput format the lines, and CopiesOf supplies the counts. The function giving the
 * server host is shared by all header objects, while the two disable flags belong to each object
 * and must be set before Build.
 */
#include "interview/pages/qrml/QRMLPageHeader.h"

#include "interview/qrml/InterviewState.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/features/FeatureNames.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "foundation/strings/StrHelpers.h"
#include "online/http/ServerInfo.h"

namespace {

std::string ServiceTwoHost()
{
    return ServerInfo(2).getHost();
}

// Never null: it starts at the default and the setter puts the default back for null, so Build
// calls it without a test.
QRMLPageHeader::ServerHostFunction g_serverHost = &ServiceTwoHost;

// A hidden input with its value; `value` null writes none.
std::string HiddenInput(const char* id, const char* value)
{
    std::string line = "<input type=\"hidden\" id=\"";
    line += id;
    line += "\" name=\"";
    line += id;
    line += "\"";
    // Null and empty differ: null leaves the value attribute out, while an empty string still
    // writes value="".
    if (value != nullptr) {
        line += " value=\"";
        line += value;
        line += "\"";
    }
    line += ">\r\n";
    return line;
}

std::string HiddenInput(const char* id, const std::string& value)
{
    return HiddenInput(id, value.c_str());
}

int CopiesOf(IFormManager* forms, const char* formName)
{
    // No form manager and an unknown form (id 0) both count as zero copies, so callers need no
    // checks of their own.
    if (forms == nullptr) return 0;
    const std::uint16_t formId = forms->GetFormId(formName);
    return formId == 0 ? 0 : forms->GetCopyCount(formId);
}

}  // namespace

// The host is kept by reference and the interview as a plain pointer; both must outlive the header
// or, for the interview, be replaced first.
QRMLPageHeader::QRMLPageHeader(CTaxModuleManager& host, Quorin::IInterviewState* interview)
    : host_(host), interview_(interview)
{
}

void QRMLPageHeader::SetServerHostFunction(ServerHostFunction function)
{
    g_serverHost = function != nullptr ? function : &ServiceTwoHost;
}

// The flag means "off", so callers pass isFeatureDisabled unchanged. The preview printing input
// passes it negated: with that feature on, the flag is true and "disabled" is written.
std::string QRMLPageHeader::WriteFeatureInput(const std::string& name, bool switchedOff)
{
    return "<input type=\"hidden\" id=\"" + name + "\" name=\"" + name + "\" value=\"" +
           (switchedOff ? "disabled" : "enabled") + "\">\r\n";
}

std::string QRMLPageHeader::Build() const
{
    // Dereferenced untested, so the host must already have its feature table when Build runs.
    DisabledFeatures& features = *host_.GetDisabledFeatures();
    namespace F = Tax::FeatureName;
    std::string text;
    text += HiddenInput("hidservermode", g_serverHost());
    text += HiddenInput("hidbuildtype", "release");
    text += HiddenInput("hidreleasetype", "final");
    text += WriteFeatureInput("hidefile", features.isFeatureDisabled(F::EFILE));
    text += WriteFeatureInput("hidw2import", features.isFeatureDisabled(F::W2IMPORT));
    // Switched on, the pages print forms as previews only.
    text += WriteFeatureInput("hidpreviewformprinting", !features.isFeatureDisabled(F::PREVIEWFORMPRINTING));
    text += WriteFeatureInput("hiddonationassistant", features.isFeatureDisabled(F::DONASST));
    text += WriteFeatureInput("hidofx", features.isFeatureDisabled(F::OFX));
    text += WriteFeatureInput("hidk1import", features.isFeatureDisabled(F::K1IMPORT));
    text += WriteFeatureInput("hidcsvimport", features.isFeatureDisabled(F::CSVIMPORT));

    // The import counts are read only while imports are offered.
    IFormManager* federal = nullptr;
    // With OFX off or no federal module the manager stays null, and the six counts below are still
    // written, each as 0.
    if (!features.isFeatureDisabled(F::OFX))
        if (CTaxModule* module = host_.GetFederalModule()) federal = module->GetFormManager();
    static const std::pair<const char*, const char*> counts[] = {
        {"hid1099bcount", "USDCapGain"}, {"hid1099divcount", "USD1099DIV"}, {"hid1099oidcount", "USD1099OID"},
        {"hid1099intcount", "USD1099INT"}, {"hid1099rcount", "USD1099R"},  {"hidbankinfocount", "USWBankAcct"},
    };
    for (const auto& [id, form] : counts) text += HiddenInput(id, std::to_string(CopiesOf(federal, form)));

    Quorin::PageQuestion question;
    // The question is used only when this is true; otherwise script, name and module go out as
    // empty values.
    const bool hasQuestion = interview_ != nullptr && interview_->GetPageQuestion(question);
    text += HiddenInput("hidscriptname", hasQuestion ? question.script : std::string());
    text += HiddenInput("hidquestionname", hasQuestion ? question.name : std::string());
    text += HiddenInput("hidprodyear", "2016");
    text += HiddenInput("hidtabindexafteriview", nullptr);
    text += HiddenInput("hidplatform", "desktop");
    Tax::QuorinProductInfo* product = host_.GetProductInfo();
    text += HiddenInput("hidprodtype", std::to_string(product != nullptr ? product->getReturnType() : 0));
    // The script's module: of the first five characters of its name, the
    // last two ("IV_US…" is federal, "IV_CA…" California).
    std::string module;
    if (hasQuestion) {
        // Short names are handled too: "IVCA" gives "CA", and "A" gives "A". The size test keeps
        // the unsigned subtraction from wrapping when fewer than two characters are there.
        const std::string head = question.script.substr(0, 5);
        module = AsciiUpper(head.substr(head.size() > 2 ? head.size() - 2 : 0));
        if (module == "US") module = "FEDERAL";
    }
    text += HiddenInput("hidmod", module);
    text += HiddenInput("hidedition", std::to_string(product != nullptr ? product->getEdition() : 0));
    text += HiddenInput("hidfirstinterviewtabindex", "1");
    text += HiddenInput("hidgrpid", "A");
    text += HiddenInput("hidcpid", "0");
    text += HiddenInput("hidefdisplaystatus", "0");
    text += HiddenInput("hiddisablecontinue", disableContinue_ ? "1" : "0");
    text += HiddenInput("hiddisableback", disableBack_ ? "1" : "0");
    return text;
}
