// The renderer window offscreen: links in the tab order, Enter and clicks
// follow them, a text area takes typing, Page Down scrolls, pages print with
// their footers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "html/renderer/CDebugScriptView.h"
#include "html/renderer/CHTMLWnd.h"
#include "html/renderer/FormControls.h"
#include "tests/support/QtApp.h"

using namespace Render;

namespace {

// A window with a button before and after the renderer, as in a dialog.
struct Host {
    // Declared first because members are built in this order and the three children take its
    // address as parent. The window also owns them: it deletes them when it goes, so nothing here
    // may delete them.
    QWidget window;
    QPushButton* before = new QPushButton("before", &window);
    CHTMLWnd* html = new CHTMLWnd(&window);
    QPushButton* after = new QPushButton("after", &window);
    Host()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(html);
        layout->addWidget(after);
        window.resize(500, 300);
    }
    // Needed before a test sends keys or looks for links: QApplication::focusWidget() reports the
    // focus of the active window only, so the wait must succeed first. The layout is then worked
    // out again for the size the renderer has been given on screen.
    void Show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }));
        html->RecalcLayout();
    }
};

// The link under some point of the renderer's client area.
QPoint FindLink(CHTMLWnd& html, const std::string& url)
{
    // Tries every second pixel, row by row from the top, so the answer is the topmost hit and the
    // leftmost one in its row. With no hit it is (-1, -1), which callers must rule out before they
    // click there.
    for (int y = 0; y < html.viewport()->height(); y += 2)
        for (int x = 0; x < html.viewport()->width(); x += 2)
            if (html.LinkAt(QPoint(x, y)) == url) return QPoint(x, y);
    return QPoint(-1, -1);
}

std::string PdfText(const QString& path)
{
    // Runs the pdftotext tool with "-" as its output file, so the text arrives on standard output.
    // Empty when the tool cannot be started, needs more than 20 seconds or finds no text; callers
    // take that as the tool being absent.
    QProcess process;
    process.start("pdftotext", {"-layout", path, "-"});
    if (!process.waitForFinished(20000)) return {};
    return process.readAllStandardOutput().toStdString();
}

class RendererWindowTest : public testing::Test {
protected:
    // Runs once, ahead of the first test: no widget may be made before the application object
    // exists.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

}  // namespace

TEST_F(RendererWindowTest, TabWalksTheLinksAndLeavesTheRenderer)
{
    Host host;
    ASSERT_TRUE(host.html->LoadText("<A HREF=one>one</A> text <A HREF=two>two</A>"));
    host.Show();
    ASSERT_EQ(2u, host.html->LinkWindows().size());
    CHTMLUrlWnd* one = host.html->LinkWindows()[0];
    CHTMLUrlWnd* two = host.html->LinkWindows()[1];
    // Link ids count up from 100 in document order.
    EXPECT_EQ(100, one->ControlId());
    EXPECT_EQ(101, two->ControlId());

    host.before->setFocus();
    // The key goes to whatever holds the focus, so this step also fails if the button before it
    // never received the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(one, QApplication::focusWidget());
    QTest::keyClick(one, Qt::Key_Tab);
    EXPECT_EQ(two, QApplication::focusWidget());
    QTest::keyClick(two, Qt::Key_Tab);
    EXPECT_EQ(host.after, QApplication::focusWidget());
    // Back again: Shift+Tab from the control after comes to the last link,
    // and from the first link out to the control before.
    QTest::keyClick(host.after, Qt::Key_Backtab);
    EXPECT_EQ(two, QApplication::focusWidget());
    QTest::keyClick(two, Qt::Key_Backtab);
    EXPECT_EQ(one, QApplication::focusWidget());
    QTest::keyClick(one, Qt::Key_Backtab);
    EXPECT_EQ(host.before, QApplication::focusWidget());
}

TEST_F(RendererWindowTest, EnterAndClicksFollowLinks)
{
    Host host;
    ASSERT_TRUE(host.html->LoadText("<A HREF=one>first link</A><BR><BR><A HREF=two>second link</A>"));
    host.Show();
    // takeFirst() below empties the spy again, so each count covers only the links followed since
    // the check before it.
    QSignalSpy followed(host.html, &CHTMLWnd::linkActivated);
    host.html->LinkWindows()[1]->setFocus();
    QTest::keyClick(host.html->LinkWindows()[1], Qt::Key_Return);
    ASSERT_EQ(1, followed.count());
    EXPECT_EQ("two", followed.takeFirst().at(0).toString().toStdString());

    // Points can be looked up only once Show() has laid the page out. The two line breaks in the
    // mark-up keep the links on separate rows.
    const QPoint one = FindLink(*host.html, "one");
    const QPoint two = FindLink(*host.html, "two");
    ASSERT_GE(one.x(), 0);
    ASSERT_GE(two.x(), 0);
    QTest::mouseClick(host.html->viewport(), Qt::LeftButton, {}, one);
    ASSERT_EQ(1, followed.count());
    EXPECT_EQ("one", followed.takeFirst().at(0).toString().toStdString());
    // A click also moves the focus to the link, so Tab goes on from there.
    EXPECT_EQ(host.html->LinkWindows()[0], QApplication::focusWidget());
    // Pressed on one link, released on the other: nothing.
    QTest::mousePress(host.html->viewport(), Qt::LeftButton, {}, one);
    QTest::mouseRelease(host.html->viewport(), Qt::LeftButton, {}, two);
    EXPECT_EQ(0, followed.count());
}

