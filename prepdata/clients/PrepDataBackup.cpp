#include "prepdata/clients/PrepDataBackup.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <stop_token>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/base/PrepDataPaths.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataLocal.h"

namespace Tax {

void BackupPrepDataFiles()
{
    // A backup is made in passing at a start: one attempt at the list,
    // skipped when another holds it, never a wait or a question.
    std::stop_source once;
    once.request_stop();
    ClientListDataLocal list(ClientListDataLocal::ListFile::Practice, LockWaitPolicy::Worker(once.get_token()));
    list.backUp();

    // Opening a missing master file would make one.
    const std::string path = MasterDataLocal::GetMasterDataFilePath();
    if (MiscDesktop::FileExists(path)) {
        MasterDataLocal master(1, "BackupPrepDataFiles", true);
        int prepKey = -1;
        // Copied while the store holds the file, so no writer changes it meanwhile.
        if (master.IsOpen() && master.GetCurrentPrepKey(prepKey) &&
            !platform::CopyFileKeepingTime(path, ClientListDataLocal::BackupPathOf(path), false, 0600u))
            Log(2, ("BackupPrepDataFiles - no copy of " + path).c_str());
    }

    const std::string prefsPath = LocalDataLocal::GetPrefsFilePath();
    if (!MiscDesktop::FileExists(prefsPath)) return;
    LocalDataLocal prefs(1, "BackupPrepDataFiles", true);
    ClientMgrPrefsRec clientManager;
    if (prefs.IsOpen() && prefs.GetClientMgrPrefs(clientManager) &&
        !platform::CopyFileKeepingTime(prefsPath, ClientListDataLocal::BackupPathOf(prefsPath), false, 0600u))
        Log(2, ("BackupPrepDataFiles - no copy of " + prefsPath).c_str());
}

namespace {

// Into a new name only: rename(2) would replace a file of that name.
bool MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a second link refuses an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    return ::unlink(from.c_str()) == 0;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string ClientDataFolder()
{
    std::string folder;
    Misc::GetClientDataPath(folder);
    std::string expanded;
    Misc::ExpandDocumentsPath(expanded, folder);
    if (!expanded.empty() && expanded.back() != '/') expanded += '/';
    return expanded;
}

}  // namespace

std::string MigrationBackupFolder(const std::tm& localTime)
{
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%m-%d-%Y %I_%M %p", &localTime);
    return ClientDataFolder() + "backup - Local To Online Migration (" + stamp + ")/";
}

bool BackupLocalToOnlineMigration()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return BackupLocalToOnlineMigration(local);
}

bool BackupLocalToOnlineMigration(const std::tm& localTime)
{
    const std::string folder = ClientDataFolder();
    std::vector<ClientRec> clients;
    {
        ClientListDataLocal list;
        if (!list.accessAllClients(clients)) clients.clear();
    }
    const std::string backup = MigrationBackupFolder(localTime);
    if (!platform::MakePrivateFolder(backup)) {
        platform::MessageBox(kMigrationBackupFolderText, "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }

    bool allMoved = true;
    const auto move = [&allMoved](const std::string& from, const std::string& to) {
        if (Exists(from) && !MoveWithoutReplacing(from, to)) {
            Log(2, ("BackupLocalToOnlineMigration - left " + from).c_str());
            allMoved = false;
        }
    };
    const std::string stem = LocalDataLocal::GetUserFileStem();
    for (const std::string& name : {std::string(ClientListDataLocal::kListFileName), std::string("pr16client.bak"),
                                    std::string(kMasterFileName), std::string("pr16master.bak"), std::string("pr16db.dat"),
                                    stem + ".dat", stem + ".bak"})
        move(folder + name, backup + name);
    // Returns kept in a folder of their own inside the client data folder
    // go to the same folder inside the backup, which must exist already.
    for (const ClientRec& client : clients) {
        const std::string& file = client.getFileName();
        if (file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0)
            move(file, backup + file.substr(folder.size()));
    }
    return allMoved;
}

}  // namespace Tax
