// The practice's data in a client return: the transfer of the firm
// preferences and the preparer's details into the stand-in federal module,
// the preparer the return names under PREPKEY, the form decoding and the
// history entry of a form copy.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/core/AppPractice.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/ui/Document.h"
#include "practice/services/PreparerData.h"
#include "tests/app/core/StartupTestSupport.h"

namespace {

using StartupTest::Fixture;

// The practice's records as a test sets them; installed for its life.
class PracticeRecords : public Tax::LocalPreparerData {
public:
    // Installs itself and keeps the source that was there; the destructor puts that one back.
    // Nested objects therefore have to end in reverse order of creation.
    PracticeRecords() : previous(Tax::SetPreparerData(this)) {}
    ~PracticeRecords() override { Tax::SetPreparerData(previous); }
    PracticeRecords(const PracticeRecords&) = delete;
    PracticeRecords& operator=(const PracticeRecords&) = delete;

    int currentKey = 5;
    // Engaged with a default record from the start; a test calls reset() to make the firm
    // preferences unreadable.
    std::optional<Tax::MasterPrefsRec> firm = Tax::MasterPrefsRec{};
    std::map<int, Tax::PreparerRec> preparers;
    std::map<int, Tax::FirmLocationRec> locations;
    Tax::PrepPreferences prefs;

    int GetCurrentPrepKey() override { return currentKey; }
    std::optional<Tax::MasterPrefsRec> GetMasterPrefs(const std::string&) override { return firm; }
    std::optional<Tax::PreparerRec> GetPreparer(const std::string&, int id) override
    {
        // find() rather than operator[], which would insert an empty preparer under an unknown id:
        // 99 has to come back as nullopt.
        const auto found = preparers.find(id);
        if (found == preparers.end()) return std::nullopt;
        return found->second;
    }
    std::optional<Tax::FirmLocationRec> GetFirmLocation(const std::string&, int id) override
    {
        const auto found = locations.find(id);
        if (found == locations.end()) return std::nullopt;
        return found->second;
    }
    Tax::PrepPreferences GetPrepPrefs(const std::string&) override { return prefs; }

private:
    Tax::IPreparerData* previous;
};

Tax::PreparerRec Preparer(int id, const std::string& fullName)
{
    Tax::PreparerRec preparer;
    preparer.PreparerID = id;
    preparer.FullName = fullName;
    // Takes the text before the first space, "Ann" from "Ann B. Preparer". Without a space find()
    // gives npos and substr() takes the whole name.
    preparer.FirstName = fullName.substr(0, fullName.find(' '));
    return preparer;
}

class CTaxAppPrepData : public Fixture {
protected:
    // The return type's modules loaded, the practice holding the current
    // preparer 5 (at location 3, self-employed) and preparer 17.
    void Start(const std::string& type, bool online = false)
    {
        StageType(type);
        StorageSetUp(online);
        ASSERT_TRUE(app->InitInstance());
        ASSERT_NE(Federal(), nullptr);
        // Installed only now, after InitInstance, so startup runs without these records; the
        // fields set below need the federal module that startup loads.
        records.emplace();
        Tax::PreparerRec ann = Preparer(5, "Ann B. Preparer");
        ann.LocationID = 3;
        ann.Phone1 = "555-0100";
        ann.Email = "ann@example.com";
        records->preparers[5] = ann;
        records->preparers[17] = Preparer(17, "Bo Second");
        Tax::FirmLocationRec office;
        office.LocationID = 3;
        office.SE = 1;
        records->locations[3] = office;
        records->firm->Print1040 = 1;
        records->firm->securityType = 2;
        records->firm->CountViewLogs = 4;
        // What an earlier transfer or the user left in the return.
        ModuleAccess::SetFieldText(Federal(), "PrepSign", "Old Name", 1);
        ModuleAccess::SetFieldText(Federal(), "CreateReturnEmailAddressTxt", "client@example.com", 1);
        // Begins at 1 so that preparer 17, who has no location, shows the transfer writing 0
        // rather than leaving the field alone.
        ModuleAccess::SetFieldValue(Federal(), "PrepSE", 1, 1);
        ModuleAccess::SetFieldValue(Federal(), "Always1040", 0, 1);
    }
    static CTaxModule* Federal() { return theModuleManager.GetFederalModule(); }
    static std::string Text(const char* name) { return Federal()->GetNamedTextString(name).c_str(); }
    static int Int(const char* name) { return Federal()->GetFormManager()->GetNamedInt(name); }
    // PREPKEY's bytes as stored; "<none>" without the key.
    static std::string PrepKey()
    {
        // A missing key has to read differently from a key with no bytes, which gives ""; the
        // update cases tell the two apart.
        if (!theDataManager.KeyExists("PREPKEY")) return "<none>";
        std::vector<unsigned char> bytes;
        theDataManager.GetData("PREPKEY", bytes);
        // Built from the whole byte range, so a stored terminating zero would stay in the string
        // and fail the comparison with "PREPARER_5".
        return std::string(bytes.begin(), bytes.end());
    }

