/*
 * Sends online practice calls with the session's token and renews that token through a sign-in
 * when the service refuses it. A call copies the token, sends, and on a refusal asks for a
 * sign-in; a worker posts that request to the user-interface thread and sleeps until it has an
 * outcome or the client goes offline. One non-recursive mutex guards the session fields and pairs
 * with the condition variable that wakes waiters. Windows, dispatchers and watchers are called
 * with the mutex released, because they may call back into the client.
 */
#include "online/prep/PrepApiClient.h"

#include <memory>
#include <utility>

#include "foundation/log/ILogger.h"
#include "online/http/HttpClient.h"
#include "online/http/HttpRequest.h"
#include "online/http/HttpResponse.h"
#include "online/http/ServerBuilder.h"

namespace {

// Set while a sign-in window is open on the user-interface thread, for every
// client of the process: no token counts as valid meanwhile.
std::atomic<bool> g_signInInProgress{false};

constexpr std::size_t kMaxMessageLength = 1024;
constexpr const char* kBearer = "Bearer ";

// A token taken from a reply must be one the Authorization header can carry
// whole: a line break or a blank in it would change what the next call sends.
bool IsBearerValue(const std::string& value)
{
    // The prefix must match exactly, including case and the blank; "bearer x" is refused.
    if (value.size() > PrepApiClient::kMaxAuthorizationLength || value.rfind(kBearer, 0) != 0)
        return false;
    const std::string token = value.substr(std::char_traits<char>::length(kBearer));
    if (token.empty())
        return false;
    std::size_t i = 0;
    // This loop takes the token's own characters and stops at the first other one; the rest may
    // only be "=" padding. So "Bearer abc==" passes, while "Bearer a=b" and "Bearer ==" fail.
    for (; i < token.size(); ++i) {
        const char c = token[i];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '.' || c == '_' || c == '~' || c == '+' || c == '/';
        if (!allowed)
            break;
    }
    if (i == 0)
        return false;
    for (; i < token.size(); ++i)
        if (token[i] != '=')
            return false;
    return true;
}

}  // namespace

// The outcome one worker is waiting for. It is shared between the worker and the posted work,
// because the worker may leave first when the client goes offline. Both fields are read and
// written under m_mutex.
struct PrepApiClient::SignInWait {
    bool done = false;
    int result = kPrepSignInNoOutcome;
};

PrepApiClient::PrepApiClient() : PrepApiClient(std::string()) {}

// The creating thread is remembered because it counts as the user-interface thread as long as no
// dispatcher is set.
PrepApiClient::PrepApiClient(const std::string& baseAddress) : m_creatorThread(std::this_thread::get_id())
{
    init(baseAddress);
}

PrepApiClient::~PrepApiClient()
{
    setOffline(true);
}

void PrepApiClient::init(const std::string& baseAddress)
{
    // The configured address is looked up before the lock is taken, so the mutex is held only for
    // the assignments.
    const std::string address =
        baseAddress.empty() ? ServerBuilder(Service::ServerPrepAPI).secureAddress() : baseAddress;
    std::lock_guard lock(m_mutex);
    m_baseAddress = address;
    m_firmId = -1;
    m_preparerId = -1;
    m_lastResult = kPrepSignInNoOutcome;
    m_watcher = nullptr;
    m_offline = false;
    m_updateNoticeSent = false;
}

std::string PrepApiClient::baseAddress() const
{
    std::lock_guard lock(m_mutex);
    return m_baseAddress;
}

void PrepApiClient::setSignIn(IPrepSignIn* signIn)
{
    std::lock_guard lock(m_mutex);
    m_signIn = signIn;
}

void PrepApiClient::setDispatcher(IUiThreadDispatcher* dispatcher)
{
    std::lock_guard lock(m_mutex);
    m_dispatcher = dispatcher;
}

IUiThreadDispatcher* PrepApiClient::dispatcher() const
{
    std::lock_guard lock(m_mutex);
    return m_dispatcher;
}

