/*
 * Writes log entries in two forms, decodes enciphered log files, and loads logs as entries for the
 * viewer. Load reads a bounded part of a file and hands it to LoadText, which parses tab-separated
 * lines itself and passes the rest to AddLine; LoadPages sends its lines straight to AddLine.
 * AddLine carries the current user from one line to the next, so lines must come in log order.
 * Both LoadText and LoadPages first clear what was loaded before, and Html renders whatever the
 * last load left.
 */
#include "practice/logs/PreparerLogSource.h"

#include <fstream>
#include <iterator>

#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/log/ProgramLogs.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"

namespace PracticeLogs {

namespace {

// Blanks and tabs at the end stay, so DecodeLine still sees trailing empty fields.
std::string WithoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// On false, `out` keeps its old value; an empty field counts as a failure.
bool Decipher(const std::string& hex, std::string& out)
{
    Tax::xstring plain;
    if (hex.empty() || !Tax::DecryptHexText(Tax::CipherKeys::KeyA(), Tax::xstring(hex), plain)) return false;
    out = std::string(plain);
    return true;
}

// A line of the five-line form: its texts may hold tabs of their own.
bool IsLabelLine(const std::string& line)
{
    for (const char* label : {kUserLabel, kDateLabel, kReturnLabel, kEntryLabel})
        if (StrStartsWithNoCase(line, label)) return true;
    return false;
}

std::string ReadBounded(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // The newest entries matter most: a log over the limit is read from its end.
    if (size > static_cast<std::streamoff>(kMaxLogBytes)) in.seekg(size - static_cast<std::streamoff>(kMaxLogBytes));
    else in.seekg(0);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading from the middle usually starts inside a line, so everything up to the first line end
    // is dropped. A tail without a line end leaves nothing.
    if (size > static_cast<std::streamoff>(kMaxLogBytes)) {
        const std::size_t firstLine = text.find('\n');
        text.erase(0, firstLine == std::string::npos ? text.size() : firstLine + 1);
    }
    return text;
}

}  // namespace

std::string FormatLogEntry(const std::string& user, const std::string& returnTitle, const std::string& text,
                           std::time_t when)
{
    // In the C locale the longest stamp, such as "Wednesday, September 30 2017, 12:59 PM", takes
    // 38 characters, so it fits with its closing zero.
    char stamp[64] = {};
    std::tm local{};
    localtime_r(&when, &local);
    std::strftime(stamp, sizeof stamp, "%A, %B %d %Y, %I:%M %p", &local);
    return std::string(kUserLabel) + "\t" + user + "\n" + kDateLabel + "\t" + stamp + "\n" + kReturnLabel + "\t" +
           returnTitle + "\n" + kEntryLabel + "\t" + text + "\n\n";
}

// DecodeLine and LoadText undo the two layers in reverse: decipher first, then turn the
// hexadecimal back into text. "Ab" enters the cipher as "4162". Tabs inside the text disappear
// into the digits, so they cannot add fields to the line.
std::string FormatLogLine(const std::string& user, const std::string& text, std::time_t when)
{
    char stamp[32] = {};
    std::tm local{};
    localtime_r(&when, &local);
    std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S", &local);
    Tax::xstring hex;
    // The cipher upper-cases its input: the entry is spelled in hexadecimal
    // first so that its letters keep their case.
    Tax::EncryptTextUpper(Tax::CipherKeys::KeyA(), StrHexEncode(text, HexCase::Upper), hex);
    return std::string(stamp) + "\t" + user + "\t" + std::string(hex) + "\r\n";
}

std::string DecodeLine(const std::string& line)
{
    const std::vector<std::string> fields = StrSplit(line, '\t');
    if (fields.size() < 3 || fields[2].empty()) return line;
    std::string plain;
    std::string decoded;
    // A deciphered field that is not hexadecimal is used as it stands. If deciphering fails,
    // `decoded` stays empty and the replacement below removes the field.
    if (Decipher(fields[2], plain)) {
        Tax::xstring text;
        decoded = Tax::HexToText(Tax::xstring(plain), text) ? std::string(text) : plain;
    }
    return StrReplacedAll(line, fields[2], decoded);
}

std::string DecodeLogText(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = WithoutLineEnd(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // The length is taken without the line end and before decoding, so 255 characters still
        // pass. Lines decoded earlier are still returned.
        if (line.size() > kMaxDecodedLine) break;
        out += DecodeLine(line) + "\r\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

std::string DecodedFileName(const std::string& fileName)
{
    return StrReplacedAll(fileName, ".", "_decrypted.");
}

void PreparerLogSource::Load(LogKind kind)
{
    LoadText(kind, ReadBounded(kind == LogKind::Activity ? Tax::GetActivityLogPath() : Tax::GetEFLogPath()));
}

void PreparerLogSource::AddLine(const std::string& line)
{
    // The label's 17 characters and the tab make 18, so a name starts at index 18. A line with the
    // label alone clears the current user, and the lines after it belong to nobody.
    if (StrStartsWithNoCase(line, kUserLabel)) {
        // The label, its tab, then the user.
        currentUser_ = line.size() > kLabelWidth + 1 ? StrTrimmed(line.substr(kLabelWidth + 1)) : std::string();
        if (!currentUser_.empty()) users_.insert(currentUser_);
    }
    // The time stays empty, which tells Html to show the text alone. The label line already
    // carries the new user, so a listing for one user includes it.
    LogEntry entry;
    entry.user = currentUser_;
    entry.text = line;
    entries_.push_back(std::move(entry));
}

void PreparerLogSource::LoadText(LogKind kind, const std::string& text)
{
    kind_ = kind;
    entries_.clear();
    users_.clear();
    currentUser_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = StrTrimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        const std::vector<std::string> fields = StrSplit(line, '\t');
        // The older form: time, user, enciphered entry. A line of the
        // five-line form has one tab after its label.
        if (fields.size() >= 3 && !fields[1].empty() && !IsLabelLine(line)) {
            LogEntry entry;
            entry.time = fields[0];
            entry.user = fields[1];
            // Lines written in clear (the e-file log's) are shown as they are.
            std::string plain;
            Tax::xstring bytes;
            // Unlike DecodeLine, a field that cannot be deciphered is kept and shown.
            if (!Decipher(fields[2], plain))
                entry.text = fields[2];
            else
                entry.text = Tax::HexToText(Tax::xstring(plain), bytes) ? std::string(bytes) : plain;
            // Only the third field is deciphered; later ones are joined back with their tabs.
            for (std::size_t more = 3; more < fields.size(); ++more) entry.text += "\t" + fields[more];
            // This must precede the move below, which may leave the entry's user empty.
            users_.insert(entry.user);
            entries_.push_back(std::move(entry));
        } else {
            AddLine(line);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void PreparerLogSource::LoadPages(LogKind kind, ILogPageFetcher& fetcher)
{
    kind_ = kind;
    entries_.clear();
    users_.clear();
    currentUser_.clear();
    std::size_t bytes = 0;
    std::vector<std::string> texts;
    // Starting `total` at 1 makes sure page 1 is requested; each answer then resets the bound, so
    // 3 leads on to pages 2 and 3, while 0 ends the loop.
    for (int page = 1, total = 1; page <= total && page <= kMaxLogPages; ++page) {
        total = fetcher.FetchPage(kind, page, texts);
        for (const std::string& text : texts) {
            bytes += text.size();
            // The count runs across pages. The text that crosses the limit is left out whole, and
            // the entries before it stay.
            if (bytes > kMaxLogBytes) return;
            for (const std::string& piece : StrSplitNonEmpty(text, '\n')) {
                const std::string line = StrTrimmed(piece, " \t\r\n");
                if (!line.empty()) AddLine(line);
            }
            AddLine({});
        }
    }
}

std::string PreparerLogSource::Html(const std::string& choice) const
{
    std::string html = kind_ == LogKind::Activity ? "<b><u>Activity Log Entries for " : "<b><u>Electronic Filing Log Entries for ";
    html += Tax::HtmlEscape(choice) + "</u></b><br>";
    const bool all = StrEqualNoCase(choice, "All Users");
    for (const LogEntry& entry : entries_) {
        if (!all && !StrEqualNoCase(entry.user, choice)) continue;
        std::string line = entry.time.empty() ? entry.text : entry.time + "  " + entry.user + "  " + entry.text;
        html += Tax::HtmlEscape(line) + "<br>";
    }
    // Done last, on the finished text, so tabs in the heading's choice and in every entry are
    // covered.
    StrReplaceAll(html, "\t", " ");
    return html;
}

}  // namespace PracticeLogs
