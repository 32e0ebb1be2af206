/*
 * Answers the start-up questions for a local practice with fixed values, except for the migration
 * question, which is passed to a replaceable check held in this file. The accessors at the end
 * hand out the installed start.
 */
#include "practice/services/PracticeStartup.h"

#include <utility>

#include "practice/services/InstalledRole.h"

namespace Tax {

void LocalPracticeStartup::RunStorageChoice() {}
int LocalPracticeStartup::GetStorageChoice() { return 1; }
namespace {
PracticeMigrationCheck& MigrationCheck()
{
    // Shared by the setter and IsPracticeMigrated; it starts out empty.
    static PracticeMigrationCheck check;
    return check;
}
}  // namespace

PracticeMigrationCheck SetPracticeMigrationCheck(PracticeMigrationCheck check)
{
    return std::exchange(MigrationCheck(), std::move(check));
}

// Tests for a check first, because calling an empty std::function throws. With none installed the
// answer is false.
bool LocalPracticeStartup::IsPracticeMigrated() { return MigrationCheck() && MigrationCheck()(); }
bool LocalPracticeStartup::LaunchUpdater() { return false; }
bool LocalPracticeStartup::ShouldImportMasterData() { return false; }
bool LocalPracticeStartup::RunImportWizard() { return true; }
int LocalPracticeStartup::RunStartupWizard() { return 0; }
void LocalPracticeStartup::ImportPriorYearPreferences(std::optional<int>) {}
void LocalPracticeStartup::ImportPriorYearMasterForms(int, int) {}
void LocalPracticeStartup::CreateDefaultStatuses() {}

namespace {
using Installed = Internal::InstalledRole<IPracticeStartup, LocalPracticeStartup>;
}  // namespace

IPracticeStartup& PracticeStartup() { return Installed::Get(); }
IPracticeStartup* SetPracticeStartup(IPracticeStartup* startup) { return Installed::Set(startup); }

}  // namespace Tax
