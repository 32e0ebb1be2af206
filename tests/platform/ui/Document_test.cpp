#include "platform/ui/Document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/ui/RecentFileList.h"
#include "tests/platform/ui/FrameworkFixtures.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace Fixtures;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;

// Records the save picker's request and answers with a path (empty: cancel).
class PickerRecorder : public platform::IPromptHandler {
public:
    explicit PickerRecorder(std::string answer) : answer_(std::move(answer)), previous_(platform::SetPromptHandler(this)) {}
    ~PickerRecorder() override { platform::SetPromptHandler(previous_); }

    std::vector<platform::FileDialogRequest> requests;

    int MessageBox(const std::string&, const std::string&, unsigned int) override { return platform::IDCANCEL; }
    std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answer_.empty()) return {};
        return {answer_};
    }
    std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
    bool ShellOpen(const std::string&, const std::string&) override { return false; }

private:
    std::string answer_;
    platform::IPromptHandler* previous_;
};

class DocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        folder_ = TestSupport::MakeTempDir("doc");
        app_.AddDocTemplate(MakeTemplate());
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    static std::string Contents(const std::string& path) { return platform::ReadWholeFile(path).value_or("<missing>"); }

    // A modified document that belongs to the template (for its extension).
    TextDocument& NewModifiedDocument()
    {
        if (Document* old = app_.GetDocTemplate()->GetDocument()) old->SetModifiedFlag(false);
        auto* document = static_cast<TextDocument*>(app_.GetDocTemplate()->OpenDocumentFile(std::nullopt, false, false));
        document->text = "changed";
        document->SetModifiedFlag(true);
        return *document;
    }

    std::filesystem::path folder_;
    TestApp app_;
};

