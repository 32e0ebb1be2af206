// One print job's view: its own copy of the options, preview or print by
// the view flag, a job that cannot be made, and what the job gives back when
// it ends (the frame's active view, the held pointer) and what its printer
// said.

#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "modules/host/CTaxModuleManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/View.h"
#include "print/view/CTaxPrintView.h"
#include "print/view/PageRenderer.h"
#include "tests/print/view/FakePrinter.h"
#include "tests/print/view/PrintFakes.h"
#include "tests/print/view/QueuedPagesTest.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtApp.h"

namespace {

using namespace PrintFakes;
using CalcModule::PrintItemFlag::Landscape;
using PrintView::CPrintPreviewView;
using PrintView::CTaxPrintView;

class PrintViewJobTest : public QueuedPagesTest {
protected:
    void SetUp() override { Queue(3, {2}); }

    // Closes the preview when it shows, after `during` ran inside it.
    TestSupport::ModalAnswer ClosePreview(std::function<void(CPrintPreviewView&)> during = {})
    {
        return TestSupport::AnswerModal<CPrintPreviewView>([this, during](CPrintPreviewView& preview) {
            ++previews;
            if (during)
                during(preview);
            preview.findChild<QPushButton*>("previewClose")->click();
        });
    }

    int previews = 0;
};

// The job keeps the options it was made with: a later change of the
// caller's does not turn a print into a preview or the other way round.
TEST_F(PrintViewJobTest, TheViewFlagOfTheJobsOwnCopyChoosesPreviewOrPrint)
{
    for (const bool view : {false, true}) {
        SCOPED_TRACE(view ? "preview" : "print");
        previews = 0;
        printer.runs = 0;
        for (auto& item : items)
            app.AddPrintItem(item.get());
        options.view = view;
        options.copies = 1;
        std::unique_ptr<CTaxPrintView> job = CTaxPrintView::CreatePrintView(renderer, options, "Tax Return", nullptr);
        ASSERT_NE(job, nullptr);
        options.view = !view;
        options.copies = 5;
        EXPECT_EQ(job->Options().view, view);
        EXPECT_EQ(job->Options().copies, 1);

        const auto answer = ClosePreview();
        EXPECT_TRUE(job->StartPrintView());
        EXPECT_EQ(previews, view ? 1 : 0);
        EXPECT_EQ(printer.runs, view ? 0 : 1);
        EXPECT_FALSE(surface.drawn.empty());
        job.reset();
        EXPECT_TRUE(app.items.empty()) << "the job empties the print items when it ends";
    }
}

// Options that name another callback object or module host than the pages
// make no job: nothing prints or shows, and the print items are emptied.
TEST_F(PrintViewJobTest, AJobThatCannotBeMadeEmptiesThePrintItemsAndFails)
{
    FakeApp otherApp;
    CTaxModuleManager otherHost;
    struct Case {
        const char* name;
        ITaxAppObject* appObject;
        CTaxModuleManager* moduleHost;
    };
    for (const Case& c : {Case{"another callback object", &otherApp, &host},
                          Case{"no callback object", nullptr, &host},
                          Case{"another module host", &app, &otherHost}}) {
        SCOPED_TRACE(c.name);
        for (auto& item : items)
            app.AddPrintItem(item.get());
        PrintCenter::PrintJobOptions wrong(c.moduleHost, c.appObject);
        EXPECT_EQ(CTaxPrintView::CreatePrintView(renderer, wrong, "Tax Return", nullptr), nullptr);
        for (const bool view : {false, true}) {
            wrong.view = view;
            const auto answer = ClosePreview();
            EXPECT_FALSE(PrintView::PrintWithView(renderer, wrong, "Tax Return", nullptr));
            EXPECT_TRUE(app.items.empty());
            EXPECT_EQ(printer.runs, 0);
            EXPECT_EQ(previews, 0);
            EXPECT_TRUE(surface.drawn.empty());
        }
    }
}

// Whatever the job did meanwhile, the frame's active view is the one that
// was active when the job began, and the application holds its pointer again;
// the job's end is told with the owner once it is active again.
TEST_F(PrintViewJobTest, TheOwnerViewAndTheHeldPointerComeBackAfterPrintingAndAfterPreview)
{
    platform::ui::Application application;
    platform::ui::FrameWindow frame;
    application.SetMainWnd(&frame);
    auto* owner = new platform::ui::View(frame.GetClientArea());
    auto* other = new platform::ui::View(frame.GetClientArea());
    frame.SetActiveView(owner, false);
    int held = 0;
    services.SetHeldPointer(&held);

    for (const bool view : {false, true}) {
        SCOPED_TRACE(view ? "preview" : "print");
        for (auto& item : items)
            app.AddPrintItem(item.get());
        options.view = view;
        void* heldDuringJob = &held;
        std::vector<platform::ui::View*> closed;
        std::unique_ptr<CTaxPrintView> job =
            CTaxPrintView::CreatePrintView(renderer, options, "Tax Return", nullptr, [&](platform::ui::View* ended) {
                closed.push_back(ended);
                EXPECT_EQ(frame.GetActiveView(), owner) << "the owner is active again when the end is told";
            });
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->Owner(), owner);
        const auto answer = ClosePreview([&](CPrintPreviewView&) {
            heldDuringJob = services.HeldPointer();
            frame.SetActiveView(other, false);
        });
        if (!view) {
            heldDuringJob = services.HeldPointer();
            frame.SetActiveView(other, false);
        }
        EXPECT_TRUE(job->StartPrintView());
        EXPECT_EQ(heldDuringJob, nullptr) << "the job holds no pointer of the application's";
        EXPECT_TRUE(closed.empty()) << "nothing told before the job ends";
        job.reset();
        EXPECT_EQ(closed, std::vector<platform::ui::View*>{owner});
        EXPECT_EQ(frame.GetActiveView(), owner);
        EXPECT_EQ(services.HeldPointer(), &held);
    }

