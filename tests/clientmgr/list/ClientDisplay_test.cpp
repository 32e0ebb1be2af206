// The client list's cell texts per column, SSN masking, the online
// practice's texts finished for the list, the preferences and master lists
// read from the practice, and the client manager's filter.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "clientmgr/list/ClientDisplay.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "tests/prepdata/support/SignedInFolder.h"
#include "tests/support/FakeAppServices.h"

namespace {

using ClientMgr::ClientDisplay;
using ClientMgr::DisplayPractice;
using Tax::ClientRec;

// Builds the practice in memory, so the tests that use it read no store. The ids tie in with
// Smith(): preparer 7 is Smith's own and 8 is somebody else's, each with a different EFIN.
// firstNameFirst keeps its default, which the cases below show to be first name before last.
DisplayPractice Practice(bool mask)
{
    DisplayPractice practice;
    practice.maskSsns = mask;
    practice.returnStatuses = {{1, "In Progress"}, {2, "Complete"}};
    practice.payStatuses = {{3, "Paid"}};
    Tax::PreparerRec pat;
    pat.PreparerID = 7;
    pat.FullName = "Pat Preparer";
    pat.Efin = "123456";
    Tax::PreparerRec lee;
    lee.PreparerID = 8;
    lee.FullName = "Lee Other";
    lee.Efin = "654321";
    practice.preparers = {pat, lee};
    return practice;
}

// The record that the cases start from. Its return type 1 and preparer 7 fit Practice(), and the
// two SSNs end in different digits, so a cell that took the wrong one of them would show.
ClientRec Smith()
{
    ClientRec record;
    record.setFileName("/data/smith.qa6");
    record.setFirstName("John");
    record.setLastName("Smith");
    record.setEinSsn("123-45-6789");
    record.setSpouseEinSsn("987-65-4321");
    record.setReturnType(1);
    record.setPreparerID(7);
    return record;
}

// One cell to check: change edits a fresh Smith() before the text is asked for, title picks the
// column by its heading, and what is printed when the texts differ.
struct CellCase {
    const char* what;
    std::function<void(ClientRec&)> change;
    const char* title;
    const char* text;
};

TEST(ClientDisplayTest, EachColumnShowsItsTextOfTheRecord)
{
    TestSupport::FakeAppServices app;
    // Ids and types without an entry give an empty cell, as do titles the display does not know,
    // while a column that does not apply to the return type shows N/A. Billing is held in cents,
    // so 123456 reads $1,234.56. Refunds lose their cents when these are zero: 1,200.00 becomes
    // 1,200 but 1,200.50 stays, and in a state list each amount is treated by itself.
    const std::vector<CellCase> cases = {
        {"client name", [](ClientRec&) {}, "Client", "John Smith"},
        {"ssn masked", [](ClientRec&) {}, "SSN/EIN", "***-**-6789"},
        {"spouse ssn masked", [](ClientRec&) {}, "Spouse SSN", "***-**-4321"},
        {"spouse ssn of a business", [](ClientRec& r) { r.setReturnType(2); }, "Spouse SSN", "N/A"},
        {"return type", [](ClientRec& r) { r.setReturnType(2); }, "Return Type", "1120S"},
        {"unknown return type", [](ClientRec& r) { r.setReturnType(9); }, "Return Type", ""},
        {"return status", [](ClientRec& r) { r.setReturnStatusID(2); }, "Return Status", "Complete"},
        {"no return status", [](ClientRec& r) { r.setReturnStatusID(-1); }, "Return Status", ""},
        {"pay status", [](ClientRec& r) { r.setPayStatusID(3); }, "Payment Status", "Paid"},
        {"contact without initial", [](ClientRec&) {}, "Contact Name", "John Smith"},
        {"contact with initial", [](ClientRec& r) { r.setMiddleInitial("Q"); }, "Contact Name", "John Q Smith"},
        {"refund of a partnership", [](ClientRec& r) { r.setReturnType(4); r.setRefund("5.00"); }, "Refund", "N/A"},
        {"whole refund", [](ClientRec& r) { r.setRefund("1,200.00"); }, "Refund", "1,200"},
        {"refund with cents", [](ClientRec& r) { r.setRefund("1,200.50"); }, "Refund", "1,200.50"},
        {"state refunds", [](ClientRec& r) { r.setStateRefund("IL 10.00, WI 3.25"); }, "State Refund",
         "IL 10, WI 3.25"},
        {"invoice amount", [](ClientRec& r) { r.setCurrentYearGrossBilling(123456); }, "Invoice Amount",
         "$1,234.56"},
        {"amount paid none", [](ClientRec&) {}, "Amount Paid", "$0.00"},
        {"preparer", [](ClientRec&) {}, "Preparer", "Pat Preparer"},
        {"unknown preparer", [](ClientRec& r) { r.setPreparerID(99); }, "Preparer", ""},
        {"available", [](ClientRec&) {}, "File Status", "Available"},
        {"checked out", [](ClientRec& r) { r.setCheckOutStatus(1); r.setCheckOutOwner("ann"); }, "File Status",
         "Checked Out by: ann"},
        {"opened", [](ClientRec& r) { r.setCheckOutStatus(2); r.setCheckOutOwner("bob"); }, "File Status",
         "Opened by: bob"},
        {"odd status", [](ClientRec& r) { r.setCheckOutStatus(5); }, "File Status", ""},
        {"notes on one line", [](ClientRec& r) { r.setNotes("call\r\nback"); }, "Notes", "call          back"},
        {"file name", [](ClientRec&) {}, "Filename", "/data/smith.qa6"},
        {"home city", [](ClientRec& r) { r.setCity("Peoria"); r.setState("IL"); r.setZip("61602"); }, "City",
         "Peoria"},
        {"home state", [](ClientRec& r) { r.setState("IL"); }, "State", "IL"},
        {"foreign city",
         [](ClientRec& r) {
             // With a foreign country set, the City cell carries the whole address, joined by
             // commas from city, province, postal code and country. The State and Zip cells then
             // go empty even if the record still holds a home state or zip, as the next two cases
             // show.
             r.setCity("Lyon");
             r.setForeignProvince("Rhone");
             r.setForeignZip("69001");
             r.setForeignCountry("France");
         },
         "City", "Lyon, Rhone, 69001, France"},
        {"foreign state", [](ClientRec& r) { r.setState("IL"); r.setForeignCountry("France"); }, "State", ""},
        {"foreign zip", [](ClientRec& r) { r.setZip("61602"); r.setForeignCountry("France"); }, "Zip", ""},
        {"invoice number", [](ClientRec& r) { r.setInvoiceNumber(-3); }, "Invoice Number", "-3"},
        {"birth date", [](ClientRec& r) { r.setDateOfBirth("01/02/1960"); }, "Taxpayer Birthdate", "01/02/1960"},
        {"business birth date", [](ClientRec& r) { r.setReturnType(3); }, "Spouse Birthdate", "N/A"},
        {"e-file status", [](ClientRec&) {}, "E-File Status", ""},
        {"unknown title", [](ClientRec&) {}, "Client Name", ""},
        {"unnamed column", [](ClientRec&) {}, "", ""},
    };
    const ClientDisplay display(Practice(true));
    for (const CellCase& each : cases) {
        // Each case edits its own copy, so a change made for one column cannot leak into the next
        // case.
        ClientRec record = Smith();
        each.change(record);
        EXPECT_EQ(display.GetItemText(record, each.title), each.text) << each.what;
    }
}

// The same record goes through both calls: GetItemDesc gives the full SSN although the practice
// masks, and GetItemText gives it only when masking is off.
TEST(ClientDisplayTest, OnlyTheListMasksAndTheDescriptionNever)
{
    TestSupport::FakeAppServices app;
    const ClientRec smith = Smith();
    EXPECT_EQ(ClientDisplay(Practice(true)).GetItemDesc(smith, "SSN/EIN"), "123-45-6789");
    EXPECT_EQ(ClientDisplay(Practice(false)).GetItemText(smith, "SSN/EIN"), "123-45-6789");
    EXPECT_EQ(ClientDisplay(Practice(false)).GetItemText(smith, "Spouse SSN"), "987-65-4321");
    // The name order is a setting separate from masking. Turning firstNameFirst off changes John
    // Smith into Smith, John.
    DisplayPractice lastFirst = Practice(true);
    lastFirst.firstNameFirst = false;
    EXPECT_EQ(ClientDisplay(lastFirst).GetItemText(smith, "Client"), "Smith, John");
}

// Letters and dashes keep their places and the length stays the same. In 12-3456789 the last four
// are 6789, so the five digits before them turn into stars and the result is **-***6789. A text of
// four characters or fewer comes back unchanged here, and so does the empty one.
TEST(ClientDisplayTest, MaskDigitsStarsDigitsBeforeTheLastFour)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"123-45-6789", "***-**-6789"}, {"123456789", "*****6789"}, {"AB12-3456", "AB**-3456"},
        {"1234", "1234"},               {"N/A", "N/A"},             {"", ""},
        {"12-3456789", "**-***6789"},
    };
    for (const auto& [text, masked] : cases) EXPECT_EQ(ClientMgr::MaskDigits(text), masked) << text;
}

