// The preparer editor on its real page, offscreen: the stored preparer's SSN
// and PTIN reach the page's fields, and no file of the temporary folder or
// the page folder ever holds them.
#include <gtest/gtest.h>

#include <QString>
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

}  // namespace
