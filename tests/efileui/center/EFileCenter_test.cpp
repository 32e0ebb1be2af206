// The E-File Center: five links on every return, the IRS refund status as a
// sixth on a 1040 only; a link ends the dialog with its command, any other
// address is ignored.

#include <gtest/gtest.h>

#include <QPushButton>
#include <string>
#include <vector>

#include "efileui/center/CEFileCenterDlg.h"
#include "efileui/center/EFileCenterPage.h"
#include "foundation/constants/CommandIds.h"
#include "platform/core/Prompt.h"
#include "tests/support/QtApp.h"

namespace {

// Checks the center at three levels: the HTML that CenterPage builds, the command CommandOfLink
// gives for a link, and the dialog that joins the two. The flag for a 1040 runs through all three
// and decides whether the refund link exists. The dialog tests need the Qt application, which
// their fixture starts once for the suite. This helper counts occurrences by searching again one
// character past each match.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(EFileCenterPage, TheRefundLinkIsOnA1040Only)
{
    for (const bool is1040 : {false, true}) {
        SCOPED_TRACE(is1040 ? "1040" : "business return");
        const std::string page = EfileCenter::CenterPage(is1040);
        EXPECT_EQ(Count(page, "<A HREF="), is1040 ? 6u : 5u);
        EXPECT_EQ(page.find("Check IRS Refund Status") != std::string::npos, is1040);
        EXPECT_NE(page.find("<p><p><A HREF=\"File Electronic Return\"><B><FONT SIZE = 3>Submit Electronic Filing "
                            "Return</FONT></B></A> - - Select this option to go through"),
                  std::string::npos)
            << page;
        // The two closing tags are 14 characters long together, so their last occurrence must
        // start 14 before the end; anything after them fails the check.
        EXPECT_EQ(page.rfind("</BODY></HTML>"), page.size() - 14);
    }
}

TEST(EFileCenterPage, EachLinkStandsForItsCommand)
{
    // Addresses are matched by exact text: the lower-case refund link gives 0, the same result as
    // a foreign address.
    const std::pair<const char*, int> cases[] = {
        {"File Electronic Return", ProgramCommand::FileElectronically},
        {"Submit Batch Efiles", 3349},
        {"Update Electronic Filing Info", 3604},
        {"Check Prep Electronic Filing Status", 308},
        {"Check Prep Electronic Filing Status Online", 3335},
        {"Check IRS Refund Status", 3408},
        {"check irs refund status", 0},
        {"http://example.invalid/", 0},
    };
    for (const auto& [href, command] : cases)
        EXPECT_EQ(EfileCenter::CommandOfLink(href, true), command) << href;
    // The same text gave 3408 above with the 1040 flag set, so the flag alone turns the link off.
    EXPECT_EQ(EfileCenter::CommandOfLink("Check IRS Refund Status", false), 0) << "no such link on a business return";
}

class EFileCenterDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

TEST_F(EFileCenterDialog, ALinkEndsTheDialogWithItsCommandAndOthersAreIgnored)
{
    EfileCenter::CEFileCenterDlg dialog(false, {});
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "E-File Center");
    EXPECT_EQ(dialog.PageText(), EfileCenter::CenterPage(false));
    // The ignored link has to come first. Result is still -1 while nothing has ended the dialog,
    // and that could no longer be seen once the second link has set it to 3335.
    dialog.OnLink("Check IRS Refund Status");
    EXPECT_EQ(dialog.Result(), -1) << "not a link of a business return's page";
    dialog.OnLink("Check Prep Electronic Filing Status Online");
    EXPECT_EQ(dialog.Result(), 3335);
}

TEST_F(EFileCenterDialog, HelpAsksTheCallerAndCloseEndsWithOk)
{
    int helped = 0;
    EfileCenter::CEFileCenterDlg dialog(true, [&] { ++helped; });
    ASSERT_TRUE(dialog.OnInitDialog());
    // The buttons are found by their Qt object names, so these names must stay even if the
    // captions change.
    auto* help = dialog.findChild<QPushButton*>(QStringLiteral("Help"));
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("Close"));
    ASSERT_NE(help, nullptr);
    ASSERT_NE(close, nullptr);
    // Help is clicked before Close to show that it calls the callback once and leaves the result
    // at -1.
    help->click();
    EXPECT_EQ(helped, 1);
    EXPECT_EQ(dialog.Result(), -1);
    close->click();
    EXPECT_EQ(dialog.Result(), platform::IDOK);
}

}  // namespace
