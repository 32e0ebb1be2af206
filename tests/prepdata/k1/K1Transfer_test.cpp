// The K-1 exchange on the built modules: a partnership's two partner K-1s
// exported into the local store, and K-1s imported into a partner's 1040,
// imported again over the user's changes, and refused where they cannot go.
#include "imports/k1/K1Transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "prepdata/k1/K1DataLocal.h"
#include "store/refund/RefundChangeEvent.h"
#include "store/refund/RefundChangeRecord.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using Tax::K1DataLocal;
using Tax::K1FieldMap;
using Tax::K1Key;
using Tax::K1Transfer;

// The store finds K-1s by the exact SSN text, so the forms and the seeded records share these
// constants.
constexpr const char* kTaxpayer = "111-11-1111";
constexpr const char* kSpouse = "222-22-2222";
constexpr const char* kEin = "98-7654321";

class K1TransferTest : public PrepDataTest::PrepDataFolder {
protected:
    // The transfer takes over a store of its own on the file in the test's folder. Exports need
    // kWrite, imports kRead. Dropping the transfer also ends its store, which has to happen before
    // Seed or another store opens the same file for writing.
    std::unique_ptr<K1Transfer> Transfer(int mode)
    {
        return std::make_unique<K1Transfer>(std::make_unique<K1DataLocal>(mode, "test"));
    }

    // Counts the child copies under one parent copy, with positions from 1. A parent that does not
    // exist gives -1, so it cannot be mistaken for a parent without children.
    static int ChildCount(EndToEnd::RealModuleHost& module, const char* parentForm, int position, const char* childForm)
    {
        IFormManager* forms = module.host.GetFederalModule()->GetFormManager();
        ICalcForm* parent = forms->GetFormCopyAt(forms->GetFormId(parentForm), position);
        return parent != nullptr ? forms->GetChildCopiesOf(parent, forms->GetFormId(childForm)) : -1;
    }

    static int CopyCount(EndToEnd::RealModuleHost& module, const char* form)
    {
        IFormManager* forms = module.host.GetFederalModule()->GetFormManager();
        return forms->GetCopyCount(forms->GetFormId(form));
    }

    // Puts a K-1 into the store directly, without running an export, so the import tests choose
    // the exact field texts. Seeding the same key again replaces the K-1, fields included.
    void Seed(const K1Key& key, const std::string& name, const K1FieldMap& fields)
    {
        K1DataLocal store(K1DataLocal::kWrite, "test");
        ASSERT_TRUE(store.saveK1Import(key, name));
        ASSERT_TRUE(store.saveK1ImportData(key, fields));
        ASSERT_TRUE(store.Commit());
    }
};

// A partnership with two partners (60% and 40%), a K-1 without an
// identifying number and one to a partner that is a company (an employer
// number). The numbers are typed where the interview asks for them, the
// partner's identifying number.
class K1ExportTest : public K1TransferTest {
protected:
    // The base sets up the folder first. A failed ASSERT in SetUp keeps the test body from running
    // on a return that did not load.
    void SetUp() override
    {
        K1TransferTest::SetUp();
        ASSERT_TRUE(partnership.Loaded());
        partnership.Enter("USWBASICINFO", 1, "EntityName", "ABC Partners");
        partnership.Enter("USWBASICINFO", 1, "EIN", kEin);
        // Together with the shares below these give round amounts: of 1,000 interest the partners
        // get 600 and 400, and of 500 real estate income the first gets 300.
        partnership.Enter("USF1065", 1, "KInterest", "1000");
        partnership.Enter("USSchK", 1, "RealEstate", "500");
        // The second number is typed without dashes, the third is left out and the fourth has its
        // dash after two digits, as an employer number is written. The last two have no share, so
        // the first two still add up to 100%.
        for (const auto& [number, share] : {std::pair{kTaxpayer, "60"}, std::pair{"333333333", "40"}, std::pair{"", "0"},
                                             std::pair{"12-3456789", "0"}}) {
            const int at = partnership.AddFederalCopy("USSCHK1");
            partnership.Enter("USSCHK1", at, "Partner", at == 3 ? "Pat Nobody" : "Partner");
            // For the K-1 without a number the field is left alone, not filled with an empty text.
            if (*number != '\0') partnership.Enter("USSCHK1", at, "OwnerId", number);
            partnership.Enter("USSCHK1", at, "StockOwnership", share);
        }
        // The amounts and SSNs of the K-1s are worked out from the entries above, so they have to
        // be calculated before a test reads or exports them.
        partnership.host.GetFederalModule()->GetFormManager()->RecalculateAll();
    }

