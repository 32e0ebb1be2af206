// The pieces of the client manager view below the running program: the table
// holds only the rows the worker posted, the panel's city line, and the find
// dialog stepping through a controller's snapshot of every row.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/list/ClientListController.h"
#include "clientmgr/view/CSearchClientListDlg.h"
#include "clientmgr/view/ClientListModel.h"
#include "clientmgr/view/ClientPanel.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using ClientMgr::ClientListModel;
using ClientMgr::RowTexts;

// Turns a list of names into preference columns in the given order. An empty name keeps its place,
// so {"Client", "", "Phone"} gets the orders 1, 2 and 3.
std::vector<Tax::ClientMgrColumnRec> Columns(std::initializer_list<const char*> names)
{
    std::vector<Tax::ClientMgrColumnRec> columns;
    for (const char* name : names) {
        Tax::ClientMgrColumnRec column;
        column.Name = name;
        // The size is read before the push, so the first column gets 0 + 1 = 1.
        column.ColumnOrder = static_cast<int>(columns.size()) + 1;
        columns.push_back(column);
    }
    return columns;
}

// The base supplies PathOf for files in the test's folder. The Qt application is made once, before
// the first test, because widgets cannot be constructed without one.
class ClientListViewTest : public PrepDataTest::PrepDataFolder {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

// Rows are blank until posted, a post outside the order is dropped, and a
// new count blanks every row, so no text of an older order stays on screen.
TEST_F(ClientListViewTest, TheTableShowsOnlyPostedRowsOfTheCurrentOrder)
{
    ClientListModel model;
    model.setColumns(Columns({"Client", "", "Phone"}));
    ASSERT_EQ(model.columnCount(), 2) << "an unnamed column is not shown";
    // Sections count the shown columns: "Phone" is third in the preferences but section 1 here,
    // since the unnamed column takes no section.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Phone");

    model.setCount(3);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "");
    // With a count of 3 the valid rows are 0 to 2. Row 1 is taken, row 7 lies outside, and row 2
    // lies inside but has an empty key, so it stays blank.
    model.setRows({{1, "/c/Smith.qa6", {{"Client", "Lee Smith"}, {"Phone", "555-0101"}}},
                   {7, "/c/Far.qa6", {{"Client", "Far Away"}}},
                   {2, "", {{"Client", "No Key"}}}});
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "Lee Smith");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "555-0101");
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole).toString(), "") << "a row without its key";
    EXPECT_EQ(model.keyAt(1), "/c/Smith.qa6");
    EXPECT_EQ(model.rowOfKey("/c/Far.qa6"), -1) << "row 7 is outside the order";

    // Row 1 exists in the new order of two as well, so its blank text shows that setCount clears
    // the rows and does not just cut off the tail.
    model.setCount(2);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model.keyAt(1), "");
    model.setCount(0);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ClientListViewTest, ThePanelsCityLine)
{
    struct Case {
        const char* city;
        const char* state;
        const char* zip;
        const char* province;
        const char* foreignZip;
        const char* country;
        const char* expected;
    };
    // The domestic row puts a comma after the city and only a space before the zip, while the
    // foreign parts are joined by commas. A state alone keeps its leading comma, a city alone
    // keeps its trailing comma without a blank after it, and six empty parts give an empty line,
    // not a lone comma.
    const Case cases[] = {
        {"Springfield", "IL", "62701", "", "", "", "Springfield, IL 62701"},
        {"Toronto", "", "", "ON", "M5V 2T6", "Canada", "Toronto, ON, M5V 2T6, Canada"},
        {"", "", "", "", "", "", ""},
        {"", "IL", "", "", "", "", ", IL"},
        {"Paris", "", "", "", "", "", "Paris,"},
    };
    for (const Case& c : cases) {
        Tax::ClientRec client;
        client.setCity(c.city);
        client.setState(c.state);
        client.setZip(c.zip);
        client.setForeignProvince(c.province);
        client.setForeignZip(c.foreignZip);
        client.setForeignCountry(c.country);
        EXPECT_EQ(ClientMgr::ClientCityLine(client), c.expected) << c.city << "|" << c.country;
    }

    ClientMgr::ClientPanel panel;
    Tax::ClientRec client;
    client.setFirstName("Lee");
    client.setLastName("Smith");
    client.setPhone1("555-0101");
    client.setEmail("lee@example.com");
    panel.ShowClient(&client, true);
    panel.SetCount(4);
    // Values are looked up by the caption shown beside them; the client count has no such caption
    // here and goes by "count".
    EXPECT_EQ(panel.Value("Client:"), "Lee Smith");
    EXPECT_EQ(panel.Value("Contact Phone #1:"), "555-0101");
    EXPECT_EQ(panel.Value("Contact Email:"), "lee@example.com");
    EXPECT_EQ(panel.Value("count"), "4 Client(s)");
    panel.ShowClient(nullptr, true);
    EXPECT_EQ(panel.Value("Client:"), "") << "no selection empties the values";
}

