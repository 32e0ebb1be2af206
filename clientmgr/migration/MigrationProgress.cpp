#include "clientmgr/migration/MigrationProgress.h"

#include "view/controls/ProgressBarThread.h"

namespace ClientMgr {

Tax::PrepImport::ErrorList CopyWithProgress(const StorageCopy& copy,
                                            const std::function<void(ProgressBarThread&)>& watch)
{
    using Tax::PrepImport::TransferStage;
    Tax::PrepImport::ErrorList errors;
    ProgressBarThread::Run(kMigrationProgressTitle, kMigrationProgressDelayMs, [&](ProgressBarThread& window) {
        if (watch) watch(window);
        window.SetRange(0, 0);
        errors = copy([&window](TransferStage stage, std::size_t done, std::size_t total) {
            if (done == 0) {
                window.SetTitle(stage == TransferStage::GettingClients ? kGettingClientsTitle : kSavingClientsTitle);
                window.SetRange(0, static_cast<int>(total));
            }
            window.SetPos(static_cast<int>(done));
        });
    });
    return errors;
}

}  // namespace ClientMgr
