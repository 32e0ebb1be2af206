// The program's HTML dialogs on the real main window with the web engine,
// offscreen: the Bookmarks window opened by the navigation bar closes by its
// own Close button and by Escape wherever the keyboard is.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "app/frame/CTaxBar.h"
#include "app/core/StartupObjects.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/constants/CommandIds.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "interview/pages/qrml/BookmarkDlg.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "view/controls/CDIBButton.h"

namespace {

class HtmlDialogsInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
};

// Where the keyboard given to the page lands: the end of the browser's focus
// proxies, the engine's own drawing widget.
QWidget* PageKeyTarget(QWidget& browser)
{
    QWidget* target = &browser;
    while (target->focusProxy() != nullptr) target = target->focusProxy();
    return target;
}

struct Closing {
    const char* name;
    std::function<void(BookmarkDlg&)> close;
};

// With no bookmark yet the window shows only its list's empty text: without
// a way out of its own, a desktop with no close box leaves the user stuck.
TEST_F(HtmlDialogsInProgram, TheBookmarksWindowClosesByItsButtonAndByEscape)
{
    NewReturn();
    CTaxBar* bar = Frame()->GetTaxBar();
    ASSERT_NE(bar, nullptr);
    CDIBButton* bookmarks = bar->Button(ProgramCommand::Bookmarks);
    ASSERT_NE(bookmarks, nullptr);

    const Closing closings[] = {
        {"the Close button",
         [](BookmarkDlg& dialog) {
             ASSERT_NE(dialog.CloseButton(), nullptr) << "no Close button";
             ASSERT_TRUE(dialog.CloseButton()->isVisible());
             QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
         }},
        {"Escape in the page",
         [](BookmarkDlg& dialog) {
             QWidget* page = PageKeyTarget(*dialog.Browser());
             ASSERT_NE(page, dialog.Browser()) << "no page to type in";
             page->setFocus();
             ASSERT_TRUE(BrowserTest::WaitFor(
                 [&] { return BrowserTest::RunScript(*dialog.Browser(), "document.hasFocus()").toBool(); }));
             QTest::keyClick(page, Qt::Key_Escape);
         }},
    };
    for (const Closing& closing : closings) {
        SCOPED_TRACE(closing.name);
        TestSupport::DialogScript dialogs;
        int result = -2;
        // The scripted answer comes after the user's own closing; a dialog
        // that ignored it ends with the script's 0.
        dialogs.ExpectType<BookmarkDlg>(0, [&](BookmarkDlg& dialog) {
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            ASSERT_TRUE(BrowserTest::WaitFor([&] {
                return BrowserTest::RunScript(*dialog.Browser(), "document.body ? document.body.textContent : ''")
                    .toString()
                    .contains("bookmarks");
            })) << "the list never showed";
            closing.close(dialog);
            BrowserTest::WaitFor([&] { return dialog.Result() != -1; }, 3000);
            result = dialog.Result();
            dialog.hide();
        });
        QTest::mouseClick(bookmarks, Qt::LeftButton);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u) << "the button opened no Bookmarks window";
        EXPECT_EQ(result, platform::IDCANCEL);
    }
}

// A Learn More link of an HTML dialog shows its topic and counts in the
// return's interface statistics, one a click.
TEST_F(HtmlDialogsInProgram, ALearnMoreLinkOfADialogCountsInTheReturnsStatistics)
{
    NewReturn();
    const auto followed = [] {
        InterfaceStats stats;
        return InterfaceStats::Read(&theDataManager, stats) ? stats.Get(InterfaceStats::LearnMoreLinks) : -1;
    };
    const int before = followed();
    CTaxBrowserDlg dialog;
    dialog.m_strHtml = "<html><head><title>Guide</title></head><body>"
                       "<a id=\"more\" href=\"javascript:OnLearnMore_FromGuide(topic=%27Wages%27)\">Learn More</a>"
                       "</body></html>";
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.GetBrowser()->Title() == "Guide"; }));
    BrowserTest::RunScript(*dialog.GetBrowser(), "document.getElementById('more').click(); ''");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return followed() == before + 1; }, 10000)) << followed();
}

}  // namespace
