// Scripted answers for the prompt seam: tests say which prompts they expect and what the user answers.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Prompt.h"

namespace TestSupport {

// One prompt as the code under test showed it.
struct RecordedPrompt {
    enum class Kind { Message, Files, Folder, Open };
    Kind kind = Kind::Message;
    std::string text;     // message text; picker title; target to open
    std::string caption;  // message caption; picker initial folder; parameters to open
    unsigned int style = 0;
    std::string proposed;  // picker: the file name it proposes
    std::string filter;    // picker: its filter ("Text|*.txt||")
};

// Installs itself as the prompt handler for its lifetime and restores the
// previous one afterwards. Expected prompts are answered in the order they
// were scripted; each is recognised by a part of its text (message text,
// picker title, target to open). A prompt that does not match the next
// expectation fails the current test and gets the batch answer; expectations
// still waiting at destruction fail the test too. Every prompt is recorded.
//
//   TestSupport::PromptScript prompts;
//   prompts.Expect("Do you want to save", platform::IDNO);
class PromptScript : public platform::IPromptHandler {
public:
    PromptScript();
    ~PromptScript() override;
    PromptScript(const PromptScript&) = delete;
    PromptScript& operator=(const PromptScript&) = delete;

    PromptScript& Expect(const std::string& textPart, int answer);
    PromptScript& ExpectFiles(const std::string& titlePart, std::vector<std::string> chosen);
    PromptScript& ExpectFolder(const std::string& titlePart, const std::string& chosen);
    PromptScript& ExpectOpen(const std::string& targetPart, bool started = true);

    std::vector<RecordedPrompt> Prompts() const;
    // Expectations not yet met.
    std::size_t Pending() const;

    int MessageBox(const std::string& text, const std::string& caption, unsigned int style) override;
    std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request) override;
    std::string ChooseFolder(const std::string& initialFolder, const std::string& title) override;
    bool ShellOpen(const std::string& target, const std::string& parameters) override;

private:
    struct Expectation {
        RecordedPrompt::Kind kind;
        std::string textPart;
        int answer = 0;
        std::vector<std::string> paths;
    };
    // The next expectation when it matches the prompt; records the prompt.
    bool Take(const RecordedPrompt& prompt, Expectation& taken);

    mutable std::mutex mutex_;
    std::vector<Expectation> expected_;
    std::size_t next_ = 0;
    std::vector<RecordedPrompt> prompts_;
    platform::IPromptHandler* previous_ = nullptr;
};

// The handler the shared test main installs for every test: any prompt not
// scripted with a PromptScript fails the test and gets the batch answer.
::testing::Environment* NewStrictPromptEnvironment();

}  // namespace TestSupport
