// Automatic backup copies of the open return, the weekly backup reminder and
// the record of when a return was last backed up.

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Tax {

namespace {

const char* const SettingsSection = "SETTINGS";
const char* const BackupDatesSection = "DATA\\BACKUPS";
const char* const DataManagerSection = "DATAMGR";
const char* const MasterFormSection = "MASTERFORM";
const char* const AutoBackupFolderName = "Auto-Backup";
const char* const DateFormat = "%m/%d/%Y";

// File menu "Backup the open return".
constexpr int BackupCommandId = ProgramCommand::Backup;
constexpr std::int64_t SecondsPerDay = 86400;

bool AutoBackupsOn()
{
    return AppServices().GetProfileInt(SettingsSection, "AUTOBACKUP", 1) != 0;
}

bool NeverRemind()
{
    return AppServices().GetProfileInt(SettingsSection, "BACKUPPROMPT", 0) == 1;
}

std::int64_t Now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Whole days from `from` to `to`, rounded toward zero (negative when `from`
// lies in the future).
std::int64_t WholeDays(std::int64_t from, std::int64_t to)
{
    return (to - from) / SecondsPerDay;
}

xstring FormatLocalDate(std::int64_t seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&when, &local)) return {};
    char text[32] = {};
    if (std::strftime(text, sizeof text, DateFormat, &local) == 0) return {};
    return xstring(text);
}

// Settings written on Windows may hold '\' separators; the folder text handed
// out always ends with one '/'.
xstring AsFolderText(std::string folder)
{
    for (char& c : folder)
        if (c == '\\') c = '/';
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return xstring(std::move(folder));
}

// The return file's creation date as the file system knows it. Linux reports
// a birth time only on some file systems (statx STATX_BTIME); where it does
// not, the modification time stands in for it.
std::optional<std::int64_t> CreationTime(const std::string& path)
{
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) return std::nullopt;
    if (info.stx_mask & STATX_BTIME) return static_cast<std::int64_t>(info.stx_btime.tv_sec);
    if (info.stx_mask & STATX_MTIME) return static_cast<std::int64_t>(info.stx_mtime.tv_sec);
    return std::nullopt;
}

