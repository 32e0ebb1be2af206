// A return document, the application and a template making the real main frame, for the frame's tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>

#include "clientmgr/view/CClientManager.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "platform/core/FileOps.h"
#include "platform/ui/Application.h"
#include "platform/ui/Document.h"
#include "platform/ui/SingleDocTemplate.h"
#include "tests/app/frame/FrameTestDoubles.h"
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

// The frame's services in these tests: the null ones with the application's
// side of the auto-save timer, which saves a modified return while auto-save
// is on.
class FixtureFrameServices : public NullFrameServices {
public:
    int autoSaveRuns = 0;

    void AutoSaveNewReturn() override
    {
        ++autoSaveRuns;
        if (Tax::AppServices().GetProfileInt("SETTINGS", "AUTOSAVE", 1) == 0) return;
        CMainFrame* frame = CMainFrame::GetMainFrame();
        const Document* document = frame ? frame->GetActiveDocument() : nullptr;
        if (document && document->IsModified()) frame->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    }
};

// The application's view switch as far as the frame's tests need it: the
// view of that class (made the first time) becomes the active view, and the
// others stay, hidden.
template <class T>
T* ShowView(CMainFrame& frame)
{
    T* view = nullptr;
    for (T* each : frame.GetClientArea()->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly))
        if (!each->IsBeingDestroyed()) view = each;
    View* old = frame.GetActiveView();
    if (view && view == old) return view;
    if (!view) {
        CreateContext context;
        context.newView = [](QWidget* parent) -> View* { return MakeTestView<T>(parent); };
        context.currentDoc = frame.GetActiveDocument();
        view = static_cast<T*>(frame.CreateView(context, 0));
    }
    if (old) {
        old->hide();
        old->SetDlgCtrlID(0);
    }
    view->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    view->show();
    frame.SetActiveView(view, true);
    frame.RecalcLayout();
    view->OnInitialUpdate();
    frame.UpdateTitle();
    return view;
}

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
            [this]() -> FrameWindow* { return new CMainFrame(frameServices_->Services()); },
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
        ShowView<CTaxView>(*frame);
        Doc()->SetModifiedFlag(true);
        return frame;
    }
    ReturnDocument* Doc() const { return static_cast<ReturnDocument*>(app_.GetDocTemplate()->GetDocument()); }
    // The services the frame is built with, from the next Open that makes
    // the frame; the fixture keeps them until the frame is gone.
    template <class T = FixtureFrameServices>
    T& UseFrameServices()
    {
        EXPECT_TRUE(frame_.isNull()) << "a frame keeps the services it was built with";
        auto services = std::make_unique<T>();
        T& made = *services;
        frameServices_ = std::move(services);
        return made;
    }

    std::filesystem::path folder_;
    TestSupport::FakeAppServices services_;
    TestSupport::ManualTimerClock clock_;
    // Before the application, which destroys the frame.
    std::unique_ptr<NullFrameServices> frameServices_ = std::make_unique<FixtureFrameServices>();
    FrameApp app_;
    QPointer<CMainFrame> frame_;
};

}  // namespace FrameTest
