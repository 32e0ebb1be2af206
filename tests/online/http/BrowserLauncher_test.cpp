/*
 * Checks how a web link reaches an external browser. Redirect pages first get extra query members,
 * then the stored choice and the programs found on the PATH become a program with its parameters,
 * where an empty program stands for the system default. The last tests run the whole path through
 * OpenInExternalBrowser, with PromptScript recording what would be opened and LogCapture holding
 * the messages. These tests need their settings and any PATH change in place before the call,
 * because both are read when the link is opened.
 */
#include "online/http/BrowserLauncher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/FakeAppServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

TEST(BrowserLauncher, RedirectLinksAreMarkedAsThePreparersProgram)
{
    struct Case {
        const char* name;
        const char* link;
        const char* sourceCode;
        const char* decorated;
    };
    // The source code goes in before prep=yes. The first added member is joined with "?" when the
    // link has no query yet and with "&" otherwise. A page that is not the redirect page stays as
    // it is, even with a source code set.
    const Case cases[] = {
        {"PathEndsInThePage", "https://w.test/tax_redirect.asp", "", "https://w.test/tax_redirect.asp?prep=yes"},
        {"WithLinkValue", "https://w.test/tax_redirect.asp?link=5", "", "https://w.test/tax_redirect.asp?link=5&prep=yes"},
        {"WithSourceCode", "https://w.test/tax_redirect.asp?link=5", "SC77",
         "https://w.test/tax_redirect.asp?link=5&SC=SC77&prep=yes"},
        {"SourceCodeWithoutQuery", "https://w.test/tax_redirect.asp", "SC77",
         "https://w.test/tax_redirect.asp?SC=SC77&prep=yes"},
        {"OtherPagesUntouched", "https://w.test/help/index.html", "SC77", "https://w.test/help/index.html"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecorateRedirectLink(c.link, c.sourceCode), c.decorated) << c.name;
}

TEST(BrowserLauncher, TheChoiceNamesProgramAndArguments)
{
    const std::string link = "https://w.test/page?a=1";
    struct Case {
        const char* name;
        int choice;
        const char* chromium;
        const char* firefox;
        const char* other;
        const char* program;
        std::string parameters;
    };
    // The parameters begin with a blank. The two known browsers get the link in quotes; a command
    // of the user's own gets it unquoted in place of %URL, or at the end when there is no
    // placeholder. Its first word, or first quoted part, becomes the program. A chosen browser
    // that is missing leads to the system default, not to the other installed one.
    const Case cases[] = {
        {"SystemDefault", 1, "/usr/bin/chromium", "/usr/bin/firefox", "", "", ""},
        {"ZeroIsTheDefault", 0, "/usr/bin/chromium", "", "", "", ""},
        {"Firefox", 3, "", "/usr/bin/firefox", "", "/usr/bin/firefox", " \"" + link + "\""},
        {"Chromium", 2, "/usr/bin/chromium", "", "", "/usr/bin/chromium", " \"" + link + "\""},
        {"MissingChromiumGivesTheDefault", 2, "", "/usr/bin/firefox", "", "", ""},
        {"OtherProgram", 101, "", "", "/opt/tools/browser -new %URL", "/opt/tools/browser", " -new " + link},
        {"OtherProgramQuoted", 101, "", "", "\"/opt/my tools/browser\" %URL", "/opt/my tools/browser", " " + link},
        {"OtherWithoutPlaceholderGetsTheLinkLast", 101, "", "", "/opt/tools/browser --private",
         "/opt/tools/browser", " --private " + link},
        {"EmptyOtherGivesTheDefault", 101, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        BrowserSettings settings;
        settings.choice = c.choice;
        settings.chromiumProgram = c.chromium;
        settings.firefoxProgram = c.firefox;
        settings.otherCommand = c.other;
        const BrowserLaunch launch = PlanBrowserLaunch(settings, link);
        EXPECT_EQ(launch.program, c.program) << c.name;
        EXPECT_EQ(launch.parameters, c.parameters) << c.name;
    }
}

// The parameters are split into arguments at blanks and quotes: a quote in
// a link must not end its argument.
TEST(BrowserLauncher, AQuoteInTheLinkStaysInsideItsArgument)
{
    BrowserSettings settings;
    settings.choice = BrowserSettings::kFirefox;
    settings.firefoxProgram = "/usr/bin/firefox";
    // Left as it is, the quote would close the argument and turn --new-instance into an option of
    // its own; as %22 it stays part of the link.
    const BrowserLaunch launch = PlanBrowserLaunch(settings, "https://w.test/a\"--new-instance\"b");
    EXPECT_EQ(launch.parameters, " \"https://w.test/a%22--new-instance%22b\"");
}

class BrowserLauncherSettings : public testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        // Copied into a string because setenv may invalidate the pointer from getenv. PATH belongs
        // to the whole process, so TearDown has to put it back for later tests.
        savedPath = path != nullptr ? path : "";
        bin = TestSupport::MakeTempDir("bin");
    }
    void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }
    void MakeProgram(const char* name)
    {
        const fs::path file = bin / name;
        std::ofstream(file) << "#!/bin/sh\n";
        ::chmod(file.c_str(), 0700);
    }

    TestSupport::FakeAppServices app;
    std::string savedPath;
    fs::path bin;
};

