/*
 * A worker sleeps until the earliest of the idle limit, the session limit, the token renewal and
 * the next poll, does one due thing and plans afresh. The client's watcher calls run beside it:
 * they store times in atomics, and a new token also wakes the worker. Renewal and polling set the
 * wake time only while the client holds a valid token. The worker must be joined before the
 * members it uses are destroyed.
 */
#include "online/prep/PrepSessionThread.h"

#include <json/json.h>

#include <algorithm>
#include <vector>

#include "foundation/log/ILogger.h"
#include "online/prep/PrepApiClient.h"

using PrepSession::TimePoint;

namespace {

// Times lie in the atomics as bare tick counts of the clock; this turns one back into a time
// point.
TimePoint FromRep(PrepSession::Clock::rep value)
{
    return TimePoint(PrepSession::Clock::duration(value));
}

std::string IdsBody(const PrepApiClient& client)
{
    Json::Value body(Json::objectValue);
    body["PreparerID"] = client.getPreparerID();
    body["FirmID"] = client.getFirmID();
    Json::FastWriter writer;
    return writer.write(body);
}

}  // namespace

PrepSessionThread::PrepSessionThread(PrepApiClient& client, Options options)
    : client_(client),
      options_(std::move(options)),
      clock_(options_.clock ? *options_.clock : PrepSession::SteadySessionClock()),
      idle_(options_.idle ? *options_.idle : PrepSession::NoIdleSource()),
      shown_(options_.shown ? *options_.shown : PrepSession::ShownBroadcasts()),
      sleeper_(clock_),
      deadlines_(clock_)
{
    nextPoll_ = clock_.Now().time_since_epoch().count();
    client_.attachSessionThread(this);
    // Started last, because run() uses the sleeper, the deadlines and the first poll time at once.
    worker_ = std::thread([this] { run(); });
}

PrepSessionThread::~PrepSessionThread()
{
    stop();
}

void PrepSessionThread::stop()
{
    client_.attachSessionThread(nullptr);
    sleeper_.Stop();
    // A thread cannot join itself, so a call from the worker only marks the stop. After a join,
    // another call finds nothing to join.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void PrepSessionThread::setTokenExpiry(TimePoint expiry)
{
    tokenExpiry_ = expiry.time_since_epoch().count();
    // The expiry is stored first, so the woken worker plans with the new one. When the worker
    // itself is the caller, its next sleep ends at once.
    sleeper_.Notify();
}

void PrepSessionThread::resetSessionDeadline()
{
    deadlines_.ResetSession();
}

void PrepSessionThread::resetIdleDeadline()
{
    deadlines_.ResetIdle();
}

void PrepSessionThread::OnTokenChanged(const std::string&, TimePoint expiry)
{
    setTokenExpiry(expiry);
}

void PrepSessionThread::OnSignedIn()
{
    resetSessionDeadline();
}

void PrepSessionThread::OnUserActivity()
{
    resetIdleDeadline();
}

void PrepSessionThread::run()
{
    for (;;) {
        deadlines_.MeasureIdle(idle_);
        const TimePoint refresh = FromRep(tokenExpiry_.load()) - kRefreshLead;
        const TimePoint poll = FromRep(nextPoll_.load());
        TimePoint wakeAt = std::min(deadlines_.Idle(), deadlines_.Session());
        // Both values start at 0, so nothing is renewable before the first token arrives.
        const bool renewable = tokenExpiry_.load() != unrenewedExpiry_.load();
        // A token that could not be renewed is left out: its refresh time has passed, and the
        // worker would wake again without pause.
        if (client_.isTokenValid()) wakeAt = std::min({wakeAt, renewable ? refresh : wakeAt, poll});
        const PrepSession::Sleeper::Wake woken = sleeper_.Sleep(wakeAt);
        if (woken == PrepSession::Sleeper::Wake::Stopped) return;
        if (woken == PrepSession::Sleeper::Wake::Notified) continue;
        // Input elsewhere during the sleep moves the idle deadline.
        deadlines_.MeasureIdle(idle_);
        const TimePoint now = clock_.Now();
        // Resetting a deadline does not wake the worker, so it may wake at a time that has since
        // moved later; the limits are therefore tested anew.
        if (deadlines_.LimitReached()) {
            client_.requestSignIn(kPrepReasonSessionLimit, kYear, true);
            // Signing in is the user at work; a refused sign-in waits for
            // the next limit instead of asking again at once.
            deadlines_.ResetIdle();
        } else if (now >= refresh && renewable) {
            refreshToken();
        } else if (now >= poll) {
            pollBroadcasts();
        }
    }
}

bool PrepSessionThread::refreshToken()
{
    if (!client_.isTokenValid())
        return client_.requestSignIn(kPrepReasonUnauthorized, kYear, false) == kPrepSignedIn;
    // Kept from before the call: a new token arrives through OnTokenChanged, so an unchanged
    // expiry afterwards means that none came.
    const PrepSession::Clock::rep expiry = tokenExpiry_.load();
    const PrepApiClient::Reply reply =
        client_.exchange("POST", kYear, "Application/RefreshToken", IdsBody(client_), false);
    if (reply.code != 0) {
        client_.clearToken();
        return false;
    }
    if (tokenExpiry_.load() == expiry) {
        // Asking again at once would only repeat the answer.
        Tax::Log(2, "PrepSessionThread::refreshToken got no new token");
        unrenewedExpiry_ = expiry;
        return false;
    }
    return true;
}

void PrepSessionThread::pollBroadcasts()
{
    if (!client_.isTokenValid()) return;
    // Held from the test of the shown ids to their adding, so two polls at once cannot both show
    // the same broadcast.
    std::lock_guard poll(pollMutex_);
    const PrepApiClient::Reply reply =
        client_.exchange("POST", kYear, "Application/GetSystemMessageList", IdsBody(client_), true);
    std::vector<PrepSession::SystemMessageRec> messages;
    if (reply.code == 0 && PrepSession::ReadSystemMessages(reply.body, messages)) {
        for (const PrepSession::SystemMessageRec& message : messages) {
            if (message.MinutesLeft < 0 || shown_.Contains(message.MessageID)) continue;
            if (!options_.ui || !options_.showBroadcast) break;
            // Shown by the user-interface thread; counted once it is on its way.
            auto show = options_.showBroadcast;
            if (options_.ui->Post([show, text = PrepSession::BroadcastText(message)] { show(text); }))
                shown_.Add(message.MessageID);
        }
    } else if (reply.code == 0) {
        Tax::Log(2, "PrepSessionThread::pollBroadcasts could not read the broadcast list");
    }
    // Set after a failed reply too, so a failure waits the full interval. A broadcast that could
    // not be posted is not counted and gets another chance then.
    nextPoll_ = (clock_.Now() + kBroadcastInterval).time_since_epoch().count();
}
