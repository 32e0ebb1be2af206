// The program's submission record over the stand-in 1040: the items the
// return's e-file choices give, the entries of the "EFSubmission" text, the
// keys written into the return, the e-file name and the item texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "efile/manager/EfileSteps.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "efile/manager/SubmissionEnvironment.h"
#include "efile/status/EFileStatusRequest.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Quorin::QuorinTransactionManager;
using Quorin::TransactionModule;

// Answers as a test sets it, and counts what the manager does to the
// return's modified mark.
class TestEnvironment final : public Quorin::ISubmissionEnvironment {
public:
    // The answers come from plain members, so a test can change what the manager learns between
    // two calls.
    std::string PublicIpAddress() override { return ip; }
    std::string MacAddress() override { return mac; }
    std::string ProgramVersion() override { return version; }
    // A fixed site name makes the link text predictable, so a test can compare it literally.
    std::string WebPageAddress(const std::string& page) override { return "https://site.test/" + page; }
    std::string FilterFilingInstructions(const std::string& text, CTaxModuleManager*, CTaxModule*, int) override
    {
        return "[" + text + "]";
    }
    std::string ProgramFolder() override { return {}; }
    bool IsReturnModified(CTaxModuleManager*) override { return modified; }
    void SetReturnModified(CTaxModuleManager*, bool on) override
    {
        modified = on;
        ++modifiedCalls;
    }

    // The fraud rules count this documentation range as reserved, yet the submission record stores
    // the address as it is given; the two follow different rules.
    std::string ip = "203.0.113.7";
    std::string mac = "0a-00-1b-02-3c-4d";
    std::string version = "262144";
    bool modified = false;
    int modifiedCalls = 0;
};

// Binds a manager to a loaded 1040 and puts the test's own environment in the program-wide place
// for as long as the fixture lives.
class SubmissionManager : public ::testing::Test {
protected:
    SubmissionManager() : real(1, EndToEnd::Files1040()), manager(&real.host)
    {
        // The earlier environment is kept so that the destructor can put it back.
        previous = Quorin::SetSubmissionEnvironment(&environment);
    }
    // The body of a destructor runs before the members are destroyed, so the program-wide pointer
    // has left this environment before the object goes away.
    ~SubmissionManager() override { Quorin::SetSubmissionEnvironment(previous); }
    void SetUp() override
    {
        ASSERT_TRUE(real.Loaded());
        real.CreateReturnFile("submission.q16");
        // Choose writes into copy 1 of this form, so the copy has to exist before a test ticks a
        // box.
        ASSERT_EQ(1, real.AddFederalCopy("USWEFOPTIONS"));
    }
    void Choose(const char* box) { real.Enter("USWEFOPTIONS", 1, box, "X"); }
    // The answer of FindModule is used at once, so the state has to be one that the host has
    // loaded.
    void Activate(const char* state) { real.host.FindModule(state)->SetActive(1); }
    // An absent key and an empty value both come back as no bytes, which is how the tests check
    // that nothing was written.
    std::vector<unsigned char> Stored(const char* key)
    {
        std::vector<unsigned char> bytes;
        real.store.GetData(Tax::xstring(key), bytes);
        return bytes;
    }
    // Some keys are stored with a closing zero byte and others without, so each expectation has to
    // say which form it means.
    static std::vector<unsigned char> Bytes(const std::string& text, bool withNul)
    {
        std::vector<unsigned char> bytes(text.begin(), text.end());
        if (withNul)
            bytes.push_back(0);
        return bytes;
    }
    // Gives the names in the order of the record, so comparing the list checks the order and the
    // count as well.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < manager.GetModuleCount(); ++i)
            names.push_back(manager.GetModuleAt(i)->GetName());
        return names;
    }

    TestSupport::FakeAppServices app;
    EndToEnd::RealModuleHost real;
    TestEnvironment environment;
    // Declared after the host and the environment it works with, so it is destroyed before both.
    QuorinTransactionManager manager;
    Quorin::ISubmissionEnvironment* previous = nullptr;
};

