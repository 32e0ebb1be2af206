// The online practice session: the one road of every online practice call,
// with the signed-in user's token and the firm and preparer chosen at sign-in.
#pragma once

#include <json/json.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "online/prep/PrepApiResult.h"
#include "online/prep/PrepSignIn.h"

// A request without members of its own (postForPreparer sends the ids alone).
struct PrepNoPayload {};

// Typical use, from any thread:
//
//   PrepApiResult<std::vector<ReturnStatusRec>> reply =
//       client.postForPreparer<std::vector<ReturnStatusRec>>("POST", "2016", "Firm/GetReturnStatusList");
//   if (!reply.isError()) list = reply.Value;
//
// A payload is read from a 200 reply only: a bare integer (int), a record or
// Json::Value (an object), or a list (an array); PrepAcknowledgement reads
// nothing. A 200 body that does not have that form fails the call with code
// -1; nothing is thrown. Tokens and bodies are never logged.
class PrepApiClient {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The program's version, sent with every call.
    static constexpr const char* kVersionNumber = "2016.2023.1004.1008";
    static constexpr const char* kUserAgent = "Quorin 2016 Preparer";
    // How long an Authorization value lives after it was handed over.
    static constexpr std::chrono::seconds kTokenLifetime{900};
    // Bounds of one reply: the master-form list carries every form of a
    // return type at once, a client's return comes whole.
    static constexpr std::uint64_t kMaxReplyBytes = 8u << 20;
    static constexpr std::uint64_t kMaxMasterFormListBytes = 64u << 20;
    // A client's return with its attachments: up to the service's 20 MB,
    // in Base64.
    static constexpr std::uint64_t kMaxClientReturnBytes = 32u << 20;
    // Longest Authorization value taken from a reply.
    static constexpr std::size_t kMaxAuthorizationLength = 8192;

    // Points at the online practice service of the server configuration.
    PrepApiClient();
    // Points at the given base address ("https://host[:port]/path").
    explicit PrepApiClient(const std::string& baseAddress);
    // Sets the session offline, wakes every worker waiting for a sign-in.
    ~PrepApiClient();
    PrepApiClient(const PrepApiClient&) = delete;
    PrepApiClient& operator=(const PrepApiClient&) = delete;

    // Forgets the session (ids -1, online, no outcome, no watcher) and points
    // at the address; an empty one is the service's from the configuration.
    void init(const std::string& baseAddress);
    std::string baseAddress() const;

    // The program's windows and threads. Not owned; null restores the
    // defaults: no sign-in window (every sign-in is abandoned) and the
    // creating thread as the user-interface thread with no main window.
    void setSignIn(IPrepSignIn* signIn);
    void setDispatcher(IUiThreadDispatcher* dispatcher);
    void setClock(Clock clock);
    // The dispatcher set (null when none), for the session's own threads.
    IUiThreadDispatcher* dispatcher() const;

    // One call: "/api/" + year + "/" + endpoint with the request's JSON form as
    // body. With allowReauth, a 401 asks for one sign-in (in the call's year)
    // and sends the call once more.
    template <typename T, typename Request>
    PrepApiResult<T> post(const std::string& verb, const std::string& year, const std::string& endpoint,
                          const Request& request, bool allowReauth = true);
    // The same with "PreparerID" and "FirmID" of the session first in the
    // body; the payload's members follow and replace those of the same name.
    template <typename T, typename Payload = PrepNoPayload>
    PrepApiResult<T> postForPreparer(const std::string& verb, const std::string& year, const std::string& endpoint,
                                     const Payload& payload = {}, bool allowReauth = true);

    // Makes sure a valid token exists, showing the sign-in when needed, and
    // answers a kPrepSignIn… outcome. From a worker the sign-in runs on the
    // user-interface thread and the worker waits for it.
    int requestSignIn(int reason, const std::string& year, bool force);
    // Blocks while a sign-in is under way.
    void waitForSignIn();
    // A sign-in is showing, or a worker's is queued for the user-interface
    // thread and not yet begun: work between a long job's steps waits.
    bool signInOpenOrDue() const;

    bool isTokenValid() const;
    void setSessionToken(const std::string& token, const std::string& userName);
    void setSessionIds(int firmId, int preparerId);
    void setAuthorization(const std::string& value);
    void setAuthorizationFor(const std::string& value, std::chrono::nanoseconds lifetime);
    void clearToken();
    std::string getAuthorization() const;
    // The token without a leading "Bearer " (exact case); unchanged without it.
    std::string getRawToken() const;
    int getFirmID() const;
    int getPreparerID() const;
    void setPreparerID(int preparerId);
    std::string getUserName() const;
    int lastResult() const;

    bool isOffline() const { return m_offline.load(); }
    // Offline is never left: later calls go out, but nobody is asked to sign in.
    void setOffline(bool offline);
    // The reaction to code 95: offline, no token, the update notice once.
    bool goOffline();

    void attachSessionThread(IPrepSessionWatcher* watcher);
    void touchActivity();

