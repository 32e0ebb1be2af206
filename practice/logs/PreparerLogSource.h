// The practice's activity and e-file logs read back for the log viewer, and
// the decoder of the program's log files. A log line is tab-separated: the
// time, the user and the entry, the entry enciphered as hexadecimal text with
// the program's common text key; lines of any other form are kept as they
// are. Decoded text lives only in memory or in the user's private temporary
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

class PreparerLogSource {
public:
    // Reads the activity log or the e-file log of this computer; a missing
    // or unreadable log loads as empty.
    void Load(LogKind kind);
    // The same from text (tests, the online practice's answer).
    void LoadText(LogKind kind, const std::string& text);
    LogKind Kind() const { return kind_; }
    const std::vector<LogEntry>& Entries() const { return entries_; }
    // The user names found in the loaded log, sorted.
    const std::set<std::string>& Users() const { return users_; }
    // The loaded log as HTML for "All Users" or one user; tabs shown as blanks.
    std::string Html(const std::string& choice) const;

private:
    LogKind kind_ = LogKind::Activity;
    std::vector<LogEntry> entries_;
    std::set<std::string> users_;
};

}  // namespace PracticeLogs