TEST_F(SubmissionManager, EntriesOfTheSubmissionText)
{
    TestSupport::LogCapture log;
    // A complete entry has six fields. TX has five, so it is logged and skipped, and C07 after it
    // is still read. The second NY entry finds the first and creates no new item, and the blanks
    // and the tab around Nonresident are trimmed.
    manager.ParseEFSubmissionText("FED;0;0;0;;0|NY;0;0;1; Nonresident\t;0|NY;0;7;0;Other;0|CA;12;0;0;;0|"
                                  "TX;0;0;0;0|C07; 3x;-2;1;;+9");
    EXPECT_EQ(std::vector<std::string>({"FED", "NY", "CA", "C07"}), Names());
    EXPECT_TRUE(log.Contains("Invalid parameter list in EFSubmission field"));
    EXPECT_EQ(1, log.Count("Invalid parameter list")) << "the empty piece after a trailing | is no error";

    const TransactionModule* ny = manager.GetModuleAt(1);
    EXPECT_TRUE(ny->IsSelected());
    EXPECT_EQ(7, ny->GetEntryValue3()) << "the second entry updates the third value";
    EXPECT_EQ(1u, ny->GetFedLinkType()) << "and leaves the rest of the first";
    EXPECT_EQ("Nonresident", ny->GetQualifier());
    EXPECT_EQ("New York Nonresident Return", ny->GetDisplayName(true));
    EXPECT_EQ("Federal Return", manager.GetModuleAt(0)->GetDisplayName(true));
    EXPECT_EQ("Federal", manager.GetModuleAt(0)->GetDisplayName(false));
    const TransactionModule* adjustment = manager.GetModuleAt(3);
    EXPECT_EQ(3, adjustment->GetReturnType()) << "numbers read as atoi does";
    EXPECT_EQ(-2, adjustment->GetEntryValue3());
    EXPECT_EQ(9, adjustment->GetEntryValue6());
    EXPECT_EQ("Quorin Price Adjustment", adjustment->GetDisplayName(true));

    QuorinTransactionManager list(&real.host);
    list.ParseEFSubmissionText("NY;4;0;0;;0|FED;0;0;0;;0|CA;12;0;0;;0|AUDIT;0;0;0;;0");
    // FED comes first although it was entered second. Type 4 adds P to NY and type 12 adds X to
    // CA, while AUDIT is no state code and stays as it is.
    EXPECT_EQ("FED, NYP, CAX, AUDIT", list.GetModuleNameList(", ", 0, true, true));
    EXPECT_EQ("FED, NYP, CAX", list.GetModuleNameList(", ", 0, false, true));
    // The name is matched in either letter case, together with return type 4.
    list.SetModuleNoCharge(true, "ny", 4);
    // With 2 as the second argument FED and AUDIT drop out and the states remain. The last
    // argument decides whether items free of charge are listed, so NYP is missing here and returns
    // in the next call.
    EXPECT_EQ("CAX", list.GetModuleNameList(";", 2, true, false)) << "New York is now free of charge";
    EXPECT_EQ("NYP;CAX", list.GetModuleNameList(";", 2, true, true));
}

TEST_F(SubmissionManager, TheReturnsChosenBecomeTheItems)
{
    Activate("NY");
    Choose("Fed");
    Choose("NY");
    // Ticking the boxes may itself have marked the return, so the mark is cleared here and one
    // found afterwards can come only from Initialize.
    environment.modified = false;
    manager.Initialize();
    EXPECT_EQ(std::vector<std::string>({"FED", "NY"}), Names());
    EXPECT_TRUE(manager.HasSelectedFederalModule());
    EXPECT_EQ(real.host.GetFederalModule(), manager.GetModuleAt(0)->GetCalcModule());
    EXPECT_EQ(real.host.FindModule("NY"), manager.GetModuleAt(1)->GetCalcModule());
    EXPECT_FALSE(environment.modified) << "the record's bookkeeping does not mark the return changed";

    std::vector<std::string> entries;
    // These entries have three fields, not the six that ParseEFSubmissionText reads, so the two
    // texts cannot be exchanged.
    manager.GetEFSubmissionEntries(entries);
    EXPECT_EQ(std::vector<std::string>({"FED;0;0", "NY;0;0"}), entries);

    // The data that travels with the submission.
    EXPECT_EQ(Bytes("203.0.113.7", true), Stored("IP_ADDRESS"));
    // The adapter address is stored without a closing zero byte, unlike the IP address and the
    // version beside it. A reader must take its length from the stored data.
    EXPECT_EQ(Bytes("0a-00-1b-02-3c-4d", false), Stored("MAC_ADDRESS"));
    EXPECT_EQ(Bytes("262144", true), Stored("EXE_VERSION"));
    EXPECT_EQ(std::vector<unsigned char>({0, 0, 0, 0}), Stored("EFHEALTHCARECONSENT"));
    // The value depends on the platform, so its size alone is checked.
    EXPECT_EQ(4u, Stored("EFPLATFORM").size());

    environment.ip.clear();
    environment.mac.clear();
    QuorinTransactionManager bare(&real.host);
    // The first Initialize left this key in the same return. It has to go, or the old address
    // would hide whether the second manager wrote one.
    real.store.DeleteData(Tax::xstring("IP_ADDRESS"));
    bare.Initialize();
    EXPECT_TRUE(Stored("IP_ADDRESS").empty()) << "nothing learnt, nothing written";
}

