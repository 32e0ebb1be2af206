// The donation assistant's dialog without its page: a post read into a
// fresh model and stored, a post without its event count and a refused
// store that change nothing, the import link, and the assembled page.
#include "assistants/donationui/DonationBrowserDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/browser/PostedForm.h"
#include "modules/donations/Donations.h"
#include "platform/core/Prompt.h"
#include "tests/modules/returndata/FakeModuleHost.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using ::testing::_;

class CountingHost : public IDonationAssistantHost {
public:
    void SetModified() override { ++modified; }
    int modified = 0;
};

class DonationBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        ASSERT_EQ(1, h.host.InitModuleForms());
        h.federal.AddForm("USW8283Wks", {"NAME", "FMV"});
        h.federal.AddCopy("USW8283Wks", {{"NAME", "Typed"}});
    }
    static HtmlBrowser::PostedFields Post(std::vector<std::pair<const char*, const char*>> fields)
    {
        HtmlBrowser::PostedFields posted;
        for (const auto& [name, value] : fields)
            posted[name] = value;
        return posted;
    }

    ReturnDataTest::FakeModuleHost h;
    CountingHost program;
};

TEST_F(DonationBrowserTest, APostIsStoredAndItsValuesReachTheReturnAsTyped)
{
    h.federal.AddForm("USWSCHAPRINT", {"CKDONATION"});
    DonationBrowserDlg dialog(h.host, program);
    DonationBrowser& browser = *dialog.Browser();
    // The hook encodes every value before reading, so '%', '&' and '+' stay.
    browser.OnPostForm(Post({{"opcode", "2"}, {"eventCount", "1"}, {"doneeName_0", "50% & more+"}}));
    EXPECT_EQ(browser.StoredPosts(), 1);
    EXPECT_EQ(program.modified, 1);
    // The posted event had no copy: it got a new one.
    ASSERT_EQ(h.federal.CopyCount("USW8283Wks"), 2);
    EXPECT_EQ(h.federal.Value("USW8283Wks", 2, "NAME"), "50% & more+");
    EXPECT_EQ(dialog.Result(), -1) << "a store without closing keeps the dialog";
}

TEST_F(DonationBrowserTest, APostWithoutItsEventCountStoresNothing)
{
    h.federal.AddForm("USWSCHAPRINT", {"CKDONATION"});
    EXPECT_CALL(h.federal.manager, DeleteFormCopy(_, _)).Times(0);
    DonationBrowserDlg dialog(h.host, program);
    dialog.Browser()->OnPostForm(Post({{"opcode", "3"}, {"doneeName_0", "X"}}));
    EXPECT_EQ(dialog.Browser()->StoredPosts(), 0);
    EXPECT_EQ(program.modified, 0);
    EXPECT_EQ(h.federal.Value("USW8283Wks", 1, "NAME"), "Typed");
}

// A refused store is caught in the post's hook, not left to unwind the page.
TEST_F(DonationBrowserTest, ARefusedStoreIsSaidAndLeavesTheReturnAsItWas)
{
    // Without the Schedule A print worksheet the model refuses the store.
    EXPECT_CALL(h.federal.manager, DeleteFormCopy(_, _)).Times(0);
    TestSupport::PromptScript prompts;
    prompts.Expect("", platform::IDOK);
    DonationBrowserDlg dialog(h.host, program);
    dialog.Browser()->OnPostForm(Post({{"opcode", "3"}, {"eventCount", "1"}, {"doneeName_0", "New"}}));
    EXPECT_EQ(prompts.Pending(), 0u) << "the refusal is shown";
    ASSERT_FALSE(prompts.Prompts().empty());
    EXPECT_EQ(prompts.Prompts().front().caption, DonationBrowserDlg::kTitle);
    EXPECT_EQ(program.modified, 0);
    EXPECT_EQ(h.federal.CopyCount("USW8283Wks"), 1);
    EXPECT_EQ(h.federal.Value("USW8283Wks", 1, "NAME"), "Typed");
    EXPECT_EQ(dialog.Result(), -1) << "the dialog stays for another try";
}

TEST_F(DonationBrowserTest, TheImportLinkEndsTheDialogAndTheOldHomeLinkGoesNowhere)
{
    DonationBrowserDlg dialog(h.host, program);
    EXPECT_EQ(dialog.OnBeforeNavigate("index.asp", 0), 1);
    EXPECT_EQ(dialog.Result(), -1);
    EXPECT_EQ(dialog.OnBeforeNavigate(DonationBrowserDlg::kImportLink, 0), 1);
    EXPECT_EQ(dialog.Result(), DonationBrowserDlg::kImportRequested);
}

TEST_F(DonationBrowserTest, ThePageIsAssembledFromTheStepPagesAroundTheDataFrame)
{
    DonationBrowserDlg dialog(h.host, program);
    ASSERT_TRUE(dialog.PreparePage());
    const std::string& page = dialog.MainPageText();
    EXPECT_EQ(page.find("#include"), std::string::npos) << "every step page is in";
    EXPECT_EQ(page.find("<%"), std::string::npos);
    EXPECT_EQ(page.find("index.asp"), std::string::npos);
    for (const char* screen : {"screenInitial", "screenEvents", "screenCashEvents", "screenEventDetails",
                               "screenEventItems", "screenCatalog", "screenSearch", "screenDonatedItemDetails",
                               "screenCustomItems", "screenSummaryInfo"})
        EXPECT_NE(page.find(std::string("id=\"") + screen + "\""), std::string::npos) << screen;
    EXPECT_NE(page.find("src=\"dataFrame.htm\""), std::string::npos);
    EXPECT_NE(page.find("var cTaxYear = \"2016\""), std::string::npos);
    // The data frame holds the typed copy as an event without items.
    const std::string& frame = dialog.DataFrameText();
    EXPECT_NE(frame.find("id='eventCount' value='1'"), std::string::npos) << frame;
    EXPECT_NE(frame.find("id='doneeName_0' value=\"Typed\""), std::string::npos);
    EXPECT_NE(frame.find("id='itemCount_0' value=\"0\""), std::string::npos);
}

}  // namespace
