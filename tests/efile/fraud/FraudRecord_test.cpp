// The fraud-prevention data written into the stand-in 1040: devices and
// addresses in their slots, the creation and submission addresses, the
// first bank account typed and the submission history.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "efile/fraud/FraudPrevention.h"
#include "efile/fraud/FraudRecord.h"
#include "efile/record/TransactionManager.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleAccess.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/host/CTaxModule.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"

namespace {

// This is midnight UTC on 15 March, so on US Eastern time the local date is still 14 March.
// Expected dates therefore have to come from local time.
constexpr std::time_t kNow = 1458000000;  // March 2016

// Runs the recording functions against a loaded 1040 and reads the results back in three ways:
// from the fraud form, from the e-file worksheet and by field name from the federal module.
class FraudRecord : public ::testing::Test {
protected:
    FraudRecord() : real(1, EndToEnd::Files1040()) {}
    void SetUp() override
    {
        ASSERT_TRUE(real.Loaded());
        real.CreateReturnFile("fraud.q16");
        // The answer is the number of the new copy, so 1 also proves that the return had no such
        // worksheet before. The return file has to be created first.
        ASSERT_EQ(1, real.AddFederalCopy("USWEFWKSHT"));
        ASSERT_NE(FormLocator(&real.host, "USWFRAUD", 1).GetForm(), nullptr) << "a required form of every return";
    }
    std::string Fraud(const std::string& field) { return real.Read("USWFRAUD", 1, field.c_str()); }
    std::string Sheet(const char* field) { return real.Read("USWEFWKSHT", 1, field); }
    std::string Named(const char* name)
    {
        return real.host.GetFederalModule()->GetNamedTextString(name).c_str();
    }