TEST_F(SubmissionManager, RefreshFollowsTheChoicesAndTheFilingStep)
{
    // With no box ticked there is nothing to submit, so this first call leaves the record empty.
    manager.RefreshIfChanged("IV_USSTEP1", "Q1", nullptr);
    EXPECT_EQ(0, manager.GetModuleCount());
    Choose("Fed");
    // Page and step are the same as before, so it is the changed choice alone that makes the
    // record rebuild.
    manager.RefreshIfChanged("IV_USSTEP1", "Q1", nullptr);
    EXPECT_EQ(std::vector<std::string>({"FED"}), Names()) << "the text changed";

    // The status serves as a marker: a rebuild makes new items with status 0, so a 1 that survives
    // proves the old item was kept.
    manager.GetModuleAt(0)->SetEfStatus(1);
    manager.RefreshIfChanged("IV_USSTEP1", "Q2", nullptr);
    EXPECT_EQ(1, manager.GetModuleAt(0)->GetEfStatus()) << "unchanged text, other step: kept";
    // The choices have not changed here either; the page and step alone force the rebuild, and
    // they match although written in lower case.
    manager.RefreshIfChanged("iv_usstep6", "refund", nullptr);
    EXPECT_EQ(0, manager.GetModuleAt(0)->GetEfStatus()) << "the filing step rebuilds, in any case";

    QuorinTransactionManager unbound;
    // A manager made without a host refuses to work by throwing a plain text pointer, so a handler
    // for std::exception would not catch it.
    EXPECT_THROW(unbound.Initialize(), const char*);
    EXPECT_THROW(unbound.RefreshIfChanged("a", "b", nullptr), const char*);
    EXPECT_THROW(Quorin::QuorinTransactionModule(nullptr), const char*);
}

TEST_F(SubmissionManager, KeysOfTheRecordAndTheStateList)
{
    Choose("Fed");
    manager.Initialize();
    manager.SaveStateModuleList();
    EXPECT_TRUE(Stored("EFMODDATA").empty()) << "no state item, no key";

    // Parsing adds to the record and does not clear it: FED from Initialize stays in front of the
    // two states.
    manager.ParseEFSubmissionText("NY;0;0;1;;0|CA;0;0;1;;0");
    manager.GetModuleAt(1)->AddFlags(Quorin::kFlagOrder);
    manager.SaveStateModuleList();
    EXPECT_EQ(Bytes("NY;CA", true), Stored("EFMODDATA"));

    ASSERT_EQ(1, manager.Save());
    Tax::BinaryOutArchive expected;
    // The cast picks the base class for writing, so the stored bytes have to match what a plain
    // TransactionManager writes.
    expected << static_cast<const Quorin::TransactionManager&>(manager);
    EXPECT_EQ(std::vector<unsigned char>(expected.begin(), expected.end()), Stored("EFTRANSACTIONMANAGER"));

    QuorinTransactionManager back(&real.host);
    // The second manager starts empty and gets its items from the stored key, so equal names in
    // equal order prove the round trip.
    back.Load();
    EXPECT_EQ(std::vector<std::string>({"FED", "NY", "CA"}), [&] {
        std::vector<std::string> names;
        for (int i = 0; i < back.GetModuleCount(); ++i)
            names.push_back(back.GetModuleAt(i)->GetName());
        return names;
    }());
    // The archive was written through the base class, so reading could also give plain base items.
    // The cast tells the two apart.
    EXPECT_NE(nullptr, dynamic_cast<Quorin::QuorinTransactionModule*>(back.GetModuleAt(0)))
        << "read items are the program's own, bound to the host";
}

