// Last year's practice brought into this year's stores: the transfer sets'
// merges, the default statuses, the whole import from last year's files
// (what it resets, what it takes, what a damaged file leaves), the import
// wizard's preview and answers, and the import source page's choices.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clientmgr/prepimport/PrepImportSource.h"
#include "clientmgr/prepimport/PrepImportWizard.h"
#include "clientmgr/prepimport/PriorYearImport.h"
#include "online/prep/PrepApiClient.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsFlags.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "tests/clientmgr/prepimport/PriorYearFixture.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

namespace fs = std::filesystem;
using namespace PrepImport;

// Plays the program around the import, with the 1040 (1) and the 1065 (4) installed. The fields
// are either answers a test sets beforehand or traces it reads afterwards; the stores themselves
// are real files in the test's folder.
class FakeEnvironment : public IImportEnvironment {
public:
    bool IsTypeInstalled(int type) override { return type == 1 || type == 4; }
    std::vector<std::string> MasterFormNames(int type) override { return DefaultMasterFormNames(type); }
    int CurrentReturnType() override { return current; }
    bool SwitchProduct(int type) override
    {
        // A refused switch leaves the current type as it was. The default of 0 is no type used
        // here, so switches succeed until a test names one to refuse.
        if (type == refusedType) return false;
        current = type;
        return true;
    }
    void UpdatePrepMasterData(Tax::MasterFormsMan& store) override
    {
        (void)store;
        ++updates;
    }
    bool IsPrepOnline() override { return online; }
    bool IsPrepOfflineMode() override { return offline; }
    bool HasPrepMasterData() override { return hadMasterData; }
    PrepApiClient* AppSession() override { return nullptr; }
    std::unique_ptr<PrepApiClient> SignInPriorYear() override
    {
        // Signing in to last year's account fails each time, as no client comes back; the count
        // tells a failed attempt from none at all.
        ++signIns;
        return nullptr;
    }
    bool AllowDuplicatePreparers() override { return allowDuplicates; }
    void RefreshClientManager() override { ++refreshes; }
    // Each window as "title steps/total", once it has gone.
    std::unique_ptr<ITransferProgress> ShowProgress(const std::string& title, std::size_t steps) override
    {
        // The line is written by the destructor, so it holds the final count however the work
        // ended, and the list is in the order in which the windows closed.
        struct Window : ITransferProgress {
            Window(std::vector<std::string>& into, std::string name, std::size_t steps)
                : log(into), title(std::move(name)), total(steps) {}
            ~Window() override { log.push_back(title + " " + std::to_string(done) + "/" + std::to_string(total)); }
            void Step() override { ++done; }
            // Refers to the environment's own list, so a window must be gone before its
            // environment is.
            std::vector<std::string>& log;
            std::string title;
            std::size_t total;
            std::size_t done = 0;
        };
        return std::make_unique<Window>(windows, title, steps);
    }

    std::vector<std::string> windows;
    int current = 1;
    int refusedType = 0;
    int updates = 0;
    int signIns = 0;
    int refreshes = 0;
    bool online = false;
    bool offline = false;
    bool hadMasterData = false;
    bool allowDuplicates = false;
};

// ---- merges ----

Tax::PreparerRec Named(int id, const char* first, const char* last, const char* ptin = "", const char* ssn = "")
{
    // The address and location stay unset. An empty PTIN and SSN matter to the merge: a target
    // without both is matched by name instead.
    Tax::PreparerRec preparer;
    preparer.PreparerID = id;
    preparer.FirstName = first;
    preparer.LastName = last;
    preparer.FullName = std::string(first) + " " + last;
    preparer.PTIN = ptin;
    preparer.SSN = ssn;
    return preparer;
}

TEST(PrepImportMerge, StatusesMatchByExactNameAndKeepTheTargetsIds)
{
    // Source ids differ from the target's throughout, so an id carried over from last year's store
    // would show. The id -1 marks a record still to be added, which gets its real id when it is
    // saved.
    ImportedMasterData target;
    target.returnStatuses = {{7, "New Return"}, {8, "Billed"}};
    target.payStatuses = {{3, "Paid"}};
    ImportedMasterData source;
    source.returnStatuses = {{101, "Billed"}, {102, "billed"}, {103, "Waiting on Client"}};
    source.payStatuses = {{55, "Paid"}, {56, "Partially Paid"}};
    target.merge(source, false);

    // The target's two entries keep their places and the unmatched source entries follow in source
    // order: New Return, Billed, billed, Waiting on Client.
    ASSERT_EQ(target.returnStatuses.size(), 4u);
    EXPECT_EQ(target.returnStatuses[1].ReturnStatusID, 8) << "same name: the target's id";
    EXPECT_EQ(target.returnStatuses[2].Name, "billed");
    EXPECT_EQ(target.returnStatuses[2].ReturnStatusID, -1) << "names compare with their letter case";
    EXPECT_EQ(target.returnStatuses[3].ReturnStatusID, -1);
    ASSERT_EQ(target.payStatuses.size(), 2u);
    EXPECT_EQ(target.payStatuses[0].PayStatusID, 3);
    EXPECT_EQ(target.payStatuses[1].PayStatusID, -1);
}

