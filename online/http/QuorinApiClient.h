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

    // Empty texts when the exchange fails (the blocking request logs why).
    ClientIpInfo GetClientIpInfo();
    // The answer as it came; empty when the exchange fails.
    std::string GetClientIpReply();

private:
    std::string m_page;
    std::string m_host;
    std::string m_headers;
    bool m_secure = false;
    unsigned short m_port = 0;
};

}  // namespace QuorinApi

namespace OnlineDesktop {

// The client address; empty texts when it cannot be had.
QuorinApi::ClientIpInfo GetClientIpInfo();
// The last answer of GetClientIpInfo in this run that named an address, as
// it came (read with ParseClientIpInfo); empty before one. Lets a return
// opened later record the address without waiting on the service again.
std::string LastClientIpReply();

}  // namespace OnlineDesktop
