/*
 * Keeps one preparer's details and the firm preferences in the program's settings. Two tables pair
 * a settings key with a pointer to a record member, and the record getters loop over them to fill
 * a fresh record. Nothing is cached between calls, so each read sees the current settings. The
 * accessors at the end give callers the installed preparer data, with this local version as the
 * default.
 */
#include "practice/services/PreparerData.h"

#include "foundation/services/AppServices.h"
#include "practice/services/InstalledRole.h"

namespace Tax {

namespace {

// The settings key of each member is the member's own name, so the settings
// read like the record.
struct TextMember {
    // The key is also the stored name, so changing it cuts the member off from values already
    // saved under the old one.
    const char* key;
    std::string PreparerRec::*member;
};
// A new text member of PreparerRec needs a row here; without one GetPreparer leaves it at its
// default.
constexpr TextMember kPreparerTexts[] = {
    {"FirstName", &PreparerRec::FirstName},
    {"MiddleInitial", &PreparerRec::MiddleInitial},
    {"LastName", &PreparerRec::LastName},
    {"FullName", &PreparerRec::FullName},
    {"FirmName", &PreparerRec::FirmName},
    {"EIN", &PreparerRec::EIN},
    {"Addr1", &PreparerRec::Addr1},
    {"Addr2", &PreparerRec::Addr2},
    {"City", &PreparerRec::City},
    {"State", &PreparerRec::State},
    {"Zip", &PreparerRec::Zip},
    {"ForeignCountry", &PreparerRec::ForeignCountry},
    {"ForeignProvince", &PreparerRec::ForeignProvince},
    {"ForeignPostalCode", &PreparerRec::ForeignPostalCode},
    {"Phone1", &PreparerRec::Phone1},
    {"Phone2", &PreparerRec::Phone2},
    {"ForeignPhone", &PreparerRec::ForeignPhone},
    {"Fax", &PreparerRec::Fax},
    {"Email", &PreparerRec::Email},
    {"SSN", &PreparerRec::SSN},
    {"Efin", &PreparerRec::Efin},
    {"StateID", &PreparerRec::StateID},
    {"NYExclusion", &PreparerRec::NYExclusion},
    {"PTIN", &PreparerRec::PTIN},
    {"DesigneePin", &PreparerRec::DesigneePin},
    {"CAFNum", &PreparerRec::CAFNum},
    {"PinOption", &PreparerRec::PinOption},
    {"PractitionerPIN", &PreparerRec::PractitionerPIN},
    {"BankProduct", &PreparerRec::BankProduct},
    {"RBIN", &PreparerRec::RBIN},
};

struct IntMember {
    const char* key;
    int MasterPrefsRec::*member;
};
// Only int members fit this table, and GetMasterPrefs reads just the members listed.
constexpr IntMember kMasterPrefs[] = {
    {"securityType", &MasterPrefsRec::securityType},
    {"No2210Calc", &MasterPrefsRec::No2210Calc},
    {"NoStateCalc", &MasterPrefsRec::NoStateCalc},
    {"W2AutoCalc", &MasterPrefsRec::W2AutoCalc},
    {"W2AutoCalcBox16", &MasterPrefsRec::W2AutoCalcBox16},
    {"W2AutoCalcBox18", &MasterPrefsRec::W2AutoCalcBox18},
    {"NYAutoCalcUseTax", &MasterPrefsRec::NYAutoCalcUseTax},
    {"Print1040", &MasterPrefsRec::Print1040},
    {"StateLongFormPrint", &MasterPrefsRec::StateLongFormPrint},
    {"PrintPrepName", &MasterPrefsRec::PrintPrepName},
    {"PrintPrepDate", &MasterPrefsRec::PrintPrepDate},
    {"PrintSchB", &MasterPrefsRec::PrintSchB},
    {"NoPrintK1P2", &MasterPrefsRec::NoPrintK1P2},
    {"MaskPrintedInfo", &MasterPrefsRec::MaskPrintedInfo},
    {"Print8949", &MasterPrefsRec::Print8949},
    {"AlwaysSchC", &MasterPrefsRec::AlwaysSchC},
    {"CountViewLogs", &MasterPrefsRec::CountViewLogs},
};

}  // namespace

bool LocalPreparerData::CheckPrepUserRight(int, bool) { return true; }
int LocalPreparerData::GetCurrentPrepKey() { return kPreparerId; }
PrepPreferences LocalPreparerData::GetPrepPrefs(const std::string&)
{
    PrepPreferences prefs;
    // The member's own default is passed as the fallback, so a missing key changes nothing. The
    // other preferences are not read from the settings.
    prefs.showTips = AppServices().GetProfileInt(kPreparerSection, "ShowTips", prefs.showTips);
    return prefs;
}

bool LocalPreparerData::SavePrepPrefs(const std::string&, const PrepPreferences& prefs)
{
    // Writes ShowTips alone; changes to other members of prefs are not kept, which matches what
    // GetPrepPrefs reads back.
    return AppServices().WriteProfileInt(kPreparerSection, "ShowTips", prefs.showTips);
}

// Nothing to load or write back, as the preferences go straight to and from the settings.
void LocalPreparerData::LoadPreferenceCache() {}
void LocalPreparerData::SavePreferenceCache() {}
bool LocalPreparerData::ReadMasterPrefs() { return true; }
bool LocalPreparerData::GetClientDataLogsEnabled() { return false; }

std::optional<MasterPrefsRec> LocalPreparerData::GetMasterPrefs(const std::string&)
{
    MasterPrefsRec prefs;
    // Each member serves as its own fallback: without a Print1040 key, prefs.Print1040 is written
    // back with the value it was constructed with.
    for (const IntMember& each : kMasterPrefs)
        prefs.*each.member = AppServices().GetProfileInt(kMasterPrefsSection, each.key, prefs.*each.member);
    return prefs;
}

std::optional<PreparerRec> LocalPreparerData::GetPreparer(const std::string&, int preparerId)
{
    // Key 1 is the one preparer known here, the same key GetCurrentPrepKey returns; another id
    // gives no record rather than an empty one.
    if (preparerId != kPreparerId) return std::nullopt;
    PreparerRec preparer;
    preparer.PreparerID = kPreparerId;
    for (const TextMember& each : kPreparerTexts)
        preparer.*each.member = AppServices().GetProfileString(kPreparerSection, each.key);
    // Reduced to 0 or 1 whatever number is stored: 5 becomes 1, and a missing key gives 0. It is
    // an on/off value outside the text table, so it is read separately.
    preparer.IRSDiscuss = AppServices().GetProfileInt(kPreparerSection, "IRSDiscuss", 0) != 0 ? 1 : 0;
    return preparer;
}

// No location exists for any id, so callers must handle the empty result.
std::optional<FirmLocationRec> LocalPreparerData::GetFirmLocation(const std::string&, int) { return std::nullopt; }

namespace {
using Installed = Internal::InstalledRole<IPreparerData, LocalPreparerData>;
}  // namespace

IPreparerData& PreparerData() { return Installed::Get(); }
IPreparerData* SetPreparerData(IPreparerData* data) { return Installed::Set(data); }

}  // namespace Tax