TEST(PrepImportMerge, OnlyTheFirstLocationTravelsAndTakesTheTargetsFirstPlace)
{
    Tax::FirmLocationRec a;
    a.FirmName = "Prior main";
    Tax::FirmLocationRec b;
    b.FirmName = "Prior branch";
    ImportedMasterData source;
    // The second location is there to be left behind: both merges below must end without "Prior
    // branch".
    source.locations = {a, b};
    source.firm.PracticeID = "PR-1";
    source.firm.IsOnline = true;
    source.prefs.NextInvoice = 4321;

    // With no location to replace, the first one is added; the target below has one, so the record
    // is replaced in place and its id 12 survives.
    ImportedMasterData empty;
    empty.merge(source, false);
    ASSERT_EQ(empty.locations.size(), 1u);
    EXPECT_EQ(empty.locations[0].FirmName, "Prior main");
    EXPECT_EQ(empty.locations[0].LocationID, -1) << "added";

    ImportedMasterData held;
    Tax::FirmLocationRec mine;
    mine.LocationID = 12;
    mine.FirmName = "This year's";
    held.locations = {mine, mine};
    // The opposite of the source's value, so a merge that copied the whole firm record would turn
    // it to true and be caught, while PracticeID is expected to come across.
    held.firm.IsOnline = false;
    held.firm.CanMigrate = true;
    held.merge(source, false);
    ASSERT_EQ(held.locations.size(), 2u);
    EXPECT_EQ(held.locations[0].FirmName, "Prior main");
    EXPECT_EQ(held.locations[0].LocationID, 12);
    EXPECT_EQ(held.firm.PracticeID, "PR-1");
    EXPECT_FALSE(held.firm.IsOnline) << "the storage mode stays this year's";
    EXPECT_TRUE(held.firm.CanMigrate);
    EXPECT_EQ(held.prefs.NextInvoice, 4321) << "the preferences are last year's";
}

TEST(PrepImportMerge, APreparerAtTheFirstLocationsAddressGetsItsIdAnyDifferenceGivesOwnAddress)
{
    Tax::FirmLocationRec office;
    office.LocationID = 5;
    office.Addr1 = "1 Main";
    office.City = "Town";
    office.State = "IL";
    office.Zip = "60000";
    // Each row changes one part of an otherwise equal address, so every part is shown to count by
    // itself. The comparison is exact: "1 MAIN" is not "1 Main".
    const struct {
        const char* what;
        void (*change)(Tax::PreparerRec&);
        int location;
    } cases[] = {
        {"same address", [](Tax::PreparerRec&) {}, 5},
        {"street in another case", [](Tax::PreparerRec& p) { p.Addr1 = "1 MAIN"; }, -1},
        {"second line", [](Tax::PreparerRec& p) { p.Addr2 = "Suite 2"; }, -1},
        {"city", [](Tax::PreparerRec& p) { p.City = "City"; }, -1},
        {"state", [](Tax::PreparerRec& p) { p.State = "IN"; }, -1},
        {"zip", [](Tax::PreparerRec& p) { p.Zip = "60001"; }, -1},
    };
    for (const auto& c : cases) {
        ImportedMasterData target;
        target.locations = {office};
        ImportedMasterData source;
        Tax::PreparerRec preparer = Named(9, "Ann", "Keeper");
        preparer.Addr1 = office.Addr1;
        preparer.City = office.City;
        preparer.State = office.State;
        preparer.Zip = office.Zip;
        // Last year's location id is neither 5 nor -1, so a merge that merely copied it would fail
        // in every row.
        preparer.LocationID = 77;
        c.change(preparer);
        source.preparers = {preparer};
        target.merge(source, false);
        ASSERT_EQ(target.preparers.size(), 1u);
        EXPECT_EQ(target.preparers[0].LocationID, c.location) << c.what;
    }
}

