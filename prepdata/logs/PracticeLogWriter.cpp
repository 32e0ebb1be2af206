/*
 * Writes entries to the practice's activity and e-file logs and reads them back by page. An entry
 * is first made into one line with the user, the open return's title and the time, all taken from
 * the current ILogEntryContext. It then goes to the online service when the practice is online,
 * else to the local logger. Reading goes to the service only.
 */
#include "prepdata/logs/PracticeLogWriter.h"

#include <json/json.h>

#include <atomic>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/log/ComprehensiveLogger.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/services/AppServices.h"
#include "online/prep/PrepApiClient.h"
#include "practice/logs/PreparerLogSource.h"
#include "prepdata/online/PracticeApi.h"

namespace PrepLogs {

namespace {

// The context used while none has been set: it knows the user and the clock but no open return, so
// the title is empty.
class SystemContext final : public ILogEntryContext {
public:
    std::string UserIdentity() override
    {
        std::string user;
        return Misc::GetUserIdentity(user);
    }
    std::string OpenReturnTitle() override { return {}; }
    std::time_t Now() override { return std::time(nullptr); }
};

SystemContext g_systemContext;
// Null means g_systemContext. The pointer is not owned, so a context must outlive its time here.
std::atomic<ILogEntryContext*> g_context{nullptr};

ILogEntryContext& Context()
{
    // Loaded once into a local, so the pointer tested is the one used even if another thread sets
    // null in between.
    ILogEntryContext* context = g_context.load();
    return context != nullptr ? *context : g_systemContext;
}

}  // namespace

// Hands back the context that was set before, so a caller can put it back afterwards; null
// restores the system one.
ILogEntryContext* SetLogEntryContext(ILogEntryContext* context)
{
    return g_context.exchange(context);
}

bool ReadLogsPage(const Json::Value& reply, int& totalPages, std::vector<std::string>& entries)
{
    entries.clear();
    if (!reply.isObject() || !reply["TotalPages"].isInt() || !reply["Entries"].isArray()) return false;
    totalPages = reply["TotalPages"].asInt();
    // An entry that is not a string is skipped without failing the page: "a", 3, "b" gives "a" and
    // "b". The list can therefore be shorter than what the service sent.
    for (const Json::Value& entry : reply["Entries"])
        if (entry.isString()) entries.push_back(entry.asString());
    return true;
}

std::string FormatEntry(const std::string& text)
{
    ILogEntryContext& context = Context();
    return PracticeLogs::FormatLogEntry(context.UserIdentity(), context.OpenReturnTitle(), text, context.Now());
}

bool AddLogEntry(LogKind kind, const std::string& text)
{
    // Formatted before the way is chosen, so the online and the local log receive the same line.
    const std::string entry = FormatEntry(text);
    if (Tax::AppServices().IsPrepOnline()) {
        PrepApiClient* client = Tax::PracticeApiClient();
        // Being online without a session ends here with false; the entry is not put in the local
        // log instead.
        if (client == nullptr) {
            Tax::Log(2, "PrepLogs::AddLogEntry - the practice is online without a session; the entry is lost");
            return false;
        }
        Json::Value body(Json::objectValue);
        body["Entry"] = entry;
        // ClientID is sent as an explicit null, so the member is present in the body though no
        // client is named.
        body["ClientID"] = Json::Value(Json::nullValue);
        const char* endpoint = kind == LogKind::Activity ? "Firm/AddActivityLog" : "Firm/AddEFLog";
        const PrepApiResult<PrepAcknowledgement> reply =
            client->postForPreparer<PrepAcknowledgement>("POST", Tax::kPracticeApiYear, endpoint, body, true);
        if (reply.isError()) Tax::Log(2, (std::string("PrepLogs::AddLogEntry - ") + endpoint + " failed").c_str());
        return !reply.isError();
    }
    const std::string& key = kind == LogKind::Activity ? Tax::ActivityLoggerKey : Tax::EFLoggerKey;
    return Tax::ComprehensiveLogger::Instance().AddEntry(key.c_str(), entry.c_str());
}

bool AddActivityLogEntry(const std::string& text)
{
    return AddLogEntry(LogKind::Activity, text);
}

bool AddEFLogEntry(const std::string& text)
{
    return AddLogEntry(LogKind::Efile, text);
}

// Answers the total number of pages, not the number of entries read. 0 with no entries stands for
// a missing session, a failed call or a reply of another form, and also for a log the service
// reports as having no pages, so 0 alone does not prove a failure.
int GetLogsPage(LogKind kind, int page, std::vector<std::string>& entries)
{
    entries.clear();
    PrepApiClient* client = Tax::PracticeApiClient();
    if (client == nullptr) return 0;
    Json::Value body(Json::objectValue);
    body["PageNumber"] = page;
    // The activity log is the firm's: no preparer narrows it.
    if (kind == LogKind::Activity) body["PreparerID"] = Json::Value(Json::nullValue);
    const char* endpoint = kind == LogKind::Activity ? "Firm/GetActivityLogs" : "Firm/GetEFLogs";
    const PrepApiResult<Json::Value> reply =
        client->postForPreparer<Json::Value>("POST", Tax::kPracticeApiYear, endpoint, body, true);
    // total changes only when ReadLogsPage accepts the whole form of the reply.
    int total = 0;
    if (reply.isError() || !ReadLogsPage(reply.Value, total, entries)) {
        Tax::Log(2, (std::string("PrepLogs::GetLogsPage - ") + endpoint + " page " + std::to_string(page) +
                     " could not be read").c_str());
        entries.clear();
        return 0;
    }
    return total;
}

}  // namespace PrepLogs