// FormatServerTexts edits the map in place. The tests compare whole column maps, so a column that
// was added or dropped by mistake fails as well as a wrong text.
TEST(ClientDisplayTest, ServerTextsAreDecipheredMaskedAndMadeDollars)
{
    TestSupport::FakeAppServices app;
    Tax::xstring cipher;
    // The text must be encrypted with the key that FormatServerTexts deciphers with. The assertion
    // ends the test here if encryption fails, since the comparisons below would then say nothing.
    ASSERT_TRUE(Tax::EncryptTextUpper(Tax::CipherKeys::KeyA(), "123-45-6789", cipher));
    // Client 5 holds the awkward inputs. A Spouse SSN that is no cipher text is kept as sent, and
    // masking leaves it alone because its only digits are the last four. An amount is read as
    // cents past leading blanks and up to the first character that is no digit, so -150abc gives
    // $-1.50. An empty amount paid counts as zero, while an empty refund becomes N/A.
    std::map<std::string, ClientMgr::ColumnTexts> texts = {
        {"Online Storage - Client ID 5",
         {{"SSN/EIN", std::string(cipher)},
          {"Spouse SSN", "not-hex 4321"},
          {"Invoice Amount", "  -150abc"},
          {"Amount Paid", ""},
          {"Refund", ""},
          {"E-File Status", "Accepted"}}},
        {"Online Storage - Client ID 6", {{"Filename", "whatever"}, {"Refund", "12"}}},
        // A service that sends the type's number and cents the local list
        // leaves out: shown as the local list shows them.
        {"Online Storage - Client ID 7",
         {{"Return Type", "2"}, {"Refund", "$1,200.00"}, {"State Refund", "($15.00)"}}},
        {"Online Storage - Client ID 8", {{"Return Type", "9"}, {"Refund", "$1,200.50"}}},
        {"Online Storage - Client ID 9", {{"Return Type", "1065"}}},
    };
    ClientDisplay(Practice(true)).FormatServerTexts(texts);
    // Filename is filled in from the map's key although the service sent none. Columns that were
    // not sent, such as Client, are not added.
    const ClientMgr::ColumnTexts five = {{"SSN/EIN", "***-**-6789"},     {"Spouse SSN", "not-hex 4321"},
                                         {"Invoice Amount", "$-1.50"},     {"Amount Paid", "$0.00"},
                                         {"Refund", "N/A"},                {"E-File Status", "Accepted"},
                                         {"Filename", "Online Storage - Client ID 5"}};
    EXPECT_EQ(texts["Online Storage - Client ID 5"], five);
    // The key also replaces a Filename that the service did send, here the text whatever.
    const ClientMgr::ColumnTexts six = {{"Filename", "Online Storage - Client ID 6"}, {"Refund", "12"}};
    EXPECT_EQ(texts["Online Storage - Client ID 6"], six);
    const ClientMgr::ColumnTexts seven = {{"Filename", "Online Storage - Client ID 7"},
                                          {"Return Type", "1120S"},
                                          {"Refund", "$1,200"},
                                          {"State Refund", "($15)"}};
    EXPECT_EQ(texts["Online Storage - Client ID 7"], seven);
    const ClientMgr::ColumnTexts eight = {
        {"Filename", "Online Storage - Client ID 8"}, {"Return Type", ""}, {"Refund", "$1,200.50"}};
    EXPECT_EQ(texts["Online Storage - Client ID 8"], eight) << "no type 9; cents that are not zero stay";
    EXPECT_EQ(texts["Online Storage - Client ID 9"]["Return Type"], "1065") << "a name is left as sent";

    // With masking off the same cipher text comes out as the whole SSN, which shows that
    // deciphering does not depend on the mask setting.
    std::map<std::string, ClientMgr::ColumnTexts> plain = {{"k", {{"SSN/EIN", std::string(cipher)}}}};
    ClientDisplay(Practice(false)).FormatServerTexts(plain);
    EXPECT_EQ(plain["k"]["SSN/EIN"], "123-45-6789");
}

