// A saved return's client record filled from the stand-in modules of each
// return type, through the names the federal modules give the client's
// fields: the name the list shows, the taxpayer number, the address and the
// contact, the return type and its form.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "clientmgr/records/ClientRecFromReturn.h"
#include "foundation/dates/TaxDate.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "practice/records/ClientRec.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

// Stands in for the practice while a record is filled. Status ids come back unchanged, so a 2
// typed into the return must arrive in the record as 2, and a wrong id can't be blamed on a
// lookup. No preparer name is ever found, and there is no online session.
class NoPractice final : public Tax::IFillPractice {
public:
    int FixReturnStatus(int id) override { return id; }
    int FixPayStatus(int id) override { return id; }
    int PreparerKey(const std::string&) override { return -1; }
    bool IsOnline() override { return false; }
    int SessionPreparerId() override { return -1; }
};

// The record as a local practice fills it from the host's open return.
Tax::ClientRec FilledRecord(EndToEnd::RealModuleHost& modules, const std::string& path)
{
    // Record and practice are new on each call, so nothing from an earlier fill carries over. The
    // last test relies on this when it fills twice from the same open return.
    Tax::ClientRec record;
    NoPractice practice;
    Tax::FillClientRecFromReturn(Tax::ReturnFieldsOf(&modules.host, path), practice, record);
    return record;
}

