// The client information editor on its real page, offscreen: the client's
// SSN reaches the page's field, and no file of the temporary folder or the
// page folder ever holds it.
#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <string>

#include "clientmgr/edit/ClientPages.h"
#include "tests/clientmgr/master/PageDialogFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

class ClientEditDialog : public MasterPrefsTest::PageDialogFixture {
protected:
    static std::string Text(ClientEdit::ClientEditBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
};

TEST_F(ClientEditDialog, TheClientsSsnIsShownButNeverWrittenToAFile)
{
    constexpr const char* kSsn = "123-45-6789";
    constexpr const char* kSpouseSsn = "987-65-4321";
    // The QPointer turns null if the dialog is destroyed before the end, and the delete there then
    // does nothing.
    QPointer<ClientEdit::ClientEditBrowserDlg> dialog = new ClientEdit::ClientEditBrowserDlg();
    dialog->Editor().fields() = {{"productType", "1040"}, {"TaxpayerFName", "Ann"}, {"TaxpayerLName", "Lee"}, {"TaxpayerSSN", kSsn},
                                 {"SpouseSSN", kSpouseSsn}};
    ASSERT_TRUE(dialog->Create());
    // The script answers '' until the page is complete, and the test for ClientPage comes before
    // the field lookups, which would fail on a document without those fields. The wait ends on
    // "123-45-6789 987-65-4321".
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "typeof ClientPage !== 'undefined' && document.readyState === 'complete' ? "
                             "document.getElementById('TaxpayerSSN').value + ' ' + "
                             "document.getElementById('SpouseSSN').value : ''") ==
               std::string(kSsn) + " " + kSpouseSsn;
    })) << "the page did not show the client's numbers";

    // An empty answer from PageFileHolding means no file held the number, which proves nothing if
    // no file was looked at; hence the later check that `read` is above 0. The search runs before
    // the dialog is deleted, while the page is still open.
    int read = 0;
    for (const char* secret : {kSsn, kSpouseSsn})
        EXPECT_EQ(PageFileHolding(secret, read), "") << "a file holds " << secret;
    EXPECT_GT(read, 0) << "the page's style sheet is a file there: the folders were searched";
    delete dialog.data();
}

}  // namespace
