#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/misc/MiscDesktop.h"
#include "platform/core/FileOps.h"
#include "platform/core/SharedFile.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/store/sessions/SessionFixture.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LocalTime.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Tax::DataAccessMode::ReadOnly;
using Tax::DataAccessMode::ReadWrite;
using Tax::DataFileSession;

class DataFileSessionTest : public SessionTest::SessionFixture {
protected:
    // Opens the data file from this thread the way a session does, outside
    // any session: another holder of the file.
    static platform::SharedFile Hold(const std::string& path, unsigned flags)
    {
        platform::SharedFile file;
        EXPECT_EQ(platform::FileError::None, Tax::OpenFlags::OpenSharedFile(file, path, flags));
        return file;
    }

    static void PatchBytes(const std::string& path, std::streamoff offset, const std::string& bytes)
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(offset);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static void FlipByte(const std::string& path, std::streamoff offset)
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        if (offset < 0) {
            file.seekg(0, std::ios::end);
            offset += file.tellg();
        }
        file.seekg(offset);
        char byte = 0;
        file.read(&byte, 1);
        byte = static_cast<char>(byte ^ 0x5A);
        file.seekp(offset);
        file.write(&byte, 1);
    }

    // A header text as stored: NUL-padded to its 80 bytes.
    static std::string Header(const char* text)
    {
        std::string bytes(text);
        bytes.resize(80, '\0');
        return bytes;
    }
};

TEST_F(DataFileSessionTest, OpensForReadingAndWritingAndSaves)
{
    WriteStore(masterPath, "original");
    {
        DataFileSession session;
        Describe(session, "MasterDataLocal::SaveFirm", ReadWrite);
        ASSERT_EQ(1, session.Open(masterPath, ReadWrite, 0, false));
        EXPECT_TRUE(session.IsOpen());
        EXPECT_EQ(ReadWrite, session.GetMode());
        EXPECT_EQ("original", StoredWho(session));
        ASSERT_EQ(1, session.GetManager()->SetData("WHO", "changed"));
        EXPECT_EQ(1, session.Save());
    }
    DataFileSession reader;
    Describe(reader, "MasterDataLocal::GetFirm", ReadOnly);
    ASSERT_EQ(1, reader.Open(masterPath, ReadOnly, 0, false));
    EXPECT_EQ("changed", StoredWho(reader));
    EXPECT_EQ(0, reader.Save()) << "a reader never writes the file";
    EXPECT_EQ(0, waits.load());
}

TEST_F(DataFileSessionTest, MissingFileIsCreatedEmptyAndOpened)
{
    {
        DataFileSession session;
        Describe(session, "ClientListLocal::Load", ReadWrite);
        ASSERT_EQ(1, session.Open(masterPath, ReadWrite, 2, false));
        EXPECT_TRUE(std::filesystem::exists(masterPath));
        EXPECT_EQ(0, session.GetManager()->GetCount());
    }
    EXPECT_THAT(Reasons(), ElementsAre("Create Close", "Successfully opened", "Destructor Close"));
}

TEST_F(DataFileSessionTest, CreateFailureIsShownAndOpenFails)
{
    const std::string unreachable = (dir / "missing-folder" / "pr16master.dat").string();
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to create/update " + unreachable + ". Please verify you have enough space",
                   platform::IDOK);
    DataFileSession session;
    Describe(session, "MasterDataLocal::MasterDataLocal", ReadWrite);
    EXPECT_EQ(0, session.Open(unreachable, ReadWrite, 0, false));
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(0, waits.load());
}

TEST_F(DataFileSessionTest, NothingOpensUntilPreparerStorageIsSetUp)
{
    Tax::AppServices().WriteProfileInt("SETTINGS", "PREPINITIALIZED", 0);
    DataFileSession session;
    EXPECT_EQ(0, session.Open(masterPath, ReadWrite, 0, false));
    EXPECT_FALSE(std::filesystem::exists(masterPath)) << "nothing is created either";
}

