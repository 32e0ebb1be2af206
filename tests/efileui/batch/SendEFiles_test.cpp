// The preparer's batch of prepared e-files: which files of the send folder
// are listed, the clients a line names, sending each ticked e-file (sent,
// refused and retried, no client) and deleting, and the Submit E-Files
// dialog's buttons over a folder of e-files.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "efileui/batch/CSendEFilesDlg.h"
#include "efileui/batch/SendEFiles.h"
#include "foundation/constants/GlobalConstants.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/log/ComprehensiveLogger.h"
#include "practice/services/ClientList.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/DialogControls.h"

namespace {

namespace fs = std::filesystem;
using EfileBatch::BatchLine;

// Gives a taxpayer number in the form in which e-file names carry it. The check is an EXPECT
// because an ASSERT can't be used in a function that returns a value; a failed encryption is
// reported and the test goes on.
std::string Enciphered(const std::string& number)
{
    Tax::xstring cipher;
    EXPECT_TRUE(Tax::EncryptTextUpper(Tax::CipherKeys::KeyA(), Tax::xstring(number.c_str()), cipher));
    return cipher.c_str();
}

// An e-file name as Submit Later writes it.
std::string EFileName(const std::string& type, const std::string& number, const std::string& modules = "FED")
{
    // The fields are joined by underscores: return type, enciphered number, the fixed 6 and the
    // modules, as in 1040_<cipher>_6_FED.efr. The number is looked for in the second field, so its
    // place matters to the matching of clients.
    return type + "_" + Enciphered(number) + "_6_" + modules + ".efr";
}

// The default of 6000 bytes is large enough for the transfer service; a test that wants a file too
// small to send passes its own size.
void WriteFile(const fs::path& path, std::size_t size = 6000)
{
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, 'e');
}

// Installs itself as the program's client list for as long as it lives and puts the previous one
// back at the end. Objects of this class must therefore end in the reverse order of their making,
// as locals do.
class Clients : public Tax::LocalClientList {
public:
    explicit Clients(std::vector<Tax::ClientIdentity> clients) : clients_(std::move(clients))
    {
        previous_ = Tax::SetClientList(this);
    }
    ~Clients() override { Tax::SetClientList(previous_); }
    std::vector<Tax::ClientIdentity> GetAllClients(const std::string& caller) override
    {
        // Each request is recorded with its caller's name, so a test can see how often the list
        // was asked for, and that it wasn't asked for at all.
        callers.push_back(caller);
        return clients_;
    }
    std::vector<std::string> callers;

private:
    std::vector<Tax::ClientIdentity> clients_;
    Tax::IClientList* previous_ = nullptr;
};

TEST(BatchList, OnlyPlainEFileNamesOfTheFolderInAnyCase)
{
    const fs::path folder = TestSupport::MakeTempDir("send");
    // The last three names must be left out: the extension has to be the end of the name, and
    // "efr" alone has no dot. The files are made in the order b, A, c, so the expected list also
    // shows that the result is sorted.
    for (const char* name : {"b.efr", "A.EFR", "c.Efr", "notes.txt", "d.efr.bak", "efr"})
        WriteFile(folder / name, 10);
    // A folder whose name ends in .efr must not be listed, so the name alone doesn't decide.
    fs::create_directory(folder / "folder.efr");
    EXPECT_EQ(EfileBatch::ListEFiles(folder.string()), (std::vector<std::string>{"A.EFR", "b.efr", "c.Efr"}));
    // A folder that doesn't exist gives an empty list and no error, the same as a folder without
    // e-files.
    EXPECT_TRUE(EfileBatch::ListEFiles((folder / "missing").string()).empty());
}

