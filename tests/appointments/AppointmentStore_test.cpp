// The appointment list under "APPOINTMENTS" in the master file: every stored
// version read, version 5 written, ids drawn from the master counter, edits
// that replace only their own record, and damaged lists that are never
// overwritten.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "appointments/store/AppointmentBlob.h"
#include "appointments/store/AppointmentDataMan.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/base/DataMaster.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using namespace Tax;
using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, not an error. Binary mode keeps the bytes
// from being translated as text.
Bytes Fixture(const char* name)
{
    std::ifstream in(std::string(TAX_TEST_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The two records every fixture holds, as version 5 would carry them.
void ExpectFixtureRecords(const std::vector<AppointmentRec>& list, bool hasIdsAndNewFields)
{
    // Stops this helper before list[1] could be read out of range. ASSERT returns only from the
    // helper, so the calling test goes on.
    ASSERT_EQ(list.size(), 2u);
    const AppointmentRec& a = list[0];
    EXPECT_EQ(a.prepKey, 3);
    // Layouts without the newer fields read as id 0 with an empty duration and an empty
    // dismissedBy. The remaining fields must come out the same from every version.
    EXPECT_EQ(a.id, hasIdsAndNewFields ? 7 : 0);
    EXPECT_EQ(a.fileName, "SMITHJ01");
    EXPECT_EQ(a.startDate, "1/5/2017");
    EXPECT_EQ(a.startTime, "9:00am");
    EXPECT_EQ(a.duration, hasIdsAndNewFields ? "1 Hour" : "");
    EXPECT_EQ(a.notes, "bring W-2s");
    EXPECT_EQ(a.subject, "Review");
    EXPECT_EQ(a.type, "Appointment");
    EXPECT_EQ(a.returnType, "1");
    EXPECT_EQ(a.reminder, "15 Minutes");
    EXPECT_EQ(a.dismissedBy, hasIdsAndNewFields ? "|pc1\\ann|" : "");
    EXPECT_EQ(a.phoneNum, "(555)123-4567");
    EXPECT_EQ(a.phoneNum2, "(   )   -    ");
    EXPECT_EQ(a.email, "j@example.com");
    EXPECT_EQ(a.preparerName, "Doe, Jane");
    const AppointmentRec& g = list[1];
    EXPECT_EQ(g.id, hasIdsAndNewFields ? 8 : 0);
    EXPECT_EQ(g.fileName, "");
    EXPECT_EQ(g.subject, "Office closed");
    EXPECT_EQ(g.type, "General Event");
    EXPECT_EQ(g.reminder, "-1");
}

TEST(AppointmentBlob, EveryStoredVersionReads)
{
    struct Case {
        const char* file;
        bool hasIdsAndNewFields;
    };
    for (const Case& c : {Case{"appointments-v0.bin", true}, Case{"appointments-v3.bin", false},
                          Case{"appointments-v4.bin", true}, Case{"appointments-v5.bin", true}}) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = Fixture(c.file);
        // Tells a missing fixture apart from a failed read, since Read also reports empty bytes as
        // incomplete.
        ASSERT_FALSE(bytes.empty());
        const AppointmentBlob::ReadResult read = AppointmentBlob::Read(bytes);
        EXPECT_TRUE(read.complete) << read.problem;
        ExpectFixtureRecords(read.records, c.hasIdsAndNewFields);
    }
}

TEST(AppointmentBlob, WritesVersionFiveByteForByte)
{
    // Version 0 is stored in the version 5 layout, so its records written
    // again differ from the version 5 fixture only in the version numbers.
    const Bytes v5 = Fixture("appointments-v5.bin");
    // Reading and writing back must give the identical bytes, so the writer can neither reorder,
    // pad nor drop anything the reader takes in.
    EXPECT_EQ(AppointmentBlob::Write(AppointmentBlob::Read(v5).records), v5);
    EXPECT_EQ(AppointmentBlob::Write(AppointmentBlob::Read(Fixture("appointments-v0.bin")).records), v5);
    // Version 4 drops the client name and keeps everything else.
    EXPECT_EQ(AppointmentBlob::Write(AppointmentBlob::Read(Fixture("appointments-v4.bin")).records), v5);
}

TEST(AppointmentBlob, ZeroCountEmptyListAndTopBitVersionReadAsCurrent)
{
    EXPECT_TRUE(AppointmentBlob::Read(Bytes{0, 0, 0, 0}).records.empty());
    EXPECT_TRUE(AppointmentBlob::Read(Bytes{0, 0, 0, 0}).complete);
    // A version with the top bit set compares as greater than 5 (unsigned):
    // the current layout.
    Bytes v5 = Fixture("appointments-v5.bin");
    // The blob starts with a four-byte count, so the first record's version begins at offset 4
    // with its low byte first. Setting its last byte makes 5 into 0x80000005, which would be
    // negative as a signed number and be taken for an old version.
    v5[4 + 3] = 0x80;
    const AppointmentBlob::ReadResult read = AppointmentBlob::Read(v5);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.records.at(0).id, 7);
}

TEST(AppointmentBlob, DamagedBlobsStopInsideTheirBytes)
{
    const Bytes v5 = Fixture("appointments-v5.bin");
    struct Case {
        const char* name;
        Bytes bytes;
        // Number of whole records standing before the damage. Read still hands these over, so
        // callers must look at complete before they trust the list.
        std::size_t records;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"short count", {2, 0}, 0},
        {"cut in the second record", Bytes(v5.begin(), v5.end() - 10), 1},
        {"last text without its zero", Bytes(v5.begin(), v5.end() - 1), 1},
        {"huge count", [] {
             Bytes b = Fixture("appointments-v5.bin");
             // The count now claims 0xffffffff records while the bytes hold two. Read must return
             // those two and stop where the bytes end, not rely on the count.
             b[0] = b[1] = b[2] = b[3] = 0xff;
             return b;
         }(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppointmentBlob::ReadResult read = AppointmentBlob::Read(c.bytes);
        EXPECT_FALSE(read.complete);
        EXPECT_FALSE(read.problem.empty());
        EXPECT_EQ(read.records.size(), c.records);
    }
}

// Texts in the blob end with a zero byte. Written as it is, the zero inside "a\0b" would end the
// subject at "a" and make "b" the start of the next field. Write leaves it out, so the subject
// returns as "ab" and the e-mail stays in its place.
TEST(AppointmentBlob, AZeroByteInATextCannotShiftLaterFields)
{
    AppointmentRec rec;
    // The explicit length of 3 is needed, as a string built from the literal alone would stop at
    // the zero.
    rec.subject = std::string("a\0b", 3);
    rec.email = "e@x";
    const AppointmentBlob::ReadResult read = AppointmentBlob::Read(AppointmentBlob::Write({rec}));
    ASSERT_TRUE(read.complete);
    EXPECT_EQ(read.records.at(0).subject, "ab");
    EXPECT_EQ(read.records.at(0).email, "e@x");
}

class AppointmentStoreTest : public PrepDataTest::PrepDataFolder {
protected:
    // Each call builds a new store, so what one call writes reaches the next only through the
    // master file, not through an object's memory.
    std::unique_ptr<AppointmentDataMan> Store() { return CreateAppointmentDataMan(2, "AppointmentStoreTest", false); }

    // Goes around the store to plant bytes it would not write itself, such as old versions and cut
    // lists.
    void PutRaw(const Bytes& bytes)
    {
        DataMaster raw;
        ASSERT_EQ(raw.Open(MasterDataLocal::GetMasterDataFilePath(), 2, PrepFileSlot::Master, false), 1);
        ASSERT_TRUE(raw.setData("APPOINTMENTS", bytes));
    }
    // Returns the stored bytes undecoded, so a test can see the layout itself or prove that
    // nothing was rewritten.
    Bytes GetRaw()
    {
        DataMaster raw;
        raw.Open(MasterDataLocal::GetMasterDataFilePath(), 1, PrepFileSlot::Master, false);
        Bytes bytes;
        raw.getData("APPOINTMENTS", bytes);
        return bytes;
    }
    // The id that the next added appointment will get, read from the master file's counter and not
    // from the list. It is 1 while none has been drawn.
    int NextId()
    {
        MasterDataLocal master(1, "AppointmentStoreTest", false);
        GlobalPrefsRec counters;
        EXPECT_TRUE(master.GetGlobalPrefs(counters));
        return counters.nextApptID;
    }
    static AppointmentRec Appt(const char* subject, const char* fileName = "", const char* date = "1/5/2017",
                               const char* time = "9:00am")
    {
        AppointmentRec rec;
        rec.subject = subject;
        rec.fileName = fileName;
        rec.startDate = date;
        rec.startTime = time;
        rec.duration = "1 Hour";
        // The type follows from the file name: a record with a client file is an appointment, one
        // without is a general event. deleteAppointment compares the type too, so tests must pass
        // the matching one.
        rec.type = fileName[0] ? "Appointment" : "General Event";
        return rec;
    }
    static std::vector<std::string> Subjects(const std::vector<AppointmentRec>& list)
    {
        std::vector<std::string> out;
        for (const AppointmentRec& rec : list) out.push_back(rec.subject);
        return out;
    }
    std::vector<AppointmentRec> All()
    {
        std::vector<AppointmentRec> list;
        EXPECT_TRUE(Store()->getAppointments(list));
        return list;
    }
};

TEST_F(AppointmentStoreTest, AbsentKeyEmptyValueAndNewList)
{
    // Starts with one record so that both outcomes show: an absent key leaves it alone, an empty
    // value clears it.
    std::vector<AppointmentRec> list{Appt("left")};
    EXPECT_FALSE(Store()->getAppointments(list));
    EXPECT_EQ(list.size(), 1u);  // untouched
    // AppointmentBlob::Read calls zero bytes incomplete, but for the store a key with an empty
    // value is a valid list without records.
    PutRaw({});
    EXPECT_TRUE(Store()->getAppointments(list));
    EXPECT_TRUE(list.empty());
}

TEST_F(AppointmentStoreTest, AddsGetConsecutiveIdsAndTheCounterMoves)
{
    AppointmentRec first = Appt("First", "SMITHJ01");
    AppointmentRec second = Appt("Second");
    // addAppointment writes the drawn id back into the caller's record, which later updates rely
    // on to find it.
    EXPECT_TRUE(Store()->addAppointment(first));
    EXPECT_TRUE(Store()->addAppointment(second));
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(NextId(), 3);
    const std::vector<AppointmentRec> list = All();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[1].id, 2);
}

TEST_F(AppointmentStoreTest, OldListsGetIdsWhenNextWrittenAndAreUpgradedWhole)
{
    PutRaw(Fixture("appointments-v3.bin"));
    const std::vector<AppointmentRec> read = All();
    ASSERT_EQ(read.size(), 2u);
    // Reading alone assigns no ids; the old records keep 0 until the list is next written.
    EXPECT_EQ(read[0].id, 0);
    AppointmentRec added = Appt("Third");
    ASSERT_TRUE(Store()->addAppointment(added));
    const std::vector<AppointmentRec> list = All();
    ASSERT_EQ(list.size(), 3u);
    // The added record draws its id first and gets 1, then the old ones get 2 and 3 in list order,
    // leaving the counter at 4. The list order does not change, so the new record stands last with
    // the lowest id.
    EXPECT_EQ(added.id, 1);
    EXPECT_EQ(list[0].id, 2);
    EXPECT_EQ(list[1].id, 3);
    EXPECT_EQ(list[2].id, 1);
    EXPECT_EQ(NextId(), 4);
    // Every record now in the version 5 layout.
    const Bytes raw = GetRaw();
    ASSERT_GT(raw.size(), 8u);
    // Offset 4, just after the count, is the low byte of the first record's version, and that
    // record came from the version 3 list.
    EXPECT_EQ(raw[4], 5);
    EXPECT_EQ(AppointmentBlob::Read(raw).records.size(), 3u);
}

TEST_F(AppointmentStoreTest, UpdateReplacesOnlyItsOwnRecord)
{
    // Two client appointments identical in every field the old match used,
    // and two general events that are copies of each other.
    AppointmentRec a = Appt("Review", "SMITHJ01");
    AppointmentRec b = Appt("Review", "SMITHJ01");
    AppointmentRec g1 = Appt("Closed");
    AppointmentRec g2 = Appt("Closed");
    // Loops over pointers so that the drawn ids land in a, b, g1 and g2 themselves. The updates
    // below need them to tell the copies apart.
    for (AppointmentRec* rec : {&a, &b, &g1, &g2}) ASSERT_TRUE(Store()->addAppointment(*rec));

    AppointmentRec moved = b;
    moved.startTime = "3:00pm";
    moved.subject = "Review moved";
    // The second argument says which record to replace, the first what to put there. The record
    // keeps its id and its position in the list.
    EXPECT_TRUE(Store()->updateAppointment(moved, b));
    std::vector<AppointmentRec> list = All();
    EXPECT_EQ(Subjects(list), (std::vector<std::string>{"Review", "Review moved", "Closed", "Closed"}));
    EXPECT_EQ(list[1].id, b.id);
    EXPECT_EQ(list[0].startTime, "9:00am");

    // A general event matched by id as well: one copy changes.
    AppointmentRec renamed = g2;
    renamed.subject = "Closed early";
    EXPECT_TRUE(Store()->updateAppointment(renamed, g2));
    EXPECT_EQ(Subjects(All()), (std::vector<std::string>{"Review", "Review moved", "Closed", "Closed early"}));

    // Records read without ids match by their fields, case ignored; one copy.
    PutRaw(Fixture("appointments-v3.bin"));
    std::vector<AppointmentRec> old = All();
    old.push_back(old[1]);
    ASSERT_TRUE(Store()->saveAppointments(old));
    PutRaw(AppointmentBlob::Write([&] {
        // Works on old itself, not on a copy. The ids are cleared in the stored bytes and also in
        // the records that before and after are copied from below, so the match has to go by
        // fields.
        for (AppointmentRec& rec : old) rec.id = 0;
        return old;
    }()));
    AppointmentRec before = old[1];
    before.subject = "OFFICE CLOSED";
    AppointmentRec after = old[1];
    after.subject = "Office open";
    EXPECT_TRUE(Store()->updateAppointment(after, before));
    // Two stored records match "OFFICE CLOSED", and only the first of them is replaced.
    EXPECT_EQ(Subjects(All()), (std::vector<std::string>{"Review", "Office open", "Office closed"}));

    // Nothing matches: appended.
    AppointmentRec lost = Appt("Nowhere");
    // No stored record has this id, and none has these fields either. The update still reports
    // success, because the record is added at the end.
    lost.id = 999;
    EXPECT_TRUE(Store()->updateAppointment(lost, lost));
    EXPECT_EQ(All().back().subject, "Nowhere");
}

// Deleting goes by date, time, notes, type and file name, not by id. Case counts here, unlike in
// the field match of updateAppointment: "9:00AM" finds nothing and the list stays as it was. Of
// two equal records the first goes, which the id left over proves.
TEST_F(AppointmentStoreTest, DeleteRemovesTheFirstExactMatchOnly)
{
    AppointmentRec a = Appt("Review", "SMITHJ01");
    AppointmentRec b = Appt("Review", "SMITHJ01");
    ASSERT_TRUE(Store()->addAppointment(a));
    ASSERT_TRUE(Store()->addAppointment(b));
    EXPECT_FALSE(Store()->deleteAppointment("1/5/2017", "9:00AM", "", "Appointment", "SMITHJ01"));
    EXPECT_EQ(All().size(), 2u);
    EXPECT_TRUE(Store()->deleteAppointment("1/5/2017", "9:00am", "", "Appointment", "SMITHJ01"));
    const std::vector<AppointmentRec> list = All();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, b.id);
}