TEST_F(DataFileSessionTest, FileIndexOutsideZeroToFourDoesNothing)
{
    WriteStore(masterPath, "x");
    for (int index : {-1, 5, 99}) {
        DataFileSession session;
        EXPECT_EQ(0, session.Open(masterPath, ReadOnly, index, false)) << index;
        EXPECT_EQ(nullptr, session.GetManager()) << index;
        EXPECT_FALSE(session.IsOpen()) << index;
        EXPECT_EQ(0, session.Save()) << index;
        EXPECT_EQ(0, session.Create(masterPath)) << index;
        EXPECT_EQ(0, session.CopyTo(masterPath + ".copy")) << index;
    }
}

TEST_F(DataFileSessionTest, AccessModeOtherThanReadOrWriteNeverOpens)
{
    WriteStore(masterPath, "x");
    DataFileSession session;
    EXPECT_EQ(0, session.Open(masterPath, 3, 0, false));
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(0, session.GetMode());
    EXPECT_EQ(0, waits.load());
}

TEST_F(DataFileSessionTest, SecondSessionOnThreadSharesTheOwnersFile)
{
    WriteStore(masterPath, "shared");
    {
        auto owner = std::make_unique<DataFileSession>();
        Describe(*owner, "FirmDlg::OnInitDialog", ReadOnly);
        ASSERT_EQ(1, owner->Open(masterPath, ReadOnly, 0, false));
        {
            DataFileSession second;
            Describe(second, "PrepDlg::OnInitDialog", ReadOnly);
            ASSERT_EQ(1, second.Open(masterPath, ReadOnly, 0, false));
            EXPECT_EQ(owner->GetManager(), second.GetManager()) << "one manager per thread and file";
            EXPECT_EQ("shared", StoredWho(second));
        }
        EXPECT_TRUE(owner->IsOpen()) << "destroying the second session leaves the owner's file open";
        owner.reset();
        DataFileSession later;
        Describe(later, "FirmDlg::OnOK", ReadOnly);
        later.Open(masterPath, ReadOnly, 0, true);
        EXPECT_TRUE(later.IsOpen());
    }
    EXPECT_THAT(Reasons(), ElementsAre("Successfully opened", "Already open", "Destructor Close",
                                       "Successfully Opened", "Destructor Close"));
}

TEST_F(DataFileSessionTest, WriteAccessCoversRead)
{
    WriteStore(masterPath, "x");
    DataFileSession writer;
    Describe(writer, "A::Write", ReadWrite);
    ASSERT_EQ(1, writer.Open(masterPath, ReadWrite, 1, false));
    DataFileSession reader;
    Describe(reader, "B::Read", ReadOnly);
    ASSERT_EQ(1, reader.Open(masterPath, ReadOnly, 1, false));
    EXPECT_EQ(ReadWrite, reader.GetMode());
    EXPECT_THAT(Reasons(), ElementsAre("Successfully opened", "Already open"));
}

TEST_F(DataFileSessionTest, ElevatesReadAccessToWriteAccess)
{
    WriteStore(masterPath, "before");
    DataFileSession reader;
    Describe(reader, "ClientMgr::Refresh", ReadOnly);
    ASSERT_EQ(1, reader.Open(masterPath, ReadOnly, 0, false));
    {
        platform::SharedFile other;
        EXPECT_EQ(platform::FileError::None,
                  other.Open(masterPath, platform::FileAccess::Read, platform::ShareMode::DenyNone))
            << "a reader lets others read";
    }

    DataFileSession writer;
    Describe(writer, "ClientMgr::Save", ReadWrite);
    ASSERT_EQ(1, writer.Open(masterPath, ReadWrite, 0, false));
    EXPECT_EQ(ReadWrite, writer.GetMode());
    EXPECT_EQ("before", StoredWho(writer)) << "the store is read again after the reopen";
    {
        platform::SharedFile other;
        EXPECT_EQ(platform::FileError::SharingViolation,
                  other.Open(masterPath, platform::FileAccess::Read, platform::ShareMode::DenyNone))
            << "reopened with write access that denies reading";
    }
    ASSERT_EQ(1, writer.GetManager()->SetData("WHO", "after"));
    EXPECT_EQ(1, writer.Save());
    EXPECT_THAT(Reasons(), ElementsAre("Successfully opened", "Elevating access", "Successfully opened"));
}

