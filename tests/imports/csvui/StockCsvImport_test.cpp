// The stock CSV import's dialog side: what the user is told after an import
// post (success, failure, the form's limit with the usage record), and the
// real import page offscreen with the web engine, its lists filled from the
// match table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/taxdoc/InterfaceStats.h"
#include "html/browser/BrowserServices.h"
#include "imports/csv/StockImportFromCsv.h"
#include "imports/csvui/CSVBrowserDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/PromptScript.h"

namespace {

// The header is row 0, so the sales are rows 1 and 2. There is no acquired date, and the six
// columns match kinds 1, 2, 3, 4, 6 and 14.
constexpr const char* kFile =
    "Symbol,Quantity,Date Sold,Proceeds,Cost,Owner\n"
    "ACME,100,11/02/2016,\"$1,234.56\",(500),Spouse\n"
    "WIDGET,5,12/01/2016,10,5,T\n";

class StockCsvImportDialog : public ::testing::Test {
protected:
    // The dialogs need a running application object, so it is set up once before the first test of
    // the suite.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(built.Loaded());
        CTaxModule* federal = built.host.GetFederalModule();
        ASSERT_NE(nullptr, federal);
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        std::string message;
        // Each test starts with the file already loaded on a freshly reset return. A test that
        // posts more than one import loads it again in between.
        ASSERT_TRUE(import.LoadBytes(kFile, message)) << message;
    }
    int Copies() { return forms->GetCopyCount(forms->GetFormId("USDCapGain")); }
    // Gives the fields as the page would post them, with the row numbers left to the test. Five
    // lists are posted for six columns, so Owner stays unmatched here.
    static HtmlBrowser::PostedFields ImportPost(const char* firstRow, const char* secondRow)
    {
        return {{"action", "4"},        {"lbCount", "5"},   {"lb0", "1"},          {"lb1", "2"},
                {"lb2", "3"},           {"lb3", "4"},       {"lb4", "6"},          {"importRowCount", "2"},
                {"importRow0", firstRow}, {"importRow1", secondRow}};
    }

    FormTest::FormTestHost built;
    IFormManager* forms = nullptr;
    // The import works on the host and the store inside built. Declaring it after built means that
    // it is constructed later and destroyed first.
    StockCsvImport import{built.host, &built.store};
};

TEST_F(StockCsvImportDialog, AnImportSaysItSucceededOnlyWhenItDid)
{
    {
        // The inner block ends this script before the next one begins, so each post is held to its
        // own expected message.
        TestSupport::PromptScript prompts;
        prompts.Expect(Tax::StockCsv::kImportFailed, platform::IDOK);
        // True means that the post was an import request and has been dealt with, not that the
        // import worked. Row 7 does not exist in a file of three rows, and Result() carries the
        // failure.
        EXPECT_TRUE(import.OnPost(ImportPost("1", "7")));
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_FALSE(import.Result().succeeded);
        EXPECT_EQ(Copies(), 0) << "a row outside the file writes nothing";
    }
    // An import uses up the file even when it is refused, so the second post needs it loaded anew.
    // The lambda gives the message a variable of its own inside the assertion.
    ASSERT_TRUE([&] {
        std::string message;
        return import.LoadBytes(kFile, message);
    }());
    TestSupport::PromptScript prompts;
    prompts.Expect(Tax::StockCsv::kImportSucceeded, platform::IDOK);
    EXPECT_TRUE(import.OnPost(ImportPost("1", "2")));
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_TRUE(import.Result().succeeded);
    EXPECT_EQ(Copies(), 2);
}

TEST_F(StockCsvImportDialog, OtherPostsChangeNothing)
{
    TestSupport::PromptScript prompts;  // any message would fail the test
    EXPECT_FALSE(import.OnPost({{"action", "3"}}));
    // The text "action=4" is the value of another field. Were it read as a field of its own, this
    // post would start an import.
    EXPECT_FALSE(import.OnPost({{"note", "action=4"}}));
    EXPECT_FALSE(import.Imported());
    EXPECT_EQ(Copies(), 0);
}

// The form's last copy taken: the limit's message, then the import's, and
// the usage record's capital-gain counter set.
TEST_F(StockCsvImportDialog, TheFormsLimitIsToldAndCounted)
{
    const int most = static_cast<int>(forms->GetMaxCopies(forms->GetFormId("USDCapGain")));
    // One copy short of the limit, so the first of the two ticked rows fits and the second does
    // not.
    ASSERT_TRUE(built.Copy("FEDERAL", "USDCapGain", most - 1).DesignatesCopy());
    TestSupport::PromptScript prompts;
    // The prompts are expected in this order, the limit first and then the success, since one row
    // did get written.
    prompts.Expect("You have reached the maximum number of 2,000 Capital Gain transactions", platform::IDOK);
    prompts.Expect(Tax::StockCsv::kImportSucceeded, platform::IDOK);
    EXPECT_TRUE(import.OnPost(ImportPost("1", "2")));
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(import.Result().copiesAdded, 1);
    InterfaceStats usage;
    // The counter is read back from the store, which shows that it was saved and not just set in
    // memory.
    ASSERT_TRUE(InterfaceStats::Read(&built.store, usage));
    EXPECT_EQ(usage.Get(InterfaceStats::StockImportRan), 1);

    // A full form takes nothing more: the limit alone is told, not a success.
    std::string message;
    ASSERT_TRUE(import.LoadBytes(kFile, message));
    TestSupport::PromptScript full;
    full.Expect("You have reached the maximum number of 2,000 Capital Gain transactions", platform::IDOK);
    EXPECT_TRUE(import.OnPost(ImportPost("1", "2")));
    EXPECT_EQ(full.Pending(), 0u);
    EXPECT_EQ(import.Result().copiesAdded, 0);
}

