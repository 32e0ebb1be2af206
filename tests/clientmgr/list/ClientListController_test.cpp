// The client list's model, one worker pass at a time: the rows reported
// around the visible range, the order by displayed text then key, filters
// and reloads, changes and deletions since the last read, a held or damaged
// list reported instead of an empty practice, and the online practice's
// order and texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clientmgr/list/ClientListController.h"
#include "clientmgr/list/ListClientRows.h"
#include "platform/core/SharedFile.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"
#include "tests/support/PromptScript.h"

namespace {

using ClientMgr::ClientListController;
using ClientMgr::ClientListQuery;
using ClientMgr::ClientListService;
using ClientMgr::ClientListSources;
using ClientMgr::ColumnTexts;
using ClientMgr::ListState;
using ClientMgr::ListStatus;
using ClientMgr::RowTexts;
using ClientMgr::ServiceAnswer;
using Tax::ClientListDataLocal;
using Tax::ClientRec;

// The row numbers from first up to but not including end, the same half-open form that
// setVisibleRange takes: Range(0, 3) is 0, 1, 2.
std::vector<int> Range(int first, int end)
{
    std::vector<int> rows;
    for (int row = first; row < end; ++row) rows.push_back(row);
    return rows;
}

// Appends without sorting, because the order of rows within a report is part of what the tests
// compare.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The online practice as the controller asks it, answering from tables.
struct FakeService {
    std::vector<Tax::ClientSummary> checkedOut;
    std::vector<std::string> ids;
    std::map<std::string, ColumnTexts> texts;
    std::vector<std::string> modified;
    // Every request returns this answer, while the tables are still copied out. A test can
    // therefore hand over data together with a refusal and check that the controller goes by the
    // answer.
    ServiceAnswer answer = ServiceAnswer::Ok;
    // Each text request is kept in order, so tests can see which keys were asked for and how
    // often.
    std::vector<ClientListQuery> textQueries;
    std::vector<std::string> modifiedSinceSent;
    int idRequests = 0;
};

// The controller owns and may drop each service it is given, so the handle holds just a reference.
// The tables and the recorded requests stay in the fixture's FakeService and outlast the handles.
class ServiceHandle : public ClientListService {
public:
    explicit ServiceHandle(FakeService& fake) : fake_(fake) {}
    ServiceAnswer checkedOutClients(std::vector<Tax::ClientSummary>& summaries) override
    {
        summaries = fake_.checkedOut;
        return fake_.answer;
    }
    // The ids come back as the table lists them. Filters and sort settings in the query are
    // ignored, so whatever order the controller shows is the one given here.
    ServiceAnswer clientIds(const ClientListQuery&, std::vector<std::string>& keys) override
    {
        ++fake_.idRequests;
        keys = fake_.ids;
        return fake_.answer;
    }
    ServiceAnswer modifiedClientIds(const ClientListQuery& query, std::vector<std::string>& keys,
                                    std::string& modifiedSince) override
    {
        // The stamp that came in is recorded before the new one is made from the number of
        // requests so far. The first request is thus answered with stamp1, and a following request
        // that carries it is recorded as stamp1.
        fake_.modifiedSinceSent.push_back(query.modifiedSince);
        keys = fake_.modified;
        modifiedSince = "stamp" + std::to_string(fake_.modifiedSinceSent.size());
        return fake_.answer;
    }
    ServiceAnswer clientTexts(const ClientListQuery& query, std::map<std::string, ColumnTexts>& texts) override
    {
        // Keys without an entry in the table are left out of the answer rather than returned
        // empty, which is how a client the practice sent nothing for is played.
        fake_.textQueries.push_back(query);
        for (const std::string& key : query.keys)
            if (const auto found = fake_.texts.find(key); found != fake_.texts.end()) texts[key] = found->second;
        return fake_.answer;
    }
    std::string failureText() const override { return "The practice is down."; }

private:
    FakeService& fake_;
};

class ClientListControllerTest : public PrepDataTest::PrepDataFolder {
protected:
    std::string ListPath() const { return PathOf("pr16client.dat"); }
    std::string ReturnPath(const std::string& title) const { return PathOf((title + ".qa6").c_str()); }