// The file name carries the taxpayer number only enciphered.
TEST_F(SubmissionManager, TheEfileNameHidesTheTaxpayerNumber)
{
    real.Enter("USWTPINFO", 1, "TaxpayerSSN", "123-45-6789");
    Activate("NY");
    Choose("Fed");
    Choose("NY");
    manager.Initialize();
    const std::string name = manager.GetEFileName();
    ASSERT_EQ(0u, name.find("1040_")) << name;
    // The ending _6_FEDNY.efr has 12 characters, 3 + 5 + 4, so finding it at size minus 12 proves
    // that it closes the name.
    EXPECT_EQ(name.size() - 12, name.find("_6_FEDNY.efr")) << name;
    EXPECT_EQ(std::string::npos, name.find("123456789")) << name;
    // The last four digits in front of an underscore would mean that the end of the number was
    // left readable.
    EXPECT_EQ(std::string::npos, name.find("6789_")) << name;
    // The cipher lies between the 5 characters of 1040_ and the 12 of the ending, which makes the
    // 17 taken off the length.
    const std::string cipher = name.substr(5, name.size() - 17);
    EXPECT_FALSE(cipher.empty());
    EXPECT_EQ(std::string::npos, cipher.find_first_not_of("0123456789ABCDEF")) << cipher;
}

// A business return's e-file name carries its employer identification
// number, enciphered like an individual's social security number.
TEST(SubmissionManagerOfABusiness, TheEfileNameCarriesTheEncipheredEmployerNumber)
{
    // This test builds its own host because the fixture is tied to the 1040 forms. The services
    // again come first, so that they outlive it.
    TestSupport::FakeAppServices app;
    EndToEnd::RealModuleHost real(2, EndToEnd::Files1120S());
    ASSERT_TRUE(real.Loaded());
    QuorinTransactionManager manager(&real.host);
    // The name is taken before the number is entered, so a difference afterwards can come only
    // from the number.
    const std::string blank = manager.GetEFileName();
    real.Enter("USWBASICINFO", 1, "EIN", "12-3456789");
    const std::string name = manager.GetEFileName();
    ASSERT_EQ(0u, name.find("1120S_")) << name;
    EXPECT_NE(name, blank) << "the number is part of the name";
    EXPECT_EQ(std::string::npos, name.find("123456789")) << name;
    // The prefix 1120S_ has 6 characters, so the cipher starts there and runs up to the _6_ that
    // follows it.
    const std::string cipher = name.substr(6, name.find("_6_") - 6);
    EXPECT_FALSE(cipher.empty()) << name;
    EXPECT_EQ(std::string::npos, cipher.find_first_not_of("0123456789ABCDEF")) << cipher;
}

// The health-care consent answer travels with the submission.
TEST_F(SubmissionManager, TheHealthCareConsentTravelsWithTheSubmission)
{
    // The form with the consent box has to exist first. Left unanswered, it gives the same zero as
    // a return without the form.
    ASSERT_EQ(1, real.AddFederalCopy("USWBANKPROD"));
    manager.Initialize();
    EXPECT_EQ(std::vector<unsigned char>({0, 0, 0, 0}), Stored("EFHEALTHCARECONSENT"));
    real.Enter("USWBANKPROD", 1, "HealthConsentUseYes", "X");
    manager.Initialize();
    // The answer is stored as a four-byte number with the lowest byte first, so 1 reads 1, 0, 0,
    // 0.
    EXPECT_EQ(std::vector<unsigned char>({1, 0, 0, 0}), Stored("EFHEALTHCARECONSENT"));
}

// The preparer the trusted-customer query names: what the return is signed
// with on its Preparer Information worksheet, else the practice's preparer
// the program put into the return.
TEST_F(SubmissionManager, ThePreparerIsTheReturnsPTIN)
{
    EXPECT_EQ(manager.GetPrepId(), "") << "no preparer";
    ModuleAccess::SetFieldText(real.host.GetFederalModule(), "PrepPTIN", "P01234567", 0);
    EXPECT_EQ(manager.GetPrepId(), "P01234567") << "the practice's preparer";
    // Both numbers are present now, so this shows the order of preference: the worksheet goes
    // before the number set on the module.
    real.Enter("USWPREPINFO", 1, "PrepPTIN", "P07654321");
    EXPECT_EQ(manager.GetPrepId(), "P07654321") << "the PTIN typed on the worksheet";
    EXPECT_EQ(QuorinTransactionManager().GetPrepId(), "") << "no return bound";
}