// A decimal field of a stored date; blanks around it are tolerated, anything
// else makes the date unusable.
std::optional<int> DateField(xstring field)
{
    field.Trim();
    if (field.empty() || field.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : field) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Midnight local time of a "MM/DD/YYYY" text; nullopt when the text is not a
// real calendar date (the setting can be edited outside the program).
std::optional<std::int64_t> ParseDate(const xstring& date)
{
    std::vector<xstring> fields;
    date.SplitKeepEmpty("/", fields);
    if (fields.size() != 3) return std::nullopt;
    const std::optional<int> month = DateField(fields[0]);
    const std::optional<int> day = DateField(fields[1]);
    const std::optional<int> year = DateField(fields[2]);
    if (!month || !day || !year) return std::nullopt;
    if (*year < 1900 || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
    static const int daysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int lastDay = daysInMonth[*month - 1] + (*month == 2 && IsLeapYear(*year) ? 1 : 0);
    if (*day > lastDay) return std::nullopt;

    std::tm local{};
    local.tm_year = *year - 1900;
    local.tm_mon = *month - 1;
    local.tm_mday = *day;
    local.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&local);
    if (midnight == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(midnight);
}

// A backup copy that cannot be made is skipped: the rotation never stops a
// save and reports nothing.
void CopyKeepingTime(const std::string& from, const std::string& to)
{
    platform::CopyFileKeepingTime(from, to, false, platform::kPrivateFileMode);
}

}  // namespace

xstring& DesktopDataManager::GetBackupDirectory(xstring& out, bool userFolder, bool defaultOnly)
{
    std::string clientData;
    Misc::GetClientDataPath(clientData, 0, false);
    const xstring base = AsFolderText(clientData);
    const xstring autoBackupDefault = base + AutoBackupFolderName + "/";

    if (defaultOnly) {
        out = userFolder ? base : autoBackupDefault;
        return out;
    }
    if (userFolder) {
        const std::string remembered = AppServices().GetProfileString(DataManagerSection, "BACKUPDIR", base);
        out = remembered.empty() ? base : AsFolderText(remembered);
        return out;
    }

    const std::string chosen = AppServices().GetProfileString(MasterFormSection, "PrepAutoBackupPath", "");
    std::string folder = chosen.empty() ? std::string(autoBackupDefault) : std::string(AsFolderText(chosen));
    if (!MiscDesktop::FileExists(folder + ".")) {
        // When the folder cannot be made, one of the same name beside the
        // program takes its place; should that fail too the copies fail
        // silently later.
        Misc::CreateDirectoryWithMessage(folder, AutoBackupFolderName, false, true);
    }
    out = AsFolderText(folder);
    return out;
}

xstring& DesktopDataManager::GetBackupFileName(xstring& out, int days)
{
    std::string name;
    Misc::SplitFileName(path, name, true);
    switch (days) {
    case 1:
        name += "_Daily.";
        break;
    case 7:
        name += "_Weekly.";
        break;
    default:
        name += ".";
        break;
    }
    switch (AppServices().GetReturnType()) {
    case ReturnType::Form1040:
        name += "ba6";
        break;
    case ReturnType::Form1065:
        name += "bp6";
        break;
    case ReturnType::Form990:
        name += "bx6";
        break;
    case ReturnType::Form1041:
        name += "be6";
        break;
    case ReturnType::Form1120:
        name += "bc6";
        break;
    case ReturnType::Form1120S:
        name += "bs6";
        break;
    default:
        break;  // no product chosen: no backup extension
    }
    out = name;
    return out;
}

void DesktopDataManager::RotateAutoBackups()
{
    xstring folder;
    GetBackupDirectory(folder, false, false);
    xstring name;
    const std::string latest = folder + GetBackupFileName(name, 0);
    const std::string daily = folder + GetBackupFileName(name, 1);
    const std::string weekly = folder + GetBackupFileName(name, 7);
    const std::int64_t now = Now();

    // A copy moves down only when the one above it moves and it has aged
    // enough itself, so the daily copy is at least a day and the weekly copy
    // at least a week behind the return.
    const bool latestDue = true;
    bool dailyDue = false;
    if (MiscDesktop::FileExists(daily)) {
        const std::optional<std::int64_t> written = platform::GetModificationTime(daily);
        dailyDue = latestDue && written && WholeDays(*written, now) >= 1;
    } else {
        CopyKeepingTime(path, daily);
    }
    bool weeklyDue = false;
    if (MiscDesktop::FileExists(weekly)) {
        const std::optional<std::int64_t> written = platform::GetModificationTime(weekly);
        weeklyDue = dailyDue && written && WholeDays(*written, now) >= 7;
    } else {
        CopyKeepingTime(path, weekly);
    }

    if (weeklyDue) CopyKeepingTime(daily, weekly);
    if (dailyDue) CopyKeepingTime(latest, daily);
    CopyKeepingTime(path, latest);
}

xstring& DesktopDataManager::GetLastBackupDate(xstring& out, bool forReturnFile, const xstring& otherPath)
{
    if (forReturnFile) {
        const std::optional<std::int64_t> created = CreationTime(path);
        const xstring defaultDate = created ? FormatLocalDate(*created) : xstring();
        out = AppServices().GetProfileString(BackupDatesSection, path, defaultDate);
        return out;
    }
    const std::optional<std::int64_t> written = platform::GetModificationTime(otherPath);
    out = written ? FormatLocalDate(*written) : xstring();
    return out;
}

bool DesktopDataManager::IsDateOlderThan(const xstring& date, int days)
{
    if (date.empty()) return true;
    const std::optional<std::int64_t> midnight = ParseDate(date);
    // An unreadable date is treated like no date: the return is due.
    if (!midnight) return true;
    return WholeDays(*midnight, Now()) >= days;
}

bool DesktopDataManager::IsBackupDue()
{
    if (noBackupPrompt || NeverRemind()) return false;
    xstring lastBackup;
    GetLastBackupDate(lastBackup, true, xstring());
    return IsDateOlderThan(lastBackup, 7);
}

void DesktopDataManager::RecordBackupDate()
{
    if (AutoBackupsOn() || NeverRemind()) return;
    AppServices().WriteProfileString(BackupDatesSection, path, FormatLocalDate(Now()));
}

int DesktopDataManager::BackupTo(const xstring& destination, bool rememberFolder)
{
    if (CopyTo(destination) != 1) return 0;
    if (rememberFolder) {
        std::string folder;
        MiscDesktop::GetPathDirectory(destination, folder);
        AppServices().WriteProfileString(DataManagerSection, "BACKUPDIR", folder);
        RecordBackupDate();
    }
    return 1;
}

void DesktopDataManager::RunBackupStep(bool renamed, bool saveSucceeded)
{
    // Rotating after a failed save would push a damaged file over the newest
    // copy; the reminder is not offered either, as the return was not saved.
    if (!saveSucceeded) return;
    if (!TracksClosedState() || AcceptsAlternateHeaders() != 0 || AppServices().IsPrepOnline()) return;

    if (AutoBackupsOn()) {
        RotateAutoBackups();
        return;
    }
    if (!IsBackupDue()) return;
    if (renamed) {
        // A return just given its name has nothing older to lose yet.
        RecordBackupDate();
        return;
    }
    if (AppServices().ShowBackupReminder() == platform::IDOK) {
        AppServices().PostCommand(BackupCommandId);
    } else {
        // Declining puts the reminder off for another week.
        RecordBackupDate();
    }
}

}  // namespace Tax
