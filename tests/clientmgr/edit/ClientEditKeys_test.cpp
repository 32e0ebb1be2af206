// The client information editor on its real page, offscreen: Enter in a
// field is OK, as in any dialog (the page's checks first), while Enter in the
// notes starts a new line.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <string>

#include "clientmgr/edit/ClientPages.h"
#include "html/browser/PageEnvironment.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

class ClientEditKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        dialog_ = new ClientEdit::ClientEditBrowserDlg();
        ASSERT_TRUE(dialog_->Create());
        dialog_->show();
        // Only a page whose load has ended counts: on a slow machine the
        // engine may still replace the document it shows first.
        ASSERT_TRUE(WaitFor([&] {
            return !dialog_->GetBrowser()->View()->page()->isLoading() &&
                   Run("typeof ClientPage !== 'undefined' && document.activeElement === "
                       "document.getElementById('TaxpayerFName') ? 'yes' : ''") == "yes";
        })) << "the page did not start with the first name in hand";
    }
    void TearDown() override
    {
        delete dialog_;
    }

    std::string Run(const std::string& script)
    {
        return RunScript(*dialog_->GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
    // Enter as the keyboard sends it to the page's element that has the focus.
    void PressEnterIn(const std::string& id)
    {
        CTaxBrowser& page = *dialog_->GetBrowser();
        ASSERT_TRUE(WaitFor([&] { return page.View()->focusProxy() != nullptr; }));
        Run("document.getElementById('" + id + "').focus(); ''");
        ASSERT_TRUE(WaitFor([&] { return Run("document.activeElement.id") == id; }));
        QTest::keyClick(page.View()->focusProxy(), Qt::Key_Return);
    }

    ClientEdit::ClientEditBrowserDlg* dialog_ = nullptr;
    BrowserTest::ProgramPageEnvironment pageEnvironment_;
};

TEST_F(ClientEditKeys, EnterInANoteIsANewLineAndEnterInAFieldIsOK)
{
    Run("ClientPage.showTab('prepPage'); document.getElementById('ClientNotes').value = 'line one'; ''");
    PressEnterIn("ClientNotes");
    EXPECT_TRUE(WaitFor([&] { return Run("String(document.getElementById('ClientNotes').value.indexOf('\\n') >= 0)") == "true"; }))
        << "Enter in the notes starts a new line";
    EXPECT_TRUE(dialog_->isVisible()) << "Enter in the notes is not OK";

    // The page's own checks still come first.
    Run("ClientPage.showTab('mainPage'); ''");
    Run("document.getElementById('TaxpayerFName').value = 'Ann'; ''");
    PressEnterIn("TaxpayerFName");
    EXPECT_TRUE(WaitFor([&] { return Run("document.getElementById('message').textContent") == "Missing First or Last Name."; }));
    EXPECT_TRUE(dialog_->isVisible());

    Run("document.getElementById('TaxpayerLName').value = 'Baker'; ''");
    PressEnterIn("TaxpayerLName");
    EXPECT_TRUE(WaitFor([&] { return !dialog_->isVisible(); })) << "Enter in a field posts the form as OK does";
    EXPECT_EQ(dialog_->LastRefusal(), "");
}

}  // namespace