    // Declared before the host, so it is constructed first and destroyed last, and the services
    // exist for the host's whole life.
    TestSupport::FakeAppServices app;
    EndToEnd::RealModuleHost real;
};

TEST_F(FraudRecord, ReservedAddressesAreNeverRecordedButTheirRawTextIs)
{
    // All passes share one return, so a single address let through would show up in the checks of
    // its own pass. The last text has three parts and counts as reserved because it is malformed.
    for (const char* reserved : {"10.1.2.3", "192.168.0.5", "127.0.0.1", "1.2.3"}) {
        SCOPED_TRACE(reserved);
        Misc::RecordFraudData(&real.host, {reserved, "5000"}, "device-a", kNow);
        EXPECT_EQ(Fraud("IPAdd1"), "");
        EXPECT_EQ(Sheet("CreateIPAddress"), "");
        // The raw text is replaced on every pass, unlike the creation time, which stays as first
        // written.
        EXPECT_EQ(Named("CreateIPAddressTest"), reserved);
    }
    EXPECT_FALSE(Sheet("CreateIPTimestamp").empty()) << "the creation time is kept whatever the address";
    const std::string created = Sheet("CreateIPTimestamp");

    // The time is a minute later so that a rewritten worksheet stamp would differ from the one
    // held in created.
    Misc::RecordFraudData(&real.host, {"8.8.8.8", "5001"}, "device-a", kNow + 60);
    EXPECT_EQ(Fraud("IPAdd1"), "8.8.8.8");
    EXPECT_EQ(Fraud("CreateIPPort1"), "5001");
    // Compares the first ten characters, the date, and leaves the time of day open.
    EXPECT_EQ(Fraud("CreateIPTimeStamp1").substr(0, 10), Misc::FormatIsoTime(kNow + 60).substr(0, 10));
    EXPECT_EQ(Sheet("CreateIPAddress"), "8.8.8.8") << "a reserved or empty stored address is replaced";
    EXPECT_EQ(Sheet("CreateIPTimestamp"), created) << "written once";

    // A recordable stored address stays; the same address keeps its slot.
    Misc::RecordFraudData(&real.host, {"9.9.9.9", "5002"}, "device-a", kNow);
    Misc::RecordFraudData(&real.host, {"8.8.8.8", "5003"}, "device-a", kNow);
    EXPECT_EQ(Sheet("CreateIPAddress"), "8.8.8.8");
    EXPECT_EQ(Fraud("IPAdd2"), "9.9.9.9");
    EXPECT_EQ(Fraud("CreateIPPort1"), "5003");
    EXPECT_EQ(Fraud("IPAdd3"), "");
}

// What a return records of itself is kept but is no entry of the user's: a
// new return still counts as empty (the prior-year import asks nothing),
// and a copy the user changed stays marked.
TEST_F(FraudRecord, WhatAReturnRecordsOfItselfIsNoEntryOfTheUsers)
{
    // The starting point matters: SetUp has already added a worksheet copy, and that alone must
    // not count as a user's entry.
    ASSERT_EQ(ModuleAccess::HasMarkedCopies(real.host), 0) << "a new return";
    Misc::RecordFraudData(&real.host, {"8.8.8.8", "5001"}, "device-a", kNow);
    EXPECT_EQ(Fraud("DeviceID1"), "device-a");
    EXPECT_EQ(Sheet("CreateIPAddress"), "8.8.8.8");
    EXPECT_EQ(ModuleAccess::HasMarkedCopies(real.host), 0);

    ICalcForm* sheet = FormLocator(&real.host, "USWEFWKSHT", 1).GetForm();
    // Sets the mark by hand, as a user's change would, to test the other direction: recording must
    // not clear a mark it did not set.
    sheet->SetFlags(CalcModule::CopyFlag::UserModified, 1);
    Misc::RecordFraudData(&real.host, {"9.9.9.9", "5002"}, "device-b", kNow);
    EXPECT_EQ(Fraud("DeviceID2"), "device-b");
    EXPECT_NE(sheet->HasFlag(CalcModule::CopyFlag::UserModified), 0);
    EXPECT_EQ(ModuleAccess::HasMarkedCopies(real.host), 1);
}

TEST_F(FraudRecord, TwentyDevicesAreKeptAndTheRestFlagged)
{
    // Devices 1 to 20 fill the slots in order. The twenty-first finds none free, so it overwrites
    // nothing and sets the two overflow fields instead.
    for (int i = 1; i <= 21; ++i)
        Misc::RecordDeviceId(&real.host, "device-" + std::to_string(i), kNow);
    EXPECT_EQ(Fraud("DeviceID1"), "device-1");
    EXPECT_EQ(Fraud("DeviceID20"), "device-20");
    EXPECT_FALSE(Fraud("CreateDeviceIDTimeStamp20").empty());
    EXPECT_EQ(Fraud("MoreThan20DevID"), "1");
    EXPECT_EQ(Fraud("MoreThan20CreateDeviceIDTimeStamp"), "1");

}

// The slot search: the first empty field or the one already holding the
// value; 21 when twenty others fill them.
TEST_F(FraudRecord, TheNumberedFieldSlotOfAValue)
{
    FormLocator form(&real.host, "USWFRAUD", 1);
    EXPECT_EQ(Misc::FindNumberedFieldSlot(form, "IPAdd", "8.8.8.8"), 1);
    // The fields are filled directly because RecordFraudData would refuse these private addresses.
    for (int i = 1; i <= 20; ++i)
        form.SetText(("IPAdd" + std::to_string(i)).c_str(), 0, ("10.0.0." + std::to_string(i)).c_str());
    EXPECT_EQ(Misc::FindNumberedFieldSlot(form, "IPAdd", "10.0.0.3"), 3);
    // 21 is one past the last slot, so a caller has to test for it before building a field name
    // from the answer.
    EXPECT_EQ(Misc::FindNumberedFieldSlot(form, "IPAdd", "8.8.8.8"), 21);
    // A gap in the middle is used again: the search goes by the first empty field, not by the
    // highest one filled.
    form.SetText("IPAdd7", 0, "");
    EXPECT_EQ(Misc::FindNumberedFieldSlot(form, "IPAdd", "8.8.8.8"), 7);
}

TEST_F(FraudRecord, ARecordedDeviceChangesNothing)
{
    Misc::RecordDeviceId(&real.host, "device-a", kNow);
    const std::string stamp = Fraud("CreateDeviceIDTimeStamp1");
    // An hour later the stamp would read differently if it were rewritten. A known device keeps
    // its first time, whereas a known address takes the newest port.
    Misc::RecordDeviceId(&real.host, "device-a", kNow + 3600);
    EXPECT_EQ(Fraud("CreateDeviceIDTimeStamp1"), stamp);
    EXPECT_EQ(Fraud("DeviceID2"), "");
    Misc::RecordDeviceId(&real.host, "", kNow);
    EXPECT_EQ(Fraud("DeviceID2"), "") << "no identifier, no slot";
}

TEST_F(FraudRecord, TheSubmissionAddressAndPort)
{
    // Nothing was recorded at creation here, so the submission itself has to claim slot 1 for the
    // address before the port can go beside it.
    Misc::RecordSubmitAddress(&real.host, {"8.8.4.4", "6100"}, kNow);
    EXPECT_EQ(Fraud("IPAdd1"), "8.8.4.4") << "recorded first when none was";
    EXPECT_EQ(Fraud("SubmitIPPort1"), "6100");
    EXPECT_FALSE(Fraud("SubmitIPTimeStamp1").empty());
    EXPECT_EQ(Named("SubmitReturnFinalIPPortNum"), "6100");
    EXPECT_EQ(Named("SubmitReturnIPAddress"), "8.8.4.4");

    Misc::RecordSubmitAddress(&real.host, {"172.16.9.9", "6200"}, kNow);
    EXPECT_EQ(Named("SubmitReturnIPAddress"), "") << "a private address is not the submission's";
    EXPECT_EQ(Named("SubmitReturnIPAddressTest"), "172.16.9.9");
    EXPECT_EQ(Fraud("SubmitIPPort2"), "6200");
    EXPECT_EQ(Fraud("IPAdd2"), "");

    // No address at all: nothing is written.
    Misc::RecordSubmitAddress(&real.host, {}, kNow);
    EXPECT_EQ(Fraud("SubmitIPPort3"), "");
}

TEST_F(FraudRecord, TheFirstBankAccountTyped)
{
    // Even an invalid routing number is kept for now, but the time waits until an account number
    // comes with it.
    Misc::RecordFirstInput(&real.host, "123", "", kNow);
    EXPECT_EQ(Named("FirstInputRTN"), "123");
    EXPECT_EQ(Named("FirstInputTimeStamp"), "") << "no account yet";
    Misc::RecordFirstInput(&real.host, "011000015", "9876543210", kNow);
    EXPECT_EQ(Named("FirstInputRTN"), "011000015") << "an invalid stored number is replaced";
    EXPECT_EQ(Named("FirstInputAcctNum"), "9876543210");
    EXPECT_EQ(Named("FirstInputTimeStamp"), Misc::FormatIsoTime(kNow));
    // This number is valid too, so it is the earlier valid entry that keeps it out, not a failed
    // check.
    Misc::RecordFirstInput(&real.host, "021000021", "1111", kNow + 60);
    EXPECT_EQ(Named("FirstInputRTN"), "011000015") << "a valid stored number stays";
    EXPECT_EQ(Named("FirstInputAcctNum"), "9876543210") << "written once";
}

// The account being edited is read from its own copy, the second one too;
// the first account with its time stays.
TEST_F(FraudRecord, TheBankAccountOfTheCopyBeingEdited)
{
    ASSERT_EQ(1, real.AddFederalCopy("USWBANKACCT"));
    ASSERT_EQ(2, real.AddFederalCopy("USWBANKACCT"));
    // The account is typed into copy 2 while copy 1 is still empty, so code that read the first
    // copy by form name would find nothing to record.
    FormLocator second(&real.host, "USWBANKACCT", 2, true);
    ASSERT_NE(second.GetForm(), nullptr);
    second.SetText("RTN", 0, "011000015");
    second.SetText("AcctNum", 0, "55501234");
    Misc::RecordFirstBankAccountInput(&real.host, second.GetForm(), "RTN", "AcctNum", kNow);
    EXPECT_EQ(Named("FirstInputRTN"), "011000015");
    EXPECT_EQ(Named("FirstInputAcctNum"), "55501234");
    EXPECT_EQ(Named("FirstInputTimeStamp"), Misc::FormatIsoTime(kNow));

    // Copy 1 is filled in ten minutes later. First means first typed, not lowest copy number, so
    // the account from copy 2 stays.
    FormLocator first(&real.host, "USWBANKACCT", 1, true);
    first.SetText("RTN", 0, "021000021");
    first.SetText("AcctNum", 0, "777");
    Misc::RecordFirstBankAccountInput(&real.host, first.GetForm(), "RTN", "AcctNum", kNow + 600);
    EXPECT_EQ(Named("FirstInputAcctNum"), "55501234");
    EXPECT_EQ(Named("FirstInputTimeStamp"), Misc::FormatIsoTime(kNow));
    // A null copy must be accepted without a crash, which is all this call checks.
    Misc::RecordFirstBankAccountInput(&real.host, static_cast<ICalcForm*>(nullptr), "RTN", "AcctNum", kNow);  // no copy
}

TEST_F(FraudRecord, TheSubmissionHistoryHasOneEntryPerItem)
{
    Quorin::TransactionManager record;
    record.AddModule(std::make_unique<Quorin::TransactionModule>("FED", 0, 0, 0, "", 0, 0, 0, 1u, ""));
    record.AddModule(std::make_unique<Quorin::TransactionModule>("NY", 1, 0, 1, "LLC", 0, 0, 0, 1u, ""));
    // The zero in the ninth argument, where the other two items have 1, keeps CA out of the
    // history.
    record.AddModule(std::make_unique<Quorin::TransactionModule>("CA", 0, 0, 1, "", 0, 0, 0, 0u, ""));
    Misc::UpdateSubmissionHistory(&real.host, record, kNow);
    EXPECT_EQ(Named("EFSubmissionHistory"), "") << "nothing while the return chose no e-file";

    ASSERT_EQ(1, real.AddFederalCopy("USWEFOPTIONS"));
    real.Enter("USWEFOPTIONS", 1, "Fed", "X");
    Misc::UpdateSubmissionHistory(&real.host, record, kNow);
    // A second update three days later must replace the dates and not append: the expected text
    // has each item once, with the later day.
    Misc::UpdateSubmissionHistory(&real.host, record, kNow + 86400 * 3);
    std::tm local{};
    const std::time_t later = kNow + 86400 * 3;
    localtime_r(&later, &local);
    char date[16];
    // strftime returns the length written, so the string takes exactly that many characters from
    // the buffer.
    const std::string day(date, std::strftime(date, sizeof date, "%m/%d/%Y", &local));
    EXPECT_EQ(Named("EFSubmissionHistory"), "FED;0;;" + day + "|NY;1;LLC;" + day + "|");
}

}  // namespace
