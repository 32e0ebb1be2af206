/*
 * Derives backup and restored file names from one extension table and copies lists of files,
 * asking before it replaces any. CopyAll tries each item without replacing first, and settles
 * questions, the guard for newer files and the second attempt only when that fails. Its questions,
 * messages and the copying itself come in as callbacks, so the flow does not depend on a window.
 * The existence and removal helpers swallow file system errors instead of throwing.
 */
#include "document/backupwizard/BackupFiles.h"

#include <array>
#include <filesystem>
#include <utility>

#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/FileOps.h"

namespace BackupFiles {

namespace {

// Return and backup extensions in the order the names are tested.
constexpr std::array<std::pair<const char*, const char*>, 6> kExtensions = {{
    {"qa6", "ba6"}, {"qx6", "bx6"}, {"qe6", "be6"}, {"qp6", "bp6"}, {"qc6", "bc6"}, {"qs6", "bs6"}}};

}  // namespace

// An error while looking counts as "not there". The path is taken as UTF-8.
bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::u8path(path), error);
}

void RemoveFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::u8path(path), error);
}

std::string NameOf(const std::string& path)
{
    // Both separators count, so "C:\data\smith.qa6" gives "smith.qa6".
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    // The result ends in "/" whichever separator was found, and is empty for a bare name.
    return slash == std::string::npos ? std::string() : path.substr(0, slash) + "/";
}

std::string WithSlash(const std::string& folder)
{
    std::string out = folder;
    while (!out.empty() && (out.back() == '/' || out.back() == '\\')) out.pop_back();
    // Exactly one slash remains: "data\" and "data//" both become "data/".
    return out + "/";
}

std::string LocalBackupName(const std::string& fileName)
{
    const std::string lower = AsciiLower(NameOf(fileName));
    // The backup extension is appended, not swapped in: "Smith.QA6" becomes "smith.qa6.ba6", so
    // the return's own extension can be recovered later. The first match in table order wins, and
    // a name without one is only lower-cased.
    for (const auto& [returnExtension, backupExtension] : kExtensions)
        if (lower.find(std::string(".") + returnExtension) != std::string::npos)
            return lower + "." + backupExtension;
    return lower;
}

// Undoes LocalBackupName and drops the schedule marks: "Smith_weekly.qa6.ba6" becomes "smith.qa6".
// A backup named "smith.ba6" has no return extension left after the cut, so it is added and gives
// "smith.qa6" too.
std::string RestoredName(const std::string& backupFileName)
{
    std::string name = AsciiLower(NameOf(backupFileName));
    StrReplaceAll(name, "_weekly", "");
    StrReplaceAll(name, "_daily", "");
    const std::string lowerPath = AsciiLower(backupFileName);
    for (const auto& [returnExtension, backupExtension] : kExtensions) {
        if (lowerPath.find(std::string(".") + backupExtension) == std::string::npos) continue;
        // Four characters are the dot and the three letters that each backup extension in the
        // table has.
        if (name.size() >= 4) name.erase(name.size() - 4);
        const std::string bare(returnExtension);
        // The length is tested first, because the subtraction would wrap around on a shorter name.
        if (name.size() < bare.size() || name.compare(name.size() - bare.size(), bare.size(), bare) != 0)
            name += "." + bare;
        break;
    }
    return name;
}

// False when either time cannot be read or both are equal, so the extra question then does not
// come up.
bool IsNewerThan(const std::string& target, const std::string& source)
{
    const std::optional<std::int64_t> targetTime = platform::GetModificationTime(target);
    const std::optional<std::int64_t> sourceTime = platform::GetModificationTime(source);
    return targetTime && sourceTime && *targetTime > *sourceTime;
}

std::string NewerReturnQuestion(const std::string& target)
{
    return "The file " + target +
           " was changed after this backup was made.\n\nDo you want to replace it with the older backup?";
}

bool CopyPrivateFile(const std::string& from, const std::string& to, bool replace)
{
    return MiscDesktop::CopyFileChecked(from, to, true, replace, platform::kPrivateFileMode);
}

std::string NamesList(const std::vector<std::string>& names)
{
    if (names.empty()) return {};
    // Starts with a blank line so the list can follow a sentence: "a" and "b" give "\n\na\nb". An
    // empty list adds nothing.
    std::string out = "\n\n";
    for (const std::string& name : names) out += name + "\n";
    out.pop_back();
    return out;
}

// Each item ends in exactly one of the lists, copied by target path or notCopied by name, and
// errors equals the length of notCopied.
CopyOutcome CopyAll(const std::vector<CopyItem>& items, const CopyTexts& texts, const CopyServices& services)
{
    const auto copy = services.copy ? services.copy : CopyPrivateFile;
    const auto ask = [&](const std::string& text) {
        // Without a callback the answer is No, so existing files are kept.
        return services.askReplace ? services.askReplace(text, texts.caption) : kNo;
    };
    const auto tell = [&](const std::string& text) {
        if (services.tell) services.tell(text);
    };
    // A failed copy must not leave a piece of a file where there was none.
    const auto copyClean = [&](const CopyItem& item, bool replace) {
        // Must be read before the copy: afterwards a partial new file looks the same as an old
        // one.
        const bool existed = Exists(item.target);
        if (copy(item.source, item.target, replace)) return true;
        if (!existed) RemoveFile(item.target);
        return false;
    };

    CopyOutcome outcome;
    // Both flags outlive the loop's turns, which is how an answer "to all" reaches the later
    // items.
    bool askFlag = true;
    bool replaceFlag = true;
    for (const CopyItem& item : items) {
        // A read-only mark on an old target could otherwise defeat the replacement.
        MiscDesktop::ClearReadOnly(item.target);
        if (copyClean(item, false)) {
            outcome.copied.push_back(item.target);
            continue;
        }
        const bool exists = Exists(item.target);
        // If the target is absent, the first attempt failed for another reason and there is
        // nothing to ask about.
        if (askFlag && exists) {
            switch (ask(texts.question(item.name))) {
            case kYes: replaceFlag = true; break;
            case kYesToAll: replaceFlag = true; askFlag = false; break;
            case kNoToAll: replaceFlag = false; askFlag = false; break;
            // No, or any other answer, skips this file only; the next existing one is asked about
            // again.
            default: replaceFlag = false; break;
            }
        }
        bool replace = replaceFlag;
        // Asked even after "yes to all": a target changed at time 200 is not lost to a source from
        // time 100 without its own consent. With no callback the newer file stays.
        if (replace && exists && texts.guardNewer && IsNewerThan(item.target, item.source))
            replace = services.askReplaceNewer && services.askReplaceNewer(NewerReturnQuestion(item.target));
        if (!replace) {
            // A declined file counts as an error too, but only a failed replacement is reported
            // through tell.
            ++outcome.errors;
            outcome.notCopied.push_back(item.name);
            continue;
        }
        if (copyClean(item, true)) {
            outcome.copied.push_back(item.target);
        } else {
            ++outcome.errors;
            outcome.notCopied.push_back(item.name);
            tell(texts.failure(item.name));
        }
    }
    return outcome;
}

}  // namespace BackupFiles
