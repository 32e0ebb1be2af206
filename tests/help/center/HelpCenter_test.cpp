// The dispatcher of help links and the help center over the books built
// for the stand-in 1040 modules, offscreen with the browser, with a host of
// the test's own: topics rendered into a view, files only from the help and
// temporary folders, a remote page's links held to the web, the program help
// switched off, the history of "string:" pages and failed "file:" loads.
#include "help/center/HelpCenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <vector>

#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/context/HelpContext.h"
#include "help/learnmore/HelpLinkSeam.h"
#include "help/links/PageResourceIds.h"
#include "html/browser/ResourceReferences.h"
#include "html/renderer/CHTMLWnd.h"
#include "platform/core/Folders.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using HelpLinks::LinkKind;
using HelpLinks::LinkOrigin;

// Answers as a 1040 program with guidance and writes down the requests that leave help, in order,
// in calls. A test can so compare the complete list, which also shows what was not asked for.
class FakeHost final : public HelpCenter::IHelpCenterHost {
public:
    QWidget* Owner() override { return nullptr; }
    std::string ModulePrefix() override { return "1040_"; }
    bool HasGuidance() override { return true; }
    bool IsFreeEdition() override { return false; }
    bool ProgramHelpSwitchedOff() override { return programHelpOff; }
    std::vector<State> States() override { return {{"California", "CA", true}}; }
    // Records the form but not the copy, so a test cannot tell from calls which copy was opened.
    void OpenTaxForm(const HelpLinks::TaxFormLink& form) override { calls.push_back("form " + form.form); }
    void CheckForUpdates() override { calls.push_back("update"); }
    void RunPrepFeature(const std::string& name) override { calls.push_back("report " + name); }
    // Kept out of calls, so tests that compare the list of requests are not disturbed by guidance
    // being shown.
    void CountGuidanceView() override { ++guidanceViews; }
    void RefreshHelpContext() override {}
    std::string SystemInformationPage() override { return "string:<p>Federal Version: 1</p>"; }

    bool programHelpOff = false;
    int guidanceViews = 0;
    std::vector<std::string> calls;
};

// gtest builds a new fixture, and with it a new host, for each test, but the installed host, the
// program folder and the help context are shared by the process. SetUp therefore sets them and
// TearDown closes the help center and restores the host.
class HelpCenterTest : public testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        // One book stands for the whole set: a build without help books skips these tests instead
        // of failing them.
        if (!fs::exists(fs::path(HELP_BOOKS_DIR) / "1040_PROGRAM HELP.DAT"))
            GTEST_SKIP() << "the help books are not built in " << HELP_BOOKS_DIR;
        platform::SetProgramDirectory(HELP_BOOKS_DIR);
        previous_ = HelpCenter::SetHost(&host);
        HelpContext::State() = {};
    }
    void TearDown() override
    {
        // The order matters: the help center closes and its pending events run while the test's
        // host is still installed. The host is a member of the fixture and dies with it, so it
        // must be replaced before that.
        HelpCenter::Close();
        Pump();
        HelpCenter::SetHost(previous_);
        platform::SetProgramDirectory("");
    }
    static void Pump()
    {
        // Handling one event can post another, so a single round might leave work behind.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    static std::string Shown()
    {
        // A closed help center gives an empty string, which no shown page can equal because of the
        // slash between book and page.
        CHelpDialog* center = HelpCenter::Dialog();
        return center == nullptr ? std::string() : center->HelpWindow()->Book() + "/" + center->HelpWindow()->CurrentPage();
    }

    FakeHost host;
    HelpCenter::IHelpCenterHost* previous_ = nullptr;
};

TEST_F(HelpCenterTest, TopicsAndAddressesRenderIntoAView)
{
    Render::CHTMLWnd view;
    EXPECT_EQ(HelpCenter::HandleHelpLink("topic:Program%20Help/Contact%20Us", &view), LinkKind::Help);
    EXPECT_EQ(view.TopicPage(), "CONTACTUS.HTM");
    EXPECT_TRUE(view.DataFile().ends_with("1040_PROGRAM HELP.DAT")) << view.DataFile();
    // A plain page name loads from the view's own book.
    HelpCenter::HandleHelpLink("license.htm", &view);
    EXPECT_EQ(view.TopicPage(), "LICENSE.HTM");
    HelpCenter::HandleHelpLink("string:<p>Plain</p>", &view);
    // A text page comes from no book, so the name of the page shown before must be gone.
    EXPECT_EQ(view.TopicPage(), "");
    // Learn More and the help pane reach the same dispatcher.
    HelpLinks::Handler().ShowInView("learn more/default.htm", view);
    EXPECT_TRUE(view.DataFile().ends_with("1040_LEARN MORE.DAT")) << view.DataFile();
    EXPECT_EQ(HelpCenter::Dialog(), nullptr) << "nothing went to the help center";
    // A glossary term goes to the help center even with a view.
    HelpCenter::HandleHelpLink("glossary:Wages", &view);
    // The link names no book; the glossary is a page of the federal instructions, and that is
    // where the term opens.
    EXPECT_EQ(Shown(), "FEDERAL INSTRUCTIONS/glossary");
}