TEST_F(StockCsvImportDialog, ThePageFillsItsListsFromTheMatchTable)
{
    // Owner is column 5 and kind 14 in the id, the same numbering that the selected indexes below
    // depend on.
    EXPECT_NE(import.FrameText().find("id=\"lb5_14\""), std::string::npos) << "the Owner column on a 1040";
    const std::string page = import.BuildPage();
    EXPECT_NE(page.find("var bBusiness = false;"), std::string::npos);
    EXPECT_NE(page.find("var bDesktop = true;"), std::string::npos);
    EXPECT_NE(page.find("taxYear = 2016;"), std::string::npos);
    EXPECT_NE(page.find("javascript:onClose();"), std::string::npos);

    CSVBrowserDlg dialog(import, nullptr);
    // The page has to be in place before Create(), which brings up the browser that shows it.
    dialog.m_strHtml = page;
    ASSERT_TRUE(dialog.Create());
    CTaxBrowser& browser = *dialog.GetBrowser();
    // Runs a script in the page and returns its result as text, which is why the numbers asked for
    // below are wrapped in String().
    const auto script = [&](const char* text) {
        return BrowserTest::RunScript(browser, QString::fromUtf8(text)).toString().toStdString();
    };
    // The page fills its lists some time after Create() returns. Waiting for all six keeps the
    // checks below from reading a half-built page.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return script("String(lists().length)") == "6"; }, 30000))
        << "the match table never reached the page";
    EXPECT_EQ(dialog.windowTitle().toStdString(), "CSV Import");
    // The number of the kind is used directly as the index of the option, so the options in the
    // page have to keep the order of CsvColumn. Changing one without the other would shift the
    // matches silently.
    EXPECT_EQ(script("lists().map(function(l){return l.selectedIndex;}).join(',')"), "1,2,3,4,6,14");
    // Kinds 0 to 14 make fifteen options, with Owner as the last.
    EXPECT_EQ(script("String(lists()[0].options.length)"), "15") << "Owner is offered on a 1040";
    // The header counts as a row here, next to the two sales.
    EXPECT_EQ(script("String(rowCount())"), "3");
    EXPECT_EQ(script("String(maxCopies) + '/' + String(existingCopies)"), "2000/0");
    // Continue without a Date Sold column asks for the three it needs.
    EXPECT_EQ(script("lists()[2].selectedIndex = 0; var said = ''; window.alert = function(t){ said = t; };"
                     "onContinue(); said.substring(0, 20)"),
              "As a minimum, you ne");
    dialog.hide();
}

// The help services of the test: the links asked for.
class HelpLinks : public HtmlBrowser::IBrowserServices {
public:
    // Installs itself as the browser services and keeps the ones it replaces. The destructor puts
    // those back, so later tests do not call into a destroyed object.
    HelpLinks() : previous_(HtmlBrowser::SetBrowserServices(this)) {}
    ~HelpLinks() override { HtmlBrowser::SetBrowserServices(previous_); }
    void HandleHelpLink(const std::string& link) override { links.push_back(link); }
    std::vector<std::string> links;

private:
    // Borrowed, not owned: it is kept just to be restored.
    HtmlBrowser::IBrowserServices* previous_;
};

TEST_F(StockCsvImportDialog, HelpOpensTheProgramsTopicAndTheDialogStays)
{
    // Declared before the dialog and so destroyed after it, which keeps the services valid for as
    // long as the page can ask for help.
    HelpLinks help;
    CSVBrowserDlg dialog(import, nullptr);
    dialog.m_strHtml = import.BuildPage();
    ASSERT_TRUE(dialog.Create());
    CTaxBrowser& browser = *dialog.GetBrowser();
    const auto script = [&](const char* text) {
        return BrowserTest::RunScript(browser, QString::fromUtf8(text)).toString().toStdString();
    };
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return script("String(lists().length)") == "6"; }, 30000));
    // The empty string at the end is the script's result, so the click itself returns nothing to
    // convert.
    script("document.getElementById('helpLink').click(); ''");
    // The request reaches the services some time after the click, so the test waits for the first
    // link before it compares the list.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return !help.links.empty(); }, 10000)) << "Help asked for nothing";
    EXPECT_EQ(help.links, std::vector<std::string>{StockCsvImport::kHelpTopic});
    // Following the link inside the page would replace it and lose the user's matches. The six
    // lists still being there shows that the link was handed to the services instead.
    EXPECT_EQ(script("String(lists().length)"), "6") << "the page stays as it was";
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

}  // namespace