    EndToEnd::RealModuleHost partnership{4, EndToEnd::FederalFiles("1065")};
};

TEST_F(K1ExportTest, EachPartnersK1IsStoredWithItsShare)
{
    // The second pass, with a fresh transfer over the file the first one wrote, has to replace the
    // records and not add to them.
    for (int pass = 0; pass < 2; ++pass) {
        auto transfer = Transfer(K1DataLocal::kWrite);
        ASSERT_EQ(1, transfer->ExportFile(&partnership.host, 4)) << transfer->GetErrorText();
        EXPECT_EQ("", transfer->GetErrorText());
    }
    // The export leaves no USWK1SuppInfo copy behind in the partnership's return, under any of the
    // four K-1s.
    for (const char* form : {"USSCHK1"})
        for (int at = 1; at <= 4; ++at) EXPECT_EQ(0, ChildCount(partnership, form, at, "USWK1SuppInfo")) << at;

    K1DataLocal store(K1DataLocal::kRead, "test");
    std::vector<K1Key> keys;
    ASSERT_TRUE(store.getK1ImportList(5, kTaxpayer, keys));
    ASSERT_EQ(1u, keys.size()) << "exporting twice keeps one record per K-1";
    EXPECT_EQ(K1Key(1, kTaxpayer, kEin), keys[0]);
    // Typed as 333333333, stored with its dashes. A 1040 that asks with 333-33-3333 would not find
    // it otherwise.
    ASSERT_TRUE(store.getK1ImportList(1, "333-33-3333", keys));
    EXPECT_FALSE(store.getK1ImportList(5, "", keys)) << "the K-1 without an SSN is not exported";
    EXPECT_FALSE(store.getK1ImportList(5, "12-3456789", keys)) << "nor the company's";

    std::string name;
    ASSERT_TRUE(store.getK1Import(K1Key(1, kTaxpayer, kEin), name));
    EXPECT_EQ("ABC Partners", name);
    K1FieldMap fields;
    ASSERT_TRUE(store.getK1ImportData(K1Key(1, kTaxpayer, kEin), fields));
    EXPECT_EQ("ABC Partners", fields["USSchK1.CoName"]);
    EXPECT_EQ(kTaxpayer, fields["USSchK1.SSN"]);
    // 60% of the 1,000 interest, in whole dollars as the K-1 form holds it.
    EXPECT_EQ("600", fields["USSchK1.Interest"]);
    EXPECT_EQ("300.00", fields["USWPartK1Rent.RealEstate_0"]) << "the worksheet keeps cents";
    EXPECT_EQ("ABC Partners", fields["USWPartK1Rent.ActName_0"]);
    // rfind with position 0 matches at the start alone, so this counts names that begin with the
    // worksheet's prefix.
    const auto rentalEntries = std::count_if(fields.begin(), fields.end(), [](const auto& entry) {
        return entry.first.rfind("USWPartK1Rent.", 0) == 0;
    });
    EXPECT_EQ(3, rentalEntries) << "the filled row only: empty rows are not written";
    // The map is used again; reading the second K-1 replaces what the first one left in it.
    ASSERT_TRUE(store.getK1ImportData(K1Key(1, "333-33-3333", kEin), fields));
    EXPECT_EQ("400", fields["USSchK1.Interest"]);
}