TEST_F(SubmissionManager, RefundsAndStatusLinks)
{
    Choose("Fed");
    manager.Initialize();
    TransactionModule* federal = manager.GetModuleAt(0);
    const std::int64_t refund = federal->getRefundOwe();
    EXPECT_EQ(real.FederalAmount("RefundOwe"), refund);
    // Amounts are in cents, so 10000 is 100 dollars. Comparing the two truth values holds for
    // whatever refund the return works out.
    EXPECT_EQ(refund >= 10000, federal->HasRefundOf100());

    federal->SetEfStatus(1);
    const std::string link = federal->GetStatusLink();
    EXPECT_NE(std::string::npos,
              link.find("destination=\"https://site.test/tax_redirect.asp?link=2016_EFSTATUSDESC&status=1\">"
                        "Received Return</qr-link>"))
        << link;

    TestSupport::LogCapture log;
    QuorinTransactionManager other(&real.host);
    other.ParseEFSubmissionText("NY;0;0;0;;0");
    // This item belongs to no record and was never selected. It has to answer a zero refund and an
    // empty link and log the call, without failing.
    auto unselected = std::make_unique<Quorin::QuorinTransactionModule>(&real.host);
    EXPECT_EQ(0, unselected->getRefundOwe());
    EXPECT_TRUE(log.Contains("Unexpected call to QuorinTransactionModule::getRefundOwe"));
    EXPECT_EQ("", unselected->GetStatusLink());
}

// The status service's reply: each module it names takes its status and its
// rejection errors, in the record and in the return; what the record does
// not hold, or a status that is no number, changes nothing.
TEST_F(SubmissionManager, StatusRepliesKeepStatusesAndRejections)
{
    Activate("NY");
    manager.ParseEFSubmissionText("FED;0;0;0;;0|NY;0;0;1;;0");
    CTaxModule* federal = real.host.GetFederalModule();
    CTaxModule* newYork = real.host.FindModule("NY");
    // Awaiting the IRS: no acknowledgement yet.
    ASSERT_EQ(1, Misc::ApplyStatusReply(&real.host, manager,
                                        Quorin::EFileStatusRequest::ParseReply(
                                            "<SimpleStatus><Module><Name>FED</Name><Status>11</Status></Module>"
                                            "</SimpleStatus>")));
    EXPECT_EQ(0, federal->GetNamedInt("GotFedAckFromIRS"));
    // This reply uses the display names Federal and New York where the first one used the code
    // FED; both have to find the item. CA is not in the record, so two of the three modules count.
    const std::string reply =
        "<SimpleStatus><TIN>X</TIN>"
        "<Module><Name>Federal</Name><Status>9</Status>"
        "<CCError><ErrorCode>IND-031</ErrorCode><ErrorDesc>The prior-year AGI does not match.</ErrorDesc></CCError>"
        "<CCError><ErrorCode></ErrorCode><ErrorDesc>Sign the return.</ErrorDesc></CCError></Module>"
        "<Module><Name>New York</Name><Status>8</Status></Module>"
        "<Module><Name>CA</Name><Status>9</Status></Module>"
        "</SimpleStatus>";
    ASSERT_EQ(2, Misc::ApplyStatusReply(&real.host, manager, Quorin::EFileStatusRequest::ParseReply(reply)));
    EXPECT_EQ(9, manager.GetModuleAt(0)->GetEfStatus());
    EXPECT_EQ(8, manager.GetModuleAt(1)->GetEfStatus());
    EXPECT_EQ(9, federal->GetNamedInt("FedEFStatus"));
    EXPECT_EQ(1, federal->GetNamedInt("GotFedAckFromIRS")) << "a rejection is the IRS's answer";
    EXPECT_EQ(1, federal->GetNamedInt("ReceivedEFStatus"));
    EXPECT_EQ(8, newYork->GetNamedInt("EFStatus"));
    // A code and its description are joined by a colon, an error without a code gives its
    // description alone, and a semicolon separates the errors.
    EXPECT_EQ(std::string(federal->GetNamedTextString("EFErrorText")),
              "IND-031: The prior-year AGI does not match.; Sign the return.");
    EXPECT_EQ(std::string(newYork->GetNamedTextString("EFErrorText")), "");

    // Accepted later: the errors go; a status that is no number is ignored.
    ASSERT_EQ(1, Misc::ApplyStatusReply(&real.host, manager,
                                        Quorin::EFileStatusRequest::ParseReply("<SimpleStatus><Module><Name>FED</Name><Status>8"
                                                                 "</Status></Module><Module><Name>NY</Name><Status>"
                                                                 "pending</Status></Module></SimpleStatus>")));
    EXPECT_EQ(8, federal->GetNamedInt("FedEFStatus"));
    EXPECT_EQ(std::string(federal->GetNamedTextString("EFErrorText")), "");
    // The word pending is no number, so NY keeps the 8 it had and is left out of the count of 1
    // above.
    EXPECT_EQ(8, newYork->GetNamedInt("EFStatus"));
    // Text that is no status reply must parse to something harmless that applies to no module and
    // raises no error.
    EXPECT_EQ(0, Misc::ApplyStatusReply(&real.host, manager, Quorin::EFileStatusRequest::ParseReply("Service unavailable")));

    // A long list of errors is cut to what the return's field holds.
    std::string many = "<SimpleStatus><Module><Name>FED</Name><Status>9</Status>";
    // Each error comes to about 33 bytes with its code and separators, so twenty make roughly 660,
    // far over the limit of 255. The lower bound of 200 makes sure that the text is cut and not
    // dropped.
    for (int i = 0; i < 20; ++i)
        many += "<CCError><ErrorCode>R" + std::to_string(i) + "</ErrorCode><ErrorDesc>Ă description of the "
                "error</ErrorDesc></CCError>";
    many += "</Module></SimpleStatus>";
    ASSERT_EQ(1, Misc::ApplyStatusReply(&real.host, manager, Quorin::EFileStatusRequest::ParseReply(many)));
    const std::string kept = manager.GetModuleAt(0)->GetServerMessage();
    EXPECT_LE(kept.size(), 255u);
    EXPECT_GT(kept.size(), 200u);
    // In UTF-8 a byte with both top bits set starts a longer character. Ă is C4 82, so a cut
    // between its bytes would leave C4 at the end, and C4 masked with C0 gives C0.
    EXPECT_NE(static_cast<unsigned char>(kept.back()) & 0xC0u, 0xC0u) << "no half of a character at the end";
}

