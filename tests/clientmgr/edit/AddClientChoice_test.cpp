// The Add Client dialog's offer and answer: which return types it lists and
// preselects, and the code its OK gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientmgr/edit/AddClientChoice.h"

namespace {

using namespace ClientEdit;

TEST(AddClientChoice, TheListFollowsTheInstalledModulesAndTheTypeFilter)
{
    struct Case {
        const char* name;
        std::vector<int> installed;
        std::string filter;
        bool shown;
        std::vector<std::string> entries;
        int selected;
    };
    // One installed module needs no list, so nothing is shown and `selected` is -1. Entries follow
    // the form names, not the module numbers: 5, the 1041, comes right after 1, the 1040.
    // `selected` is an index into them: the filter "1120S" gives 1, a type that is not installed
    // gives -1. With all types the 1040 is preselected if it is there.
    const std::vector<Case> cases = {
        {"only the 1040", {1}, "All Return Types", false, {}, -1},
        {"1040 and 1120S, all types", {1, 2}, "All Return Types", true, {"1040 Client", "1120S Client"}, 0},
        {"filter on the 1120S", {1, 2}, "1120S", true, {"1040 Client", "1120S Client"}, 1},
        {"filter on a type not installed", {1, 2}, "1065", true, {"1040 Client", "1120S Client"}, -1},
        {"all six, all types: the 1040", {1, 2, 3, 4, 5, 6}, "All Return Types", true,
         {"1040 Client", "1041 Client", "1065 Client", "1120 Client", "1120S Client", "990 Client"}, 0},
        {"two business types, all types: the last tried", {4, 6}, "All Return Types", true,
         {"1065 Client", "990 Client"}, 1},
    };
    for (const Case& c : cases) {
        const AddClientSetup setup = MakeAddClientSetup(c.installed, c.filter, false);
        EXPECT_EQ(setup.showTypes, c.shown) << c.name;
        EXPECT_EQ(setup.entries, c.entries) << c.name;
        EXPECT_EQ(setup.selected, c.selected) << c.name;
    }
    // The last argument picks the wording of the option that opens an existing client.
    EXPECT_EQ(MakeAddClientSetup({1}, "All Return Types", true).openExistingText, "&Open 2016 Client On My Computer");
    EXPECT_EQ(MakeAddClientSetup({1}, "All Return Types", false).openExistingText, "&Open Existing 2016 Client");
    EXPECT_FALSE(MakeAddClientSetup({2, 3}, "All Return Types", false).showPdfImport) << "no 1040 module";
}

TEST(AddClientChoice, OkAnswersTheOptionsCode)
{
    struct Case {
        const char* name;
        int option;
        std::vector<int> installed;
        std::string chosen;
        int code;
    };
    // Code 0 is no answer, so the dialog stays open. An empty choice is enough when one module is
    // installed, since the type is then known without a list, but not when there are two.
    const std::vector<Case> cases = {
        {"import clients", kOptionImportClients, {1, 2}, "", kAddImportClients},
        {"import a PDF", kOptionImportPdf, {1}, "", kAddImportPdf},
        {"open existing", kOptionOpenExisting, {1}, "", kAddOpenExisting},
        {"only the 1040 installed", kOptionNewClient, {1}, "", 389},
        {"a 990 chosen", kOptionNewClient, {1, 6}, "990 Client", 3744},
        {"a 1041 chosen", kOptionNewClient, {1, 5}, "1041 Client", 463},
        {"nothing chosen stays open", kOptionNewClient, {1, 2}, "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AddClientCode(c.option, c.installed, c.chosen), c.code) << c.name;
    // The way back from code to type: 389, 392 and 3744 give 1, 2 and 6, and an answer that makes
    // no new client, such as opening an existing one, gives 0.
    EXPECT_EQ(ReturnTypeOfAddCode(389), 1);
    EXPECT_EQ(ReturnTypeOfAddCode(392), 2);
    EXPECT_EQ(ReturnTypeOfAddCode(3744), 6);
    EXPECT_EQ(ReturnTypeOfAddCode(kAddOpenExisting), 0);
}

}  // namespace
