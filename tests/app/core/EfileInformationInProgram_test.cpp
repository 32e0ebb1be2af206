// The E-File Center's "Update Electronic Filing Information" in the running
// program of the preparer edition: the link opens the master information on
// its Preparers page, where the preparers' e-file details are kept, as the
// Preparer menu's item does.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>

#include "app/frame/CTaxBar.h"
#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "efileui/center/CEFileCenterDlg.h"
#include "tests/app/core/EfileCenterLinks.h"
#include "foundation/constants/CommandIds.h"
#include "html/renderer/CHTMLWnd.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "view/controls/CDIBButton.h"

namespace {

using EfileCenterTest::PressLink;
using BrowserTest::WaitFor;

class EfileInformation : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedOwnPractice(*app, startTip), "");
    }

    static std::string Script(CTaxBrowser& page, const std::string& script)
    {
        return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(EfileInformation, TheLinkOpensTheMasterInformationOnItsPreparers)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    std::string shownPage;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<EfileCenter::CEFileCenterDlg>(ProgramCommand::Preparers, [](EfileCenter::CEFileCenterDlg& dialog) {
        EXPECT_NE(dialog.PageText().find("Update Electronic Filing Information"), std::string::npos);
        PressLink(dialog, "Update Electronic Filing Info");
    });
    dialogs.ExpectType<MasterPrefs::MasterPrefsBrowserDlg>(
        platform::IDCANCEL, [&](MasterPrefs::MasterPrefsBrowserDlg& dialog) {
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            CTaxBrowser& page = *dialog.GetBrowser();
            ASSERT_TRUE(WaitFor([&] {
                return Script(page, "typeof MasterPrefs !== 'undefined' && document.readyState === 'complete' ? "
                                    "MasterPrefs.current() : ''") != "";
            }));
            shownPage = Script(page, "MasterPrefs.current()");
            EXPECT_NE(Script(page, "document.getElementById('List_Preparers').textContent").find("Preparer"),
                      std::string::npos)
                << "the practice's preparer is listed";
            Script(page, "document.getElementById('mpClose').click(); ''");
            ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); })) << "the dialog did not close";
        });
    CDIBButton* button = Frame()->GetTaxBar()->Button(ProgramCommand::EfileCenterButton);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The master information opens once the client manager came forward.
    ASSERT_TRUE(WaitFor([&] { return dialogs.Pending() == 0u; }, 30000)) << dialogs.Pending();
    EXPECT_EQ(shownPage, "framePreparers");
    EXPECT_TRUE(app->Views().IsClientManagerActive());
}

}  // namespace