TEST_F(DataFileSessionTest, DoNotWaitMakesOneAttempt)
{
    WriteStore(masterPath, "x");
    {
        platform::SharedFile holder = Hold(masterPath, Tax::OpenFlags::ReadWriteDenyRead);
        DataFileSession session;
        Describe(session, "Reminder::Poll", ReadOnly);
        EXPECT_EQ(0, session.Open(masterPath, ReadOnly, 0, true));
        EXPECT_FALSE(session.IsOpen());
    }
    DataFileSession session;
    Describe(session, "Reminder::Poll", ReadOnly);
    EXPECT_EQ(1, session.Open(masterPath, ReadOnly, 0, true));
    EXPECT_EQ(0, waits.load());
    EXPECT_THAT(Reasons(), ElementsAre("Do Not Wait", "Successfully Opened"));
}

TEST_F(DataFileSessionTest, LockedFileAsksAfterSixtyTwoAttemptsAndNoGivesUp)
{
    WriteStore(masterPath, "x");
    platform::SharedFile holder = Hold(masterPath, Tax::OpenFlags::ReadWriteDenyRead);
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to open " + masterPath + " for reading/writing. The file is locked.\r\n\r\n"
                   "Would you like to retry?",
                   platform::IDNO);
    DataFileSession session;
    Describe(session, "ApptMgrWnd::OnRClickDeleteAppt", ReadWrite);
    EXPECT_EQ(0, session.Open(masterPath, ReadWrite, 0, false));
    EXPECT_EQ(62, waits.load());
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(0, session.GetMode());
    ASSERT_EQ(1u, prompts.Prompts().size());
    EXPECT_EQ(platform::MB_YESNO | platform::MB_ICONEXCLAMATION, prompts.Prompts()[0].style);
    EXPECT_THAT(Reasons(), ElementsAre("File Locked"));
}

TEST_F(DataFileSessionTest, EachYesGrantsAnotherSixtyTwoAttempts)
{
    WriteStore(masterPath, "x");
    platform::SharedFile holder = Hold(masterPath, Tax::OpenFlags::ReadDenyWrite);
    TestSupport::PromptScript prompts;
    prompts.Expect("The file is locked.", platform::IDYES);
    prompts.Expect("The file is locked.", platform::IDYES);
    // The other user closes the file while the third question is up.
    SessionTest::PromptCallback release("The file is locked.", [&] {
        if (prompts.Prompts().size() == 2) holder.Close();
    });
    prompts.Expect("The file is locked.", platform::IDYES);
    DataFileSession session;
    Describe(session, "ApptMgrWnd::OnSave", ReadWrite);
    EXPECT_EQ(1, session.Open(masterPath, ReadWrite, 0, false));
    EXPECT_EQ(3 * 62, waits.load());
    EXPECT_THAT(Reasons(), ElementsAre("File Locked", "File Locked", "File Locked", "Successfully opened"));
}

TEST_F(DataFileSessionTest, AccessDeniedAsksAboutFileRights)
{
    WriteStore(masterPath, "x");
    ASSERT_TRUE(platform::SetReadOnly(masterPath, true));
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to open " + masterPath + " for reading/writing. The file could not be accessed. "
                   "Please check your file rights.\r\n\r\nWould you like to retry?",
                   platform::IDNO);
    DataFileSession session;
    Describe(session, "MasterDataLocal::SaveFirm", ReadWrite);
    EXPECT_EQ(0, session.Open(masterPath, ReadWrite, 0, false));
    EXPECT_EQ(62, waits.load());
}

