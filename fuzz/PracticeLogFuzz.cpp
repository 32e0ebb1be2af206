// A practice log file from disk (Activity.log, EF.log, a dated data log)
// read back for the log viewer and decoded line by line; the backup and
// restored names made from the file names found in a backup folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/backupwizard/BackupFiles.h"
#include "practice/logs/PreparerLogSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    PracticeLogs::PreparerLogSource source;
    source.LoadText(PracticeLogs::LogKind::Activity, text);
    const std::string all = source.Html("All Users");
    if (all.rfind("<b><u>Activity Log Entries for All Users</u></b><br>", 0) != 0) __builtin_trap();
    if (!source.Users().empty()) source.Html(*source.Users().begin());
    // A decoded log never grows by more than its line ends.
    if (PracticeLogs::DecodeLogText(text).size() > 2 * size + 2) __builtin_trap();
    const std::string name = text.substr(0, 260);
    BackupFiles::LocalBackupName(name);
    BackupFiles::RestoredName(name);
    PracticeLogs::DecodedFileName(name);
    return 0;
}
