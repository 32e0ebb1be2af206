// The practice's data in a client return: the firm preferences and the
// preparer's details copied into the federal module, the preparer the return
// names under PREPKEY, and the small text and history helpers beside them.
#include "app/core/CTaxApp.h"

#include <charconv>
#include <optional>
#include <vector>

#include "app/core/StartupObjects.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/PercentCoding.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/FormRec.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/ui/Document.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

constexpr const char* kCaller = "CTaxApp::TransferPrepData";

// The firm preferences a return receives as 0 or 1, by return field.
struct FirmFlag {
    // Pairs a field of the return with a member of the firm record, so one loop can copy the whole
    // table.
    const char* field;
    int Tax::MasterPrefsRec::*preference;
};
// A further switch needs just a row here. The NoPrintK1P2 row is the one TransferPrepData may
// skip, and it is recognised by its member pointer, not by its place.
constexpr FirmFlag kFirmFlags[] = {
    {"Always1040", &Tax::MasterPrefsRec::Print1040},
    {"AlwaysSchC", &Tax::MasterPrefsRec::AlwaysSchC},
    {"AlwaysStateLongForm", &Tax::MasterPrefsRec::StateLongFormPrint},
    {"Always2210", &Tax::MasterPrefsRec::No2210Calc},
    {"AlwaysState2210", &Tax::MasterPrefsRec::NoStateCalc},
    {"W2AutoCalc", &Tax::MasterPrefsRec::W2AutoCalc},
    {"PrintPrepName", &Tax::MasterPrefsRec::PrintPrepName},
    {"PrintSchB", &Tax::MasterPrefsRec::PrintSchB},
    {"Force8949", &Tax::MasterPrefsRec::Print8949},
    {"W2AutoCalcBox16", &Tax::MasterPrefsRec::W2AutoCalcBox16},
    {"W2AutoCalcBox18", &Tax::MasterPrefsRec::W2AutoCalcBox18},
    {"NYAutoCalcUseTax", &Tax::MasterPrefsRec::NYAutoCalcUseTax},
    {"PrintPrepDate", &Tax::MasterPrefsRec::PrintPrepDate},
    {"NoPrintK1P2", &Tax::MasterPrefsRec::NoPrintK1P2},
    {"SuppressSSN", &Tax::MasterPrefsRec::MaskPrintedInfo},
};

// The preparer's texts a return receives, in the order they are written.
struct PreparerText {
    const char* field;
    std::string Tax::PreparerRec::*member;
};
// The texts are split into several tables because TransferPrepData writes single fields between
// them, such as the country after this one. Moving a row to another table changes the order of
// writing.
constexpr PreparerText kNameAndAddress[] = {
    {"PrepSign", &Tax::PreparerRec::FullName},
    {"PrepFName", &Tax::PreparerRec::FirstName},
    {"PrepLName", &Tax::PreparerRec::LastName},
    {"PrepMName", &Tax::PreparerRec::MiddleInitial},
    {"FirmName", &Tax::PreparerRec::FirmName},
    {"PrepEIN", &Tax::PreparerRec::EIN},
    {"PrepAddress", &Tax::PreparerRec::Addr1},
    {"PrepAddress2", &Tax::PreparerRec::Addr2},
    {"PrepCity", &Tax::PreparerRec::City},
    {"PrepZip", &Tax::PreparerRec::Zip},
};
constexpr PreparerText kForeignAndIds[] = {
    {"PrepForeignProvince", &Tax::PreparerRec::ForeignProvince},
    {"PrepForeignPostalCode", &Tax::PreparerRec::ForeignPostalCode},
    {"PrepSSN", &Tax::PreparerRec::SSN},
    {"PreparerSpecialStateID", &Tax::PreparerRec::StateID},
    {"PrepPhone", &Tax::PreparerRec::Phone1},
};
constexpr PreparerText kPhones[] = {
    {"PrepPhone2", &Tax::PreparerRec::Phone2},
    {"PrepForPhone", &Tax::PreparerRec::ForeignPhone},
    {"PrepFax", &Tax::PreparerRec::Fax},
    {"PrepEmail", &Tax::PreparerRec::Email},
};
constexpr PreparerText kFilingIds[] = {
    {"EFIN", &Tax::PreparerRec::Efin},
    {"DesigneePin", &Tax::PreparerRec::DesigneePin},
    {"CAFNum", &Tax::PreparerRec::CAFNum},
};
constexpr PreparerText kBankIds[] = {
    {"RBIN", &Tax::PreparerRec::RBIN},
    {"PINType", &Tax::PreparerRec::PinOption},
    {"BankProduct", &Tax::PreparerRec::BankProduct},
    {"PrepPTIN", &Tax::PreparerRec::PTIN},
};

