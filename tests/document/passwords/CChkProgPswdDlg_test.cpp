/*
 * Tests the sign-in that guards the program, against security data held in memory. The data's
 * security type decides the course: 0 asks nothing, 1 asks for one program password, and 2 or an
 * unknown type asks for user and password. Online practice data, unreadable preferences or absent
 * data let the user pass without a dialog. A sign-in updates the global CurrentLocalUserName and
 * the PREPLASTLOGIN setting, and a password found in the clear is replaced by its hash. The
 * security object logs the name of its caller at each access, which lets the tests count reads and
 * writes.
 */
#include "document/passwords/CChkProgPswdDlg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QChildEvent>
#include <QLabel>
#include <QLineEdit>

#include "document/passwords/MemoryPracticeSecurity.h"
#include "document/passwords/PasswordHash.h"
#include "document/passwords/ProgramPassword.h"
#include "foundation/misc/Misc.h"
#include "platform/core/Prompt.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using platform::ui::Dialog;
using PasswordsTest::Type;

std::function<void(Dialog&)> SignIn(const std::string& user, const std::string& password)
{
    // The copies keep the texts alive until the script runs the action inside DoModal.
    return [user, password](Dialog& dialog) {
        Type(dialog, CChkProgPswdDlg::kUserEdit, user);
        Type(dialog, CChkProgPswdDlg::kPasswordEdit, password);
    };
}

class CChkProgPswdDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ::CurrentLocalUserName = "someone";
        // "someone" and "earlier" are markers: a test that finds them afterwards knows that no
        // sign-in has replaced the user name or the last login.
        services.Set("SETTINGS", "PREPLASTLOGIN", "earlier");
    }
    // The name is a global and outlives the fixture, so it is cleared to keep it out of later
    // tests.
    void TearDown() override { ::CurrentLocalUserName.clear(); }
    std::string LastLogin() { return services.GetProfileString("SETTINGS", "PREPLASTLOGIN", "<none>"); }

    TestSupport::FakeAppServices services;
    TestSupport::DialogScript dialogs;
    TestSupport::PromptScript prompts;
    Tax::MemoryPracticeSecurity security;
};

TEST_F(CChkProgPswdDlgTest, PassesWithoutAskingWhenNothingIsRequired)
{
    struct Case {
        const char* name;
        bool online;
        bool readable;
        int type;
    };
    // Each row has a single reason to pass. The first two use type 2, which would otherwise ask
    // for a user, and the last is offline and readable with nothing to require.
    const Case cases[] = {
        {"online practice data", true, true, 2},
        {"preferences unreadable", false, false, 2},
        {"security type 0", false, true, 0},
    };
    for (const Case& c : cases) {
        // The same services and security object serve all rows, so the three values are set anew
        // each time.
        services.SetPrepOnline(c.online);
        security.SetReadable(c.readable);
        security.SetSecurityType(c.type);
        CChkProgPswdDlg dialog(nullptr, &security);
        EXPECT_EQ(platform::IDOK, dialog.DoModal()) << c.name;
        EXPECT_EQ(1, dialog.IsSignedIn()) << c.name;
    }
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ("earlier", LastLogin()) << "nobody signed in";

    // Offline, so that the absence of security data is the one reason left to pass.
    services.SetPrepOnline(false);
    CChkProgPswdDlg withoutData;
    EXPECT_EQ(platform::IDOK, withoutData.DoModal());
    EXPECT_EQ(1, withoutData.IsSignedIn());
}

