// What the online practice client asks of the program around it: the
// sign-in windows, the hand-over of work to the user-interface thread, the
// session's keep-alive. The program installs its windows; tests script them.
#pragma once

#include <chrono>
#include <functional>
#include <string>

class PrepApiClient;

// Outcomes of a sign-in request (PrepApiClient::requestSignIn).
inline constexpr int kPrepSignInNoOutcome = 0;
inline constexpr int kPrepSignInOffline = 1;
inline constexpr int kPrepSignedIn = 2;
inline constexpr int kPrepSignInAbandoned = 3;
inline constexpr int kPrepSignInUpdateRequired = 5;

// Why a sign-in is asked for; it travels to the sign-in window only.
inline constexpr int kPrepReasonOnDemand = 0;
inline constexpr int kPrepReasonStartup = 1;
inline constexpr int kPrepReasonUnauthorized = 2;
inline constexpr int kPrepReasonSessionLimit = 3;
inline constexpr int kPrepReasonUnavailable = 4;

// The sign-in windows. Called on the user-interface thread only, one at a
// time; a success signs the client in (PrepApiClient::setSessionToken and
// setSessionIds) and answers kPrepSignedIn.
class IPrepSignIn {
public:
    virtual ~IPrepSignIn() = default;
    virtual int ShowSignIn(PrepApiClient& client, int reason, const std::string& year) = 0;
};

// The user-interface thread as a worker sees it.
class IUiThreadDispatcher {
public:
    virtual ~IUiThreadDispatcher() = default;
    virtual bool IsUiThread() const = 0;
    // Queues the work for the user-interface thread and returns at once;
    // false when there is no main window to run it (the work never runs).
    virtual bool Post(std::function<void()> work) = 0;
    // The service refused this program version: once start-up has ended,
    // the main window tells the user and the program updates and closes.
    virtual void UpdateRequired() = 0;
};

// The session's keep-alive (its token refresh and idle limits).
class IPrepSessionWatcher {
public:
    virtual ~IPrepSessionWatcher() = default;
    virtual void OnTokenChanged(const std::string& authorization, std::chrono::steady_clock::time_point expiry) = 0;
    virtual void OnSignedIn() = 0;
    virtual void OnUserActivity() = 0;
};