TEST(PrepImportMerge, PreparersMatchByPtinAndSsnOrByNameWhereTheRuleSays)
{
    // With duplicates not allowed, PTIN and SSN must both agree: the first row matches although
    // Ann became Anne, the second does not although name and SSN are the same. The name takes over
    // when duplicates are allowed or when the target has neither number.
    const struct {
        const char* what;
        Tax::PreparerRec target;
        Tax::PreparerRec source;
        bool duplicates;
        bool matched;
    } cases[] = {
        {"same PTIN and SSN", Named(4, "Ann", "Keeper", "P1", "111"), Named(-1, "Anne", "Keeper", "P1", "111"), false,
         true},
        {"same name, another PTIN", Named(4, "Ann", "Keeper", "P1", "111"), Named(-1, "Ann", "Keeper", "P2", "111"),
         false, false},
        {"duplicates allowed: the name decides", Named(4, "Ann", "Keeper", "P1", "111"),
         Named(-1, "Ann", "Keeper", "P2", "222"), true, true},
        {"target without PTIN and SSN: the name decides", Named(4, "Ann", "Keeper"),
         Named(-1, "Ann", "Keeper", "P9", "999"), false, true},
        {"target without PTIN and SSN, another name", Named(4, "Ann", "Keeper"), Named(-1, "Ann", "Kepper", "P9"),
         false, false},
    };
    for (const auto& c : cases) {
        ImportedMasterData target;
        target.preparers = {c.target};
        target.preparers[0].HasWaypostID = true;
        target.preparers[0].LoginEmailSent = true;
        ImportedMasterData source;
        source.preparers = {c.source};
        // Set in the source as well, so the unmatched rows prove that a preparer added from last
        // year arrives without the online account mark.
        source.preparers[0].HasWaypostID = true;
        target.merge(source, c.duplicates);
        if (c.matched) {
            ASSERT_EQ(target.preparers.size(), 1u) << c.what;
            EXPECT_EQ(target.preparers[0].PreparerID, 4) << c.what;
            // In the fourth row the target had no PTIN and ends with P9, which shows that a match
            // by name still takes the record's contents from last year.
            EXPECT_EQ(target.preparers[0].PTIN, c.source.PTIN) << c.what << ": the record is last year's";
            EXPECT_TRUE(target.preparers[0].HasWaypostID && target.preparers[0].LoginEmailSent)
                << c.what << ": the online account stays this year's";
        } else {
            ASSERT_EQ(target.preparers.size(), 2u) << c.what;
            EXPECT_EQ(target.preparers[1].PreparerID, -1) << c.what;
            EXPECT_FALSE(target.preparers[1].HasWaypostID) << c.what;
        }
    }
}

TEST(PrepImportMerge, EinEntriesReplaceTheSameEinAndAppendTheRest)
{
    ImportedEinData target;
    EinInfo a;
    a.Ein = "11-1111111";
    a.AddrType1.Name = "old";
    target.entries = {a};
    ImportedEinData source;
    EinInfo a2 = a;
    a2.AddrType1.Name = "new";
    EinInfo b;
    b.Ein = "22-2222222";
    // The known EIN comes second in the source. It must still land at index 0, where the old entry
    // stood, with the new EIN after it, so the target's order wins over the source's.
    source.entries = {b, a2};
    target.merge(source);
    ASSERT_EQ(target.entries.size(), 2u);
    EXPECT_EQ(target.entries[0].AddrType1.Name, "new");
    EXPECT_EQ(target.entries[1].Ein, "22-2222222");
}

// ---- stores ----

class PrepImportStores : public PrepDataTest::PrepDataFolder {
protected:
    void SetUp() override
    {
        // The base class comes first because the folders are made under its directory. Writing
        // last year's practice points the stores at the 2015 folder, so the last call has to point
        // them back to 2016; otherwise the tests would read and write last year's files as this
        // year's.
        PrepDataFolder::SetUp();
        current = dir / "2016";
        prior = dir / "2015";
        fs::create_directories(current);
        PriorYearTest::WritePriorYearPractice(prior, [&](const std::string& folder) { UseFolder(folder); });
        UseFolder(current.string() + "/");
    }
    // The stores find their folder through this setting, so the change reaches those opened
    // afterwards. The folder is passed with its trailing slash.
    void UseFolder(const std::string& folder) { app.Set("MASTERFORM", "PREPDATAPATH", folder); }
    // The caller names the master file and the rest is looked for beside it, which lets a test
    // move or damage one file and ask again.
    PriorYearFiles Files() const { return PriorYearFiles::Beside((prior / "pr15master.dat").string()); }

    static Tax::MasterPrefsRec Prefs()
    {
        Tax::MasterPrefsRec prefs;
        // Opened for this one read, so a test sees the saved preferences after an import and not
        // an earlier copy.
        Tax::CreateMasterDataMan(1, "test", false)->GetMasterPrefs(prefs);
        return prefs;
    }
    template <typename Rec>
    static std::vector<std::string> Names(const std::vector<Rec>& list)
    {
        // Works for any record with a Name, here the return and the pay statuses, and keeps the
        // store's order, which the tests compare too.
        std::vector<std::string> names;
        for (const Rec& rec : list) names.push_back(rec.Name);
        return names;
    }