// A preparer of -1, a return type of 0 and an empty EFIN each mean no filter. The record has no
// EFIN of its own: the filter finds the client's preparer in the list and compares that preparer's
// EFIN, so Smith passes 123456 through preparer 7. The comparison takes the whole text, and 12345
// does not match.
TEST(ClientMatchesFilterTest, TypePreparerAndEfinEachNarrowTheList)
{
    const std::vector<Tax::PreparerRec> preparers = Practice(false).preparers;
    struct Case {
        const char* what;
        int preparer;
        int returnType;
        const char* efin;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"no filter", -1, 0, "", true},
        {"own type", -1, 1, "", true},
        {"other type", -1, 2, "", false},
        {"own preparer", 7, 0, "", true},
        {"other preparer", 8, 0, "", false},
        {"preparer's efin", -1, 0, "123456", true},
        {"another efin", -1, 0, "654321", false},
        {"efin is exact", -1, 0, "12345", false},
    };
    const ClientRec smith = Smith();
    for (const Case& each : cases)
        EXPECT_EQ(PrepHelpers::ClientMatchesFilter(smith, each.preparer, each.returnType, each.efin, preparers),
                  each.passes)
            << each.what;
    // A client whose preparer is not in the list has no EFIN to compare. It stays visible while no
    // EFIN is asked for and drops out once one is.
    ClientRec orphan = Smith();
    orphan.setPreparerID(42);
    EXPECT_TRUE(PrepHelpers::ClientMatchesFilter(orphan, -1, 0, "", preparers));
    EXPECT_FALSE(PrepHelpers::ClientMatchesFilter(orphan, -1, 0, "123456", preparers));
}