// The rows parameter is generic so that tables of different lengths can be passed without giving
// up their size. Empty texts are handed on like the others.
void SetTexts(CTaxModule* federal, const Tax::PreparerRec& preparer, const auto& rows)
{
    for (const PreparerText& row : rows)
        ModuleAccess::SetFieldText(federal, row.field, (preparer.*row.member).c_str(), 1);
}

// A whole decimal number; none for an empty text, any other character or a
// value beyond an int.
std::optional<int> DecimalValue(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    // Reading must stop exactly at the end of the text. "0123" gives 123 and "-5" gives -5, while
    // "12a", " 12" and "+5" give none, because from_chars skips no blanks and takes no plus sign.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Returns the stored code of an option when value is true and its display text otherwise. The
// zeroed buffer makes the result empty if the field writes nothing.
std::string ListEntry(ICalcField& field, int index, bool value)
{
    char buffer[256] = {};
    if (value)
        field.GetListValue(index, buffer, sizeof buffer);
    else
        field.GetListText(index, buffer, sizeof buffer);
    return buffer;
}

// The country as the field stores it: a country named by its option text is
// given the option's code; a code, or a text the list does not know, stays.
std::string CountryCode(CTaxModule* federal, const std::string& country)
{
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    ICalcField* field = forms != nullptr ? forms->GetNamedFieldAt("PrepForeignCountry", 1) : nullptr;
    if (field == nullptr) return country;
    // Codes are searched through the whole list before texts are, so a country that is already a
    // code is not mistaken for another option's text. If an option has the code "CA" and the text
    // "Canada", "CA" stays, "Canada" becomes "CA" and an unlisted name stays as it is. The
    // comparison is exact, including case.
    const int count = field->GetListCount();
    for (int i = 0; i < count; ++i)
        if (ListEntry(*field, i, true) == country) return country;
    for (int i = 0; i < count; ++i)
        if (ListEntry(*field, i, false) == country) return ListEntry(*field, i, true);
    return country;
}

// Shared by the writer and the reader of PREPKEY: preparer 12 is stored as "PREPARER_12". Changing
// it would make keys in existing returns unreadable to UpdatePrepData.
constexpr std::string_view kPrepKeyPrefix = "PREPARER_";

}  // namespace

