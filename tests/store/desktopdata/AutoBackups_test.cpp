/*
 * Checks the step that follows the save of a return: with AUTOBACKUP on it rotates a latest, a
 * daily and a weekly copy, and with it off it decides whether to remind the user. The fixture lays
 * out a temporary folder tree, points the settings and the program directory at it and creates one
 * return. Tests then plant file times and stored dates, call RunBackupStep and read back the
 * files, the reminder count and the recorded date. File names, folders, date rules and BackupTo
 * are checked by calling the manager directly. The program directory and the settings root outlive
 * a test, so they are put back at its end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/services/AppServices.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LocalTime.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t Hour = 3600;
constexpr std::int64_t Day = 86400;
// Settings section that holds one date per return, with the full path of the return file as the
// key.
const char* const BackupDates = "DATA\\BACKUPS";

std::int64_t Now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string DateText(std::int64_t seconds)
{
    // Local time and the month/day/year form match the dates the program stores, so the texts can
    // be compared directly.
    const std::tm local = TestSupport::LocalFields(static_cast<std::time_t>(seconds));
    char text[32] = {};
    std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return text;
}

std::string Today()
{
    return DateText(Now());
}

// Noon of the day `days` before today, so that daylight-saving changes in
// between never move the date.
std::string DaysAgo(int days)
{
    // The day number may drop to zero or below: on 3 March, DaysAgo(8) passes day -5 and depends
    // on LocalTime carrying that back to 23 February in a common year.
    const std::tm today = TestSupport::LocalFields(std::time(nullptr));
    return DateText(TestSupport::LocalTime(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday - days, 12));
}

std::optional<std::string> ReadFile(const fs::path& file)
{
    // Binary mode compares the exact bytes. A file that cannot be opened gives no value, which
    // keeps a missing copy apart from an empty one.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, const std::string& content, std::int64_t modified)
{
    {
        // The inner block closes the stream before the time is set. Otherwise the buffered text
        // would be written out later and move the modification time back to now.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << content;
    }
    // A failure here leaves this helper but not the test that called it, so the test runs on with
    // the failure noted.
    ASSERT_TRUE(platform::SetModificationTime(file.string(), modified)) << file;
}

// Whether this file system reports a birth time; where it does, a file's
// creation date cannot be moved into the past by a test.
bool ReportsBirthTime(const fs::path& file)
{
    // The call can succeed on a file system that keeps no birth time, so the returned mask has to
    // be checked as well as the result.
    struct statx info {};
    return ::statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &info) == 0 && (info.stx_mask & STATX_BTIME) != 0;
}

// The application as the backup step sees it: settings in memory, a 1040
// product, and a record of the reminders shown and the commands posted.
class FakeApp : public TestSupport::FakeAppServices {
public:
    // The 1040 type gives the copies the ending .ba6, on which the fixture's path helpers depend.
    FakeApp() { SetReturnType(Tax::ReturnType::Form1040); }

    int ShowBackupReminder() override
    {
        // Counts the call and leaves the answer to the base class, where a test sets it with
        // SetBackupReminderAnswer.
        ++reminders;
        return FakeAppServices::ShowBackupReminder();
    }
    void PostCommand(int commandId) override { posted.push_back(commandId); }

    int reminders = 0;
    std::vector<int> posted;
};

// A return file "MyReturn.qa6" known to a manager, a client data folder in
// the settings and a program folder of its own for the fallback folders.
class AutoBackups : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = TestSupport::MakeTempDir("backups");
        program = root / "program";
        clientData = root / "Client Data";
        fs::create_directories(program);
        fs::create_directories(clientData);
        fs::create_directories(root / "returns");
        platform::SetProgramDirectory(program.string());
        // The trailing slash is the usual form of this setting; a test further down covers the
        // form without it.
        app.Set("MASTERFORM", "PREPDATAPATH", clientData.string() + "/");
        returnFile = root / "returns" / "MyReturn.qa6";
        ASSERT_EQ(1, manager.Create(returnFile.string()));
        // The manager must still know its path after closing, because the backup step works from
        // that path and not from an open file.
        manager.Close(false);
        ASSERT_EQ(returnFile.string(), std::string(manager.GetPath()));
    }
    // The program directory is not part of the fixture, so without this the next test would see a
    // folder of this one.
    void TearDown() override { platform::SetProgramDirectory(""); }

    void AutoBackup(bool on) { app.Set("SETTINGS", "AUTOBACKUP", on ? 1 : 0); }
    fs::path AutoFolder() const { return clientData / "Auto-Backup"; }
    fs::path Latest() const { return AutoFolder() / "MyReturn.qa6.ba6"; }
    fs::path Daily() const { return AutoFolder() / "MyReturn.qa6_Daily.ba6"; }
    fs::path Weekly() const { return AutoFolder() / "MyReturn.qa6_Weekly.ba6"; }
    // The return file replaced by a new one, so its creation date is now.
    void WriteFreshReturn(const std::string& content, std::int64_t modified)
    {
        // Writing over the old file would keep its birth time; removing it first makes the new
        // file start with a birth time of now.
        fs::remove(returnFile);
        WriteFile(returnFile, content, modified);
    }
    // No value means that no date was ever recorded for this return, which tests tell apart from
    // an old date.
    std::optional<std::string> RecordedDate() const { return app.Get(BackupDates, returnFile.string()); }

    // Declared before the manager, so it is built first and destroyed last, and the services are
    // there for the manager's whole life.
    FakeApp app;
    fs::path root, program, clientData, returnFile;
    Tax::DesktopDataManager manager;
};

// ---------------------------------------------------------------- rotation

// One copy before the save: its content and age in hours; no content means
// the copy does not exist.
struct CopyBefore {
    const char* content;
    // A negative age puts the copy's time in the future.
    std::int64_t ageHours;
};

// The expected texts show where a copy came from: "latest" in the daily place means that the
// previous latest copy moved down, and "saved now" means that it was taken from the return.
struct RotationCase {
    const char* name;
    CopyBefore latest, daily, weekly;
    const char* expectLatest;
    const char* expectDaily;
    const char* expectWeekly;
};

// Googletest finds this by its name and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const RotationCase& c, std::ostream* out)
{
    *out << c.name;
}

class AutoBackupRotation : public AutoBackups, public ::testing::WithParamInterface<RotationCase> {};

// The copies have to move from the bottom up: weekly takes the old daily, daily takes the old
// latest, and then latest takes the return. In the other order the new content would overwrite a
// copy before it had moved down.
TEST_P(AutoBackupRotation, MovesEachCopyOnlyWhenItAndTheOneAboveAreDue)
{
    const RotationCase& c = GetParam();
    AutoBackup(true);
    // One reading of the clock serves all the ages, so they stay exact in relation to each other.
    const std::int64_t now = Now();
    fs::create_directories(AutoFolder());
    const std::pair<CopyBefore, fs::path> copies[] = {{c.latest, Latest()}, {c.daily, Daily()}, {c.weekly, Weekly()}};
    for (const auto& [before, file] : copies)
        if (before.content) WriteFile(file, before.content, now - before.ageHours * Hour);
    WriteFreshReturn("saved now", now);

    manager.RunBackupStep(false, true);

    EXPECT_EQ(c.expectLatest, ReadFile(Latest()).value_or("<missing>"));
    EXPECT_EQ(c.expectDaily, ReadFile(Daily()).value_or("<missing>"));
    EXPECT_EQ(c.expectWeekly, ReadFile(Weekly()).value_or("<missing>"));
    EXPECT_EQ(0, app.reminders);
}

// The daily copy is not due at 23 hours but is at 48; the weekly is not due at 72 but is at 192,
// and then only if the daily is due too. With daily 48 and weekly 192, weekly becomes "daily" and
// daily becomes "latest". With daily 5 and weekly 192 both stay, because a daily copy made today
// is not yet to be moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoBackupRotation,
    ::testing::Values(
        RotationCase{"FirstSaveCreatesAllThree", {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, "saved now", "saved now",
                     "saved now"},
        RotationCase{"SameDayChangesOnlyLatest", {"latest", 1}, {"daily", 5}, {"weekly", 20}, "saved now", "daily",
                     "weekly"},
        RotationCase{"DailyTwoDaysWeeklyThreeDays", {"latest", 1}, {"daily", 48}, {"weekly", 72}, "saved now",
                     "latest", "weekly"},
        RotationCase{"WeeklyEightDaysDailyTwoDays", {"latest", 1}, {"daily", 48}, {"weekly", 192}, "saved now",
                     "latest", "daily"},
        RotationCase{"OldWeeklyWaitsForTheDaily", {"latest", 1}, {"daily", 5}, {"weekly", 192}, "saved now", "daily",
                     "weekly"},
        RotationCase{"MissingWeeklyIsTakenFromTheReturn", {"latest", 1}, {"daily", 48}, {nullptr, 0}, "saved now",
                     "latest", "saved now"},
        RotationCase{"TwentyThreeHoursIsNotAWholeDay", {"latest", 1}, {"daily", 23}, {"weekly", 200}, "saved now",
                     "daily", "weekly"},
        RotationCase{"FutureTimesAreNeverDue", {"latest", 1}, {"daily", -72}, {"weekly", -400}, "saved now", "daily",
                     "weekly"}),
    [](const ::testing::TestParamInfo<RotationCase>& row) { return std::string(row.param.name); });

TEST_F(AutoBackups, CopiesKeepTheAgeOfWhatTheyWereCopiedFrom)
{
    AutoBackup(true);
    const std::int64_t threeDaysAgo = Now() - 3 * Day;
    WriteFreshReturn("first", threeDaysAgo);
    manager.RunBackupStep(false, true);
    // The value -1 stands for a copy that is not there, so a missing file fails the comparison
    // instead of passing unseen.
    for (const fs::path& copy : {Latest(), Daily(), Weekly()})
        EXPECT_EQ(threeDaysAgo, platform::GetModificationTime(copy.string()).value_or(-1)) << copy;

    // The daily copy carries the old return's time, so the next save moves
    // the previous latest copy down although both were made just now.
    WriteFile(returnFile, "second", Now());
    // The daily copy is three days old by its time and takes "first"; the weekly, equally old, is
    // not yet due.
    manager.RunBackupStep(false, true);
    EXPECT_EQ("second", ReadFile(Latest()).value_or(""));
    EXPECT_EQ("first", ReadFile(Daily()).value_or(""));
    EXPECT_EQ(threeDaysAgo, platform::GetModificationTime(Daily().string()).value_or(-1));
}

TEST_F(AutoBackups, FailedSaveLeavesTheCopiesAndShowsNoReminder)
{
    AutoBackup(true);
    fs::create_directories(AutoFolder());
    WriteFile(Latest(), "good copy", Now() - Hour);
    WriteFreshReturn("damaged", Now());
    // The second argument says whether the save succeeded. With false, the good copy must survive,
    // as the return on disk may be damaged.
    manager.RunBackupStep(false, false);
    EXPECT_EQ("good copy", ReadFile(Latest()).value_or(""));
    EXPECT_FALSE(fs::exists(Daily()));

    AutoBackup(false);
    // Thirty days would be long overdue after a good save, so the missing reminder can only come
    // from the failed one.
    app.Set(BackupDates, returnFile.string(), DaysAgo(30));
    manager.RunBackupStep(false, false);
    EXPECT_EQ(0, app.reminders);
    EXPECT_EQ(DaysAgo(30), RecordedDate().value_or(""));
}

TEST_F(AutoBackups, OnlinePracticeGetsNoBackupStep)
{
    // This setting has to win over both ways of working, so the test tries it with automatic
    // copies on and then with an overdue reminder.
    app.SetPrepOnline(true);
    AutoBackup(true);
    manager.RunBackupStep(false, true);
    EXPECT_FALSE(fs::exists(AutoFolder()));

    AutoBackup(false);
    app.Set(BackupDates, returnFile.string(), DaysAgo(30));
    manager.RunBackupStep(false, true);
    EXPECT_EQ(0, app.reminders);
}

TEST_F(AutoBackups, NoFolderAnywhereSkipsTheCopiesQuietly)
{
    AutoBackup(true);
    app.Set("MASTERFORM", "PREPDATAPATH", (root / "no" / "such" / "data").string() + "/");
    // The fallback beside the program is taken away as well, leaving no folder for the copies. The
    // step must neither create that program folder nor touch the return.
    platform::SetProgramDirectory((root / "missing program").string());
    WriteFreshReturn("saved", Now());
    manager.RunBackupStep(false, true);
    EXPECT_FALSE(fs::exists(root / "missing program"));
    EXPECT_EQ("saved", ReadFile(returnFile).value_or(""));
}

TEST_F(AutoBackups, SaveOfAReturnEndsWithTheRotation)
{
    AutoBackup(true);
    manager.SetData("NAME", "Ann");
    // Save has to run the backup step by itself, as this test does not call it.
    ASSERT_EQ(1, manager.Save());
    const std::optional<std::string> saved = ReadFile(returnFile);
    // Needed before the comparison: if the return and a copy were both missing, two empty results
    // would compare as equal.
    ASSERT_TRUE(saved);
    for (const fs::path& copy : {Latest(), Daily(), Weekly()}) EXPECT_EQ(saved, ReadFile(copy)) << copy;
}

// ------------------------------------------------------------------ names

TEST_F(AutoBackups, BackupFileNamesFollowTheReturnType)
{
    struct Case {
        int returnType;
        int days;
        const char* expected;
    };
    // Just 1 and 7 choose the daily and weekly names; another number such as 3 gives the plain
    // one. The letter after the b follows the return type, and a type of None leaves the name
    // ending in a bare dot.
    const Case cases[] = {
        {Tax::ReturnType::Form1040, 0, "MyReturn.qa6.ba6"},
        {Tax::ReturnType::Form1040, 1, "MyReturn.qa6_Daily.ba6"},
        {Tax::ReturnType::Form1040, 7, "MyReturn.qa6_Weekly.ba6"},
        {Tax::ReturnType::Form1040, 3, "MyReturn.qa6.ba6"},
        {Tax::ReturnType::Form1120S, 0, "MyReturn.qa6.bs6"},
        {Tax::ReturnType::Form1120, 1, "MyReturn.qa6_Daily.bc6"},
        {Tax::ReturnType::Form1065, 7, "MyReturn.qa6_Weekly.bp6"},
        {Tax::ReturnType::Form1041, 0, "MyReturn.qa6.be6"},
        {Tax::ReturnType::Form990, 0, "MyReturn.qa6.bx6"},
        {Tax::ReturnType::None, 0, "MyReturn.qa6."},
        {Tax::ReturnType::None, 1, "MyReturn.qa6_Daily."},
        {Tax::ReturnType::None, 7, "MyReturn.qa6_Weekly."},
    };
    for (const Case& c : cases) {
        app.SetReturnType(c.returnType);
        // The old text shows that the name is replaced and not added to.
        Tax::xstring name = "left over";
        EXPECT_EQ(c.expected, manager.GetBackupFileName(name, c.days)) << "type " << c.returnType << ", days " << c.days;
    }
}

// ---------------------------------------------------------------- modes

unsigned ModeOf(const fs::path& path)
{
    struct stat st{};
    // The mask drops the file type and keeps the permission bits. The value for a failed call lies
    // outside that mask, so it can equal no expected mode.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFFFFFu;
}

// Returns and their automatic backups hold tax data: a new one is the user's
// alone, and so is the backup folder, whatever the umask. A user's chosen
// mode on an existing return stays.
TEST_F(AutoBackups, NewReturnsBackupsAndTheirFolderArePrivateWhateverTheUmask)
{
    AutoBackup(true);
    // A file opened with the common mode 0666 would end as 0666 under the first mask and 0644
    // under the second, so 0600 has to come from the program itself.
    for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        // An existing folder or copy would keep the mode of the previous pass, so they must be
        // made anew under this mask.
        fs::remove_all(AutoFolder());
        const fs::path created = root / "returns" / ("New" + std::to_string(mask) + ".qa6");
        // The umask belongs to the whole process. Up to its restoring, the checks in this body are
        // EXPECTs, since an ASSERT would leave the test with the changed mask still set.
        const mode_t old = ::umask(mask);
        Tax::DesktopDataManager fresh;
        EXPECT_EQ(1, fresh.Create(created.string()));
        fresh.SetData("Version", 16);
        EXPECT_EQ(1, fresh.Save());
        fresh.Close(true);
        WriteFreshReturn("saved now", Now());
        ::chmod(returnFile.c_str(), 0644);
        // The return is 0644 at this point, so private copies cannot have taken their mode from
        // it.
        manager.RunBackupStep(false, true);
        ::umask(old);

        const std::pair<const char*, fs::path> privateFiles[] = {
            {"new return", created}, {"latest copy", Latest()}, {"daily copy", Daily()}, {"weekly copy", Weekly()}};
        for (const auto& [label, path] : privateFiles) EXPECT_EQ(0600u, ModeOf(path)) << label;
        EXPECT_EQ(0700u, ModeOf(AutoFolder())) << "backup folder";
    }

    const fs::path chosen = root / "returns" / "Shared.qa6";
    {
        Tax::DesktopDataManager shared;
        ASSERT_EQ(1, shared.Create(chosen.string()));
        ::chmod(chosen.c_str(), 0640);
        // The save comes after the mode was changed, so it is the save that must carry 0640 over
        // to the written file.
        shared.SetData("Version", 16);
        EXPECT_EQ(1, shared.Save());
        shared.Close(true);
    }
    EXPECT_EQ(0640u, ModeOf(chosen)) << "a user's chosen mode stays";
}

// ---------------------------------------------------------------- folders

TEST_F(AutoBackups, AutoBackupFolderDefaultsBesideTheClientData)
{
    Tax::xstring folder;
    // With both flags false the call asks for the automatic folder, creates it if needed and gives
    // its path with a closing slash.
    EXPECT_EQ(AutoFolder().string() + "/", manager.GetBackupDirectory(folder, false, false));
    EXPECT_TRUE(fs::is_directory(AutoFolder()));

    // A data folder written without its separator still gets a subfolder.
    app.Set("MASTERFORM", "PREPDATAPATH", clientData.string());
    EXPECT_EQ(AutoFolder().string() + "/", manager.GetBackupDirectory(folder, false, false));
}

TEST_F(AutoBackups, AutoBackupFolderChosenByTheUserIsCreated)
{
    const fs::path chosen = root / "My Backups";
    // The user's own folder takes the place of the default, which must then not be created.
    // Emptying the setting below brings the default back.
    app.Set("MASTERFORM", "PrepAutoBackupPath", chosen.string());
    Tax::xstring folder;
    EXPECT_EQ(chosen.string() + "/", manager.GetBackupDirectory(folder, false, false));
    EXPECT_TRUE(fs::is_directory(chosen));
    EXPECT_FALSE(fs::exists(AutoFolder()));

    app.Set("MASTERFORM", "PrepAutoBackupPath", "");
    EXPECT_EQ(AutoFolder().string() + "/", manager.GetBackupDirectory(folder, false, false));
}

TEST_F(AutoBackups, AutoBackupFolderFallsBackBesideTheProgram)
{
    // The parent folder is missing too, so nothing can be made beside the client data and the
    // program's folder is used.
    app.Set("MASTERFORM", "PREPDATAPATH", (root / "gone" / "Client Data").string() + "/");
    Tax::xstring folder;
    EXPECT_EQ((program / "Auto-Backup").string() + "/", manager.GetBackupDirectory(folder, false, false));
    EXPECT_TRUE(fs::is_directory(program / "Auto-Backup"));

    // The rotation then writes its copies there.
    AutoBackup(true);
    WriteFreshReturn("saved", Now());
    manager.RunBackupStep(false, true);
    // On a first save the weekly copy is taken from the return like the others, so finding it here
    // shows that the rotation used the fallback.
    EXPECT_EQ("saved", ReadFile(program / "Auto-Backup" / "MyReturn.qa6_Weekly.ba6").value_or("<missing>"));
}

TEST_F(AutoBackups, DefaultAndUserFoldersAreNotCreated)
{
    app.Set("MASTERFORM", "PrepAutoBackupPath", (root / "chosen").string());
    struct Case {
        bool userFolder;
        bool defaultOnly;
        std::string expected;
    };
    // The first row asks for the default of the automatic folder and must pass over the chosen
    // one. The other two ask for the folder of the user's own backups, which is the client data
    // folder until another is remembered.
    const Case cases[] = {
        {false, true, AutoFolder().string() + "/"},
        {true, true, clientData.string() + "/"},
        {true, false, clientData.string() + "/"},
    };
    for (const Case& c : cases) {
        Tax::xstring folder;
        EXPECT_EQ(c.expected, manager.GetBackupDirectory(folder, c.userFolder, c.defaultOnly))
            << "user " << c.userFolder << ", default only " << c.defaultOnly;
    }
    EXPECT_FALSE(fs::exists(AutoFolder()));
    EXPECT_FALSE(fs::exists(root / "chosen"));

    // The remembered folder is returned though it does not exist here, and the default-only flag
    // passes over it.
    app.Set("DATAMGR", "BACKUPDIR", (root / "usb").string() + "/");
    Tax::xstring folder;
    EXPECT_EQ((root / "usb").string() + "/", manager.GetBackupDirectory(folder, true, false));
    EXPECT_EQ(clientData.string() + "/", manager.GetBackupDirectory(folder, true, true));
}

// ------------------------------------------------------------------ dates

TEST(AutoBackupDates, IsDateOlderThanCountsWholeDaysFromMidnight)
{
    struct Case {
        std::string date;
        int days;
        bool expected;
    };
    // Reaching the number of days is enough: yesterday is old for 1 day, and today is old for 0.
    // Six days do not make 7, while eight do. An empty or impossible date counts as old, so
    // 02/29/2099 is due, but 2096 is a leap year and its 29 February is a real date still to come.
    const Case cases[] = {
        {"", 7, true},
        {Today(), 0, true},
        {Today(), 1, false},
        {DaysAgo(1), 1, true},
        {DaysAgo(6), 7, false},
        {DaysAgo(8), 7, true},
        {"12/31/2016", 7, true},
        {"01/01/2099", 7, false},
        // Dates edited outside the program count as no date at all.
        {"13/01/2016", 7, true},
        {"02/30/2099", 7, true},
        {"02/29/2099", 7, true},
        {"12/31", 7, true},
        {"ab/cd/efgh", 7, true},
        {"12/31/2099/1", 7, true},
        {"02/29/2096", 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Tax::DesktopDataManager::IsDateOlderThan(c.date, c.days))
            << "\"" << c.date << "\", " << c.days << " days";
}

TEST_F(AutoBackups, LastBackupDateOfTheReturnDefaultsToItsCreationDate)
{
    Tax::xstring date;
    // Nothing is recorded yet, so the date comes from the file that SetUp has just created.
    EXPECT_EQ(Today(), manager.GetLastBackupDate(date, true, ""));

    app.Set(BackupDates, returnFile.string(), "03/15/2016");
    EXPECT_EQ("03/15/2016", manager.GetLastBackupDate(date, true, ""));
}

TEST_F(AutoBackups, LastBackupDateOfAnotherFileIsItsModificationDate)
{
    const fs::path other = root / "other.qa6.ba6";
    const std::int64_t tenDaysAgo = Now() - 10 * Day;
    WriteFile(other, "copy", tenDaysAgo);
    Tax::xstring date;
    // With the second argument false the date is read from the named file, and a file that does
    // not exist gives an empty text.
    EXPECT_EQ(DateText(tenDaysAgo), manager.GetLastBackupDate(date, false, other.string()));
    EXPECT_EQ("", manager.GetLastBackupDate(date, false, (root / "missing").string()));
}

// --------------------------------------------------------------- reminder

TEST_F(AutoBackups, ReturnCreatedTodayIsNotDue)
{
    AutoBackup(false);
    WriteFreshReturn("new", Now());
    EXPECT_FALSE(manager.IsBackupDue());
    manager.RunBackupStep(false, true);
    EXPECT_EQ(0, app.reminders);
    // A step that finds nothing due must not write a date; doing so would push the first reminder
    // back with every save.
    EXPECT_FALSE(RecordedDate());
    EXPECT_FALSE(fs::exists(AutoFolder()));
}

TEST_F(AutoBackups, CreationDateIsTheBirthTimeWhereTheFileSystemHasOne)
{
    AutoBackup(false);
    WriteFreshReturn("old", Now() - 8 * Day);
    // Without a birth time the eight-day-old modification time stands for
    // the creation date; with one, the file was created just now.
    EXPECT_EQ(!ReportsBirthTime(returnFile), manager.IsBackupDue());
}

TEST_F(AutoBackups, DecliningTheReminderRecordsToday)
{
    AutoBackup(false);
    app.Set(BackupDates, returnFile.string(), DaysAgo(8));
    app.SetBackupReminderAnswer(platform::IDCANCEL);
    // A refusal counts as dealt with for a week: today's date replaces the one of eight days ago,
    // and so the second call below stays silent.
    manager.RunBackupStep(false, true);
    EXPECT_EQ(1, app.reminders);
    EXPECT_TRUE(app.posted.empty());
    EXPECT_EQ(Today(), RecordedDate().value_or(""));

    // Not again before another week.
    manager.RunBackupStep(false, true);
    EXPECT_EQ(1, app.reminders);
}

TEST_F(AutoBackups, AcceptingTheReminderPostsTheBackupCommand)
{
    AutoBackup(false);
    app.Set(BackupDates, returnFile.string(), DaysAgo(8));
    app.SetBackupReminderAnswer(platform::IDOK);
    // Unlike a refusal, an acceptance must leave the stored date alone. If today were written here
    // and the user then gave up the backup, the reminder would stay away for a week.
    manager.RunBackupStep(false, true);
    EXPECT_EQ(1, app.reminders);
    EXPECT_EQ(std::vector<int>{32774}, app.posted);
    // The backup command records the date once the copy is made.
    EXPECT_EQ(DaysAgo(8), RecordedDate().value_or(""));
}

TEST_F(AutoBackups, NewlyNamedReturnRecordsTodayWithoutReminder)
{
    AutoBackup(false);
    app.Set(BackupDates, returnFile.string(), DaysAgo(8));
    // The first argument marks a return that has just been given its name. It goes before the
    // stored date, which at eight days would otherwise bring a reminder.
    manager.RunBackupStep(true, true);
    EXPECT_EQ(0, app.reminders);
    EXPECT_EQ(Today(), RecordedDate().value_or(""));
}

TEST_F(AutoBackups, UnreadableStoredDateMakesTheReturnDue)
{
    AutoBackup(false);
    // There is no month 31, so the text is treated as no date and the return is due; the step then
    // puts a readable date in its place.
    app.Set(BackupDates, returnFile.string(), "31/31/2016");
    manager.RunBackupStep(false, true);
    EXPECT_EQ(1, app.reminders);
    EXPECT_EQ(Today(), RecordedDate().value_or(""));
}

TEST_F(AutoBackups, NeverRemindStopsRemindersAndDates)
{
    AutoBackup(false);
    // A value of 1 turns the reminder off, and with it the recording of dates on all three paths
    // tried below: a plain save, a newly named return and a direct call.
    app.Set("SETTINGS", "BACKUPPROMPT", 1);
    app.Set(BackupDates, returnFile.string(), DaysAgo(30));
    EXPECT_FALSE(manager.IsBackupDue());
    manager.RunBackupStep(false, true);
    manager.RunBackupStep(true, true);
    manager.RecordBackupDate();
    EXPECT_EQ(0, app.reminders);
    EXPECT_EQ(DaysAgo(30), RecordedDate().value_or(""));
}

TEST_F(AutoBackups, BackupCommandSuppressesTheReminder)
{
    AutoBackup(false);
    app.Set(BackupDates, returnFile.string(), DaysAgo(30));
    // The flag holds the reminder back without touching the stored date, so clearing it makes the
    // same return due again.
    manager.SetNoBackupPrompt(1);
    EXPECT_FALSE(manager.IsBackupDue());
    manager.SetNoBackupPrompt(0);
    EXPECT_TRUE(manager.IsBackupDue());
}

TEST_F(AutoBackups, DatesAreNotRecordedWhileAutomaticBackupsAreOn)
{
    // AUTOBACKUP has not been written in this test, so the first call shows that automatic backups
    // count as on when the setting is absent.
    manager.RecordBackupDate();
    EXPECT_FALSE(RecordedDate());
    AutoBackup(false);
    manager.RecordBackupDate();
    EXPECT_EQ(Today(), RecordedDate().value_or(""));
}

// ---------------------------------------------------------------- BackupTo

TEST_F(AutoBackups, BackupToRemembersTheFolderAndRecordsTheDate)
{
    AutoBackup(false);
    const fs::path usb = root / "usb";
    fs::create_directories(usb);
    const fs::path destination = usb / "MyReturn.qa6.ba6";
    // The old file is longer than the return, so a copy that did not cut it down would leave a
    // tail and fail the comparison.
    WriteFile(destination, "older backup that is longer than the return", Now() - Day);

    EXPECT_EQ(1, manager.BackupTo(destination.string(), true));
    EXPECT_EQ(ReadFile(returnFile), ReadFile(destination));
    EXPECT_EQ(usb.string() + "/", app.Get("DATAMGR", "BACKUPDIR").value_or(""));
    EXPECT_EQ(Today(), RecordedDate().value_or(""));
    Tax::xstring folder;
    // The remembered folder comes back as the user's backup folder, so the next backup starts
    // where this one went.
    EXPECT_EQ(usb.string() + "/", manager.GetBackupDirectory(folder, true, false));
}

TEST_F(AutoBackups, BackupToWithoutRememberingOnlyCopies)
{
    AutoBackup(false);
    const fs::path destination = root / "copy.qa6.ba6";
    // The second argument decides about the bookkeeping: with false the copy is made, but neither
    // the folder nor the date is kept.
    EXPECT_EQ(1, manager.BackupTo(destination.string(), false));
    EXPECT_EQ(ReadFile(returnFile), ReadFile(destination));
    EXPECT_FALSE(app.Get("DATAMGR", "BACKUPDIR"));
    EXPECT_FALSE(RecordedDate());
}

TEST_F(AutoBackups, BackupToAMissingFolderFailsAndRecordsNothing)
{
    AutoBackup(false);
    // Recording a failed copy would silence the reminder for a week and send the next backup to a
    // folder that does not exist.
    EXPECT_EQ(0, manager.BackupTo((root / "no such folder" / "copy.ba6").string(), true));
    EXPECT_FALSE(app.Get("DATAMGR", "BACKUPDIR"));
    EXPECT_FALSE(RecordedDate());
}

// The reminder as the default services ask it, through the message box.
TEST(AutoBackupReminder, DefaultServicesAskThroughTheMessageBox)
{
    const fs::path root = TestSupport::MakeTempDir("reminder");
    // Has to come before the default services are used, so that their settings go to the temporary
    // folder and not to the user's own.
    platform::SetSettingsRoot(root / "settings");
    const fs::path returnFile = root / "Smith.qa6";
    {
        // The block ends the manager and the prompt script before the settings root is put back.
        Tax::DesktopDataManager manager;
        ASSERT_EQ(1, manager.Create(returnFile.string()));
        manager.Close(false);
        Tax::AppServices().WriteProfileInt("SETTINGS", "AUTOBACKUP", 0);
        // Nine days is past the week, so the step has to ask.
        Tax::AppServices().WriteProfileString(BackupDates, returnFile.string(), DaysAgo(9));

        TestSupport::PromptScript prompts;
        // The script answers the box whose text contains this part. No prompt left pending
        // afterwards proves that the question was asked, and the No is recorded as today's date.
        prompts.Expect("has not been backed up in the past week", platform::IDNO);
        manager.RunBackupStep(false, true);
        EXPECT_EQ(0u, prompts.Pending());
        EXPECT_EQ(Today(), Tax::AppServices().GetProfileString(BackupDates, returnFile.string()));
    }
    platform::SetSettingsRoot({});
}

}  // namespace