TEST_F(RendererWindowTest, TextAreaTakesTyping)
{
    Host host;
    ASSERT_TRUE(host.html->LoadText("Notes: <TEXTAREA ROWS=3 COLS=20>first</TEXTAREA> <A HREF=x>x</A>"));
    host.Show();
    ASSERT_EQ(1u, host.html->Edits().size());
    CHTMLEdit* edit = host.html->Edits()[0];
    EXPECT_TRUE(edit->isVisible());
    EXPECT_GE(edit->y(), 0);
    edit->setFocus();
    // Puts the cursor behind "first", so the typing is appended to the page's own text.
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(edit, " more");
    // With Ctrl held, Enter breaks the line inside the area; without it, Enter leaves the area, as
    // the step below shows.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(edit, "next");
    EXPECT_EQ("first more\nnext", edit->toPlainText().toStdString());
    // Enter moves on to the next child.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(host.html->LinkWindows()[0], QApplication::focusWidget());
    EXPECT_EQ("first more\nnext", edit->toPlainText().toStdString());
    // The page's form control reads the typed text back as page bytes.
    EXPECT_EQ("first more\r\nnext", host.html->Page().Forms()[0]->Controls()[0]->window->Text());
}

TEST_F(RendererWindowTest, PageDownScrollsAndShortPagesHaveNoScrollBar)
{
    Host host;
    std::string text;
    // 200 lines are far more than a window 300 pixels high can show, so there is something to
    // scroll.
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "<BR>";
    ASSERT_TRUE(host.html->LoadText(text));
    host.Show();
    QScrollBar* v = host.html->verticalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    host.html->setFocus();
    QTest::keyClick(host.html, Qt::Key_PageDown);
    EXPECT_EQ(v->pageStep(), v->value());
    // A page step is nine tenths of the visible height in whole numbers, which keeps some lines in
    // view: a viewport 280 high scrolls by 280 * 9 / 10 = 252.
    EXPECT_EQ(host.html->viewport()->height() * 9 / 10, v->pageStep());
    QTest::keyClick(host.html, Qt::Key_PageUp);
    EXPECT_EQ(0, v->value());

    ASSERT_TRUE(host.html->LoadText("short"));
    // Loading alone brings the scroll range up to date; no second Show() or RecalcLayout() is
    // called.
    EXPECT_EQ(0, v->maximum());
    EXPECT_EQ(0, host.html->horizontalScrollBar()->maximum());
}

TEST_F(RendererWindowTest, AnchorsScrollToTheirBlock)
{
    Host host;
    std::string text = "<A HREF=#End>to the end</A>";
    for (int i = 0; i < 200; ++i) text += "line<BR>";
    text += "<A NAME=End>End</A> of the page";
    ASSERT_TRUE(host.html->LoadText(text));
    host.Show();
    // The page spells the name "End", so anchors are matched without regard to case.
    host.html->GoToAnchor("end");
    // The anchor sits on the last line and cannot reach the top of the view, so the scroll stops
    // at its maximum.
    EXPECT_EQ(host.html->verticalScrollBar()->maximum(), host.html->verticalScrollBar()->value());
}

TEST_F(RendererWindowTest, FailedLoadsShowAnEmptyPage)
{
    Host host;
    host.Show();
    // Each failed load must have something to clear, otherwise links left from an earlier page
    // would go unnoticed.
    ASSERT_TRUE(host.html->LoadText("<A HREF=x>x</A>"));
    EXPECT_FALSE(host.html->LoadFile("/nonexistent/page.htm"));
    EXPECT_TRUE(host.html->Page().IsEmpty());
    EXPECT_TRUE(host.html->LinkWindows().empty());
    // The comment is never closed, so the load fails as a whole: even the complete link in front
    // of it is dropped.
    EXPECT_FALSE(host.html->LoadText("<A HREF=x>x</A><!-- open"));
    EXPECT_TRUE(host.html->Page().IsEmpty());
    EXPECT_TRUE(host.html->LinkWindows().empty());
    EXPECT_EQ(0, host.html->DocumentHeight());
}

