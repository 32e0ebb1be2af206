// The keep-alive of a signed-in online practice session: one worker that
// renews the token a minute before it expires, polls the practice's
// broadcasts every 240 s and shows each new one once on the user-interface
// thread, and asks for a new sign-in after 30 idle minutes or 24 hours.
// The session's data and sign-in windows stay the client's.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "online/prep/PrepSignIn.h"
#include "online/prep/SessionClock.h"
#include "online/prep/SystemMessages.h"

class PrepApiClient;

class PrepSessionThread final : public IPrepSessionWatcher {
public:
    static constexpr std::chrono::seconds kRefreshLead{60};
    static constexpr std::chrono::seconds kBroadcastInterval{240};
    static constexpr const char* kYear = "2016";

    struct Options {
        PrepSession::ISessionClock* clock = nullptr;  // the steady clock
        PrepSession::IIdleSource* idle = nullptr;     // the system tells nothing
        // Where a broadcast is shown; without it none is shown (nor counted).
        IUiThreadDispatcher* ui = nullptr;
        std::function<void(const std::string& text)> showBroadcast;
        PrepSession::ShownMessages* shown = nullptr;  // the run's set
    };

    // Attaches to the client and starts the worker; the first poll is due at once.
    PrepSessionThread(PrepApiClient& client, Options options);
    ~PrepSessionThread() override;
    PrepSessionThread(const PrepSessionThread&) = delete;
    PrepSessionThread& operator=(const PrepSessionThread&) = delete;

    // Detaches, wakes the worker and joins it; it ends after its current step.
    void stop();

    void setTokenExpiry(PrepSession::TimePoint expiry);
    void resetSessionDeadline();
    void resetIdleDeadline();
    PrepSession::TimePoint idleDeadline() const { return deadlines_.Idle(); }
    PrepSession::TimePoint sessionDeadline() const { return deadlines_.Session(); }

    // The client's watcher calls.
    void OnTokenChanged(const std::string& authorization, PrepSession::TimePoint expiry) override;
    void OnSignedIn() override;
    void OnUserActivity() override;

    // One renewal: true when the service renewed the token (or a sign-in
    // gave a new one).
    bool refreshToken();
    // One poll of the broadcasts.
    void pollBroadcasts();

private:
    void run();

    PrepApiClient& client_;
    Options options_;
    PrepSession::ISessionClock& clock_;
    PrepSession::IIdleSource& idle_;
    PrepSession::ShownMessages& shown_;
    PrepSession::Sleeper sleeper_;
    std::mutex pollMutex_;
    PrepSession::SessionDeadlines deadlines_;
    std::atomic<PrepSession::Clock::rep> tokenExpiry_{0};
    std::atomic<PrepSession::Clock::rep> nextPoll_{0};
    // The expiry of a token whose renewal brought no new one: not renewed
    // again (the token lasts until then).
    std::atomic<PrepSession::Clock::rep> unrenewedExpiry_{0};
    std::thread worker_;
};
