// The bank application record: its stored bytes (version 2 written,
// version 1 read, other versions and damaged records read as empty), and
// the first and latest prints of the stand-in 1040's bank application.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "efile/bankapp/RepBankApp.h"
#include "efile/bankapp/RepBankAppTracker.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "modules/host/CTaxModule.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LogCapture.h"

namespace {

// This is the record the prints test ends with after its second print, so a changed value here
// must also change in the hand-built byte lists and in that test's inputs. Amounts are whole
// cents: a typed "150.00" is 15000 and "39.95" is 3995.
Efile::RepBankApp Sample()
{
    Efile::RepBankApp record;
    record.firstValid = 1;
    record.lastValid = 1;
    record.firstPrepFee = 15000;
    record.firstQrdFee = 3995;
    record.firstSubType = "RT";
    record.firstTimeDate = "2017-02-01 09:30:00";
    record.lastPrepFee = 17500;
    record.lastQrdFee = 0;
    record.lastSubType = "RAL";
    record.lastTimeDate = "2017-02-03 14:05:09";
    return record;
}

// Copies the archive's bytes into a vector so that they can be compared with what WriteRepBankApp
// returns.
std::vector<unsigned char> Bytes(const Tax::BinaryOutArchive& out) { return {out.begin(), out.end()}; }

TEST(RepBankAppRecord, VersionTwoBytesAreWrittenInTheirOrderAndReadBack)
{
    // The expected bytes are built field by field instead of with the writer, so a field that
    // moves, or changes its width, fails here. The third amount of each half is the reserved one,
    // written as 0, and the two valid flags follow after both halves.
    Tax::BinaryOutArchive expected;
    expected.saveInt(2);
    expected.saveInt64(15000);
    expected.saveInt64(3995);
    expected.saveInt64(0);
    expected.saveString("RT");
    expected.saveString("2017-02-01 09:30:00");
    expected.saveInt64(17500);
    expected.saveInt64(0);
    expected.saveInt64(0);
    expected.saveString("RAL");
    expected.saveString("2017-02-03 14:05:09");
    expected.saveInt(1);
    expected.saveInt(1);
    const std::vector<unsigned char> written = Efile::WriteRepBankApp(Sample());
    EXPECT_EQ(written, Bytes(expected));

    Efile::RepBankApp read;
    EXPECT_EQ(Efile::ReadRepBankApp(written.data(), written.size(), read), Efile::RepBankAppRead::Read);
    EXPECT_EQ(read, Sample());
}

TEST(RepBankAppRecord, VersionOneIsReadWithoutReservedAmountsAndSubTypes)
{
    // In version 1 each half is two amounts and a time, which is why this list is four values
    // shorter than the version 2 one.
    Tax::BinaryOutArchive v1;
    v1.saveInt(1);
    v1.saveInt64(15000);
    v1.saveInt64(3995);
    v1.saveString("2017-02-01 09:30:00");
    v1.saveInt64(17500);
    v1.saveInt64(0);
    v1.saveString("2017-02-03 14:05:09");
    v1.saveInt(1);
    v1.saveInt(1);
    Efile::RepBankApp read;
    // Version 1 has no sub-type to put over this text, so it goes away just because the reader
    // clears the record first.
    read.firstSubType = "left over";
    ASSERT_EQ(Efile::ReadRepBankApp(v1.data(), v1.size(), read), Efile::RepBankAppRead::Read);
    Efile::RepBankApp expected = Sample();
    expected.firstSubType.clear();
    expected.lastSubType.clear();
    EXPECT_EQ(read, expected);
    // Stored again, it is version 2.
    const std::vector<unsigned char> again = Efile::WriteRepBankApp(read);
    // Guards the index below. The version is a four-byte integer with its low byte first, so
    // version 2 shows as a 2 in byte 0.
    ASSERT_GE(again.size(), 4u);
    EXPECT_EQ(again[0], 2);
}

TEST(RepBankAppRecord, AnUnknownVersionOrAnOversizedRecordIsReadAsEmptyAndLogged)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* logged;
    };
    std::vector<unsigned char> v3 = Efile::WriteRepBankApp(Sample());
    // Changing the low byte alone turns version 2 into 3 and leaves the rest well formed, so the
    // version is the reason for the refusal.
    v3[0] = 3;
    std::vector<unsigned char> huge = Efile::WriteRepBankApp(Sample());
    // One byte past the limit: the log names 4097 bytes, so the limit is 4096. The version bytes
    // still say 2, which leaves the size as the cause.
    huge.resize(Efile::kMaxRepBankAppBytes + 1, 'x');
    const Case cases[] = {
        {"version 3", v3, "unknown version 3"},
        {"no bytes", {}, "unknown version 0"},
        {"too large", huge, "4097 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        // Starts full, so that an empty result proves the reader wiped it and did not just leave
        // it alone.
        Efile::RepBankApp read = Sample();
        EXPECT_EQ(Efile::ReadRepBankApp(c.bytes.data(), c.bytes.size(), read), Efile::RepBankAppRead::Unreadable);
        EXPECT_EQ(read, Efile::RepBankApp{});
        EXPECT_TRUE(log.Contains(c.logged)) << log.Dump();
    }
}

