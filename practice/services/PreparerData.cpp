#include "practice/services/PreparerData.h"

#include "practice/services/InstalledRole.h"

namespace Tax {

bool LocalPreparerData::CheckPrepUserRight(int, bool) { return true; }
int LocalPreparerData::GetCurrentPrepKey() { return 1; }
PrepPreferences LocalPreparerData::GetPrepPrefs(const std::string&) { return {}; }
void LocalPreparerData::LoadPreferenceCache() {}
void LocalPreparerData::SavePreferenceCache() {}
bool LocalPreparerData::ReadMasterPrefs() { return true; }
bool LocalPreparerData::GetClientDataLogsEnabled() { return false; }

namespace {
using Installed = Internal::InstalledRole<IPreparerData, LocalPreparerData>;
}  // namespace

IPreparerData& PreparerData() { return Installed::Get(); }
IPreparerData* SetPreparerData(IPreparerData* data) { return Installed::Set(data); }

}  // namespace Tax