    // The return's path serves as the client's key in the list. All clients share the first name
    // Ann, so the Client column sorts by last name, and preparer 7 is the one that Sources()
    // knows.
    ClientRec Client(const std::string& title, const std::string& lastName, int type = 1) const
    {
        ClientRec record;
        record.setFileName(ReturnPath(title));
        record.setFirstName("Ann");
        record.setLastName(lastName);
        record.setReturnType(type);
        record.setPreparerID(7);
        return record;
    }
    // Replaces the whole list: the old file goes first, so nothing of an earlier Store call
    // remains. An assertion that fails here leaves this helper only, and the calling test runs on.
    void Store(const std::vector<ClientRec>& clients)
    {
        ClientListDataLocal store(ListPath());
        ASSERT_TRUE(store.removeClientListFile());
        ASSERT_TRUE(store.saveAllClients(clients));
    }
    // n clients c000, c001 ... whose names sort as their keys.
    void StoreMany(int n)
    {
        std::vector<ClientRec> clients;
        for (int i = 0; i < n; ++i) {
            char title[16];
            // The zero padding makes text order equal number order: c002 comes before c010, while
            // c2 would sort after c10. Row numbers in the tests can then be read as client
            // numbers.
            std::snprintf(title, sizeof title, "c%03d", i);
            clients.push_back(Client(title, title));
        }
        Store(clients);
    }

    // The callbacks capture the fixture and look at its fields when they are called, so a test may
    // change online, prefs or service after the controller is built. The controller must not
    // outlive the fixture.
    ClientListSources Sources()
    {
        ClientListSources sources;
        sources.online = [this] { return online; };
        sources.localList = [this](ClientListDataLocal::ListFile which, Tax::LockWaitPolicy policy) {
            ++opens;
            // The hook runs in the middle of a pass, after the pass has started and before the
            // list is opened. A test uses it to act while a load is under way.
            if (onOpen) onOpen();
            // The worker's wait, without its half-second sleeps.
            policy.sleep = [this](std::chrono::milliseconds) { ++waits; };
            return std::make_unique<ClientListDataLocal>(
                which == ClientListDataLocal::ListFile::Practice ? ListPath() : PathOf("pr16checkedoutclients.dat"),
                policy);
        };
        sources.service = [this](const std::string&) -> std::unique_ptr<ClientListService> {
            // A null service stands for a practice that cannot be reached, as opposed to one that
            // is reached and answers with a failure.
            if (!serviceReachable) return nullptr;
            return std::make_unique<ServiceHandle>(service);
        };
        // Only preparer 7 is in this practice. A client of another preparer has no name to show in
        // the Preparer column and can match no EFIN filter.
        sources.practice = [] {
            ClientMgr::DisplayPractice practice;
            practice.maskSsns = true;
            Tax::PreparerRec pat;
            pat.PreparerID = 7;
            pat.FullName = "Pat Preparer";
            pat.Efin = "123456";
            practice.preparers = {pat};
            return practice;
        };
        sources.preferences = [this] { return prefs; };
        // The name compared with a record's check-out owner to tell whether a return is held by
        // this user.
        sources.userIdentity = [] { return std::string("me"); };
        return sources;
    }

    void SetUp() override
    {
        // The override replaces the base version, so the folder's own setup has to be called here,
        // before anything uses PathOf.
        PrepDataFolder::SetUp();
        prefs.PrepPrefsClientMgrColumns.clear();
        // The order of these titles matters: the SortColumn preference is an index into them, so 0
        // means Client. Texts are made for these five columns and no others.
        for (const char* title : {"Client", "SSN/EIN", "Return Type", "Preparer", "Filename"}) {
            Tax::ClientMgrColumnRec column;
            column.Name = title;
            prefs.PrepPrefsClientMgrColumns.push_back(column);
        }
    }

