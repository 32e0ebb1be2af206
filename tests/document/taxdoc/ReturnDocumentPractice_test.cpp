// The return document and the practice: check-out around open and save, the
// client list record, online clients, the K-1 export, the version check and
// what a new or opened return drops or marks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/taxdoc/ReturnChecks.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/misc/Misc.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "modules/features/FeatureSwitchTables.h"
#include "modules/host/CTaxModule.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "tests/document/taxdoc/DocumentFixture.h"
#include "tests/document/taxdoc/FakePractice.h"
#include "tests/support/PromptScript.h"

namespace {

using DocumentTest::DocumentFixture;
using DocumentTest::FakePractice;
using TestSupport::PromptScript;

// Runs the real return document against a fake practice and scripted prompts. A typical test makes
// a return, sets the fake's answers and the online or local mode, then opens or saves. It judges
// the result by the recorded calls, the file on disk, the document's path and the fields in the
// modules. Answers and modes last from one step to the next within a test, so each step sets what
// it depends on and clears the earlier calls.
std::string FileBytes(const std::string& path)
{
    // Binary mode keeps the bytes unchanged, so comparing before and after shows any write. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Untitled()
{
    std::string untitled;
    Misc::GetUntitledReturnPath(untitled);
    // Normalized as text, so that it compares equal to the document's own path; the file need not
    // exist.
    return std::filesystem::path(untitled).lexically_normal().string();
}

// Sets a field of a return type's switch table for one test.
class SwitchTableChange {
public:
    // Types count from 1 and tables from 0, so type 1 uses the first table. Type 0 would wrap to a
    // huge index.
    explicit SwitchTableChange(int returnType)
        : table(ProgramFeatureSwitchTables()[static_cast<std::size_t>(returnType - 1)]), saved(table)
    {
    }
    // Puts the whole table back, including features the test added, even when a failed ASSERT
    // leaves the test early.
    ~SwitchTableChange() { table = saved; }
    // The program's own table and not a copy, so a change is seen by the code under test. It must
    // stay declared before the saved copy, which is initialized from it.
    FeatureSwitchTable& table;

private:
    FeatureSwitchTable saved;
};

class ReturnDocumentPractice : public DocumentFixture {
protected:
    // Clears four call lists and nothing else. The answers, the desktop logs and the inserted
    // client stay, so a test that checks those again resets them itself.
    void ForgetCalls()
    {
        practice.statusCalls.clear();
        practice.clientInfoCalls.clear();
        practice.activity.clear();
        practice.k1Exports.clear();
    }

    // As a member it is installed before SetUp runs and stays until after TearDown, so calls made
    // in either reach it as well.
    FakePractice practice;
};

TEST_F(ReturnDocumentPractice, ARefusedCheckOutFailsTheOpenAndLeavesTheFileAsItWas)
{
    struct Case {
        bool online;
        int status;
    };
    // The status asked for depends on the practice: 2 for a local check-out, 1 for an online one.
    for (const Case c : {Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(c.online ? "online" : "local");
        // Both returns are made as a local practice; just the open runs in the mode being tested.
        services.SetPrepOnline(false);
        const std::string path = MakeReturn(c.online ? "Online.qa6" : "Local.qa6", "Gil");
        const std::string before = FileBytes(path);
        const std::string previous = doc->GetPathName();
        services.SetPrepOnline(c.online);
        ForgetCalls();
        // Set after the return is made, so that the refusal meets the open alone.
        practice.checkoutAnswer = false;

        EXPECT_FALSE(doc->OnOpenDocument(path));
        ASSERT_EQ(1u, practice.statusCalls.size());
        EXPECT_EQ((FakePractice::StatusCall{"CTaxDoc::OnOpenDocument", path, c.status}), practice.statusCalls[0]);
        EXPECT_EQ(before, FileBytes(path));
        // The refused open leaves the document on the return it had before, in its path and in its
        // data.
        EXPECT_EQ(previous, doc->GetPathName());
        EXPECT_NE("Gil", FirstName()) << "the refused return's data was not loaded";
        EXPECT_TRUE(practice.activity.empty());

        // Allowed, the same file opens.
        practice.checkoutAnswer = true;
        ASSERT_TRUE(doc->OnOpenDocument(path));
        EXPECT_EQ("Gil", FirstName());
    }
}

TEST_F(ReturnDocumentPractice, OpeningWritesTheActivityLogOnlyForALocalPracticeWithPrompts)
{
    const std::string path = MakeReturn("Log.qa6", "Hal");
    struct Case {
        bool online;
        bool noPrompt;
        bool logged;
    };
    // One row for neither flag and one for each flag alone: either flag is enough to keep the log
    // empty.
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "online " << c.online << " no-prompt " << c.noPrompt);
        services.SetPrepOnline(c.online);
        services.SetNoPromptMode(c.noPrompt);
        ForgetCalls();
        ASSERT_TRUE(doc->OnOpenDocument(path));
        if (c.logged)
            EXPECT_EQ(std::vector<std::string>{"Opening file - " + path + "."}, practice.activity);
        else
            EXPECT_TRUE(practice.activity.empty());
    }
}

TEST_F(ReturnDocumentPractice, FirstSaveSaveAsAndPlainSaveTellTheClientListAndTheCheckOut)
{
    ASSERT_TRUE(doc->OnNewDocument());
    // Kept because the first save must report this path as the previous one.
    const std::string untitled = doc->GetPathName();
    const std::string first = Client("First.qa6");
    const std::string second = Client("Second.qa6");

    // First save, named by the user: SaveContext 1; the untitled return was
    // nobody's, so the new file is checked out locally (2).
    {
        PromptScript prompts;
        // The document is saved with an empty path, which brings up the file dialog; the script
        // picks the first name there.
        prompts.ExpectFiles("Save As", {first});
        ASSERT_TRUE(doc->DoSave({}, true));
    }
    EXPECT_EQ((std::vector<FakePractice::ClientInfoCall>{{first, untitled, 1}}), practice.clientInfoCalls);
    EXPECT_EQ((std::vector<FakePractice::StatusCall>{{"CTaxDoc::OnSaveDocument", first, 2}}), practice.statusCalls);

    // Plain save: two empty paths, no check-out.
    ForgetCalls();
    ASSERT_TRUE(doc->DoSave(first, true));
    EXPECT_EQ((std::vector<FakePractice::ClientInfoCall>{{"", "", 0}}), practice.clientInfoCalls);
    EXPECT_TRUE(practice.statusCalls.empty());

    // Save-as of a return checked out online to this user: the new name gets
    // status 1 and the old one is checked in.
    ForgetCalls();
    Tax::PracticeClient client;
    // Must equal the document's current file, since the fake finds a client by exact path.
    client.returnPath = first;
    client.checkedOutToMe = true;
    client.checkOutStatus = 1;
    practice.knownClient = client;
    ASSERT_TRUE(doc->DoSave(second, true));
    EXPECT_EQ((std::vector<FakePractice::ClientInfoCall>{{second, first, 0}}), practice.clientInfoCalls);
    // The order counts: the new name is checked out before the old one is checked in with status
    // 0.
    EXPECT_EQ((std::vector<FakePractice::StatusCall>{{"CTaxDoc::OnSaveDocument", second, 1},
                                                     {"CTaxDoc::OnSaveDocument", first, 0}}),
              practice.statusCalls);
    EXPECT_EQ(second, doc->GetPathName());
}

TEST_F(ReturnDocumentPractice, ARefusalOfTheClientListOrTheCheckOutFailsTheSave)
{
    const std::string path = MakeReturn("Refused.qa6", "Ivy");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    EnterFirstName("Changed");
    // Lets the checks below show that a failed save does not clear the modified flag.
    doc->SetModifiedFlag(true);
    const std::string before = FileBytes(path);

    // The client list refuses a plain save: the user is told.
    practice.clientInfoAnswer = false;
    {
        PromptScript prompts;
        prompts.Expect("Unable to save " + path, platform::IDOK);
        EXPECT_FALSE(doc->DoSave(path, true));
    }
    EXPECT_TRUE(doc->IsModified());

    // A save-as the client list refuses leaves no new file and the old one
    // as it was.
    const std::string other = Client("Other.qa6");
    {
        PromptScript prompts;
        // The message names the file the user tried to save to, not the one the document is on.
        prompts.Expect("Unable to save " + other, platform::IDOK);
        EXPECT_FALSE(doc->DoSave(other, true));
    }
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(path, doc->GetPathName());

    // The check-out of the new name refuses: no message, the save fails, the
    // document stays on its file and saves there afterwards.
    practice.clientInfoAnswer = true;
    practice.checkoutAnswer = false;
    EXPECT_FALSE(doc->DoSave(other, true));
    EXPECT_EQ(path, doc->GetPathName());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_NE(before, FileBytes(path)) << "the earlier plain save wrote the file before the refusal";

    practice.checkoutAnswer = true;
    ASSERT_TRUE(doc->DoSave(path, true));
    // Reopened so that the name comes from the file on disk and not from the modules' memory.
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    EXPECT_EQ("Changed", FirstName());
}

// Follows one online first save through its steps: fill the record, validate it, insert the
// client, record the check-out, then write the file under the new client's number. Validation
// errors are logged but do not stop the save.
TEST_F(ReturnDocumentPractice, AnOnlineFirstSaveCreatesTheClientAndLogsItsErrors)
{
    ASSERT_TRUE(doc->OnNewDocument());
    EnterFirstName("Jo");
    services.SetPrepOnline(true);
    services.SetPrepUserName("jo.preparer");
    // The quotes in the second message test the escaping in the log entry.
    practice.validationErrors = {"SSN missing", "Name \"too\" short"};
    // The number is the one the fake hands out on insert, so the file name can be settled only
    // after that call.
    const std::string clientPath = Client("Online Storage - Client ID 42");

    ASSERT_TRUE(doc->DoSave({}, true)) << "no name is asked for";
    EXPECT_EQ("CTaxDoc::DoSave", practice.fillCaller);
    EXPECT_EQ("CTaxDoc::DoSave", practice.insertCaller);
    ASSERT_EQ(1u, practice.desktopLogs.size());
    EXPECT_EQ("Client has errors", practice.desktopLogs[0].entry);
    EXPECT_EQ("Save Document", practice.desktopLogs[0].source);
    // The error list is itself JSON text held in a JSON string, so it is escaped twice: a quote in
    // a message becomes \" in the list and \\\" in the entry. ClientID is empty because validation
    // comes before the insert that gives the number.
    EXPECT_EQ(R"({"ClientID":"","Errors":"[\"SSN missing\",\"Name \\\"too\\\" short\"]"})",
              practice.desktopLogs[0].additionalInfo);

