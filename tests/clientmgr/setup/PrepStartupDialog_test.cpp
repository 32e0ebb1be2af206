// The setup wizard on its real page, offscreen: the practice's tab shows
// the firm's EIN, and no file of the temporary folder or the page folder
// ever holds it.
#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <string>

#include "clientmgr/master/BatchMasterPrefsServices.h"
#include "clientmgr/setup/SetupBrowserDlgs.h"
#include "platform/core/Prompt.h"
#include "tests/clientmgr/master/PageDialogFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

// A practice kept on this computer: no account to link.
class LocalHost : public Setup::IPrepStartupHost {
public:
    bool IsPrepOnline() override { return false; }
    int SessionPreparerId() override { return -1; }
    int AddPreparer() override { return -1; }
    bool InviteSelf(int) override { return false; }
    bool IsActiveOwner(int) override { return false; }
    void ShowMasterInfo() override {}
};

class PrepStartupDialog : public MasterPrefsTest::PageDialogFixture {};

TEST_F(PrepStartupDialog, TheFirmsEinIsShownButNeverWrittenToAFile)
{
    constexpr const char* kEin = "98-7654321";
    AddOffice(kEin);

    LocalHost host;
    MasterPrefs::BatchMasterPrefsServices services(platform::IDOK);
    QPointer<Setup::PrepStartupBrowserDlg> dialog = new Setup::PrepStartupBrowserDlg(host, services);
    ASSERT_TRUE(dialog->Create());
    const auto text = [&](const std::string& script) {
        return RunScript(*dialog->GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    };
    ASSERT_TRUE(WaitFor([&] {
        return text("document.readyState === 'complete' && document.getElementById('PrepLocation_EIN') ? "
                    "document.getElementById('PrepLocation_EIN').value : ''") == kEin;
    })) << "the page did not take the firm's EIN";

    int read = 0;
    EXPECT_EQ(PageFileHolding(kEin, read), "") << "a file holds the EIN";
    EXPECT_GT(read, 0) << "the page's style sheets are files there: the folders were searched";
    delete dialog.data();
}

}  // namespace
