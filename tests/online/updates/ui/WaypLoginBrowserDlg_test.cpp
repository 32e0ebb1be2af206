/*
 * Drives the sign-in dialog with a fake module in place of the real sign-in page and checks the
 * result code, user name and token it ends with. The fixture installs a factory that gives each
 * dialog a FakeSignInModule writing to the shared `state`; the test fills `state.fields`, and the
 * scripted action sends the done message that makes the dialog fetch them. The codes seen here are
 * 2 for success, 1 for the wrong user, 4 for offline and 3 for an error, a missing status, a
 * cancel or no module.
 */
#include "online/updates/ui/WaypLoginBrowserDlg.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <map>
#include <optional>

#include "foundation/constants/WindowMessages.h"
#include "platform/core/Prompt.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

// A sign-in module whose page is a plain widget and whose answers the test sets.
struct FakeModuleState {
    // Replies by field name, such as "status"; a name that is left out counts as not reported.
    std::map<std::string, std::string> fields;
    std::string host;
    std::string year;
    unsigned int message = 0;
    int closed = 0;
    QWidget* window = nullptr;
};

class FakeSignInModule : public ISignInModule {
public:
    // Holds a reference because the module is handed over in a unique_ptr and may be gone when the
    // test checks what was recorded.
    explicit FakeSignInModule(FakeModuleState& state) : state_(state) {}
    QWidget* OpenSignInWindow(platform::ui::Dialog* parent, const std::string& taxYear, const std::string& host, bool,
                              unsigned int doneMessage) override
    {
        state_.year = taxYear;
        state_.host = host;
        state_.message = doneMessage;
        // The parent dialog owns the widget through Qt, so CloseSignInWindow only counts its calls
        // and deletes nothing.
        state_.window = new QWidget(parent);
        return state_.window;
    }
    void CloseSignInWindow(QWidget*) override { ++state_.closed; }
    std::optional<std::string> FetchSignInResult(QWidget*, const std::string& field) override
    {
        const auto found = state_.fields.find(field);
        // An absent field gives nullopt and not an empty text, which is what the "no status" case
        // relies on.
        if (found == state_.fields.end()) return std::nullopt;
        return found->second;
    }

private:
    FakeModuleState& state_;
};

class SignInTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        // SetModuleFactory returns the factory it replaces. The lambda captures this fixture, so
        // TearDown has to put the former one back before the fixture is destroyed.
        previous = WaypLoginBrowserDlg::SetModuleFactory(
            [this] { return std::make_unique<FakeSignInModule>(state); });
    }
    void TearDown() override { WaypLoginBrowserDlg::SetModuleFactory(previous); }
    // The module reports the end of the sign-in, as its page does.
    static TestSupport::DialogScript::Action Finish()
    {
        return [](platform::ui::Dialog& d) { d.SendMessage(WindowMessage::SignInDone, 0, 0); };
    }

    FakeModuleState state;
    WaypLoginBrowserDlg::ModuleFactory previous;
    TestSupport::DialogScript dialogs;
};

TEST_F(SignInTest, OutcomesOfTheModule)
{
    const struct {
        const char* name;
        std::map<std::string, std::string> fields;
        int result;
        const char* user;
        const char* token;
    } cases[] = {
        {"success", {{"status", "success"}, {"username", "clerk1"}, {"token", "t-123"}}, 2, "clerk1", "t-123"},
        {"offline", {{"status", "offline"}, {"username", "clerk1"}}, 4, "clerk1", ""},
        {"error", {{"status", "error"}, {"token", "t"}}, 3, "", "t"},
        {"no status", {}, 3, "", ""},
    };
    for (const auto& c : cases) {
        // Set before DoModal, since the module reads these fields only when the dialog asks for
        // them after the done message.
        state.fields = c.fields;
        // A new capture for each case keeps the log lines of earlier cases out of the token check.
        TestSupport::LogCapture log;
        dialogs.Expect("WaypLoginBrowserDlg", platform::IDOK, Finish());
        WaypLoginBrowserDlg dialog(nullptr, "www.quorin.test");
        EXPECT_EQ(dialog.DoModal(), platform::IDOK) << c.name;
        EXPECT_EQ(dialog.getResult(), c.result) << c.name;
        EXPECT_EQ(dialog.getUsername(), c.user) << c.name;
        EXPECT_EQ(dialog.getToken(), c.token) << c.name;
        EXPECT_EQ(state.year, "2016");
        EXPECT_EQ(state.host, "www.quorin.test");
        EXPECT_EQ(state.message, 0x85Au);
        // Every text contains the empty string, so the log check makes sense only for cases with a
        // token.
        if (c.token[0] != '\0') {
            EXPECT_FALSE(log.Contains(c.token)) << "the token is never logged";
        }
    }
}

TEST_F(SignInTest, AnotherUserThanExpectedIsRefusedCaseSensitively)
{
    // The name differs from the expected one only in its first letter, "Clerk1" against "clerk1",
    // which is enough for a refusal.
    state.fields = {{"status", "success"}, {"username", "Clerk1"}, {"token", "t-9"}};
    TestSupport::PromptScript prompts;
    prompts.Expect("Please sign in as clerk1 to continue, or restart Quorin", platform::IDOK);
    dialogs.Expect("WaypLoginBrowserDlg", platform::IDOK, Finish());
    WaypLoginBrowserDlg dialog;
    dialog.setExpectedUser("clerk1");
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog.getResult(), 1);
    // A refusal withholds the user name but leaves the token that was fetched, so callers have to
    // go by the result code.
    EXPECT_EQ(dialog.getUsername(), "");
    EXPECT_EQ(dialog.getToken(), "t-9");
}

TEST_F(SignInTest, ClosingBeforeTheModuleReportsCancels)
{
    dialogs.Expect("WaypLoginBrowserDlg", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<WaypLoginBrowserDlg&>(d);
        ASSERT_NE(dialog.SignInWindow(), nullptr);
        EXPECT_EQ(dialog.SignInWindow()->geometry(), dialog.rect()) << "the page fills the dialog";
        dialog.OnOK();  // Enter does nothing
        // Still -1 after OnOK: the dialog has not ended, and only the scripted cancel closes it.
        EXPECT_EQ(dialog.Result(), -1);
    });
    {
        // The inner block destroys the dialog before the count of closed windows is checked.
        WaypLoginBrowserDlg dialog;
        // The scripted answer is IDCANCEL, yet DoModal returns 0; the same value comes back when
        // there is no module at all.
        EXPECT_EQ(dialog.DoModal(), 0);
        EXPECT_EQ(dialog.getResult(), 3);
        EXPECT_EQ(dialog.getUsername(), "");
        EXPECT_EQ(dialog.getToken(), "");
        EXPECT_GE(dialog.minimumWidth(), 700);
    }
    EXPECT_EQ(state.closed, 1) << "the module's window is closed with the dialog";
}

TEST_F(SignInTest, WithoutAModuleTheSignInFailsWithAMessage)
{
    // An empty factory means no module can be made. No dialog entry is queued, only the prompt,
    // and TearDown restores the former factory.
    WaypLoginBrowserDlg::SetModuleFactory({});
    TestSupport::PromptScript prompts;
    prompts.Expect("sign-in is not available", platform::IDOK);
    WaypLoginBrowserDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(dialog.getResult(), 3);
}

}  // namespace