    ASSERT_TRUE(practice.inserted);
    // The fake filled in a file name, so an empty one here shows that the document cleared it.
    EXPECT_EQ("", practice.inserted->fileName);
    // 77 is the preparer number the fake session returns.
    EXPECT_EQ(77, practice.inserted->checkOutPreparerId);
    EXPECT_EQ("jo.preparer", practice.inserted->checkOutOwner);
    EXPECT_EQ(1, practice.inserted->checkOutStatus);
    ASSERT_TRUE(practice.checkedOut);
    // Unlike the inserted record, this one carries the file name, because the client number is
    // known by now.
    EXPECT_EQ("Online Storage - Client ID 42", practice.checkedOut->fileName);
    ASSERT_TRUE(practice.autoCheckout);
    EXPECT_EQ(77, practice.autoCheckout->preparerId);
    EXPECT_EQ("Online Storage - Client ID 42", practice.autoCheckout->clientFileTitle);

    // The new client is its own record: no client-list update, no local
    // check-out, and its number travels in the return.
    EXPECT_TRUE(practice.clientInfoCalls.empty());
    EXPECT_TRUE(practice.statusCalls.empty());
    EXPECT_EQ(clientPath, doc->GetPathName());
    EXPECT_TRUE(std::filesystem::exists(clientPath));
    // The untitled file is gone once the return has its own name.
    EXPECT_FALSE(std::filesystem::exists(Untitled()));
    std::int32_t clientId = 0;
    // Checked before the read, because GetData receives just a pointer to a four-byte integer and
    // no size.
    ASSERT_EQ(4, store.GetDataSize("PREP_CLIENTID"));
    ASSERT_EQ(1, store.GetData("PREP_CLIENTID", &clientId));
    EXPECT_EQ(42, clientId);
    // Shared by all documents as a static, so it must be back at 0 or the next save would report a
    // wrong context.
    EXPECT_EQ(0, CTaxDoc::SaveContext);