class PracticeDisplayTest : public PrepDataTest::SignedInFolder {};

// Here the display reads names and preferences from the signed-in practice instead of taking a
// DisplayPractice built by hand. The first half runs on default preferences, the second on saved
// ones.
TEST_F(PracticeDisplayTest, ThePracticesPreferencesAndListsNameTheCells)
{
    {
        Tax::MasterDataLocal store(2, "ClientDisplayTest", false);
        Tax::PreparerRec pat;
        pat.FullName = "Pat Preparer";
        // The test sets no PreparerID itself. The client below takes the id from pat after this
        // call, so the two lines cannot change places.
        ASSERT_TRUE(store.AddPreparer(pat));
        std::vector<Tax::ReturnStatusRec> statuses = {{4, "Waiting"}};
        ASSERT_TRUE(store.ReplaceReturnStatusList(statuses));
        ClientRec smith = Smith();
        smith.setPreparerID(pat.PreparerID);
        smith.setReturnStatusID(4);
        // The argument says whether masking is allowed, and the practice's preference decides the
        // rest. An SSN is masked only when both agree: the default preference masks here with
        // true, and false shows the number whatever the preference says.
        const ClientDisplay display(true);
        EXPECT_EQ(display.GetItemText(smith, "Preparer"), "Pat Preparer");
        EXPECT_EQ(display.GetItemText(smith, "Return Status"), "Waiting");
        EXPECT_EQ(display.GetItemText(smith, "SSN/EIN"), "***-**-6789") << "masked by default";
        EXPECT_EQ(ClientDisplay(false).GetItemText(smith, "SSN/EIN"), "123-45-6789") << "masking not allowed";
    }
    // Both preferences are switched away from the defaults seen above, so the checks below can
    // pass only if the saved values are read back.
    Tax::ClientMgrPrefsRec prefs;
    prefs.ClientMgrMaskSSN = 0;
    prefs.ClientMgrFirstNameFirst = 0;
    ASSERT_TRUE(Tax::CreateLocalDataMan(2, "ClientDisplayTest", false)->SaveClientMgrPrefs(prefs));
    // Masking is allowed by the argument but turned off by the preference, so maskSsns ends up
    // false.
    const DisplayPractice practice = DisplayPractice::Read(true, "ClientDisplayTest");
    EXPECT_FALSE(practice.maskSsns);
    EXPECT_FALSE(practice.firstNameFirst);
    EXPECT_EQ(ClientDisplay(practice).GetItemText(Smith(), "Client"), "Smith, John");
}

}  // namespace
