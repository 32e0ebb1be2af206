// A platform internet layer the test scripts, installed for its lifetime:
// no network, each send answered with the status the test gives, what the
// request layer asked of it recorded. For the layer's own paths a loopback
// server cannot reach: the platform asking to send again, an exception that
// is not the network's, a session that cannot be opened.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/InternetSession.h"

namespace TestSupport {

//   TestSupport::ScriptedInternet internet;
//   internet.status = [](int send) { return send < 100 ? platform::InternetError::ForceRetry : 200; };
//   ... the code under test sends ...
//   EXPECT_EQ(internet.record.sends, 3);
class ScriptedInternet final : public platform::IInternetProvider {
public:
    struct Record {
        std::string host;
        std::uint16_t port = 0;
        std::string verb;
        std::string path;
        unsigned flags = 0;
        platform::SessionOptions options;
        // Sends so far, counted from 1.
        int sends = 0;
    };

    ScriptedInternet();
    ~ScriptedInternet() override;
    ScriptedInternet(const ScriptedInternet&) = delete;
    ScriptedInternet& operator=(const ScriptedInternet&) = delete;

    std::unique_ptr<platform::InternetSession> OpenSession(const std::string& agent) override;

    // The status of the n-th send (n from 1); the body is always empty.
    std::function<int(int send)> status = [](int) { return 200; };
    // OpenSession throws an InternetException.
    bool failSession = false;
    // Each send throws std::runtime_error("disk full").
    bool throwOther = false;
    Record record;

private:
    platform::IInternetProvider* previous_ = nullptr;
};

}  // namespace TestSupport
