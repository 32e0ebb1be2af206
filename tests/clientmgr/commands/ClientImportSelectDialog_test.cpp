// The import selection on its real page, offscreen: names shown as text,
// the paged list and its position, the Select menu, and what OK and Cancel
// hand back to the caller.
#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "clientmgr/commands/ClientImportSelectBrowserDlg.h"
#include "html/browser/PageEnvironment.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

// Must equal the first and last name of the client that Practice adds last, joined by a space.
constexpr const char* kMarkupName = "Ann <i>Ivy</i> & \"Sons\"";

Tax::ClientRec Client(const std::string& file, const std::string& first, const std::string& last, int checkOut)
{
    Tax::ClientRec client;
    client.setFileName(file);
    client.setFirstName(first);
    client.setLastName(last);
    client.setCheckOutStatus(checkOut);
    client.setReturnType(1);
    return client;
}

// 23 clients: one whose name holds markup (listed first), then "Pat Client
// 01" to "Pat Client 22", the second of them checked out. Given unsorted.
std::vector<Tax::ClientRec> Practice()
{
    std::vector<Tax::ClientRec> clients;
    // Counts down, so the clients arrive in reverse and the page's order can come only from
    // sorting. The two-digit number makes text order equal number order, while the file names stay
    // unpadded, as in "/prior/2.qa5".
    for (int i = 22; i >= 1; --i) {
        char last[16];
        std::snprintf(last, sizeof last, "Client %02d", i);
        clients.push_back(Client("/prior/" + std::to_string(i) + ".qa5", "Pat", last, i == 2 ? 1 : 0));
    }
    // Added last but sorted first, which shifts the others down by one: Client 01 is in row 2 and
    // the checked-out Client 02 in row 3.
    clients.push_back(Client("/prior/ivy & sons.qa5", "Ann", "<i>Ivy</i> & \"Sons\"", 0));
    return clients;
}