// The result tells whether PREPKEY was stored, not whether the copying succeeded. Missing firm
// preferences or a missing preparer are logged and the rest is still copied. The contact flag is
// for a new client, whose phone and e-mail are then filled in too.
bool CTaxApp::TransferPrepData(int preparerId, bool contact)
{
    Tax::IPreparerData& practice = Tax::PreparerData();
    CTaxModule* federal = theModuleManager.GetFederalModule();

    if (const std::optional<Tax::MasterPrefsRec> firm = practice.GetMasterPrefs(kCaller)) {
        // Only the returns that issue K-1s know the page-2 switch.
        const bool issuesK1 = Is1041Return() || Is1065Return() || Is1120SReturn();
        for (const FirmFlag& row : kFirmFlags) {
            if (row.preference == &Tax::MasterPrefsRec::NoPrintK1P2 && !issuesK1) continue;
            ModuleAccess::SetFieldValue(federal, row.field, (*firm).*row.preference != 0 ? 1 : 0, 1);
        }
        const bool online = IsPrepOnline();
        // Online, the firm's own security type and log count do not apply, and both fields receive
        // -1 in their place.
        ModuleAccess::SetModuleFieldValue(federal, "PrepLocalSecurityType", online ? -1 : firm->securityType, 1, true);
        ModuleAccess::SetModuleFieldValue(federal, "PrepViewLogsCount", online ? -1 : firm->CountViewLogs, 1, true);
    } else {
        Tax::Log(2, "CTaxApp::TransferPrepData could not read the firm preferences");
    }

    // -1 stands for the current preparer; other values are taken as the id itself.
    const int id = preparerId == -1 ? practice.GetCurrentPrepKey() : preparerId;
    const std::optional<Tax::PreparerRec> preparer = practice.GetPreparer(kCaller, id);
    bool keyWritten = false;
    if (!preparer) {
        Tax::Log(2, ("CTaxApp::TransferPrepData could not read preparer " + std::to_string(id)).c_str());
        // Without a preparer this is the one preparer field written. The names, the ids and
        // PREPKEY keep what the return had.
        ModuleAccess::SetFieldValue(federal, "PrepSE", 0, 1);
    } else {
        const std::optional<Tax::FirmLocationRec> location = practice.GetFirmLocation(kCaller, preparer->LocationID);
        // A preparer whose location cannot be read is treated like one with an SE of 0.
        ModuleAccess::SetFieldValue(federal, "PrepSE", location ? location->SE : 0, 1);

        SetTexts(federal, *preparer, kNameAndAddress);
        const std::string country = CountryCode(federal, preparer->ForeignCountry);
        ModuleAccess::SetFieldText(federal, "PrepForeignCountry", country.c_str(), 1);
        SetTexts(federal, *preparer, kForeignAndIds);
        // A new client's own contact details start as the preparer's.
        if (contact) {
            ModuleAccess::SetFieldText(federal, "CreateReturnCellPhoneNum", preparer->Phone1.c_str(), 1);
            ModuleAccess::SetFieldText(federal, "CreateReturnEmailAddressTxt", preparer->Email.c_str(), 1);
        }
        SetTexts(federal, *preparer, kPhones);
        // "Fo" marks a foreign address, which has no state.
        ModuleAccess::SetFieldText(federal, "PrepState", preparer->State == "Fo" ? "" : preparer->State.c_str(), 1);
        SetTexts(federal, *preparer, kFilingIds);
        // The PIN is stored as a number: "01234" becomes 1234, and an empty text or one that is
        // not a whole number becomes 0.
        const int pin = DecimalValue(preparer->PractitionerPIN).value_or(0);
        ModuleAccess::SetModuleFieldValue(federal, "PractitionerPIN", pin, 1, true);
        SetTexts(federal, *preparer, kBankIds);
        ModuleAccess::SetFieldValue(federal, preparer->IRSDiscuss != 0 ? "IRSDiscussY" : "IRSDiscussN", 1, 1);
        ModuleAccess::SetFieldText(federal, "NYExclusion", preparer->NYExclusion.c_str(), 1);

        // The key is kept without a terminating zero.
        const std::string key = std::string(kPrepKeyPrefix) + std::to_string(preparer->PreparerID);
        Tax::DesktopDataManager* store = theModuleManager.GetDataManager();
        keyWritten = store != nullptr && store->SetData("PREPKEY", key.data(), key.size()) == 1;
        if (!keyWritten) Tax::Log(2, "CTaxApp::TransferPrepData could not store the return's preparer");
    }

    // These preferences do not depend on the preparer record, so they are written even when it
    // could not be read.
    const Tax::PrepPreferences prefs = practice.GetPrepPrefs(kCaller);
    ModuleAccess::SetFieldValue(federal, "PrintOffsetCoverSheet", prefs.printOffsetCoverSheet ? 1 : 0, 1);
    ModuleAccess::SetFieldValue(federal, "CenterPrepCoverSheet", prefs.centerPrepCoverSheet ? 1 : 0, 1);
    return keyWritten;
}

