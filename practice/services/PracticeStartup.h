// The start of the practice: where its data lives, a move between local and
// online storage, the start-up and prior-year import wizards and the
// prior-year data. Until the practice installs its own, a practice kept on
// this computer that was never moved and has nothing to import.
#pragma once

#include <functional>
#include <optional>

class PrepApiClient;

namespace Tax {

class IPracticeStartup {
public:
    virtual ~IPracticeStartup() = default;

    // The storage choice (local or online) of a practice not set up yet.
    virtual void RunStorageChoice() = 0;
    // The storage chosen on the last RunStorageChoice: 0 none (the page was
    // left without a choice), 1 this computer, 2 online. The application then
    // sets the storage up.
    virtual int GetStorageChoice() = 0;
    virtual bool IsPracticeMigrated() = 0;
    // Starts the update program with its preparer switch; false when it
    // could not be started.
    virtual bool LaunchUpdater() = 0;
    virtual bool ShouldImportMasterData() = 0;
    // The prior-year import wizard; true when it was completed.
    virtual bool RunImportWizard() = 0;
    // The start-up wizard; its choice of prior-year preferences.
    virtual int RunStartupWizard() = 0;
    // Imports the prior-year preferences (no choice: without the wizard's data).
    virtual void ImportPriorYearPreferences(std::optional<int> wizardChoice) = 0;
    virtual void ImportPriorYearMasterForms(int first, int second) = 0;
    virtual void CreateDefaultStatuses() = 0;
    // Where the client manager's import of last year's clients takes them
    // from: 0 the page was closed, 1 none, 2 local files, 3 an online
    // practice, 4 an online account. Until the import-source page comes,
    // local files.
    virtual int ChooseImportSource() { return 2; }
    // The session of last year's online practice the last choice (3 or 4)
    // signed in or took; kept until the next choice, none otherwise.
    virtual PrepApiClient* ImportSourceClient() { return nullptr; }
};

// The storage is this computer; not moved, nothing to import, the import
// wizard counts as completed, the start-up wizard chooses 0, the updater
// cannot be started.
class LocalPracticeStartup : public IPracticeStartup {
public:
    void RunStorageChoice() override;
    int GetStorageChoice() override;
    bool IsPracticeMigrated() override;
    bool LaunchUpdater() override;
    bool ShouldImportMasterData() override;
    bool RunImportWizard() override;
    int RunStartupWizard() override;
    void ImportPriorYearPreferences(std::optional<int> wizardChoice) override;
    void ImportPriorYearMasterForms(int first, int second) override;
    void CreateDefaultStatuses() override;
};

// The test for a practice its owner moved between local and online storage
// that the default start asks (IsPracticeMigrated): true when this computer
// was switched and must restart. The program installs it; none answers
// false. Returns the one installed before.
using PracticeMigrationCheck = std::function<bool()>;
PracticeMigrationCheck SetPracticeMigrationCheck(PracticeMigrationCheck check);

// The installed start of the practice; never null. Not owned by the caller.
IPracticeStartup& PracticeStartup();
// Installs a start of the practice (null restores the default); returns the
// previous one.
IPracticeStartup* SetPracticeStartup(IPracticeStartup* startup);

}  // namespace Tax