    FakeEnvironment env;
    fs::path current;
    fs::path prior;
};

TEST_F(PrepImportStores, ANewPracticeGetsElevenReturnAndThreePayStatusesInOrderOnce)
{
    prepareNewPractice(env);
    // Opened for writing, as the same store is changed further down to try the defaults a second
    // time.
    const auto store = Tax::CreateMasterDataMan(2, "test", false);
    std::vector<Tax::ReturnStatusRec> returns;
    std::vector<Tax::PayStatusRec> pays;
    ASSERT_TRUE(store->GetReturnStatusList(returns));
    ASSERT_TRUE(store->GetPayStatusList(pays));
    EXPECT_EQ(Names(returns), (std::vector<std::string>{"New Return", "Imported", "Waiting for Information",
                                                        "In Progress", "Return Completed", "Billed", "Sent Organizer",
                                                        "Filed Extension", "Amended Return", "Filed Electronically",
                                                        "Filed Paper"}));
    EXPECT_EQ(Names(pays), (std::vector<std::string>{"Not Paid", "Partially Paid", "Paid"}));
    std::vector<Tax::FirmLocationRec> locations;
    store->GetFirmLocationList(locations);
    EXPECT_EQ(locations.size(), 1u) << "a first location";

    // A list that holds anything is left as it is.
    std::vector<Tax::PayStatusRec> one{{-1, "Owes"}};
    store->ReplacePayStatusList(one);
    addDefaultStatuses(*store);
    // Emptied first, so the check does not depend on whether the getter replaces the list or adds
    // to it.
    pays.clear();
    store->GetPayStatusList(pays);
    EXPECT_EQ(Names(pays), std::vector<std::string>{"Owes"});
    returns.clear();
    store->GetReturnStatusList(returns);
    // The return statuses went through the second call too; eleven and not twenty-two shows that a
    // filled list gets nothing more.
    EXPECT_EQ(returns.size(), 11u);
}

TEST_F(PrepImportStores, LastYearsFilesArriveResetWhereTheYearBeginsAgain)
{
    ASSERT_TRUE(shouldImportMasterData(env));
    // No online client is passed, so the import works from last year's files.
    const ImportReport report = importMasterData(env, nullptr, Files());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    EXPECT_TRUE(report.masterData && report.masterForms && report.einBook);

    const Tax::MasterPrefsRec prefs = Prefs();
    EXPECT_EQ(prefs.securityType, 0) << "no program password comes along";
    EXPECT_EQ(prefs.No2210Calc, 0);
    EXPECT_EQ(prefs.NoStateCalc, 0);
    EXPECT_EQ(prefs.AssignInvoiceNumber, 1);
    // The merge alone passes last year's invoice number on, as the 4321 in the merge test shows,
    // so the restart at 1000 has to come from the import around it.
    EXPECT_EQ(prefs.NextInvoice, 1000);
    EXPECT_EQ(prefs.InvoiceIncBy, 1);
    EXPECT_EQ(prefs.OpenedBy, "");
    EXPECT_TRUE(prefs.PriorYearImported);

    const auto store = Tax::CreateMasterDataMan(1, "test", false);
    Tax::FirmRec firm;
    store->GetFirm(firm);
    EXPECT_EQ(firm.PracticeID, "PR-2015-77");
    std::vector<Tax::FirmLocationRec> locations;
    store->GetFirmLocationList(locations);
    ASSERT_EQ(locations.size(), 1u) << "the first location only, in place of this year's default one";
    EXPECT_EQ(locations[0].FirmName, "Ledger & Sons");
    EXPECT_EQ(locations[0].Phone2, "");
    std::vector<Tax::PreparerRec> preparers;
    store->GetPreparerList(preparers);
    ASSERT_EQ(preparers.size(), 2u);
    for (const Tax::PreparerRec& preparer : preparers) {
        EXPECT_EQ(preparer.Phone2, "") << preparer.FullName;
        EXPECT_EQ(preparer.RBIN, "") << preparer.FullName;
        // The merge leaves -1 on added preparers; after saving, each must have an id of its own.
        EXPECT_NE(preparer.PreparerID, -1);
    }
    // Both ids are read back from the store, so this checks that the link between preparer and
    // office survived saving, without relying on a particular number.
    EXPECT_EQ(preparers[0].LocationID, locations[0].LocationID) << "Ann works at the office's address";
    EXPECT_EQ(preparers[1].LocationID, -1) << "Carl has his own";
    std::vector<Tax::ReturnStatusRec> returns;
    store->GetReturnStatusList(returns);
    EXPECT_EQ(Names(returns), (std::vector<std::string>{"New Return", "Waiting on Client"}))
        << "last year's statuses; the defaults only fill an empty list";

    // Master forms: last year's letter, and the flags of every installed
    // type, the 1065 without data of its own included.
    const auto forms = Tax::CreateMasterFormsMan(1, "test", false);
    Tax::MasterFormsMan::Bytes data, map;
    ASSERT_TRUE(forms->GetMasterFormData(1, "USWPREPMASTERLET", data, map));
    EXPECT_EQ(std::string(data.begin(), data.end()), "Dear client, last year's letter.");
    // These are the two types the fake environment reports as installed.
    for (const int type : {1, 4}) {
        Tax::MasterFormsFlags flags;
        ASSERT_TRUE(forms->GetMasterFormsFlags(type, flags)) << type;
        EXPECT_TRUE(flags.ImportMasterForms) << type;
        EXPECT_FALSE(flags.ReviewMasterForms) << type;
    }
    Tax::MasterFormsFlags none;
    EXPECT_FALSE(forms->GetMasterFormsFlags(2, none)) << "a type not installed is not touched";
    EXPECT_EQ(env.current, 4) << "the application stays on the last type written";

    EINDataLocal book(EINDataLocal::kReadOnly, "test");
    EinInfo entry;
    ASSERT_TRUE(book.GetEinInfo("12-3456789", entry));
    EXPECT_EQ(entry.AddrType1.Name, "Acme Payroll");

    // The same question was answered with yes before the import; the mark left in the preferences
    // now turns it to no.
    EXPECT_FALSE(shouldImportMasterData(env)) << "the next start offers nothing";
}

