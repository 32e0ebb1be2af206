/*
 * Drives the state download dialog with key presses and mouse clicks while fakes stand in for its
 * host and for the download service. A test queues the actions and the expected prompts first,
 * then builds the dialog on the fixture's host and calls DoModal, which plays the script; what the
 * fakes recorded is checked afterwards. Packages are built in memory in the proper format, so
 * installing one leaves real files and an ini entry in a temporary program folder.
 */
#include "online/updates/ui/CDownloadState.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "online/updates/StatePackage.h"
#include "online/updates/ui/CInstallDialog.h"
#include "platform/core/PrivateProfile.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/DialogControls.h"

namespace {

namespace fs = std::filesystem;

// Answers from two preset replies and records what it was asked. A test may swap the replies
// between dialogs, but the vectors and the counter keep adding up until the test resets them or
// the fixture ends.
class FakeService : public Updates::IStateDownloadService {
public:
    Updates::ServiceReply LookUpStates(const std::string& body) override
    {
        bodies.push_back(body);
        return lookup;
    }
    Updates::ServiceReply FetchPackage(const std::string& url) override
    {
        fetched.push_back(url);
        return package;
    }
    void OpenDownloadLoginPage() override { ++loginPages; }

    Updates::ServiceReply lookup;
    Updates::ServiceReply package;
    std::vector<std::string> bodies, fetched;
    int loginPages = 0;
};

class FakeHost : public IStateInstallHost {
public:
    std::vector<std::string> StateNames() override { return names; }
    std::string ReturnTypeText() override { return "1040"; }
    std::string ProgramDirectory() override { return program; }
    Updates::IStateDownloadService& DownloadService() override { return service; }
    void SetManualUpdateCheck() override { ++manual; }
    // Reports success whatever it is given. Type and list are joined by a colon, so "1040" and
    // "CA," are kept as "1040:CA,".
    bool SelectAndLaunchUpdates(const std::string& type, const std::string& list) override
    {
        launched.push_back(type + ":" + list);
        return true;
    }
    bool IsAddStateEnabled() override { return addState; }
    void OfferProgramUpdate() override { ++offers; }

    // In neither ascending nor descending order, so the listing test can tell a sorted list from a
    // copied one.
    std::vector<std::string> names{"Alabama", "California", "Arizona", "New York"};
    std::string program;
    FakeService service;
    int manual = 0, offers = 0;
    // ManualInstall turns this off to reach the offer of the program update.
    bool addState = true;
    std::vector<std::string> launched;
};

class DownloadStateTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        // The trailing slash matters because file names are appended straight to this string, as
        // in program + "1040_CARULE.so".
        host.program = TestSupport::MakeTempDir("program").string() + "/";
        package = Updates::BuildStatePackage({{"1040_CARULE.so", "library"}, {"1040_CA.DAT", "data"}});
        host.service.package = {true, 200, package};
    }
    // A reply offering CA's package with its size and checksum.
    void OfferCalifornia()
    {
        // Size and checksum are computed from the same bytes the package reply was given, so they
        // agree until a test alters the reply's body.
        host.service.lookup = {true, 200,
                               R"({"Products":[{"ProductCode":"16PRSTDGS1CAZDW","DownloadURL":"https://dl.quorin.test/)"
                               R"(ta16CA1040_prep.exe","Size":)" + std::to_string(package.size()) +
                                   R"(,"Sha256":")" + Updates::Sha256Hex(package) + R"(","Version":"16.4"}]})"};
    }
    // Key clicks add to what a field already holds, so an empty string leaves it as it is.
    // AutoInstallChecksTheFieldsFirst keeps its typed user name that way.
    static void Type(CDownloadState& d, const char* user, const char* password)
    {
        QTest::keyClicks(d.UserEdit(), QString::fromUtf8(user));
        QTest::keyClicks(d.PasswordEdit(), QString::fromUtf8(password));
    }
    static void Click(QWidget& dialog, int id)
    {
        auto* button = Controls::FindControlAs<QPushButton>(&dialog, id);
        // A failed ASSERT leaves only this helper: the test is marked as failed, but the calling
        // script goes on with its next step.
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::string Installed(const std::string& code) const
    {
        return platform::GetPrivateProfileString("PrepModules", code, "<none>", host.program + "1040PrepModuleInfo16.ini");
    }

    FakeHost host;
    std::string package;
    // Lives as long as the fixture, so one script can serve several dialogs in a row, as
    // ServiceFailures and ManualInstall need.
    TestSupport::DialogScript dialogs;
};

