#include "tests/support/PromptScript.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace platform;
using TestSupport::PromptScript;
using TestSupport::RecordedPrompt;

// Collects the failures a block of code reports instead of failing the test.
class CapturedFailures {
public:
    CapturedFailures() : reporter_(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results_) {}

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (int i = 0; i < results_.size(); ++i) messages.push_back(results_.GetTestPartResult(i).message());
        return messages;
    }

private:
    ::testing::TestPartResultArray results_;
    ::testing::ScopedFakeTestPartResultReporter reporter_;
};

TEST(PromptScriptTest, AnswersInOrderAndRecordsEveryPrompt)
{
    PromptScript prompts;
    prompts.Expect("Save changes", IDNO).Expect("Unable to create temp", IDOK);
    EXPECT_EQ(MessageBox("Save changes to Smith?", "Quorin", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBox("Unable to create temp directory.", "Quorin", MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(prompts.Pending(), 0u);

    const auto shown = prompts.Prompts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Save changes to Smith?");
    EXPECT_EQ(shown[0].caption, "Quorin");
    EXPECT_EQ(shown[0].style, MB_YESNOCANCEL);
    EXPECT_EQ(shown[1].style, MB_OK | MB_ICONSTOP);
}

TEST(PromptScriptTest, ScriptsPickersAndShellOpen)
{
    PromptScript prompts;
    prompts.ExpectFiles("Import", {"/in/a.csv", "/in/b.csv"})
        .ExpectFolder("Backup", "/backups")
        .ExpectOpen("tax_redirect.asp", false);
    FileDialogRequest request;
    request.title = "Import Stock Transactions";
    request.initialFolder = "/in";
    EXPECT_EQ(ChooseFiles(request), (std::vector<std::string>{"/in/a.csv", "/in/b.csv"}));
    EXPECT_EQ(ChooseFolder("/home", "Choose Backup Folder"), "/backups");
    EXPECT_FALSE(ShellOpen("https://example.com/tax_redirect.asp?prep=yes"));

    const auto shown = prompts.Prompts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, RecordedPrompt::Kind::Files);
    EXPECT_EQ(shown[0].caption, "/in");
    EXPECT_EQ(shown[1].kind, RecordedPrompt::Kind::Folder);
    EXPECT_EQ(shown[2].kind, RecordedPrompt::Kind::Open);
}

TEST(PromptScriptTest, UnexpectedPromptFailsAndGetsTheDefaultButton)
{
    CapturedFailures failures;
    int answer = 0;
    {
        PromptScript prompts;
        answer = MessageBox("Overwrite?", "Quorin", MB_YESNO | MB_DEFBUTTON2);
    }
    EXPECT_EQ(answer, IDNO);
    ASSERT_EQ(failures.Messages().size(), 1u);
    EXPECT_NE(failures.Messages()[0].find("Unexpected message box \"Overwrite?\""), std::string::npos);
}

TEST(PromptScriptTest, PromptOutOfOrderOrOfAnotherKindFails)
{
    CapturedFailures failures;
    {
        PromptScript prompts;
        prompts.Expect("first", IDOK).ExpectFolder("second", "/x");
        EXPECT_EQ(ChooseFolder("/", "second"), "");  // not yet: the message comes first
        EXPECT_EQ(MessageBox("first", "", MB_OK), IDOK);
        EXPECT_EQ(ChooseFolder("/", "second"), "/x");
    }
    ASSERT_EQ(failures.Messages().size(), 1u);
    EXPECT_NE(failures.Messages()[0].find("next expected is a message box containing \"first\""), std::string::npos);
}

TEST(PromptScriptTest, ExpectedPromptNeverShownFailsAtTheEnd)
{
    CapturedFailures failures;
    {
        PromptScript prompts;
        prompts.Expect("Are you sure", IDYES);
    }
    ASSERT_EQ(failures.Messages().size(), 1u);
    EXPECT_NE(failures.Messages()[0].find("containing \"Are you sure\" was not shown"), std::string::npos);
}

TEST(PromptScriptTest, RestoresThePreviousHandler)
{
    IPromptHandler* before = GetPromptHandler();
    {
        PromptScript prompts;
        EXPECT_EQ(GetPromptHandler(), &prompts);
    }
    EXPECT_EQ(GetPromptHandler(), before);
}

TEST(PromptScriptTest, AnswersPromptsFromAnotherThread)
{
    PromptScript prompts;
    prompts.Expect("keep trying", IDYES);
    int answer = 0;
    std::thread worker([&] { answer = MessageBox("The file is in use; keep trying?", "Quorin", MB_YESNO); });
    worker.join();
    EXPECT_EQ(answer, IDYES);
}

TEST(StrictPromptsTest, UnscriptedPromptFailsTheTest)
{
    CapturedFailures failures;
    const int answer = MessageBox("Nobody scripted me", "Quorin", MB_OKCANCEL | MB_DEFBUTTON2);
    FileDialogRequest request;
    request.title = "Open";
    EXPECT_TRUE(ChooseFiles(request).empty());
    EXPECT_EQ(answer, IDCANCEL);
    const auto messages = failures.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Unscripted message box"), std::string::npos);
    EXPECT_NE(messages[0].find("Nobody scripted me"), std::string::npos);
    EXPECT_NE(messages[1].find("Unscripted file picker: Open"), std::string::npos);
}

}  // namespace
