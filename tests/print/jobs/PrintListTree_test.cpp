// The filing page's print list over the stand-in 1040 modules: the groups
// and labels the tree builds, the node values and how posted ones read
// back, the element's data, and printing the posted nodes in node order.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "efile/manager/QuorinTransactionManager.h"
#include "modules/host/CTaxModule.h"
#include "print/center/PrintListTree.h"
#include "print/jobs/PrintListRecords.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/print/jobs/QueuedItems.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using PrintCenter::PrintListNode;
using PrintCenter::PrintListTree;
using Texts = std::vector<std::string>;

// Fixture for the print list tests: a fresh module host for each test, with the fake services
// declared first so that they outlast it. Trees are built in the tests, after the return has been
// given its forms.
class PrintListTreeTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        if (!real.Loaded())
            GTEST_SKIP() << "the stand-in 1040 modules are not built";
    }
    // The nodes of one group as the values a page would post, so that module, kind, label and
    // target are compared in a single text. at() throws for a missing group, which fails the test
    // instead of reading past the end.
    Texts Values(const PrintListTree& tree, std::size_t group)
    {
        Texts values;
        for (const PrintListNode& node : tree.Groups().at(group).second)
            values.push_back(PrintListTree::EncodeItem(node));
        return values;
    }

    TestSupport::FakeAppServices services;
    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040()};
    PrintJobs::Environment environment;
    fs::path folder = TestSupport::MakeTempDir("printlist");
};

// Regression: a return that takes the standard deduction listed Schedule A
// among what it files; a form lists once the return has it.
TEST_F(PrintListTreeTest, WithoutASubmittedFederalItemTheFederalReturnItemsFormTheirOwnGroup)
{
    const PrintListTree standard(&real.host, PrintListTree::kEfileLayout);
    // Asserted, not just expected, because the next line indexes the group directly.
    ASSERT_EQ(standard.Groups().size(), 1u);
    EXPECT_EQ(standard.Groups()[0].first, "Federal Return");
    // A value reads as module, kind, label, target. Kind 1 names a form and kind 3 a command, so
    // "PrintW2s" is no form name and lists although this test adds no W-2.
    EXPECT_EQ(Values(standard, 0), (Texts{"|FEDERAL|1|Form 1040|USF1040", "|FEDERAL|3|Forms W-2|PrintW2s"}));

    real.AddFederalCopy("USSCHA");
    const PrintListTree itemized(&real.host, PrintListTree::kEfileLayout);
    EXPECT_EQ(Values(itemized, 0), (Texts{"|FEDERAL|1|Form 1040|USF1040", "|FEDERAL|1|Schedule A|USSCHA",
                                          "|FEDERAL|3|Forms W-2|PrintW2s"}));
    EXPECT_TRUE(PrintListTree(&real.host, 2).Groups().empty()) << "other modes build an empty tree";
}

// The groups now come from the submitted modules in the transaction record, and the order is
// checked both in the tree and on the comparison function itself.
TEST_F(PrintListTreeTest, SubmittedReturnsListFederalFirstWhateverTheRecordsOrder)
{
    Quorin::QuorinTransactionManager record(&real.host);
    const auto item = [&](const char* name, int returnType) {
        return std::make_unique<Quorin::QuorinTransactionModule>(&real.host, name, returnType, 0, 0u, "", 0);
    };
    // New York's return is part of the return, with its forms.
    real.host.FindModule("NY")->SetActive(1);
    // Added in the wrong order on purpose, with an unknown name in the middle. The record calls
    // the federal module "FED", while the node values use the module's own name, "FEDERAL".
    record.AddModule(item("NY", 1));
    record.AddModule(item("NOSUCH", 1));
    record.AddModule(item("FED", 0));
    real.host.SetTransactionManager(&record);
    const PrintListTree tree(&real.host, PrintListTree::kEfileLayout);
    // The host holds a plain pointer to the local record, so it is taken back as soon as the tree
    // is built. The ASSERT after it may leave the function, and the host outlives the record.
    real.host.SetTransactionManager(nullptr);
    ASSERT_EQ(tree.Groups().size(), 2u) << "an unknown module lists nothing";
    EXPECT_EQ(tree.Groups()[0].first, "Federal Return");
    EXPECT_EQ(Values(tree, 0), (Texts{"|FEDERAL|1|Form 1040|USF1040", "|FEDERAL|3|Forms W-2|PrintW2s"}))
        << "the federal items of the federal submission's group the return has";
    EXPECT_EQ(tree.Groups()[1].first, "New York Return");
    EXPECT_EQ(Values(tree, 1), (Texts{"|NY|1|Form IT-201|NYIT201", "|NY|3|New York e-file forms|PrintEFileForms"}))
        << "New York's items of its submission's group";

    CTaxModule* federal = real.host.GetFederalModule();
    CTaxModule* ny = real.host.FindModule("NY");
    CTaxModule* ca = real.host.FindModule("CA");
    // The comparison says whether the first pair sorts before the second: federal ahead of any
    // state, then states by title, then the return type within one module. Each pair is also asked
    // in reverse where an answer of true both ways would break a sort.
    EXPECT_TRUE(PrintListTree::CompareModules(federal, 1, ny, 1));
    EXPECT_FALSE(PrintListTree::CompareModules(ny, 1, federal, 1));
    EXPECT_TRUE(PrintListTree::CompareModules(ca, 1, ny, 1)) << "California's title before New York's";
    EXPECT_TRUE(PrintListTree::CompareModules(ny, 1, ny, 13)) << "the return before its estimated payments";
    EXPECT_FALSE(PrintListTree::CompareModules(ny, 13, ny, 1));
}