// The cut leaves the first record readable, yet the store refuses the whole list. Saving only what
// could be read would lose the second record for good.
TEST_F(AppointmentStoreTest, ADamagedListIsNeverReplaced)
{
    const Bytes v5 = Fixture("appointments-v5.bin");
    const Bytes damaged(v5.begin(), v5.end() - 10);
    PutRaw(damaged);
    std::vector<AppointmentRec> list{Appt("kept")};
    EXPECT_FALSE(Store()->getAppointments(list));
    EXPECT_EQ(Subjects(list), (std::vector<std::string>{"kept"}));
    AppointmentRec rec = Appt("New");
    EXPECT_FALSE(Store()->addAppointment(rec));
    EXPECT_FALSE(Store()->updateAppointment(rec, rec));
    // Names the record that is still readable, to show that even a change which could find its
    // target is refused.
    EXPECT_FALSE(Store()->deleteAppointment("1/5/2017", "9:00am", "bring W-2s", "Appointment", "SMITHJ01"));
    EXPECT_EQ(GetRaw(), damaged);
    // The refused add must not use up an id either.
    EXPECT_EQ(NextId(), 1);
}

TEST_F(AppointmentStoreTest, AStoreThatIsNotOpenRefusesEverything)
{
    // Has to come before Store(), since the store opens the master file while it is being created.
    app.Set("SETTINGS", "PREPINITIALIZED", 0);
    // One store is kept for the whole test, so that the calls below go to the same object that
    // isOpen was asked about.
    auto store = Store();
    if (store->isOpen()) GTEST_SKIP() << "an unset practice still opens the master file here";
    std::vector<AppointmentRec> list;
    AppointmentRec rec = Appt("x");
    EXPECT_FALSE(store->getAppointments(list));
    EXPECT_FALSE(store->saveAppointments(list));
    EXPECT_FALSE(store->addAppointment(rec));
    EXPECT_FALSE(store->updateAppointment(rec, rec));
}

}  // namespace
