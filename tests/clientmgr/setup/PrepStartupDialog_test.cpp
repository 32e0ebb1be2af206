// The setup wizard on its real page, offscreen: the practice's tab shows
// the firm's EIN, and no file of the temporary folder or the page folder
// ever holds it.
#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <filesystem>
#include <string>

#include "clientmgr/setup/SetupBrowserDlgs.h"
#include "foundation/misc/Misc.h"
#include "html/browser/HtmlPageFile.h"
#include "practice/records/FirmRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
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
    Tax::FirmLocationRec office;
    office.FirmName = "Smith & Sons";
    office.EIN = kEin;
    ASSERT_TRUE(Tax::MasterDataLocal(2, "PrepStartupDialogTest", false).AddFirmLocation(office));

    LocalHost host;
    MasterPrefsTest::RecordingServices services;
    QPointer<Setup::PrepStartupBrowserDlg> dialog = new Setup::PrepStartupBrowserDlg(host, services);
    ASSERT_TRUE(dialog->Create());
    const auto text = [&](const std::string& script) {
        return RunScript(*dialog->GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    };
    ASSERT_TRUE(WaitFor([&] {
        return text("document.readyState === 'complete' && document.getElementById('PrepLocation_EIN') ? "
                    "document.getElementById('PrepLocation_EIN').value : ''") == kEin;
    })) << "the page did not take the firm's EIN";

    std::string temp;
    Misc::GetTempDirectory(temp);
    const std::filesystem::path pages = Html::HtmlPageFile::PageFolder();
    int read = 0;
    EXPECT_EQ(BrowserTest::FileHolding({temp, pages, pages.parent_path()}, kEin, read), "") << "a file holds the EIN";
    EXPECT_GT(read, 0) << "the page's style sheets are files there: the folders were searched";
    delete dialog.data();
}

}  // namespace