TEST(RepBankAppRecord, ACutRecordKeepsTheDefaultsOfWhatIsMissing)
{
    const std::vector<unsigned char> whole = Efile::WriteRepBankApp(Sample());
    // Cut inside the first sub-type: it has no zero byte left, so neither it
    // nor anything after it is read.
    const std::size_t cut = 4 + 3 * 8 + 1;
    // The cut is at 4 + 24 + 1 = 29 bytes: the version, three amounts and the "R" of "RT". A
    // record that ends early still counts as Read, not as Unreadable.
    Efile::RepBankApp read;
    ASSERT_EQ(Efile::ReadRepBankApp(whole.data(), cut, read), Efile::RepBankAppRead::Read);
    EXPECT_EQ(read.firstPrepFee, 15000);
    EXPECT_EQ(read.firstQrdFee, 3995);
    EXPECT_EQ(read.firstSubType, "");
    // The flags are stored last, so a cut record can hold amounts from its first half and still
    // not mark that half as valid.
    EXPECT_EQ(read.firstValid, 0);
    EXPECT_EQ(read.lastPrepFee, 0);
}

// Runs the tracker against a real module host whose return holds one copy of the bank application
// form. Results are checked in two places: the form's RepF and RepL fields, and the record in the
// host's store.
class BankAppPrints : public ::testing::Test {
protected:
    BankAppPrints() : real(1, EndToEnd::Files1040(false)) {}
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // module and on copy 1 of the form.
        ASSERT_TRUE(real.Loaded());
        real.CreateReturnFile("bankapp.q16");
        ASSERT_EQ(1, real.AddFederalCopy("USWRALAPP"));
    }
    // Enters the values as typed text into copy 1; the amounts come back from the form in cents.
    void Fill(const char* prepFee, const char* qrdFee, const char* subType)
    {
        real.Enter("USWRALAPP", 1, "RepPrepFee", prepFee);
        real.Enter("USWRALAPP", 1, "EFRepQRDFee", qrdFee);
        real.Enter("USWRALAPP", 1, "SubType", subType);
    }
    std::string Text(const char* name) { return real.host.GetFederalModule()->GetNamedTextString(name).c_str(); }
    std::int64_t Amount(const char* name) { return real.host.GetFederalModule()->GetNamedAmount(name); }
    // The outcome of the read is dropped because unreadable bytes give an empty record, and the
    // tests see that in its fields.
    Efile::RepBankApp Stored()
    {
        std::vector<unsigned char> bytes;
        real.store.GetData(Tax::xstring(Efile::kRepBankAppKey), bytes);
        Efile::RepBankApp record;
        Efile::ReadRepBankApp(bytes.data(), bytes.size(), record);
        return record;
    }
    // Builds a new tracker for each print, so what one print knows of an earlier one must come
    // from the host and its store. The fixed clock makes the stamped time predictable.
    bool Record(const std::string& time, bool timeOnly = false)
    {
        Efile::RepBankAppTracker tracker([time] { return time; });
        return tracker.RecordPrint(&real.host, timeOnly);
    }

    // Members are built in this order and destroyed in reverse, so the services exist for the
    // host's whole life.
    TestSupport::FakeAppServices app;
    EndToEnd::RealModuleHost real;
};

