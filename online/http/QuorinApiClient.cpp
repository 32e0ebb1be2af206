/*
 * Asks the address service with a blocking GET and reads the client's IP address and port from its
 * JSON answer. The constructor fixes host, page and port; GetClientIpReply fetches the text,
 * ParseClientIpInfo reads it, and the OnlineDesktop functions keep the last answer that named an
 * address in one shared string. A failed exchange and an unreadable answer both end in empty
 * texts.
 */
#include "online/http/QuorinApiClient.h"

#include "foundation/serial/JsonDocument.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerMode.h"
#include "online/http/mfcSendHttpRequest.h"

namespace QuorinApi {

namespace {

// A member as text: a string as it stands, a number in decimal; anything
// else (or nothing) empty.
std::string MemberText(const Json::Value& root, const char* name)
{
    // Looking up a member name in an array or a scalar is an error in JsonCpp, so such roots stop
    // here.
    if (!root.isObject())
        return {};
    const Json::Value& value = root[name];
    if (value.isString())
        return value.asString();
    // Both 64-bit ranges are covered: 443 goes through asUInt64 and -1 through asInt64, while 1.5
    // is not integral and gives empty text.
    if (value.isIntegral())
        return value.isUInt64() ? std::to_string(value.asUInt64()) : std::to_string(value.asInt64());
    return {};
}

}  // namespace

QuorinApiClient::QuorinApiClient(bool testMode)
{
    ServerBuilder server(Service::QuorinApi);
    m_page = server.getPath() + "/Quorin/GetClientIpInfo";
    if (testMode)
        m_page += "/true";
    m_host = server.getHost();
    m_secure = server.isSecure();
    m_port = server.getPort();
    m_headers = "Accept: text/html,application/json";
}

ClientIpInfo QuorinApiClient::GetClientIpInfo()
{
    return ParseClientIpInfo(GetClientIpReply());
}

std::string QuorinApiClient::GetClientIpReply()
{
    const std::string headers = m_headers + "\r\n";
    mfcUtils::mfcSendHttpRequest request(m_secure, m_host, m_page, nullptr, 0, mfcUtils::HttpVerb::Get, headers,
                                         m_port, 60000, -1);
    if (!request.isOk())
        return {};
    return request.getResponse();
}

ClientIpInfo ParseClientIpInfo(const std::string& text)
{
    ClientIpInfo info;
    if (text.empty())
        return info;
    Tax::JsonDocument document(text);
    if (!document.HasError()) {
        info.IpAddress = MemberText(document.Root(), "IpAddress");
        info.IpPort = MemberText(document.Root(), "IpPort");
    }
    return info;
}

}  // namespace QuorinApi

namespace OnlineDesktop {

namespace {

std::string& LastReply()
{
    static std::string reply;
    return reply;
}

}  // namespace

QuorinApi::ClientIpInfo GetClientIpInfo()
{
    const std::string reply = QuorinApi::QuorinApiClient(ServerMode::instance().isTest()).GetClientIpReply();
    QuorinApi::ClientIpInfo info = QuorinApi::ParseClientIpInfo(reply);
    // An answer without an address leaves the earlier one in place.
    if (!info.IpAddress.empty())
        LastReply() = reply;
    return info;
}

std::string LastClientIpReply()
{
    return LastReply();
}

}  // namespace OnlineDesktop