class ClientImportSelectDialog : public ::testing::Test {
protected:
    // Qt needs its application object before any widget is made, so this runs once ahead of the
    // first dialog.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        dialog_ = new ClientMgr::ClientImportSelectBrowserDlg(Practice(), true);
        ASSERT_TRUE(dialog_->Create());
        // The page loads and fills its table asynchronously. Until its script is there the
        // expression gives an empty string, so the wait goes on and no test starts on a half-built
        // page.
        ASSERT_TRUE(WaitFor([&] {
            return Run("typeof ClientPage !== 'undefined' ? String(document.querySelectorAll('#clientRows tr').length) : ''") ==
                   "23";
        })) << "the page did not list the clients";
    }
    void TearDown() override
    {
        delete dialog_.data();
    }

    // The result comes back as text, so the scripts turn numbers and booleans into strings first,
    // and those run only for their effect end in ''.
    std::string Run(const std::string& script)
    {
        return RunScript(*dialog_->GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
    std::string Position()
    {
        return Run("['pageStartIndex','pageEndIndex','pageTotalIndex'].map(function (id) { return "
                   "document.getElementById(id).textContent; }).join(' ')");
    }
    // Previous and next as the user can press them: "-" disabled, "+" enabled.
    std::string Turns() { return Run("(prevPage.disabled ? '-' : '+') + (nextPage.disabled ? '-' : '+')"); }
    void Click(const std::string& id) { Run("document.getElementById('" + id + "').click(); ''"); }
    void PerPage(const std::string& value)
    {
        // Setting a select's value from a script raises no change event, so the event is sent by
        // hand; without it the page would not notice the new size.
        Run("var s = document.getElementById('pageSize'); s.value = '" + value +
            "'; s.dispatchEvent(new Event('change')); ''");
    }
    std::string Checked() { return Run("document.getElementById('checkedCount').textContent"); }

    // Becomes null if the dialog is destroyed elsewhere, and deleting null in TearDown does
    // nothing.
    QPointer<ClientMgr::ClientImportSelectBrowserDlg> dialog_;
    // A member, so it is ready before SetUp makes the dialog and is still there when TearDown
    // deletes it.
    BrowserTest::ProgramPageEnvironment pageEnvironment_;
};

TEST_F(ClientImportSelectDialog, NamesAreTextAndTheCheckedOutClientIsMarked)
{
    EXPECT_EQ(Run("document.title"), "Select Clients to Import");
    EXPECT_EQ(Run("document.querySelector('h3').textContent"), "Import Your 2015 Quorin Client Data");
    EXPECT_EQ(Run("document.querySelector('#clientRows tr td:nth-child(2)').textContent"), kMarkupName);
    EXPECT_EQ(Run("String(document.querySelectorAll('#clientRows i').length)"), "0") << "the name's markup is not markup";
    // The first cell holds only the tick box and has no text, which is why the joined row begins
    // with a bar.
    EXPECT_EQ(Run("Array.prototype.map.call(document.querySelectorAll('#clientRows tr:nth-child(3) td'), "
                  "function (td) { return td.textContent; }).join('|')"),
              "|Pat Client 02|1040|X");
    EXPECT_EQ(Run("document.querySelector('#clientRows tr:nth-child(2) td:nth-child(4)').textContent"), "");
}

TEST_F(ClientImportSelectDialog, PagesOfTheChosenSizeKeepTheFirstRowInView)
{
    EXPECT_EQ(Position(), "1 10 23");
    EXPECT_EQ(Turns(), "-+");
    // Rows of other pages stay in the table and are merely hidden, so the total of 23 rows waited
    // for in SetUp holds on any page.
    EXPECT_EQ(Run("String(document.querySelectorAll('#clientRows tr:not([hidden])').length)"), "10");
    Click("nextPage");
    Click("nextPage");
    EXPECT_EQ(Position(), "21 23 23");
    EXPECT_EQ(Turns(), "+-");
    EXPECT_EQ(Run("String(document.querySelectorAll('#clientRows tr:not([hidden])').length)"), "3");
    // Row 21 began the page: with 20 a page it is on the second.
    PerPage("20");
    // With 20 a page the pages are rows 1 to 20 and 21 to 23. Keeping the page number instead of
    // the row would have asked for a third page that no longer exists.
    EXPECT_EQ(Position(), "21 23 23");
    EXPECT_EQ(Turns(), "+-");
    Click("prevPage");
    EXPECT_EQ(Position(), "1 20 23");
    PerPage("0");
    EXPECT_EQ(Position(), "1 23 23") << "All";
    EXPECT_EQ(Turns(), "--");
    PerPage("10");
    EXPECT_EQ(Position(), "1 10 23");
}

TEST_F(ClientImportSelectDialog, TheSelectMenuTicksAllOrThePageAndOkHandsBackTheTickedClients)
{
    Click("okButton");
    EXPECT_EQ(Run("document.getElementById('message').textContent"), "Please select at least one client.");
    EXPECT_TRUE(dialog_->isVisible()) << "nothing ticked ends nothing";

    // The menu opens as a Bootstrap drop-down.
    Click("selectMenu");
    EXPECT_TRUE(WaitFor([&] { return Run("String(document.querySelector('.cis-select').classList.contains('open'))") == "true"; }));
    Click("selectAll");
    EXPECT_EQ(Checked(), "23");
    // Clears only the ten rows in view: 23 - 10 = 13.
    Click("clearPage");
    EXPECT_EQ(Checked(), "13");
    Click("nextPage");
    // Given from the second page, yet it clears the ticks on every page.
    Click("clearAll");
    EXPECT_EQ(Checked(), "0");
    Click("selectPage");
    EXPECT_EQ(Checked(), "10") << "rows 11 to 20";
    Click("clearAll");

    // The checked-out client and the one named with markup, ticked in the
    // other order: handed back in list order.
    Click("prevPage");
    // Row 3 is ticked before row 1, so the order checked at the end cannot be the order of the
    // clicks.
    Run("document.querySelector('#clientRows tr:nth-child(3) input').click(); "
        "document.querySelector('#clientRows tr:nth-child(1) input').click(); ''");
    EXPECT_EQ(Checked(), "2");
    EXPECT_EQ(Run("document.getElementById('okButton').textContent"), "Import 2 Clients");
    Click("okButton");
    ASSERT_TRUE(WaitFor([&] { return !dialog_->isVisible(); })) << "OK did not end the dialog";
    EXPECT_EQ(dialog_->result(), 1);
    std::vector<std::string> chosen;
    for (const Tax::ClientRec& client : dialog_->Data().getSelectedClients()) chosen.push_back(client.getFileName());
    EXPECT_EQ(chosen, (std::vector<std::string>{"/prior/ivy & sons.qa5", "/prior/2.qa5"}));
}

TEST_F(ClientImportSelectDialog, CancelEndsWithNoClients)
{
    // Everything is ticked first, so the empty selection at the end shows that Cancel discards the
    // ticks and not that there were none.
    Click("selectAll");
    Click("cancelButton");
    ASSERT_TRUE(WaitFor([&] { return !dialog_->isVisible(); })) << "Cancel did not end the dialog";
    EXPECT_EQ(dialog_->result(), 0);
    EXPECT_TRUE(dialog_->Data().getSelectedClients().empty());
}

}  // namespace