// Mode 0 starts with an empty tree, so the groups come from AddItem alone. A group is placed where
// its first item was added, and later items join it without moving it.
TEST_F(PrintListTreeTest, ItemsWithoutALabelAreNamedByKindAndGroupsKeepTheirFirstPlace)
{
    real.AddFederalCopy("USDW2");
    PrintListTree tree(&real.host, 0);
    CTaxModule* federal = real.host.GetFederalModule();
    tree.AddItem("New York Return", federal, {4, 0, "", "ignored"});
    tree.AddItem("Federal Return", federal, {1, 0, "", "USDW2"});
    tree.AddItem("New York Return", federal, {2, 0, "", "page.htm"});
    tree.AddItem("Federal Return", federal, {1, 0, "", "USNOFORM"});
    ASSERT_EQ(tree.Groups().size(), 2u);
    EXPECT_EQ(tree.Groups()[0].first, "New York Return");
    // Indexes without a bounds check, so the group count is asserted first.
    const auto label = [&](std::size_t group, std::size_t node) { return tree.Groups()[group].second[node].item.label; };
    EXPECT_EQ(label(0, 0), "Return");
    EXPECT_EQ(label(0, 1), "Unknown Item");
    // The label of an existing form is made up by the tree, and only its " - " is checked here,
    // with the actual label printed on failure.
    EXPECT_EQ(label(1, 0).rfind(" - ") != std::string::npos, true) << label(1, 0);
    EXPECT_EQ(label(1, 1), "") << "a form the module does not have keeps its empty label";
}

// The first character of a value sets its separator, so another one can be used when a label
// contains "|". In "#FEDERAL#1#A|B#USSCHA" the label stays "A|B".
TEST_F(PrintListTreeTest, NodeValuesReadBackWhateverTheirSeparatorAndAnUnknownModuleIsNone)
{
    const PrintListTree tree(&real.host, 0);
    // The rows also cover damaged values: missing fields become empty, a kind that is no number
    // becomes 0, and a surplus field is dropped. An unknown module keeps its name but has a null
    // pointer, which callers have to check.
    struct Case {
        const char* value;
        const char* module;
        bool loaded;
        int kind;
        const char* label;
        const char* target;
    } cases[] = {
        {"|FEDERAL|4||USF1040", "FEDERAL", true, 4, "", "USF1040"},
        {"#FEDERAL#1#A|B#USSCHA", "FEDERAL", true, 1, "A|B", "USSCHA"},
        {"|NOSUCH|3|Label|Command", "NOSUCH", false, 3, "Label", "Command"},
        {"|FEDERAL", "FEDERAL", true, 0, "", ""},
        {"|FEDERAL|x|l|t|extra", "FEDERAL", true, 0, "l", "t"},
        {"", "", false, 0, "", ""},
    };
    for (const Case& c : cases) {
        // Names the value in each failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.value);
        const PrintListNode node = tree.DecodeItem(c.value);
        EXPECT_EQ(node.moduleName, c.module);
        EXPECT_EQ(node.module != nullptr, c.loaded);
        EXPECT_EQ(node.item.kind, c.kind);
        EXPECT_EQ(node.item.label, c.label);
        EXPECT_EQ(node.item.target, c.target);
    }
    // Encoding and decoding must cancel out: the posted value is all that comes back from the
    // page, and the module pointer is found again by name.
    const PrintListNode node{real.host.GetFederalModule(), "FEDERAL", {3, 0, "Forms W-2", "PrintW2s"}};
    const PrintListNode back = tree.DecodeItem(PrintListTree::EncodeItem(node));
    EXPECT_EQ(back.item, node.item);
    EXPECT_EQ(back.module, node.module);
}