// The partner's identifying number is the one number: the K-1's SSN is made
// from it (dashed as an SSN is written), and a K-1 the exchange cannot send
// says why, on the K-1 and in the partnership's basic information.
TEST_F(K1ExportTest, TheIdentifyingNumberIsSentAndAnUnsentK1IsNamed)
{
    EXPECT_EQ(kTaxpayer, partnership.Read("USSCHK1", 1, "SSN"));
    EXPECT_EQ("333-33-3333", partnership.Read("USSCHK1", 2, "SSN"));
    // Both 333333333 and 12-3456789 have nine digits, so the digits alone do not decide. The dash
    // after the second digit marks an employer number, and the K-1's SSN stays empty.
    EXPECT_EQ("", partnership.Read("USSCHK1", 4, "SSN"));
    EXPECT_EQ("", partnership.Read("USSCHK1", 1, "ExportNote"));
    EXPECT_EQ("Not sent to the owner's return: no identifying number", partnership.Read("USSCHK1", 3, "ExportNote"));
    // The partnership's note gathers the unsent K-1s in the order of their copies, each as the
    // partner's name with the reason in parentheses, joined by semicolons.
    EXPECT_EQ("Pat Nobody (no identifying number); Partner (the identifying number is not a social security number)",
              partnership.Read("USWBASICINFO", 1, "K1NotSent"));
    {
        auto transfer = Transfer(K1DataLocal::kWrite);
        // K-1s that cannot be sent do not fail the export: it answers 1 and stores the other two.
        // The notes are what tells the user about the rest.
        ASSERT_EQ(1, transfer->ExportFile(&partnership.host, 4)) << transfer->GetErrorText();
    }
    K1DataLocal store(K1DataLocal::kRead, "test");
    std::vector<K1Key> keys;
    EXPECT_TRUE(store.getK1ImportList(1, "333-33-3333", keys));
}

TEST_F(K1ExportTest, FailuresAreNamed)
{
    // A store whose file is not a data file takes nothing.
    {
        std::ofstream out(dir / "K1Import16.dat", std::ios::binary);
        out << "damaged";
    }
    auto transfer = Transfer(K1DataLocal::kWrite);
    // The store could not open the damaged file, and the transfer learns of it when it saves. The
    // export then answers 0 and gives a text for the user.
    EXPECT_EQ(0, transfer->ExportFile(&partnership.host, 4));
    EXPECT_NE(std::string::npos, transfer->GetErrorText().find("could not be stored")) << transfer->GetErrorText();
    // A failed export has to leave the return as clear of supporting copies as a successful one.
    EXPECT_EQ(0, ChildCount(partnership, "USSCHK1", 1, "USWK1SuppInfo"));

    // The return type passed in decides, even though the host holds a partnership. The same
    // transfer is used again, and its text now gives the new reason.
    EXPECT_EQ(0, transfer->ExportFile(&partnership.host, 1));
    EXPECT_NE(std::string::npos, transfer->GetErrorText().find("Non 1065/1120S/1041")) << transfer->GetErrorText();
}

class K1ImportTest : public K1TransferTest {
protected:
    void SetUp() override
    {
        K1TransferTest::SetUp();
        ASSERT_TRUE(individual.Loaded());
        individual.Enter("USWTPINFO", 1, "TaxpayerSSN", kTaxpayer);
        individual.Enter("USWTPINFO", 1, "SpouseSSN", kSpouse);
        // The rental rows have gaps on purpose: row 0 holds a zero written as 000, rows 3 and 7
        // hold amounts, one of them negative. The import has to skip the first and keep the cents
        // and the sign of the others.
        Seed(partner, "ABC Partners",
             {{"USSchK1.CoName", "ABC Partners"}, {"USSchK1.EIN", kEin}, {"USSchK1.SSN", kTaxpayer},
              {"USSchK1.Ordinary", "1234.56"}, {"USSchK1.Interest", "10.05"},
              {"USWPartK1Rent.RealEstate_0", "000"}, {"USWPartK1Rent.RealEstate_3", "300.25"},
              {"USWPartK1Rent.ActName_3", "Elm St duplex"}, {"USWPartK1Rent.RealEstate_7", "-20.10"}});
        // An estate's name is stored as TrustName, not CoName, and this K-1 belongs to the spouse.
        Seed(estate, "Estate of Lee",
             {{"USSchK1.TrustName", "Estate of Lee"}, {"USSchK1.EIN", "11-1111111"}, {"USSchK1.SSN", kSpouse},
              {"USSchK1.Interest", "99.99"}});
    }