TEST_F(PrepImportStores, ADamagedMasterFileIsReportedAndLeavesTheYearNotImported)
{
    {
        // The inner block closes the file, so the bad contents are on disk before the import opens
        // it.
        std::ofstream damaged(prior / "pr15master.dat", std::ios::binary | std::ios::trunc);
        damaged << "not a data file at all";
    }
    const ImportReport report = importMasterData(env, nullptr, Files());
    ASSERT_FALSE(report.errors.empty());
    // The ASSERT above ends the test when there is no error, so front() has something to return
    // here.
    EXPECT_NE(report.errors.front().find("pr15master.dat"), std::string::npos) << report.errors.front();
    // Each part of the report stands by itself: the unreadable master data is marked as not taken
    // while the EIN book is.
    EXPECT_FALSE(report.masterData);
    EXPECT_TRUE(report.einBook) << "the EIN book beside it still comes";
    EXPECT_TRUE(shouldImportMasterData(env)) << "not marked imported";
    const auto store = Tax::CreateMasterDataMan(1, "test", false);
    std::vector<Tax::ReturnStatusRec> returns;
    store->GetReturnStatusList(returns);
    EXPECT_EQ(returns.size(), 11u) << "this year's store is still prepared";
}

TEST_F(PrepImportStores, ATypeInstalledLaterGetsLastYearsMasterFormsAtTheNextStart)
{
    ASSERT_TRUE(importMasterData(env, nullptr, Files()).errors.empty());
    {
        // The 1040's flags were set by the import; say the 1041 was installed since.
        const auto forms = Tax::CreateMasterFormsMan(2, "test", false);
        Tax::MasterFormsFlags flags;
        ASSERT_TRUE(forms->GetMasterFormsFlags(1, flags));
        // Used as a marker: the import writes this flag as false, so if it is still true at the
        // end, type 1 was not written again.
        flags.ReviewMasterForms = true;
        forms->SaveMasterFormsFlags(1, flags);
    }
    {
        // Last year's practice had 1041 master forms.
        Tax::MasterFormsLocal prior1041(Files().masterFile, 2, "test", false);
        // One distinct byte each for the module's and the form's data and map, so the 'k' read
        // back at the end can only be the form's data.
        ASSERT_TRUE(prior1041.SaveMasterModuleData(5, {'5'}, {'m'}));
        ASSERT_TRUE(prior1041.SaveMasterFormData(5, "USWPREPMASTERK1LET", {'k'}, {'f'}));
    }
    // The same environment with the 1041 (5) added, as it would look after a later installation.
    struct Later : FakeEnvironment {
        bool IsTypeInstalled(int type) override { return type == 1 || type == 4 || type == 5; }
    } later;
    doImportPYMasterForms(later, true, nullptr, Files());
    const auto forms = Tax::CreateMasterFormsMan(1, "test", false);
    Tax::MasterFormsFlags flags;
    ASSERT_TRUE(forms->GetMasterFormsFlags(5, flags));
    EXPECT_TRUE(flags.ImportMasterForms);
    Tax::MasterFormsMan::Bytes data, map;
    ASSERT_TRUE(forms->GetMasterFormData(5, "USWPREPMASTERK1LET", data, map));
    EXPECT_EQ(data, Tax::MasterFormsMan::Bytes{'k'});
    ASSERT_TRUE(forms->GetMasterFormsFlags(1, flags));
    EXPECT_TRUE(flags.ReviewMasterForms) << "a type already set up is neither read nor written";
}

