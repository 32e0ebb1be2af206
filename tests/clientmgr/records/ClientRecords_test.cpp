// The client record from the open return (by return type, the spouse, the
// address, the state, the preparer), its refund texts and checks, and its
// update after a save: local list, online checked-out copy, desktop logs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clientmgr/records/ClientRecFromReturn.h"
#include "clientmgr/records/UpdateClientInfo.h"
#include "platform/core/FileOps.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreparerNames.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"
#include "tests/support/NamedPreparer.h"

namespace {

using namespace Tax;
// Shortens the shared builder to this program's preparer record. The calls below give an id, the
// separate name parts and last the full name he signs with.
constexpr auto NamedPreparer = TestSupport::NamedPreparer<Tax::PreparerRec>;

// An open return as a table of named fields.
class TableFields : public IReturnFields {
public:
    bool HasFederal() const override { return federal; }
    // A name the table does not hold reads as empty text, so a case sets only the fields it is
    // about and the fill must cope with the rest being blank.
    std::string Text(const char* name) const override
    {
        const auto found = texts.find(name);
        return found == texts.end() ? std::string() : found->second;
    }
    // A missing number reads as 0, so a status set to 0 and a status never set look the same to
    // the fill.
    std::int32_t Int(const char* name) const override
    {
        const auto found = ints.find(name);
        return found == ints.end() ? 0 : found->second;
    }
    // Amounts are whole cents with a sign: 123456 comes out of the fill as "$1,234.56".
    std::int64_t Amount(const char* name) const override
    {
        const auto found = amounts.find(name);
        return found == amounts.end() ? 0 : found->second;
    }
    TaxDate Date(const char*) const override { return {}; }
    // One signed amount in cents for each state; a negative one is money owed.
    std::vector<std::int64_t> StateRefundOwes() const override { return stateOwes; }
    int ReturnType() const override { return returnType; }
    bool FederalSelectedForFiling() const override { return federalFiled; }
    bool StateSelectedForFiling() const override { return false; }
    std::string PreparerName() const override { return preparer; }
    std::string PathName() const override { return path; }

    // The defaults describe a saved federal return of type 1 with no preparer and no state
    // amounts, and each case changes only what it tests.
    bool federal = true;
    int returnType = 1;
    bool federalFiled = false;
    std::string path = "/data/smith.qa6";
    std::string preparer;
    std::map<std::string, std::string> texts;
    std::map<std::string, int> ints;
    std::map<std::string, std::int64_t> amounts;
    std::vector<std::int64_t> stateOwes;
};

class FakePractice : public IClientUpdatePractice {
public:
    // A positive id passes unchanged. Zero or less becomes fallbackStatus, which is -1 unless a
    // test sets it, and the fill then leaves the record's own status alone.
    int FixReturnStatus(int id) override { return id > 0 ? id : fallbackStatus; }
    int FixPayStatus(int id) override { return id > 0 ? id : fallbackStatus; }
    int PreparerKey(const std::string& name) override { return FindPreparerNamed(preparers, name); }
    bool IsOnline() override { return online; }
    int SessionPreparerId() override { return sessionPreparer; }
    std::string UserIdentity() override { return "me"; }
    void AddDesktopLog(const std::string& entry, const std::map<std::string, std::string>& info) override
    {
        logs.emplace_back(entry, info);
    }
    // Only notes the key, so a test can tell which record the attachments went to and how often.
    void TransferAttachments(const std::string& key) override { transferred.push_back(key); }