    // Through PrintWithView as well, when the owner is gone by the end the
    // frame keeps the view it has.
    for (auto& item : items)
        app.AddPrintItem(item.get());
    options.view = true;
    const auto answer = ClosePreview([&](CPrintPreviewView&) {
        frame.SetActiveView(other, false);
        delete owner;
    });
    std::vector<platform::ui::View*> closed;
    EXPECT_TRUE(PrintView::PrintWithView(renderer, options, "Tax Return", nullptr,
                                         [&](platform::ui::View* ended) { closed.push_back(ended); }));
    EXPECT_EQ(closed, std::vector<platform::ui::View*>{nullptr}) << "an owner gone is told as none";
    EXPECT_EQ(frame.GetActiveView(), other);
    EXPECT_EQ(services.HeldPointer(), &held);
    application.SetMainWnd(nullptr);
}

// The job keeps what its printer said: its name, its default orientation and
// the last page's, and leaves the printer's default alone.
TEST_F(PrintViewJobTest, TheJobKeepsWhatItsPrinterSaid)
{
    for (const int printerOrientation : {1, 2}) {
        SCOPED_TRACE(printerOrientation == 2 ? "landscape printer" : "portrait printer");
        for (auto& item : items)
            app.AddPrintItem(item.get());
        printer.orientation = printerOrientation;
        options.view = false;
        std::unique_ptr<CTaxPrintView> job = CTaxPrintView::CreatePrintView(renderer, options, "Tax Return", nullptr);
        ASSERT_NE(job, nullptr);
        EXPECT_TRUE(job->StartPrintView());
        EXPECT_EQ(job->Printer().deviceName, "Office");
        EXPECT_EQ(job->Printer().orientationMode, printerOrientation);
        // The last page is landscape; only a portrait printer turns for it.
        EXPECT_EQ(job->Printer().lastLandscape, printerOrientation == 1);
        job.reset();
        EXPECT_EQ(printer.orientation, printerOrientation) << "the job leaves the default alone";
    }
}

}  // namespace