    // With the manual worker nothing is loaded until the test calls runPass, so each step can be
    // checked between passes. The three callbacks are set before the first pass and so miss no
    // report.
    std::unique_ptr<ClientListController> Controller()
    {
        auto controller = std::make_unique<ClientListController>(Sources(), ClientListController::Worker::Manual);
        controller->setStatusCallback([this](const ListStatus& status) { statuses.push_back(status); });
        controller->setCountCallback([this](int count) { counts.push_back(count); });
        controller->setRowsCallback([this](const std::vector<RowTexts>& rows) { reports.push_back(rows); });
        return controller;
    }

    // The rows of each report since the last call.
    std::vector<std::vector<int>> Reported()
    {
        std::vector<std::vector<int>> rows;
        for (const std::vector<RowTexts>& report : reports) {
            rows.emplace_back();
            for (const RowTexts& row : report) rows.back().push_back(row.row);
        }
        // Emptying the record here lets the next call show just the reports made after this one.
        reports.clear();
        return rows;
    }
    static std::vector<std::string> Order(const ClientListController& controller)
    {
        std::vector<std::string> keys;
        for (int row = 0; row < controller.countRows(); ++row) keys.push_back(controller.getRowKey(row));
        return keys;
    }
    std::vector<std::string> Keys(std::initializer_list<const char*> titles) const
    {
        std::vector<std::string> keys;
        for (const char* title : titles) keys.push_back(ReturnPath(title));
        return keys;
    }