    const K1Key partner{1, kTaxpayer, kEin};
    const K1Key estate{3, kSpouse, "11-1111111"};
    EndToEnd::RealModuleHost individual{1, EndToEnd::FederalFiles("1040")};
};

TEST_F(K1ImportTest, ChosenK1sFillTheK1FormsWithTheirCents)
{
    auto transfer = Transfer(K1DataLocal::kRead);
    // Takes both SSNs from the return and asks the store for each. The list it leaves is what the
    // indexes given to ImportSelected refer to, so it has to be loaded first.
    ASSERT_TRUE(transfer->LoadK1List(&individual.host, 5));
    EXPECT_EQ((std::vector<K1Key>{partner, estate}), transfer->GetK1Keys()) << "the taxpayer's first";
    EXPECT_EQ((std::vector<std::string>{"ABC Partners", "Estate of Lee"}), transfer->GetCompanyNames());

    // Each number is a place in GetK1Keys(), here both K-1s, and each one is followed by a comma.
    ASSERT_TRUE(transfer->ImportSelected(&individual.host, "0,1,")) << transfer->GetErrorText();
    EXPECT_EQ("", transfer->GetErrorText());
    ASSERT_EQ(1, CopyCount(individual, "USDPARTK1"));
    EXPECT_EQ("ABC Partners", individual.Read("USDPARTK1", 1, "PartName"));
    EXPECT_EQ(kEin, individual.Read("USDPARTK1", 1, "EIN"));
    EXPECT_EQ("1234.56", individual.Read("USDPARTK1", 1, "Ordinary"));
    EXPECT_EQ("10.05", individual.Read("USDPARTK1", 1, "Interest"));
    // The K-1's SSN is compared with the two on the return to mark whose it is: the partnership
    // K-1 gets Taxpayer, the estate's gets Spouse.
    EXPECT_EQ("X", individual.Read("USDPARTK1", 1, "Taxpayer"));
    EXPECT_EQ(2, ChildCount(individual, "USDPARTK1", 1, "USWPartK1Rent")) << "rows 3 and 7; 000 makes none";
    // Worksheet copies are numbered without the gaps of the stored rows, so row 3 becomes copy 1
    // and row 7 becomes copy 2.
    EXPECT_EQ("300.25", individual.Read("USWPartK1Rent", 1, "RealEstate"));
    EXPECT_EQ("Elm St duplex", individual.Read("USWPartK1Rent", 1, "ActName"));
    EXPECT_EQ("-20.10", individual.Read("USWPartK1Rent", 2, "RealEstate"));
    ASSERT_EQ(1, CopyCount(individual, "USDESTK1"));
    EXPECT_EQ("X", individual.Read("USDESTK1", 1, "Spouse"));
    EXPECT_EQ("99.99", individual.Read("USDESTK1", 1, "Interest"));
    // The partner is taxed on his share: box 1 on Schedule E and line 17
    // (1,234.56 -> 1,235), the interest of both K-1s on line 8a (10.05 +
    // 99.99 = 110.04 -> 110).
    EXPECT_EQ("1235", individual.Read("USF1040", 1, "SchedE"));
    EXPECT_EQ("110", individual.Read("USF1040", 1, "TaxInt"));
}

