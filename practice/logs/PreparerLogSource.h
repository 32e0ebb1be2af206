// The practice's activity and e-file logs read back for the log viewer, and
// the decoder of the program's log files. An entry is five lines, the first
// naming its user (FormatLogEntry); the older form is one tab-separated
// line: the time, the user and the entry, the entry enciphered as
// hexadecimal text with the program's common text key. Lines of any other
// form are kept as they are, under the user of the entry before them. Decoded text lives only in memory or in the user's private temporary
// folder.
#pragma once

#include <cstddef>
#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace PracticeLogs {

enum class LogKind { Activity = 0, Efile = 1 };

struct LogEntry {
    std::string time;
    std::string user;
    std::string text;
};

// The most bytes read from one log; older entries beyond it are left out.
inline constexpr std::size_t kMaxLogBytes = 16u * 1024u * 1024u;
// The longest line the decoder reads; a longer one ends the file's decoding.
inline constexpr std::size_t kMaxDecodedLine = 255;

// The label that starts each entry of the five-line form; all four labels
// are this wide, and a line starting with it (in any case) names the user
// of the lines that follow.
inline constexpr const char* kUserLabel = "Quorin User     :";
inline constexpr const char* kDateLabel = "Date/Time       :";
inline constexpr const char* kReturnLabel = "Return File Open:";
inline constexpr const char* kEntryLabel = "Log Entry       :";
inline constexpr std::size_t kLabelWidth = 17;

// An entry as the practice's logs store it: five lines, each ended by "\n",
// the user, the local time ("Monday, February 13 2017, 09:05 AM"), the open
// return's title (nothing after the tab when none is open), the text, and
// an empty line.
std::string FormatLogEntry(const std::string& user, const std::string& returnTitle, const std::string& text,
                           std::time_t when);

// One log line of the older tab-separated form, with "\r\n".
std::string FormatLogLine(const std::string& user, const std::string& text, std::time_t when);

// The line with its third tab-separated field deciphered wherever it occurs
// (removed when it cannot be deciphered); a line without a third field as it is.
std::string DecodeLine(const std::string& line);

// A whole log file's text decoded line by line, each followed by "\r\n";
// reading stops at a line over kMaxDecodedLine characters.
std::string DecodeLogText(const std::string& text);

// The decoder's output name: every "." of the file name becomes
// "_decrypted." (a.b.log gives a_decrypted.b_decrypted.log).
std::string DecodedFileName(const std::string& fileName);

// The online practice's log, a page at a time.
class ILogPageFetcher {
public:
    virtual ~ILogPageFetcher() = default;
    // Fills entries with page `page` (from 1) of the log and returns the
    // number of pages; 0 after an error.
    virtual int FetchPage(LogKind kind, int page, std::vector<std::string>& entries) = 0;
};

// The most pages read from the online practice's log: a service that keeps
// announcing more cannot hold the viewer.
inline constexpr int kMaxLogPages = 1000;

class PreparerLogSource {
public:
    // Reads the activity log or the e-file log of this computer; a missing
    // or unreadable log loads as empty.
    void Load(LogKind kind);
    // The same from text.
    void LoadText(LogKind kind, const std::string& text);
    // The online practice's log, page 1 up to the last page the service
    // names (an error ends it after the pages read); each entry's lines
    // without the blank ones, then one blank line. At most kMaxLogPages
    // pages and kMaxLogBytes of entry text are read.
    void LoadPages(LogKind kind, ILogPageFetcher& fetcher);
    LogKind Kind() const { return kind_; }
    const std::vector<LogEntry>& Entries() const { return entries_; }
    // The user names found in the loaded log, sorted.
    const std::set<std::string>& Users() const { return users_; }
    // The loaded log as HTML for "All Users" or one user (either in any
    // case); tabs shown as blanks, the texts escaped.
    std::string Html(const std::string& choice) const;

private:
    // A line of the five-line form, or one of no known form: kept under the
    // user of the entry it belongs to.
    void AddLine(const std::string& line);

    LogKind kind_ = LogKind::Activity;
    std::vector<LogEntry> entries_;
    std::set<std::string> users_;
    std::string currentUser_;
};

}  // namespace PracticeLogs
