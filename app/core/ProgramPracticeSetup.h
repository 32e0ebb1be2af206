// The practice's set-up as the program shows it: the storage choice page at
// a start with the storage not set up, and the setup wizard at the first
// start that follows such a choice. The rest of the practice's start (the
// move between local and online storage, the prior-year import) keeps the
// answers of the role's default until its own pages are installed.
#pragma once

#include "app/core/RoleContext.h"
#include "practice/services/PracticeStartup.h"

class ProgramPracticeSetup final : public Tax::LocalPracticeStartup {
public:
    ProgramPracticeSetup(const TaxApp::RoleContext& parts, TaxApp::IPrepRole& prep)
        : app_(parts.app), services_(parts.services), return_(parts.openReturn), roles_(parts.roles), prep_(prep)
    {
    }

    // The storage choice page; it sets the chosen storage up itself, so the
    // choice left to start-up is always none.
    void RunStorageChoice() override;
    int GetStorageChoice() override { return 0; }
    // A practice whose storage was chosen in this start and that holds no
    // master data yet, nor last year's.
    bool ShouldImportMasterData() override;
    int RunStartupWizard() override;

private:
    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    TaxApp::IAppReturn& return_;
    TaxApp::RoleUses<TaxApp::IProgram> roles_;
    TaxApp::IPrepRole& prep_;
    bool storageChosen_ = false;
};

// This year's practice holds its master data: online, the session's
// preparer; on this computer, master preferences in the chosen folder's own
// file (the preparer role answers with a stand-in until that file exists).
bool PracticeHoldsMasterData(TaxApp::IPrepRole& prep);
