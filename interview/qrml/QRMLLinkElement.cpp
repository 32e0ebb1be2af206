// The link element: its attributes and rendered content, and the data the
// page needs for a few kinds of link (the field of a quick Q&A link, the
// forms-availability notice, the return's source code, the refer-a-friend
// code and the address of a named web link).

#include "interview/qrml/ParseQuorinQRML.h"

#include <vector>

#include "foundation/misc/ProductContact.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/MarkupServices.h"
#include "interview/qrml/TagParser.h"
#include "interview/qrml/InterviewState.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "print/center/FormsNotificationLink.h"
#include "modules/returndata/ReturnDataKeys.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "foundation/strings/JsonAttribute.h"

namespace Quorin {

using ElementText::IfSet;

namespace {

// Values inside the JSON of the link's single-quoted attribute; a tab is
// escaped twice so that the page script still sees the escape after parsing.
constexpr Tax::JsonAttributeOptions kLinkValue{.tab = "\\\\t"};

}  // namespace

std::string ParseQuorinQRML::ReturnSourceCode() const
{
    Tax::DesktopDataManager* store = GetModuleManager() != nullptr ? GetModuleManager()->GetDataManager() : nullptr;
    std::vector<unsigned char> bytes;
    if (store == nullptr || store->GetData(ReturnDataKeys::SourceCode, bytes) != 1)
        return {};
    std::string code(bytes.begin(), bytes.end());
    code.resize(std::char_traits<char>::length(code.c_str()));
    return code;
}

// The notice page for the forms the interview's module holds back; empty
// when it holds none back or the question names no loaded module.
std::string ParseQuorinQRML::FormsNotificationAddress() const
{
    CTaxModuleManager* host = GetModuleManager();
    PageQuestion question;
    if (host == nullptr || GetInterviewManager() == nullptr || !GetInterviewManager()->GetPageQuestion(question))
        return {};
    CTaxModule* module = host->GetModuleAt(question.moduleIndex);
    const std::string list = module != nullptr ? PrintCenter::ModuleUnavailableForms(*host, *module) : "";
    CTaxModule* federal = host->GetModuleAt(1);
    const std::string email = federal != nullptr ? federal->GetNamedTextString("ClientEmail") : std::string();
    const std::string type = host->GetProductInfo() != nullptr ? host->GetProductInfo()->getProductType() : "";
    const std::string query = PrintCenter::FormsNotificationQuery(list, email, type);
    return query.empty() ? std::string() : MarkupServices().WebPageAddress(query, true);
}

std::string ParseQuorinQRML::Link()
{
    const std::string type = ReadAttribute("type");
    const std::string destination = ReadAttribute("destination");
    const std::string view = ReadAttribute("view");
    const std::string image = ReadAttribute("image");
    const std::string gaEvent = ReadAttribute("ga-event");
    const std::string content = ReadElementContent("<qr-link", "</qr-link", true);

    std::string element = "<qr-link type=\"" + type + "\"" + IfSet("destination", destination) + IfSet("view", view) +
                          IfSet("image", image) + IfSet("ga-event", gaEvent) + " priv-attrs='";
    if (StrStartsWithNoCase(type, "QNA")) {
        element += FieldLocationData(destination);
    } else {
        std::string json = "{";
        const std::string sourceCode = ReturnSourceCode();
        if (!sourceCode.empty())
            AppendJsonMember(json, "ffa", Tax::EncodeJsonAttributeText(sourceCode, kLinkValue));
        if (StrStartsWithNoCase(destination, "forms-notification"))
            AppendJsonMember(json, "nostatestring",
                             Tax::EncodeJsonAttributeText(FormsNotificationAddress(), kLinkValue));
        if (StrStartsWithNoCase(type, "refer-a-friend"))
            AppendJsonMember(json, "rafcode", Tax::EncodeJsonAttributeText(Misc::GetDefaultSourceCode(), kLinkValue));
        if (const std::string link = MarkupServices().WebLinkAddress(destination); !link.empty())
            AppendJsonMember(json, "regurl", Tax::EncodeJsonAttributeText(link, kLinkValue));
        element += json + "}";
    }
    return element + "'>" + content + "</qr-link>";
}

}  // namespace Quorin
