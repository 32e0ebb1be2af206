// The session options the request layer sets for each connection it makes,
// recorded while the exchanges go on over the real transport (to a fake
// server): a time-out is checked as the value handed down, never by
// measuring how long an exchange took.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/InternetSession.h"

namespace TestSupport {

// Installed as the internet provider while alive (the previous one comes
// back afterwards):
//
//   TestSupport::RecordedSessions sessions;
//   services.TestEfileConnection(300);
//   EXPECT_EQ(300, sessions.Taken().back().receiveTimeoutMs);
class RecordedSessions : public platform::IInternetProvider {
public:
    RecordedSessions();
    ~RecordedSessions() override;
    RecordedSessions(const RecordedSessions&) = delete;
    RecordedSessions& operator=(const RecordedSessions&) = delete;

    std::unique_ptr<platform::InternetSession> OpenSession(const std::string& agent) override;
    // The options in force at each connection made, in order.
    std::vector<platform::SessionOptions> Taken() const;

private:
    friend class RecordingSession;
    void Record(const platform::SessionOptions& options);

    platform::IInternetProvider* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<platform::SessionOptions> taken_;
};

}  // namespace TestSupport