    // Save-as of an online client saves in place, asking nothing.
    practice.inserted.reset();
    EnterFirstName("Jody");
    ASSERT_TRUE(doc->DoSave({}, true));
    EXPECT_FALSE(practice.inserted) << "no second client";
    // A single entry with two empty paths: the second save is reported as a plain save, and the
    // first one added nothing.
    EXPECT_EQ((std::vector<FakePractice::ClientInfoCall>{{"", "", 0}}), practice.clientInfoCalls);
    EXPECT_EQ(clientPath, doc->GetPathName());
}

TEST_F(ReturnDocumentPractice, AClientTheServerDoesNotTakeIsNotSaved)
{
    struct Case {
        bool insert;
        bool checkedOut;
        const char* message;
    };
    // The first row fails at the insert. The second passes the insert and fails at the checked-out
    // record, so each message belongs to its own step.
    for (const Case c : {Case{false, true, "Server Error: Failed to create new client"},
                         Case{true, false, "Could not create new client record"}}) {
        SCOPED_TRACE(c.message);
        // The first pass leaves the practice online, so it is set back to local for creating the
        // new return.
        services.SetPrepOnline(false);
        ASSERT_TRUE(doc->OnNewDocument());
        services.SetPrepOnline(true);
        practice.insertAnswer = c.insert;
        practice.checkedOutAnswer = c.checkedOut;
        PromptScript prompts;
        prompts.Expect(c.message, platform::IDOK);
        EXPECT_FALSE(doc->DoSave({}, true));
        EXPECT_EQ(Untitled(), doc->GetPathName());
        EXPECT_FALSE(std::filesystem::exists(Client("Online Storage - Client ID 42")));
        // The user's work survives the failure: the document stays on the untitled return and its
        // file is still there.
        EXPECT_TRUE(std::filesystem::exists(Untitled()));
        // The context is put back on the failing paths too.
        EXPECT_EQ(0, CTaxDoc::SaveContext);
    }
}