// A raw apostrophe would end an attribute written in single quotes, so neither the title's nor the
// label's may survive in the data. The markup in the label must not come through as a tag either.
TEST_F(PrintListTreeTest, TheElementsDataKeepsAnApostropheInsideItsAttribute)
{
    PrintListTree tree(&real.host, 0);
    tree.AddItem("O'Brien's \"Return\"", real.host.GetFederalModule(), {3, 0, "Farmer's <b>list</b>", "Cmd"});
    const std::string json = tree.ToJson(1234);
    EXPECT_EQ(json.find('\''), std::string::npos) << json;
    EXPECT_EQ(json.find("<b>"), std::string::npos) << json;
    // The number is written as a JSON string, in quotes, not as a bare number.
    EXPECT_NE(json.find("\"tickcount\":\"1234\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"jspath\":\"res://QUORIN/%2323/%231902\""), std::string::npos) << json;
}

// Follows posted form data all the way: choosing the nodes, ordering them, printing them, and the
// three ways in which nothing is printed.
TEST_F(PrintListTreeTest, PostedNodesPrintInNodeOrderOnceEachAndAnUnloadedModulePrintsNothing)
{
    real.AddFederalCopy("USSCHA");
    const PrintListTree tree(&real.host, PrintListTree::kEfileLayout);
    // The map sorts its keys as text, where "_10" comes before "_2". The order of printing must
    // therefore come from the number parsed out of the key, not from walking the map.
    const std::map<std::string, std::string> posted = {
        {"action", "printlist"},
        {"printtree_id", "1"},
        {"printlist_tree_node_10", "|FEDERAL|1|Form 1040|USF1040"},
        {"printlist_tree_node_2", "|FEDERAL|1|Schedule A|USSCHA"},
        {"printlist_tree_node_7", "|NOSUCH|4||"},
        {"printlist_tree_node_x", "|FEDERAL|4||"},
        {"other_node_1", "|FEDERAL|4||"},
    };
    const std::vector<PrintListNode> nodes = tree.PostedNodes(posted);
    // Three of seven entries count. The action and id entries, the key ending in "x" and the one
    // with another prefix are all passed over. The unknown module still yields a node, which is
    // dealt with when printing.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].item.target, "USSCHA") << "node 2 before 7 and 10";
    EXPECT_EQ(nodes[1].moduleName, "NOSUCH");
    EXPECT_EQ(nodes[2].item.target, "USF1040");

    // One node of a number, whatever its spelling.
    EXPECT_EQ(tree.PostedNodes({{"printlist_tree_node_2", "|FEDERAL|4||"}, {"printlist_tree_node_02", "|FEDERAL|4||"}})
                  .size(),
              1u);

    PrintCenter::PrintJobOptions options(&real.host, &real.app);
    options.pdfFolder = folder.string() + "/";
    options.pdfFileName = "List.pdf";
    options.copies = 2;
    // The options the dialog answers; the queue as output reads it.
    const auto dialog = [&](PrintCenter::PrintJobOptions& chosen) {
        chosen.copies = 2;
        return true;
    };
    TestSupport::LogCapture logged;
    // The node of the unloaded module is logged and skipped while the other two print, so the call
    // still succeeds. The log capture has to exist before this call to see the entry.
    ASSERT_TRUE(PrintJobs::PrintSelected(tree, posted, options, dialog, environment));
    EXPECT_TRUE(fs::exists(folder / "List.pdf"));
    EXPECT_TRUE(logged.Contains("NOSUCH")) << logged.Dump();
    EXPECT_EQ(real.app.GetPrintItemCount(), 0);

    // Queued without output: Schedule A, then Form 1040, twice.
    real.app.ClearPrintItems();
    // The whole selection is repeated for each copy, so the copies come out as complete sets.
    // Three nodes run twice, but the unloaded module queues nothing, which leaves 2 x 2 = 4 items.
    for (int copy = 0; copy < 2; ++copy)
        for (const PrintListNode& node : nodes)
            PrintJobs::RunPrintListRecord(node);
    EXPECT_EQ(PrintQueue::QueuedItems(real.app),
              (Texts{"FEDERAL:USSCHA", "FEDERAL:USF1040", "FEDERAL:USSCHA", "FEDERAL:USF1040"}));
    real.app.ClearPrintItems();

    // Nothing posted, or the dialog cancelled: nothing prints.
    EXPECT_FALSE(PrintJobs::PrintSelected(tree, {{"action", "printlist"}}, options, dialog, environment));
    EXPECT_FALSE(PrintJobs::PrintSelected(tree, posted, options, [](PrintCenter::PrintJobOptions&) { return false; }, environment));

    // Only an unloaded module posted: nothing queued says so.
    TestSupport::PromptScript prompts;
    prompts.Expect("There are no forms to print.", platform::IDOK);
    // True here does not mean that pages came out: a node was posted and the dialog accepted, and
    // the empty queue is reported through the prompt scripted above.
    EXPECT_TRUE(PrintJobs::PrintSelected(tree, {{"printlist_tree_node_1", "|NOSUCH|4||"}}, options, dialog, environment));
    EXPECT_EQ(prompts.Pending(), 0u);
}

}  // namespace
