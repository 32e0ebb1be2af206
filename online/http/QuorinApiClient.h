// The client of the online interface that tells under which address the web services see this computer.
#pragma once

#include <string>

namespace QuorinApi {

// Empty texts when unknown.
struct ClientIpInfo {
    std::string IpAddress;
    std::string IpPort;
};

// The answer's "IpAddress" and "IpPort" (a text, or a number written in
// decimal); empty texts for a missing member, another type or a text that is
// not JSON.
ClientIpInfo ParseClientIpInfo(const std::string& text);

class QuorinApiClient {
public:
    // The request for service 45's host: its path + "/Quorin/GetClientIpInfo",
    // with "/true" after it in test mode.
    explicit QuorinApiClient(bool testMode);

    // Lets platform::InternetException through (a session that cannot be
    // opened); every other failure gives empty texts.
    ClientIpInfo GetClientIpInfo();
    // "Server=<host> Page=<page> Http Headers=<headers> Is Secure=<true|false>"
    // for log lines; the headers hold no credential.
    std::string Describe() const;

private:
    std::string m_page;
    std::string m_host;
    std::string m_headers;
    bool m_secure = false;
    unsigned short m_port = 0;
};

}  // namespace QuorinApi

namespace OnlineDesktop {

// The client address; an internet exception is logged (level 2 and rethrown
// with rethrow, else level 4 and an empty answer).
QuorinApi::ClientIpInfo GetClientIpInfo(bool rethrow);

}  // namespace OnlineDesktop