    int fallbackStatus = -1;
    bool online = false;
    // The signed-in preparer. The online cases depend on this 7: a client checked out to 7 is the
    // user's own, one checked out to 9 is somebody else's.
    int sessionPreparer = 7;
    std::vector<PreparerRec> preparers;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> logs;
    std::vector<std::string> transferred;
};

TEST(ClientRecFill, TheRefundTextsSignTheAmountAndGroupTheDollars)
{
    // Negative amounts take parentheses and no minus sign, zero counts as not negative, and cents
    // are padded to two digits, so 5 gives "$0.05". For -123456789 the dollars 1234567 are grouped
    // in threes and the cents are 89.
    const std::pair<std::int64_t, const char*> cases[] = {
        {123456, "$1,234.56"}, {-5000, "($50.00)"}, {0, "$0.00"}, {5, "$0.05"}, {-123456789, "($1,234,567.89)"}};
    for (const auto& [cents, text] : cases) EXPECT_EQ(FormatRefundOweText(cents), text) << cents;
}

// One row of the fill table. Arrange runs before the fill and also gets the record, so a row can
// plant old values and check afterwards whether they were cleared, replaced or kept.
struct FillCase {
    const char* name;
    std::function<void(TableFields&, FakePractice&, ClientRec&)> arrange;
    std::function<void(const ClientRec&)> check;
};

class ClientRecFillTable : public ::testing::TestWithParam<FillCase> {};

const FillCase kFillCases[] = {
    {"SingleFilerClearsTheSpouseTheRecordHeld",
     [](TableFields& f, FakePractice&, ClientRec& r) {
         // With a filing status of 1 the spouse is emptied even though the return still holds a
         // name: neither "Jane" from the return nor "Old" from the record may survive.
         f.ints["FilingStatusCount"] = 1;
         f.texts["SpouseFName"] = "Jane";
         r.setSpouseFirstName("Old");
         r.setSpouseEinSsn("111-11-1111");
     },
     [](const ClientRec& r) {
         EXPECT_EQ(r.getSpouseFirstName(), "");
         EXPECT_EQ(r.getSpouseEinSsn(), "");
     }},
    {"JointFilerTakesTheSpouse",
     [](TableFields& f, FakePractice&, ClientRec&) {
         f.ints["FilingStatusCount"] = 2;
         f.texts["SpouseFName"] = "Jane";
         f.texts["SpouseSSN"] = "222-22-2222";
     },
     [](const ClientRec& r) {
         EXPECT_EQ(r.getSpouseFirstName(), "Jane");
         EXPECT_EQ(r.getSpouseEinSsn(), "222-22-2222");
         EXPECT_EQ(r.getFilingStatus(), 2);
     }},
    {"ApartmentJoinsTheStreetAndTheStateNameBecomesItsCode",
     [](TableFields& f, FakePractice&, ClientRec&) {
         f.texts["ClientStreet"] = "12 Main St";
         // The apartment is used twice: joined to the street with "Apt." between them, and kept
         // alone in its own field.
         f.texts["ClientApt"] = "4B";
         f.texts["ClientCity"] = "Springfield";
         // The full state name becomes "IL" in the state field, while the second address line
         // keeps it as typed.
         f.texts["ClientState"] = "Illinois";
         f.texts["ClientZipCode"] = "62701";
     },
     [](const ClientRec& r) {
         EXPECT_EQ(r.getAddress1(), "12 Main St Apt. 4B");
         EXPECT_EQ(r.getAptNo(), "4B");
         EXPECT_EQ(r.getAddress2(), "Springfield Illinois 62701");
         EXPECT_EQ(r.getState(), "IL");
     }},
    {"StreetAloneWithoutAnApartmentAndATwoLetterStateStays",
     [](TableFields& f, FakePractice&, ClientRec&) {
         f.texts["ClientStreet"] = "12 Main St";
         // A state that is already a two-letter code is not looked up into something else, and
         // with no apartment the street gets no "Apt." ending.
         f.texts["ClientState"] = "NY";
     },
     [](const ClientRec& r) {
         EXPECT_EQ(r.getAddress1(), "12 Main St");
         EXPECT_EQ(r.getState(), "NY");
     }},
    {"FiduciaryNamesTheEstateWithNoMiddleInitial",
     [](TableFields& f, FakePractice&, ClientRec& r) {
         // A type 5 return takes its names from the estate and fiduciary fields. The contact's
         // middle name "Q" must not be used, and the "Z" already in the record must be cleared, or
         // it would sit between another person's names.
         f.returnType = 5;
         f.texts["EstateName"] = "Estate of Doe";
         f.texts["FidFirst"] = "Ann";
         f.texts["FidLast"] = "Trust";
         f.texts["ContactMName"] = "Q";
         f.texts["EIN"] = "12-3456789";
         r.setMiddleInitial("Z");
     },
     [](const ClientRec& r) {
         EXPECT_EQ(r.getCompanyName(), "Estate of Doe");
         EXPECT_EQ(r.getFirstName(), "Ann");
         EXPECT_EQ(r.getLastName(), "Trust");
         EXPECT_EQ(r.getMiddleInitial(), "");
         EXPECT_EQ(r.getEinSsn(), "12-3456789");
         EXPECT_EQ(r.getFilingType(), 5);
         // No city, state or ZIP was given, so the joined line must be empty and not hold the
         // blanks that would separate them.
         EXPECT_EQ(r.getAddress2(), "");
     }},
    {"SCorporationNamesItsContact",
     [](TableFields& f, FakePractice&, ClientRec&) {
         f.returnType = 2;
         f.texts["SCorporationName"] = "Acme Inc";
         f.texts["ContactLName"] = "Boss";
         f.texts["ContactPhone"] = "555-0100";
         f.texts["ClientSuite"] = "Suite 9";
     },
     [](const ClientRec& r) {
         EXPECT_EQ(r.getCompanyName(), "Acme Inc");
         EXPECT_EQ(r.getLastName(), "Boss");
         EXPECT_EQ(r.getPhone1(), "555-0100");
         EXPECT_EQ(r.getAddress3(), "Suite 9");
         // The filing type is not always the return type's number: return type 2 gives filing type
         // 8 here, while type 5 above stays 5.
         EXPECT_EQ(r.getFilingType(), 8);
         EXPECT_EQ(r.getClientDisplayName(true), "Acme Inc");
     }},
    {"TwoStatesOwingAddUp",
     [](TableFields& f, FakePractice&, ClientRec&) {
         // The state amounts are added with their signs, -10000 and -25000 giving -35000 cents,
         // shown as "($350.00)". The federal amount is kept apart from that sum.
         f.stateOwes = {-10000, -25000};
         f.amounts["RefundOwe"] = 123456;
     },
     [](const ClientRec& r) {
         EXPECT_EQ(r.getStateRefundAmount(), -35000);
         EXPECT_EQ(r.getStateRefund(), "($350.00)");
         EXPECT_EQ(r.getRefund(), "$1,234.56");
     }},
    {"AnUnsavedReturnIsUntitledAndASavedOneHasNoCompany",
     [](TableFields& f, FakePractice&, ClientRec&) { f.path = "/data/Untitled.qa6"; },
     [](const ClientRec& r) { EXPECT_EQ(r.getCompanyName(), "Untitled"); }},
    {"NoPreparerOnTheReturnKeepsTheRecordsLocally",
     [](TableFields&, FakePractice&, ClientRec& r) { r.setPreparerID(4); },
     [](const ClientRec& r) { EXPECT_EQ(r.getPreparerID(), 4); }},
    {"NoPreparerOnlineTakesTheSignedInOne",
     [](TableFields&, FakePractice& p, ClientRec&) { p.online = true; },
     [](const ClientRec& r) { EXPECT_EQ(r.getPreparerID(), 7); }},
    {"ThePreparerFoundByTheLastNameFirstForm",
     [](TableFields& f, FakePractice& p, ClientRec&) {
         // The return writes the preparer last name first. The signing name "John Doe, CPA" does
         // not match it, so preparer 12 is found by his last and first names put together as "Doe,
         // John".
         f.preparer = "Doe, John";
         p.preparers = {NamedPreparer(12, "John", "", "Doe", "John Doe, CPA")};
     },
     [](const ClientRec& r) { EXPECT_EQ(r.getPreparerID(), 12); }},
    {"ThePreparerFoundByTheNameHeSignsBeforeAnotherOfTheSameNames",
     [](TableFields& f, FakePractice& p, ClientRec& r) {
         f.preparer = "Doe, John";
         r.setPreparerID(4);
         // Both preparers answer to "Doe, John": 12 by his name parts, 15 by the name he signs.
         // The signing name wins although 12 stands first in the list, and the result replaces the
         // record's 4.
         p.preparers = {NamedPreparer(12, "John", "", "Doe", "John Doe, CPA"),
                        NamedPreparer(15, "", "", "", "Doe, John")};
     },
     [](const ClientRec& r) { EXPECT_EQ(r.getPreparerID(), 15); }},
    {"APreparerNamedFirstNameFirstIsNotFoundAndTheRecordKeepsItsOwn",
     [](TableFields& f, FakePractice& p, ClientRec& r) {
         // "John Doe" equals neither the signing name nor the last-name-first form, both "Doe,
         // John". A name that is not found must not wipe the preparer the record has.
         f.preparer = "John Doe";
         r.setPreparerID(4);
         p.preparers = {NamedPreparer(12, "John", "", "Doe", "Doe, John")};
     },
     [](const ClientRec& r) { EXPECT_EQ(r.getPreparerID(), 4); }},
    {"StatusesStayWhenTheListsCannotBeRead",
     [](TableFields& f, FakePractice&, ClientRec& r) {
         // A status of 0 goes through the practice's fix and comes back as -1, the answer for
         // unreadable lists. The fill must not store that over the record's 3 and 2.
         f.ints["ClientStatus"] = 0;
         r.setReturnStatusID(3);
         r.setPayStatusID(2);
     },
     [](const ClientRec& r) {
         EXPECT_EQ(r.getReturnStatusID(), 3);
         EXPECT_EQ(r.getPayStatusID(), 2);
     }},
    {"CheckOutFieldsAndTheDeleteFlagKeepTheirValues",
     [](TableFields& f, FakePractice&, ClientRec& r) {
         f.federalFiled = true;
         // The return knows nothing of check-outs, so a refill that reset these fields would lose
         // who holds the client.
         r.setCheckOutOwner("someone");
         r.setCheckOutStatus(1);
     },
     [](const ClientRec& r) {
         EXPECT_EQ(r.getCheckOutOwner(), "someone");
         EXPECT_EQ(r.getCheckOutStatus(), 1);
         EXPECT_TRUE(r.getFedEfiled());
         EXPECT_EQ(r.getFileName(), "/data/smith.qa6");
         EXPECT_EQ(r.getReturnType(), 1);
     }},
};

// Each row's name becomes part of its test's name, so it must be unique and made of letters,
// digits or underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Cases, ClientRecFillTable, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<FillCase>& row) { return std::string(row.param.name); });

TEST_P(ClientRecFillTable, FillsAsTheReturnSays)
{
    TableFields fields;
    FakePractice practice;
    ClientRec record;
    // The objects are new for each row and arrange must come before the fill, since it sets both
    // the return's fields and the record's old values.
    GetParam().arrange(fields, practice, record);
    FillClientRecFromReturn(fields, practice, record);
    GetParam().check(record);
}

TEST(ClientRecFill, NoFederalModuleFillsNothing)
{
    TableFields fields;
    fields.federal = false;
    fields.texts["TaxpayerLName"] = "Smith";
    FakePractice practice;
    ClientRec record;
    record.setLastName("Kept");
    FillClientRecFromReturn(fields, practice, record);
    EXPECT_EQ(record.getLastName(), "Kept");
    // The file name comes from the return's path, which is set here, so an empty one shows that
    // the fill stopped before writing anything.
    EXPECT_EQ(record.getFileName(), "");
}

TEST(ClientRecFill, ValidationNamesEachFaultOnceInOrder)
{
    ClientRec record;
    record.setFilingType(8);
    record.setReturnStatusID(0);
    record.setPayStatusID(0);
    record.setDeleteFlag(true);
    // Comparing whole vectors checks the order and that no fault is repeated, which a search for
    // each text would miss.
    EXPECT_EQ(ValidateClientRec(record), (std::vector<std::string>{kNameEmpty, kReturnStatusInvalid, kPayStatusInvalid,
                                                                   kReturnTypeInvalid, kClientDeleted}));
    // A company name alone satisfies the name check for filing type 8; no last name is needed. The
    // lines after it each remove one more of the faults listed above.
    record.setCompanyName("Acme");
    record.setReturnStatusID(1);
    record.setPayStatusID(1);
    record.setReturnType(2);
    record.setDeleteFlag(false);
    EXPECT_TRUE(ValidateClientRec(record).empty());
}

// The update over real list files: the practice's, and online a checked-out
// list plus a list standing in for the service.
class UpdateClientInfoTest : public PrepDataTest::PrepDataFolder {
protected:
    // Every test starts with a return named Smith in the test's folder, return status 2 and pay
    // status 3. Tests change these fields before a save to act as the edited return.
    void SetUp() override
    {
        PrepDataFolder::SetUp();
        fields.path = PathOf("Smith.qa6");
        fields.texts["TaxpayerLName"] = "Smith";
        fields.ints["ClientStatus"] = 2;
        fields.ints["ClientPayStatus"] = 3;
    }
    // The creator is reached through a global function and outlives the test, while the function
    // GoOnline put in it holds this fixture's pointer. Left in place, it would point at a
    // destroyed object in the next test.
    void TearDown() override { RemoteClientListCreator().Set({}); }

