// Temporary names that carry their process, over /proc; removal of those whose process has ended.
#include "platform/core/Temporaries.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/core/FileOps.h"

namespace platform {

namespace {

constexpr std::string_view kTagStart = ".quorin-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::string_view kLegacySave = ".save";
constexpr std::size_t kBootDigits = 8;

// The name's character classes; platform_core links nothing else of the
// program, so not the text toolkit.
bool AllDigits(std::string_view text)
{
    // Nineteen digits always fit an unsigned 64-bit value, the widest type parsed here; narrower
    // types are range-checked in ToNumber.
    if (text.empty() || text.size() > 19)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// True for an empty text, so the caller checks the length as well. Capitals are refused because
// BootId yields lower case and the two are compared as plain strings.
bool AllHex(std::string_view text)
{
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool AllAlnum(std::string_view text)
{
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The digit check comes first because from_chars would accept a minus sign for a signed type. A
// value too large for Number, such as 99999999999 for a 32-bit pid_t, fails through the error
// code.
template <typename Number>
bool ToNumber(std::string_view text, Number& out)
{
    if (!AllDigits(text))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// The first digits of the kernel's boot id, "" when it cannot be read.
std::string BootId()
{
    const std::optional<std::string> text = ReadWholeFile("/proc/sys/kernel/random/boot_id");
    if (!text)
        return {};
    std::string digits;
    // Dashes are skipped, so "1b4e28ba-2fa1-..." gives "1b4e28ba". A text with fewer than eight
    // hex digits counts as unreadable.
    for (const char c : *text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (digits.size() == kBootDigits)
            return digits;
    }
    return {};
}

// Start time of a process in clock ticks since boot; nullopt when it cannot
// be read (no such process, or no /proc).
std::optional<std::uint64_t> StartTime(pid_t pid)
{
    const std::optional<std::string> text = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    if (!text)
        return std::nullopt;
    // The command name in parentheses may hold spaces: count fields after it.
    const std::size_t close = text->rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::size_t pos = close + 1;
    // Fields 3 onwards; the start time is field 22.
    for (int field = 3; field <= 22; ++field) {
        while (pos < text->size() && (*text)[pos] == ' ')
            ++pos;
        const std::size_t end = text->find(' ', pos);
        if (field == 22) {
            std::uint64_t start = 0;
            if (ToNumber(std::string_view(*text).substr(pos, end - pos), start))
                return start;
            return std::nullopt;
        }
        if (end == std::string::npos)
            return std::nullopt;
        pos = end;
    }
    return std::nullopt;
}

// The ".<name>.save<pid>_<n>" of older return saves.
std::optional<TemporaryOwner> ParseLegacySave(std::string_view name)
{
    // In ".report.save812_3" the marker is at 7, the process id is 812 and the counter 3. A
    // position below 2 would leave no target name after the leading dot.
    const std::size_t save = name.rfind(kLegacySave);
    if (save == std::string_view::npos || save < 2)
        return std::nullopt;
    const std::string_view rest = name.substr(save + kLegacySave.size());
    const std::size_t underscore = rest.find('_');
    if (underscore == std::string_view::npos)
        return std::nullopt;
    TemporaryOwner owner;
    // The counter is parsed only to prove the name has the full form; its value is dropped.
    unsigned counter = 0;
    if (!ToNumber(rest.substr(0, underscore), owner.pid) || owner.pid <= 0 ||
        !ToNumber(rest.substr(underscore + 1), counter))
        return std::nullopt;
    owner.legacy = true;
    return owner;
}

// Unknown parts are written as "0" rather than left out, so the tag always has three fields.
// ParseTemporaryName turns a boot of "0" back into an empty string, and TemporaryOwnerIsGone takes
// a start of 0 as unknown.
std::string OwnerTag(pid_t pid)
{
    const std::string boot = BootId();
    return "quorin-" + std::to_string(pid) + "-" + (boot.empty() ? std::string("0") : boot) + "-" +
           std::to_string(StartTime(pid).value_or(0));
}

}  // namespace

std::string TemporaryOwnerTag()
{
    // Both values are fixed at the first call, which spares later calls the reads from /proc. A
    // forked child inherits them, hence the comparison with the current id below.
    static const pid_t taggedPid = ::getpid();
    static const std::string tag = OwnerTag(taggedPid);
    // A forked child is another process: its files carry its own id.
    return ::getpid() == taggedPid ? tag : OwnerTag(::getpid());
}

// The random part must be non-empty and only letters and digits, or ParseTemporaryName rejects the
// name and the file is never cleaned up.
std::string TemporaryName(std::string_view targetName, std::string_view random)
{
    std::string name = ".";
    name += targetName;
    name += '.';
    name += TemporaryOwnerTag();
    name += '.';
    name += random;
    name += kSuffix;
    return name;
}

// Works from the right, since the target name may contain dots or even the tag text. For
// ".a.txt.quorin-812-1b4e28ba-5000.x7.tmp" the tag is found at 6 and the last dot at 31, leaving
// "812-1b4e28ba-5000" as the fields and "x7" as the random part.
std::optional<TemporaryOwner> ParseTemporaryName(std::string_view name)
{
    if (name.size() < 2 || name.front() != '.')
        return std::nullopt;
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix)
        return ParseLegacySave(name);
    const std::string_view body = name.substr(0, name.size() - kSuffix.size());
    // ".<name>.quorin-<pid>-<boot>-<start>.<random>"
    const std::size_t lastDot = body.rfind('.');
    const std::size_t tag = body.rfind(kTagStart);
    // Without a random part the last dot is the tag's own, as in ".a.quorin-1-0-0.tmp", and the
    // name is refused. Past this check the last dot lies behind the whole tag start, so the length
    // computed for the fields cannot wrap below zero.
    if (lastDot == std::string_view::npos || tag == std::string_view::npos || tag < 2 || tag >= lastDot)
        return std::nullopt;
    const std::string_view random = body.substr(lastDot + 1);
    if (random.empty() || !AllAlnum(random))
        return std::nullopt;
    const std::string_view fields = body.substr(tag + kTagStart.size(), lastDot - tag - kTagStart.size());
    const std::size_t dash1 = fields.find('-');
    const std::size_t dash2 = dash1 == std::string_view::npos ? dash1 : fields.find('-', dash1 + 1);
    if (dash2 == std::string_view::npos)
        return std::nullopt;
    TemporaryOwner owner;
    const std::string_view boot = fields.substr(dash1 + 1, dash2 - dash1 - 1);
    // Zero and negative ids are refused because kill would take them as process groups. A surplus
    // dash ends up in the start field and fails as a non-digit.
    if (!ToNumber(fields.substr(0, dash1), owner.pid) || owner.pid <= 0 ||
        !ToNumber(fields.substr(dash2 + 1), owner.start))
        return std::nullopt;
    if (boot == "0")
        owner.boot.clear();
    else if (boot.size() == kBootDigits && AllHex(boot))
        owner.boot = std::string(boot);
    else
        return std::nullopt;
    return owner;
}

bool TemporaryOwnerIsGone(const TemporaryOwner& owner)
{
    // A different boot settles it whatever now runs under that id. When either boot id is unknown,
    // the process checks below decide.
    if (!owner.legacy && !owner.boot.empty()) {
        const std::string boot = BootId();
        if (!boot.empty() && boot != owner.boot)
            return true;
    }
    // Signal 0 sends nothing and only probes. Any error other than ESRCH, such as EPERM for
    // another user's process, still means the process exists.
    if (::kill(owner.pid, 0) != 0 && errno == ESRCH)
        return true;
    if (owner.legacy || owner.start == 0)
        return false;
    const std::optional<std::uint64_t> start = StartTime(owner.pid);
    // The id was given to a later process.
    return start && *start != owner.start;
}

// A folder that cannot be opened gives two empty lists, as does one with nothing to remove.
StaleRemoval RemoveStaleTemporaries(const std::string& folder)
{
    StaleRemoval result;
    const std::string base = folder.empty() ? std::string(".") : folder;
    DIR* dir = ::opendir(base.c_str());
    if (dir == nullptr)
        return result;
    const int dirFd = ::dirfd(dir);
    const std::string prefix = base.back() == '/' ? base : base + "/";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const std::optional<TemporaryOwner> owner = ParseTemporaryName(name);
        if (!owner)
            continue;
        struct stat info{};
        // Links are not followed, so a symbolic link is judged as itself and skipped as not a
        // regular file.
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (!TemporaryOwnerIsGone(*owner))
            continue;
        const std::string path = prefix + std::string(name);
        // ENOENT means the file went away in the meantime, for instance through another process
        // cleaning the same folder; it is listed neither as removed nor as failed.
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            result.removed.push_back(path);
        else if (errno != ENOENT)
            result.failed.push_back(path + ": " + std::error_code(errno, std::generic_category()).message());
    }
    ::closedir(dir);
    return result;
}

}  // namespace platform