// Every type covered steps the reading window, read or not; a type the
// program cannot switch to is skipped by the writing window.
TEST_F(PrepImportStores, TheMasterFormsWindowsStepOncePerTypeAndSkipATypeThatCannotBeOpened)
{
    // Reading last year's forms needs no switch of type but writing them does, so the refusal
    // shows up in the second window alone.
    env.refusedType = 4;
    // A type that cannot be opened is passed over without being reported as an error.
    ASSERT_TRUE(importMasterData(env, nullptr, Files()).errors.empty());
    std::vector<std::string> getting, importing;
    // Sorted by the start of the title. Whatever is not a reading window lands in the second list,
    // so the exact comparison below also rules out other windows.
    for (const std::string& window : env.windows)
        (window.rfind(kGettingMasterForms, 0) == 0 ? getting : importing).push_back(window);
    ASSERT_FALSE(getting.empty());
    for (const std::string& window : getting)
        EXPECT_EQ(std::string(kGettingMasterForms) + " 2/2", window) << "the 1040 and the 1065";
    // The total stays at 2 with one step done: the skipped type is not taken off the total.
    EXPECT_EQ((std::vector<std::string>{std::string(kImportingMasterForms) + " 1/2"}), importing);
}

TEST_F(PrepImportStores, PreferencesComeOnceWhileThisYearHasNone)
{
    doImportPYPreferences(env, nullptr, Files());
    EXPECT_EQ(env.refreshes, 1);
    Tax::ClientMgrPrefsRec clientMgr;
    ASSERT_TRUE(Tax::CreateLocalDataStore(1, "test", false)->GetClientMgrPrefs(clientMgr));
    EXPECT_EQ(clientMgr.SortColumn, 4);
    EXPECT_EQ(clientMgr.SelectedType, "1040");

    // A value other than last year's 4, saved as this year's choice. Had the second call imported
    // again, the column would be back at 4 and the refresh count at 2.
    clientMgr.SortColumn = 2;
    ASSERT_TRUE(Tax::CreateLocalDataStore(2, "test", false)->SaveClientMgrPrefs(clientMgr));
    doImportPYPreferences(env, nullptr, Files());
    EXPECT_EQ(env.refreshes, 1) << "this year's preferences are kept";
    ASSERT_TRUE(Tax::CreateLocalDataStore(1, "test", false)->GetClientMgrPrefs(clientMgr));
    EXPECT_EQ(clientMgr.SortColumn, 2);
}

// ---- the import wizard ----

TEST_F(PrepImportStores, TheWizardPreviewsTheFileItWillImport)
{
    // No file chooser is given, so the wizard depends on the files it was handed.
    PrepImportWizard wizard(env, nullptr, Files());
    const Html::DataFrameFields first = wizard.initDataFrame();
    EXPECT_EQ(first.at("nextPage"), "page_review");
    EXPECT_EQ(first.at("importType"), "local");
    EXPECT_EQ(first.at("preview_practiceID"), "PR-2015-77");
    // Name and address are divided by a slash, the address parts by single spaces.
    EXPECT_EQ(first.at("preview_practiceLoc"), "Ledger & Sons / 12 Main St Springfield IL 62701");
    EXPECT_EQ(first.at("preview_prepList"), R"(["Ann B Keeper","Carl Counter"])");
    EXPECT_EQ(first.at("preview_source"), (prior / "pr15master.dat").string());

    // The import runs inside this post: the answer already carries the success page and the error
    // list, where "[]" means that nothing failed.
    const PrepImportWizard::Answer done = wizard.onPostForm({{"action", "continueImport"}});
    EXPECT_TRUE(done.keepOpen);
    EXPECT_EQ(done.fields.at("nextPage"), "page_success");
    EXPECT_EQ(done.fields.at("finishedImport"), "1");
    EXPECT_EQ(done.fields.at("importErrors"), "[]");
    EXPECT_TRUE(wizard.isFinished());
    EXPECT_FALSE(wizard.onPostForm({{"action", "finish"}}).keepOpen);
    // A local import ends without an online client to hand on.
    EXPECT_EQ(wizard.getImportClient(), nullptr);
}