    bool online = false;
    bool serviceReachable = true;
    FakeService service;
    Tax::ClientMgrPrefsRec prefs;
    // Empty unless a test sets it; Sources() runs it each time a local list is opened.
    std::function<void()> onOpen;
    int opens = 0;
    // Counts the sleeps a locked list would have cost. They are skipped, so tests of a held list
    // finish at once.
    int waits = 0;
    std::vector<ListStatus> statuses;
    // One entry for each count callback, so the list also shows how many passes reported a count
    // and not just the last number.
    std::vector<int> counts;
    std::vector<std::vector<RowTexts>> reports;
};

// A visible range alone loads nothing: the pass does not even open the list. A reload without a
// range does load and count, but has no rows to report.
TEST_F(ClientListControllerTest, NothingIsReportedBeforeTheFirstReloadOrWithoutAVisibleRange)
{
    StoreMany(3);
    auto controller = Controller();
    controller->setVisibleRange(0, 10);
    controller->runPass();
    EXPECT_EQ(controller->countRows(), 0);
    EXPECT_EQ(controller->getRowKey(0), "");
    EXPECT_TRUE(counts.empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(opens, 0);

    // The pair -1, -1 means that no rows are on screen. It takes back the range set above before
    // the first reload.
    controller->setVisibleRange(-1, -1);
    controller->reload(true);
    controller->runPass();
    EXPECT_EQ(counts, std::vector<int>{3});
    EXPECT_EQ(statuses, std::vector<ListStatus>{ListStatus{}});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(controller->getRowKey(3), "");
    EXPECT_EQ(controller->getRowKey(-1), "");
}

// The rows within 5 of the visible range come first, then those within 15, with at most 40 in a
// pass. For rows 50 to 120 the first ring is 45 to 125, which is 80 rows and takes two passes. The
// wider ring adds 35 to 45 and 125 to 135, 20 rows that fit into one. Both rings are cut off at
// the ends of the list, so 3 clients give one report of 3.
TEST_F(ClientListControllerTest, RowsNearTheVisibleRangeArriveFortyAPassEachOncePerOrder)
{
    struct Case {
        int clients;
        int first;
        int end;
        std::vector<std::vector<int>> passes;
    };
    const std::vector<Case> cases = {
        {100, 0, 20, {Range(0, 25), Range(25, 35)}},
        {200, 50, 120, {Range(45, 85), Range(85, 125), Join(Range(35, 45), Range(125, 135))}},
        {3, 0, 30, {Range(0, 3)}},
    };
    for (const Case& each : cases) {
        StoreMany(each.clients);
        auto controller = Controller();
        controller->setVisibleRange(each.first, each.end);
        controller->reload(true);
        // Two passes more than the case expects. If they reported any row again, or an empty set
        // of rows, the comparison below would fail.
        for (std::size_t pass = 0; pass < each.passes.size() + 2; ++pass) controller->runPass();
        EXPECT_EQ(Reported(), each.passes) << each.clients << " clients, rows " << each.first << "-" << each.end;

        // A reload reports the rows again from the cache.
        controller->reload(false);
        controller->runPass();
        EXPECT_EQ(Reported().front(), each.passes.front());
    }
}

// The expected texts are compared as a whole map, so a column outside the preferences would fail
// the test as surely as a wrong text.
TEST_F(ClientListControllerTest, ReportedRowsCarryTheirKeyAndTheTextsOfThePreferenceColumns)
{
    ClientRec smith = Client("smith", "Smith");
    smith.setFirstName("John");
    smith.setEinSsn("123-45-6789");
    Store({smith});
    auto controller = Controller();
    controller->setVisibleRange(0, 5);
    controller->reload(true);
    controller->runPass();
    ASSERT_EQ(reports.size(), 1u);
    const ColumnTexts texts = {{"Client", "John Smith"},
                               {"SSN/EIN", "***-**-6789"},
                               {"Return Type", "1040"},
                               {"Preparer", "Pat Preparer"},
                               {"Filename", ReturnPath("smith")}};
    EXPECT_EQ(reports[0], (std::vector<RowTexts>{{0, ReturnPath("smith"), texts}}));
    EXPECT_EQ(controller->getCellText(ReturnPath("smith"), "Client"), "John Smith");
    // A column that is not among the preferences and a client that is not in the list both give an
    // empty text rather than an error.
    EXPECT_EQ(controller->getCellText(ReturnPath("smith"), "Notes"), "");
    EXPECT_EQ(controller->getCellText(ReturnPath("nobody"), "Client"), "");
    EXPECT_EQ(controller->findRow(ReturnPath("smith")), 0);
    // Looking up a key respects case, unlike the sorting of keys, which the next test shows to
    // ignore it.
    EXPECT_EQ(controller->findRow(ReturnPath("SMITH")), -1);
    EXPECT_EQ(controller->countColumns(), 5);
}

// Case is ignored in texts and in keys: adams comes before Baker, and A-jones before adams. The
// two clients named Jones have equal texts, so their keys decide, and descending order turns that
// tie round as well.
TEST_F(ClientListControllerTest, TheOrderFollowsTheSortTextThenTheKeyAndDescendingReversesBoth)
{
    Store({Client("b-jones", "Jones"), Client("A-jones", "Jones"), Client("adams", "adams", 2),
           Client("Zed", "Baker", 3)});
    auto controller = Controller();
    struct Case {
        const char* column;
        bool ascending;
        std::vector<std::string> order;
    };
    // Return Type is sorted by its displayed text and not by its number: Zed of type 3 comes
    // before adams of type 2, whose text is 1120S.
    const std::vector<Case> cases = {
        {"Client", true, Keys({"adams", "Zed", "A-jones", "b-jones"})},
        {"Client", false, Keys({"b-jones", "A-jones", "Zed", "adams"})},
        {"Return Type", true, Keys({"A-jones", "b-jones", "Zed", "adams"})},
        // No such column: every text is empty, so the key decides.
        {"Nope", true, Keys({"A-jones", "adams", "b-jones", "Zed"})},
        {"E-File Status", false, Keys({"Zed", "b-jones", "adams", "A-jones"})},
    };
    for (const Case& each : cases) {
        // One controller serves all the cases. A new sort setting takes effect through the reload,
        // which does not need to clear what was already read.
        controller->setSortColumn(each.column);
        controller->setSortAscending(each.ascending);
        controller->reload(false);
        controller->runPass();
        EXPECT_EQ(Order(*controller), each.order) << each.column << (each.ascending ? " up" : " down");
    }
}

// Setting a filter only records it, and the order stays until a reload is run. The three filters
// are tried in turn, each narrowing by what the test has set up to that point.
TEST_F(ClientListControllerTest, FiltersNarrowTheOrderAtTheNextReload)
{
    ClientRec other = Client("other", "Other");
    other.setPreparerID(8);
    Store({Client("smith", "Smith"), Client("corp", "Corp", 2), other});
    auto controller = Controller();
    controller->setSortAscending(true);
    controller->reload(true);
    controller->runPass();
    ASSERT_EQ(controller->countRows(), 3);

    controller->setReturnTypeFilter(1);
    controller->runPass();
    EXPECT_EQ(controller->countRows(), 3) << "before the reload";
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(Order(*controller), Keys({"other", "smith"}));

    controller->setPreparerFilter(7);
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(Order(*controller), Keys({"smith"}));

    // The values 0 and -1 take the earlier two filters away again, so the last step tests the EFIN
    // alone.
    controller->setReturnTypeFilter(0);
    controller->setPreparerFilter(-1);
    controller->setEfinFilter("123456");
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(Order(*controller), Keys({"corp", "smith"})) << "preparer 8 is not in the practice";
    // Four counts for five passes: the pass run after the filter was set but before the reload
    // reported none.
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 2}));
}