// Types 2 and 12 add X, 3 and 16 add P, and 1, 5 and 17 add nothing. FED and C stay unchanged even
// with type 3, because the suffix is meant for two-letter codes.
TEST(ReturnTypeSuffix, StateCodesOnly)
{
    const struct {
        const char* text;
        int type;
        const char* expected;
    } cases[] = {{"CA", 2, "CAX"}, {"CA", 12, "CAX"}, {"CA", 3, "CAP"}, {"NY", 16, "NYP"}, {"CA", 5, "CA"},
                 {"CA", 17, "CA"}, {"CA", 1, "CA"},   {"FED", 3, "FED"}, {"C", 3, "C"}};
    for (const auto& c : cases) {
        // The function changes its argument in place, so every case works on its own copy.
        std::string text = c.text;
        Misc::AppendReturnTypeSuffix(text, c.type);
        EXPECT_EQ(c.expected, text) << c.text << " " << c.type;
    }
}

TEST(SubmissionEnvironment, AdapterAddressOfThisComputer)
{
    const unsigned char bytes[6] = {0x0A, 0x00, 0x1B, 0x02, 0x3C, 0x4D};
    // Each byte takes two lower-case digits, so 0 is written 00 and the text always has 17
    // characters.
    EXPECT_EQ("0a-00-1b-02-3c-4d", Quorin::FormatMacAddress(bytes));

    const std::filesystem::path root = TestSupport::MakeTempDir("net");
    const auto adapter = [&](const char* name, const char* address) {
        std::filesystem::create_directories(root / "sys/class/net" / name);
        std::ofstream(root / "sys/class/net" / name / "address") << address;
    };
    // The object is made before any adapter exists and used throughout, so its changing answers
    // show that the folder is read on each call.
    Quorin::LocalSubmissionEnvironment environment(root.string());
    EXPECT_EQ("", environment.MacAddress()) << "no adapter";
    adapter("lo", "00:00:00:00:00:00\n");
    adapter("dummy0", "00:00:00:00:00:00\n");
    EXPECT_EQ("", environment.MacAddress()) << "loopback and zero addresses do not count";
    adapter("wlan0", "AA:BB:CC:DD:EE:FF\n");
    adapter("eth0", "52:54:00:12:34:56\n");
    // eth0 was written after wlan0 and still wins, so the order of creation does not matter. The
    // colons of the file become dashes.
    EXPECT_EQ("52-54-00-12-34-56", environment.MacAddress()) << "the first in name order";
}

}  // namespace
