#include "platform/ui/SingleDocTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/ui/RecentFileList.h"
#include "tests/platform/ui/FrameworkFixtures.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace Fixtures;

class SingleDocTemplateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        folder_ = TestSupport::MakeTempDir("tpl");
        app_.AddDocTemplate(MakeTemplate());
        app_.LoadStdProfileSettings(4);
        tpl_ = app_.GetDocTemplate();
    }
    void TearDown() override { FlushDeletes(); }

    std::string Write(const std::string& name, const std::string& contents)
    {
        const std::string path = (folder_ / name).string();
        EXPECT_TRUE(platform::WriteFileAtomically(path, contents));
        return path;
    }
    TextDocument* Doc() const { return static_cast<TextDocument*>(tpl_->GetDocument()); }

    std::filesystem::path folder_;
    TestApp app_;
    SingleDocTemplate* tpl_ = nullptr;
};

TEST_F(SingleDocTemplateTest, FirstNewMakesDocumentFrameAndViewOnce)
{
    Document* document = tpl_->OpenDocumentFile(std::nullopt);
    ASSERT_NE(document, nullptr);
    FrameWindow* frame = tpl_->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app_.GetMainWnd(), frame);
    EXPECT_TRUE(frame->isVisible());
    auto* view = dynamic_cast<RecordingView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(view->GetDocument(), document);
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(document->GetTitle(), "Untitled");
    EXPECT_EQ(frame->windowTitle().toStdString(), "Untitled - Quorin 2016");

    const std::string path = Write("Smith.qa6", "TEXT:hello");
    EXPECT_EQ(tpl_->OpenDocumentFile(path), document) << "the one document is reused";
    EXPECT_EQ(tpl_->GetFrame(), frame);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(view->initialUpdates, 2) << "each New and Open updates the views again";
    EXPECT_EQ(Doc()->text, "hello");
    EXPECT_EQ(document->GetPathName(), path);
    EXPECT_EQ(frame->windowTitle().toStdString(), "Smith.qa6 - Quorin 2016");
    EXPECT_EQ((*app_.GetRecentFileList())[0], path);
}

TEST_F(SingleDocTemplateTest, FailedOpenOfTheFirstDocumentLeavesNothing)
{
    const std::string bad = Write("Bad.qa6", "garbage");
    EXPECT_EQ(tpl_->OpenDocumentFile(bad), nullptr);
    EXPECT_EQ(tpl_->GetDocument(), nullptr);
    EXPECT_EQ(tpl_->GetFrame(), nullptr);
    EXPECT_EQ(app_.GetMainWnd(), nullptr);
    const std::vector<std::string> recent = app_.GetRecentFileList()->Entries();
    EXPECT_EQ(std::find(recent.begin(), recent.end(), bad), recent.end());
}

TEST_F(SingleDocTemplateTest, FailedOpenKeepsAnUntouchedDocument)
{
    const std::string good = Write("Good.qa6", "TEXT:kept");
    ASSERT_NE(tpl_->OpenDocumentFile(good), nullptr);
    Doc()->text = "edited";
    Doc()->SetModifiedFlag(true);
    TestSupport::PromptScript prompts;
    prompts.Expect("Save changes to Good.qa6?", platform::IDNO);
    const std::string bad = Write("Bad.qa6", "garbage");
    EXPECT_EQ(tpl_->OpenDocumentFile(bad), nullptr);
    EXPECT_EQ(Doc()->text, "edited");
    EXPECT_TRUE(Doc()->IsModified()) << "the modified mark comes back";
    EXPECT_EQ(Doc()->GetPathName(), good);
}

TEST_F(SingleDocTemplateTest, FailedOpenThatEmptiedTheDocumentMakesANewOne)
{
    ASSERT_NE(tpl_->OpenDocumentFile(Write("Good.qa6", "TEXT:kept")), nullptr);
    Doc()->emptyBeforeFailing = true;
    const std::string bad = Write("Bad.qa6", "garbage");
    EXPECT_EQ(tpl_->OpenDocumentFile(bad), nullptr);
    EXPECT_EQ(Doc()->GetTitle(), "Untitled");
    EXPECT_EQ(Doc()->GetPathName(), "");
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(SingleDocTemplateTest, CancelledSaveQuestionStopsTheOpen)
{
    ASSERT_NE(tpl_->OpenDocumentFile(std::nullopt), nullptr);
    Doc()->text = "unsaved";
    Doc()->SetModifiedFlag(true);
    TestSupport::PromptScript prompts;
    prompts.Expect("Save changes to Untitled?", platform::IDCANCEL);
    EXPECT_EQ(tpl_->OpenDocumentFile(Write("Other.qa6", "TEXT:other")), nullptr);
    EXPECT_TRUE(tpl_->WasCancelled());
    EXPECT_EQ(Doc()->text, "unsaved");
}

TEST_F(SingleDocTemplateTest, FrameThatFailsToCreateGivesNoDocument)
{
    app_.AddDocTemplate(MakeTemplate([](TestFrame& frame) { frame.failCreate = true; }));
    tpl_ = app_.GetDocTemplate();
    TestSupport::PromptScript prompts;
    prompts.Expect("Failed to create empty document.", platform::IDOK);
    EXPECT_EQ(tpl_->OpenDocumentFile(std::nullopt), nullptr);
    EXPECT_EQ(tpl_->GetDocument(), nullptr);
    EXPECT_EQ(app_.GetMainWnd(), nullptr);
}

TEST_F(SingleDocTemplateTest, NotMadeVisibleStaysHidden)
{
    ASSERT_NE(tpl_->OpenDocumentFile(std::nullopt, true, false), nullptr);
    EXPECT_FALSE(tpl_->GetFrame()->isVisible());
    auto* view = dynamic_cast<RecordingView*>(tpl_->GetFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->initialUpdates, 0);
}

TEST_F(SingleDocTemplateTest, ClosingTheDocumentDestroysItsFrameAndEndsTheRun)
{
    ASSERT_NE(tpl_->OpenDocumentFile(std::nullopt), nullptr);
    FrameWindow* frame = tpl_->GetFrame();
    bool sawDocument = false;
    static_cast<TestFrame*>(frame)->onDestroy = [&](TestFrame& f) { sawDocument = f.GetActiveDocument() != nullptr; };
    tpl_->CloseAllDocuments(false);
    EXPECT_TRUE(sawDocument) << "the frame still sees its document while it goes";
    EXPECT_EQ(tpl_->GetDocument(), nullptr);
    EXPECT_EQ(tpl_->GetFrame(), nullptr);
    EXPECT_EQ(app_.GetMainWnd(), nullptr);
    // The main frame's end posted the quit; a loop started now ends at once.
    EXPECT_EQ(app_.RunMessageLoop(), 0);
}

}  // namespace