// The list file is changed behind the controller's back, and a reload that does not clear has to
// pick up the deletion, the new name and the added client.
TEST_F(ClientListControllerTest, ChangesAndDeletionsSinceTheLastReadReachTheOrderAndTheTexts)
{
    Store({Client("adams", "Adams"), Client("baker", "Baker"), Client("clark", "Clark")});
    auto controller = Controller();
    controller->setSortAscending(true);
    controller->setVisibleRange(0, 3);
    controller->reload(true);
    controller->runPass();
    // Makes sure that the texts are already cached. Without that, the empty text for baker at the
    // end would prove nothing about the cache letting go of it.
    ASSERT_EQ(controller->getCellText(ReturnPath("baker"), "Client"), "Ann Baker");
    {
        ClientListDataLocal store(ListPath());
        ASSERT_TRUE(store.deleteClient(ReturnPath("baker")));
        // The renamed record keeps its path and so its key, which makes it a change to clark and
        // not a new client. Ann Aaron then sorts before Ann Adams, and clark moves from the last
        // row to the first.
        ClientRec renamed = Client("clark", "Aaron");
        ASSERT_TRUE(store.updateClient(renamed));
        ClientRec added = Client("dunn", "Dunn");
        ASSERT_TRUE(store.insertClient(added));
    }
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(Order(*controller), Keys({"clark", "adams", "dunn"}));
    EXPECT_EQ(controller->getCellText(ReturnPath("baker"), "Client"), "");
    EXPECT_EQ(controller->getCellText(ReturnPath("clark"), "Client"), "Ann Aaron");
    EXPECT_EQ(controller->getCellText(ReturnPath("dunn"), "Client"), "Ann Dunn");
}