TEST_F(HelpCenterTest, FileLinksLoadOnlyFromTheHelpAndTemporaryFolders)
{
    // The file exists and has a title, so the empty title checked below means that it was refused,
    // not that it was missing.
    const fs::path outside = TestSupport::MakeTempDir("outside") / "page.htm";
    std::ofstream(outside) << "<title>outside</title><p>outside</p>";
    // An ofstream does not create folders, so the help folder must exist before the page inside it
    // is written.
    fs::create_directories(fs::path(HELP_BOOKS_DIR) / "help");
    Render::CHTMLWnd view;
    TestSupport::LogCapture log;
    HelpCenter::HandleHelpLink("file:" + outside.string(), &view);
    EXPECT_TRUE(log.Contains(2, "refused the file")) << log.Dump();
    EXPECT_EQ(view.DocumentTitle(), "");
    // This path begins with the help folder and then climbs out of it through "..", so comparing
    // the beginnings of the paths would not be enough to refuse it.
    HelpCenter::HandleHelpLink("file:" + std::string(HELP_BOOKS_DIR) + "help/../../etc/passwd", &view);
    EXPECT_EQ(view.DocumentTitle(), "");
    const fs::path inside = fs::path(HELP_BOOKS_DIR) / "help" / "center-test.htm";
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the link loads it.
    std::ofstream(inside) << "<title>inside</title><p>inside</p>";
    HelpCenter::HandleHelpLink("file:" + inside.string(), &view);
    EXPECT_EQ(view.DocumentTitle(), "inside");
    fs::remove(inside);
}

TEST_F(HelpCenterTest, ARemotePagesLinksReachOnlyTheWeb)
{
    TestSupport::PromptScript prompts;
    prompts.ExpectOpen("https://example.com/faq");
    EXPECT_EQ(HelpCenter::HandleHelpLink("https://example.com/faq", nullptr, LinkOrigin::Remote), LinkKind::Web);
    TestSupport::LogCapture log;
    // Several of these links reach the host when they come from help itself, as the next test
    // shows; with a remote origin they must come back Unchanged and leave no trace.
    for (const char* link : {"file:/etc/passwd", "topic:PROGRAM HELP/license", "mailto:x@example.com",
                             "taxform:US1040,1", "prepfeature:report_agi", "update:", "program help/license.htm"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(HelpCenter::HandleHelpLink(link, nullptr, LinkOrigin::Remote), LinkKind::Unchanged);
    }
    // Lets anything a link might have queued happen first, so that the checks below do not pass
    // merely by coming too early.
    Pump();
    EXPECT_EQ(HelpCenter::Dialog(), nullptr);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(HelpCenterTest, LinksThatLeaveHelpGoToTheHost)
{
    EXPECT_EQ(HelpCenter::HandleHelpLink("taxform:US1040,1"), LinkKind::TaxForm);
    EXPECT_EQ(HelpCenter::HandleHelpLink("taxform:US1040,0"), LinkKind::TaxForm);  // copy 0: nothing
    // The result is Unchanged although the host was called, so this value alone does not mean that
    // a link was ignored; the list of calls decides.
    EXPECT_EQ(HelpCenter::HandleHelpLink("prepfeature:report_fees"), LinkKind::Unchanged);
    EXPECT_EQ(HelpCenter::HandleHelpLink("update:"), LinkKind::Web);
    // Four links leave three entries, since copy 0 opens nothing.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"form US1040", "report report_fees", "update"}));
    // An anchor while the help center is closed does nothing.
    EXPECT_EQ(HelpCenter::HandleHelpLink("#top"), LinkKind::Help);
    EXPECT_EQ(HelpCenter::Dialog(), nullptr);
}

TEST_F(HelpCenterTest, ProgramHelpSwitchedOffOffersTheUpdateButKeepsContactUs)
{
    host.programHelpOff = true;
    HelpCenter::HandleHelpLink("topic:PROGRAM HELP/default");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"update"}));
    EXPECT_EQ(HelpCenter::Dialog(), nullptr);
    HelpCenter::HandleHelpLink("topic:PROGRAM HELP/Contact Us");
    EXPECT_EQ(Shown(), "PROGRAM HELP/CONTACTUS.HTM");
    HelpCenter::HandleHelpLink("topic:FEDERAL INSTRUCTIONS/w2");
    EXPECT_EQ(Shown(), "FEDERAL INSTRUCTIONS/W2.HTM");
    // Still the one update from the first link: neither Contact Us nor a page of another book
    // offers it again.
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(HelpCenterTest, PageTextsAreRecordedWholeAndABareFileLoadsNothing)
{
    HelpCenter::ShowHelpCenterPage({}, "string:<p>Federal Version: 1</p>");
    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr);
    ASSERT_NE(center->History().Current(), nullptr);
    // The history holds the text itself, prefix included, because a page made on the spot has no
    // address to load it from again.
    EXPECT_EQ(*center->History().Current(), "string:<p>Federal Version: 1</p>");
    EXPECT_EQ(center->CurrentEntry(), HelpLinks::kSystemInformationEntry);
    EXPECT_EQ(center->windowTitle().toStdString(), "Help Center - System Information");

    TestSupport::LogCapture log;
    HelpCenter::ShowHelpCenterPage({}, "file:/etc/passwd");
    EXPECT_TRUE(log.Contains(2, "Error loading help file in CHelpBrowserWnd::LoadHelpFile with szHRef: /etc/passwd"))
        << log.Dump();
    EXPECT_EQ(center->HelpWindow()->PageText().find("root:"), std::string::npos);
    EXPECT_EQ(center->History().Entries().size(), 1u) << "the failed file is not recorded";
}

