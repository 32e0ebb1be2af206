// The correction center's dialog: which navigations load in it, which
// links go to the help, and the Complete page's choice buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "efile/correction/CorrectionPages.h"
#include "efileui/correction/CorrectionCenter.h"
#include "efileui/correction/CorrectionCenterBrowserDlg.h"
#include "foundation/constants/WindowMessages.h"
#include "html/browser/BrowserDlgServices.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/BrowserServices.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModuleManager.h"
#include "tests/support/QtApp.h"

namespace {

// Tests the correction dialog by handing it addresses and button messages directly, without
// loading a page. Two recorders stand in for the program's help and Learn More services and note
// what the dialog passes on. The first test checks for each address whether loading is cancelled
// and which recorder heard of it. The second sends button names and checks the stored choice and
// the correction mode, a flag that lives outside the dialog.
class RecordedHelp : public HtmlBrowser::IBrowserServices {
public:
    RecordedHelp() : previous_(HtmlBrowser::SetBrowserServices(this)) {}
    ~RecordedHelp() override { HtmlBrowser::SetBrowserServices(previous_); }
    void HandleHelpLink(const std::string& link) override { links.push_back(link); }
    std::vector<std::string> links;

private:
    HtmlBrowser::IBrowserServices* previous_;
};

// The Learn More pop-up's topics, as the dialog asks for them.
class RecordedLearnMore : public Html::DefaultBrowserDlgServices {
public:
    // Installs itself and keeps the service that was there; the destructor puts that one back, so
    // the replacement lasts as long as the fixture and later tests get the earlier service again.
    RecordedLearnMore() : previous_(Html::SetBrowserDlgServices(this)) {}
    ~RecordedLearnMore() override { Html::SetBrowserDlgServices(previous_); }
    bool ShowLearnMore(QWidget&, const QRect&, const std::string& topic) override
    {
        topics.push_back(topic);
        return true;
    }
    std::vector<std::string> topics;

private:
    Html::IBrowserDlgServices* previous_;
};

// The order of the members matters: interview and center are built from host, so host must be
// declared before them and is destroyed after them.
class CorrectionCenterDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // Without a federal module no rejection gets a page.
    CTaxModuleManager host;
    DesktopInterviewManager interview{&host};
    CorrectionCenter center{host, interview, "ErrorCount=1&ErrorQuestion=IV_USEF_W2Wages|"};
    RecordedHelp help;
    RecordedLearnMore learnMore;
};

TEST_F(CorrectionCenterDialog, OnlyItsOwnPagesLoadAndItsLinksGoToTheHelp)
{
    EXPECT_EQ(center.Pages().Count(), 2u) << "Welcome and Complete only";
    CorrectionCenterBrowserDlg dialog(nullptr, center);
    const std::string origin = HtmlBrowser::ProgramOrigin() + "/";
    struct Case {
        std::string address;
        // The value OnBeforeNavigate must return: 1 stops the navigation and 0 lets the page load.
        // In the table just correction-center.htm gets 0, and even another page of the program's
        // own origin is stopped.
        int cancelled;
        std::string help;
        std::string learnMore = {};
    };
    // The topic row shows two things: the address goes to Learn More and not to the help, and its
    // escapes are decoded on the way, so learn%20more arrives as learn more.
    const std::vector<Case> cases = {
        {origin + "cc_dataframe.htm?p=12", 1, ""},
        {origin + "correction-center.htm", 0, ""},
        {origin + "other.htm", 1, ""},
        {"file:///etc/passwd", 1, ""},
        {"javascript:alert(1)", 1, ""},
        {"topic:program help/learn%20more/wages.htm", 1, "", "topic:program help/learn more/wages.htm"},
        {"glossary:agi", 1, "glossary:agi"},
        {"https://www.irs.gov/", 1, "https://www.irs.gov/"},
        {origin + "onCorrectionCenterOverview", 1, CorrectionCenterBrowserDlg::kOverviewTopic},
        {origin + "?group1=maybe", 1, ""},
        // The bookmark link opens its list on the page, not a web page.
        {"http://file.BOOKMARKS_ADD", 1, ""},
        {"assistant:fix|x", 1, ""},
    };
    // Turns an expected string into the list a recorder should hold. An empty string becomes an
    // empty list, so an unexpected call fails the comparison as well as a missing one.
    const auto listed = [](const std::string& one) {
        return one.empty() ? std::vector<std::string>{} : std::vector<std::string>{one};
    };
    for (const Case& c : cases) {
        // One dialog and one pair of recorders serve all rows, so calls from the row before must
        // be dropped first.
        help.links.clear();
        learnMore.topics.clear();
        EXPECT_EQ(dialog.OnBeforeNavigate(c.address, 0), c.cancelled) << c.address;
        EXPECT_EQ(help.links, listed(c.help)) << c.address;
        EXPECT_EQ(learnMore.topics, listed(c.learnMore)) << c.address;
    }
    EXPECT_FALSE(dialog.ResubmitChosen()) << "a choice in an address does nothing";
}

// The Complete page's two buttons end the dialog with the choice; other
// buttons leave it open.
TEST_F(CorrectionCenterDialog, TheChoiceToResubmitIsKeptAndTheCorrectionModeEnds)
{
    struct Case {
        std::string button;
        bool resubmit;
        bool ends;
    };
    for (const Case& c : std::vector<Case>{{"IDC_RESUBMIT", true, true},
                                           {"IDC_RESUBMITLATER", false, true},
                                           {"IDC_QNAREVIEW", false, false}}) {
        // A new dialog for each button, because the choice is kept in the dialog and would carry
        // over to the next row.
        CorrectionCenterBrowserDlg dialog(nullptr, center);
        // Switched on before the message so that a button which ends the dialog can be seen to
        // switch it off.
        Efile::SetInCorrection(true);
        std::string name = c.button;
        std::string script;
        // The message carries the addresses of the two local strings, so they must live until
        // SendMessage returns.
        dialog.SendMessage(WindowMessage::PageButton, reinterpret_cast<platform::ui::WPARAM>(&name),
                           reinterpret_cast<platform::ui::LPARAM>(&script));
        EXPECT_EQ(dialog.ResubmitChosen(), c.resubmit) << c.button;
        EXPECT_EQ(Efile::InCorrection(), !c.ends) << c.button;
    }
    // The last row leaves the mode on, since its button does not end the dialog; without this it
    // would stay on for later tests.
    Efile::SetInCorrection(false);
}

}  // namespace