// One row per return type: first what to load and where to type, then what the record must hold.
// Rows are filled by position, so a member added or moved here has to be added or moved in kTypes
// too.
struct TypeCase {
    const char* name;
    const char* type;
    int returnType;
    const char* infoForm;
    // The entity's name field, or the 1040 taxpayer's last name.
    const char* nameField;
    const char* idField;
    const char* companyName;  // expected in the record; empty for the 1040
    const char* lastName;     // expected in the record
    // Not the same numbering as returnType: the 1120S is return type 2 but filing type 8. The two
    // agree only for the 1040 (1) and the 1041 (5).
    int filingType;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TypeCase.
// Without it a failure would show the row as raw bytes.
void PrintTo(const TypeCase& row, std::ostream* out) { *out << row.name; }

// The empty strings are expectations as well: an entity must leave the last name empty, and the
// 1040 must leave the company name empty.
const TypeCase kTypes[] = {
    {"Individual1040", "1040", 1, "USWTPINFO", "TaxpayerLName", "TaxpayerSSN", "", "Young", 1},
    {"SCorporation1120S", "1120S", 2, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 8},
    {"Corporation1120", "1120", 3, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 7},
    {"Partnership1065", "1065", 4, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 6},
    {"Estate1041", "1041", 5, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 5},
    {"ExemptOrganization990", "990", 6, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 11},
};

class ClientRecFromModules : public ::testing::TestWithParam<TypeCase> {};

// The row's name becomes the end of the test's name, so it must be unique in the table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, ClientRecFromModules, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase>& row) { return std::string(row.param.name); });

// Nothing is saved here: the record is filled from the return while it is still open in the host
// that typed it. The saved file is covered by the SavedReturnRecord tests.
TEST_P(ClientRecFromModules, TheRecordCarriesTheReturnsNameNumberAddressAndContact)
{
    const TypeCase& row = GetParam();
    // The 1040 has its own file list; the other types are looked up by their form name. The false
    // goes with returns that have no state modules; the joint return below passes true and then
    // adds two states.
    const std::vector<std::string> files =
        row.returnType == 1 ? EndToEnd::Files1040(false) : EndToEnd::FederalFiles(row.type);
    EndToEnd::RealModuleHost modules(row.returnType, files);
    ASSERT_TRUE(modules.Loaded()) << row.type;
    const std::string path = modules.CreateReturnFile("Young.qa6");
    const bool individual = row.returnType == 1;
    // The field name comes from the row and the text from the return type, so the same call types
    // "Young" as a last name for the 1040 and "Young Widgets Inc" as an entity name for the rest.
    modules.Enter(row.infoForm, 1, row.nameField, individual ? "Young" : "Young Widgets Inc");
    modules.Enter(row.infoForm, 1, row.idField, individual ? "123-45-6789" : "12-3456789");
    modules.Enter(row.infoForm, 1, "Address", "1 Main St");
    modules.Enter(row.infoForm, 1, "City", "Springfield");
    modules.Enter(row.infoForm, 1, "State", "IL");
    modules.Enter(row.infoForm, 1, "Zip", "62701");
    modules.Enter(row.infoForm, 1, "Phone", "(555) 010-1000");
    modules.Enter(row.infoForm, 1, "Email", "young@example.com");

    const Tax::ClientRec record = FilledRecord(modules, path);
    EXPECT_EQ(record.getReturnType(), row.returnType);
    EXPECT_EQ(record.getFilingType(), row.filingType);
    EXPECT_EQ(record.getCompanyName(), row.companyName);
    EXPECT_EQ(record.getLastName(), row.lastName);
    EXPECT_EQ(record.getEinSsn(), individual ? "123-45-6789" : "12-3456789");
    EXPECT_EQ(record.getCity(), "Springfield");
    EXPECT_EQ(record.getState(), "IL");
    EXPECT_EQ(record.getZip(), "62701");
    EXPECT_EQ(record.getPhone1(), "(555) 010-1000");
    EXPECT_EQ(record.getEmail(), "young@example.com");
    EXPECT_EQ(record.getAddress1(), "1 Main St");
}

// A return of each type typed in, saved and opened again by another run:
// everything the client list keeps that the user types (names, numbers, the
// address at home or abroad, the contact, notes, the invoice) and what the
// practice writes into it (the statuses) reaches the record from the saved
// file.
struct Entry {
    // One value to type. No copy number is kept, because the loops below type each entry into copy
    // 1 of its form; a form that starts without a copy needs one added first.
    const char* form;
    const char* field;
    const char* text;
};

// The members after the entries are what the record must hold once the return is reopened. Rows
// are filled by position, here and in Entity, so the order matters: a swapped pair of strings
// would still compile.
struct SavedCase {
    const char* name;
    const char* type;
    int returnType;
    std::vector<Entry> entries;
    // Expected in the record.
    const char* companyName;
    const char* firstName;
    const char* middleInitial;
    const char* lastName;
    const char* address1;
    const char* address2;
    const char* address3;
    const char* state;
};

void PrintTo(const SavedCase& row, std::ostream* out) { *out << row.name; }

// Typed the same way into every return: the preparer's notes, the invoice
// and the two statuses the client manager writes.
const std::vector<Entry> kPracticeEntries = {
    {"USWPrepMnNm", "Notes", "Call after 5"},
    {"USWPREPBINV", "InvNum", "42"},
    {"USWPREPBINV", "InvDate", "02/01/2017"},
    {"USWPREPBINV", "Amount", "250"},
    {"USNamedValues", "ClientStatus", "2"},
    {"USNamedValues", "ClientPayStatus", "3"},
};

// The arguments are the names of the contact's fields, not their texts, because the 1041 calls
// them differently. A null middle means that the type has no such entry to type, and the record's
// middle initial is then expected to be empty. The address is filled in both its home and its
// foreign fields.
std::vector<Entry> EntityEntries(const char* first, const char* middle, const char* last)
{
    std::vector<Entry> entries = {
        {"USWBASICINFO", "EntityName", "Young Widgets Inc"},
        {"USWBASICINFO", "EIN", "12-3456789"},
        {"USWBASICINFO", "Address", "1 Main St"},
        {"USWBASICINFO", "Suite", "Suite 9"},
        {"USWBASICINFO", "City", "Toronto"},
        {"USWBASICINFO", "State", "IL"},
        {"USWBASICINFO", "Zip", "62701"},
        {"USWBASICINFO", "Country", "Canada"},
        {"USWBASICINFO", "Province", "Ontario"},
        {"USWBASICINFO", "ForeignZip", "M5V 2T6"},
        {"USWBASICINFO", "Phone", "(555) 010-1000"},
        {"USWBASICINFO", "Phone2", "(555) 010-2000"},
        {"USWBASICINFO", "Fax", "(555) 010-3000"},
        {"USWBASICINFO", "Email", "young@example.com"},
    };
    entries.push_back({"USWBASICINFO", first, "Lee"});
    if (middle) entries.push_back({"USWBASICINFO", middle, "Q"});
    entries.push_back({"USWBASICINFO", last, "Young"});
    return entries;
}

// For the entity types that share the Contact field names. The suite is expected on the third
// address line and the second stays empty. The 1041 can't use this helper, since its contact
// fields are named differently and it types no middle initial.
SavedCase Entity(const char* name, const char* type, int returnType)
{
    return {name, type, returnType, EntityEntries("ContactFName", "ContactMName", "ContactLName"), "Young Widgets Inc",
            "Lee", "Q", "Young", "1 Main St", "", "Suite 9", "IL"};
}

// The 1040 row expects its address put together differently from the entities: street "12 Main St"
// and apartment "4B" become "12 Main St Apt. 4B", and the second line is built from city, state
// and zip as "Toronto IL 62701", even though a foreign country is typed too.
const SavedCase kSaved[] = {
    {"Individual1040",
     "1040",
     1,
     {{"USWTPINFO", "TaxpayerFName", "Lee"},
      {"USWTPINFO", "TaxpayerMName", "Q"},
      {"USWTPINFO", "TaxpayerLName", "Young"},
      {"USWTPINFO", "TaxpayerSSN", "123-45-6789"},
      {"USWTPINFO", "TaxpayerOcc", "Teacher"},
      {"USWTPINFO", "Address", "12 Main St"},
      {"USWTPINFO", "Apt", "4B"},
      {"USWTPINFO", "City", "Toronto"},
      {"USWTPINFO", "State", "IL"},
      {"USWTPINFO", "Zip", "62701"},
      {"USWTPINFO", "Country", "Canada"},
      {"USWTPINFO", "Province", "Ontario"},
      {"USWTPINFO", "ForeignZip", "M5V 2T6"},
      {"USWTPINFO", "Phone", "(555) 010-1000"},
      {"USWTPINFO", "Phone2", "(555) 010-2000"},
      {"USWTPINFO", "Fax", "(555) 010-3000"},
      {"USWTPINFO", "Email", "young@example.com"}},
     "",
     "Lee",
     "Q",
     "Young",
     "12 Main St Apt. 4B",
     "Toronto IL 62701",
     "",
     "IL"},
    Entity("SCorporation1120S", "1120S", 2),
    Entity("Corporation1120", "1120", 3),
    Entity("Partnership1065", "1065", 4),
    {"Estate1041", "1041", 5, EntityEntries("FidFirst", nullptr, "FidLast"), "Young Widgets Inc", "Lee", "", "Young",
     "1 Main St", "", "Suite 9", "IL"},
    Entity("ExemptOrganization990", "990", 6),
};

// Used by the TEST_P case only. The plain TEST cases further down share the name but derive from
// GoogleTest's own base class, and the parameterized ones run under the "Types/" prefix, so the
// two groups don't clash.
class SavedReturnRecord : public ::testing::TestWithParam<SavedCase> {};

INSTANTIATE_TEST_SUITE_P(Types, SavedReturnRecord, ::testing::ValuesIn(kSaved),
                         [](const ::testing::TestParamInfo<SavedCase>& row) { return std::string(row.param.name); });

// Two hosts take turns: the first types, saves and is destroyed, the second opens the file. Only
// the path passes between them, so a value can reach the record only through the saved file.
TEST_P(SavedReturnRecord, TheReopenedReturnFillsTheRecordsNamedMembers)
{
    const SavedCase& row = GetParam();
    const bool individual = row.returnType == 1;
    const std::vector<std::string> files =
        individual ? EndToEnd::Files1040(false) : EndToEnd::FederalFiles(row.type);
    std::string path;
    {
        EndToEnd::RealModuleHost modules(row.returnType, files);
        ASSERT_TRUE(modules.Loaded()) << row.type;
        path = modules.CreateReturnFile("Young.qa6");
        for (const Entry& entry : row.entries) modules.Enter(entry.form, 1, entry.field, entry.text);
        // The notes go into copy 1 of this form, so the copy has to exist before the practice
        // entries are typed.
        ASSERT_EQ(1, modules.AddFederalCopy("USWPrepMnNm"));
        // Every preparer's return holds its invoice.
        IFormManager* forms = modules.host.GetFederalModule()->GetFormManager();
        // The invoice form gets no added copy. The check proves that exactly one is already there,
        // which the next loop types into.
        ASSERT_EQ(1, forms->GetCopyCount(forms->GetFormId("USWPREPBINV")));
        for (const Entry& entry : kPracticeEntries) modules.Enter(entry.form, 1, entry.field, entry.text);
        // An assertion rather than an expectation, because after a failed save the rest of the
        // test would have nothing to read.
        ASSERT_TRUE(modules.SaveAndClose());
    }
    EndToEnd::RealModuleHost modules(row.returnType, files);
    // Nothing is typed into this second host; its forms are set up and then filled from the file
    // alone.
    ASSERT_EQ(1, modules.host.InitModuleForms());
    ASSERT_EQ(1, modules.Open(path));

    const Tax::ClientRec record = FilledRecord(modules, path);
    EXPECT_EQ(record.getCompanyName(), row.companyName);
    EXPECT_EQ(record.getFirstName(), row.firstName);
    EXPECT_EQ(record.getMiddleInitial(), row.middleInitial);
    EXPECT_EQ(record.getLastName(), row.lastName);
    EXPECT_EQ(record.getEinSsn(), individual ? "123-45-6789" : "12-3456789");
    // Only the 1040 row types an occupation and an apartment, so both must be empty for the
    // entities.
    EXPECT_EQ(record.getOccupation(), individual ? "Teacher" : "");
    EXPECT_EQ(record.getAddress1(), row.address1);
    EXPECT_EQ(record.getAddress2(), row.address2);
    EXPECT_EQ(record.getAddress3(), row.address3);
    EXPECT_EQ(record.getAptNo(), individual ? "4B" : "");
    EXPECT_EQ(record.getCity(), "Toronto");
    // The state stays "IL" beside the country "Canada": home and foreign address are kept side by
    // side, as are the zip "62701" and the foreign zip "M5V 2T6".
    EXPECT_EQ(record.getState(), row.state);
    EXPECT_EQ(record.getZip(), "62701");
    EXPECT_EQ(record.getForeignCountry(), "Canada");
    EXPECT_EQ(record.getForeignProvince(), "Ontario");
    EXPECT_EQ(record.getForeignZip(), "M5V 2T6");
    EXPECT_EQ(record.getPhone1(), "(555) 010-1000");
    EXPECT_EQ(record.getPhone2(), "(555) 010-2000");
    EXPECT_EQ(record.getFax(), "(555) 010-3000");
    EXPECT_EQ(record.getEmail(), "young@example.com");
    EXPECT_EQ(record.getNotes(), "Call after 5");
    EXPECT_EQ(record.getInvoiceNumber(), 42);
    // TaxDate takes its first two numbers in the opposite order to the typed text: "02/01/2017" is
    // TaxDate(1, 2, 2017).
    EXPECT_EQ(record.getDateInvoiceDelivered(), TaxDate(1, 2, 2017));
    // Amounts in the record are in cents, so the typed 250 becomes 25000.
    EXPECT_EQ(record.getCurrentYearGrossBilling(), 25000);
    // These are the typed ids 2 and 3, which NoPractice hands back as they are.
    EXPECT_EQ(record.getReturnStatusID(), 2);
    EXPECT_EQ(record.getPayStatusID(), 3);
    EXPECT_EQ(record.getReturnType(), row.returnType);
}

// A joint 1040 with two states, saved and opened again: the spouse, the
// ages at the end of 2016, the filing data and the figures the list and the
// practice's reports count.
//   AGI                 wages 60,000                           = 60,000
//   standard deduction  joint, 2016                            = 12,600
//   exemptions          two, 2016                              =  8,100
//   taxable income                                             = 39,300 (15 % row: bracket 2)
//   tax, Tax Table row 39,300-39,350, joint: 1,855 + 15 % of 20,775 = 4,971
//   refund              5,000 withheld - 4,971                 =     29
TEST(SavedReturnRecord, AJointReturnCarriesTheSpouseTheFiguresAndEachStatesRefundOrOwed)
{
    std::string path;
    {
        EndToEnd::RealModuleHost modules(1, EndToEnd::Files1040(true));
        ASSERT_TRUE(modules.Loaded());
        path = modules.CreateReturnFile("Young.qa6");
        ASSERT_EQ(1, modules.host.InitModuleForms());
        // The list is a temporary, but the range-based loop keeps it alive until the last entry is
        // typed.
        for (const Entry& entry : std::vector<Entry>{{"USWTPINFO", "FilingStatus", "Married filing jointly"},
                                                     {"USWTPINFO", "TaxpayerFName", "Lee"},
                                                     {"USWTPINFO", "TaxpayerLName", "Young"},
                                                     {"USWTPINFO", "TaxpayerDOB", "04/12/1970"},
                                                     {"USWTPINFO", "SpouseFName", "Pat"},
                                                     {"USWTPINFO", "SpouseMName", "R"},
                                                     {"USWTPINFO", "SpouseLName", "Young"},
                                                     {"USWTPINFO", "SpouseSSN", "987-65-4321"},
                                                     {"USWTPINFO", "SpouseDOB", "01/02/1972"},
                                                     {"USWTPINFO", "SpouseOcc", "Nurse"},
                                                     {"USWTPINFO", "State", "CA"}})
            modules.Enter(entry.form, 1, entry.field, entry.text);
        // The wage form starts from an added copy, whose number 1 is the one typed into below.
        ASSERT_EQ(1, modules.AddFederalCopy("USDW2"));
        modules.Enter("USDW2", 1, "Wages", "60000");
        modules.Enter("USDW2", 1, "FedWH", "5000");
        // Both states are added before the save, so the file has to bring them back; the second
        // host adds none itself.
        ASSERT_EQ(1, modules.host.AddModule("CA"));
        ASSERT_EQ(1, modules.host.AddModule("NY"));
        ASSERT_TRUE(modules.SaveAndClose());
    }
    // The same file list as in the first run, so that the state modules are at hand when the
    // return is opened.
    EndToEnd::RealModuleHost modules(1, EndToEnd::Files1040(true));
    ASSERT_EQ(1, modules.host.InitModuleForms());
    ASSERT_EQ(1, modules.Open(path));

    const Tax::ClientRec record = FilledRecord(modules, path);
    // The typed "Married filing jointly" is kept as the number 2. The filing type is still 1, as
    // for the single 1040 in kTypes.
    EXPECT_EQ(record.getFilingStatus(), 2);
    EXPECT_EQ(record.getFilingType(), 1);
    EXPECT_EQ(record.getSpouseFirstName(), "Pat");
    EXPECT_EQ(record.getSpouseMiddleInitial(), "R");
    EXPECT_EQ(record.getSpouseLastName(), "Young");
    EXPECT_EQ(record.getSpouseEinSsn(), "987-65-4321");
    EXPECT_EQ(record.getSpouseOccupation(), "Nurse");
    EXPECT_EQ(record.getDateOfBirth(), "04/12/1970");
    EXPECT_EQ(record.getSpouseDateOfBirth(), "01/02/1972");
    // Both birthdays have passed by the end of 2016, so the ages are plain differences: 2016 -
    // 1970 = 46 and 2016 - 1972 = 44.
    EXPECT_EQ(record.getTaxpayerAge(), 46u);
    EXPECT_EQ(record.getSpouseAge(), 44u);
    // In cents: 60,000 dollars of wages are 6000000.
    EXPECT_EQ(record.getAgi(), 6000000);
    EXPECT_EQ(record.getTaxBracket(), 2);
    EXPECT_FALSE(record.getItemizedDeductions());
    EXPECT_FALSE(record.getUsedCapitalGainsTaxRates());
    EXPECT_FALSE(record.getSelfEmploymentClient());
    EXPECT_FALSE(record.getDepreciation());
    // The refund of 29 dollars is 2900 cents. Refund and balance due are separate amounts, so the
    // second is 0 here, and the text form shows the same figure in dollars.
    EXPECT_EQ(record.getRefundAmount(), 2900);
    EXPECT_EQ(record.getBalanceDue(), 0);
    EXPECT_EQ(record.getRefund(), "$29.00");

    // Each state's own figure, summed: the last active state counts too.
    const std::int64_t california = modules.host.FindModule("CA")->GetNamedAmount("RefundOwe");
    const std::int64_t newYork = modules.host.FindModule("NY")->GetNamedAmount("RefundOwe");
    // With a zero here, a sum that left out New York would still match and the check below would
    // prove nothing.
    ASSERT_NE(newYork, 0);
    const std::int64_t states = california + newYork;
    EXPECT_EQ(record.getStateRefundAmount(), states);
    EXPECT_EQ(record.getStateRefund(), Tax::FormatRefundOweText(states));
}

// What the modules work out for the practice's reports: a Schedule C makes a
// self-employment client with its net profit, state and local taxes above
// the standard deduction itemize, a long-term sale is taxed at the capital
// gain rates, and a depreciation worksheet marks the return.
TEST(SavedReturnRecord, TheModulesMarkSelfEmploymentItemizingGainRatesAndDepreciation)
{
    {
        // This part fills the record from the open return, without saving. The block ends this
        // host before the 990 gets its own.
        EndToEnd::RealModuleHost modules(1, EndToEnd::Files1040(false));
        ASSERT_TRUE(modules.Loaded());
        const std::string path = modules.CreateReturnFile("Young.qa6");
        ASSERT_EQ(1, modules.host.InitModuleForms());
        modules.Enter("USWTPINFO", 1, "FilingStatus", "Single");
        modules.Enter("USWTPINFO", 1, "TaxpayerLName", "Young");
        ASSERT_EQ(1, modules.AddFederalCopy("USDW2"));
        modules.Enter("USDW2", 1, "Wages", "50000");
        ASSERT_EQ(1, modules.AddFederalCopy("USSCHC"));
        // 20,000 of receipts less 5,000 of expenses leaves 15,000 dollars, checked below as
        // 1500000 cents.
        modules.Enter("USSCHC", 1, "GrossReceipts", "20000");
        modules.Enter("USSCHC", 1, "Expenses", "5000");
        ASSERT_EQ(1, modules.AddFederalCopy("USSCHA"));
        // 7,000 is more than the 6,300 standard deduction of a single filer for 2016, so itemizing
        // wins. A figure below that would turn the itemizing check false.
        modules.Enter("USSCHA", 1, "StateLocalTax", "7000");
        ASSERT_EQ(1, modules.AddFederalCopy("USDCapGain"));
        // Held from 2010 to 2016, well over a year, so the gain of 10,000 - 4,000 = 6,000 is
        // long-term. Dates less than a year apart would lose the gain rates.
        modules.Enter("USDCapGain", 1, "ACQUIRED", "01/04/2010");
        modules.Enter("USDCapGain", 1, "SOLD", "03/04/2016");
        modules.Enter("USDCapGain", 1, "SALES", "10000");
        modules.Enter("USDCapGain", 1, "BASIS", "4000");

        const Tax::ClientRec record = FilledRecord(modules, path);
        EXPECT_TRUE(record.getSelfEmploymentClient());
        EXPECT_EQ(record.getSelfEmployment(), 1500000) << "the net profit, line 12";
        EXPECT_TRUE(record.getItemizedDeductions());
        EXPECT_TRUE(record.getUsedCapitalGainsTaxRates());
        // A Schedule C alone must not mark depreciation; this return has no depreciation
        // worksheet.
        EXPECT_FALSE(record.getDepreciation());
    }
    EndToEnd::RealModuleHost modules(6, EndToEnd::FederalFiles("990"));
    ASSERT_TRUE(modules.Loaded());
    const std::string path = modules.CreateReturnFile("Young.qa6");
    modules.Enter("USWBASICINFO", 1, "EntityName", "Young Foundation");
    // Taken before the forms are added, as the starting point: the same open return is read again
    // below, so the change to true comes from what is added and typed in between.
    EXPECT_FALSE(FilledRecord(modules, path).getDepreciation());
    ASSERT_EQ(1, modules.AddFederalCopy("USF4562"));
    ASSERT_EQ(1, modules.AddFederalCopy("USWDEPR"));
    modules.Enter("USWDEPR", 1, "ASSETNAME", "Van");
    EXPECT_TRUE(FilledRecord(modules, path).getDepreciation());
}

}  // namespace