TEST_F(PrepImportStores, AChosenFileIsTheOneImportedAndFailuresAreNamed)
{
    // The folder the stores know has nothing; the user picks a file elsewhere.
    const fs::path elsewhere = dir / "moved";
    fs::create_directories(elsewhere);
    // Moved and not copied, so last year's folder has no master file left and the wizard must open
    // on the page without data.
    fs::rename(prior / "pr15master.dat", elsewhere / "pr15master.dat");
    // The chooser ignores the text it is given and answers with the moved file, as if the user had
    // picked it.
    PrepImportWizard wizard(env, [&](const std::string&) { return (elsewhere / "pr15master.dat").string(); }, Files());
    EXPECT_EQ(wizard.initDataFrame().at("nextPage"), "page_nodata");
    const PrepImportWizard::Answer chosen = wizard.onPostForm({{"action", "importLocalBrowse"}});
    EXPECT_EQ(chosen.fields.at("nextPage"), "page_review");
    EXPECT_EQ(chosen.fields.at("preview_source"), (elsewhere / "pr15master.dat").string());
    const PrepImportWizard::Answer done = wizard.onPostForm({{"action", "continueImport"}});
    EXPECT_EQ(done.fields.at("finishedImport"), "1");
    std::vector<Tax::PreparerRec> preparers;
    Tax::CreateMasterDataMan(1, "test", false)->GetPreparerList(preparers);
    EXPECT_EQ(preparers.size(), 2u) << "the previewed file was imported";

    // A damaged file: the success page names what failed.
    {
        std::ofstream damaged(elsewhere / "pr15master.dat", std::ios::binary | std::ios::trunc);
        damaged << "garbage";
    }
    // This wizard starts on the damaged file itself, without browsing. This year already holds the
    // first wizard's import, and continuing is accepted all the same.
    PrepImportWizard again(env, nullptr, PriorYearFiles::Beside((elsewhere / "pr15master.dat").string()));
    again.initDataFrame();
    const PrepImportWizard::Answer failed = again.onPostForm({{"action", "continueImport"}});
    // The failure comes back as text in the answer's fields, so the page can show it.
    EXPECT_NE(failed.fields.at("importErrors").find("Could not open 2015 Preparer Data"), std::string::npos)
        << failed.fields.at("importErrors");
}

TEST_F(PrepImportStores, SkippingPreparesThisYearAndOtherPostsChangeNothing)
{
    PrepImportWizard wizard(env, nullptr, Files());
    wizard.initDataFrame();
    // Both posts return no fields and settle nothing: the skip that follows still works on the
    // same wizard.
    EXPECT_TRUE(wizard.onPostForm({}).fields.empty()) << "no action: an empty frame";
    EXPECT_TRUE(wizard.onPostForm({{"action", "other"}}).fields.empty());
    const PrepImportWizard::Answer skipped = wizard.onPostForm({{"action", "skipImport"}});
    EXPECT_EQ(skipped.fields.at("importType"), "none");
    EXPECT_EQ(skipped.fields.at("finishedImport"), "1");
    // Skipping finishes the wizard but does not mark last year as imported, and no preparer has
    // been taken over.
    EXPECT_EQ(Prefs().PriorYearImported, false);
    std::vector<Tax::PreparerRec> preparers;
    Tax::CreateMasterDataMan(1, "test", false)->GetPreparerList(preparers);
    EXPECT_TRUE(preparers.empty());

    // A failed sign-in to another account leaves the page where it was.
    const PrepImportWizard::Answer signIn = wizard.onPostForm({{"action", "importOnlineAcct"}});
    EXPECT_EQ(env.signIns, 1);
    EXPECT_EQ(wizard.importType(), PrepImportWizard::kNone);
    EXPECT_EQ(signIn.fields.at("importType"), "none");

    EXPECT_FALSE(wizard.onPostForm({{"action", "cancel"}}).keepOpen);
    // Cancelling also takes back the earlier skip: the type goes from none to no choice.
    EXPECT_EQ(wizard.importType(), PrepImportWizard::kNoChoice);
}