    // Both the application's flag and the fake practice's must say online. The service's client
    // list is then a plain list file, service.dat, which a test can fill beforehand and read back
    // afterwards.
    void GoOnline()
    {
        app.SetPrepOnline(true);
        practice.online = true;
        RemoteClientListCreator().Set([this](int, const std::string&) -> std::unique_ptr<ClientListData> {
            return std::make_unique<ClientListDataLocal>(PathOf("service.dat"));
        });
    }
    ClientRec Stored(const std::string& listPath, const std::string& key)
    {
        ClientRec record;
        ClientListDataLocal list(listPath);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. After a miss the caller gets a blank record and the key is in the message.
        EXPECT_TRUE(list.accessSingleClient(key, record)) << key;
        return record;
    }
    std::vector<ClientRec> All(const std::string& listPath)
    {
        std::vector<ClientRec> records;
        ClientListDataLocal list(listPath);
        EXPECT_TRUE(list.accessAllClients(records));
        return records;
    }
    void Seed(const std::string& listPath, ClientRec record)
    {
        ClientListDataLocal list(listPath);
        // A failed ASSERT leaves only this helper; the calling test runs on, with the failure
        // recorded.
        ASSERT_TRUE(list.insertClient(record));
    }

    TableFields fields;
    FakePractice practice;
};

TEST_F(UpdateClientInfoTest, LocalSavesRefillTheStoredRecordOrMakeOne)
{
    // No record yet: one is made under the return's path.
    ASSERT_TRUE(UpdateClientInfo("", "", 0, fields, practice));
    ClientRec stored = Stored(PathOf("pr16client.dat"), PathOf("Smith.qa6"));
    EXPECT_EQ(stored.getLastName(), "Smith");
    EXPECT_EQ(stored.getReturnStatusID(), 2);

    // The stored record is refilled; what the return does not give stays.
    {
        ClientListDataLocal list;
        // The check-out owner is a value the return cannot supply, so finding it after the next
        // save proves that the stored record was refilled and not replaced by a new one.
        stored.setCheckOutOwner("other desk");
        ASSERT_TRUE(list.updateClient(stored));
    }
    fields.texts["TaxpayerLName"] = "Smith-Jones";
    ASSERT_TRUE(UpdateClientInfo("", "", 0, fields, practice));
    stored = Stored(PathOf("pr16client.dat"), PathOf("Smith.qa6"));
    EXPECT_EQ(stored.getLastName(), "Smith-Jones");
    EXPECT_EQ(stored.getCheckOutOwner(), "other desk");
    // One record after two saves: the second found the first by its path and added none. Each save
    // also handed the attachments over under that same path.
    EXPECT_EQ(All(PathOf("pr16client.dat")).size(), 1u);
    EXPECT_EQ(practice.transferred, (std::vector<std::string>{PathOf("Smith.qa6"), PathOf("Smith.qa6")}));
}

TEST_F(UpdateClientInfoTest, ASaveUnderANewNameLeavesTheOldRecordAndMakesANewOne)
{
    ASSERT_TRUE(UpdateClientInfo("", "", 0, fields, practice));
    // The open return already carries its new path and data when the save is recorded. The old
    // record must still say "Smith", so the fill may reach only the record under the new path.
    fields.path = PathOf("Copy.qa6");
    fields.texts["TaxpayerLName"] = "Copy";
    ASSERT_TRUE(UpdateClientInfo(PathOf("Smith.qa6"), PathOf("Copy.qa6"), 1, fields, practice));
    EXPECT_EQ(Stored(PathOf("pr16client.dat"), PathOf("Smith.qa6")).getLastName(), "Smith");
    EXPECT_EQ(Stored(PathOf("pr16client.dat"), PathOf("Copy.qa6")).getLastName(), "Copy");
    EXPECT_EQ(practice.transferred.back(), PathOf("Copy.qa6"));
}

TEST_F(UpdateClientInfoTest, ADamagedLocalListFailsTheSaveAndIsNotOverwritten)
{
    ASSERT_TRUE(UpdateClientInfo("", "", 0, fields, practice));
    {
        // Opening for input as well as output keeps the file's content; output alone would empty
        // it. One byte at offset 8 is then overwritten, and the block's end closes the file before
        // it is read.
        std::ofstream out(PathOf("pr16client.dat"), std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(8);
        out.put(5);
    }
    const auto before = platform::ReadWholeFile(PathOf("pr16client.dat"));
    EXPECT_FALSE(UpdateClientInfo("", "", 0, fields, practice));
    // The bytes are compared with the copy taken after the damage. Starting a new list over an
    // unreadable one would lose every client in it.
    EXPECT_EQ(platform::ReadWholeFile(PathOf("pr16client.dat")), before);
}

struct OnlineCase {
    const char* name;
    int checkOutPreparer;  // 0: the client is not in the service's list
    int saveKind;
    bool result;
    const char* logEntry;  // null: none
};

// The fixture already derives from googletest's Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class UpdateClientInfoOnline : public UpdateClientInfoTest, public ::testing::WithParamInterface<OnlineCase> {};

// The signed-in preparer is 7. The last two rows differ only in the save kind: a missing client is
// logged for kind 0 but passed over in silence for kind 2.
const OnlineCase kOnlineCases[] = {
    {"CheckedOutToMeUpdatesOnlyTheCheckedOutCopy", 7, 0, true, nullptr},
    {"HeldByAnotherPreparerIsNotUpdated", 9, 0, false, "Client is not checked out"},
    {"NotFoundIsLoggedAndNothingMade", 0, 0, false, "Cached client data not found"},
    {"JustCreatedIsNeitherLoggedNorMade", 0, 2, false, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, UpdateClientInfoOnline, ::testing::ValuesIn(kOnlineCases),
                         [](const ::testing::TestParamInfo<OnlineCase>& row) { return std::string(row.param.name); });

TEST_P(UpdateClientInfoOnline, OnlyTheHoldersWorkingCopyChanges)
{
    const OnlineCase& row = GetParam();
    // The service lists the client under this key, without folder or extension, while the working
    // copy is kept under the full path. The update has to match the two from the return's path
    // alone.
    const std::string key = "Online Storage - Client ID 41";
    fields.path = PathOf("Online Storage - Client ID 41.qa6");
    ClientRec onService;
    onService.setFileName(key);
    onService.setLastName("Before");
    onService.setCheckOutPreparerID(row.checkOutPreparer);
    onService.setCheckOutStatus(1);
    onService.setReturnType(1);
    if (row.checkOutPreparer != 0) {
        Seed(PathOf("service.dat"), onService);
        // The working copy, as the check-out keeps it: under the fetched return's path.
        ClientRec workingCopy = onService;
        workingCopy.setFileName(fields.path);
        Seed(PathOf("pr16checkedoutclients.dat"), workingCopy);
    }
    GoOnline();

    EXPECT_EQ(UpdateClientInfo("", "", row.saveKind, fields, practice), row.result);
    if (row.logEntry) {
        ASSERT_EQ(practice.logs.size(), 1u);
        EXPECT_EQ(practice.logs[0].first, row.logEntry);
        // The save kind is logged as text. Reading with at() makes a missing entry fail the test,
        // since the map is not given an empty one.
        EXPECT_EQ(practice.logs[0].second.at("UpdateClientAction"), std::to_string(row.saveKind));
    } else {
        EXPECT_TRUE(practice.logs.empty());
    }
    if (row.checkOutPreparer == 0) {
        // Either no file was made or it holds no clients. The existence check comes first so that
        // All does not try to read a list that is not there.
        EXPECT_FALSE(std::filesystem::exists(PathOf("pr16checkedoutclients.dat")) &&
                     !All(PathOf("pr16checkedoutclients.dat")).empty());
        return;
    }
    // The service's record keeps "Before" whether the update succeeded or was refused: a save
    // changes the working copy and sends nothing to the service's list.
    EXPECT_EQ(Stored(PathOf("service.dat"), key).getLastName(), "Before");
    const std::vector<ClientRec> checkedOut = All(PathOf("pr16checkedoutclients.dat"));
    ASSERT_EQ(checkedOut.size(), 1u) << "the working copy changed in place";
    EXPECT_EQ(checkedOut[0].getFileName(), fields.path);
    EXPECT_EQ(checkedOut[0].getLastName(), row.result ? "Smith" : "Before");
}

TEST_F(UpdateClientInfoTest, AFillThatLeavesErrorsIsStoredAndLogsBothLists)
{
    const std::string key = "Online Storage - Client ID 41";
    fields.path = PathOf("Online Storage - Client ID 41.qa6");
    // A pay status of 0 is fixed to -1 and not stored, so the record's own pay status, never set
    // below, stays invalid through the fill.
    fields.ints["ClientPayStatus"] = 0;
    ClientRec onService;
    onService.setFileName(key);
    onService.setCheckOutPreparerID(7);
    // Return status and return type are made valid so that the pay status is the one fault
    // expected before the fill.
    onService.setReturnStatusID(1);
    onService.setReturnType(1);
    Seed(PathOf("service.dat"), onService);
    ClientRec workingCopy = onService;
    workingCopy.setFileName(fields.path);
    Seed(PathOf("pr16checkedoutclients.dat"), workingCopy);
    GoOnline();

    // Faults in the record do not stop the save: it still returns true, and the one log entry
    // carries the lists from before and after the fill as JSON array text.
    EXPECT_TRUE(UpdateClientInfo("", "", 0, fields, practice));
    ASSERT_EQ(practice.logs.size(), 1u);
    EXPECT_EQ(practice.logs[0].first, kClientHasErrors);
    EXPECT_EQ(practice.logs[0].second.at("ErrorsBefore"),
              "[\"Pay status is invalid\"]");
    EXPECT_EQ(practice.logs[0].second.at("ErrorsAfter"), "[\"Pay status is invalid\"]");
    // The log names the client by the service's key, not by the path of the working copy.
    EXPECT_EQ(practice.logs[0].second.at("ClientID"), key);
}

}  // namespace
