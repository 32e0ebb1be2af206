// Client returns of the practice: opening with check-out, entering the
// return, the exit warning about returns left checked out, and the check-in
// as a return closes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/core/AppPractice.h"
#include "foundation/constants/CommandIds.h"
#include "platform/core/Prompt.h"
#include "tests/app/core/StartupTestSupport.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CDoNotShowAgain.h"

namespace {

namespace fs = std::filesystem;
using StartupTest::Fixture;

// Checks AppPractice through tables of cases: a row sets the storage mode, the client record and
// the scripted answers, makes one call and compares what the practice recorded. Opening, warning
// and closing hang together through the automatic check-out record, which names the preparer and
// the return that opening itself checked out. Opening writes it, the exit warning leaves that
// return out of its count while it is open, and closing uses it online to decide on the check-in.
// The client records built here are found by path, so a test has to register one under the path it
// later passes in.
Tax::PracticeClient Client(const std::string& title, const std::string& path, bool checkedOutToMe,
                           int checkOutStatus = 0)
{
    Tax::PracticeClient client;
    client.clientId = 40;
    client.fileTitle = title;
    client.returnTitle = title + "'s Tax Return";
    client.returnPath = path;
    client.checkedOutToMe = checkedOutToMe;
    client.checkOutStatus = checkOutStatus;
    return client;
}

// --- opening a client return ---

struct OpenCase {
    const char* name;
    bool online;
    bool isClient;
    bool checkedOutToMe;
    bool fileThere;
    bool checkOutSucceeds;
    // When not 0, this is the button given to the question whether to revert to the last available
    // version.
    int revertAnswer;  // 0: no question
    bool opens;
    // The expected check-out calls as title and revert flag: {"Smith", false} is a plain
    // check-out, {"Smith", true} one that fetches the last available version again.
    std::vector<std::pair<std::string, bool>> checkOuts;
    // Whether opening leaves an automatic check-out record behind. It is expected where opening
    // made a plain check-out and the file then opened, not after a revert.
    bool recordWritten;
    // Whether the check-out is undone because the file could not be opened after it.
    bool checkedInAgain;
};
// Keeps gtest's output readable (the default prints the bytes).
void PrintTo(const OpenCase& row, std::ostream* os) { *os << row.name; }

class CTaxAppPrepOpen : public Fixture, public testing::WithParamInterface<OpenCase> {};

TEST_P(CTaxAppPrepOpen, ChecksOutOpensAndUndoes)
{
    const OpenCase& c = GetParam();
    StageType("1040");
    // The storage mode has to be in place before InitInstance, which opens the storage; the
    // assertion after it makes sure the row runs in the mode it names.
    StorageSetUp(c.online);
    ASSERT_TRUE(app->InitInstance());
    ASSERT_EQ(app->IsPrepOnline(), c.online);

    const fs::path file = program / "Smith.qa6";
    // Without this the path is known to the practice but no file is there, which is how the rows
    // reach the failed open and the revert question.
    if (c.fileThere) SavedReturn("Smith.qa6");
    if (c.isClient) practice.clientsByPath[file.string()] = Client("Smith", file.string(), c.checkedOutToMe);
    practice.checkOutSucceeds = c.checkOutSucceeds;
    // A revert has to bring the file back, so the callback saves a return at the path that is
    // opened afterwards.
    practice.onRevert = [this](const Tax::PracticeClient&) { SavedReturn("Smith.qa6"); };
    // Emptied after start-up so that the counts below cover the opening alone.
    practice.autoCheckoutsWritten.clear();

    TestSupport::PromptScript prompts;
    if (c.revertAnswer != 0)
        prompts.Expect("Smith's Tax Return is checked out to you, but Quorin could not find the return on your "
                       "computer. Do you want to revert to the last available version of this return?",
                       c.revertAnswer);

    // The result and the list of check-outs are compared separately, because a refused check-out
    // and a failed open both give false but differ in what has to be undone.
    EXPECT_EQ(app->Prep().PrepOpenDocument(file.string()), c.opens);
    EXPECT_EQ(practice.checkOuts, c.checkOuts);
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    if (c.opens) {
        EXPECT_EQ(fs::path(app->GetActiveDocument()->GetPathName()), file);
        Tax::xstring name;
        // GetString answers 1 when the value is there. The client name in the opened return is the
        // file name with its extension.
        ASSERT_EQ(theDataManager.GetString("CLIENTNAME", name), 1);
        EXPECT_STREQ(name.c_str(), "Smith.qa6");
    } else {
        // A failed opening still leaves an active document, but not one that carries the path
        // asked for.
        EXPECT_NE(fs::path(app->GetActiveDocument()->GetPathName()), file);
    }
    if (c.recordWritten) {
        ASSERT_EQ(practice.autoCheckoutsWritten.size(), 1u);
        // The preparer number is not set in this test; it is the one the fixture's session starts
        // with.
        EXPECT_EQ(practice.autoCheckoutsWritten[0].preparerId, 7);
        EXPECT_EQ(practice.autoCheckoutsWritten[0].clientFileTitle, "Smith");
    } else {
        EXPECT_TRUE(practice.autoCheckoutsWritten.empty());
    }
    EXPECT_EQ(practice.setCheckedIn, c.checkedInAgain ? std::vector<std::string>{"Smith"} : std::vector<std::string>{});
    // Rows without a question record no prompt, so the loop then checks nothing.
    for (const TestSupport::RecordedPrompt& prompt : prompts.Prompts())
        EXPECT_EQ(prompt.style, platform::MB_OKCANCEL | platform::MB_ICONWARNING);
}

// FailedOpenChecksBackIn shows the undo: the client is not checked out to the user, so {"Smith",
// false} is checked out, the file is missing, the opening gives false, no record is written and
// Smith is set checked in again. With MineButMissingReverted the return was the user's before, so
// the check-out with the revert flag succeeds and the file opens, yet no record is written. That
// keeps a return the user had checked out earlier from being checked in when it closes.
const OpenCase kOpenCases[] = {
    {"CheckedOutByOpening", true, true, false, true, true, 0, true, {{"Smith", false}}, true, false},
    {"CheckOutRefused", true, true, false, true, false, 0, false, {{"Smith", false}}, false, false},
    {"FailedOpenChecksBackIn", true, true, false, false, true, 0, false, {{"Smith", false}}, false, true},
    {"AlreadyMineOpensAsItIs", true, true, true, true, true, 0, true, {}, false, false},
    {"MineButMissingCancelled", true, true, true, false, true, platform::IDCANCEL, false, {}, false, false},
    {"MineButMissingReverted", true, true, true, false, true, platform::IDOK, true, {{"Smith", true}}, false, false},
    {"RevertFailed", true, true, true, false, false, platform::IDOK, false, {{"Smith", true}}, false, false},
    {"NotAClientOpensPlainly", true, false, false, true, true, 0, true, {}, false, false},
    {"LocalStorageChecksNothingOut", false, true, false, true, true, 0, true, {}, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CTaxAppPrepOpen, testing::ValuesIn(kOpenCases),
                         [](const testing::TestParamInfo<OpenCase>& param) { return std::string(param.param.name); });

using CTaxAppPrep = Fixture;

TEST_F(CTaxAppPrep, TheClientListNamesThePathThatOpens)
{
    StageType("1040");
    StorageSetUp(true);
    ASSERT_TRUE(app->InitInstance());
    const fs::path kept = SavedReturn("Jones.qa6");
    // The Moved folder is not created, so the opening can succeed only by taking the path from the
    // client record.
    const std::string asked = (program / "Moved" / "Jones.qa6").string();
    practice.clientsByPath[asked] = Client("Jones", kept.string(), false);
    // The record is registered under the stored path as well, so the client is found whichever of
    // the two paths is looked up.
    practice.clientsByPath[kept.string()] = Client("Jones", kept.string(), false);
    ASSERT_TRUE(app->Prep().PrepOpenDocument(asked));
    EXPECT_EQ(fs::path(app->GetActiveDocument()->GetPathName()), kept);
}

TEST_F(CTaxAppPrep, EnteringAReturnUsesThePreferredView)
{
    StageType("1040");
    ASSERT_TRUE(app->InitInstance());
    // View 1 leads to Home, 2 to Forms, and 0 falls back to Forms.
    for (const auto& [view, command] : {std::pair{1, ProgramCommand::Home}, std::pair{2, ProgramCommand::Forms},
                                        std::pair{0, ProgramCommand::Forms}}) {
        SCOPED_TRACE(view);
        practice.initialReturnView = view;
        // The frame collects commands across the rounds; clearing them lets the comparison demand
        // exactly one command for each view.
        Frame()->commands.clear();
        app->Prep().PrepEnterReturn();
        EXPECT_EQ(Frame()->commands, std::vector<unsigned int>{command});
    }
    EXPECT_TRUE(practice.Called("GetPrepPrefs AppPractice::PrepEnterReturn"));
}

// --- the exit warning ---

TEST(CTaxAppPrepWarning, TextsSayReturnOrReturns)
{
    EXPECT_EQ(AppPractice::CheckedOutWarningText(1),
              "Exiting Quorin now will leave 1 return checked out.\r\n\r\nOther preparers will not be able to view or "
              "edit these returns until they are checked in.\r\n\r\nContinue?");
    // The first 51 characters end just before the full stop of the first sentence, which is the
    // part where the number and the plural change.
    EXPECT_EQ(AppPractice::CheckedOutWarningText(3).substr(0, 51), "Exiting Quorin now will leave 3 returns checked out");
}

struct WarningCase {
    const char* name;
    bool online;
    int setting;  // PREPWARNCHECKEDOUTCLIENTS; -1 not stored
    int preparerId;
    std::vector<const char*> checkedOut;
    // Set together with a client record under the same path, so the warning can find out which
    // client the open document belongs to.
    const char* openReturn;  // the open document's client, null for none
    const char* recorded;    // the return opening checked out last, null for none
    int answer;              // 0: no prompt expected
    bool tick;
    // The number the warning text must name. It matters only where a prompt is expected, since the
    // text is not compared otherwise.
    int count;
    bool leaves;
    // Whether the practice is asked for the checked-out list at all. The setting, local storage
    // and a missing preparer each end the check before that.
    bool asksTheList;
};
// Keeps gtest's output readable (the default prints the bytes).
void PrintTo(const WarningCase& row, std::ostream* os) { *os << row.name; }

class CTaxAppExitWarning : public Fixture, public testing::WithParamInterface<WarningCase> {};

TEST_P(CTaxAppExitWarning, CountsTheReturnsLeftCheckedOut)
{
    const WarningCase& c = GetParam();
    StageType("1040");
    StorageSetUp(c.online);
    // -1 leaves the setting out of the store, so that row runs on the default.
    if (c.setting >= 0) app->WriteProfileInt("SETTINGS", "PREPWARNCHECKEDOUTCLIENTS", c.setting);
    ASSERT_TRUE(app->InitInstance());
    // Set once start-up is over, so that the warning sees the preparer number of the row.
    practice.sessionPreparerId = c.preparerId;
    for (const char* title : c.checkedOut)
        practice.checkedOut.push_back(Client(title, (program / (std::string(title) + ".qa6")).string(), true));
    if (c.openReturn) {
        const std::string path = (program / (std::string(c.openReturn) + ".qa6")).string();
        // The document is only given the path. No file is saved there, because the warning goes by
        // the path and its client record.
        app->GetActiveDocument()->SetPathName(path, false);
        practice.clientsByPath[path] = Client(c.openReturn, path, true);
    }
    // The record has to carry the same preparer number as the session for the return to count as
    // opened by this preparer's check-out.
    if (c.recorded) practice.autoCheckout = Tax::AutoCheckout{c.preparerId, c.recorded};

    TestSupport::DialogScript dialogs;
    std::string shownText;
    if (c.answer != 0) {
        const bool tick = c.tick;
        dialogs.Expect("CDoNotShowAgain", c.answer, [&shownText, tick](platform::ui::Dialog& dialog) {
            auto& prompt = dynamic_cast<CDoNotShowAgain&>(dialog);
            shownText = prompt.GetMessage();
            EXPECT_TRUE(prompt.IsYesNo());
            if (tick) PasswordsTest::Tick(dialog, CDoNotShowAgain::kCheckBox);
        });
    }
    EXPECT_EQ(app->Prep().PrepWarnCheckedOutClients(), c.leaves);
    if (c.answer != 0) {
        EXPECT_EQ(shownText, AppPractice::CheckedOutWarningText(c.count));
    }
    EXPECT_EQ(practice.Called("GetCheckedOutClients AppPractice::PrepWarnCheckedOutClients 2016"), c.asksTheList);
    // The default of 1 means that the warning is on when nothing is stored. Ticking the box must
    // store 0, and a run without the tick must leave the setting as it was.
    const int stored = app->GetProfileInt("SETTINGS", "PREPWARNCHECKEDOUTCLIENTS", 1);
    EXPECT_EQ(stored, c.tick ? 0 : (c.setting >= 0 ? c.setting : 1));
}

// A return is left out of the count only when it is both open and recorded. In
// OpenAndRecordedLeftOutOthersCounted three returns are out, Smith is open and recorded, so the
// text names 2. In RecordedButNotOpenCounted the open return is Jones while the record names
// Smith, so Smith still counts and the text names 1.
const WarningCase kWarningCases[] = {
    {"TurnedOff", true, 0, 7, {"Smith"}, nullptr, nullptr, 0, false, 0, true, false},
    {"LocalStorage", false, -1, 7, {"Smith"}, nullptr, nullptr, 0, false, 0, true, false},
    {"NoPreparer", true, -1, 0, {"Smith"}, nullptr, nullptr, 0, false, 0, true, false},
    {"NothingCheckedOut", true, -1, 7, {}, nullptr, nullptr, 0, false, 0, true, true},
    {"OneReturnYes", true, -1, 7, {"Smith"}, nullptr, nullptr, platform::IDOK, false, 1, true, true},
    {"OneReturnNo", true, -1, 7, {"Smith"}, nullptr, nullptr, platform::IDCANCEL, false, 1, false, true},
    // The open return that opening checked out is checked in as it closes.
    {"OpenAndRecordedLeftOut", true, -1, 7, {"Smith"}, "Smith", "Smith", 0, false, 0, true, true},
    {"OpenAndRecordedLeftOutOthersCounted", true, -1, 7, {"Smith", "Jones", "Brown"}, "Smith", "Smith",
     platform::IDOK, false, 2, true, true},
    // Already checked out before it was opened: it stays out.
    {"OpenButNotRecordedCounted", true, -1, 7, {"Smith"}, "Smith", nullptr, platform::IDOK, false, 1, true, true},
    {"RecordedButNotOpenCounted", true, -1, 7, {"Smith"}, "Jones", "Smith", platform::IDOK, false, 1, true, true},
    {"DoNotAskAgain", true, -1, 7, {"Smith", "Jones"}, nullptr, nullptr, platform::IDOK, true, 2, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, CTaxAppExitWarning, testing::ValuesIn(kWarningCases),
                         [](const testing::TestParamInfo<WarningCase>& param) { return std::string(param.param.name); });

// --- check-in as the return closes ---

struct CloseCase {
    const char* name;
    bool online;
    bool offline;
    const char* path;
    // When false no record is registered for the path, so the lookup finds no client.
    bool isClient;
    bool checkedOutToMe;
    // Local storage goes by this: status 2 is checked in, status 1 is left alone.
    int checkOutStatus;
    const char* recorded;
    bool checkInSucceeds;
    // What OnPrepCloseReturn gives back: false only where a check-in was tried and failed, true
    // also where there was nothing to do.
    bool result;
    bool checksIn;
    // Cleared means that a record with the preparer number and an empty title is written over the
    // old one.
    bool recordCleared;
};
// Keeps gtest's output readable (the default prints the bytes).
void PrintTo(const CloseCase& row, std::ostream* os) { *os << row.name; }

class CTaxAppPrepClose : public Fixture, public testing::WithParamInterface<CloseCase> {};

TEST_P(CTaxAppPrepClose, ChecksInWhatNeedsIt)
{
    const CloseCase& c = GetParam();
    app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    app->WriteProfileInt("SETTINGS", "PREPONLINE", c.online ? 1 : 0);
    // The application is not started here, so the two settings just written have to be read in by
    // hand before the storage mode counts.
    app->Prep().ReadStorageSettings();
    practice.sessionOffline = c.offline;
    const std::string path = c.path;
    if (c.isClient) practice.clientsByPath[path] = Client("Smith", path, c.checkedOutToMe, c.checkOutStatus);
    if (c.recorded) practice.autoCheckout = Tax::AutoCheckout{7, c.recorded};
    practice.checkInSucceeds = c.checkInSucceeds;

    EXPECT_EQ(app->Prep().OnPrepCloseReturn(path), c.result);
    // The practice notes an attempt even when it fails, so the failing rows expect Smith here as
    // well.
    EXPECT_EQ(practice.checkIns, c.checksIn ? std::vector<std::string>{"Smith"} : std::vector<std::string>{});
    if (c.recordCleared) {
        ASSERT_EQ(practice.autoCheckoutsWritten.size(), 1u);
        EXPECT_EQ(practice.autoCheckoutsWritten[0].preparerId, 7);
        EXPECT_EQ(practice.autoCheckoutsWritten[0].clientFileTitle, "");
    } else {
        EXPECT_TRUE(practice.autoCheckoutsWritten.empty());
    }
}

// Locally the status decides, online the record together with whether the return is still checked
// out to the user. OnlineOpenedByCheckOut has both, so Smith is checked in and the record cleared;
// a failing check-in clears it too. OnlineNoLongerMine clears the record without a check-in. A
// record that names Jones, or a session that is offline, leaves everything as it is.
const CloseCase kCloseCases[] = {
    {"EmptyPath", true, false, "", true, true, 2, "Smith", true, true, false, false},
    {"Untitled", false, false, "/data/Untitled.qa6", true, true, 2, nullptr, true, true, false, false},
    {"LocalCheckedOut", false, false, "/data/Smith.qa6", true, false, 2, nullptr, true, true, true, false},
    {"LocalCheckInFails", false, false, "/data/Smith.qa6", true, false, 2, nullptr, false, false, true, false},
    {"LocalNotCheckedOut", false, false, "/data/Smith.qa6", true, false, 1, nullptr, false, true, false, false},
    {"LocalNotAClient", false, false, "/data/Smith.qa6", false, false, 0, nullptr, false, true, false, false},
    {"OnlineOpenedByCheckOut", true, false, "/data/Smith.qa6", true, true, 0, "Smith", true, true, true, true},
    {"OnlineCheckInFails", true, false, "/data/Smith.qa6", true, true, 0, "Smith", false, false, true, true},
    {"OnlineRecordNamesAnother", true, false, "/data/Smith.qa6", true, true, 0, "Jones", true, true, false, false},
    {"OnlineNoLongerMine", true, false, "/data/Smith.qa6", true, false, 0, "Smith", true, true, false, true},
    {"OnlineOffline", true, true, "/data/Smith.qa6", true, true, 0, "Smith", false, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CTaxAppPrepClose, testing::ValuesIn(kCloseCases),
                         [](const testing::TestParamInfo<CloseCase>& param) { return std::string(param.param.name); });

}  // namespace
