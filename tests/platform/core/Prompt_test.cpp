#include "platform/core/Prompt.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Takes the test main's strict handler away for batch-mode checks.
class NoHandler {
public:
    NoHandler() : previous_(SetPromptHandler(nullptr)) {}
    ~NoHandler() { SetPromptHandler(previous_); }
    NoHandler(const NoHandler&) = delete;
    NoHandler& operator=(const NoHandler&) = delete;

private:
    IPromptHandler* previous_;
};

struct StyleCase {
    const char* label;
    unsigned int style;
    std::vector<int> buttons;
    int defaultButton;
};

const StyleCase kStyles[] = {
    {"ok", MB_OK, {IDOK}, IDOK},
    {"ok with icon", MB_OK | MB_ICONEXCLAMATION, {IDOK}, IDOK},
    {"ok cancel", MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
    {"ok cancel, second default", MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
    {"ok cancel, third default falls back", MB_OKCANCEL | MB_DEFBUTTON3, {IDOK, IDCANCEL}, IDOK},
    {"abort retry ignore", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY},
    {"yes no cancel", MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDYES},
    {"yes no cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    {"yes no", MB_YESNO, {IDYES, IDNO}, IDYES},
    {"yes no, second default", MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING, {IDYES, IDNO}, IDNO},
    {"retry cancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
    {"cancel try continue", MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCONTINUE},
    {"unknown type", 0x0000000E, {IDOK}, IDOK},
};

TEST(PromptTest, StylesGiveButtonsAndDefault)
{
    for (const auto& c : kStyles) {
        EXPECT_EQ(MessageBoxButtons(c.style), c.buttons) << c.label;
        EXPECT_EQ(DefaultButton(c.style), c.defaultButton) << c.label;
    }
}

TEST(PromptTest, WithoutHandlerEveryPromptGetsTheBatchAnswer)
{
    NoHandler batch;
    for (const auto& c : kStyles) EXPECT_EQ(MessageBox("text", "caption", c.style), c.defaultButton) << c.label;
    FileDialogRequest request;
    request.title = "Open Return";
    EXPECT_TRUE(ChooseFiles(request).empty());
    EXPECT_EQ(ChooseFolder("/tmp", "Choose"), "");
    EXPECT_FALSE(ShellOpen("https://example.com/"));
}

class RecordingHandler : public IPromptHandler {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned int style) override
    {
        seen = text + "|" + caption + "|" + std::to_string(style);
        return IDRETRY;
    }
    std::vector<std::string> ChooseFiles(const FileDialogRequest& request) override
    {
        seen = request.title + "|" + request.filter;
        return {"/a", "/b"};
    }
    std::string ChooseFolder(const std::string& initialFolder, const std::string& title) override
    {
        seen = initialFolder + "|" + title;
        return "/chosen";
    }
    bool ShellOpen(const std::string& target, const std::string& parameters) override
    {
        seen = target + "|" + parameters;
        return true;
    }
    std::string seen;
};

TEST(PromptTest, InstalledHandlerGetsEveryPromptAndIsReplaceable)
{
    RecordingHandler handler;
    IPromptHandler* previous = SetPromptHandler(&handler);
    EXPECT_EQ(GetPromptHandler(), &handler);

    EXPECT_EQ(MessageBox("Save changes?", "Quorin", MB_YESNOCANCEL), IDRETRY);
    EXPECT_EQ(handler.seen, "Save changes?|Quorin|3");
    FileDialogRequest request;
    request.title = "Import";
    request.filter = "All Files (*.*)|*.*||";
    EXPECT_EQ(ChooseFiles(request), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(handler.seen, "Import|All Files (*.*)|*.*||");
    EXPECT_EQ(ChooseFolder("/start", "Backup folder"), "/chosen");
    EXPECT_EQ(handler.seen, "/start|Backup folder");
    EXPECT_TRUE(ShellOpen("/usr/bin/browser", "-new https://x"));
    EXPECT_EQ(handler.seen, "/usr/bin/browser|-new https://x");

    EXPECT_EQ(SetPromptHandler(previous), &handler);
}

}  // namespace
