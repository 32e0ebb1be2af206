// The Learn More pop-up offscreen: each link it shows is recorded, back and
// forward walk them, a link of its own book stays in it and one of another
// book closes it and goes on, Escape and a click elsewhere close it, and a
// long text makes it grow, an anchored one still showing its anchor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "help/learnmore/CLearnMoreWnd.h"
#include "help/learnmore/HelpLinkSeam.h"
#include "html/renderer/CHTMLWnd.h"
#include "tests/support/QtApp.h"

namespace {

// Renders each link as a page that names it, with `lines` paragraphs.
class RecordingHandler : public HelpLinks::IHelpLinkHandler {
public:
    RecordingHandler() : previous_(HelpLinks::SetHandler(this)) {}
    ~RecordingHandler() override { HelpLinks::SetHandler(previous_); }
    RecordingHandler(const RecordingHandler&) = delete;
    RecordingHandler& operator=(const RecordingHandler&) = delete;

    void ShowInView(const std::string& link, Render::CHTMLWnd& view) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        renderedWaiting.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        std::string page = "<html><head><title>" + link + "</title></head><body>";
        for (int i = 0; i < lines; ++i) {
            if (!anchor.empty() && i == lines / 2) page += "<a name=\"" + anchor + "\"></a>";
            page += "<p>A line of the Learn More text that the pop-up shows.</p>";
        }
        view.LoadText(page + "</body></html>");
        if (!anchor.empty()) view.GoToAnchor(anchor);
    }
    void Open(const std::string& link) override { opened.push_back(link); }

    int lines = 1;
    // Scrolled to when not empty, as a link "page.htm#anchor" is.
    std::string anchor;
    std::vector<std::string> opened;
    // For each link shown: whether the wait cursor was on while it rendered.
    std::vector<bool> renderedWaiting;

private:
    HelpLinks::IHelpLinkHandler* previous_;
};

class LearnMorePopup : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        owner.setGeometry(0, 0, 1000, 800);
        owner.show();
        popup = new CLearnMoreWnd(&owner, owner.geometry());
        popup->SetAnchorRect(QRect(100, 100, 60, 16));
    }
    void Show(const std::string& link)
    {
        popup->ShowTopic(link, 0);
        popup->show();
        QApplication::processEvents();
    }
    std::string Shown() const { return popup->View()->DocumentTitle(); }
    // A link clicked in the pop-up's view.
    void Click(const std::string& link)
    {
        popup->View()->FollowLink(link);
        QApplication::processEvents();
    }

    RecordingHandler handler;
    QWidget owner;
    CLearnMoreWnd* popup = nullptr;
};

TEST_F(LearnMorePopup, BackAndForwardWalkTheLinksItShowed)
{
    Show("learn more/one");
    EXPECT_FALSE(popup->BackButton()->isVisible());
    Click("Learn More/Two");
    Click("learn more/three");
    EXPECT_EQ("learn more/three", Shown());
    ASSERT_TRUE(popup->BackButton()->isVisible());
    EXPECT_FALSE(popup->ForwardButton()->isVisible());

    QTest::mouseClick(popup->BackButton(), Qt::LeftButton);
    EXPECT_EQ("learn more/two", Shown()) << "a link of the pop-up is shown lower-cased";
    ASSERT_TRUE(popup->ForwardButton()->isVisible());
    QTest::mouseClick(popup->ForwardButton(), Qt::LeftButton);
    EXPECT_EQ("learn more/three", Shown());

    // A new link after a step back drops the later ones.
    popup->OnCommand(CLearnMoreWnd::kBackCommand);
    Click("learn more/four");
    EXPECT_EQ((std::vector<std::string>{"learn more/one", "learn more/two", "learn more/four"}),
              popup->History().Entries());
    EXPECT_FALSE(popup->ForwardButton()->isVisible());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(handler.opened.empty());
}

// Each link renders under the wait cursor, a new one, a clicked one and one
// the back button shows again; the cursor is back afterwards.
TEST_F(LearnMorePopup, EachLinkRendersUnderTheWaitCursor)
{
    Show("learn more/one");
    Click("learn more/two");
    QTest::mouseClick(popup->BackButton(), Qt::LeftButton);
    EXPECT_EQ((std::vector<bool>{true, true, true}), handler.renderedWaiting);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LearnMorePopup, ALinkToAnotherBookClosesThePopUpAndOpensAsReceived)
{
    Show("learn more/one");
    Click("PROGRAM HELP/INDEX.HTM");
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ((std::vector<std::string>{"PROGRAM HELP/INDEX.HTM"}), handler.opened);
}

TEST_F(LearnMorePopup, EscapeItsCloseButtonAndAClickElsewhereCloseIt)
{
    Show("learn more/one");
    QTest::keyClick(popup->View(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible()) << "Escape";

    Show("learn more/one");
    popup->OnCommand(CLearnMoreWnd::kCloseCommand);
    EXPECT_FALSE(popup->isVisible()) << "the close button";

    Show("learn more/one");
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(popup, QApplication::activePopupWidget());
    // While a pop-up is open the window system hands it every press; one
    // outside it is elsewhere.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, 2000)) << "a click elsewhere";
}

TEST_F(LearnMorePopup, AShortTextKeepsTheFirstSizeAndALongOneGrowsTo450By500)
{
    Show("learn more/short");
    EXPECT_EQ(QSize(200, 250), popup->size());
    EXPECT_EQ(QPoint(160, 100), popup->pos()) << "beside the link's right edge";

    handler.lines = 200;
    Show("learn more/long");
    EXPECT_EQ(QSize(450, 500), popup->size());
    EXPECT_GT(popup->View()->verticalScrollBar()->maximum(), 0) << "the rest scrolls";

    // A link to an anchor, shown from the first size: the page, scrolled to
    // it before the pop-up grew, is scrolled to it again at the size it ends
    // with.
    handler.lines = 1;
    Show("learn more/short again");
    ASSERT_EQ(QSize(200, 250), popup->size());
    handler.lines = 200;
    handler.anchor = "middle";
    Show("learn more/anchored");
    ASSERT_EQ(QSize(450, 500), popup->size());
    const int shown = popup->View()->verticalScrollBar()->value();
    EXPECT_GT(shown, 0);
    popup->View()->GoToAnchor("middle");
    EXPECT_EQ(popup->View()->verticalScrollBar()->value(), shown) << "the anchor is where the grown pop-up shows it";
}

}  // namespace
