// The names of backup and restored files, and the copy loop: questions,
// "to all" answers, the age check of restores and the clean-up of a copy
// that fails part-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/backupwizard/BackupFiles.h"
#include "platform/core/FileOps.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using BackupFiles::CopyItem;

// Creates or replaces a file with a chosen modification time. The stream is a temporary that
// closes at the end of its statement; the time must be set after that, or the write would replace
// it with the current time.
void Write(const fs::path& path, const std::string& text, std::int64_t modified)
{
    std::ofstream(path, std::ios::binary) << text;
    platform::SetModificationTime(path.string(), modified);
}

// A file that cannot be read gives "<missing>", so a comparison fails with a readable text instead
// of an empty one.
std::string Read(const fs::path& path)
{
    return platform::ReadWholeFile(path.string()).value_or("<missing>");
}

TEST(BackupFileNames, BackupAndRestoredNamesFollowTheExtensions)
{
    // The folder is dropped, for slashes and backslashes alike, and the name is put in lower case.
    // The backup extension is added after the old one with its q turned into b: "Smith.QA6"
    // becomes "smith.qa6" and then "smith.qa6.ba6". The .dat file keeps its name.
    const struct {
        const char* backupOf;
        const char* backupName;
    } backups[] = {
        {"/data/Smith.QA6", "smith.qa6.ba6"},  {"Jones.qs6", "jones.qs6.bs6"}, {"c:\\x\\Acme.qc6", "acme.qc6.bc6"},
        {"pr16master.dat", "pr16master.dat"}, {"Trust.QE6", "trust.qe6.be6"},
    };
    for (const auto& row : backups) EXPECT_EQ(row.backupName, BackupFiles::LocalBackupName(row.backupOf)) << row.backupOf;

    // The way back removes the backup extension and a suffix such as "_daily" after the inner one.
    // Where there is no inner extension, it is rebuilt from the backup's: "jones.ba6" gives
    // "jones.qa6". A name with another extension stays as it is.
    const struct {
        const char* backup;
        const char* restored;
    } restores[] = {
        {"smith.qa6.ba6", "smith.qa6"},      {"/bk/smith.qa6_daily.ba6", "smith.qa6"},
        {"Smith.qa6_Weekly.ba6", "smith.qa6"}, {"jones.ba6", "jones.qa6"},
        {"acme.bs6", "acme.qs6"},            {"notes.txt", "notes.txt"},
    };
    for (const auto& row : restores) EXPECT_EQ(row.restored, BackupFiles::RestoredName(row.backup)) << row.backup;
}

// Gives each test an empty source and target folder and services that record the questions and
// messages. Answers are used up from the front of the list, one for each question.
class CopyLoop : public testing::Test {
protected:
    fs::path from = TestSupport::MakeTempDir("from");
    fs::path to = TestSupport::MakeTempDir("to");
    BackupFiles::CopyTexts texts;
    BackupFiles::CopyServices services;
    std::vector<std::string> asked;
    std::vector<int> answers;
    std::vector<std::string> told;

