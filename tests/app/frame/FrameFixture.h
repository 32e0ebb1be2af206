// A return document, the application and a template making the real main frame, for the frame's tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/frame/CClientManager.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "platform/core/FileOps.h"
#include "platform/ui/Application.h"
#include "platform/ui/Document.h"
#include "platform/ui/SingleDocTemplate.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/ManualTimerClock.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace FrameTest {

using namespace platform::ui;

// Counts its saves; a save writes the file so the next Save needs no name.
class ReturnDocument : public Document {
public:
    int saves = 0;

    bool OnOpenDocument(const std::string& path) override { return Document::OnOpenDocument(path); }
    bool OnSaveDocument(const std::string& path) override
    {
        ++saves;
        if (!platform::WriteFileAtomically(path, "return")) return false;
        return Document::OnSaveDocument(path);
    }
};

class FrameApp : public Application {};

class FrameFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        folder_ = TestSupport::MakeTempDir("frame");
        services_.SetReturnType(Tax::ReturnType::Form1040);
        SingleDocTemplate::DocStrings strings;
        strings.filterName = "Return Files (*.qa6)";
        strings.filterExt = ".qa6";
        app_.AddDocTemplate(std::make_unique<SingleDocTemplate>(
            strings, [] { return std::make_unique<ReturnDocument>(); },
            [this]() -> FrameWindow* {
                auto* frame = new CMainFrame;
                if (configure_) configure_(*frame);
                return frame;
            },
            [](QWidget* parent) -> View* { return new CClientManager(parent); }));
    }

    void TearDown() override
    {
        if (frame_) {
            frame_->SetCloseWithoutQuestions(true);
            frame_->DestroyWindow();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a return file in the frame (made for the first one).
    CMainFrame* Open(const std::string& name = "Smith.qa6")
    {
        const std::string path = (folder_ / name).string();
        EXPECT_TRUE(platform::WriteFileAtomically(path, "return"));
        EXPECT_NE(app_.GetDocTemplate()->OpenDocumentFile(path, false, true), nullptr);
        frame_ = CMainFrame::GetMainFrame();
        EXPECT_NE(frame_, nullptr);
        return frame_;
    }
    // Opens a return and shows it in the interview view, modified.
    CMainFrame* OpenModifiedInInterview()
    {
        CMainFrame* frame = Open();
        frame->SwitchView<CTaxView>();
        Doc()->SetModifiedFlag(true);
        return frame;
    }
    ReturnDocument* Doc() const { return static_cast<ReturnDocument*>(app_.GetDocTemplate()->GetDocument()); }

    std::filesystem::path folder_;
    TestSupport::FakeAppServices services_;
    TestSupport::ManualTimerClock clock_;
    std::function<void(CMainFrame&)> configure_;
    FrameApp app_;
    QPointer<CMainFrame> frame_;
};

}  // namespace FrameTest