// Refreshes the details of the preparer the return names and gives true when that preparer was
// found. A return without a key, or with one that is malformed or names an unknown preparer,
// receives the current preparer's data and the result is false.
bool CTaxApp::UpdatePrepData()
{
    Tax::DesktopDataManager* store = theModuleManager.GetDataManager();
    if (store == nullptr || !store->KeyExists("PREPKEY")) {
        TransferPrepData(-1, false);
        return false;
    }
    std::vector<unsigned char> bytes;
    // A key that exists but cannot be read, or is empty, changes nothing in the return: the
    // current preparer does not take it over.
    if (store->GetData("PREPKEY", bytes) != 1 || bytes.empty()) return false;
    std::string key(bytes.begin(), bytes.end());
    // A key written with its terminating zero reads the same.
    while (!key.empty() && key.back() == '\0') key.pop_back();

    // The size test rejects a key that is just the prefix. "PREPARER_12" leaves "12", which is
    // read as 12 and looked up.
    if (key.size() > kPrepKeyPrefix.size() && key.starts_with(kPrepKeyPrefix))
        if (const std::optional<int> id = DecimalValue(key.substr(kPrepKeyPrefix.size())))
            if (Tax::PreparerData().GetPreparer("CTaxApp::UpdatePrepData", *id)) {
                // The lookup comes before the transfer because TransferPrepData, given an unknown
                // id, would leave the old details in place and not turn to the current preparer.
                TransferPrepData(*id, false);
                return true;
            }
    // This transfer also stores a new PREPKEY, so from then on the return names the current
    // preparer.
    TransferPrepData(-1, false);
    return false;
}

namespace {

// Missing product information counts as not being the preparer edition, so the practice data is
// left alone.
bool IsPreparerEdition()
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    return product != nullptr && product->isPreparer();
}

}  // namespace

void CTaxApp::PrepNewReturn()
{
    if (!IsPreparerEdition()) return;
    const platform::ui::Document* document = GetActiveDocument();
    // Remembered before the transfer, which writes many fields. Filling them in should not make an
    // untouched new return look edited, while a return that was already modified has to stay so.
    const bool wasModified = document != nullptr && document->IsModified();
    TransferPrepData(-1, true);
    if (!wasModified) SetModified(false);
}

void CTaxApp::PrepReturnOpened()
{
    if (IsPreparerEdition()) UpdatePrepData();
}

// A plus sign is read as a blank: "a+b%20c" gives "a b c", while "50%" and "%zz" come back
// unchanged.
std::string CTaxApp::UrlDecode(const std::string& text)
{
    // A "%" without two hexadecimal digits, also at the very end, is text.
    std::string decoded;
    Tax::PercentDecode(text, decoded, {.plusAsSpace = true, .badEscape = Tax::BadPercentEscape::Keep});
    return decoded;
}

// The caption joins module title and form title with a blank. If the module or the copy is gone
// the caption stays empty, but the history entry is still set to the given record.
void CTaxApp::SetHistoryForm(int index, const FormRec& formRec)
{
    std::string caption;
    CTaxModule* module = theModuleManager.GetModuleAt(formRec.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms != nullptr && forms->GetFormCopy(formRec.formId, formRec.copyNumber) != nullptr) {
        char moduleTitle[256] = {};
        char formTitle[256] = {};
        forms->GetModuleTitle(moduleTitle, sizeof moduleTitle);
        forms->GetFormTitle(formTitle, sizeof formTitle, formRec.formId);
        caption = std::string(moduleTitle) + " " + formTitle;
    }
    theInterviewManager.SetHistoryForm(index, formRec, caption);
}