    std::optional<PracticeRecords> records;
};

// --- the transfer ---

struct TransferCase {
    const char* name;
    // -1 stands for the current preparer, here 5 from currentKey.
    int preparerId;
    // When true, the preparer's email also replaces the client's address in
    // CreateReturnEmailAddressTxt, provided the preparer is found.
    bool contact;
    bool firmReadable;
    bool online;
    bool result;
    const char* key;
    const char* sign;
    int prepSE;
    int always1040;
    int securityType;
    const char* clientEmail;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TransferCase; failures then show the row's name instead of its bytes.
void PrintTo(const TransferCase& row, std::ostream* os) { *os << row.name; }

class CTaxAppPrepTransfer : public CTaxAppPrepData, public testing::WithParamInterface<TransferCase> {};

TEST_P(CTaxAppPrepTransfer, CopiesWhatCanBeRead)
{
    const TransferCase& c = GetParam();
    Start("1040", c.online);
    if (!c.firmReadable) records->firm.reset();

    EXPECT_EQ(app->Prep().TransferPrepData(c.preparerId, c.contact), c.result);
    EXPECT_EQ(PrepKey(), c.key);
    EXPECT_EQ(Text("PrepSign"), c.sign);
    EXPECT_EQ(Int("PrepSE"), c.prepSE);
    EXPECT_EQ(Int("Always1040"), c.always1040);
    if (c.firmReadable) {
        EXPECT_EQ(Int("PrepLocalSecurityType"), c.securityType);
        // Start() sets CountViewLogs to 4, which arrives with local storage; with online storage
        // the field reads -1, as does the security type.
        EXPECT_EQ(Int("PrepViewLogsCount"), c.online ? -1 : 4);
    }
    EXPECT_EQ(Text("CreateReturnEmailAddressTxt"), c.clientEmail);
}

// The two halves of the transfer fail independently. Preparer 99 gives false, writes no key and
// keeps "Old Name" and the client's address, yet the firm's Always1040 goes from 0 to 1 and PrepSE
// falls from 1 to 0. Without firm preferences preparer 5 still arrives and the result is true,
// while Always1040 stays at the 0 that Start() set.
const TransferCase kTransferCases[] = {
    {"CurrentPreparer", -1, true, true, false, true, "PREPARER_5", "Ann B. Preparer", 1, 1, 2, "ann@example.com"},
    {"NamedPreparerWithoutLocation", 17, false, true, false, true, "PREPARER_17", "Bo Second", 0, 1, 2,
     "client@example.com"},
    {"UnknownPreparerLeavesHisFields", 99, true, true, false, false, "<none>", "Old Name", 0, 1, 2,
     "client@example.com"},
    {"NoFirmPreferencesLeavesTheirFields", -1, false, false, false, true, "PREPARER_5", "Ann B. Preparer", 1, 0, 0,
     "client@example.com"},
    {"OnlineStorageHidesTheLocalSecurity", -1, false, true, true, true, "PREPARER_5", "Ann B. Preparer", 1, 1, -1,
     "client@example.com"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CTaxAppPrepTransfer, testing::ValuesIn(kTransferCases),
                         [](const testing::TestParamInfo<TransferCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(CTaxAppPrepData, EveryMemberReachesItsField)
{
    Start("1040");
    // A reference into the map: the lookup copies the record when the transfer asks for it, so
    // changes made here before the call are seen.
    Tax::PreparerRec& ann = records->preparers[5];
    ann.MiddleInitial = "B";
    ann.LastName = "Preparer";
    ann.FirmName = "Preparer & Co";
    ann.EIN = "12-3456789";
    ann.Addr1 = "1 Main St";
    ann.Addr2 = "Suite 2";
    ann.City = "Toronto";
    ann.State = "Fo";
    ann.Zip = "";
    ann.ForeignCountry = "Canada";
    ann.ForeignProvince = "ON";
    ann.ForeignPostalCode = "M5V 2T6";
    ann.Phone2 = "555-0101";
    ann.ForeignPhone = "+1 416 555 0102";
    ann.Fax = "555-0103";
    ann.SSN = "400-00-1234";
    ann.Efin = "123456";
    ann.StateID = "NY-77";
    ann.NYExclusion = "3";
    ann.PTIN = "P01234567";
    ann.DesigneePin = "54321";
    ann.IRSDiscuss = 1;
    ann.CAFNum = "0123-45678R";
    ann.PinOption = "2";
    ann.PractitionerPIN = "12345";
    ann.BankProduct = "1";
    ann.RBIN = "R42";
    // A fresh record drops what Start() set, so Print1040 and securityType are back at their
    // defaults, and Always1040 and PrepLocalSecurityType are expected to be 0 below.
    records->firm = Tax::MasterPrefsRec{};
    records->firm->MaskPrintedInfo = 7;  // any nonzero value is on
    records->firm->Print8949 = 1;
    records->firm->NYAutoCalcUseTax = 0;
    records->prefs.printOffsetCoverSheet = true;
    records->prefs.centerPrepCoverSheet = false;
    // Both fields start at the opposite of what is expected: IRSDiscuss at 1 must set IRSDiscussY
    // and clear IRSDiscussN, and the false preference must bring CenterPrepCoverSheet down to 0.
    ModuleAccess::SetFieldValue(Federal(), "IRSDiscussN", 1, 1);
    ModuleAccess::SetFieldValue(Federal(), "CenterPrepCoverSheet", 1, 1);

    ASSERT_TRUE(app->Prep().TransferPrepData(-1, true));

    const std::pair<const char*, const char*> texts[] = {
        {"PrepSign", "Ann B. Preparer"},
        {"PrepFName", "Ann"},
        {"PrepMName", "B"},
        {"PrepLName", "Preparer"},
        {"FirmName", "Preparer & Co"},
        {"PrepEIN", "12-3456789"},
        {"PrepAddress", "1 Main St"},
        {"PrepAddress2", "Suite 2"},
        {"PrepCity", "Toronto"},
        {"PrepState", ""},               // "Fo": a foreign address has no state
        {"PrepForeignCountry", "CA"},    // the option text gives its code
        {"PrepForeignProvince", "ON"},
        {"PrepForeignPostalCode", "M5V 2T6"},
        {"PrepSSN", "400-00-1234"},
        {"PreparerSpecialStateID", "NY-77"},
        {"CreateReturnCellPhoneNum", "555-0100"},
        {"CreateReturnEmailAddressTxt", "ann@example.com"},
        {"PrepPhone2", "555-0101"},
        {"PrepForPhone", "+1 416 555 0102"},
        {"PrepFax", "555-0103"},
        {"PrepEmail", "ann@example.com"},
        {"EFIN", "123456"},
        {"DesigneePin", "54321"},
        {"CAFNum", "0123-45678R"},
        {"RBIN", "R42"},
        {"PINType", "2"},
        {"BankProduct", "1"},
        {"PrepPTIN", "P01234567"},
        {"NYExclusion", "3"},
    };
    for (const auto& [field, text] : texts) {
        EXPECT_EQ(Text(field), text) << field;
    }
    const std::pair<const char*, int> numbers[] = {
        {"SuppressSSN", 1},          {"Force8949", 1},          {"NYAutoCalcUseTax", 0},
        {"Always1040", 0},           {"PractitionerPIN", 12345}, {"IRSDiscussY", 1},
        {"IRSDiscussN", 0},          {"PrintOffsetCoverSheet", 1}, {"CenterPrepCoverSheet", 0},
        {"PrepLocalSecurityType", 0},
    };
    for (const auto& [field, value] : numbers) {
        EXPECT_EQ(Int(field), value) << field;
    }
    EXPECT_EQ(PrepKey(), "PREPARER_5") << "kept without a terminating zero";
}

TEST_F(CTaxAppPrepData, CountriesAndPinsOutsideTheirForms)
{
    Start("1040");
    struct Row {
        const char* country;
        const char* stored;
        const char* pin;
        int pinValue;
    };
    // The rows share one return and depend on their order: "Atlantis" keeps the "CA" written by
    // the row before, and the empty country then clears it. As a number "00042" loses its zeros
    // and becomes 42, while "12a45" gives 0 rather than the 12 it starts with.
    const Row rows[] = {
        {"CA", "CA", "00042", 42},               // a code stays
        {"Atlantis", "CA", "12a45", 0},          // the list refuses it (the field keeps its value); not a number: 0
        {"", "", "", 0},
        {"United Kingdom", "UK", "99999999999", 0},  // beyond a number
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.country);
        records->preparers[5].ForeignCountry = row.country;
        records->preparers[5].PractitionerPIN = row.pin;
        ASSERT_TRUE(app->Prep().TransferPrepData(-1, false));
        EXPECT_EQ(Text("PrepForeignCountry"), row.stored);
        EXPECT_EQ(Int("PractitionerPIN"), row.pinValue);
    }
}

TEST_F(CTaxAppPrepData, OnlyAReturnThatIssuesK1sTakesThePageTwoSwitch)
{
    Start("1065");
    // Set on the practice's record after Start(), which creates it; the transfer has to bring it
    // into the 1065 return along with the usual signature and key.
    records->firm->NoPrintK1P2 = 1;
    ASSERT_TRUE(app->Prep().TransferPrepData(-1, false));
    EXPECT_EQ(Int("NoPrintK1P2"), 1);
    EXPECT_EQ(Text("PrepSign"), "Ann B. Preparer");
    EXPECT_EQ(PrepKey(), "PREPARER_5");
}

TEST_F(CTaxAppPrepData, ANewClientStartsWithThePreparersContactAnOpenedOneKeepsItsOwn)
{
    Start("1040");
    ASSERT_TRUE(theModuleManager.GetProductInfo()->isPreparer());
    theDataManager.DeleteData("PREPKEY");
    app->SetModified(false);

    app->Prep().PrepReturnOpened();
    EXPECT_EQ(PrepKey(), "PREPARER_5");
    EXPECT_EQ(Text("PrepSign"), "Ann B. Preparer");
    EXPECT_EQ(Text("CreateReturnEmailAddressTxt"), "client@example.com");

    // Cleared again so that the checks at the end judge PrepNewReturn() alone.
    app->SetModified(false);
    app->Prep().PrepNewReturn();
    EXPECT_EQ(Text("CreateReturnEmailAddressTxt"), "ann@example.com");
    EXPECT_FALSE(app->GetActiveDocument()->IsModified()) << "the preparer's data alone is no change of the user's";
    // The change mark is held twice, by the document and in the module's Modified field, and both
    // have to stay clear.
    EXPECT_EQ(Federal()->GetFormManager()->GetNamedInt("Modified"), 0);
}

// --- the preparer the return names ---

struct UpdateCase {
    const char* name;
    std::optional<std::string> stored;  // PREPKEY's bytes; none: no key
    // True only when the preparer named by the key was applied. Falling back to the current one
    // gives false even though it rewrites the key and the signature.
    bool result;
    const char* keyAfter;
    const char* signAfter;
};
void PrintTo(const UpdateCase& row, std::ostream* os) { *os << row.name; }

class CTaxAppPrepUpdate : public CTaxAppPrepData, public testing::WithParamInterface<UpdateCase> {};

TEST_P(CTaxAppPrepUpdate, ReappliesTheNamedPreparerElseTheCurrentOne)
{
    const UpdateCase& c = GetParam();
    Start("1040");
    theDataManager.DeleteData("PREPKEY");
    if (c.stored) {
        // Stores exactly size() bytes: the empty string makes a key without bytes, and a zero
        // inside the string is kept.
        ASSERT_EQ(theDataManager.SetData("PREPKEY", c.stored->data(), c.stored->size()), 1);
    }

    EXPECT_EQ(app->Prep().UpdatePrepData(), c.result);
    EXPECT_EQ(PrepKey(), c.keyAfter);
    EXPECT_EQ(Text("PrepSign"), c.signAfter);
}

// An empty key stops the update, while an unusable one falls back to preparer 5. "PREPARER_17" has
// 11 characters, so a length of 12 takes in the terminating zero; it is read as 17 and the key
// ends up without the zero. The whole rest after the prefix has to be a number: "17x" is not taken
// as 17.
const UpdateCase kUpdateCases[] = {
    {"NoKeyGetsTheCurrentPreparer", std::nullopt, false, "PREPARER_5", "Ann B. Preparer"},
    {"EmptyKeyChangesNothing", std::string(), false, "", "Old Name"},
    {"NamedPreparer", std::string("PREPARER_17"), true, "PREPARER_17", "Bo Second"},
    {"DeletedPreparerGivesWayToTheCurrentOne", std::string("PREPARER_18"), false, "PREPARER_5", "Ann B. Preparer"},
    {"KeyWithTerminatingZero", std::string("PREPARER_17\0", 12), true, "PREPARER_17", "Bo Second"},
    {"PrefixAlone", std::string("PREPARER_"), false, "PREPARER_5", "Ann B. Preparer"},
    {"IdNotANumber", std::string("PREPARER_17x"), false, "PREPARER_5", "Ann B. Preparer"},
    {"OtherPrefix", std::string("CLIENT_17"), false, "PREPARER_5", "Ann B. Preparer"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CTaxAppPrepUpdate, testing::ValuesIn(kUpdateCases),
                         [](const testing::TestParamInfo<UpdateCase>& param) { return std::string(param.param.name); });

// --- the history entry of a form copy ---

TEST_F(CTaxAppPrepData, AHistoryEntryFollowsTheFormCopyItIsGiven)
{
    Start("1040");
    IFormManager& forms = *Federal()->GetFormManager();
    FormRec prep;
    prep.moduleIndex = 1;
    prep.formId = forms.GetFormId("USWPREPINFO");
    prep.copyNumber = 1;
    const int index = theInterviewManager.AddFormHistory(prep, 0);
    ASSERT_GE(index, 0);

    FormRec taxpayer = prep;
    taxpayer.formId = forms.GetFormId("USWTPINFO");
    app->History().SetHistoryForm(index, taxpayer);
    char title[256] = {};
    forms.GetFormTitle(title, sizeof title, taxpayer.formId);
    // The entry is changed in place: the index stays valid, and both the record and the caption
    // now belong to the second form.
    EXPECT_EQ(theInterviewManager.GetHistoryAt(index)->formRec, taxpayer);
    EXPECT_EQ(theInterviewManager.GetHistoryAt(index)->caption, std::string("Federal ") + title);

    // A copy that does not exist keeps the caption it had.
    FormRec missing = taxpayer;
    missing.copyNumber = 40;
    app->History().SetHistoryForm(index, missing);
    // The record is replaced even though the form has no copy 40; only the caption is left as it
    // was.
    EXPECT_EQ(theInterviewManager.GetHistoryAt(index)->formRec, missing);
    EXPECT_EQ(theInterviewManager.GetHistoryAt(index)->caption, std::string("Federal ") + title);
}

// --- form decoding ---

TEST(CTaxAppUrlDecode, DecodesPlusAndEscapesAndKeepsTheRest)
{
    // One pass from left to right that does not decode its own output: in "%2B+" the escape gives
    // a plus that stays, and only the literal plus becomes a space. In "%%41" the first percent
    // sign has no two hexadecimal digits after it, so it alone is kept and decoding resumes at the
    // next character, giving "%A".
    const struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"plain", "plain"},
        {"a+b+c", "a b c"},
        {"%41%42", "AB"},
        {"%4a%4A", "JJ"},
        {"100%25", "100%"},
        {"%0D%0A", "\r\n"},
        {"%FF", "\xFF"},
        {"%zz%4", "%zz%4"},   // not two hexadecimal digits: kept as text
        {"end%", "end%"},      // never read past the end
        {"%%41", "%A"},
        {"%2B+", "+ "},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppPractice::UrlDecode(c.in), c.out) << c.in;
    }
}

}  // namespace