TEST_F(DataFileSessionTest, DamagedFileIsRestoredFromItsBackup)
{
    WriteStore(backupPath, "from backup");
    const std::int64_t backupTime = 1481200200;  // some afternoon in December 2016
    ASSERT_TRUE(platform::SetModificationTime(backupPath, backupTime));
    WriteStore(masterPath, "newer");
    FlipByte(masterPath, 84);  // the stored checksum: -7

    const std::tm local = TestSupport::LocalFields(static_cast<std::time_t>(backupTime));
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%x %I:%M %p", &local);

    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to open file " + masterPath + ". Loading backup file from " + stamp +
                       ". Any data entered after this time will need to be re-entered.",
                   platform::IDOK);
    DataFileSession session;
    Describe(session, "MasterDataLocal::MasterDataLocal", ReadOnly);
    ASSERT_EQ(1, session.Open(masterPath, ReadOnly, 0, false));
    EXPECT_EQ("from backup", StoredWho(session));
    EXPECT_EQ(SessionTest::ReadFile(backupPath), SessionTest::ReadFile(masterPath));
    EXPECT_EQ(1, waits.load()) << "the restored file is opened at the next attempt";
    EXPECT_THAT(Reasons(), ElementsAre("File was corrupt. Restoring backup.", "Successfully opened"));
}

TEST_F(DataFileSessionTest, EveryKindOfDamageRestores)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"checksum", [](const std::string& path) { FlipByte(path, 84); }},
        {"last body byte", [](const std::string& path) { FlipByte(path, -1); }},
        {"first body byte", [](const std::string& path) { FlipByte(path, 92); }},
        {"no body", [](const std::string& path) { std::filesystem::resize_file(path, 92); }},
        {"truncated header", [](const std::string& path) { std::filesystem::resize_file(path, 40); }},
        {"empty file", [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
        // A header the store cannot read is damage, not another version.
        {"flipped header byte", [](const std::string& path) { FlipByte(path, 3); }},
        {"header of no data file", [](const std::string& path) { PatchBytes(path, 0, Header("Other program data")); }},
        {"header text cut short", [](const std::string& path) { PatchBytes(path, 0, Header("Quorin Encrypted Data")); }},
    };
    WriteStore(backupPath, "from backup");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(masterPath, "damaged");
        c.damage(masterPath);
        TestSupport::PromptScript prompts;
        prompts.Expect("Loading backup file from", platform::IDOK);
        DataFileSession session;
        ASSERT_EQ(1, session.Open(masterPath, ReadWrite, 0, false));
        EXPECT_EQ("from backup", StoredWho(session));
    }
}

TEST_F(DataFileSessionTest, DamagedFileWithoutReadableBackupFailsAtOnce)
{
    WriteStore(masterPath, "x");
    FlipByte(masterPath, 84);
    const std::string damaged = SessionTest::ReadFile(masterPath);

    DataFileSession session;
    EXPECT_EQ(0, session.Open(masterPath, ReadOnly, 0, false)) << "no backup at all";

    // A backup held by another user cannot be opened without sharing.
    WriteStore(backupPath, "backup");
    platform::SharedFile holder = Hold(backupPath, Tax::OpenFlags::ReadDenyWrite);
    EXPECT_EQ(0, session.Open(masterPath, ReadOnly, 0, false)) << "backup in use";

    EXPECT_EQ(0, waits.load());
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(damaged, SessionTest::ReadFile(masterPath)) << "the damaged file is left for inspection";
}