TEST_F(BankAppPrints, TheFirstPrintWritesBothHalvesAndALaterOneOnlyTheLatest)
{
    Fill("150.00", "39.95", "RT");
    ASSERT_TRUE(Record("2017-02-01 09:30:00"));
    // On the first print both halves of the form get the same values.
    for (const char* half : {"RepF", "RepL"}) {
        SCOPED_TRACE(half);
        const std::string h = half;
        EXPECT_EQ(Amount((h + "PrepFee").c_str()), 15000);
        EXPECT_EQ(Amount((h + "QRDFee").c_str()), 3995);
        EXPECT_EQ(Text((h + "SubType").c_str()), "RT");
        EXPECT_EQ(Text((h + "TimeDate").c_str()), "2017-02-01 09:30:00");
    }
    Efile::RepBankApp first = Stored();
    // The stored record differs from the form here: the form shows both halves, but only the first
    // is marked valid in the record.
    EXPECT_EQ(first.firstValid, 1);
    EXPECT_EQ(first.lastValid, 0);
    EXPECT_EQ(first.firstPrepFee, 15000);

    Fill("175.00", "0", "RAL");
    ASSERT_TRUE(Record("2017-02-03 14:05:09"));
    EXPECT_EQ(Amount("RepFPrepFee"), 15000) << "the first print keeps its values";
    EXPECT_EQ(Text("RepFSubType"), "RT");
    EXPECT_EQ(Text("RepFTimeDate"), "2017-02-01 09:30:00");
    EXPECT_EQ(Amount("RepLPrepFee"), 17500);
    EXPECT_EQ(Amount("RepLQRDFee"), 0);
    EXPECT_EQ(Text("RepLSubType"), "RAL");
    EXPECT_EQ(Text("RepLTimeDate"), "2017-02-03 14:05:09");
    // The first half is kept from the earlier print and the latest half is now valid too, which
    // makes the record equal to the sample in every field.
    EXPECT_EQ(Stored(), Sample());

    // The print command stamps only the latest time; the record stays.
    ASSERT_TRUE(Record("2017-02-04 08:00:00", true));
    // The form now shows the new time, while the stored record still holds 14:05:09 from the print
    // before.
    EXPECT_EQ(Text("RepLTimeDate"), "2017-02-04 08:00:00");
    EXPECT_EQ(Amount("RepLPrepFee"), 17500);
    EXPECT_EQ(Stored(), Sample());
}

TEST_F(BankAppPrints, AnUnreadableStoredRecordStartsOverWithAnEmptyFirstHalf)
{
    std::vector<unsigned char> v9 = Efile::WriteRepBankApp(Sample());
    v9[0] = 9;
    ASSERT_EQ(real.store.SetData(Tax::xstring(Efile::kRepBankAppKey), v9), 1);
    Fill("150.00", "39.95", "RT");
    TestSupport::LogCapture log;
    ASSERT_TRUE(Record("2017-02-05 10:00:00"));
    EXPECT_TRUE(log.Contains("unknown version 9")) << log.Dump();
    const Efile::RepBankApp stored = Stored();
    // Bytes that cannot be read still count as an earlier print, so the new values go into the
    // latest half. With no record stored at all, as in the test above, they would go into the
    // first.
    EXPECT_EQ(stored.firstValid, 0);
    EXPECT_EQ(stored.firstPrepFee, 0);
    EXPECT_EQ(stored.lastValid, 1);
    EXPECT_EQ(stored.lastPrepFee, 15000);
    EXPECT_EQ(Text("RepFTimeDate"), "") << "only the latest half is written";
}

TEST_F(BankAppPrints, WithoutTheFormNothingIsStored)
{
    // A host of its own is needed because the fixture's already has the form added.
    EndToEnd::RealModuleHost bare(1, EndToEnd::Files1040(false));
    ASSERT_TRUE(bare.Loaded());
    bare.CreateReturnFile("bare.q16");
    Efile::RepBankAppTracker tracker([] { return std::string("2017-02-01 09:30:00"); });
    EXPECT_FALSE(tracker.RecordPrint(&bare.host, false));
    EXPECT_FALSE(bare.store.KeyExists(Tax::xstring(Efile::kRepBankAppKey)));
    // A null host is refused with false as well, here on the time-only path.
    EXPECT_FALSE(tracker.RecordPrint(nullptr, true));
}

}  // namespace