TEST_F(CChkProgPswdDlgTest, ProgramPasswordIgnoresLetterCase)
{
    security.SetSecurityType(1);
    security.SetProgramPassword("Office9");
    // SetProgramPassword does not keep the clear text, unlike SetStoredProgramPassword used
    // further down.
    EXPECT_NE("Office9", security.StoredProgramPassword());
    dialogs.Expect("CChkProgPswdDlg", platform::IDOK, [](Dialog& dialog) {
        // isVisibleTo asks whether the control would show once the dialog does, so the answer does
        // not depend on the dialog being on screen.
        EXPECT_FALSE(Controls::FindControl(&dialog, CChkProgPswdDlg::kUserEdit)->isVisibleTo(&dialog));
        EXPECT_FALSE(Controls::FindControl(&dialog, CChkProgPswdDlg::kUserLabel)->isVisibleTo(&dialog));
        // The password row sits in the middle of the dialog.
        const QWidget* label = Controls::FindControl(&dialog, CChkProgPswdDlg::kPasswordLabel);
        const QWidget* edit = Controls::FindControl(&dialog, CChkProgPswdDlg::kPasswordEdit);
        const QWidget* second = Controls::FindControl(&dialog, CChkProgPswdDlg::kSecondText);
        const int w = dialog.width(), h = dialog.height();
        // The halves are taken one by one in whole numbers, and the order matters for odd sizes.
        // With widths of 401, 101 and 121 the label stands at 200 - 50 - 60 = 90, while (401 - 101
        // - 121) / 2 would give 89.
        EXPECT_EQ(w / 2 - label->width() / 2 - edit->width() / 2, label->x());
        // The label takes its top from the height of the edit, not its own, which puts both on one
        // line.
        EXPECT_EQ(h / 2 - edit->height() / 2, label->y());
        EXPECT_EQ(label->x() + label->width() + 5, edit->x());
        EXPECT_EQ(label->y(), edit->y());
        EXPECT_EQ(edit->x(), second->x());
        EXPECT_EQ(edit->y() + edit->height() + 5, second->y());
        Type(dialog, CChkProgPswdDlg::kPasswordEdit, "OFFICE9");
    });
    CChkProgPswdDlg dialog(nullptr, &security);
    dialog.SetProductName("Quorin Practice");
    EXPECT_EQ(platform::IDOK, dialog.DoModal());
    EXPECT_EQ(1, dialog.IsSignedIn());
    EXPECT_EQ("Quorin Practice has been password protected. Please enter the appropriate password below.",
              dialog.GetMessage());
    // A program password names no user, so signing in replaces both markers with empty text.
    EXPECT_EQ("", ::CurrentLocalUserName);
    EXPECT_EQ("", LastLogin());
    // One access in all: the rule read when the dialog opens is enough to check the program
    // password, and no write follows because the stored form is already a hash.
    EXPECT_EQ((std::vector<std::string>{"CChkProgPswdDlg::OnInitDialog"}), security.Callers());
}

TEST_F(CChkProgPswdDlgTest, WrongProgramPasswordWarnsAndStaysOpen)
{
    security.SetSecurityType(1);
    security.SetProgramPassword("Office9");
    // "Office" is a mere beginning of the password and must not pass. The second step meets the
    // same dialog, with the rejected text selected so that new typing replaces it.
    dialogs.Expect("CChkProgPswdDlg", platform::IDOK, SignIn("", "Office"))
        .Expect("CChkProgPswdDlg", platform::IDCANCEL, [](Dialog& dialog) {
            auto* edit = Controls::FindControlAs<QLineEdit>(&dialog, CChkProgPswdDlg::kPasswordEdit);
            EXPECT_EQ("Office", edit->selectedText().toStdString()) << "the wrong password is selected";
        });
    prompts.Expect(CChkProgPswdDlg::kPasswordError, platform::IDOK);
    CChkProgPswdDlg dialog(nullptr, &security);
    EXPECT_EQ(platform::IDCANCEL, dialog.DoModal());
    EXPECT_EQ(0, dialog.IsSignedIn());
    // The mask leaves just the icon part of the style, so the buttons do not affect the
    // comparison.
    EXPECT_EQ(platform::MB_ICONWARNING, prompts.Prompts()[0].style & platform::MB_ICONMASK);
    // Neither the refusal nor the Cancel touches the current user or the remembered login.
    EXPECT_EQ("someone", ::CurrentLocalUserName);
    EXPECT_EQ("earlier", LastLogin());
}

TEST_F(CChkProgPswdDlgTest, UserSignInRefusals)
{
    security.SetSecurityType(2);
    security.AddUser("alice", "Pass1");
    // An empty name, an unknown user and a wrong password are refused in turn by one open dialog.
    dialogs.Expect("CChkProgPswdDlg", platform::IDOK, SignIn("", "Pass1"))
        .Expect("CChkProgPswdDlg", platform::IDOK, SignIn("bob", "Pass1"))
        .Expect("CChkProgPswdDlg", platform::IDOK, SignIn("alice", "Pass2"))
        .Expect("CChkProgPswdDlg", platform::IDCANCEL);
    // All three refusals use the same text, so the message does not tell whether the name or the
    // password was wrong.
    for (int i = 0; i < 3; ++i)
        prompts.Expect(CChkProgPswdDlg::kUserError, platform::IDOK);
    CChkProgPswdDlg dialog(nullptr, &security);
    EXPECT_EQ(platform::IDCANCEL, dialog.DoModal());
    EXPECT_EQ(0, dialog.IsSignedIn());
    // The empty name is refused without looking the user up.
    EXPECT_EQ((std::vector<std::string>{"CChkProgPswdDlg::OnInitDialog", "CChkProgPswdDlg::OnOK",
                                        "CChkProgPswdDlg::OnOK"}),
              security.Callers());
}