TEST_F(RendererWindowTest, PrintsPagesWithFooters)
{
    Host host;
    std::string text = "<TITLE>Long Report</TITLE>";
    for (int i = 0; i < 150; ++i) text += "report line " + std::to_string(i) + "<BR>";
    ASSERT_TRUE(host.html->LoadText(text));
    host.Show();
    // Keeps the day of the run out of the footers.
    host.html->SetPrintDate(false);
    const int pages = host.html->GetPageCount();
    EXPECT_GE(pages, 2);
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    {
        // The inner block matters: the writer completes the file when it is destroyed, and
        // PdfText() must not read it before that.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        // The last page asked for may lie far past the end; Print() stops at the real last page
        // and returns how many it printed, which must agree with GetPageCount().
        EXPECT_EQ(pages, host.html->Print(pdf, 1, 10000));
    }
    const std::string printed = PdfText(path);
    // Only the text checks depend on the tool, so the page counts have been verified by the time
    // the test is skipped.
    if (printed.empty()) GTEST_SKIP() << "pdftotext is not available";
    EXPECT_NE(std::string::npos, printed.find("report line 0"));
    // The title is not part of the body text, so finding it shows that it was printed around the
    // page.
    EXPECT_NE(std::string::npos, printed.find("Long Report"));
    EXPECT_NE(std::string::npos, printed.find("Page 1"));
    EXPECT_NE(std::string::npos, printed.find("Page " + std::to_string(pages)));
    EXPECT_NE(std::string::npos, printed.find("report line 149"));
}

TEST_F(RendererWindowTest, ScriptViewShowsAndPrintsTheScript)
{
    // Must outlive the view, which keeps its address and sets it to 0 when closed.
    int debugFlag = 1;
    CDebugScriptView view(nullptr, &debugFlag);
    view.SetScriptText("<QUESTION>\nName: Step1\n</QUESTION>");
    EXPECT_TRUE(view.Edit()->isReadOnly());
    EXPECT_EQ("<QUESTION>\nName: Step1\n</QUESTION>", view.Edit()->toPlainText().toStdString());
    QTemporaryDir dir;
    const QString path = dir.filePath("script.pdf");
    {
        QPdfWriter pdf(path);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        EXPECT_EQ(1, view.PrintTo(pdf));
    }
    const std::string printed = PdfText(path);
    // Without the tool only this check is dropped; the closing of the view is still tested.
    if (!printed.empty()) {
        EXPECT_NE(std::string::npos, printed.find("<QUESTION>"));
    }
    view.show();
    view.close();
    EXPECT_EQ(0, debugFlag);
}

// Painting with the real faces against small pictures kept beside the test
// (data/*.png): list markers, a rule, link underlines, a table's frames.
TEST_F(RendererWindowTest, PaintsLikeTheGoldenPictures)
{
    struct Case {
        const char* name;
        const char* markup;
    };
    const Case cases[] = {
        {"lists", "<OL TYPE=i><LI>one<LI>two</OL><UL><LI>dot</UL><HR><A HREF=x>link</A> <B>bold</B>"},
        {"table", "<TABLE BORDER CELLPADDING=2><TR><TH>Tax<TH>Due<TR><TD>Federal<TD ALIGN=right>1,204</TABLE>"},
    };
    for (const Case& c : cases) {
        // Goes through parsing, layout and painting directly, without a window, so that no frame
        // or scroll bar gets into the picture. Layout has to come before Paint, which draws the
        // sections where layout put them.
        CSectionList page;
        page.SetStyle("Arial", "Courier New", 12, 0, 0, 0xFF0000, 0xFFFFFF);
        AnchorMap anchors;
        HTMLParser parser;
        parser.ParseBuffer(page, anchors, c.markup, std::strlen(c.markup));
        RenderDevice measure;
        int width = 0, pos = 0;
        page.Layout(measure, 4, 184, width, pos);
        QImage image(200, 140, QImage::Format_RGB32);
        // A new QImage holds undefined pixels; unfilled, the areas nothing is painted on would
        // differ at random.
        image.fill(Qt::white);
        {
            // The block ends the painter before the pixels are read or saved. The context and
            // device refer to it, so they are declared after it and destroyed first.
            QPainter painter(&image);
            Draw::DrawContext context(painter);
            RenderDevice device(context);
            page.Paint(device, RRect{0, 0, 200, 140}, 200, 8, 4);
        }
        const QString golden = QStringLiteral(TAX_TEST_SOURCE_DIR "/data/%1.png").arg(c.name);
        QImage expected(golden);
        if (expected.isNull()) {
            // The painted picture is saved so that it can be looked at and, if right, kept as the
            // golden one. The case still fails, and the loop goes on to the next.
            image.save(QStringLiteral("/tmp/renderer-%1.png").arg(c.name));
            ADD_FAILURE() << "no golden picture " << golden.toStdString();
            continue;
        }
        // A PNG may load in another pixel format; with both pictures in RGB32 the alpha part
        // cannot make equal colours differ.
        expected = expected.convertToFormat(QImage::Format_RGB32);
        // The loops below use the painted picture's bounds for both, so the sizes have to agree
        // first.
        ASSERT_EQ(expected.size(), image.size()) << c.name;
        // Counts pixels that are not exactly equal, however slight the difference. Of 200 * 140 =
        // 28000 pixels, 59 may differ and 60 fail.
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != expected.pixel(x, y)) ++differing;
        // Anti-aliasing may move a few edge pixels between font builds.
        EXPECT_LT(differing, 60) << c.name;
        // Uses the same limit as the check above; change both together, or a failure may leave no
        // picture to compare.
        if (differing >= 60) image.save(QStringLiteral("/tmp/renderer-%1-actual.png").arg(c.name));
    }
}
