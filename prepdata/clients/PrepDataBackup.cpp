#include "prepdata/clients/PrepDataBackup.h"

#include <stop_token>
#include <string>

#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscDesktop.h"
#include "platform/core/FileOps.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"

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
    if (!MiscDesktop::FileExists(path)) return;
    MasterDataLocal master(1, "BackupPrepDataFiles", true);
    int prepKey = -1;
    if (!master.IsOpen() || !master.GetCurrentPrepKey(prepKey)) return;
    const std::string backup = ClientListDataLocal::BackupPathOf(path);
    // Copied while the store holds the file, so no writer changes it meanwhile.
    if (!platform::CopyFileKeepingTime(path, backup, false, 0600u))
        Log(2, ("BackupPrepDataFiles - no copy of " + path).c_str());
}

}  // namespace Tax