TEST_F(ReturnDocumentPractice, TheTitleOfAnOnlineClientIsItsReturnTitle)
{
    const std::string path = Client("Online Storage - Client ID 5");
    char title[256];
    // 0 means the title was written; otherwise the result is the buffer size needed.
    ASSERT_EQ(0, CTaxDoc::TaxGetFileTitle(path, title, sizeof title));
    EXPECT_STREQ("Online Storage - Client ID 5", title);

    Tax::PracticeClient client;
    client.returnPath = path;
    client.returnTitle = "Ann Lee's Tax Return";
    practice.knownClient = client;
    ASSERT_EQ(0, CTaxDoc::TaxGetFileTitle(path, title, sizeof title));
    EXPECT_STREQ("Online Storage - Client ID 5", title) << "a local practice shows the file name";
    services.SetPrepOnline(true);
    ASSERT_EQ(0, CTaxDoc::TaxGetFileTitle(path, title, sizeof title));
    EXPECT_STREQ("Ann Lee's Tax Return", title);
    // Online as well, a path that belongs to no known client falls back to the file name.
    ASSERT_EQ(0, CTaxDoc::TaxGetFileTitle(Client("Other.qa6"), title, sizeof title));
    EXPECT_STREQ("Other.qa6", title);
    // Too small a buffer: the size it needs, nothing written past it.
    char small[4] = {'x', 'x', 'x', 'x'};
    // "Ann Lee's Tax Return" has 20 characters, and the terminating zero makes 21. The file name
    // would need 29, so the size is that of the title actually shown.
    EXPECT_EQ(21, CTaxDoc::TaxGetFileTitle(path, small, sizeof small));
    EXPECT_EQ('x', small[0]);
}

TEST_F(ReturnDocumentPractice, AFetchedCopyOfAnOnlineClientIsSavedInPlace)
{
    // The client's return as fetched into the client data folder: key plus
    // the return type's extension.
    const std::string fetched = Client("Online Storage - Client ID 7.qa6");
    ASSERT_TRUE(doc->OnNewDocument());
    EnterFirstName("Jo");
    // Saved while the practice is still local, so the document sits on the fetched name before
    // online mode starts.
    ASSERT_TRUE(doc->DoSave(fetched, true));
    services.SetPrepOnline(true);
    practice.inserted.reset();

    EnterFirstName("Jody");
    // An empty path would normally ask for a name or create a client. The online client's name is
    // recognized in spite of the extension.
    ASSERT_TRUE(doc->DoSave({}, true)) << "no name is asked for";
    EXPECT_FALSE(practice.inserted) << "the client exists: no second one is created";
    EXPECT_EQ(fetched, doc->GetPathName());
}