// A request for all texts is answered from the order of the latest reload. When a second reload is
// asked for during the first one's load, the first order is still shown, but the answer waits for
// the pass that carries out the second.
TEST_F(ClientListControllerTest, AReloadAskedDuringALoadKeepsAllTextsWaitingForItsOrder)
{
    StoreMany(3);
    auto controller = Controller();
    controller->setSortAscending(true);
    std::vector<std::vector<RowTexts>> answers;
    // Asked before anything is loaded: the request is kept and not answered with an empty list.
    controller->requestAllTexts([&](std::vector<RowTexts> rows) { answers.push_back(std::move(rows)); });
    controller->reload(true);
    // The user-interface thread asks again while the worker reads.
    onOpen = [&] {
        onOpen = nullptr;
        controller->reload(false);
    };
    controller->runPass();
    EXPECT_EQ(controller->countRows(), 3) << "the first order is installed";
    EXPECT_EQ(counts, std::vector<int>{3});
    EXPECT_TRUE(answers.empty()) << "but it is not the order asked for last";
    controller->runPass();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 3u);
    EXPECT_EQ(answers[0][1].row, 1);
    EXPECT_EQ(answers[0][1].key, ReturnPath("c001"));
    EXPECT_EQ(answers[0][1].texts.at("Client"), "Ann c001");
    EXPECT_TRUE(reports.empty()) << "all texts are no rows report";
}

// While another writer holds the file, the pass gives up after its waits, reports Held and leaves
// the rows already loaded in place. No prompt is shown.
TEST_F(ClientListControllerTest, AHeldListIsReportedWithoutAskingAndKeepsItsRows)
{
    StoreMany(3);
    TestSupport::PromptScript prompts;
    auto controller = Controller();
    controller->reload(true);
    controller->runPass();
    ASSERT_EQ(controller->countRows(), 3);

    platform::SharedFile writer;
    // Opened so that others can neither read nor write, which is what makes the controller's next
    // open fail until Close.
    ASSERT_EQ(writer.Open(ListPath(), platform::FileAccess::ReadWrite, platform::ShareMode::DenyReadWrite),
              platform::FileError::None);
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(controller->status().state, ListState::Held);
    EXPECT_EQ(statuses.back().state, ListState::Held);
    EXPECT_EQ(counts.back(), 3);
    EXPECT_EQ(controller->countRows(), 3);
    // The first load met no lock and did not wait, so all 62 belong to the held pass. At half a
    // second each they would have taken about 31 seconds.
    EXPECT_EQ(waits, 62);
    EXPECT_TRUE(prompts.Prompts().empty());

    // Held is not a lasting state: once the writer is closed, an ordinary reload brings the status
    // back to its default.
    writer.Close();
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(statuses.back(), ListStatus{});
}

// No rows were loaded before the failure, so the count is 0, just as for a practice without
// clients. The Failed state and a text that names the file are what tell the two apart.
TEST_F(ClientListControllerTest, ADamagedListShowsItsFailureNotAnEmptyPractice)
{
    StoreMany(3);
    std::filesystem::resize_file(ListPath(), 100);
    TestSupport::PromptScript prompts;
    auto controller = Controller();
    controller->reload(true);
    controller->runPass();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].state, ListState::Failed);
    EXPECT_NE(statuses[0].text.find(ListPath()), std::string::npos) << statuses[0].text;
    EXPECT_EQ(counts, std::vector<int>{0});
    EXPECT_TRUE(prompts.Prompts().empty()) << "the worker never prompts";
}

// A local return counts as mine when its record is checked out and the owner equals the user's
// identity. Before the first load nothing is known, so the answer is false even for a return this
// user holds.
TEST_F(ClientListControllerTest, ALocalReturnIsMineWhenThisUserHoldsIt)
{
    ClientRec mine = Client("mine", "Mine");
    mine.setCheckOutStatus(1);
    mine.setCheckOutOwner("me");
    ClientRec theirs = Client("theirs", "Theirs");
    theirs.setCheckOutStatus(1);
    theirs.setCheckOutOwner("ann");
    Store({mine, theirs});
    auto controller = Controller();
    EXPECT_FALSE(controller->isCheckedOutToMe(ReturnPath("mine")));
    controller->reload(true);
    controller->runPass();
    EXPECT_TRUE(controller->isCheckedOutToMe(ReturnPath("mine")));
    EXPECT_FALSE(controller->isCheckedOutToMe(ReturnPath("theirs")));
}