TEST_F(DataFileSessionTest, DamagedBackupIsRestoredOnlyOnce)
{
    WriteStore(backupPath, "backup");
    FlipByte(backupPath, 84);
    WriteStore(masterPath, "x");
    FlipByte(masterPath, 84);
    TestSupport::PromptScript prompts;
    prompts.Expect("Loading backup file from", platform::IDOK);
    prompts.Expect("Unable to open " + masterPath + ". The file and its backup copy are both damaged.",
                   platform::IDOK);
    DataFileSession session;
    EXPECT_EQ(0, session.Open(masterPath, ReadOnly, 0, false));
    EXPECT_EQ(1, waits.load());
    EXPECT_FALSE(session.IsOpen());
}

// A file of another year or family is not damage: replacing it with the
// backup copy would throw away a good file.
TEST_F(DataFileSessionTest, FileOfAnotherVersionIsNotReplacedByTheBackup)
{
    WriteStore(backupPath, "backup");
    for (const char* header : {"Quorin Encrypted Data 14D", "Quorin Encrypted Data 16E", "Quorin Encrypted Data 17D"}) {
        SCOPED_TRACE(header);
        WriteStore(masterPath, "other version");
        PatchBytes(masterPath, 0, Header(header));
        const std::string before = SessionTest::ReadFile(masterPath);

        TestSupport::PromptScript prompts;
        prompts.Expect("Unable to open " + masterPath +
                           ". The file was written by another version of the program.",
                       platform::IDOK);
        DataFileSession session;
        EXPECT_EQ(0, session.Open(masterPath, ReadWrite, 0, false));
        EXPECT_EQ(before, SessionTest::ReadFile(masterPath));
        EXPECT_FALSE(session.IsOpen());
        EXPECT_EQ(0, session.GetMode());
        EXPECT_EQ(0, session.Save());
        EXPECT_EQ(before, SessionTest::ReadFile(masterPath));
    }
    EXPECT_EQ(0, waits.load());
}

// A failed open used to leave the file open in the thread's manager; the
// next session of the thread then took it for an open store.
TEST_F(DataFileSessionTest, FailedOpenLeavesNothingOpenForTheNextSession)
{
    WriteStore(masterPath, "x");
    PatchBytes(masterPath, 0, Header("Quorin Encrypted Data 14D"));
    const std::string before = SessionTest::ReadFile(masterPath);
    // A single attempt reports no message; the manager's open file must
    // still be closed again.
    DataFileSession first;
    EXPECT_EQ(0, first.Open(masterPath, ReadWrite, 0, true));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(0, first.GetMode());

    TestSupport::PromptScript prompts;
    prompts.Expect("another version", platform::IDOK);
    DataFileSession second;
    EXPECT_EQ(0, second.Open(masterPath, ReadWrite, 0, false));
    EXPECT_EQ(0, second.Save());
    EXPECT_EQ(before, SessionTest::ReadFile(masterPath));
}

TEST_F(DataFileSessionTest, NoPromptModeGivesUpInsteadOfRetryingForever)
{
    WriteStore(masterPath, "x");
    platform::SharedFile holder = Hold(masterPath, Tax::OpenFlags::ReadWriteDenyRead);
    DataFileSession session;
    int result = 0;
    {
        // The application in batch mode, its preparer storage set up.
        TestSupport::FakeAppServices batch;
        batch.SetNoPromptMode(true);
        batch.SetPrepInitialized(true);
        result = session.Open(masterPath, ReadOnly, 0, false);
    }
    EXPECT_EQ(0, result);
    EXPECT_EQ(62, waits.load());
}

TEST_F(DataFileSessionTest, CopyToCopiesTheOpenFile)
{
    WriteStore(masterPath, "copied");
    DataFileSession session;
    EXPECT_EQ(0, session.CopyTo((dir / "none.dat").string())) << "no manager yet";
    ASSERT_EQ(1, session.Open(masterPath, ReadOnly, 0, false));
    const std::string copy = (dir / "copy.dat").string();
    ASSERT_EQ(1, session.CopyTo(copy));
    EXPECT_EQ(SessionTest::ReadFile(masterPath), SessionTest::ReadFile(copy));
}

}  // namespace