TEST_F(BrowserLauncherSettings, BrowsersAreFoundOnThePath)
{
    MakeProgram("firefox-esr");
    // Written without the execute bit that MakeProgram sets, so the search has to pass it over.
    // The PATH below also begins with a relative and an empty entry, which must not keep the
    // search from reaching bin.
    std::ofstream(bin / "chromium") << "not executable\n";
    ::setenv("PATH", ("relative/dir::" + bin.string()).c_str(), 1);
    app.Set("Settings", "Browser", 3);
    app.Set("Settings", "BrowserOther", "/opt/x %URL");
    const BrowserSettings settings = LoadBrowserSettings();
    EXPECT_EQ(settings.choice, 3);
    EXPECT_EQ(settings.otherCommand, "/opt/x %URL");
    EXPECT_EQ(settings.firefoxProgram, (bin / "firefox-esr").string());
    EXPECT_EQ(settings.chromiumProgram, "") << "a file that cannot run is no browser";
}

TEST_F(BrowserLauncherSettings, TheChosenBrowserOpensTheLink)
{
    MakeProgram("firefox");
    ::setenv("PATH", bin.c_str(), 1);
    app.Set("Settings", "Browser", 3);
    TestSupport::PromptScript prompts;
    prompts.ExpectOpen((bin / "firefox").string());
    OpenInExternalBrowser("https://w.test/tax_redirect.asp?link=6");
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    // The script records the parameters as the caption. The link already has a query, so prep=yes
    // is joined with "&".
    EXPECT_EQ(prompts.Prompts()[0].caption, " \"https://w.test/tax_redirect.asp?link=6&prep=yes\"");
}

TEST_F(BrowserLauncherSettings, ABrowserThatWillNotStartLeavesTheLinkToTheDefault)
{
    app.Set("Settings", "Browser", 101);
    app.Set("Settings", "BrowserOther", "/nonexistent/browser %URL");
    TestSupport::PromptScript prompts;
    TestSupport::LogCapture log;
    // The false makes this start fail. The second expected open is the bare link, without a
    // program, and Pending() at 0 shows that both took place.
    prompts.ExpectOpen("/nonexistent/browser", false);
    prompts.ExpectOpen("https://w.test/page");
    OpenInExternalBrowser("https://w.test/page");
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(log.Count("did not start"), 1) << log.Dump();
}

TEST_F(BrowserLauncherSettings, OnlyWebAddressesAreOpened)
{
    app.Set("Settings", "Browser", 101);
    // This command would hand the link to a shell, so an address that got past the check would
    // show up as a prompt. The third address has a proper https start but contains a blank; a
    // command of this kind gets the link unquoted, so the blank would split it into two arguments.
    app.Set("Settings", "BrowserOther", "/bin/sh -c %URL");
    TestSupport::PromptScript prompts;
    TestSupport::LogCapture log;
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "https://w.test/a b", "/bin/ls"})
        OpenInExternalBrowser(address);
    EXPECT_TRUE(prompts.Prompts().empty());
    EXPECT_EQ(log.Count("refuses"), 4) << log.Dump();
}

}  // namespace