// The partner's return found its K-1s by an SSN typed without its dashes.
TEST_F(K1ImportTest, AnSsnTypedWithoutDashesFindsItsK1s)
{
    // Replaces the dashed number from SetUp. The store compares SSNs as exact text, so the
    // transfer has to put the dashes in before it asks.
    individual.Enter("USWTPINFO", 1, "TaxpayerSSN", "111111111");
    auto transfer = Transfer(K1DataLocal::kRead);
    ASSERT_TRUE(transfer->LoadK1List(&individual.host, 5));
    EXPECT_EQ((std::vector<K1Key>{partner, estate}), transfer->GetK1Keys());
}

// The refund history tells the K-1 import apart from the user's edits: one
// event per K-1 copy filled, naming the copy.
TEST_F(K1ImportTest, TheRefundHistoryNamesEachImportedK1)
{
    // A new return (its federal module active, as the history measures it)
    // of a taxpayer with wages, whose partnership paid enough interest to
    // move the refund.
    ASSERT_EQ(1, individual.host.InitModuleForms());
    individual.Enter("USWTPINFO", 1, "TaxpayerSSN", kTaxpayer);
    individual.Enter("USDW2", individual.AddFederalCopy("USDW2"), "Wages", "40000");
    // Replaces the partner K-1 from SetUp with one that holds interest alone, 5,000 of it.
    Seed(partner, "ABC Partners",
         {{"USSchK1.CoName", "ABC Partners"}, {"USSchK1.EIN", kEin}, {"USSchK1.SSN", kTaxpayer},
          {"USSchK1.Interest", "5000.00"}});
    auto transfer = Transfer(K1DataLocal::kRead);
    ASSERT_TRUE(transfer->LoadK1List(&individual.host, 5));
    // Taken after the wages and the SSN are entered and right before the import, so the change it
    // measures is the import's.
    individual.host.SetRefundSnapshot(new RefundSnapshot(&individual.host));
    ASSERT_TRUE(transfer->ImportSelected(&individual.host, "0,")) << transfer->GetErrorText();
    ASSERT_NE(individual.host.GetRefundSnapshot(), nullptr);
    const std::vector<RefundChangeRecord>& history = individual.host.GetRefundSnapshot()->GetHistory();
    std::vector<RefundChangeRecord> imports;
    // Other events may stand in the history too; just the imports are counted, and one filled copy
    // must give exactly one.
    std::copy_if(history.begin(), history.end(), std::back_inserter(imports),
                 [](const RefundChangeRecord& each) { return each.type == RefundChangeK1Import; });
    ASSERT_EQ(1u, imports.size());
    const RefundChangeRecord& event = imports.front();
    EXPECT_EQ(history.back().type, RefundChangeK1Import) << "the import's is the newest event";
    EXPECT_EQ(0, std::string(event.description).rfind("K-1 Import - ", 0)) << std::string(event.description);
    // The text has to go on after the prefix, or the user could not tell which K-1 moved the
    // refund.
    EXPECT_GT(event.description.size(), std::string("K-1 Import - ").size()) << "the copy is named";
    EXPECT_EQ("USDPARTK1", std::string(event.formName));
    EXPECT_EQ(1, event.formCopyID);
}

