// The scripted prompt handler of the tests and the strict default that fails on unscripted prompts.
#include "tests/support/PromptScript.h"

namespace TestSupport {

namespace {

const char* KindName(RecordedPrompt::Kind kind)
{
    switch (kind) {
    case RecordedPrompt::Kind::Message: return "message box";
    case RecordedPrompt::Kind::Files: return "file picker";
    case RecordedPrompt::Kind::Folder: return "folder picker";
    case RecordedPrompt::Kind::Open: return "shell open";
    }
    return "prompt";
}

// Fails the running test on every prompt.
class StrictPromptHandler : public platform::IPromptHandler {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned int style) override
    {
        // ADD_FAILURE records the failure without leaving the function, so the code under test
        // still needs an answer and gets the style's default button.
        ADD_FAILURE() << "Unscripted message box (caption \"" << caption << "\"): " << text;
        return platform::DefaultButton(style);
    }
    std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request) override
    {
        ADD_FAILURE() << "Unscripted file picker: " << request.title;
        return {};
    }
    std::string ChooseFolder(const std::string&, const std::string& title) override
    {
        ADD_FAILURE() << "Unscripted folder picker: " << title;
        return {};
    }
    bool ShellOpen(const std::string& target, const std::string&) override
    {
        ADD_FAILURE() << "Unscripted shell open: " << target;
        return false;
    }
};

// Keeps the strict handler installed from before the first test until after the last. A
// PromptScript made in between saves it as its previous handler and puts it back, so strictness
// returns between scripts.
class StrictPromptEnvironment : public ::testing::Environment {
public:
    void SetUp() override { previous_ = platform::SetPromptHandler(&handler_); }
    void TearDown() override { platform::SetPromptHandler(previous_); }

private:
    StrictPromptHandler handler_;
    platform::IPromptHandler* previous_ = nullptr;
};

}  // namespace

PromptScript::PromptScript() : previous_(platform::SetPromptHandler(this)) {}

PromptScript::~PromptScript()
{
    // The handler goes back first, so a prompt raised from here on reaches the previous handler
    // and not an object being destroyed.
    platform::SetPromptHandler(previous_);
    std::lock_guard lock(mutex_);
    // Expectations before next_ were met; each one from there on is reported as its own failure.
    for (std::size_t i = next_; i < expected_.size(); ++i)
        ADD_FAILURE() << "Expected " << KindName(expected_[i].kind) << " containing \"" << expected_[i].textPart
                      << "\" was not shown";
}

PromptScript& PromptScript::Expect(const std::string& textPart, int answer)
{
    std::lock_guard lock(mutex_);
    // The script methods share one list, so the order holds across kinds: a file picker scripted
    // after a message box is not accepted before it.
    expected_.push_back({RecordedPrompt::Kind::Message, textPart, answer, {}});
    return *this;
}

PromptScript& PromptScript::ExpectFiles(const std::string& titlePart, std::vector<std::string> chosen)
{
    std::lock_guard lock(mutex_);
    expected_.push_back({RecordedPrompt::Kind::Files, titlePart, 0, std::move(chosen)});
    return *this;
}

PromptScript& PromptScript::ExpectFolder(const std::string& titlePart, const std::string& chosen)
{
    std::lock_guard lock(mutex_);
    // The folder is stored as a one-element path list, the field the file picker uses too; answer
    // stays unused for pickers.
    expected_.push_back({RecordedPrompt::Kind::Folder, titlePart, 0, {chosen}});
    return *this;
}

PromptScript& PromptScript::ExpectOpen(const std::string& targetPart, bool started)
{
    std::lock_guard lock(mutex_);
    // The flag travels in the integer answer as 1 or 0, and ShellOpen turns it back into a bool.
    expected_.push_back({RecordedPrompt::Kind::Open, targetPart, started ? 1 : 0, {}});
    return *this;
}

std::vector<RecordedPrompt> PromptScript::Prompts() const
{
    // The lock covers the copying, so the caller gets a snapshot that later prompts do not change.
    std::lock_guard lock(mutex_);
    return prompts_;
}

std::size_t PromptScript::Pending() const
{
    std::lock_guard lock(mutex_);
    // Cannot wrap below zero: next_ advances only while it is less than the list's size, and the
    // list never shrinks.
    return expected_.size() - next_;
}

// Compares the prompt with the one expectation at next_ and never searches further. Scripted
// "save" then "print", a prompt "Print now?" fails and leaves next_ at 0, so a following "Do you
// want to save" still matches. On false, taken is untouched and the caller supplies the fallback
// answer.
bool PromptScript::Take(const RecordedPrompt& prompt, Expectation& taken)
{
    std::lock_guard lock(mutex_);
    // Recorded before matching, so Prompts() also shows the unexpected ones.
    prompts_.push_back(prompt);
    if (next_ < expected_.size() && expected_[next_].kind == prompt.kind &&
        prompt.text.find(expected_[next_].textPart) != std::string::npos) {
        // Copied out under the lock, so the caller can read the answer after the lock is released.
        taken = expected_[next_++];
        return true;
    }
    if (next_ < expected_.size())
        ADD_FAILURE() << "Unexpected " << KindName(prompt.kind) << " \"" << prompt.text << "\"; the next expected is a "
                      << KindName(expected_[next_].kind) << " containing \"" << expected_[next_].textPart << "\"";
    else
        ADD_FAILURE() << "Unexpected " << KindName(prompt.kind) << " \"" << prompt.text
                      << "\"; no more prompts were expected";
    return false;
}

int PromptScript::MessageBox(const std::string& text, const std::string& caption, unsigned int style)
{
    Expectation taken;
    if (!Take({RecordedPrompt::Kind::Message, text, caption, style, {}, {}}, taken)) return platform::DefaultButton(style);
    return taken.answer;
}

std::vector<std::string> PromptScript::ChooseFiles(const platform::FileDialogRequest& request)
{
    Expectation taken;
    // The title goes into the text field, which is what Take matches on; the initial folder takes
    // the caption's place.
    if (!Take({RecordedPrompt::Kind::Files, request.title, request.initialFolder, 0, request.fileName, request.filter},
              taken))
        return {};
    return taken.paths;
}

std::string PromptScript::ChooseFolder(const std::string& initialFolder, const std::string& title)
{
    Expectation taken;
    if (!Take({RecordedPrompt::Kind::Folder, title, initialFolder, 0, {}, {}}, taken)) return {};
    return taken.paths.empty() ? std::string() : taken.paths.front();
}

bool PromptScript::ShellOpen(const std::string& target, const std::string& parameters)
{
    Expectation taken;
    if (!Take({RecordedPrompt::Kind::Open, target, parameters, 0, {}, {}}, taken)) return false;
    return taken.answer != 0;
}

::testing::Environment* NewStrictPromptEnvironment()
{
    return new StrictPromptEnvironment;
}

}  // namespace TestSupport
