// The practice summary over a small practice: what each client counts in,
// the preparer section only for several preparers, the credit totals, and
// the report read from the practice's installed client list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/constants/ReportIds.h"
#include "modules/host/CTaxModuleManager.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/services/ClientList.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "reports/clients/ClientLists.h"
#include "reports/core/ReportEntries.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace ReportId = Reports::ReportId;

namespace {

using Tax::ClientRec;

// The first name is the same for all, so the display names, such as "A Abel" and "A Moe", sort by
// last name.
ClientRec Individual(const char* last, int preparer)
{
    ClientRec client;
    client.setReturnType(1);
    client.setLastName(last);
    client.setFirstName("A");
    client.setPreparerID(preparer);
    return client;
}

// The text ends right after the count, so as a search string it would also match a longer number:
// 1 is found in 10. The practices here stay below ten clients, which keeps each match exact. The
// cell tag after the label separates "Form 1040" from "Form 1040A".
std::string Item(const std::string& label, int count)
{
    return "<TR><TD COLSPAN=3>" + label + "<TD ALIGN=RIGHT>" + std::to_string(count);
}

// Stands in for the preparer lookup: 7 has a name that needs escaping, 9 a plain one, and other
// ids get an empty string.
std::string Names(int id)
{
    return id == 7 ? "Pat <Lead> & Co" : id == 9 ? "Sam Second" : "";
}

TEST(PracticeSummary, AnEmptyPracticeCountsNothingAndShowsNoPreparers)
{
    // A client that would show up in two places, under Single and in the earned income credit, if
    // its return type were not looked at first.
    ClientRec company;
    company.setReturnType(2);
    company.setFilingStatus(1);
    company.setEic(10000);
    const std::string page = Reports::BuildPracticeSummaryReport(1, {company}, Names);
    // The whole page is spelled out, so the order of sections, the spacer rows and the closing
    // tags are pinned along with the zeros. No preparer section appears between the tax brackets
    // and the overview.
    std::string expected =
        "<CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2>2016 Practice Summary Report</H2></TR><TR><TD>\r\n"
        "<FONT SIZE=2>\r\n<CENTER><TABLE BORDER=1 WIDTH=400 CELLPADDING=2>\r\n"
        "<TR><TD COLSPAN=4><b><u>Filing Status</u></b>";
    for (const char* label : {"Single", "Married Filing Joint", "Married Filing Separate", "Head of Household",
                              "Qualifying Widow(er)"})
        expected += Item(label, 0);
    expected += "<TR><TR><TD COLSPAN=4><b><u>Return Type</u></b>";
    for (const char* label :
         {"Form 1040", "Form 1040A", "Form 1040EZ", "Form 1040-SS", "Form 1040-NR", "Form 1040-NREZ"})
        expected += Item(label, 0);
    expected += "<TR><TR><TD COLSPAN=4><b><u>Refund/Owe</u></b>" + Item("Returns with a Refund/Zero Due", 0) +
                Item("Returns with a Balance Due", 0) + "<TR><TR><TD COLSPAN=4><b><u>Taxpayer Age</u></b>";
    for (const char* label :
         {"Under 20", "20 to 29", "30 to 39", "40 to 49", "50 to 59", "60 to 69", "70 to 79", "80 and Over"})
        expected += Item(label, 0);
    expected += "<TR><TR><TD COLSPAN=4><b><u>Tax Bracket</u></b>";
    for (const char* label : {"10.00%", "15.00%", "25.00%", "28.00%", "33.00%", "35.00%", "39.60%"})
        expected += Item(label, 0);
    // A bare <TR> separates the groups inside this section. Totals of zero print as $0, without
    // cents.
    expected += "<TR><TR><TD COLSPAN=4><b><u>Overview of Federal Tax Returns</u></b>" +
                Item("Total Number of Returns", 0) + "<TR>" + Item("Added/New Clients", 0) +
                Item("Returns Imported from Prior Year", 0) + "<TR>" + Item("Itemized Deductions", 0) +
                Item("Earned Income Credit", 0) + Item("Underpayment Penalty", 0) +
                Item("Capital Gains Tax Rates", 0) + Item("Depreciation", 0) +
                "<TR><TD COLSPAN=3>Total earned income credit:<TD ALIGN=RIGHT>$0"
                "<TR><TD COLSPAN=3>Total child tax credit:<TD ALIGN=RIGHT>$0"
                "<TR><TD COLSPAN=3>Total additional child tax credit:<TD ALIGN=RIGHT>$0"
                "</TABLE></TR></TABLE>\r\n</FONT>\r\n</CENTER>\r\n</CENTER>\r\n</CENTER>\r\n";
    EXPECT_EQ(page, expected) << "a business client counts nowhere";
}

// Each client counts in one item of a section at most: values outside a
// section's items count in the total only; ages at the band edges.
TEST(PracticeSummary, ClientsCountInTheirItemsAndTheTotals)
{
    // Takes the upper end of several sections: filing type 10 is Form 1040-NREZ and bracket 7 is
    // 39.60%, while age 19 is the last year of "Under 20".
    ClientRec young = Individual("Young", 7);
    young.setTaxpayerAge(19);
    young.setFilingStatus(1);
    young.setFilingType(10);
    young.setTaxBracket(7);
    young.setEic(250000);
    // The one imported client; the other four of the five count as added or new.
    young.setImported(true);
    ClientRec twenty = Individual("Twenty", 7);
    twenty.setTaxpayerAge(20);
    // Filing statuses run from 1 to 5 and brackets from 1 to 7, so 0 here and 8 below fall just
    // outside. Neither may slip into a neighbouring item, yet the client still counts in the total
    // of 5.
    twenty.setFilingStatus(0);
    twenty.setFilingType(5);
    twenty.setTaxBracket(8);
    twenty.setEic(250050);
    // The only client who owes; the four with nothing due count under "Refund/Zero Due".
    twenty.setBalanceDue(100);
    twenty.setChildTax(100000);
    ClientRec old = Individual("Old", 7);
    // The last year of its band: 79 belongs to "70 to 79", and 80 below starts "80 and Over".
    old.setTaxpayerAge(79);
    old.setFilingStatus(5);
    old.setItemizedDeductions(true);
    old.setDepreciation(true);
    // One cent is enough to count as a penalty.
    old.setUnderpaymentPenalty(1);
    old.setUsedCapitalGainsTaxRates(true);
    old.setAdditionalChildTax(33);
    ClientRec eighty = Individual("Eighty", 7);
    eighty.setTaxpayerAge(80);
    ClientRec negative = Individual("Negative", 7);
    // The age is unsigned, so -3 becomes 4294967293 and lands in "80 and Over". That is why the
    // item expects 2: this client and the one aged 80.
    negative.setTaxpayerAge(static_cast<std::uint32_t>(-3));

    const std::string page = Reports::BuildPracticeSummaryReport(1, {young, twenty, old, eighty, negative}, Names);
    // The zero counts matter too: they show that a client outside a section's items was not put in
    // its first one.
    for (const std::string& item :
         {Item("Single", 1), Item("Qualifying Widow(er)", 1), Item("Married Filing Joint", 0),
          Item("Form 1040-NREZ", 1), Item("Form 1040", 0), Item("Returns with a Refund/Zero Due", 4),
          Item("Returns with a Balance Due", 1), Item("Under 20", 1), Item("20 to 29", 1), Item("70 to 79", 1),
          Item("80 and Over", 2), Item("39.60%", 1), Item("10.00%", 0), Item("Total Number of Returns", 5),
          Item("Added/New Clients", 4), Item("Returns Imported from Prior Year", 1), Item("Itemized Deductions", 1),
          Item("Earned Income Credit", 2), Item("Underpayment Penalty", 1), Item("Capital Gains Tax Rates", 1),
          Item("Depreciation", 1)})
        EXPECT_NE(page.find(item), std::string::npos) << item;
    // 2,500.00 and 2,500.50 add up to $5,000.50. Cents show only when there are some: the child
    // tax credit of 100000 cents reads $1,000, and 33 cents read $0.33.
    EXPECT_NE(page.find("Total earned income credit:<TD ALIGN=RIGHT>$5,000.50"), std::string::npos) << page;
    EXPECT_NE(page.find("Total child tax credit:<TD ALIGN=RIGHT>$1,000<TR>"), std::string::npos);
    EXPECT_NE(page.find("Total additional child tax credit:<TD ALIGN=RIGHT>$0.33"), std::string::npos);
    // All five clients have preparer 7, so it is the number of different preparers that matters,
    // not the number of clients.
    EXPECT_EQ(page.find("Returns by Preparer"), std::string::npos) << "one preparer: no preparer section";
}

// With several preparers each is listed with its count, in the order the
// sort key meets their clients, the name escaped once; an unknown preparer
// has an empty label.
TEST(PracticeSummary, SeveralPreparersAreListedInSortOrder)
{
    // By name the clients run Abel (7), Moe (7), Nobody (4), Zed (9), so the preparers come up as
    // 7, 4, 9. The order given here would start with 9, and the order of the ids with 4; neither
    // may be used.
    const std::vector<ClientRec> clients = {Individual("Zed", 9), Individual("Abel", 7), Individual("Moe", 7),
                                            Individual("Nobody", 4)};
    const std::string page = Reports::BuildPracticeSummaryReport(1, clients, Names);
    // Starts with the section's heading and runs into the next one, so a missing, extra or
    // misplaced preparer breaks the match. Preparer 4 has no name but keeps its row and its count
    // of 1.
    const std::string section = "<TR><TR><TD COLSPAN=4><b><u>Returns by Preparer</u></b>" +
                                Item("Pat &lt;Lead&gt; &amp; Co", 2) + Item("", 1) + Item("Sam Second", 1) +
                                "<TR><TR><TD COLSPAN=4><b><u>Overview";
    EXPECT_NE(page.find(section), std::string::npos) << page;
}

// The report reads the practice's installed client list.
class RecordedClients : public Tax::LocalClientList {
public:
    // Hands out a copy, so a report that reorders its list leaves the test's own clients as they
    // were.
    std::vector<ClientRec> GetClientRecords() override { return clients; }
    std::vector<ClientRec> clients;
};

TEST(PracticeSummary, TheReportReadsTheInstalledClientList)
{
    // Asked before any list is installed by this test: the report must still come out as a full
    // page with a total of 0.
    CTaxModuleManager host;
    EXPECT_NE(Reports::BuildClientSummaryReport(host, ReportId::PracticeSummary, 1)
                  .find(Item("Total Number of Returns", 0)),
              std::string::npos)
        << "a practice without client records counts none";
    RecordedClients practice;
    practice.clients = {Individual("Abel", 7), Individual("Moe", 7)};
    // The list is installed for the whole process as a plain pointer, and the call returns the one
    // it replaces. The local object must stay alive until that earlier pointer is put back.
    Tax::IClientList* before = Tax::SetClientList(&practice);
    const std::string summary = Reports::BuildClientSummaryReport(host, ReportId::PracticeSummary, 1);
    const std::string agi = Reports::BuildClientSummaryReport(host, ReportId::ClientAdjustedGrossIncome, 1);
    // Both pages are finished strings by now, so the earlier list can return before the checks and
    // a failing check cannot leave the local one installed.
    Tax::SetClientList(before);
    EXPECT_NE(summary.find(Item("Total Number of Returns", 2)), std::string::npos) << summary;
    EXPECT_NE(agi.find("<TR><TD>A Abel"), std::string::npos) << agi;
    EXPECT_NE(agi.find("<TR><TD>A Moe"), std::string::npos) << agi;
}

// The client manager narrowed to one preparer, or to one return type: the
// summary reports count and list only the clients it shows.
class FilteredPractice : public PrepDataTest::SignedInFolder {
protected:
    // Saves both settings at once, so each call replaces the whole filter of the one before. It
    // has to return void because ASSERT_TRUE leaves the function with a plain return.
    static void Filter(int preparer, const char* type)
    {
        Tax::ClientMgrPrefsRec prefs;
        prefs.NonEFSelectedPreparerID = preparer;
        prefs.SelectedType = type;
        ASSERT_TRUE(Tax::CreateLocalDataMan(2, "FilteredPractice", false)->SaveClientMgrPrefs(prefs));
    }
};

TEST_F(FilteredPractice, TheReportsKeepToTheClientManagersFilter)
{
    ClientRec company = Individual("Corp", 7);
    // Return type 4 is the one the filter text "1065" selects. The client is not an individual, so
    // it can appear in the contact list but never in the summary's total.
    company.setReturnType(4);
    RecordedClients practice;
    practice.clients = {Individual("Abel", 7), Individual("Moe", 9), Individual("Zed", 7), company};
    Tax::IClientList* before = Tax::SetClientList(&practice);
    CTaxModuleManager host;
    struct Case {
        int preparer;
        const char* type;
        int total;
        std::vector<const char*> listed, left;
    };
    // A preparer of -1 and an empty type mean no filter. The totals are lower than the lists
    // because Corp is listed but not counted: 4 listed and 3 counted without a filter, 3 and 2 for
    // preparer 7, and 1 and 0 for type 1065.
    for (const Case& each : {Case{-1, "", 3, {"Abel", "Moe", "Zed", "Corp"}, {}},
                             Case{7, "", 2, {"Abel", "Zed", "Corp"}, {"Moe"}},
                             Case{-1, "1065", 0, {"Corp"}, {"Abel", "Moe", "Zed"}}}) {
        // The filter is saved before the reports are built, and each report picks it up anew: the
        // same host and the same installed list give different pages on each pass.
        Filter(each.preparer, each.type);
        const std::string contacts = Reports::BuildClientSummaryReport(host, ReportId::ClientContactList, 1);
        const std::string summary = Reports::BuildClientSummaryReport(host, ReportId::PracticeSummary, 1);
        for (const char* name : each.listed)
            EXPECT_NE(contacts.find("<TR><TD>A " + std::string(name)), std::string::npos) << name << " " << each.preparer;
        // Checks the clients left out as well, since a report that ignored the filter would still
        // list the wanted ones.
        for (const char* name : each.left)
            EXPECT_EQ(contacts.find("<TR><TD>A " + std::string(name)), std::string::npos) << name << " " << each.preparer;
        EXPECT_NE(summary.find(Item("Total Number of Returns", each.total)), std::string::npos)
            << each.preparer << each.type;
    }
    // Reached even after failed checks, because the ones in this body do not end the test. It must
    // run before the practice goes out of scope, or the installed pointer would refer to a
    // destroyed object.
    Tax::SetClientList(before);
}

}  // namespace
