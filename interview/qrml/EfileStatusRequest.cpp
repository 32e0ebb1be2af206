/*
 * Does the whole exchange in the constructor: BuildRequest writes the entries as XML,
 * MarkupServices sends them, and ParseStatuses cuts the Module texts out of the reply. The reply
 * is searched as plain text, so contents come back as written, with entities and inner tags
 * untouched.
 */
#include "interview/qrml/EfileStatusRequest.h"

#include "foundation/strings/HtmlEscape.h"
#include "interview/qrml/MarkupServices.h"

namespace Quorin {

std::string EFileStatusRequest::BuildRequest(const std::vector<EfileStatusEntry>& entries)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><RequestList>";
    for (const EfileStatusEntry& entry : entries) {
        // Both texts are escaped so that a character such as & cannot break the XML; the return
        // type is a number and needs none.
        xml += "<Request><TIN>" + Tax::HtmlEscape(entry.tin) + "</TIN><EFIN>" + Tax::HtmlEscape(entry.efin) +
               "</EFIN><ReturnType>" + std::to_string(entry.returnType) + "</ReturnType></Request>";
    }
    xml += "</RequestList>";
    return xml;
}

std::vector<std::string> EFileStatusRequest::ParseStatuses(const std::string& reply)
{
    std::vector<std::string> found;
    std::size_t at = 0;
    while ((at = reply.find("<Module", at)) != std::string::npos) {
        // Steps over the 7 characters of "<Module"; the next one shows whether the name ends
        // there, so "<Modules>" is passed over.
        at += 7;
        if (at >= reply.size())
            break;
        const char next = reply[at];
        if (next != '>' && next != ' ' && next != '/')
            continue;  // another element whose name begins alike
        const std::size_t close = reply.find('>', at);
        if (close == std::string::npos)
            break;
        // A self-closing element still counts, as an empty text.
        if (reply[close - 1] == '/') {
            found.emplace_back();
            at = close + 1;
            continue;
        }
        const std::size_t end = reply.find("</Module>", close + 1);
        // Without an end tag the rest of the reply is taken as the contents.
        found.push_back(reply.substr(close + 1, end == std::string::npos ? std::string::npos : end - close - 1));
        at = close + 1;
    }
    return found;
}

EFileStatusRequest::EFileStatusRequest(const std::vector<EfileStatusEntry>& entries, int /*number*/,
                                       std::uint32_t timeoutMs)
{
    // The identification number travels enciphered in the body, never in the address.
    if (const std::optional<std::string> reply = MarkupServices().AskEfileStatus(BuildRequest(entries), timeoutMs))
        statuses = ParseStatuses(*reply);
}

}  // namespace Quorin