    void SetUp() override
    {
        texts.question = [](const std::string& name) { return "replace " + name + "?"; };
        texts.failure = [](const std::string& name) { return name + " FAILED!"; };
        services.askReplace = [this](const std::string& text, const std::string&) {
            asked.push_back(text);
            // Once the answers run out the reply is No, so a question the test did not plan for
            // leaves the target as it was.
            if (answers.empty()) return BackupFiles::kNo;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        services.tell = [this](const std::string& text) { told.push_back(text); };
    }
    // Pairs each name in the source folder with the same name in the target folder. The third
    // member is the name shown in questions and reports.
    std::vector<CopyItem> Items(std::initializer_list<const char*> names)
    {
        std::vector<CopyItem> items;
        for (const char* name : names) items.push_back({(from / name).string(), (to / name).string(), name});
        return items;
    }
};

TEST_F(CopyLoop, ToAllAnswersHoldForEveryLaterConflict)
{
    for (const char* name : {"a", "b", "c", "d"}) {
        Write(from / name, std::string("new ") + name, 2000000);
        Write(to / name, std::string("old ") + name, 1000000);
    }
    // File a uses up the No and is kept; b takes Yes to All, which then also covers c and d. That
    // makes two questions for four files.
    answers = {BackupFiles::kNo, BackupFiles::kYesToAll};
    const BackupFiles::CopyOutcome yes = BackupFiles::CopyAll(Items({"a", "b", "c", "d"}), texts, services);
    EXPECT_EQ(asked, (std::vector<std::string>{"replace a?", "replace b?"})) << "Yes to All asks no more";
    EXPECT_EQ("old a", Read(to / "a"));
    for (const char* name : {"b", "c", "d"}) EXPECT_EQ(std::string("new ") + name, Read(to / name));
    // A file the user declined counts as an error and is listed as not copied, just like one whose
    // copy failed.
    EXPECT_EQ(yes.errors, 1);
    EXPECT_EQ(yes.notCopied, std::vector<std::string>{"a"});
    EXPECT_FALSE(yes.AllCopied());

    // The targets are reset to a known text because the first run replaced b and c; the record of
    // questions is emptied as well, since it only grows.
    for (const char* name : {"a", "b", "c"}) Write(to / name, "kept", 1000000);
    asked.clear();
    answers = {BackupFiles::kNoToAll};
    const BackupFiles::CopyOutcome no = BackupFiles::CopyAll(Items({"a", "b", "c"}), texts, services);
    EXPECT_EQ(asked.size(), 1u);
    for (const char* name : {"a", "b", "c"}) EXPECT_EQ("kept", Read(to / name));
    // The No to All given for a also holds for b and c, so one question leaves three files not
    // copied.
    EXPECT_EQ(no.errors, 3);
}

// A restore does not put an older backup over a return changed since, even
// after Yes to All, unless the user says so for that file.
TEST_F(CopyLoop, ARestoreAsksBeforeAnOlderBackupReplacesANewerReturn)
{
    // Smith's backup (1000000) is older than the return it would replace (2000000); for Jones the
    // times are the other way round. Only Smith may therefore raise the question about a newer
    // return.
    Write(from / "smith.qa6", "backup", 1000000);
    Write(to / "smith.qa6", "newer work", 2000000);
    Write(from / "jones.qa6", "backup", 2000000);
    Write(to / "jones.qa6", "older", 1000000);
    texts.guardNewer = true;
    std::vector<std::string> newer;
    services.askReplaceNewer = [&](const std::string& text) {
        newer.push_back(text);
        return false;
    };
    // Yes to All answers the plain replace question at the first file, Smith. The age question
    // still follows and its refusal wins, while Jones is replaced with no further question.
    answers = {BackupFiles::kYesToAll};
    const BackupFiles::CopyOutcome outcome = BackupFiles::CopyAll(Items({"smith.qa6", "jones.qa6"}), texts, services);
    ASSERT_EQ(newer.size(), 1u);
    // The age question names the full target path, so the user can see which return is at stake.
    EXPECT_NE(newer[0].find((to / "smith.qa6").string()), std::string::npos);
    EXPECT_EQ("newer work", Read(to / "smith.qa6"));
    EXPECT_EQ("backup", Read(to / "jones.qa6")) << "an older return is replaced as answered";
    EXPECT_EQ(outcome.notCopied, std::vector<std::string>{"smith.qa6"});

    services.askReplaceNewer = [](const std::string&) { return true; };
    // Both consents are needed for this file: Yes to the plain question and true from the age
    // question.
    answers = {BackupFiles::kYes};
    BackupFiles::CopyAll(Items({"smith.qa6"}), texts, services);
    EXPECT_EQ("backup", Read(to / "smith.qa6")) << "replaced once the user agreed";
}

// A copy that fails part-way (a full disk) leaves nothing where there was
// nothing, and the outcome names every file not copied.
TEST_F(CopyLoop, ACopyThatFailsPartWayLeavesNoPieceAndIsNamed)
{
    for (const char* name : {"a", "b", "c"}) Write(from / name, std::string(5000, 'x'), 1000000);
    // Replaces the copy step: a and c go through the real private copy, while b leaves a partial
    // file behind and reports failure. The targets do not exist beforehand, so no replace question
    // comes up.
    services.copy = [](const std::string& source, const std::string& target, bool) {
        if (source.find("/b") == std::string::npos) return BackupFiles::CopyPrivateFile(source, target, false);
        std::ofstream(target, std::ios::binary) << "half a fi";
        return false;
    };
    const BackupFiles::CopyOutcome outcome = BackupFiles::CopyAll(Items({"a", "b", "c"}), texts, services);
    EXPECT_TRUE(fs::exists(to / "a"));
    EXPECT_FALSE(fs::exists(to / "b")) << "the piece of the failed copy is gone";
    EXPECT_TRUE(fs::exists(to / "c")) << "the next files are still copied";
    EXPECT_EQ(outcome.notCopied, std::vector<std::string>{"b"});
    EXPECT_EQ(told, std::vector<std::string>{"b FAILED!"});
    // The list begins with an empty line, so it can be appended directly to a message.
    EXPECT_EQ("\n\nb", BackupFiles::NamesList(outcome.notCopied));
    // The mask leaves out special bits such as set-user-id, and what remains must be read and
    // write for the owner alone.
    EXPECT_EQ(fs::status(to / "a").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "copies of returns are private";
}

}  // namespace
