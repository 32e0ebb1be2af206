// The source-software picker of a batch of PDFs with its page in the engine,
// offscreen: the product chosen, Unknown explained once and answered as
// "NOT_SET", nothing chosen refused, and the ways out ending with 0.

#include "imports/pdfdialog/PDFCompanySelectBrowserDialog.h"

#include <gtest/gtest.h>

#include "html/browser/PageEnvironment.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

// The page environment is a fixture member, so it is built before a test body runs and outlives
// the dialogs that body declares.
class PdfCompanySelect : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // A failed ASSERT here returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. It waits for both the page's script object
    // and the finished document, since clicks sent earlier could find no elements or handlers.
    static void Open(PDFCompanySelectBrowserDialog& dialog)
    {
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(WaitFor([&] { return Script(dialog, "typeof PdfCompanySelect === 'object' && "
                                                         "document.readyState === 'complete'") == "true"; },
                            30000));
        // From here on alerts are collected in order in said instead of opening a box that would
        // hold up the script.
        Script(dialog, "window.said = []; window.alert = function (t) { said.push(t); }; ''");
    }
    // Each result comes back as text, so counts and booleans are compared as strings such as "9"
    // and "true".
    static std::string Script(PDFCompanySelectBrowserDialog& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }

private:
    BrowserTest::ProgramPageEnvironment pageEnvironment_;
};

TEST_F(PdfCompanySelect, TheChosenProductIsKeptAndUnknownIsExplainedOnce)
{
    PDFCompanySelectBrowserDialog dialog;
    ASSERT_NO_FATAL_FAILURE(Open(dialog));
    EXPECT_EQ(Script(dialog, "String(document.getElementsByName('companySelect').length)"), "9");
    EXPECT_NE(PDFCompanySelectBrowserDialog::BuildPage().find("Drake 2015"), std::string::npos);

    // The refusal is the first entry in said, and a result of -1 means the dialog has not ended.
    Script(dialog, "document.getElementById('pcs_select').click(); ''");
    EXPECT_EQ(Script(dialog, "said.join('|')"), "Please select a product.");
    EXPECT_EQ(dialog.Result(), -1) << "nothing chosen: the dialog stays";

    // With the refusal already at said[0], two clicks must leave a length of 2: one refusal and
    // one explanation, found at said[1].
    Script(dialog, "document.getElementById('companySelect_Unknown').click();"
                   "document.getElementById('companySelect_Unknown').click(); ''");
    EXPECT_EQ(Script(dialog, "String(said.length)"), "2") << "the explanation comes on the first click only";
    EXPECT_NE(Script(dialog, "said[1]").find("attempt to auto-detect the product"), std::string::npos);
    Script(dialog, "document.getElementById('pcs_select').click(); ''");
    // The result is polled because the dialog may end only after the click's script has returned.
    ASSERT_TRUE(WaitFor([&] { return dialog.Result() == 1; }));
    EXPECT_EQ(dialog.GetSourceSoftware(), "NOT_SET");

    PDFCompanySelectBrowserDialog chosen;
    ASSERT_NO_FATAL_FAILURE(Open(chosen));
    // Index 2 is the third choice. Setting checked directly fires no click event, so the button
    // must read the selected state itself.
    Script(chosen, "document.getElementsByName('companySelect')[2].checked = true;"
                   "document.getElementById('pcs_select').click(); ''");
    ASSERT_TRUE(WaitFor([&] { return chosen.Result() == 1; }));
    EXPECT_EQ(chosen.GetSourceSoftware(), "Drake");
}

// The page links four sheets beside it; the program's shared ones are
// written from their resources, not left empty or taken from another page.
TEST_F(PdfCompanySelect, TheSheetsBesideThePageHoldTheirRules)
{
    PDFCompanySelectBrowserDialog dialog;
    ASSERT_NO_FATAL_FAILURE(Open(dialog));
    // Joins the rules of the sheets whose address ends in a slash plus the name. For "quorin.css"
    // that compares the last 11 characters, so a longer name with the same ending does not match.
    // A sheet that is absent gives empty text.
    const auto rulesOf = [&](const std::string& sheet) {
        return Script(dialog, "(function(){var t='';for(var i=0;i<document.styleSheets.length;i++){"
                              "var s=document.styleSheets[i];if((s.href||'').slice(-" +
                                  std::to_string(sheet.size() + 1) + ")==='/" + sheet +
                                  "')for(var r=0;r<s.cssRules.length;r++)t+=s.cssRules[r].cssText+'\\n';}"
                                  "return t;})()");
    };
    EXPECT_NE(rulesOf("PDFCompanySelect.css").find(".pcs-body"), std::string::npos);
    EXPECT_NE(rulesOf("prevent-responsiveness.css").find("max-width: none"), std::string::npos);
    const std::string site = rulesOf("quorin.css");
    EXPECT_NE(site.find("Liberation Sans"), std::string::npos) << site;
    // An empty sheet would pass this check too; the font found just above rules that out.
    EXPECT_EQ(site.find(".vg-"), std::string::npos) << "the PDF Import page's own sheet is no site sheet";
    EXPECT_NE(rulesOf("bootstrap.min.css"), "");
}

TEST_F(PdfCompanySelect, CancelAndClosingEndWithZeroAndNoSoftware)
{
    PDFCompanySelectBrowserDialog cancelled;
    ASSERT_NO_FATAL_FAILURE(Open(cancelled));
    // A product is ticked before cancelling, so "NOT_SET" shows that the choice is dropped rather
    // than never made.
    Script(cancelled, "document.getElementsByName('companySelect')[0].checked = true;"
                      "document.getElementById('pcs_cancel').click(); ''");
    ASSERT_TRUE(WaitFor([&] { return cancelled.Result() == 0; }));
    EXPECT_EQ(cancelled.GetSourceSoftware(), "NOT_SET");

    PDFCompanySelectBrowserDialog closed;
    ASSERT_NO_FATAL_FAILURE(Open(closed));
    // Closing directly must set the result before the call returns, as nothing waits here.
    closed.OnCancel();
    EXPECT_EQ(closed.Result(), 0);
}

}  // namespace
