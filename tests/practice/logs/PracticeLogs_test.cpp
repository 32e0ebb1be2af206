// The practice's logs read back: lines written and decoded, the user list,
// the page; the viewer shows them read-only and keeps its decoded page only
// in the private temporary folder while it is open.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>

#include "foundation/log/ProgramLogs.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"
#include "practice/logs/CViewLogsDlg.h"
#include "practice/logs/PreparerLogSource.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using PracticeLogs::LogKind;
using PracticeLogs::PreparerLogSource;

// The whole cycle runs through three functions: FormatLogLine makes a line, DecodeLine reads one
// line back, and DecodeLogText does the same for a whole file. The later checks pin what happens
// to lines that are short, damaged or too long.
TEST(PracticeLogLines, WrittenLinesDecodeAndKeepTheirCase)
{
    const std::string line = PracticeLogs::FormatLogLine("Ann", "Copied client file - Smith.qa6", 1480000000);
    EXPECT_EQ(line.find("Smith"), std::string::npos) << "the entry is not stored in clear";
    // DecodeLine takes a line without its ending, so the last two characters, the carriage return
    // and line feed, are cut off first.
    std::string bare = line.substr(0, line.size() - 2);
    const std::string decoded = PracticeLogs::DecodeLine(bare);
    // The search starts at the tab in front of the user, so the time text before it is not pinned.
    // The entry is the third tab-separated field and the only one that has to be deciphered.
    EXPECT_NE(decoded.find("\tAnn\tCopied client file - Smith.qa6"), std::string::npos) << decoded;

    EXPECT_EQ("two\tfields", PracticeLogs::DecodeLine("two\tfields")) << "no third field: as it is";
    // Only the text of the third field goes. Its tabs stay, which is why two stand side by side
    // and "c" remains the fourth field.
    EXPECT_EQ("a\tb\t\tc", PracticeLogs::DecodeLine("a\tb\tNOTHEX\tc")) << "a field that cannot be deciphered goes";
    const std::string longLine(300, 'x');
    // The 300-character line stops the reading, so "three" is lost although it is short. The line
    // kept before it comes out with a carriage return and line feed, whatever ending it had.
    EXPECT_EQ("one\r\n", PracticeLogs::DecodeLogText("one\n" + longLine + "\nthree\n")) << "a long line ends the file";
    // The suffix goes in before each dot, not just before the extension: two dots give two
    // suffixes here, and the dated name below has one dot and gets one.
    EXPECT_EQ("a_decrypted.b_decrypted.log", PracticeLogs::DecodedFileName("a.b.log"));
    EXPECT_EQ("2016-12-01 MasterData_decrypted.log", PracticeLogs::DecodedFileName("2016-12-01 MasterData.log"));
}

// One source object is loaded twice, to show that the second log replaces the users of the first.
TEST(PracticeLogSource, UsersAndPagesFollowTheLoadedLog)
{
    PreparerLogSource source;
    // The first entry holds a tab of its own. Enciphering hides it inside the third field, so it
    // does not split the line into more fields. The last line has no tabs at all and therefore
    // names no user.
    source.LoadText(LogKind::Activity, PracticeLogs::FormatLogLine("Bob", "opened\treturn", 1480000000) +
                                           PracticeLogs::FormatLogLine("Ann", "saved <b>", 1480000100) +
                                           "plain line from an older program\n");
    // The line without fields adds nobody, but the page for "All Users" must still show it, as
    // checked below.
    EXPECT_EQ(source.Users(), (std::set<std::string>{"Ann", "Bob"}));
    const std::string all = source.Html("All Users");
    // Calling rfind with position 0 tests only the start of the text, so the heading must be the
    // very first thing on the page.
    EXPECT_EQ(all.rfind("<b><u>Activity Log Entries for All Users</u></b><br>", 0), 0u);
    EXPECT_NE(all.find("opened return"), std::string::npos) << "tabs show as blanks";
    EXPECT_NE(all.find("saved &lt;b&gt;"), std::string::npos) << "entries are text, never mark-up";
    EXPECT_NE(all.find("plain line from an older program"), std::string::npos);
    const std::string ann = source.Html("Ann");
    EXPECT_EQ(ann.find("opened"), std::string::npos);
    EXPECT_NE(ann.find("saved"), std::string::npos);

    // Ann and Bob must be gone after this load; otherwise the user list would offer names that
    // have no entry in this log.
    source.LoadText(LogKind::Efile, "12/01/2016 10:00:00\tCarl\tplain\n");
    EXPECT_EQ(source.Users(), std::set<std::string>{"Carl"}) << "a user of the other log is not offered";
    EXPECT_EQ(source.Html("All Users").rfind("<b><u>Electronic Filing Log Entries for ", 0), 0u);
}

// Each test gets a new fixture object, so its settings and log files start afresh. The log folder
// is made while the members are initialised, before SetUp writes into it.
class LogViewer : public testing::Test {
protected:
    // Qt needs its application object before the first widget is made, so it is set up once ahead
    // of all the tests of this fixture.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        // This setting is what points Tax::GetActivityLogPath and the viewer at the test's own
        // folder.
        app.Set("MASTERFORM", "PrepLogPath", logs.string());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a viewer reads it. Binary mode keeps the line endings exactly as
        // FormatLogLine made them.
        std::ofstream(logs / "Activity.log", std::ios::binary)
            << PracticeLogs::FormatLogLine("Ann", "Copied client file - Smith.qa6", 1480000000)
            << PracticeLogs::FormatLogLine("Bob", "Opening file - Jones.qa6.", 1480000100);
        // This log is written in plain text. The viewer must show "submitted" unchanged, whereas
        // DecodeLine would drop a third field that it cannot decipher.
        std::ofstream(logs / "EF.log", std::ios::binary) << "12/02/2016 09:00:00\tCarl\tsubmitted\n";
    }
    TestSupport::FakeAppServices app;
    fs::path logs = TestSupport::MakeTempDir("logs");
};

