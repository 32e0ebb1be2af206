#include "prepdata/clients/PrepDataBackup.h"

#include <string>

#include "foundation/log/ILogger.h"
#include "platform/core/FileOps.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"

namespace Tax {

void BackupPrepDataFiles()
{
    // A backup is made in the background of a start: the worker's policy
    // gives up on a held file instead of asking.
    ClientListDataLocal list(ClientListDataLocal::ListFile::Practice, LockWaitPolicy::Worker({}));
    list.backUp();

    MasterDataLocal master(1, "BackupPrepDataFiles", true);
    int prepKey = -1;
    if (!master.IsOpen() || !master.GetCurrentPrepKey(prepKey)) return;
    const std::string path = MasterDataLocal::GetMasterDataFilePath();
    const std::string backup = ClientListDataLocal::BackupPathOf(path);
    // Copied while the store holds the file, so no writer changes it meanwhile.
    if (!platform::CopyFileKeepingTime(path, backup, false, 0600u))
        Log(2, ("BackupPrepDataFiles - no copy of " + path).c_str());
}

}  // namespace Tax