    // What one exchange left, before its payload is read.
    struct Reply {
        int code = 0;
        std::string message;
        std::string body;
    };
    // The exchange of post(): the body text goes as given.
    Reply exchange(const std::string& verb, const std::string& year, const std::string& endpoint,
                   const std::string& body, bool allowReauth);

    // Reads a 200 body into the payload; false (and the message) when the
    // body has not the payload's form. Used by post() and the fuzz target.
    template <typename T>
    static bool ReadPayload(const std::string& body, T& value, std::string& message);
    // The code and message of an error body (an object, or the first element
    // of an array); 0 and empty when it has none.
    static void ReadErrorBody(const std::string& body, int& code, std::string& message);

private:
    struct SignInWait;

    int showSignIn(int reason, const std::string& year);
    // How many sign-in windows have ended so far.
    std::uint64_t signInsShown() const;
    int requestFromWorker(int reason, const std::string& year, bool force);
    bool isUiThread() const;
    bool tokenValidLocked() const;
    // Clears the token only while it is still the one a refused call carried,
    // so a sign-in another thread finished meanwhile is kept.
    void clearTokenIf(const std::string& refused);
    void setAuthorizationLocked(const std::string& value, std::chrono::nanoseconds lifetime,
                                std::unique_lock<std::mutex>& lock);
    static std::string BodyText(const Json::Value& value);

    mutable std::mutex m_mutex;
    std::condition_variable m_signInEnded;
    std::string m_baseAddress;
    std::string m_authorization;
    std::chrono::steady_clock::time_point m_expiry{};
    int m_firmId = -1;
    int m_preparerId = -1;
    std::string m_userName;
    int m_lastResult = kPrepSignInNoOutcome;
    // Counts the ends of sign-ins, so a waiter tells a new end from an old one.
    std::uint64_t m_signInEnds = 0;
    std::uint64_t m_signInsShown = 0;
    // This client's sign-in window is open, and the workers' requests that
    // came in meanwhile: they take its outcome.
    bool m_showing = false;
    // Workers' sign-ins posted and not yet begun.
    std::atomic<int> m_queued{0};
    std::vector<std::shared_ptr<SignInWait>> m_joined;
    std::atomic<bool> m_offline{false};
    std::atomic<bool> m_updateNoticeSent{false};
    IPrepSignIn* m_signIn = nullptr;
    IUiThreadDispatcher* m_dispatcher = nullptr;
    IPrepSessionWatcher* m_watcher = nullptr;
    Clock m_clock;
    std::thread::id m_creatorThread;
};

namespace PrepApiDetail {

template <typename T>
inline constexpr bool kIsList = false;
template <typename E, typename A>
inline constexpr bool kIsList<std::vector<E, A>> = true;

}  // namespace PrepApiDetail

template <typename T>
bool PrepApiClient::ReadPayload(const std::string& body, T& value, std::string& message)
{
    if constexpr (std::is_same_v<T, PrepAcknowledgement>) {
        (void)body;
        (void)message;
        return true;
    } else {
        const Tax::JsonDocument document(body);
        const Json::Value& root = document.Root();
        bool shaped = false;
        if constexpr (std::is_same_v<T, bool>)
            shaped = root.isBool();
        else if constexpr (std::is_integral_v<T>)
            shaped = root.isInt() && !root.isBool();
        else if constexpr (PrepApiDetail::kIsList<T>)
            shaped = root.isArray();
        else
            shaped = root.isObject();
        if (document.HasError() || !shaped) {
            message = "The online practice's answer does not have the expected form.";
            return false;
        }
        T read{};
        try {
            Tax::JsonDetail::Read(root, read);
        } catch (const std::exception& failure) {
            message = std::string("The online practice's answer could not be read: ") + failure.what();
            return false;
        }
        value = std::move(read);
        return true;
    }
}

template <typename T, typename Request>
PrepApiResult<T> PrepApiClient::post(const std::string& verb, const std::string& year, const std::string& endpoint,
                                     const Request& request, bool allowReauth)
{
    PrepApiResult<T> result;
    const Reply reply = exchange(verb, year, endpoint, BodyText(Tax::JsonDetail::Make(request)), allowReauth);
    result.SetCode(reply.code);
    result.SetMessage(reply.message);
    if (reply.code == 0) {
        std::string message;
        if (!ReadPayload(reply.body, result.Value, message)) {
            result.SetCode(kPrepCodeTransportFailure);
            result.SetMessage(message);
        }
    }
    return result;
}

template <typename T, typename Payload>
PrepApiResult<T> PrepApiClient::postForPreparer(const std::string& verb, const std::string& year,
                                                const std::string& endpoint, const Payload& payload,
                                                bool allowReauth)
{
    Json::Value body(Json::objectValue);
    body["PreparerID"] = getPreparerID();
    body["FirmID"] = getFirmID();
    if constexpr (!std::is_same_v<Payload, PrepNoPayload>) {
        const Json::Value members = Tax::JsonDetail::Make(payload);
        if (members.isObject())
            for (const std::string& name : members.getMemberNames())
                body[name] = members[name];
    }
    return post<T>(verb, year, endpoint, body, allowReauth);
}