TEST_F(CChkProgPswdDlgTest, UserSignInIsRememberedForNextRun)
{
    // With no remembered login the user edit is empty and gets the focus first.
    services.Set("SETTINGS", "PREPLASTLOGIN", "");
    security.SetSecurityType(2);
    security.AddUser("alice", "Pass1");
    // "PASS1" is accepted for "Pass1", so user passwords ignore letter case just as the program
    // password does.
    dialogs.Expect("CChkProgPswdDlg", platform::IDOK, SignIn("alice", "PASS1"));
    {
        CChkProgPswdDlg dialog(nullptr, &security);
        dialog.SetProductName("Quorin Practice");
        EXPECT_EQ(platform::IDOK, dialog.DoModal());
        EXPECT_EQ(CChkProgPswdDlg::kUserEdit, dialog.InitialFocusId());
        EXPECT_EQ(
            "Quorin Practice has been password protected. Please enter the appropriate login type and password.",
            dialog.GetMessage());
        EXPECT_EQ(1, dialog.IsSignedIn());
    }
    EXPECT_EQ("alice", ::CurrentLocalUserName);
    EXPECT_EQ("alice", LastLogin());

    // The next dialog finds "alice" filled in from the setting, so the focus moves on to the
    // password. Cancelling is enough here, as the form is already set up by then.
    dialogs.Expect("CChkProgPswdDlg", platform::IDCANCEL, [](Dialog& dialog) {
        EXPECT_EQ("alice", PasswordsTest::Text(dialog, CChkProgPswdDlg::kUserEdit));
    });
    CChkProgPswdDlg next(nullptr, &security);
    EXPECT_EQ(platform::IDCANCEL, next.DoModal());
    EXPECT_EQ(CChkProgPswdDlg::kPasswordEdit, next.InitialFocusId());
}

TEST_F(CChkProgPswdDlgTest, ClearPasswordIsHashedOnTheFirstMatchOnly)
{
    struct Case {
        const char* name;
        int type;
        const char* user;
    };
    const Case cases[] = {
        {"program password", 1, ""},
        {"user password", 2, "alice"},
    };
    for (const Case& c : cases) {
        // New data for each case, so the log of callers starts empty and the count at the end
        // covers this case alone.
        Tax::MemoryPracticeSecurity data;
        data.SetSecurityType(c.type);
        // The SetStored and AddUserStored calls put the text in as it stands, which gives the
        // clear entries that the first sign-in has to convert.
        data.SetStoredProgramPassword("Office9");
        data.AddUserStored("alice", "Office9");
        // Reads the entry afresh at each call, from the place that belongs to the security type,
        // so the same checks serve both cases.
        const auto stored = [&] {
            return c.type == 1 ? data.StoredProgramPassword() : data.StoredUserPassword("alice");
        };

        // A wrong password leaves the clear entry as it was.
        dialogs.Expect("CChkProgPswdDlg", platform::IDOK, SignIn(c.user, "Office"))
            .Expect("CChkProgPswdDlg", platform::IDCANCEL);
        prompts.Expect(c.type == 1 ? CChkProgPswdDlg::kPasswordError : CChkProgPswdDlg::kUserError, platform::IDOK);
        EXPECT_FALSE(CChkProgPswdDlg::CheckProgramPassword(nullptr, &data)) << c.name;
        EXPECT_EQ("Office9", stored()) << c.name;

        // "OFFICE9" matches the clear "Office9" without regard to case, and that match is the
        // moment at which the entry is rewritten.
        dialogs.Expect("CChkProgPswdDlg", platform::IDOK, SignIn(c.user, "OFFICE9"));
        EXPECT_TRUE(CChkProgPswdDlg::CheckProgramPassword(nullptr, &data)) << c.name;
        const std::string hashed = stored();
        EXPECT_TRUE(Tax::PasswordHash::IsWellFormed(hashed)) << c.name << ": " << hashed;
        // The hash is made from a case-folded password: "office9" fits although "OFFICE9" was
        // typed.
        EXPECT_TRUE(Tax::ProgramPassword::Matches(hashed, "office9")) << c.name;
        EXPECT_FALSE(Tax::ProgramPassword::Matches(hashed, "Office")) << c.name;

        // Signed in again with the hash: nothing more is written.
        dialogs.Expect("CChkProgPswdDlg", platform::IDOK, SignIn(c.user, "Office9"));
        EXPECT_TRUE(CChkProgPswdDlg::CheckProgramPassword(nullptr, &data)) << c.name;
        // Equal text is good evidence that nothing was written, because hashing the same password
        // again would bring a new salt and so a different string.
        EXPECT_EQ(hashed, stored()) << c.name;
        const auto& callers = data.Callers();
        // The write is logged under SignIn. Three sign-in attempts, one wrong and two right, leave
        // one such entry.
        EXPECT_EQ(1, std::count(callers.begin(), callers.end(), "CChkProgPswdDlg::SignIn"))
            << c.name << ": one write, after the first match";
    }
}