// ListClientRows needs no controller, worker or visible range: it takes filter and order from the
// preferences and returns every matching row at once.
TEST_F(ClientListControllerTest, TheWholeListFollowsThePreferencesFilterAndOrder)
{
    Store({Client("adams", "Adams"), Client("corp", "Corp", 2), Client("baker", "Baker")});
    // The preference holds the type's displayed name. 1040 is type 1, so corp of type 2 drops out,
    // and the descending order puts baker before adams.
    prefs.SelectedType = "1040";
    prefs.SortColumn = 0;
    prefs.SortAscending = 0;
    // Starts out as a failure, so the check below passes only if the call really sets the status.
    ListStatus status{ListState::Failed, "unset"};
    const std::vector<RowTexts> rows = ClientMgr::ListClientRows(Sources(), &status);
    EXPECT_EQ(status, ListStatus{});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, ReturnPath("baker"));
    EXPECT_EQ(rows[0].texts.at("Client"), "Ann Baker");
    EXPECT_EQ(rows[1].row, 1);
    EXPECT_EQ(rows[1].texts.at("Return Type"), "1040");

    // A sort column beyond the columns keeps the order by client.
    prefs.SortColumn = 40;
    prefs.SortAscending = 1;
    prefs.SelectedType = "All Return Types";
    std::vector<std::string> keys;
    for (const RowTexts& row : ClientMgr::ListClientRows(Sources())) keys.push_back(row.key);
    EXPECT_EQ(keys, Keys({"adams", "baker", "corp"}));

    // A list that cannot be read also comes back as no rows, so a caller has to look at the status
    // to tell it from an empty practice.
    std::filesystem::resize_file(ListPath(), 100);
    EXPECT_TRUE(ClientMgr::ListClientRows(Sources(), &status).empty());
    EXPECT_EQ(status.state, ListState::Failed);
}

class OnlineListTest : public ClientListControllerTest {
protected:
    void SetUp() override
    {
        ClientListControllerTest::SetUp();
        online = true;
        // The ids are in neither rising nor falling order, so the tests can tell the practice's
        // own order from one the controller might have sorted.
        service.ids = {Tax::MakeOnlineClientKey(9), Tax::MakeOnlineClientKey(5), Tax::MakeOnlineClientKey(7)};
        service.texts[Tax::MakeOnlineClientKey(9)] = {{"Client", "Zed Nine"}, {"Refund", ""}};
        service.texts[Tax::MakeOnlineClientKey(5)] = {{"Client", "Server Five"}, {"File Status", "Checked Out"}};
        // Client 5 is checked out to this preparer and held here.
        service.checkedOut = {{Tax::OnlineReturnPath("5", 1), "Five", 1}};
        ClientRec copy;
        copy.setFileName(Tax::OnlineReturnPath("5", 1));
        copy.setFirstName("Local");
        copy.setLastName("Five");
        copy.setReturnType(1);
        // Client 9 has a record in the local file of checked-out clients but is missing from the
        // service's list of them. The record must therefore not be used.
        ClientRec stale;
        stale.setFileName(Tax::OnlineReturnPath("9", 1));
        stale.setLastName("Stale Nine");
        stale.setReturnType(1);
        ClientListDataLocal checkedOut(PathOf("pr16checkedoutclients.dat"));
        EXPECT_TRUE(checkedOut.saveAllClients({copy, stale}));
    }
};