TEST_F(K1ImportTest, ImportingAgainRefreshesAndKeepsTheKeptFields)
{
    {
        // This transfer ends with the block, so its store is gone before Seed writes to the file.
        auto transfer = Transfer(K1DataLocal::kRead);
        ASSERT_TRUE(transfer->LoadK1List(&individual.host, 1));
        ASSERT_TRUE(transfer->ImportSelected(&individual.host, "0,"));
    }
    // Three changes by the user. The name and address have to survive the next import, while the
    // amount has to give way to the partnership's.
    individual.Enter("USDPARTK1", 1, "PartName", "ABC (the partner's name)");
    individual.Enter("USDPARTK1", 1, "PartAdd", "1 Main St");
    individual.Enter("USDPARTK1", 1, "Ordinary", "1");
    // The new K-1 has another Ordinary amount and lacks Interest and rental row 7, so the import
    // has to change one value and take two things away.
    Seed(partner, "ABC Partners",
         {{"USSchK1.CoName", "ABC Partners"}, {"USSchK1.EIN", kEin}, {"USSchK1.SSN", kTaxpayer},
          {"USSchK1.Ordinary", "2000.50"}, {"USWPartK1Rent.RealEstate_3", "300.25"}});

    auto transfer = Transfer(K1DataLocal::kRead);
    // Filter 4 where the first import used 1. The K-1 is the same, so it must land on the copy
    // already there.
    ASSERT_TRUE(transfer->LoadK1List(&individual.host, 4));
    ASSERT_TRUE(transfer->ImportSelected(&individual.host, "0,")) << transfer->GetErrorText();
    ASSERT_EQ(1, CopyCount(individual, "USDPARTK1")) << "found again by SSN and EIN";
    EXPECT_EQ("ABC (the partner's name)", individual.Read("USDPARTK1", 1, "PartName"));
    EXPECT_EQ("1 Main St", individual.Read("USDPARTK1", 1, "PartAdd"));
    EXPECT_EQ("2000.50", individual.Read("USDPARTK1", 1, "Ordinary"));
    EXPECT_EQ("", individual.Read("USDPARTK1", 1, "Interest")) << "cleared: the K-1 no longer has it";
    // The first import made two worksheet copies. Adding to them would give three; rebuilding from
    // the one row left gives one.
    EXPECT_EQ(1, ChildCount(individual, "USDPARTK1", 1, "USWPartK1Rent")) << "rebuilt, not added to";
}

TEST_F(K1ImportTest, NothingForTheseSsnsIsSaid)
{
    // An SSN the store does not hold and no spouse, so neither lookup can find a K-1.
    individual.Enter("USWTPINFO", 1, "TaxpayerSSN", "123-45-6789");
    individual.Enter("USWTPINFO", 1, "SpouseSSN", "");
    auto transfer = Transfer(K1DataLocal::kRead);
    EXPECT_FALSE(transfer->LoadK1List(&individual.host, 5));
    EXPECT_EQ(K1Transfer::kNoK1ForSsn, transfer->GetErrorText());
    EXPECT_TRUE(transfer->GetK1Keys().empty());
}

TEST_F(K1ImportTest, ConditionsAskTheStoreWithoutMakingAFile)
{
    EXPECT_TRUE(Tax::HasK1SSN(&individual.host, 5));
    EXPECT_TRUE(Tax::HasK1SSN(&individual.host, 4)) << "the taxpayer's partnership K-1";
    EXPECT_TRUE(Tax::HasK1SSN(&individual.host, 3)) << "the spouse's estate K-1";
    individual.Enter("USWTPINFO", 1, "SpouseSSN", "");
    // The estate K-1 is still in the file, but with the spouse's SSN gone nothing on the return
    // asks for it.
    EXPECT_FALSE(Tax::HasK1SSN(&individual.host, 3));

    // A store opened for reading would make the file here. Merely asking a condition must not, so
    // it answers false and leaves the folder empty.
    std::filesystem::remove(dir / "K1Import16.dat");
    EXPECT_FALSE(Tax::HasK1SSN(&individual.host, 5));
    EXPECT_FALSE(std::filesystem::exists(dir / "K1Import16.dat"));
}

TEST(K1ImportChecks, OnlyListedRowsUpToTheFirstGap)
{
    struct Case {
        const char* name;
        const char* checks;
        std::vector<int> selected;
    };
    // With three rows listed, the valid indexes are 0 to 2. A number outside them is skipped and
    // reading goes on, so -1,2, still gives 2 and 1,7, gives 1. An empty entry ends the list: in
    // 0,,2 the 2 is not reached.
    for (const Case& c : {Case{"first and third", "0,2,", {0, 2}}, Case{"a gap ends the list", "0,,2", {0}},
                          Case{"beyond the list", "1,7,", {1}}, Case{"negative", "-1,2,", {2}},
                          Case{"nothing", "", {}}})
        EXPECT_EQ(c.selected, K1Transfer::ParseChecks(c.checks, 3)) << c.name;
}

}  // namespace
