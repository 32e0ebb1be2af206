// The client list's context menu as a right click builds it: the client
// commands, then the practice's master data and printing in sub-menus, each
// item carrying its command; the program's answer for a command greys it or
// takes it out.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <functional>
#include <string>
#include <vector>

#include "clientmgr/view/ClientContextMenu.h"
#include "foundation/constants/CommandIds.h"
#include "tests/support/MenuLetters.h"
#include "tests/support/QtApp.h"

namespace {

using ClientMgr::ItemState;
using platform::ui::CommandId;

// The action reached by the item texts of `path`, sub-menu by sub-menu; null
// when one is missing.
QAction* Find(const QMenu& menu, const std::vector<std::string>& path, std::size_t at = 0)
{
    // Each call settles one level of the path, and the recursion goes on with the next one. The
    // first item with the wanted text decides; a later item with the same text is not tried.
    for (QAction* action : menu.actions()) {
        // The text is compared with its ampersands, so a path must spell each item just as the
        // menu was built, as in P&rint.
        if (action->isSeparator() || action->text().toStdString() != path[at]) continue;
        // The last step of the path may itself be a sub-menu; its action is returned like that of
        // any other item.
        if (at + 1 == path.size()) return action;
        // An item without a sub-menu ends the search with null when the path still has steps left.
        return action->menu() != nullptr ? Find(*action->menu(), path, at + 1) : nullptr;
    }
    return nullptr;
}

std::vector<std::string> Texts(const QMenu& menu)
{
    std::vector<std::string> texts;
    // A separator is written as a dash, so one list shows the items, their order and their
    // grouping. Sub-menus are not entered; each appears by its own title.
    for (const QAction* action : menu.actions()) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

class ClientContextMenuTest : public ::testing::Test {
protected:
    // Qt needs its application object before a widget such as QMenu is made, and this runs ahead
    // of the first test's fixture.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void Fill(const std::function<ItemState(CommandId)>& state)
    {
        // The callback notes the command and does not run it, so a test can trigger an item and
        // read what it stood for. It captures the fixture, which also owns the menu, so it is not
        // called after the fixture has gone.
        ClientMgr::FillClientContextMenu(menu, state, [this](CommandId id) { ran.push_back(id); });
    }

    // GoogleTest makes a new fixture for each test, so every Fill here starts on an empty menu.
    QMenu menu;
    std::vector<CommandId> ran;
};

TEST_F(ClientContextMenuTest, TheTopLevelHoldsTheClientCommandsAndTheTwoSubMenus)
{
    Fill([](CommandId) { return ItemState::Enabled; });
    // Thirteen entries are expected, four of them separators. Master Information and Print take
    // one entry each, whatever they hold.
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"&Add Client", "&Open Client Return",
                                                     "&Edit Client(s) Information", "&Delete Client(s)", "-",
                                                     "Check O&ut Return(s)", "Check I&n Return(s)", "-",
                                                     "Ma&ster Information", "-", "P&rint", "-",
                                                     "Preparer Pre&ferences"}));
}

// The keyboard chooses each item by a letter of its own, in every sub-menu
// (Master Information once had P for Practice and for Preparers).
TEST_F(ClientContextMenuTest, EachItemHasALetterOfItsOwn)
{
    Fill([](CommandId) { return ItemState::Enabled; });
    std::string faults;
    // The faults are gathered into one string, one to a line, so a failing comparison with the
    // empty string prints the whole set at once. The letter is the one after the ampersand: r in
    // P&reparers, since P already belongs to Practice.
    for (const std::string& fault : TestSupport::MenuLetterFaults(menu, "client menu")) faults += fault + "\n";
    EXPECT_EQ(faults, "");
}