TEST_F(CChkProgPswdDlgTest, UnknownSecurityTypeAsksForAUser)
{
    // A type outside the known ones falls back to the stricter form: 7 is treated as 2, and the
    // dialog reports 2.
    security.SetSecurityType(7);
    security.AddUser("alice", "Pass1");
    dialogs.Expect("CChkProgPswdDlg", platform::IDOK, SignIn("alice", "Pass1"));
    CChkProgPswdDlg dialog(nullptr, &security);
    EXPECT_EQ(platform::IDOK, dialog.DoModal());
    EXPECT_EQ(2, dialog.GetSecurityType());
    EXPECT_EQ("alice", ::CurrentLocalUserName);
}

}  // namespace

namespace {

TEST_F(CChkProgPswdDlgTest, CheckProgramPasswordPassesOnlyWhenSignedIn)
{
    security.SetSecurityType(1);
    security.SetProgramPassword("Office9");
    // These steps belong to two separate calls, one signed in and one cancelled. The third call
    // needs no step because online data passes without a dialog.
    dialogs.Expect("CChkProgPswdDlg", platform::IDOK, SignIn("", "office9"))
        .Expect("CChkProgPswdDlg", platform::IDCANCEL);
    EXPECT_TRUE(CChkProgPswdDlg::CheckProgramPassword(nullptr, &security));
    EXPECT_FALSE(CChkProgPswdDlg::CheckProgramPassword(nullptr, &security));
    services.SetPrepOnline(true);
    EXPECT_TRUE(CChkProgPswdDlg::CheckProgramPassword(nullptr, &security));
}

// Counts the windows built on a parent (told while the child is still being
// constructed, so only as a widget).
class DialogsBuilt : public QObject {
public:
    // The filter is watched for by the parent but not owned by it. A QObject takes itself off as a
    // filter when destroyed, so it may go before the parent does.
    explicit DialogsBuilt(QWidget& parent) { parent.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            ++count;
        // False lets the event go on to the parent, so counting does not change how the dialog is
        // built.
        return false;
    }
};

TEST_F(CChkProgPswdDlgTest, DialogIsBuiltOnlyWhenItMustShow)
{
    struct Case {
        const char* name;
        bool online;
        bool readable;
        int type;
        bool shown;
    };
    // The rows that pass carry type 0 or have a reason that outweighs type 1. The type 9 row shows
    // that an unknown type still brings up the dialog.
    const Case cases[] = {
        {"online practice data", true, true, 1, false},
        {"preferences unreadable", false, false, 1, false},
        {"security type 0", false, true, 0, false},
        {"program password", false, true, 1, true},
        {"user and password", false, true, 2, true},
        {"unknown security type", false, true, 9, true},
    };
    for (const Case& c : cases) {
        services.SetPrepOnline(c.online);
        security.SetReadable(c.readable);
        security.SetSecurityType(c.type);
        security.SetProgramPassword("Office9");
        if (c.shown) dialogs.Expect("CChkProgPswdDlg", platform::IDCANCEL);
        // The log grows from row to row, so the reads are counted from here. Online data adds
        // none, while unreadable preferences still cost the one read that finds them so.
        const std::size_t before = security.Callers().size();
        // A new parent and counter for each row, so the count starts at zero.
        QWidget parent;
        DialogsBuilt built(parent);
        // Shown dialogs are cancelled by the script and so yield false; the rows without a dialog
        // yield true.
        EXPECT_EQ(!c.shown, CChkProgPswdDlg::CheckProgramPassword(&parent, &security)) << c.name;
        EXPECT_EQ(c.shown ? 1 : 0, built.count) << c.name;
        // The rule read first is the one the dialog uses: read once.
        EXPECT_EQ(before + (c.online ? 0U : 1U), security.Callers().size()) << c.name;
    }
    EXPECT_EQ(3U, dialogs.Shown().size());
}

}  // namespace