TEST_F(DocumentTest, SaveModifiedAsksAndActsOnTheAnswer)
{
    struct Case {
        const char* label;
        bool titled;      // the document has its own file
        int answer;       // to "Save changes to ...?"
        bool pick;        // the save picker chooses a file
        bool failSave;
        bool result;
        bool savedToDisk;
        bool stillModified;
    };
    const std::vector<Case> cases = {
        {"Yes saves to its own file", true, IDYES, false, false, true, true, false},
        {"No keeps the changes unsaved", true, IDNO, false, false, true, false, true},
        {"Cancel refuses", true, IDCANCEL, false, false, false, false, true},
        {"Yes on an untitled document asks for a name", false, IDYES, true, false, true, true, false},
        {"Cancelling that picker refuses", false, IDYES, false, false, false, false, true},
        {"A failed save refuses", true, IDYES, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TextDocument& document = NewModifiedDocument();
        const std::string path = PathOf(std::string("case") + std::to_string(&c - cases.data()) + ".qa6");
        if (c.titled) {
            ASSERT_TRUE(platform::WriteFileAtomically(path, "TEXT:old"));
            document.SetPathName(path, false);
        }
        document.failSave = c.failSave;
        TestSupport::PromptScript prompts;
        const std::string name = c.titled ? std::filesystem::path(path).filename().string() : "Untitled";
        prompts.Expect("Save changes to " + name + "?", c.answer);
        if (!c.titled) prompts.ExpectFiles("Save As", c.pick ? std::vector<std::string>{path} : std::vector<std::string>{});

        EXPECT_EQ(document.SaveModified(), c.result);
        EXPECT_EQ(Contents(path) == "TEXT:changed", c.savedToDisk);
        EXPECT_EQ(document.IsModified(), c.stillModified);
        ASSERT_FALSE(prompts.Prompts().empty());
        EXPECT_EQ(prompts.Prompts().front().caption, "Quorin");
        EXPECT_EQ(prompts.Prompts().front().style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        if (c.pick) {
            EXPECT_EQ(document.GetPathName(), path);
        }
    }
}

TEST_F(DocumentTest, UnmodifiedDocumentIsNotAskedAbout)
{
    TextDocument& document = NewModifiedDocument();
    document.SetModifiedFlag(false);
    EXPECT_TRUE(document.SaveModified());  // the strict prompt seam fails any question
}

TEST_F(DocumentTest, SaveAsProposesTheTitleWithTheTemplatesExtension)
{
    TextDocument& document = NewModifiedDocument();
    document.SetTitle("Smith/Jones: 2016");
    PickerRecorder picker(PathOf("Smith.qa6"));
    EXPECT_TRUE(document.DoSave({}));
    ASSERT_EQ(picker.requests.size(), 1u);
    const platform::FileDialogRequest& request = picker.requests.front();
    EXPECT_FALSE(request.open);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(request.title, "Save As");
    EXPECT_EQ(request.fileName, "Smith.qa6") << "cut at the first character a file name cannot hold";
    EXPECT_EQ(request.defaultExtension, "qa6");
    EXPECT_EQ(request.filter, "Return Files (*.qa6)|*.qa6|All Files (*.*)|*.*||");
    EXPECT_EQ(document.GetPathName(), PathOf("Smith.qa6"));
    EXPECT_EQ(document.GetTitle(), "Smith.qa6");
    EXPECT_FALSE(document.IsModified());
}

TEST_F(DocumentTest, SaveCopyKeepsTheDocumentsOwnName)
{
    TextDocument& document = NewModifiedDocument();
    document.SetPathName(PathOf("Own.qa6"), false);
    PickerRecorder picker(PathOf("Copy.qa6"));
    EXPECT_TRUE(document.DoSave({}, false));
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests.front().title, "Save Copy As");
    EXPECT_EQ(picker.requests.front().fileName, PathOf("Own.qa6"));
    EXPECT_EQ(Contents(PathOf("Copy.qa6")), "TEXT:changed");
    EXPECT_EQ(document.GetPathName(), PathOf("Own.qa6"));
}

// The framework this replaces deleted the chosen file after a failed Save
// As, destroying a file the user had chosen to replace.
TEST_F(DocumentTest, FailedSaveAsKeepsTheFileThatWasThere)
{
    TextDocument& document = NewModifiedDocument();
    document.SetPathName(PathOf("Mine.qa6"), false);
    ASSERT_TRUE(platform::WriteFileAtomically(PathOf("Precious.qa6"), "TEXT:precious"));
    document.failSave = true;
    PickerRecorder picker(PathOf("Precious.qa6"));
    EXPECT_FALSE(document.DoSave({}));
    EXPECT_EQ(Contents(PathOf("Precious.qa6")), "TEXT:precious");
    EXPECT_EQ(document.GetPathName(), PathOf("Mine.qa6"));
    EXPECT_TRUE(document.IsModified());
}

TEST_F(DocumentTest, SaveAsksForANameOnlyWhenItsFileCannotBeWritten)
{
    struct Case {
        const char* label;
        bool exists;
        bool readOnly;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"writable file is saved in place", true, false, false},
        {"read-only file asks for another name", true, true, true},
        {"missing file asks for a name", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TextDocument& document = NewModifiedDocument();
        const std::string own = PathOf(std::string("own") + std::to_string(&c - cases.data()) + ".qa6");
        if (c.exists) {
            ASSERT_TRUE(platform::WriteFileAtomically(own, "TEXT:old"));
        }
        if (c.readOnly) {
            ASSERT_TRUE(platform::SetReadOnly(own, true));
        }
        document.SetPathName(own, false);
        const std::string other = own + ".new.qa6";
        PickerRecorder picker(other);
        EXPECT_TRUE(document.DoFileSave());
        EXPECT_EQ(picker.requests.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(document.GetPathName(), c.asks ? other : own);
        EXPECT_EQ(Contents(document.GetPathName()), "TEXT:changed");
    }
}

TEST_F(DocumentTest, SaveCommandsReachTheDocument)
{
    TextDocument& document = NewModifiedDocument();
    document.SetPathName(PathOf("Cmd.qa6"), false);
    ASSERT_TRUE(platform::WriteFileAtomically(PathOf("Cmd.qa6"), "TEXT:old"));
    EXPECT_TRUE(document.OnCmdMsg(platform::ui::ID_FILE_SAVE, CmdCode::Command, nullptr));
    EXPECT_EQ(Contents(PathOf("Cmd.qa6")), "TEXT:changed");
    EXPECT_TRUE(document.OnCmdMsg(platform::ui::ID_FILE_SAVE_AS, CmdCode::FindHandler, nullptr));
    EXPECT_TRUE(document.OnCmdMsg(platform::ui::ID_FILE_CLOSE, CmdCode::FindHandler, nullptr));
}

TEST_F(DocumentTest, UpdateAllViewsSkipsTheSender)
{
    TextDocument document;
    RecordingView first;
    RecordingView second;
    document.AddView(&first);
    document.AddView(&second);
    document.UpdateAllViews(&first, 4);
    document.UpdateAllViews(nullptr, 8);
    EXPECT_EQ(first.updates, (std::vector<std::pair<View*, std::intptr_t>>{{nullptr, 8}}));
    EXPECT_EQ(second.updates, (std::vector<std::pair<View*, std::intptr_t>>{{&first, 4}, {nullptr, 8}}));
    EXPECT_EQ(first.GetDocument(), &document);
}

TEST_F(DocumentTest, ViewsAndDocumentsLetGoOfEachOther)
{
    auto document = std::make_unique<TextDocument>();
    auto view = std::make_unique<RecordingView>();
    document->AddView(view.get());
    TextDocument other;
    other.AddView(view.get());
    EXPECT_TRUE(document->GetViews().empty()) << "a view belongs to one document";
    view.reset();
    EXPECT_TRUE(other.GetViews().empty());

    auto survivor = std::make_unique<RecordingView>();
    document->AddView(survivor.get());
    document.reset();
    EXPECT_EQ(survivor->GetDocument(), nullptr);
}

TEST_F(DocumentTest, PathNameIsMadeAbsoluteAndGoesToTheRecentList)
{
    app_.LoadStdProfileSettings(4);
    TextDocument& document = NewModifiedDocument();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    document.SetPathName("sub/../Relative.qa6");
    std::filesystem::current_path(before);
    EXPECT_EQ(document.GetPathName(), PathOf("Relative.qa6"));
    EXPECT_EQ(document.GetTitle(), "Relative.qa6");
    ASSERT_NE(app_.GetRecentFileList(), nullptr);
    EXPECT_EQ((*app_.GetRecentFileList())[0], PathOf("Relative.qa6"));
}

}  // namespace