TEST_F(DownloadStateTest, StatesAreListedDescendingAndStartUnchecked)
{
    dialogs.Expect("CDownloadState", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        QListWidget* list = dynamic_cast<CDownloadState&>(d).StateList();
        // Has to be an ASSERT: item() returns null past the end of the list, and the lines below
        // dereference its result.
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(0)->text().toStdString(), "New York");
        EXPECT_EQ(list->item(1)->text().toStdString(), "California");
        EXPECT_EQ(list->item(3)->text().toStdString(), "Alabama");
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
        EXPECT_EQ(dynamic_cast<CDownloadState&>(d).UserEdit()->maxLength(), 30);
    });
    CDownloadState dialog(nullptr, host);
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
}

TEST_F(DownloadStateTest, AutoInstallChecksTheFieldsFirst)
{
    TestSupport::PromptScript prompts;
    // The first click has a user name but neither password nor checked state, and the credentials
    // prompt must win. The second has both credentials and still no state, so only then is the
    // state asked for.
    prompts.Expect(CDownloadState::kNoCredentials, platform::IDOK).Expect(CDownloadState::kNoState, platform::IDOK);
    dialogs.Expect("CDownloadState", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CDownloadState&>(d);
        QTest::keyClicks(dialog.UserEdit(), QStringLiteral("clerk"));
        Click(dialog, CDownloadState::kAutoInstall);
        Type(dialog, "", "secret");
        Click(dialog, CDownloadState::kAutoInstall);
    });
    CDownloadState dialog(nullptr, host);
    dialog.DoModal();
    EXPECT_TRUE(host.service.bodies.empty()) << "nothing is sent";
    // Two clicks give two calls: the host is told on each attempt, although both are refused.
    EXPECT_EQ(host.manual, 2);
}

TEST_F(DownloadStateTest, AutoInstallInstallsTheCheckedPackagesAndHandsThemOn)
{
    OfferCalifornia();
    TestSupport::LogCapture log;
    dialogs.Expect("CDownloadState", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CDownloadState&>(d);
        Type(dialog, "clerk", "s3cret!");
        dialog.SetStateChecked("California", true);
        Click(dialog, CDownloadState::kAutoInstall);
    });
    CDownloadState dialog(nullptr, host);
    dialog.DoModal();
    ASSERT_EQ(host.service.bodies.size(), 1u);
    EXPECT_NE(host.service.bodies[0].find("\"UserId\" : \"clerk\""), std::string::npos);
    // The request must contain this code while the reply offers 16PRSTDGS1CAZDW. The package is
    // installed all the same, so the dialog does not insist on getting this very code back.
    EXPECT_NE(host.service.bodies[0].find("16PRPRMGS1CAZDW"), std::string::npos);
    EXPECT_EQ(host.service.fetched, std::vector<std::string>{"https://dl.quorin.test/ta16CA1040_prep.exe"});
    EXPECT_EQ(Installed("CA"), "1");
    EXPECT_TRUE(fs::exists(host.program + "1040_CARULE.so"));
    // The list carries a comma after its last code too, so a single state arrives as "CA,".
    EXPECT_EQ(host.launched, std::vector<std::string>{"1040:CA,"});
    EXPECT_FALSE(log.Contains("s3cret!")) << "the password is never logged";
}

TEST_F(DownloadStateTest, ADamagedDownloadIsNotInstalled)
{
    OfferCalifornia();
    // The checksum in the lookup reply was taken from the intact package. Flipping one bit of the
    // last byte leaves the length equal to the announced size, so the checksum alone can reveal
    // the damage.
    host.service.package.body[host.service.package.body.size() - 1] ^= 1;
    TestSupport::PromptScript prompts;
    prompts.Expect("California State Edition could not be installed: its checksum differs", platform::IDOK);
    dialogs.Expect("CDownloadState", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CDownloadState&>(d);
        Type(dialog, "clerk", "pw");
        dialog.SetStateChecked("California", true);
        Click(dialog, CDownloadState::kAutoInstall);
    });
    CDownloadState dialog(nullptr, host);
    dialog.DoModal();
    // The refusal has to come before anything is written: no ini entry, no library file, and with
    // nothing installed no launch either.
    EXPECT_EQ(Installed("CA"), "<none>");
    EXPECT_FALSE(fs::exists(host.program + "1040_CARULE.so"));
    EXPECT_TRUE(host.launched.empty());
}