TEST(ReturnDocumentK1, OnlyPartnershipsSCorporationsAndEstatesExportWithTheFeatureOn)
{
    for (int type = 1; type <= 6; ++type) {
        // Types 2, 4 and 5 export; 1, 3 and 6 do not, and with the feature off none does.
        const bool k1Type = type == 2 || type == 4 || type == 5;
        EXPECT_EQ(k1Type, CTaxDoc::ExportsK1(type, true)) << type;
        EXPECT_FALSE(CTaxDoc::ExportsK1(type, false)) << type;
    }
}

TEST_F(ReturnDocumentPractice, SavingAnSCorporationExportsItsK1DataWhileTheFeatureIsOn)
{
    // The fixture's program folder holds the 1040 modules, so the 1120S ones are added before the
    // document switches to that type. copy_file throws if a target already exists.
    for (const char* file : {"1120S_FEDRULE.so", "1120S_FEDPAGES.so", "1120S_FEDERAL.DAT", "1120SPrepModuleInfo16.ini"})
        std::filesystem::copy_file(std::filesystem::path(QUORIN_MODULE_DIR) / file, program / file);
    // Called after the copy, because a type whose modules are not installed has no table marked
    // final and would fail the version check.
    LoadDisabledFeatures();
    services.SetReturnType(Tax::ReturnType::Form1120S);
    ASSERT_TRUE(doc->OnNewDocument());
    // Makes sure the type really changed; under a 1040 the export checks below would test the
    // wrong case.
    ASSERT_EQ(Tax::ReturnType::Form1120S, host.GetProductInfo()->getReturnType());

    // Exported after the save; the client folder setting is filled in when
    // it is empty.
    const std::string corp = Client("Corp.qs6");
    // (No automatic backups: they would follow the emptied setting.)
    services.Set("SETTINGS", "AUTOBACKUP", 0);
    services.Set("MASTERFORM", "PrepDataPath", "");
    ASSERT_TRUE(doc->DoSave(corp, true));
    EXPECT_EQ(std::vector<std::string>{"CTaxDoc::OnSaveDocument|" + corp}, practice.k1Exports);
    std::string byDefault;
    Misc::GetClientDataPath(byDefault, 0, true);
    EXPECT_EQ(byDefault, services.Get("MASTERFORM", "PrepDataPath").value_or(""));
    // rfind with position 0 gives 0 only when the folder's path begins with the program folder's
    // path.
    EXPECT_NE(byDefault.rfind(program.string(), 0), 0u) << "never beside the program";

    // With the feature switched off nothing is exported.
    SwitchTableChange change(Tax::ReturnType::Form1120S);
    FeatureSwitch off;
    off.stopFeature = true;
    off.name = "K1EXPORT";
    // Added to the live table and removed again when the change object restores its copy at the
    // end of the test.
    change.table.features["K1EXPORT"] = off;
    ForgetCalls();
    // The same path is saved again, so the switched-off feature is the one difference from the
    // export above.
    ASSERT_TRUE(doc->DoSave(corp, true));
    EXPECT_TRUE(practice.k1Exports.empty());
}

TEST_F(ReturnDocumentPractice, A1040ExportsNoK1Data)
{
    MakeReturn("Person.qa6", "Kim");
    EXPECT_TRUE(practice.k1Exports.empty());
}

TEST_F(ReturnDocumentPractice, ModulesNotFinalForTheYearRefuseTheOpen)
{
    const std::string path = MakeReturn("Old.qa6", "Lou");
    const std::string before = FileBytes(path);
    // Changed only after the return is made, since creating a return with modules that are not
    // final is refused as well.
    SwitchTableChange change(Tax::ReturnType::Form1040);
    change.table.final = false;
    ForgetCalls();
    {
        PromptScript prompts;
        prompts.Expect("Unable to open selected file.\n\nIt has been determined that you are attempting to use Quorin "
                       "2016 with an older version of the 1040 modules. Please update Quorin 2016 to the latest version "
                       "for all products installed.",
                       platform::IDOK);
        EXPECT_FALSE(doc->OnOpenDocument(path));
    }
    EXPECT_TRUE(practice.statusCalls.empty()) << "refused before the check-out";
    EXPECT_EQ(before, FileBytes(path));

    // Creating a return says so instead.
    PromptScript prompts;
    prompts.Expect("Unable to create new return.\n\nIt has been determined", platform::IDOK);
    // 1 means refused and 0 passed. The last argument picks the wording: true for opening a
    // return, false for creating one.
    EXPECT_EQ(1, ReturnChecks::CheckModuleVersion(Tax::ReturnType::Form1040, "1040", false));
}

