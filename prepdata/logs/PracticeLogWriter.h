// The practice's activity and e-file logs written: a caller's short text
// ("Checked Out Client Return - " + name) becomes a dated five-line entry
// naming the user and the open return, stored by the online practice when
// the practice is online, else queued for the local Activity.log or EF.log.
// Any thread may write; the online store blocks the calling thread.
#pragma once

#include <json/json.h>

#include <ctime>
#include <string>
#include <vector>

#include "practice/logs/PreparerLogSource.h"

namespace PrepLogs {

using PracticeLogs::LogKind;

// What an entry names besides its text, asked at each entry. The program
// installs one over the application; without one the entry names the
// system's user, no open return and the system clock's time.
class ILogEntryContext {
public:
    virtual ~ILogEntryContext() = default;
    // Misc::GetUserIdentity's answer.
    virtual std::string UserIdentity() = 0;
    // The open return's title; empty when none is open.
    virtual std::string OpenReturnTitle() = 0;
    virtual std::time_t Now() = 0;
};

// Installs the context (not owned; null puts the default back) and returns
// the one it replaces.
ILogEntryContext* SetLogEntryContext(ILogEntryContext* context);

// The entry as it is stored: the five lines of PracticeLogs::FormatLogEntry
// filled from the installed context.
std::string FormatEntry(const std::string& text);

// Formats and stores the text. Online: "Firm/AddActivityLog" or
// "Firm/AddEFLog"; true when the service took it (a refused entry is lost,
// never written locally). Local: queued for the logger's writer; false once
// the logger has shut down.
bool AddActivityLogEntry(const std::string& text);
bool AddEFLogEntry(const std::string& text);
bool AddLogEntry(LogKind kind, const std::string& text);

// A page of the online practice's log as the service answers it:
// {"TotalPages": n, "Entries": [text, ...]}; entries that are not texts are
// left out. False when the reply has not that form.
bool ReadLogsPage(const Json::Value& reply, int& totalPages, std::vector<std::string>& entries);

// One page (from 1) of the online practice's log: fills entries with the
// page's entry texts and returns the number of pages; 0 with entries empty
// when the service answers an error or no session is installed.
int GetLogsPage(LogKind kind, int page, std::vector<std::string>& entries);
inline int GetActivityLogsPage(int page, std::vector<std::string>& entries)
{
    return GetLogsPage(LogKind::Activity, page, entries);
}
inline int GetEFLogsPage(int page, std::vector<std::string>& entries)
{
    return GetLogsPage(LogKind::Efile, page, entries);
}

// The log viewer's pages from the online practice through GetLogsPage.
class OnlineLogPages final : public PracticeLogs::ILogPageFetcher {
public:
    int FetchPage(LogKind kind, int page, std::vector<std::string>& entries) override
    {
        return GetLogsPage(kind, page, entries);
    }
};

}  // namespace PrepLogs
