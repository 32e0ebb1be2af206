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

class PdfCompanySelect : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    static void Open(PDFCompanySelectBrowserDialog& dialog)
    {
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(WaitFor([&] { return Script(dialog, "typeof PdfCompanySelect === 'object' && "
                                                         "document.readyState === 'complete'") == "true"; },
                            30000));
        Script(dialog, "window.said = []; window.alert = function (t) { said.push(t); }; ''");
    }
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

    Script(dialog, "document.getElementById('pcs_select').click(); ''");
    EXPECT_EQ(Script(dialog, "said.join('|')"), "Please select a product.");
    EXPECT_EQ(dialog.Result(), -1) << "nothing chosen: the dialog stays";

    Script(dialog, "document.getElementById('companySelect_Unknown').click();"
                   "document.getElementById('companySelect_Unknown').click(); ''");
    EXPECT_EQ(Script(dialog, "String(said.length)"), "2") << "the explanation comes on the first click only";
    EXPECT_NE(Script(dialog, "said[1]").find("attempt to auto-detect the product"), std::string::npos);
    Script(dialog, "document.getElementById('pcs_select').click(); ''");
    ASSERT_TRUE(WaitFor([&] { return dialog.Result() == 1; }));
    EXPECT_EQ(dialog.GetSourceSoftware(), "NOT_SET");

    PDFCompanySelectBrowserDialog chosen;
    ASSERT_NO_FATAL_FAILURE(Open(chosen));
    Script(chosen, "document.getElementsByName('companySelect')[2].checked = true;"
                   "document.getElementById('pcs_select').click(); ''");
    ASSERT_TRUE(WaitFor([&] { return chosen.Result() == 1; }));
    EXPECT_EQ(chosen.GetSourceSoftware(), "Drake");
}

TEST_F(PdfCompanySelect, CancelAndClosingEndWithZeroAndNoSoftware)
{
    PDFCompanySelectBrowserDialog cancelled;
    ASSERT_NO_FATAL_FAILURE(Open(cancelled));
    Script(cancelled, "document.getElementsByName('companySelect')[0].checked = true;"
                      "document.getElementById('pcs_cancel').click(); ''");
    ASSERT_TRUE(WaitFor([&] { return cancelled.Result() == 0; }));
    EXPECT_EQ(cancelled.GetSourceSoftware(), "NOT_SET");

    PDFCompanySelectBrowserDialog closed;
    ASSERT_NO_FATAL_FAILURE(Open(closed));
    closed.OnCancel();
    EXPECT_EQ(closed.Result(), 0);
}

}  // namespace