// Each sub-menu item runs the program's own command of that name.
TEST_F(ClientContextMenuTest, EverySubMenuItemRunsItsCommand)
{
    // Nothing is greyed or removed here, so each path below must lead to an item that can be
    // triggered.
    Fill([](CommandId) { return ItemState::Enabled; });
    namespace P = ProgramCommand;
    const struct {
        // The path runs from the top level down, and the deepest ones have four steps, such as
        // Print, Reports, Billing, All. Changing a title or moving its ampersand breaks the paths
        // that go through it.
        std::vector<std::string> path;
        CommandId id;
    } cases[] = {
        {{"Ma&ster Information", "&Practice"}, P::MasterPractice},
        {{"Ma&ster Information", "P&reparers"}, P::Preparers},
        {{"Ma&ster Information", "&Client Status"}, P::MasterClientStatus},
        {{"Ma&ster Information", "&Security"}, P::MasterSecurity},
        {{"Ma&ster Information", "&Directories"}, P::MasterDirectories},
        {{"Ma&ster Information", "&General"}, P::MasterGeneral},
        {{"Ma&ster Information", "&Master Form Data", "&990 - Exempt Organization"}, P::MasterFormData990},
        {{"Ma&ster Information", "&Master Form Data", "10&40 - Individual"}, P::MasterFormData1040},
        {{"Ma&ster Information", "&Master Form Data", "104&1 - Estates and Trusts"}, P::MasterFormData1041},
        {{"Ma&ster Information", "&Master Form Data", "10&65 - Partnership"}, P::MasterFormData1065},
        {{"Ma&ster Information", "&Master Form Data", "11&20 - C Corporation"}, P::MasterFormData1120},
        {{"Ma&ster Information", "&Master Form Data", "1120&S - S Corporation"}, P::MasterFormData1120S},
        {{"Ma&ster Information", "C&opy Master Form Data to Client(s)"}, P::CopyMasterFormData},
        {{"P&rint", "&Returns"}, P::PrintClientReturns},
        {{"P&rint", "&Organizers"}, P::ClientOrganizer},
        {{"P&rint", "&Consent Forms"}, P::PrintConsentForms},
        {{"P&rint", "&Labels", "&Client Labels"}, P::ClientLabels},
        {{"P&rint", "&Labels", "&Preparer Labels"}, P::PreparerLabels},
        {{"P&rint", "&Labels", "&Other Labels"}, P::OtherLabels},
        {{"P&rint", "Blan&k Forms"}, P::PrintBlankForms},
        {{"P&rint", "Re&ports", "&Adjusted Gross Income"}, P::ClientReportAdjustedGrossIncome},
        {{"P&rint", "Re&ports", "Ave&rage Client Fees"}, P::ClientReportAverageFees},
        {{"P&rint", "Re&ports", "&Billing", "&All"}, P::ClientReportAllBilling},
        {{"P&rint", "Re&ports", "&Billing", "&Paid"}, P::ClientReportPaidBilling},
        {{"P&rint", "Re&ports", "&Billing", "&Unpaid"}, P::ClientReportUnpaidBilling},
        {{"P&rint", "Re&ports", "Client &Manager"}, P::ClientReportClientManager},
        {{"P&rint", "Re&ports", "&Contact List"}, P::ClientReportContactList},
        {{"P&rint", "Re&ports", "Mailing &List"}, P::ClientReportMailingList},
        {{"P&rint", "Re&ports", "&Practice Summary"}, P::ClientReportPracticeSummary},
        {{"P&rint", "Re&ports", "&Self Employment"}, P::ClientReportSelfEmployment},
        {{"P&rint", "Re&ports", "&Update Summary"}, P::RefundChangedReport},
        {{"P&rint", "Re&ports", "2017 &Federal Estimated Tax Payments"}, P::ClientReportEstimatedPayments},
        {{"P&rint", "Re&ports", "Custom R&eporting..."}, P::ClientReportCustom},
    };
    for (const auto& c : cases) {
        // A failure is reported with the item's own text, the last step of its path, which tells
        // the cases of the loop apart.
        SCOPED_TRACE(c.path.back());
        QAction* action = Find(menu, c.path);
        // The action is used just below, so a missing item has to stop the test here.
        ASSERT_NE(action, nullptr);
        // Emptied for each case, so the comparison sees the commands of this one trigger.
        ran.clear();
        action->trigger();
        // Comparing with a list of one checks three things: the command ran, it ran once, and no
        // other ran with it.
        EXPECT_EQ(ran, std::vector<CommandId>{c.id});
    }
}

// The program's answer is asked of every command, nested ones too: a
// greyed item stays, a removed one goes.
TEST_F(ClientContextMenuTest, TheProgramsAnswerGreysOrRemovesAnItem)
{
    Fill([](CommandId id) {
        // One removed item sits in a sub-menu and the other a level deeper, which shows that the
        // answer is asked for at both depths.
        if (id == ProgramCommand::MasterSecurity || id == ProgramCommand::MasterFormData990) return ItemState::Removed;
        // The greyed pair likewise has one item at the top level and one inside Print, Labels.
        if (id == ClientMgrCommand::OpenClient || id == ProgramCommand::OtherLabels) return ItemState::Disabled;
        return ItemState::Enabled;
    });
    EXPECT_EQ(Find(menu, {"Ma&ster Information", "&Security"}), nullptr);
    EXPECT_EQ(Find(menu, {"Ma&ster Information", "&Master Form Data", "&990 - Exempt Organization"}), nullptr);
    // The neighbour is still found, so the null result for 990 comes from the item itself and not
    // from a lost sub-menu.
    ASSERT_NE(Find(menu, {"Ma&ster Information", "&Master Form Data", "10&40 - Individual"}), nullptr);
    // Found first and then tested for being greyed: a greyed item must stay in the menu, and a
    // null action could not be asked.
    ASSERT_NE(Find(menu, {"&Open Client Return"}), nullptr);
    EXPECT_FALSE(Find(menu, {"&Open Client Return"})->isEnabled());
    ASSERT_NE(Find(menu, {"P&rint", "&Labels", "&Other Labels"}), nullptr);
    EXPECT_FALSE(Find(menu, {"P&rint", "&Labels", "&Other Labels"})->isEnabled());
    // The neighbour in the same sub-menu stays enabled, so greying one label does not spread to
    // the others.
    EXPECT_TRUE(Find(menu, {"P&rint", "&Labels", "&Client Labels"})->isEnabled());
}

}  // namespace