void PrepApiClient::setClock(Clock clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

std::string PrepApiClient::BodyText(const Json::Value& value)
{
    Json::FastWriter writer;
    return writer.write(value);
}

// Sends at most twice: the second pass happens only after a refusal that ended in a successful
// sign-in. Must be called without m_mutex held, since nearly every step locks it.
PrepApiClient::Reply PrepApiClient::exchange(const std::string& verb, const std::string& year,
                                             const std::string& endpoint, const std::string& body, bool allowReauth)
{
    HttpRequest request;
    request.method = verb;
    request.path = "/api/" + year + "/" + endpoint;
    request.setAccept("application/json");
    request.setHeader("User-Agent", kUserAgent);
    request.setHeader("PreOnlineVersionNumber", kVersionNumber);
    request.setBody(body, "application/json");
    request.limits.maxBodyBytes = endpoint == "Firm/GetMasterFormDataList" ? kMaxMasterFormListBytes
                                  : endpoint == "Client/GetClientReturn"   ? kMaxClientReturnBytes
                                                                           : kMaxReplyBytes;

    // One sign-in per call: a service that keeps refusing the new token
    // cannot keep the user in a loop of sign-in windows.
    bool signedInAgain = false;
    for (;;) {
        // The token and the sign-in count are noted before sending, so a refusal can be judged
        // against the session as it was when the call went out.
        const std::string sent = getAuthorization();
        const std::uint64_t signInsBefore = signInsShown();
        request.setAuthorization(sent);
        // A client per send: nothing of one exchange is shared with another thread's.
        HttpClient client(baseAddress());
        HttpResponse response = client.send(request);
        const int status = response.getStatusCode();

        // A successful answer may carry a replacement token, which starts a new lifetime of 900
        // seconds. A rejected value leaves the current token in place, and the log names the
        // endpoint only.
        if (status >= 200 && status < 300 && !response.getWwwAuthenticate().empty()) {
            if (IsBearerValue(response.getWwwAuthenticate()))
                setAuthorization(response.getWwwAuthenticate());
            else
                Tax::Log(2, ("PrepApiClient::exchange refused the new Authorization value of " + endpoint).c_str());
        }

        // A refused token, or a service that lost the session (503): the
        // user signs in again and the call is sent once more. A 401 refuses
        // the token sent (a newer one another call was given still holds);
        // a 503 ends the session whatever token it now has, unless a
        // sign-in ended since this call went out.
        if ((status == 401 || status == 503) && allowReauth && !signedInAgain && !isOffline()) {
            // Set even if the sign-in is then abandoned. A 401, a sign-in and another 401 end the
            // call with the second refusal.
            signedInAgain = true;
            if (status == 503 && signInsShown() == signInsBefore)
                clearToken();
            else
                clearTokenIf(sent);
            // Without force, a newer token that clearTokenIf left alone answers at once, and the
            // call is repeated with it without showing a window.
            if (requestSignIn(status == 401 ? kPrepReasonUnauthorized : kPrepReasonUnavailable, year, false) ==
                kPrepSignedIn)
                continue;
        }

        Reply reply;
        // Only 200 yields a body. Other statuses, 204 included, take the error branch and end with
        // a code other than 0, because post() reads 0 as success.
        if (status == 200) {
            reply.body = response.takeBody();
        } else {
            // The service's own code comes before the HTTP status: a 500 with {"Code":95} gives
            // 95, a 404 without a code gives 404, and no status at all gives the transport failure
            // code.
            ReadErrorBody(response.body(), reply.code, reply.message);
            if (reply.code == 0)
                reply.code = status > 0 ? status : kPrepCodeTransportFailure;
            if (reply.message.empty())
                reply.message = response.getStatusText();
            if (reply.message.empty() && status <= 0)
                reply.message = "Unknown error";
            Tax::Log(2, ("PrepApiClient::exchange " + endpoint + " failed with code " + std::to_string(reply.code))
                            .c_str());
        }
        if (reply.code == kPrepCodeUpdateRequired)
            goOffline();
        return reply;
    }
}

void PrepApiClient::ReadErrorBody(const std::string& body, int& code, std::string& message)
{
    code = 0;
    message.clear();
    const Tax::JsonDocument document(body);
    if (document.HasError())
        return;
    // The nesting limit of the reader bounds this walk.
    const Json::Value* envelope = &document.Root();
    // Unwraps the first element as often as needed, so [[{"Code":5}]] gives 5. An empty array ends
    // the search with code 0 and no message.
    while (envelope->isArray()) {
        if (envelope->empty())
            return;
        envelope = &(*envelope)[0];
    }
    if (!envelope->isObject())
        return;
    const Json::Value& codeValue = (*envelope)["Code"];
    // The code must be a JSON number; the string "95" counts as no code.
    if (codeValue.isInt() && !codeValue.isBool())
        code = codeValue.asInt();
    const Json::Value& messageValue = (*envelope)["Message"];
    if (messageValue.isString())
        message = messageValue.asString().substr(0, kMaxMessageLength);
}

bool PrepApiClient::isUiThread() const
{
    IUiThreadDispatcher* dispatcher = nullptr;
    {
        std::lock_guard lock(m_mutex);
        dispatcher = m_dispatcher;
    }
    return dispatcher ? dispatcher->IsUiThread() : std::this_thread::get_id() == m_creatorThread;
}

// Answers without a window when offline, when a sign-in is already open, or when the token is
// valid and force is not set. On the user-interface thread it blocks only while showSignIn runs
// its window; other threads go through requestFromWorker.
int PrepApiClient::requestSignIn(int reason, const std::string& year, bool force)
{
    if (!isUiThread())
        return requestFromWorker(reason, year, force);

    int result = kPrepSignInNoOutcome;
    if (isOffline()) {
        result = kPrepSignInOffline;
    } else if (g_signInInProgress.load()) {
        // A sign-in further up this thread answers when it ends.
        return lastResult();
    } else if (force || !isTokenValid()) {
        return showSignIn(reason, year);
    } else {
        result = kPrepSignedIn;
    }
    {
        // An answer without a window still counts as an end, so that waitForSignIn sees the count
        // change. m_signInsShown stays as it is, because exchange() uses it to recognise real
        // sign-ins.
        std::lock_guard lock(m_mutex);
        m_lastResult = result;
        ++m_signInEnds;
    }
    m_signInEnded.notify_all();
    return result;
}

// Runs the window on the calling thread with the mutex released. The window receives this client
// and can store its token through it, and posted work that runs meanwhile can join the open
// sign-in.
int PrepApiClient::showSignIn(int reason, const std::string& year)
{
    IPrepSignIn* signIn = nullptr;
    {
        std::lock_guard lock(m_mutex);
        signIn = m_signIn;
        m_showing = true;
    }
    g_signInInProgress = true;
    const int result = signIn ? signIn->ShowSignIn(*this, reason, year) : kPrepSignInAbandoned;
    g_signInInProgress = false;
    if (!signIn)
        Tax::Log(2, "PrepApiClient::showSignIn has no sign-in window to show");

    IPrepSessionWatcher* watcher = nullptr;
    // clearToken locks the mutex itself, so it has to come before the block below. A sign-in that
    // did not succeed leaves no token behind.
    if (result != kPrepSignedIn)
        clearToken();
    {
        std::lock_guard lock(m_mutex);
        m_showing = false;
        m_lastResult = result;
        ++m_signInEnds;
        ++m_signInsShown;
        // Handing out the outcome and resetting m_showing happen under one lock. A worker's
        // request therefore either joins in time to be answered here or finds no open window and
        // asks for itself.
        for (const std::shared_ptr<SignInWait>& joined : m_joined) {
            joined->done = true;
            joined->result = result;
        }
        m_joined.clear();
        watcher = m_watcher;
    }
    m_signInEnded.notify_all();
    if (watcher && result == kPrepSignedIn)
        watcher->OnSignedIn();
    return result;
}

// Posts the sign-in to the user-interface thread and blocks until it is answered. The caller must
// not hold m_mutex, which the posted work needs.
int PrepApiClient::requestFromWorker(int reason, const std::string& year, bool force)
{
    IUiThreadDispatcher* dispatcher = nullptr;
    {
        std::lock_guard lock(m_mutex);
        dispatcher = m_dispatcher;
    }
    auto wait = std::make_shared<SignInWait>();
    // Counted as queued until the work begins, or is dropped unrun.
    struct Queued {
        std::atomic<int>& count;
        bool begun = false;
        explicit Queued(std::atomic<int>& queued) : count(queued) { ++count; }
        ~Queued()
        {
            if (!begun) --count;
        }
        Queued(const Queued&) = delete;
        Queued& operator=(const Queued&) = delete;
    };
    // The work runs while the client lives: the program's client outlives
    // its main window's queue.
    auto work = [this, wait, reason, year, force, queued = std::make_shared<Queued>(m_queued)] {
        {
            std::lock_guard lock(m_mutex);
            // From here the count is lowered by hand, and the destructor leaves it alone. Work the
            // queue drops without running never gets here, so its destructor lowers the count
            // instead.
            queued->begun = true;
            --m_queued;
            if (m_showing) {
                // This client's sign-in is open further up: its outcome answers.
                m_joined.push_back(wait);
                return;
            }
        }
        // The token is checked again when the work runs. If two workers are refused together and
        // the first sign-in succeeds, the second request, unless forced, finds a valid token and
        // shows no window.
        const int result = requestSignIn(reason, year, force);
        {
            std::lock_guard lock(m_mutex);
            wait->done = true;
            wait->result = result;
        }
        m_signInEnded.notify_all();
    };
    // Returning here destroys the unposted work, which takes it off the queued count again.
    if (isOffline())
        return kPrepSignInOffline;
    // Nothing would ever complete the wait if the work was not posted, so the last known outcome
    // is returned instead of sleeping.
    if (!dispatcher || !dispatcher->Post(std::move(work)))
        return lastResult();
    std::unique_lock lock(m_mutex);
    // The condition is tested again on each wake-up, since the same variable also signals the ends
    // of other sign-ins.
    m_signInEnded.wait(lock, [&] { return wait->done || m_offline.load(); });
    return wait->done ? wait->result : kPrepSignInOffline;
}

void PrepApiClient::waitForSignIn()
{
    std::unique_lock lock(m_mutex);
    if (!g_signInInProgress.load())
        return;
    // Comparing with the count noted here lets a waiter leave after this sign-in even if another
    // has begun before it wakes.
    const std::uint64_t ends = m_signInEnds;
    m_signInEnded.wait(lock, [&] { return m_signInEnds != ends || !g_signInInProgress.load() || m_offline.load(); });
}

std::uint64_t PrepApiClient::signInsShown() const
{
    std::lock_guard lock(m_mutex);
    return m_signInsShown;
}

bool PrepApiClient::signInOpenOrDue() const
{
    std::lock_guard lock(m_mutex);
    return m_showing || m_queued.load() > 0;
}

bool PrepApiClient::tokenValidLocked() const
{
    // The caller must hold m_mutex. A clock that was set runs under that lock and must not call
    // back into the client.
    const auto now = m_clock ? m_clock() : std::chrono::steady_clock::now();
    // A token set at second 0 for 900 seconds is valid until just before second 900, and no longer
    // at 900 itself.
    return !m_authorization.empty() && now < m_expiry && !g_signInInProgress.load();
}

bool PrepApiClient::isTokenValid() const
{
    std::lock_guard lock(m_mutex);
    return tokenValidLocked();
}

// The name is stored in its own block because setAuthorization takes the same lock again.
void PrepApiClient::setSessionToken(const std::string& token, const std::string& userName)
{
    {
        std::lock_guard lock(m_mutex);
        m_userName = userName;
    }
    setAuthorization(kBearer + token);
}

void PrepApiClient::setSessionIds(int firmId, int preparerId)
{
    std::lock_guard lock(m_mutex);
    m_firmId = firmId;
    m_preparerId = preparerId;
}

void PrepApiClient::setAuthorization(const std::string& value)
{
    setAuthorizationFor(value, kTokenLifetime);
}

void PrepApiClient::setAuthorizationFor(const std::string& value, std::chrono::nanoseconds lifetime)
{
    std::unique_lock lock(m_mutex);
    setAuthorizationLocked(value, lifetime, lock);
}

// Takes over the caller's lock and returns with it released, so callers must not touch guarded
// members afterwards. The watcher and the expiry are copied before the unlock.
void PrepApiClient::setAuthorizationLocked(const std::string& value, std::chrono::nanoseconds lifetime,
                                           std::unique_lock<std::mutex>& lock)
{
    const auto now = m_clock ? m_clock() : std::chrono::steady_clock::now();
    m_authorization = value;
    m_expiry = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(lifetime);
    IPrepSessionWatcher* watcher = m_watcher;
    const auto expiry = m_expiry;
    lock.unlock();
    // Outside the lock: the watcher may ask the client back.
    if (watcher)
        watcher->OnTokenChanged(value, expiry);
}

void PrepApiClient::clearToken()
{
    // An empty value that expires at once; the watcher is told of it like any other change.
    setAuthorizationFor(std::string(), std::chrono::nanoseconds(0));
}

void PrepApiClient::clearTokenIf(const std::string& refused)
{
    // Comparing and clearing share one lock, so no new token can slip in between and be wiped.
    std::unique_lock lock(m_mutex);
    if (m_authorization == refused)
        setAuthorizationLocked(std::string(), std::chrono::nanoseconds(0), lock);
}

std::string PrepApiClient::getAuthorization() const
{
    std::lock_guard lock(m_mutex);
    return m_authorization;
}

std::string PrepApiClient::getRawToken() const
{
    const std::string value = getAuthorization();
    // "Bearer abc" gives "abc".
    return value.rfind(kBearer, 0) == 0 ? value.substr(std::char_traits<char>::length(kBearer)) : value;
}

int PrepApiClient::getFirmID() const
{
    std::lock_guard lock(m_mutex);
    return m_firmId;
}

int PrepApiClient::getPreparerID() const
{
    std::lock_guard lock(m_mutex);
    return m_preparerId;
}

void PrepApiClient::setPreparerID(int preparerId)
{
    std::lock_guard lock(m_mutex);
    m_preparerId = preparerId;
}

std::string PrepApiClient::getUserName() const
{
    std::lock_guard lock(m_mutex);
    return m_userName;
}

int PrepApiClient::lastResult() const
{
    std::lock_guard lock(m_mutex);
    return m_lastResult;
}

void PrepApiClient::setOffline(bool offline)
{
    {
        std::lock_guard lock(m_mutex);
        // Never left once set.
        if (offline)
            m_offline = true;
    }
    if (offline)
        m_signInEnded.notify_all();
}

bool PrepApiClient::goOffline()
{
    // The exchange lets only the first caller through to clear the token and give the notice. If
    // the client was already offline for another reason, no notice follows.
    if (m_offline.exchange(true))
        return true;
    clearToken();
    {
        // Taking the lock orders the flag before a waiter's test of it.
        std::lock_guard lock(m_mutex);
    }
    m_signInEnded.notify_all();
    IUiThreadDispatcher* dispatcher = nullptr;
    {
        std::lock_guard lock(m_mutex);
        dispatcher = m_dispatcher;
    }
    if (dispatcher && !m_updateNoticeSent.exchange(true))
        dispatcher->UpdateRequired();
    return true;
}

// The watcher hears the current token at once, so it needs no change to start from. Value and
// expiry are copied under the same lock and belong together; null detaches the watcher.
void PrepApiClient::attachSessionThread(IPrepSessionWatcher* watcher)
{
    std::string value;
    std::chrono::steady_clock::time_point expiry;
    {
        std::lock_guard lock(m_mutex);
        m_watcher = watcher;
        value = m_authorization;
        expiry = m_expiry;
    }
    if (watcher)
        watcher->OnTokenChanged(value, expiry);
}

void PrepApiClient::touchActivity()
{
    IPrepSessionWatcher* watcher = nullptr;
    {
        std::lock_guard lock(m_mutex);
        watcher = m_watcher;
    }
    if (watcher)
        watcher->OnUserActivity();
}