TEST_F(HelpCenterTest, TheGuidanceLinkCountsAndTitlesTheCenter)
{
    HelpContext::SetGuidanceLink("topic:GUIDANCE/GUIDE_W2");
    HelpCenter::ShowGuidance();
    // The topic's name and its page differ: GUIDE_W2 is looked up in the book's topics and leads
    // to W2.HTM.
    EXPECT_EQ(Shown(), "GUIDANCE/W2.HTM");
    ASSERT_NE(HelpCenter::Dialog(), nullptr);
    EXPECT_EQ(HelpCenter::Dialog()->windowTitle().toStdString(), "Help Center - Brightpath Guidance");
    EXPECT_EQ(host.guidanceViews, 2) << "the command and the page shown each count one view";
    // The guidance page is laid out as guidance: the guidance script goes in.
    EXPECT_NE(HelpCenter::Dialog()->HelpWindow()->PageText().find(
                  Html::NumberedResourceUrl(HelpLinks::PageIds::kGuidanceScript)),
              std::string::npos);
}

TEST_F(HelpCenterTest, ThePageShownLoadsAgainAndGoesToTheNewAnchor)
{
    // The name is joined without a slash, so HELP_BOOKS_DIR has to end with one.
    const std::string file = std::string(HELP_BOOKS_DIR) + "1040_FEDERAL INSTRUCTIONS.DAT";
    HelpCenter::ShowHelpCenterPage(file, "glossary.htm#Wages");
    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr);
    CHelpBrowserWnd& window = *center->HelpWindow();
    // The browser reaches the anchor some time after the call returns, so the test keeps handling
    // events until it does.
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        Pump();
        return window.CurrentAnchor() == "Wages";
    }));
    // A page the book lacks ("%20" read as a blank) loads nothing and
    // leaves no anchor pending; the browser keeps what it showed.
    const std::string shown = window.PageText();
    HelpCenter::ShowHelpCenterPage(file, "glossary%20.htm#With%20holding");
    EXPECT_EQ(window.CurrentPage(), "");
    EXPECT_EQ(window.CurrentAnchor(), "");
    EXPECT_EQ(window.PageText(), shown);
    HelpCenter::ShowHelpCenterPage(file, "glossary.htm#Withholding");
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        Pump();
        return window.CurrentAnchor() == "Withholding";
    })) << "the same page again, at its new anchor";
    // The page that the book lacks is recorded between the two glossary entries, unlike the failed
    // "file:" load of the earlier test, which leaves no entry.
    EXPECT_EQ(center->History().Entries().size(), 3u);
}

}  // namespace
