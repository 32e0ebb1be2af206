#include "practice/services/PracticeStartup.h"

#include "practice/services/InstalledRole.h"

namespace Tax {

void LocalPracticeStartup::RunStorageChoice() {}
int LocalPracticeStartup::GetStorageChoice() { return 1; }
bool LocalPracticeStartup::IsPracticeMigrated() { return false; }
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
