// The link element: its attributes and rendered content, and the data the
// page needs for a few kinds of link (the field of a quick Q&A link, the
// forms-availability notice, the return's source code, the refer-a-friend
// code and the address of a named web link).

#include "interview/qrml/ParseQuorinQRML.h"

#include <vector>

#include "foundation/services/AppServices.h"
#include "foundation/strings/HtmlEscape.h"
#include "interview/qrml/MarkupServices.h"
#include "interview/qrml/TagParser.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/returndata/ReturnDataKeys.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Quorin {

using ElementText::IfSet;

namespace {

const char* ReferralCode()
{
    switch (Tax::AppServices().GetReturnType()) {
    case Tax::ReturnType::Form1120S: return "1608334360034";
    case Tax::ReturnType::Form1120: return "1608334360033";
    case Tax::ReturnType::Form1065: return "1608334360032";
    case Tax::ReturnType::Form1041: return "1608334360031";
    case Tax::ReturnType::Form990: return "1608334360036";
    default: return "1608334360030";
    }
}

// A value inside the JSON of a single-quoted attribute: the page script
// restores "#QUOT;" and "#SOL;"; a tab stays a JSON escape, the other
// control characters go, and the rest is escaped for the page (the source
// code comes from the return file).
std::string EncodeValue(const std::string& text)
{
    std::string json;
    for (char c : text) {
        if (c == '"')
            json += "#QUOT;";
        else if (c == '\\')
            json += "#SOL;";
        else if (c == '\t')
            json += "\\\\t";
        else if (c != '\r' && c != '\n' && c != '\f' && c != '\b')
            json += c;
    }
    return Tax::HtmlEscape(json);
}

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
    if (TagParser::StartsWithNoCase(type.c_str(), "QNA")) {
        element += FieldLocationData(destination);
    } else {
        std::string json = "{";
        const std::string sourceCode = ReturnSourceCode();
        if (!sourceCode.empty())
            AppendJsonMember(json, "ffa", EncodeValue(sourceCode));
        // The forms-availability notice's address is made by the e-file
        // layer, which is not built yet; until then it is empty, as for a
        // module with every form available.
        if (TagParser::StartsWithNoCase(destination.c_str(), "forms-notification"))
            AppendJsonMember(json, "nostatestring", EncodeValue(""));
        if (TagParser::StartsWithNoCase(type.c_str(), "refer-a-friend"))
            AppendJsonMember(json, "rafcode", EncodeValue(ReferralCode()));
        if (const std::string link = MarkupServices().WebLinkAddress(destination); !link.empty())
            AppendJsonMember(json, "regurl", EncodeValue(link));
        element += json + "}";
    }
    return element + "'>" + content + "</qr-link>";
}

}  // namespace Quorin