TEST_F(ReturnDocumentPractice, FinalModulesPassTheVersionCheckSilently)
{
    EXPECT_EQ(0, ReturnChecks::CheckModuleVersion(Tax::ReturnType::Form1040, "1040", true));
    // A type whose modules are not installed has no table marked final.
    PromptScript prompts;
    // Part of the message is enough here; it shows that the name passed in appears in the text.
    prompts.Expect("older version of the 990 modules", platform::IDOK);
    EXPECT_EQ(1, ReturnChecks::CheckModuleVersion(Tax::ReturnType::Form990, "990", true));
}

TEST_F(ReturnDocumentPractice, NewAndOpenForgetTheFormsExplorerSelection)
{
    const std::string path = MakeReturn("Forms.qa6", "Max");
    const char* values[] = {"ExpMod", "ExpCat", "ExpForm", "ExpCopy", "ExpField"};
    // Called before each action, because the first one has already removed the values.
    const auto remember = [&] {
        for (const char* value : values) services.Set("FORMSTREE", value, 3);
        services.Set("FORMSTREE", "SHOWFORMSTREE", 0);
    };
    const auto expectForgotten = [&] {
        for (const char* value : values) EXPECT_FALSE(services.Get("FORMSTREE", value)) << value;
        // Stored in the same section as the removed values, so clearing the whole section would be
        // noticed.
        EXPECT_EQ("0", services.Get("FORMSTREE", "SHOWFORMSTREE").value_or("")) << "other values stay";
    };
    remember();
    ASSERT_TRUE(doc->OnNewDocument());
    expectForgotten();
    remember();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    expectForgotten();
}

// Every call of the document to the program around it, in order; each is
// then answered as by a document alone.
class RecordingRoles : public DocumentTest::NullDocumentRoles {
public:
    using NullDocumentRoles::NullDocumentRoles;
    // Like the other forwarding overrides, it records first and then lets the base class act, so
    // the order is that of the calls and the document still works.
    bool SwitchProduct(int type) override
    {
        calls.push_back("switch " + std::to_string(type));
        return NullDocumentRoles::SwitchProduct(type);
    }
    bool ReleasePreviousReturn(const std::string& previous) override
    {
        // Only the file name is kept, so the expected lists do not depend on where the test
        // folders are.
        calls.push_back("close " + std::filesystem::path(previous).filename().string());
        return NullDocumentRoles::ReleasePreviousReturn(previous);
    }
    void SetModified(CTaxDoc& document, bool on) override
    {
        calls.push_back(on ? "modified" : "unmodified");
        NullDocumentRoles::SetModified(document, on);
    }
    // Not forwarded, because the base class does nothing for this call.
    void SetAutoSaveAsked(bool asked) override { calls.push_back("autosave " + std::to_string(asked ? 1 : 0)); }
    void FreeHistory() override { calls.push_back("history freed"); }
    bool LoadHistory() override
    {
        calls.push_back("history loaded");
        return historyReadable;
    }
    void ReloadAttachments() override { calls.push_back("attachments"); }
    void CreateReturnDeviceID() override { calls.push_back("device id"); }
    void CreateReturnDeviceType() override { calls.push_back("device type"); }
    void UpdateReturnDeviceData() override { calls.push_back("device data"); }
    void RecomputeEfile() override { calls.push_back("efile"); }
    void UpdatePrepData(const std::string& path) override
    {
        calls.push_back("prep data " + std::filesystem::path(path).filename().string());
    }
    void MarkQnaRestarted(CTaxDoc& document) override
    {
        calls.push_back("qna marked");
        NullDocumentRoles::MarkQnaRestarted(document);
    }
    void RestartQnaAfterOpen(CTaxDoc& document) override
    {
        calls.push_back("qna restart");
        NullDocumentRoles::RestartQnaAfterOpen(document);
    }

    std::vector<std::string> calls;
    bool historyReadable = true;
};

