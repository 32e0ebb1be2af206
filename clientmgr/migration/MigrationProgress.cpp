/*
 * Runs a storage copy under a progress window and returns the copy's errors. The copy reports
 * stage, done and total, which are turned into the window's title, range and position.
 */
#include "clientmgr/migration/MigrationProgress.h"

#include "prepdata/migration/MasterFormsTransfer.h"
#include "view/controls/ProgressBarThread.h"

namespace ClientMgr {

namespace {

const char* StageTitle(Tax::PrepImport::TransferStage stage)
{
    using Tax::PrepImport::TransferStage;
    switch (stage) {
    case TransferStage::GettingClients: return kGettingClientsTitle;
    case TransferStage::SavingClients: return kSavingClientsTitle;
    case TransferStage::GettingMasterForms: return Tax::PrepImport::kGettingMasterForms;
    case TransferStage::SavingMasterForms: return Tax::PrepImport::kImportingMasterForms;
    }
    // Reached only by a value outside the four enumerators.
    return kMigrationProgressTitle;
}

}  // namespace

// The work fills errors by reference, so Run must not return before the work has ended.
Tax::PrepImport::ErrorList CopyWithProgress(const StorageCopy& copy,
                                            const std::function<void(ProgressBarThread&)>& watch)
{
    using Tax::PrepImport::TransferStage;
    Tax::PrepImport::ErrorList errors;
    ProgressBarThread::Run(kMigrationProgressTitle, kMigrationProgressDelayMs, [&](ProgressBarThread& window) {
        if (watch) watch(window);
        window.SetRange(0, 0);
        errors = copy([&window](TransferStage stage, std::size_t done, std::size_t total) {
            // A step with done 0 opens a stage: SavingClients, 0, 40 sets "Saving Client Returns"
            // and the range 0 to 40, while a following 7, 40 only moves the bar to 7.
            if (done == 0) {
                window.SetTitle(StageTitle(stage));
                window.SetRange(0, static_cast<int>(total));
            }
            window.SetPos(static_cast<int>(done));
        });
    });
    return errors;
}

}  // namespace ClientMgr
