// The program's own document and frame reach the practice through the
// application: a client return given up or closed with the window is checked
// in, leaving warns about returns still checked out, the forced shutdown
// closes without questions.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramClasses.h"
#include "app/frame/CMainFrame.h"
#include "document/taxdoc/CTaxDoc.h"
#include "foundation/misc/Misc.h"
#include "platform/ui/StandardIds.h"
#include "tests/app/core/StartupTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

namespace fs = std::filesystem;

// Runs the application with the document and frame classes that ProgramClasses installs, while the
// practice storage stays the scripted one of the fixture. A test starts the application, saves the
// new return under the client data folder and then registers that path as a checked-out client,
// since the practice is looked up by path. It then leaves the return in one of several ways and
// reads which titles were checked in.
class CTaxAppPrepWiring : public StartupTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // A skip raised in the base set-up ends that function but not this override, so it has to
        // be asked for here before app is used.
        if (IsSkipped()) return;
        StageType("1040");
        ProgramClasses::Install(*app);
        roles = nullptr;  // replaced by the program's own
    }
    CTaxDoc* Doc() const { return dynamic_cast<CTaxDoc*>(app->GetActiveDocument()); }
    CMainFrame* MainFrame() const { return dynamic_cast<CMainFrame*>(app->GetMainWnd()); }
    static void Pump()
    {
        // Several rounds, because handling one event may post another that a single round would
        // leave waiting.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The new return saved as a client return of the practice.
    fs::path SaveClientReturn(const std::string& name)
    {
        std::string clientData;
        Misc::GetClientDataPath(clientData);
        const fs::path path = fs::path(clientData) / name;
        TestSupport::PromptScript prompts;
        // The script answers the file dialog with the full path, so the command must be sent while
        // prompts is alive.
        prompts.ExpectFiles("", {path.string()});
        MainFrame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        EXPECT_TRUE(fs::exists(path));
        return path;
    }
};

TEST_F(CTaxAppPrepWiring, AClientReturnGivenUpForANewOneIsCheckedIn)
{
    ASSERT_TRUE(app->InitInstance());
    Pump();
    const fs::path saved = SaveClientReturn("Smith.qa6");
    ASSERT_EQ(fs::path(Doc()->GetPathName()), saved);
    // Checked out on this computer (status 2).
    Tax::PracticeClient client;
    client.fileTitle = "Smith";
    client.returnPath = saved.string();
    client.checkOutStatus = 2;
    practice.clientsByPath[saved.string()] = client;

    // The check-in is made to fail first: the attempt must be recorded even then.
    practice.checkInSucceeds = false;
    app->OnFileNew();
    EXPECT_EQ(practice.checkIns, std::vector<std::string>{"Smith"});

    // The list of check-ins grows from call to call; without clearing it the second comparison
    // would see Smith twice.
    practice.checkIns.clear();
    practice.checkInSucceeds = true;
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    app->OnFileNew();
    EXPECT_EQ(practice.checkIns, std::vector<std::string>{"Smith"});
    EXPECT_TRUE(IsUntitledFileName(Doc()->GetPathName()));
}

TEST_F(CTaxAppPrepWiring, TheReturnOpenAsTheWindowGoesIsCheckedIn)
{
    ASSERT_TRUE(app->InitInstance());
    Pump();
    const fs::path saved = SaveClientReturn("Brown.qa6");
    Tax::PracticeClient client;
    client.fileTitle = "Brown";
    client.returnPath = saved.string();
    client.checkOutStatus = 2;
    practice.clientsByPath[saved.string()] = client;
    app->ExitInstance();
    EXPECT_EQ(practice.checkIns, std::vector<std::string>{"Brown"});
}

TEST_F(CTaxAppPrepWiring, LeavingWarnsAndTheForcedShutdownAsksNothing)
{
    // Online storage is needed here, as the exit warning does not appear for local storage.
    StorageSetUp(true);
    ASSERT_TRUE(app->InitInstance());
    Pump();
    Tax::PracticeClient jones;
    jones.fileTitle = "Jones";
    practice.checkedOut = {jones};
    {
        // The scope ends the dialog script before the forced shutdown, so its one scripted answer
        // cannot serve a dialog there.
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CDoNotShowAgain", platform::IDCANCEL);
        MainFrame()->SendMessage(platform::ui::WM_CLOSE);
        Pump();
    }
    ASSERT_NE(app->GetMainWnd(), nullptr) << "the user stayed";

    app->ShutDownApplication();  // no dialog is scripted: none may show
    Pump();
    EXPECT_EQ(app->GetMainWnd(), nullptr);
    EXPECT_TRUE(app->IsShutdownRequested());
}

}  // namespace