TEST(BatchList, ALineNamesEveryClientWhoseNumberTheEFileCarries)
{
    const std::string name = EFileName("1040", "123456789");
    EXPECT_EQ(EfileBatch::TaxpayerNumberOf(name), "123456789");
    const std::vector<Tax::ClientIdentity> none;
    const std::vector<Tax::ClientIdentity> one = {{"Jane Smith", "123-45-6789", 1}, {"Other", "987-65-4321", 1}};
    // Without its dashes 12-3456789 becomes 123456789, the same digits as 123-45-6789. A
    // corporation and a person can therefore both match one e-file, and the line then names both.
    const std::vector<Tax::ClientIdentity> two = {{"Smith Corp", "12-3456789", 2}, {"Jane Smith", "123456789", 1}};
    // The client lists are held by reference, so the three lists above have to stay alive as long
    // as the cases.
    struct Case {
        const char* what;
        std::string fileName;
        const std::vector<Tax::ClientIdentity>& clients;
        std::string text;
        int returnType;
    };
    // The brackets follow the order of the client list. With no match, or with a second field that
    // can't be deciphered, the line is just the file name and its return type is 0, which marks an
    // e-file of no client.
    const Case cases[] = {
        {"no client list", name, none, name, 0},
        {"one match, dashes ignored", name, one, name + " (1040 - Jane Smith)", 1},
        // The S corporation's bracket comes first: "(1120S" is not "(1120",
        // but "(1040" is tested before either.
        {"two matches", name, two, name + " (1120S - Smith Corp) (1040 - Jane Smith)", 1},
        {"no match", EFileName("1040", "111223333"), one, EFileName("1040", "111223333"), 0},
        {"second field not enciphered", "1040_XYZ_6_FED.efr", one, "1040_XYZ_6_FED.efr", 0},
        {"one field only", "prepared.efr", one, "prepared.efr", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BatchLine line = EfileBatch::MakeLine(c.fileName, c.clients);
        EXPECT_EQ(line.fileName, c.fileName);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(EfileBatch::ReturnTypeOfLine(line.text), c.returnType);
    }
}

TEST(BatchList, TheReturnTypeOfALineFollowsTheTestOrder)
{
    // The order of the tests decides, not the place in the line: (1065 - A) (1041 - B) gives 5,
    // since 1041 is tested before 1065, and (1120 - A) (1120S - B) gives 2, since 1120S comes
    // before 1120.
    const std::pair<const char*, int> cases[] = {
        {"x.efr (1120S - A)", 2}, {"x.efr (1120 - A)", 3},       {"x.efr (1065 - A) (1041 - B)", 5},
        {"x.efr (990 - A)", 6},   {"x.efr (1120 - A) (1120S - B)", 2}, {"x.efr", 0},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(EfileBatch::ReturnTypeOfLine(text), type) << text;
}

// The e-file log of this test process, read back once its lines are written.
class EFileLog {
public:
    // Directs the process's shared logger to a file in a new folder, so a test reads the lines of
    // its own run and not those of an earlier one.
    EFileLog() : path_(TestSupport::MakeTempDir("eflog") / "EF.log")
    {
        auto& logger = Tax::ComprehensiveLogger::Instance();
        logger.RegisterLogger(0, Tax::ComprehensiveLogger::RouteFileOnly, Tax::EFLoggerKey, path_.string(), nullptr);
        const std::string file = path_.string();
        // The path is captured by value because the logger outlives this object and may call the
        // provider after it is gone.
        logger.SetFileNameProvider(Tax::EFLoggerKey, [file] { return file; }, true);
    }
    // True once the log holds the text (the logger writes on its own thread).
    bool WaitFor(const std::string& text) const
    {
        // Looks again every 5 ms, 2000 times at most, so a missing line fails the test after about
        // ten seconds instead of hanging it.
        for (int i = 0; i < 2000; ++i) {
            if (Text().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::string Text() const
    {
        // The file is opened anew on each call, so lines written since the last look are seen.
        // While the file doesn't exist yet, the text is empty and WaitFor simply goes on.
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    fs::path path_;
};

// Takes the place of the transfer and upload services: the answers are set beforehand and the
// calls recorded, so the batch's decisions can be tested without a network.
class ScriptedRoad : public EfileBatch::IBatchRoad {
public:
    bool HasFederalReturn() override { return federal; }
    bool IsTransferServiceOffline() override { return offline; }
    bool Transfer(const std::string& path, int returnType) override
    {
        // File name and return type are joined into one text, such as "x.efr:1", so a single
        // comparison covers which files went, in which order and as what type.
        transfers.push_back(fs::path(path).filename().string() + ":" + std::to_string(returnType));
        return transferTakes;
    }
    bool Upload(const std::string& path, const std::string& remotePath, const Misc::EFUploadSettings&) override
    {
        uploads.push_back(fs::path(path).filename().string() + " -> " + remotePath);
        // The answers are used up from the front, one for each upload. Once none is left, uploads
        // are refused, so a test has to name each success it expects.
        const bool took = !uploadAnswers.empty() && uploadAnswers.front();
        if (!uploadAnswers.empty()) uploadAnswers.erase(uploadAnswers.begin());
        return took;
    }
    void CountSent() override { ++counted; }

    bool federal = true;
    bool offline = false;
    bool transferTakes = true;
    std::vector<bool> uploadAnswers;
    std::vector<std::string> transfers;
    std::vector<std::string> uploads;
    int counted = 0;
};

// Lays out a send folder with three e-files, two of which belong to clients in Lines; the number
// of the third matches nobody. The road starts with an open return and a transfer service that
// accepts everything.
class BatchSubmit : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TestSupport::MakeTempDir("send");
        app.Set("SERVICEADDRESS", "19", "https://127.0.0.1:4443");
        jane = EFileName("1040", "123456789");
        corp = EFileName("1120S", "123456780");
        stranger = EFileName("1040", "555667777");
        for (const std::string& name : {jane, corp, stranger})
            WriteFile(folder / name);
    }
    std::vector<BatchLine> Lines(const std::vector<std::string>& names)
    {
        // The first client's dashed number matches jane's e-file and the second matches corp's. A
        // line made for stranger stays the bare file name and so has no return type.
        return EfileBatch::MakeLines(names, {{"Jane Smith", "123-45-6789", 1}, {"Smith Corp", "12-3456780", 2}});
    }
    // The slash is part of the value because file names are appended to it directly.
    std::string Folder() const { return folder.string() + "/"; }

    TestSupport::FakeAppServices app;
    EFileLog log;
    fs::path folder;
    std::string jane;
    std::string corp;
    std::string stranger;
    ScriptedRoad road;
};

TEST_F(BatchSubmit, SentFilesGoAndAFileOfNoClientStays)
{
    TestSupport::PromptScript prompts;
    // The questions are listed in the order they must appear, each with the answer to give.
    // Pending() at 0 after the call shows that none of them was left out.
    prompts.Expect("Do you wish to submit the selected e-files?", platform::IDYES);
    prompts.Expect("Return was not found in the client manager (ESN: 555667777)", platform::IDOK);
    prompts.Expect("Submission complete.", platform::IDOK);
    // The result counts sent files, here 2 of 3. The file without a client is put in the middle to
    // show that the batch reports it and goes on to the next.
    EXPECT_EQ(EfileBatch::SubmitLines(Folder(), Lines({jane, stranger, corp}), road), 2);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(road.transfers, (std::vector<std::string>{jane + ":1", corp + ":2"}));
    EXPECT_TRUE(road.uploads.empty());
    EXPECT_EQ(road.counted, 2);
    // A sent e-file is removed from the folder so it can't be submitted a second time; the one
    // that wasn't sent stays for a later try.
    EXPECT_FALSE(fs::exists(folder / jane));
    EXPECT_FALSE(fs::exists(folder / corp));
    EXPECT_TRUE(fs::exists(folder / stranger));
    // The not-found message names the file's path in the send folder.
    EXPECT_NE(prompts.Prompts()[1].text.find("Unable to submit " + Folder() + stranger + "."), std::string::npos);
    EXPECT_TRUE(log.WaitFor("Successfully submitted efile in batch mode for file - " + jane + "."));
    EXPECT_TRUE(log.WaitFor("Successfully submitted efile in batch mode for file - " + corp + "."));
    // Checked after both waits have found their lines. Before that, the number could be missing
    // merely because nothing had been written yet.
    EXPECT_EQ(log.Text().find("123456789"), std::string::npos) << "no taxpayer number in the log";
}

TEST_F(BatchSubmit, ARefusedFileIsRetriedByUploadUntilTheUserGivesUp)
{
    road.transferTakes = false;
    // The transfer refuses both files, so each goes on to the upload. The first false and the Yes
    // lead to a second try for jane, which takes true; the last false is corp's, where No ends it.
    // That makes three uploads and one file sent.
    road.uploadAnswers = {false, true, false};
    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to submit", platform::IDYES);
    prompts.Expect("Unable to submit " + jane + ".\r\n\r\nWould you like to try submitting again?", platform::IDYES);
    prompts.Expect("Unable to submit " + corp + ".", platform::IDNO);
    prompts.Expect("Submission complete.", platform::IDOK);
    EXPECT_EQ(EfileBatch::SubmitLines(Folder(), Lines({jane, corp}), road), 1);
    EXPECT_EQ(prompts.Pending(), 0u);
    ASSERT_EQ(road.uploads.size(), 3u);
    // The remote path is the upload folder of the normal server mode followed by the unchanged
    // file name.
    EXPECT_EQ(road.uploads[0], jane + " -> /effiles/2016_Efiles/" + jane);
    EXPECT_FALSE(fs::exists(folder / jane)) << "sent on the second upload";
    EXPECT_TRUE(fs::exists(folder / corp)) << "No keeps the file";
    EXPECT_EQ(road.counted, 1);
    EXPECT_TRUE(log.WaitFor("ERROR: Failed to submit efile in batch mode for file - " + corp + "."));

    // An offline transfer service is not asked; the upload goes at once.
    road.offline = true;
    road.transfers.clear();
    // One accepting answer for corp's file, which is still in the folder because the user gave up
    // on it in the first round. No retry question is expected this time.
    road.uploadAnswers = {true};
    prompts.Expect("Do you wish to submit", platform::IDYES);
    prompts.Expect("Submission complete.", platform::IDOK);
    EXPECT_EQ(EfileBatch::SubmitLines(Folder(), Lines({corp}), road), 1);
    EXPECT_TRUE(road.transfers.empty());
    EXPECT_FALSE(fs::exists(folder / corp));
}

TEST_F(BatchSubmit, NothingIsSentWithoutYesOrWithoutAnOpenReturn)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to submit", platform::IDNO);
    EXPECT_EQ(EfileBatch::SubmitLines(Folder(), Lines({jane}), road), 0);
    // Without an open federal return the user's Yes is not enough: the question is still asked,
    // but the call ends with 0, and neither a transfer nor a closing message follows.
    road.federal = false;
    prompts.Expect("Do you wish to submit", platform::IDYES);
    EXPECT_EQ(EfileBatch::SubmitLines(Folder(), Lines({jane}), road), 0);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_TRUE(road.transfers.empty());
    EXPECT_TRUE(fs::exists(folder / jane));
}

TEST_F(BatchSubmit, DeleteRemovesOnlyTheTickedFilesAfterYes)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to delete the selected e-files?", platform::IDNO);
    EXPECT_EQ(EfileBatch::DeleteLines(Folder(), Lines({jane})), 0);
    EXPECT_TRUE(fs::exists(folder / jane));
    // A part of the message is enough for a match, so this also checks that the user is warned of
    // having to repeat the filing steps.
    prompts.Expect("you must go through the electronic filing steps again", platform::IDYES);
    // The result is the number of files deleted. corp is in the folder but not among the lines,
    // and must remain.
    EXPECT_EQ(EfileBatch::DeleteLines(Folder(), Lines({jane, stranger})), 2);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_FALSE(fs::exists(folder / jane));
    EXPECT_FALSE(fs::exists(folder / stranger));
    EXPECT_TRUE(fs::exists(folder / corp));
    // A line whose name is not a plain file name reaches nothing outside.
    WriteFile(folder.parent_path() / "outside.efr");
    prompts.Expect("Do you wish to delete", platform::IDYES);
    // The name leads out of the send folder, so it is refused even after Yes: the count is 0 and
    // the file next to the folder is still there.
    EXPECT_EQ(EfileBatch::DeleteLines(Folder(), {{"../outside.efr", "../outside.efr"}}), 0);
    EXPECT_TRUE(fs::exists(folder.parent_path() / "outside.efr"));
}

// The transfer service's road for one e-file, on a fake server: only
// "Transfer Successful" counts.
TEST_F(BatchSubmit, TheTransferServiceSaysWhetherTheFileWent)
{
    TestSupport::TrustFakeServers trust;
    TestSupport::FakeServer server{TestSupport::FakeServer::Https};
    app.Set("SERVICEADDRESS", "22", server.BaseUrl());
    const std::string path = (folder / jane).string();
    struct Case {
        const char* what;
        TestSupport::FakeReply reply;
        bool sent;
    };
    const Case cases[] = {
        {"confirmed", TestSupport::FakeReply::Text("Transfer Successful,SUB1,FED,1,1\r\n"), true},
        {"refused", TestSupport::FakeReply::Text("Transfer Failed\r\n"), false},
        {"server error", TestSupport::FakeReply::Status(500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the answer again for the same address replaces the one before, so a single
        // server can play all three cases.
        server.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll", c.reply);
        EXPECT_EQ(EfileBatch::TransferEFile(path, 1), c.sent);
    }
    // The last request is that of the server error, which still carried the full packet: the
    // command and the file's path, which ends in its name, are both in the header.
    const std::string body = server.LastRequest().body;
    EXPECT_NE(body.find("ValidateReturn"), std::string::npos);
    EXPECT_NE(body.find(jane), std::string::npos);
    // Too small for the transfer service: not sent at all.
    const std::size_t asked = server.RequestCount();
    // With 100 bytes the packet stays below the minimum size. The unchanged request count shows
    // that this is decided before the server is contacted.
    WriteFile(folder / "small.efr", 100);
    EXPECT_FALSE(EfileBatch::TransferEFile((folder / "small.efr").string(), 1));
    EXPECT_EQ(server.RequestCount(), asked);
}

class SendEFilesDialog : public BatchSubmit {
protected:
    // Qt needs its application object before the first widget is made, so it is ensured once for
    // the suite, ahead of the fixtures.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    QPushButton* Button(QWidget& dialog, int id) { return Controls::FindControlAs<QPushButton>(&dialog, id); }
};

TEST_F(SendEFilesDialog, AnEmptyFolderSaysSoAndCloses)
{
    const fs::path empty = TestSupport::MakeTempDir("empty");
    Clients clients({});
    TestSupport::PromptScript prompts;
    // Must be expected before OnInitDialog is called, because the folder is read and the message
    // shown from there.
    prompts.Expect("Unable to locate any e-files that are ready to submit.", platform::IDOK);
    EfileBatch::CSendEFilesDlg dialog(empty.string() + "/", road);
    EXPECT_TRUE(dialog.OnInitDialog());
    // The dialog ends with Cancel although OnInitDialog returned true, so the return value doesn't
    // tell whether it stays open; the result does.
    EXPECT_EQ(dialog.Result(), platform::IDCANCEL);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_TRUE(clients.callers.empty()) << "no client list asked for no e-file";
}

TEST_F(SendEFilesDialog, TheButtonsFollowTheTicksAndSubmitAndDeleteReloadTheList)
{
    // Jane is the only client here, so corp's e-file stays a bare name in the list, unlike in the
    // lines the fixture makes.
    Clients clients({{"Jane Smith", "123-45-6789", 1}});
    EfileBatch::CSendEFilesDlg dialog(Folder(), road);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.Result(), -1) << "still open";
    // One entry for three files: the client list is fetched once per load and used for all lines,
    // not once for each file.
    EXPECT_EQ(clients.callers, (std::vector<std::string>{"CSendEFilesDlg::LoadEFileList"}));
    ASSERT_EQ(dialog.List()->count(), 3);
    const std::vector<std::string> texts = dialog.LineTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), jane + " (1040 - Jane Smith)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), corp), texts.end());
    // The list widget's rows and the dialog's own texts must run in the same order, since a tick
    // on a row picks the line with that index.
    EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), texts[0]);

    // Nothing is ticked at first, so submitting and deleting are not offered. Select All needs no
    // tick, only lines to select.
    EXPECT_FALSE(Button(dialog, EfileBatch::CSendEFilesDlg::kSubmit)->isEnabled());
    EXPECT_FALSE(Button(dialog, EfileBatch::CSendEFilesDlg::kDelete)->isEnabled());
    EXPECT_TRUE(Button(dialog, EfileBatch::CSendEFilesDlg::kSelectAll)->isEnabled());
    Button(dialog, EfileBatch::CSendEFilesDlg::kSelectAll)->click();
    EXPECT_TRUE(Button(dialog, EfileBatch::CSendEFilesDlg::kSubmit)->isEnabled());
    Button(dialog, EfileBatch::CSendEFilesDlg::kClearAll)->click();
    EXPECT_FALSE(Button(dialog, EfileBatch::CSendEFilesDlg::kDelete)->isEnabled());

    // Submit the matched one: it leaves the list.
    int row = 0;
    while (dialog.Lines()[static_cast<std::size_t>(row)].fileName != jane) ++row;
    // The row was searched for by file name because its place depends on how the enciphered names
    // sort.
    dialog.SetTicked(row, true);
    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to submit", platform::IDYES);
    prompts.Expect("Submission complete.", platform::IDOK);
    Button(dialog, EfileBatch::CSendEFilesDlg::kSubmit)->click();
    EXPECT_EQ(prompts.Pending(), 0u);
    // The count falls from 3 to 2 because the sent file has left the folder and the list was read
    // again. The reload also drops the ticks, so Submit is disabled until the user chooses anew.
    EXPECT_EQ(dialog.List()->count(), 2);
    EXPECT_FALSE(Button(dialog, EfileBatch::CSendEFilesDlg::kSubmit)->isEnabled()) << "no tick after the reload";

    // Delete the first line.
    const std::string first = dialog.Lines()[0].fileName;
    // The first line's file name was saved beforehand, since the reload after the deletion moves
    // another file to row 0.
    dialog.SetTicked(0, true);
    prompts.Expect("Do you wish to delete", platform::IDYES);
    Button(dialog, EfileBatch::CSendEFilesDlg::kDelete)->click();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(dialog.List()->count(), 1);
    EXPECT_FALSE(fs::exists(folder / first));
}

}  // namespace
