// The program's file and folder pickers: the selection limit, the request
// they make of the picker, and the folder picker's answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Prompt.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CTaxFileDialog.h"

namespace {

using namespace FileDialogFlags;
using TestSupport::PromptScript;

std::vector<std::string> Files(std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back("/data/Client " + std::to_string(i) + ".qa6");
    return names;
}

TEST(CTaxFileDialog, AMultipleSelectionHoldsAtMostFiveThousandFiles)
{
    struct Case {
        std::size_t selected;
        int answer;
    };
    for (const Case c : {Case{1, platform::IDOK}, Case{5000, platform::IDOK}, Case{5001, platform::IDCANCEL}}) {
        SCOPED_TRACE(c.selected);
        CTaxFileDialog dialog(true, "qa6", "", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "Returns (*.qa6)|*.qa6||");
        dialog.SetTitle("Open Client Returns");
        PromptScript prompts;
        prompts.ExpectFiles("Open Client Returns", Files(c.selected));
        if (c.selected > 5000) prompts.Expect("Please select no more than 5000 files.", platform::IDOK);
        EXPECT_EQ(dialog.DoModal(), c.answer);
        EXPECT_EQ(dialog.GetPathNames().size(), c.answer == platform::IDOK ? c.selected : 0u);
        if (c.selected > 5000) {
            EXPECT_EQ(prompts.Prompts().back().style & platform::MB_ICONMASK, platform::MB_ICONWARNING);
        }
    }
}

TEST(CTaxFileDialog, TheRequestCarriesModeFolderNameExtensionAndFilter)
{
    CTaxFileDialog dialog(false, ".qa6", "Smith.qa6", OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                          "2016 Tax Return Files (*.qa6)|*.qa6||");
    dialog.SetTitle("Save As");
    dialog.SetInitialFolder("/data/Client Data/");
    platform::FileDialogRequest seen;
    struct Recorder : platform::IPromptHandler {
        platform::FileDialogRequest* seen;
        int MessageBox(const std::string&, const std::string&, unsigned int) override { return platform::IDOK; }
        std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request) override
        {
            *seen = request;
            return {"/data/a.qa6", "/data/b.qa6"};
        }
        std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
        bool ShellOpen(const std::string&, const std::string&) override { return false; }
    } recorder;
    recorder.seen = &seen;
    platform::IPromptHandler* previous = platform::SetPromptHandler(&recorder);
    const int answer = dialog.DoModal();
    platform::SetPromptHandler(previous);

    EXPECT_EQ(answer, platform::IDOK);
    EXPECT_FALSE(seen.open);
    EXPECT_FALSE(seen.multiSelect) << "a save picker never selects many";
    EXPECT_TRUE(seen.overwritePrompt);
    EXPECT_EQ(seen.title, "Save As");
    EXPECT_EQ(seen.initialFolder, "/data/Client Data/");
    EXPECT_EQ(seen.fileName, "Smith.qa6");
    EXPECT_EQ(seen.defaultExtension, "qa6");
    EXPECT_EQ(seen.filter, "2016 Tax Return Files (*.qa6)|*.qa6||");
    EXPECT_EQ(dialog.GetPathNames(), std::vector<std::string>{"/data/a.qa6"}) << "one name without multiple selection";
}

TEST(CTaxFileDialog, CancelLeavesNoName)
{
    CTaxFileDialog dialog(true, "qa6", "", OFN_FILEMUSTEXIST, "");
    dialog.SetTitle("Open");
    PromptScript prompts;
    prompts.ExpectFiles("Open", {});
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(dialog.GetPathName(), "");
}

TEST(BrowseForFolder, AnswersTheFolderWithoutItsTrailingSlashOrNothing)
{
    struct Case {
        const char* chosen;
        const char* answer;
    };
    for (const Case c : {Case{"/data/Backups/", "/data/Backups"}, Case{"/", "/"}, Case{"", ""}}) {
        SCOPED_TRACE(c.chosen);
        PromptScript prompts;
        prompts.ExpectFolder("Choose the backup folder", c.chosen);
        EXPECT_EQ(BrowseForFolder("/data", "Choose the backup folder", true), c.answer);
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].caption, "/data") << "starts in the initial folder";
    }
}

}  // namespace