TEST_F(ReturnDocumentPractice, NewAndOpenTellTheApplicationInOrder)
{
    // Must come before the return is made, since it replaces the document and its roles. The
    // reference stays valid as long as the fixture keeps these roles.
    RecordingRoles& recording = MakeDocumentWith<RecordingRoles>();
    const std::string path = MakeReturn("Order.qa6", "Ned");
    std::vector<std::string>& calls = recording.calls;
    // Drops the calls recorded while the return was being made.
    calls.clear();
    // The source of the "autosave 1" entry that opens the list for a new return.
    services.Set("SETTINGS", "AUTOSAVEDLG", 1);

    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ((std::vector<std::string>{"autosave 1", "history freed", "switch 1", "close Untitled", "device id",
                                        "device data", "attachments", "device type", "qna marked"}),
              calls);
    calls.clear();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    // No switch is listed, as the file has the type already loaded. The history is loaded before
    // the previous return is closed, so an unreadable one is found while that return is still
    // there. The device calls come in another order than for a new return.
    EXPECT_EQ((std::vector<std::string>{"history freed", "history loaded", "prep data Order.qa6", "close Untitled",
                                        "attachments", "device id", "device type", "device data", "efile",
                                        "unmodified", "qna restart"}),
              calls);

    // A history that cannot be read fails the open.
    recording.historyReadable = false;
    PromptScript prompts;
    prompts.Expect("Unable to open " + path + " file.", platform::IDOK);
    EXPECT_FALSE(doc->OnOpenDocument(path));
}

TEST_F(ReturnDocumentPractice, A1040InterviewRestartsOnceAfterOpen)
{
    ASSERT_TRUE(doc->OnNewDocument());
    CTaxModule* federal = host.GetFederalModule();
    ASSERT_NE(nullptr, federal);
    EXPECT_EQ(1, federal->GetNamedInt("HasRestartedQNA")) << "a new return counts as restarted";

    // A return from before the restart: opened, it goes back to the guided
    // interview once.
    ModuleAccess::SetFieldValue(federal, "HasRestartedQNA", 0, 1);
    // The opposite of the guided choice, so the open has something to change.
    FormLocator(&host, "USTopicList", 1, true).SetCheck("ShowTopics", 0, true);
    const std::string path = Client("Restart.qa6");
    ASSERT_TRUE(doc->DoSave(path, true));
    // Moves the document off the file, so the following open has to bring the old flag back from
    // disk.
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_TRUE(doc->OnOpenDocument(path));
    // Fetched again because a new document switches the product, which unloads all modules; the
    // earlier pointer may no longer be used.
    federal = host.GetFederalModule();
    FormLocator topics(&host, "USTopicList", 1, true);
    // The open has set the flag to 1, which is what keeps a later open from restarting again.
    EXPECT_EQ(1, federal->GetNamedInt("HasRestartedQNA"));
    EXPECT_TRUE(topics.HasValue("GuideMe", 0));
    EXPECT_FALSE(topics.HasValue("ShowTopics", 0));

    // Restarted once: the user's choice stays afterwards.
    topics.SetCheck("ShowTopics", 0, true);
    // Saves the flag as 1 together with the user's choice, so the next open finds the restart
    // already done.
    ASSERT_TRUE(doc->DoSave(path, true));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_TRUE(FormLocator(&host, "USTopicList", 1, true).HasValue("ShowTopics", 0));
}

// A shell that sends mail.
class MailRoles : public DocumentTest::NullDocumentRoles {
public:
    using NullDocumentRoles::NullDocumentRoles;
    bool CanSendMail() override { return true; }
    void SendMail() override { ++sent; }
    int sent = 0;
};

TEST_F(ReturnDocumentPractice, SendMailIsDisabledUntilTheApplicationHandlesIt)
{
    constexpr platform::ui::CommandId sendMail = 57612;
    {
        platform::ui::CmdUI ui(sendMail);
        // The document handles the update request even when the result is a disabled command, so
        // true here says nothing about mail being available.
        ASSERT_TRUE(doc->OnCmdMsg(sendMail, platform::ui::CmdCode::UpdateUI, &ui));
        EXPECT_FALSE(ui.IsEnabled());
    }
    // Replaces the fixture's document, so the calls below reach one whose shell can send mail.
    MailRoles& mail = MakeDocumentWith<MailRoles>();
    platform::ui::CmdUI ui(sendMail);
    ASSERT_TRUE(doc->OnCmdMsg(sendMail, platform::ui::CmdCode::UpdateUI, &ui));
    EXPECT_TRUE(ui.IsEnabled());
    EXPECT_TRUE(doc->OnCmdMsg(sendMail, platform::ui::CmdCode::Command, nullptr));
    // Exactly one: the update request before it sent nothing, and the command sent one mail.
    EXPECT_EQ(1, mail.sent);
}

}  // namespace
