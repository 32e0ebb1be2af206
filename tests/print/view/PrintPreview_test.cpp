// The print preview (captions, paging, zoom, Print) and printing on a
// printer that turns only where the pages change orientation.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>

#include "modules/host/CTaxModuleManager.h"
#include "print/view/CTaxPrintView.h"
#include "print/view/PageRenderer.h"
#include "tests/print/view/FakePrinter.h"
#include "tests/print/view/PrintFakes.h"
#include "tests/print/view/QueuedPagesTest.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using namespace PrintFakes;
using CalcModule::PrintItemFlag::Landscape;

// "/MediaBox [0 0 612 792]" entries of a PDF, in page order.
std::vector<std::string> MediaBoxes(const QByteArray& pdf)
{
    // Works on the raw bytes, so it finds only entries that stand in the PDF as plain text with
    // exactly this spacing.
    std::vector<std::string> boxes;
    const QByteArray key = "/MediaBox [";
    // Resuming at at + 1 steps past the current match; searching from at again would find the same
    // entry forever.
    for (qsizetype at = pdf.indexOf(key); at >= 0; at = pdf.indexOf(key, at + 1)) {
        const qsizetype end = pdf.indexOf(']', at);
        std::string box;
        // simplified() trims the ends and folds runs of white space, so split() yields no empty
        // pieces. The cast drops fractions: "0 0 612.00 792.00" becomes "0 0 612 792".
        for (const QByteArray& number : pdf.mid(at + key.size(), end - at - key.size()).simplified().split(' '))
            box += (box.empty() ? "" : " ") + std::to_string(static_cast<int>(number.toDouble()));
        boxes.push_back(box);
    }
    return boxes;
}

class PrintPreviewTest : public QueuedPagesTest {
protected:
    // Positions count from zero, so the fifth and sixth of the seven one-page items are the
    // landscape ones.
    void SetUp() override { Queue(7, {4, 5}); }
};

TEST_F(PrintPreviewTest, CaptionsFollowThePagesShownOneOrTwoAtATime)
{
    renderer.PreparePages();
    PrintView::CPrintPreviewView preview(renderer, options, "Tax Return");
    auto* caption = preview.findChild<QLabel*>("previewCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Page 1 of 7");
    EXPECT_FALSE(preview.findChild<QPushButton*>("previewPrevious")->isEnabled());
    QTest::mouseClick(preview.findChild<QPushButton*>("previewNext"), Qt::LeftButton);
    EXPECT_EQ(caption->text(), "Page 2 of 7");
    preview.showPage(3);
    EXPECT_EQ(caption->text(), "Page 3 of 7");
    // Page 3 stays the first page shown when the view widens, so the pairs run 3-4, 5-6 and leave
    // 7 on its own with the singular caption.
    preview.findChild<QPushButton*>("previewTwoPages")->click();
    EXPECT_EQ(caption->text(), "Pages 3-4 of 7");
    preview.nextPage();
    EXPECT_EQ(caption->text(), "Pages 5-6 of 7");
    preview.nextPage();
    EXPECT_EQ(caption->text(), "Page 7 of 7");
    EXPECT_FALSE(preview.findChild<QPushButton*>("previewNext")->isEnabled());
    // Past the last page the call has no effect: the current page stays 7.
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 7);

    // A click on the page cycles the zoom through its three steps.
    auto* pages = preview.findChild<QLabel*>("previewPages");
    // The size at zoom state 0, kept to compare with the larger picture and with the one after a
    // full cycle.
    const QSize fitted = pages->pixmap().size();
    QTest::mouseClick(pages, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(preview.zoomState(), 1);
    EXPECT_GT(pages->pixmap().width(), fitted.width());
    // Two more clicks go from state 1 through the last step and back to 0, where the picture must
    // have its first size again.
    QTest::mouseClick(pages, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(pages, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(preview.zoomState(), 0);
    EXPECT_EQ(pages->pixmap().size(), fitted);
}

TEST_F(PrintPreviewTest, PrintingFromThePreviewPrintsTheSamePagesTurningOnlyWhereTheyChange)
{
    renderer.PreparePages();
    PrintView::CPrintPreviewView preview(renderer, options, "Tax Return");
    preview.findChild<QPushButton*>("previewPrint")->click();
    EXPECT_TRUE(preview.printed());
    // All seven pages go out in a single printer run.
    EXPECT_EQ(printer.runs, 1);
    // Only the boxes of pages 5 and 6 have width and height swapped, and page 7 is upright again,
    // so the turn is undone as well as made.
    EXPECT_EQ(MediaBoxes(printer.output),
              (std::vector<std::string>{"0 0 612 792", "0 0 612 792", "0 0 612 792", "0 0 612 792", "0 0 792 612",
                                        "0 0 792 612", "0 0 612 792"}));
}

TEST_F(PrintPreviewTest, APrinterThatPrintsLandscapeByDefaultIsNeverTurned)
{
    // Here 2 means landscape by default. The queue still has its two landscape items, yet no page
    // box may differ from the others.
    printer.orientation = 2;
    renderer.PreparePages();
    ASSERT_TRUE(PrintView::PrintPages(renderer, options, "Tax Return"));
    const auto boxes = MediaBoxes(printer.output);
    // Checked first because the loop below would pass without testing anything if no boxes were
    // found.
    ASSERT_EQ(boxes.size(), 7u);
    for (const std::string& box : boxes)
        EXPECT_EQ(box, "0 0 612 792");
}

TEST_F(PrintPreviewTest, PrintWithViewPreviewsOrPrintsAndEmptiesTheItemsEitherWay)
{
    options.view = true;
    bool shown = false;
    // Set up before the call because the preview is modal: PrintWithView returns only once it
    // closes, so the click has to come from a timer that fires inside its event loop.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<PrintView::CPrintPreviewView*>(QApplication::activeModalWidget());
        // If something other than the preview is up, shown stays false and the expectation after
        // the call fails.
        if (preview == nullptr)
            return;
        shown = preview->caption() == "Page 1 of 7";
        preview->findChild<QPushButton*>("previewClose")->click();
    });
    EXPECT_TRUE(PrintView::PrintWithView(renderer, options, "Tax Return", nullptr));
    EXPECT_TRUE(shown);
    EXPECT_EQ(printer.runs, 0);
    EXPECT_TRUE(app.items.empty());

    // The first run emptied the queue but not the fixture's own items, so the same ones can be
    // queued again.
    for (auto& item : items)
        app.AddPrintItem(item.get());
    options.view = false;
    EXPECT_TRUE(PrintView::PrintWithView(renderer, options, "Tax Return", nullptr));
    EXPECT_EQ(printer.runs, 1);
    EXPECT_TRUE(app.items.empty());

    // No printer context: the user is told, nothing prints.
    for (auto& item : items)
        app.AddPrintItem(item.get());
    // With no printer name the job gets no printer context. The message is scripted before the
    // call, and nothing left pending afterwards proves that it was shown.
    printer.name.clear();
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to load the printer driver.", platform::IDOK);
    EXPECT_FALSE(PrintView::PrintWithView(renderer, options, "Tax Return", nullptr));
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_TRUE(app.items.empty());
}

}  // namespace