// Texts come from the service and are then completed for the list, and for a client checked out to
// this user the local copy's texts are laid over them.
TEST_F(OnlineListTest, ThePracticesOrderAndTextsFinishedWithTheCheckedOutCopy)
{
    auto controller = Controller();
    controller->setVisibleRange(0, 3);
    controller->reload(true);
    controller->runPass();
    EXPECT_EQ(Order(*controller), service.ids);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].size(), 3u);
    const ColumnTexts nine = {{"Client", "Zed Nine"}, {"Refund", "N/A"}, {"Filename", Tax::MakeOnlineClientKey(9)}};
    EXPECT_EQ(reports[0][0].texts, nine) << "a copy no longer checked out to me is not used";
    // Client and Return Type come from the local copy, replacing Server Five. File Status stays as
    // the service sent it, and Filename is the online key and not the path of the copy.
    const ColumnTexts& five = reports[0][1].texts;
    EXPECT_EQ(five.at("Client"), "Local Five");
    EXPECT_EQ(five.at("Return Type"), "1040");
    EXPECT_EQ(five.at("File Status"), "Checked Out");
    EXPECT_EQ(five.at("Filename"), Tax::MakeOnlineClientKey(5));
    // Nothing is filled in for a client without an answer, not even the Filename that the others
    // get from their key.
    EXPECT_EQ(reports[0][2].texts, ColumnTexts{}) << "the practice sent nothing for client 7";
    ASSERT_EQ(service.textQueries.size(), 1u);
    EXPECT_EQ(service.textQueries[0].keys, service.ids);
    EXPECT_TRUE(controller->isCheckedOutToMe(Tax::MakeOnlineClientKey(5)));
    EXPECT_FALSE(controller->isCheckedOutToMe(Tax::MakeOnlineClientKey(9)));

    // Rows stay reported until the next reload: client 7 is not asked again.
    controller->setVisibleRange(0, 3);
    controller->runPass();
    // The empty answer for client 7 counts as reported, so setting the same range again sends no
    // further request.
    EXPECT_EQ(service.textQueries.size(), 1u);
}

// The service is asked which clients changed since the stamp it gave last, and only their texts
// are dropped. Client 5 keeps its cached texts, so the second request names 9 and 7 alone.
TEST_F(OnlineListTest, ModifiedClientsLoseTheirTextsAndTheStampTravels)
{
    auto controller = Controller();
    controller->setVisibleRange(0, 3);
    controller->reload(true);
    controller->runPass();
    service.texts[Tax::MakeOnlineClientKey(9)]["Client"] = "Renamed Nine";
    service.modified = {Tax::MakeOnlineClientKey(9)};
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(controller->getCellText(Tax::MakeOnlineClientKey(9), "Client"), "Renamed Nine");
    // Client 7, never sent, is asked for again after the reload.
    EXPECT_EQ(service.textQueries.back().keys,
              (std::vector<std::string>{Tax::MakeOnlineClientKey(9), Tax::MakeOnlineClientKey(7)}));
    // The first load has no stamp and sends an empty one. The second sends back stamp1, which the
    // first answer supplied.
    EXPECT_EQ(service.modifiedSinceSent, (std::vector<std::string>{"", "stamp1"}));
    controller->reload(true);
    controller->runPass();
    EXPECT_EQ(service.modifiedSinceSent.back(), "") << "a clearing reload forgets the stamp";
}

// Three failures follow a good load, and the three rows stay through all of them. Each failure
// ends in a status of its own: a sign-in request without text, the service's failure text, and a
// text made without a service.
TEST_F(OnlineListTest, ARefusedSessionAndAnUnreachablePracticeAreReportedNotEmptied)
{
    auto controller = Controller();
    controller->reload(true);
    controller->runPass();
    ASSERT_EQ(controller->countRows(), 3);

    service.answer = ServiceAnswer::SignInNeeded;
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(statuses.back(), (ListStatus{ListState::SignInNeeded, ""}));
    EXPECT_EQ(controller->countRows(), 3);

    service.answer = ServiceAnswer::Failed;
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(statuses.back(), (ListStatus{ListState::Failed, "The practice is down."}));

    // No service exists to ask for a failure text, so the test requires only that some text is
    // there.
    serviceReachable = false;
    controller->reload(false);
    controller->runPass();
    EXPECT_EQ(statuses.back().state, ListState::Failed);
    EXPECT_FALSE(statuses.back().text.empty());
    // Each of the four passes reported its count, and none of the failed ones reported 0.
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 3, 3}));
}

}  // namespace
