#pragma once

#include <string>

// How the W-2 import service reaches the web service of the program's maker
// (service 45). The module host sits below the request layer, so the program
// installs the real transport (imports/w2) at start-up; until then every
// request is "not answered".
namespace W2Import {

// One exchange's outcome. reached is false when no status came back (no
// host, refused connection, certificate, time-out, dropped connection).
struct W2Exchange {
    bool reached = false;
    int status = 0;
    std::string body;
    // The exchange failed for a reason other than the network's.
    bool unexpected = false;

    // The service counts 200 and 204 as answers.
    bool Answered() const { return reached && (status == 200 || status == 204); }
};

class IW2Transport {
public:
    virtual ~IW2Transport() = default;
    // The server mode is test: the requests carry isTest=true.
    virtual bool IsTestMode() = 0;
    // One blocking POST of the JSON body (empty for none) to the service
    // path followed by objectPath ("/W2Import/…").
    virtual W2Exchange Post(const std::string& objectPath, const std::string& body) = 0;
};

// The installed transport; the default answers nothing.
IW2Transport& W2Transport();
// Installs a transport (null restores the default); returns the previous one.
IW2Transport* SetW2Transport(IW2Transport* transport);

}  // namespace W2Import