TEST_F(DownloadStateTest, ServiceFailures)
{
    // Pairs a lookup reply with the prompt it must raise, the answer given and the login pages
    // opened. A 401 asks a question, and only yes opens the page. A 200 with an empty body gets
    // the same message as a 500, so a good status alone is not enough. A listed product with an
    // empty DownloadURL counts as not yet released.
    const struct {
        const char* name;
        Updates::ServiceReply reply;
        const char* message;
        int answer;
        int loginPages;
    } cases[] = {
        {"wrong account, yes", {false, 401, ""}, "Unable to find Quorin Username and Password", platform::IDYES, 1},
        {"wrong account, no", {false, 401, ""}, "Unable to find Quorin Username and Password", platform::IDNO, 0},
        {"server error", {false, 500, "oops"}, "Quorin has encountered an error", platform::IDOK, 0},
        {"empty body", {true, 200, ""}, "Quorin has encountered an error", platform::IDOK, 0},
        {"not released", {true, 200, R"({"Products":[{"ProductCode":"16PRSTDGS1CAZDW","DownloadURL":""}]})"},
         "The Quorin 2016 California State Edition has not yet been released.", platform::IDOK, 0},
    };
    for (const auto& c : cases) {
        host.service.lookup = c.reply;
        // The host is shared by all rows, so a login page opened for the first row would otherwise
        // still be counted in the second.
        host.service.loginPages = 0;
        TestSupport::PromptScript prompts;
        prompts.Expect(c.message, c.answer);
        dialogs.Expect("CDownloadState", platform::IDCANCEL, [](platform::ui::Dialog& d) {
            auto& dialog = dynamic_cast<CDownloadState&>(d);
            Type(dialog, "clerk", "pw");
            dialog.SetStateChecked("California", true);
            Click(dialog, CDownloadState::kAutoInstall);
            EXPECT_EQ(dialog.UserEdit()->text().toStdString(), "clerk") << "the typed values stay";
        });
        CDownloadState dialog(nullptr, host);
        dialog.DoModal();
        EXPECT_EQ(host.service.loginPages, c.loginPages) << c.name;
        EXPECT_TRUE(host.launched.empty()) << c.name;
    }
}

TEST_F(DownloadStateTest, SelectAllAndClearAll)
{
    // The list starts unchecked, so Select All has to change each item, and Clear All then has
    // something to undo.
    dialogs.Expect("CDownloadState", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CDownloadState&>(d);
        Click(dialog, CDownloadState::kSelectAll);
        for (int i = 0; i < dialog.StateList()->count(); ++i)
            EXPECT_EQ(dialog.StateList()->item(i)->checkState(), Qt::Checked);
        Click(dialog, CDownloadState::kClearAll);
        for (int i = 0; i < dialog.StateList()->count(); ++i)
            EXPECT_EQ(dialog.StateList()->item(i)->checkState(), Qt::Unchecked);
    });
    CDownloadState dialog(nullptr, host);
    dialog.DoModal();
}

TEST_F(DownloadStateTest, ManualInstall)
{
    // Switched off: the program update is offered instead.
    host.addState = false;
    dialogs.Expect("CDownloadState", platform::IDCANCEL,
                   [](platform::ui::Dialog& d) { Click(d, CDownloadState::kManualInstall); });
    {
        // The enclosing braces destroy this dialog before the next one is built on the same host.
        CDownloadState dialog(nullptr, host);
        dialog.DoModal();
    }
    EXPECT_EQ(host.offers, 1);

    host.addState = true;
    // The install dialog opens while the click on Manual Install is being handled, so its entry is
    // queued behind the one whose action causes it. Cancelling it installs nothing, which leaves
    // the outer dialog to be cancelled in its turn.
    dialogs.Expect("CDownloadState", platform::IDCANCEL,
                   [](platform::ui::Dialog& d) {
                       Click(d, CDownloadState::kDownload);
                       Click(d, CDownloadState::kManualInstall);
                   })
        .Expect("CInstallDialog", platform::IDCANCEL);
    {
        CDownloadState dialog(nullptr, host);
        EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL) << "nothing installed: the dialog stays";
    }
    EXPECT_EQ(host.service.loginPages, 1) << "Download opens the download page";

    // An installer the user downloaded, found through Browse.
    const fs::path downloads = TestSupport::MakeTempDir("downloads");
    const std::string installer = (downloads / "ta16CA1040_prep.exe").string();
    // The temporary stream is closed at the end of this statement, so the whole package is on disk
    // before the dialog reads it.
    std::ofstream(installer, std::ios::binary) << package;
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("", {installer}).Expect("The CA state module was installed.", platform::IDOK);
    // With a module installed, the outer dialog ends with kManualInstall as its result, where the
    // cancelled round above gave IDCANCEL.
    dialogs.Expect("CDownloadState", CDownloadState::kManualInstall,
                   [](platform::ui::Dialog& d) { Click(d, CDownloadState::kManualInstall); })
        .Expect("CInstallDialog", platform::IDOK,
                [](platform::ui::Dialog& d) { Click(d, CInstallDialog::kBrowseButton); });
    CDownloadState dialog(nullptr, host);
    EXPECT_EQ(dialog.DoModal(), CDownloadState::kManualInstall);
    EXPECT_EQ(Installed("CA"), "1");
}

}  // namespace
