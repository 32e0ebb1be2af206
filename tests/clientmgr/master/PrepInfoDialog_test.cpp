// The preparer editor on its real page, offscreen: the stored preparer's SSN
// and PTIN reach the page's fields, and no file of the temporary folder or
// the page folder ever holds them; Enter in a field is OK, and OK stays in
// sight in a short window.
#include <gtest/gtest.h>

#include <QString>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <string>

#include "clientmgr/master/PrepInfoBrowserDlg.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/clientmgr/master/PageDialogFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

constexpr const char* kSsn = "123-45-6789";
constexpr const char* kPtin = "P01234567";

class PrepInfoDialog : public MasterPrefsTest::PageDialogFixture {
protected:
    static std::string Text(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }

    // A stored preparer with his numbers, open in a shown editor whose page
    // has loaded and filled its fields.
    MasterPrefs::PrepInfoBrowserDlg* OpenStoredPreparer(Tax::PreparerRec& preparer)
    {
        preparer.FirstName = "Test";
        preparer.LastName = "Preparer";
        preparer.FullName = "Preparer, Test";
        preparer.SSN = kSsn;
        preparer.PTIN = kPtin;
        if (!Tax::MasterDataLocal(2, "PrepInfoDialogTest", false).AddPreparer(preparer)) return nullptr;
        auto* dialog = new MasterPrefs::PrepInfoBrowserDlg(services);
        dialog->Editor().SetPrepKey(preparer.PreparerID);
        if (!dialog->Create()) return dialog;
        dialog->show();
        const bool shown = WaitFor([&] {
            return !dialog->GetBrowser()->View()->page()->isLoading() &&
                   Text(*dialog, "typeof PrepInfo !== 'undefined' && document.readyState === 'complete' ? "
                                 "document.getElementById('ptin').value : ''") == kPtin;
        });
        EXPECT_TRUE(shown) << "the page did not show the preparer";
        return dialog;
    }
    // Enter as the keyboard sends it to the page's element that has the focus.
    static void PressEnterIn(MasterPrefs::PrepInfoBrowserDlg& dialog, const std::string& id)
    {
        CTaxBrowser& page = *dialog.GetBrowser();
        ASSERT_TRUE(WaitFor([&] { return page.View()->focusProxy() != nullptr; }));
        Text(dialog, "document.getElementById('" + id + "').focus(); ''");
        ASSERT_TRUE(WaitFor([&] { return Text(dialog, "document.activeElement.id") == id; }));
        QTest::keyClick(page.View()->focusProxy(), Qt::Key_Return);
    }

    MasterPrefsTest::RecordingServices services;
};

TEST_F(PrepInfoDialog, TheSsnAndPtinAreShownButNeverWrittenToAFile)
{
    Tax::PreparerRec preparer;
    preparer.FirstName = "Test";
    preparer.LastName = "Preparer";
    preparer.FullName = "Preparer, Test";
    preparer.SSN = kSsn;
    preparer.PTIN = kPtin;
    ASSERT_TRUE(Tax::MasterDataLocal(2, "PrepInfoDialogTest", false).AddPreparer(preparer));

    auto* dialog = new MasterPrefs::PrepInfoBrowserDlg(services);
    dialog->Editor().SetPrepKey(preparer.PreparerID);
    ASSERT_TRUE(dialog->Create());
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "typeof PrepInfo !== 'undefined' && document.readyState === 'complete' ? "
                             "document.getElementById('ssn').value + ' ' + document.getElementById('ptin').value : ''") ==
               std::string(kSsn) + " " + kPtin;
    })) << "the page did not show the preparer's numbers";

    int read = 0;
    EXPECT_EQ(PageFileHolding(kSsn, read), "") << "a file holds the SSN";
    EXPECT_EQ(PageFileHolding(kPtin, read), "") << "a file holds the PTIN";
    EXPECT_GT(read, 0) << "the page's style sheet is a file there: the folders were searched";
    delete dialog;
}

TEST_F(PrepInfoDialog, EnterInAFieldIsOKAfterThePagesChecks)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);

    // A refused EFIN keeps the editor open, the message said.
    Text(*dialog, "document.getElementById('efin').value = '100001'; ''");
    PressEnterIn(*dialog, "efin");
    ASSERT_TRUE(WaitFor([&] { return !services.messages.empty(); })) << "Enter did not post the preparer";
    EXPECT_NE(services.messages.front().find("Invalid Electronic Filing Identification Number"), std::string::npos);
    EXPECT_TRUE(dialog->isVisible());

    Text(*dialog, "document.getElementById('efin').value = '100002'; "
                  "document.getElementById('lName').value = 'Changed'; ''");
    PressEnterIn(*dialog, "lName");
    EXPECT_TRUE(WaitFor([&] { return !dialog->isVisible(); })) << "Enter in a field posts the preparer as OK does";
    Tax::PreparerRec stored;
    ASSERT_TRUE(Tax::MasterDataLocal(1, "PrepInfoDialogTest", false).GetPreparer(preparer.PreparerID, stored));
    EXPECT_EQ(stored.LastName, "Changed");
    EXPECT_EQ(stored.Efin, "100002");
    delete dialog;
}

TEST_F(PrepInfoDialog, OKAndCancelStayInSightInAShortWindow)
{
    Tax::PreparerRec preparer;
    auto* dialog = OpenStoredPreparer(preparer);
    ASSERT_NE(dialog, nullptr);
    dialog->resize(dialog->width(), 240);
    const std::string inSight =
        "(function () { var r = document.getElementById('piSave').getBoundingClientRect();"
        " return r.height > 0 && r.bottom <= window.innerHeight ? 'yes' : 'no'; })()";
    EXPECT_TRUE(WaitFor([&] { return Text(*dialog, "window.innerHeight") != "" && Text(*dialog, inSight) == "yes"; }))
        << "OK is below the fold of a short window";
    ASSERT_EQ(Text(*dialog, "String(document.documentElement.scrollHeight > window.innerHeight)"), "true")
        << "the page fits the window: nothing to keep in sight";
    Text(*dialog, "window.scrollTo(0, 0); ''");
    EXPECT_EQ(Text(*dialog, inSight), "yes") << "OK scrolled out of sight at the page's top";
    delete dialog;
}

}  // namespace