// The find dialog over a controller whose worker the test steps: each click
// asks for every row's texts, and the answer selects the next match or says
// why there is none.
TEST_F(ClientListViewTest, FindStepsThroughEveryRowAndSaysWhenItRunsOut)
{
    const std::string listPath = PathOf("pr16client.dat");
    {
        // The store lives only in this block, so it is destroyed before the controller opens
        // stores of its own on the same path.
        Tax::ClientListDataLocal store(listPath);
        std::vector<Tax::ClientRec> clients;
        // The names are saved out of alphabetical order on purpose. Sorted by "Client" ascending
        // they become Adams 0, Jones 1, Smith 2, Smithers 3, and the row numbers expected below
        // are those of the sorted list.
        for (const char* name : {"Adams", "Smith", "Jones", "Smithers"}) {
            Tax::ClientRec client;
            client.setFileName(PathOf((std::string(name) + ".qa6").c_str()));
            client.setLastName(name);
            client.setReturnType(1);
            clients.push_back(client);
        }
        ASSERT_TRUE(store.saveAllClients(clients));
    }
    Tax::ClientMgrPrefsRec prefs;
    prefs.PrepPrefsClientMgrColumns = Columns({"Client"});
    // The sources describe an offline program: online says no and the service factory returns a
    // null pointer, so the rows come from the local file. The lambdas hold listPath and prefs by
    // reference, so both must outlive the controller; declaring them earlier ensures that.
    ClientMgr::ClientListSources sources;
    sources.online = [] { return false; };
    sources.localList = [&](Tax::ClientListDataLocal::ListFile, Tax::LockWaitPolicy policy) {
        return std::make_unique<Tax::ClientListDataLocal>(listPath, policy);
    };
    sources.service = [](const std::string&) { return std::unique_ptr<ClientMgr::ClientListService>(); };
    sources.practice = [] { return ClientMgr::DisplayPractice{}; };
    sources.preferences = [&] { return prefs; };
    sources.userIdentity = [] { return std::string("me"); };
    // With the manual worker the test decides when queued work is done, by calling runPass, so no
    // check depends on thread timing.
    ClientMgr::ClientListController controller(sources, ClientMgr::ClientListController::Worker::Manual);
    controller.setSortColumn("Client");
    controller.setSortAscending(true);
    controller.reload(true);
    controller.runPass();
    // Stops here if the list was not loaded, since the row numbers checked later would then mean
    // nothing.
    ASSERT_EQ(controller.countRows(), 4);

    ClientMgr::CSearchClientListDlg dialog;
    dialog.SetList(&controller, {"Client"});
    std::vector<int> found;
    dialog.SetFoundCallback([&](int row) { found.push_back(row); });
    // One full round of the dialog: the click makes the request, runPass lets the worker answer
    // it, and the event loop delivers the answer to the dialog. Several rounds of events leave
    // room for an event whose handling posts another.
    const auto step = [&](QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        controller.runPass();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };

    TestSupport::PromptScript prompts;
    // The capitals check that the search ignores case: "SMI" has to find Smith and Smithers.
    dialog.Edit()->setText("SMI");
    step(dialog.NextButton());
    step(dialog.NextButton());
    EXPECT_EQ(found, (std::vector<int>{2, 3})) << "Smith, then Smithers, in the list's order";
    // The last match is row 3, so a third Next finds nothing further, shows this message and does
    // not call the callback.
    prompts.Expect("Reached end of the list - No more matches!", platform::IDOK);
    step(dialog.NextButton());
    EXPECT_EQ(prompts.Pending(), 0u);
    // The failed Next leaves the position on row 3, so Previous lands on row 2 and found becomes
    // {2, 3, 2}.
    step(dialog.PreviousButton());
    EXPECT_EQ(found.back(), 2) << "backward from the last match";

    prompts.Expect("No matches found!", platform::IDOK);
    dialog.show();
    // Focus is put on the button first, so that finding it on the edit field afterwards proves the
    // dialog moved it there.
    dialog.NextButton()->setFocus();
    dialog.Edit()->setText("zz");
    step(dialog.NextButton());
    EXPECT_EQ(prompts.Pending(), 0u);
    // The three entries are those of the earlier steps; a search without a match reports no row.
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit()) << "after the message the text is ready for another try";
}

}  // namespace