// The decoded page lives in the private temporary folder while the viewer
// is open, is replaced as the choice changes and is gone once it closes.
TEST_F(LogViewer, TheDecodedPageIsPrivateAndRemovedAfter)
{
    ASSERT_EQ(Tax::GetActivityLogPath(), (logs / "Activity.log").string());
    // Every page path the viewer has used is collected here, so that all of them can be checked
    // again after the viewer is destroyed.
    std::vector<std::string> pages;
    std::string printed;
    {
        // The callback reads the page at the moment of printing, because the file is removed when
        // the viewer closes. The five characters of "file:" are cut off to get the path. A failed
        // ASSERT inside the lambda leaves only the lambda, not the test.
        PracticeLogs::CViewLogsDlg viewer(nullptr, [&](const std::string& address, const std::string& name) {
            ASSERT_EQ(address.rfind("file:", 0), 0u) << address;
            printed = name + ":" + platform::ReadWholeFile(address.substr(5)).value_or("");
        });
        ASSERT_TRUE(viewer.Create());
        auto* box = qobject_cast<QTextBrowser*>(viewer.Page());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), "View Logs Dialog");
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_TRUE(box->toPlainText().contains("Copied client file - Smith.qa6"));
        // Three choices: "All Users", Ann and Bob.
        EXPECT_EQ(viewer.UserBox()->count(), 3);
        const fs::path page = viewer.PageFile();
        ASSERT_TRUE(fs::exists(page));
        // TempDirectoryBase ends with a slash and parent_path does not, so one is added before
        // comparing.
        EXPECT_EQ(page.parent_path().string() + "/", platform::TempDirectoryBase());
        // The mask leaves only the nine read, write and execute bits. The file must be 0600 and
        // its folder 0700, so no other account can read the decoded entries.
        EXPECT_EQ(fs::status(page).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::status(page.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(Tax::GetActivityLogPath(), (logs / "Activity.log").string());
        pages.push_back(page.string());

        viewer.SelectUser("Bob");
        EXPECT_FALSE(box->toPlainText().contains("Smith"));
        EXPECT_FALSE(fs::exists(pages.back())) << "the page of the earlier choice is gone";
        pages.push_back(viewer.PageFile());

        viewer.SelectKind("Electronic Filing Log");
        EXPECT_EQ(viewer.UserBox()->currentText(), "All Users") << "a new log starts with every user";
        // Two choices: "All Users" and Carl. Ann and Bob belong to the activity log only.
        EXPECT_EQ(viewer.UserBox()->count(), 2);
        EXPECT_TRUE(box->toPlainText().contains("submitted"));
        pages.push_back(viewer.PageFile());
        // The callback has run by the time OnPrint returns, so "printed" can be checked on the
        // next line.
        viewer.OnPrint();
        EXPECT_NE(printed.find("Preparer Logs:<b><u>Electronic Filing Log Entries for All Users"), std::string::npos);

        // The page must already be gone after OnOK, while the viewer object still exists; removal
        // does not wait for the destructor.
        viewer.OnOK();
        EXPECT_FALSE(fs::exists(pages.back())) << "closing the viewer removes its page";
    }
    for (const std::string& page : pages) EXPECT_FALSE(fs::exists(page)) << page;
    EXPECT_TRUE(fs::exists(logs / "Activity.log")) << "the logs themselves stay as they were";
}

// A viewer whose page cannot be made does not open.
TEST_F(LogViewer, AViewerWithoutItsPageDoesNotOpen)
{
    // The last argument makes the page widget. Returning an empty pointer stands for a widget that
    // could not be made.
    PracticeLogs::CViewLogsDlg viewer(nullptr, {}, nullptr,
                                      [](QWidget*) { return std::unique_ptr<PracticeLogs::LogPage>(); });
    EXPECT_FALSE(viewer.Create());
    EXPECT_EQ(viewer.DoModal(), -1);
    EXPECT_EQ(viewer.Page(), nullptr);
    EXPECT_TRUE(viewer.PageHtml().empty()) << "no log was read for a page that is not there";
}

// The second viewer gets text that is already decoded and keeps a private copy of it. The copy
// exists from construction until the dialog ends.
TEST_F(LogViewer, ADecodedLogIsShownReadOnlyAndItsCopyRemovedAfter)
{
    std::string copy;
    {
        PracticeLogs::CLogTextDlg viewer("Activity_decrypted.log",
                                         PracticeLogs::DecodeLogText(*platform::ReadWholeFile((logs / "Activity.log").string())));
        copy = viewer.CopyFile();
        ASSERT_FALSE(copy.empty());
        EXPECT_TRUE(viewer.Browser()->isReadOnly());
        EXPECT_NE(platform::ReadWholeFile(copy).value_or("").find("Copied client file - Smith.qa6"), std::string::npos);
        EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        TestSupport::DialogScript dialogs;
        // The expected answer has to be queued before DoModal, which then ends with OK instead of
        // waiting for a user.
        dialogs.Expect("CLogTextDlg", platform::IDOK);
        viewer.DoModal();
        // The viewer is still in scope here, so it is the end of the dialog that removes the copy,
        // not the destructor.
        EXPECT_FALSE(fs::exists(copy));
    }
    EXPECT_FALSE(fs::exists(logs / "Activity_decrypted.log")) << "nothing decoded beside the logs";
}

}  // namespace