TEST(PrepImportPreview, ALocationWithoutANameShowsOnlyItsAddress)
{
    FakeEnvironment env;
    // A fixture made by hand inside a plain TEST. It needs a body to be a complete class, and the
    // using lines open the base's members to this test.
    struct Folder : PrepDataTest::PrepDataFolder {
        void TestBody() override {}
        using PrepDataFolder::SetUp;
        using PrepDataFolder::PathOf;
    } folder;
    // The framework calls SetUp for the fixtures it creates itself, so here the test has to.
    folder.SetUp();
    const std::string path = folder.PathOf("pr15master.dat");
    {
        // The writing store is closed at the end of its block, before the same file is opened for
        // reading.
        Tax::MasterDataLocal store(path, 2, "test", false);
        Tax::FirmLocationRec location;
        location.Addr1 = " 5 Elm ";
        location.City = "Oak";
        store.AddFirmLocation(location);
    }
    {
        Tax::MasterDataLocal store(path, 1, "test", false);
        const PrepImportWizard::PreviewData preview = PreviewOf(store);
        // The parts " 5 Elm " and "Oak" are joined with a space and trimmed at the ends only, so
        // the street's own trailing blank leaves two spaces in the middle. Without a firm name
        // there is no slash either.
        EXPECT_EQ(preview.practiceLocation, "5 Elm  Oak");
        EXPECT_TRUE(preview.preparers.empty());
    }
    PrepImportWizard wizard(env, nullptr, PriorYearFiles::Beside(path));
    EXPECT_EQ(wizard.initDataFrame().at("nextPage"), "page_nodata") << "a practice without preparers has no data";
}

// ---- the import source page ----

TEST(PrepImportSourcePage, TheTypesPostedAndWhatEachLeads)
{
    // The posted text is matched with its letter case: "Local" closes the page like "local" but
    // leaves no choice made. While offline, the last row expects the notice and no sign-in
    // attempt.
    const struct {
        const char* posted;
        bool offline;
        bool keepOpen;
        int type;
        int signIns;
        int told;
    } cases[] = {
        {"local", false, false, PrepImportSource::kLocal, 0, 0},
        {"none", false, false, PrepImportSource::kNone, 0, 0},
        {"Local", false, false, PrepImportSource::kNoChoice, 0, 0},
        // A local practice has no online account of its own: another
        // account is signed in to; it fails here, the page stays.
        {"online", false, true, PrepImportSource::kNone, 1, 0},
        {"onlineaccount", false, true, PrepImportSource::kNone, 1, 0},
        {"online", true, true, PrepImportSource::kNone, 0, 1},
    };
    for (const auto& c : cases) {
        FakeEnvironment env;
        env.offline = c.offline;
        int told = 0;
        // The callbacks are last year's storage setting, one not used here, and the notice to the
        // user. The text is checked inside the notice, which proves nothing if it is not called;
        // the count compared below covers that.
        PrepImportSource page(env, {nullptr, nullptr, [&](const std::string& text) {
                                        EXPECT_EQ(text, PrepImportSource::kOfflineText);
                                        ++told;
                                    }});
        const PrepImportSource::Answer answer = page.handlePost({{"action", "continueImport"}, {"importType", c.posted}});
        EXPECT_EQ(answer.keepOpen, c.keepOpen) << c.posted;
        EXPECT_EQ(page.getImportType(), c.type) << c.posted;
        EXPECT_EQ(env.signIns, c.signIns) << c.posted;
        EXPECT_EQ(told, c.told) << c.posted;
        EXPECT_EQ(page.getClient(), nullptr);
    }
}

TEST(PrepImportSourcePage, LastYearsStorageChoiceIsPreselectedOnlyWhenKnown)
{
    FakeEnvironment env;
    // No setting gives "unknown" and 0 gives "local"; both 1 and 7 give "online", so a value other
    // than 0 need not be exactly 1.
    for (const auto& [setting, shown] : std::vector<std::pair<std::optional<int>, std::string>>{
             {std::nullopt, "unknown"}, {0, "local"}, {1, "online"}, {7, "online"}}) {
        // The setting is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        PrepImportSource page(env, {[setting = setting] { return setting; }, nullptr, nullptr});
        const Html::DataFrameFields fields = page.initDataFrame();
        EXPECT_EQ(fields.at("pyOnline"), shown);
        EXPECT_EQ(fields.at("nextPage"), "page_type");
        // This one tells of this year's practice, which is local in the fake environment, and so
        // stays "0" even when last year's setting says online.
        EXPECT_EQ(fields.at("isOnline"), "0");
    }
    // Built without any callback: choosing local files and cancelling need none of them.
    PrepImportSource page(env, {});
    page.handlePost({{"action", "continueImport"}, {"importType", "local"}});
    // A post without an action leaves the page open even after a choice was made; the cancel that
    // follows closes it and clears that choice.
    EXPECT_TRUE(page.handlePost({}).keepOpen);
    EXPECT_FALSE(page.handlePost({{"action", "cancel"}}).keepOpen);
    EXPECT_EQ(page.getImportType(), PrepImportSource::kNoChoice);
}

}  // namespace
