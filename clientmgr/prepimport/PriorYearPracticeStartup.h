// The practice's start-up calls that bring last year over: the import
// wizard at the first start of the year, last year's master forms and
// preferences at every start, the default statuses, and the source of the
// client manager's import of last year's clients. Every other start-up call
// goes to the start-up role it wraps.
#pragma once

#include <memory>

#include "clientmgr/prepimport/PrepImportDialogs.h"
#include "practice/services/PracticeStartup.h"

namespace PrepImport {

// The start's default statuses when the practice's lists could not be read.
inline constexpr const char* kStatusesUnreadableText =
    "Quorin could not read the practice's return and payment statuses, so none were added. The client list shows "
    "clients without their statuses until the statuses can be read.";

class PriorYearPracticeStartup : public Tax::IPracticeStartup {
public:
    PriorYearPracticeStartup(Tax::IPracticeStartup& inner, IImportEnvironment& env, PrepImportSource::Hooks sourceHooks,
                             PrepImportWizard::ChooseFile chooseFile);
    ~PriorYearPracticeStartup() override;

    void RunStorageChoice() override { inner_.RunStorageChoice(); }
    int GetStorageChoice() override { return inner_.GetStorageChoice(); }
    bool IsPracticeMigrated() override { return inner_.IsPracticeMigrated(); }
    bool LaunchUpdater() override { return inner_.LaunchUpdater(); }
    int RunStartupWizard() override { return inner_.RunStartupWizard(); }

    bool ShouldImportMasterData() override;
    // The import wizard, modal; true when its import or skip completed. The
    // wizard (and a session it signed in) stays until the preferences are
    // imported.
    bool RunImportWizard() override;
    // With the wizard's choice: through the wizard's session and files.
    void ImportPriorYearPreferences(std::optional<int> wizardChoice) override;
    void ImportPriorYearMasterForms(int fallBackToLocal, int useWizardSession) override;
    // The defaults into empty lists; a list that cannot be read is said.
    void CreateDefaultStatuses() override;
    // The import source page: its type, 0 when it was closed. The session of
    // an online type is the page's, kept until the next choice.
    int ChooseImportSource() override;
    PrepApiClient* ImportSourceClient() override;

private:
    Tax::IPracticeStartup& inner_;
    IImportEnvironment& env_;
    PrepImportSource::Hooks sourceHooks_;
    PrepImportWizard::ChooseFile chooseFile_;
    std::unique_ptr<PrepImportWizardBrowserDlg> wizard_;
    std::unique_ptr<PrepImportSourceBrowserDlg> source_;
    // Last year left a practice to bring over (set by ShouldImportMasterData).
    bool offerImport_ = false;
};

}  // namespace PrepImport
