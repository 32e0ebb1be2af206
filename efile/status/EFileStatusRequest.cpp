/*
 * Builds the XML that asks for the filing status of a list of returns, and turns the XML reply
 * into status records. Each module in the reply becomes one record, and its rejections are
 * delivered twice: as structured entries in that record, and as one joined text in the reply's
 * error list. The two methods share no state.
 */
#include "efile/status/EFileStatusRequest.h"

#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/xstring.h"

namespace Quorin {

// Text values are escaped so that a character such as "&" cannot break the XML; the product type
// is a number and needs none. An empty list still gives a complete document with no requests in
// it.
std::string EFileStatusRequest::BuildRequestXml(const std::vector<StatusRequestItem>& items)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RequestList>";
    for (const StatusRequestItem& item : items) {
        xml += "<Request><TIN>" + Tax::HtmlEscape(item.tin) + "</TIN><OLTaxId>" + Tax::HtmlEscape(item.olTaxId) +
               "</OLTaxId><EFIN>" + Tax::HtmlEscape(item.efin) + "</EFIN><ProductType>" +
               std::to_string(item.productType) + "</ProductType><AllowDesktop>1</AllowDesktop></Request>";
    }
    return xml + "</RequestList>";
}

EfileStatusReply EFileStatusRequest::ParseReply(const std::string& reply)
{
    EfileStatusReply parsed;
    const Tax::xstring text(reply.c_str());
    for (const Tax::xstring& simple : text.GetXMLElements("SimpleStatus")) {
        for (const Tax::xstring& module : simple.GetXMLElements("Module")) {
            EFModuleStatus status;
            status.name = module.GetXMLPath("/Name").c_str();
            status.description = module.GetXMLPath("/Description").c_str();
            status.dateFiled = module.GetXMLPath("/DateFiled").c_str();
            status.status = module.GetXMLPath("/Status").c_str();
            status.statusInfo = module.GetXMLPath("/StatusInfo").c_str();
            status.dateGotAck = module.GetXMLPath("/DateGotAck").c_str();
            // Kept in a variable because the list is walked twice, for the structured entries and
            // again for the joined texts.
            const std::vector<Tax::xstring> errors = module.GetXMLElements("CCError");
            for (const Tax::xstring& error : errors)
                status.rejections.push_back({error.GetXMLPath("/ErrorCode").c_str(),
                                             error.GetXMLPath("/ErrorFormCopy").c_str(),
                                             error.GetXMLPath("/ErrorTitle").c_str(),
                                             error.GetXMLPath("/ErrorDesc").c_str(),
                                             error.GetXMLPath("/ErrorQuestion").c_str()});
            // Added before the error check so that modules without errors are reported too. The
            // status has been moved from after this, so the code below reads from the error
            // elements instead.
            parsed.modules.push_back(std::move(status));
            if (errors.empty())
                continue;
            // Only modules with errors get a joined text, so positions in the two lists differ: if
            // just the second of three modules was rejected, its text is the first entry.
            std::string codes;
            std::string copies;
            std::string titles;
            std::string descriptions;
            std::string questions;
            for (const Tax::xstring& error : errors) {
                // A bar follows each value, the last one included: codes A1 and B2 give "A1|B2|".
                // An empty value still adds its bar, which keeps the five lists in step, so the
                // second piece of each belongs to the second error.
                codes += std::string(error.GetXMLPath("/ErrorCode").c_str()) + "|";
                copies += std::string(error.GetXMLPath("/ErrorFormCopy").c_str()) + "|";
                titles += std::string(error.GetXMLPath("/ErrorTitle").c_str()) + "|";
                descriptions += std::string(error.GetXMLPath("/ErrorDesc").c_str()) + "|";
                questions += std::string(error.GetXMLPath("/ErrorQuestion").c_str()) + "|";
            }
            parsed.errors.push_back("ErrorCount=" + std::to_string(errors.size()) + "&ErrorCode=" + codes +
                                    "&ErrorFormCopy=" + copies + "&ErrorTitle=" + titles + "&ErrorDesc=" +
                                    descriptions + "&ErrorQuestion=" + questions);
        }
    }
    return parsed;
}

}  // namespace Quorin
