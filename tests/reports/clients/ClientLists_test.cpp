// The client list reports over a small practice: who each report lists, the
// cells, the billing totals and averages, the sort links and orders (also
// over names made to meet the text orders' edges).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/constants/ReportIds.h"
#include "reports/clients/ClientLists.h"

namespace ReportId = Reports::ReportId;

namespace {

using Tax::ClientRec;

// Fills only the identity fields; everything else keeps the record's defaults, which the contact
// list prints as &nbsp for a missing phone or address. Return type 1 puts the client in the
// individuals-only lists, such as adjusted gross income.
ClientRec Individual(const char* first, const char* last, const char* ssn)
{
    ClientRec client;
    client.setReturnType(1);
    client.setFirstName(first);
    client.setLastName(last);
    client.setEinSsn(ssn);
    return client;
}

// Return type 2 keeps the client out of the adjusted gross income list, while the contact, mailing
// and all-billing lists still carry it. The name goes in as a company name, with no first or last
// name set.
ClientRec Company(const char* name)
{
    ClientRec client;
    client.setReturnType(2);
    client.setFilingType(7);
    client.setCompanyName(name);
    return client;
}

// Three clients in an order that is neither by name nor by invoice (7, 3, 5), so a sort that did
// nothing would show. Amounts are in cents: 1234500 prints as 12,345 and 1234567 as 12,345.67,
// since whole dollars drop the cents in that column.
std::vector<ClientRec> Practice()
{
    ClientRec ann = Individual("Ann", "Zeller", "111-22-3333");
    ann.setAgi(1234500);
    ann.setSelfEmploymentClient(true);
    ann.setSelfEmployment(500000);
    ann.setEstimatedTaxQtr3(25000);
    ann.setCurrentYearGrossBilling(10000);
    // Billed and paid are equal, so Ann belongs in the paid list and stays out of the unpaid one.
    ann.setCurrentYearAmountPaid(10000);
    ann.setInvoiceNumber(7);
    // The day comes first in the constructor and the month first on the page: this prints as
    // 3/5/2017.
    ann.setDateInvoiceDelivered(TaxDate(5, 3, 2017));
    // The lower-case first name tells the orders apart: by plain bytes "aaron" would follow both
    // "Acme" and "Ann", ignoring case it leads them.
    ClientRec bob = Individual("aaron", "Adams", "999-88-7777");
    bob.setAgi(1234567);
    // A negative applied amount with no quarterly payments must not bring Bob into the estimated
    // payments list.
    bob.setEstimatedTaxApplied(-100);
    bob.setCurrentYearGrossBilling(10000);
    bob.setCurrentYearAmountPaid(4000);
    // Gives the one fee change that can be worked out: 80.00 to 100.00 is 25.00%. Without a prior
    // fee the page shows N/A.
    bob.setPriorYearGrossBilling(8000);
    bob.setInvoiceNumber(3);
    bob.setPhone1("555 <1234>");
    ClientRec acme = Company("Acme & <Sons>");
    acme.setInvoiceNumber(5);
    acme.setAddress1("1 Main St");
    acme.setCity("Toronto");
    // The empty province still gets its comma, hence "Toronto,, M5H 2N2, Canada" in the mailing
    // list.
    acme.setForeignProvince("");
    acme.setForeignZip("M5H 2N2");
    acme.setForeignCountry("Canada");
    return {ann, bob, acme};
}

// The rows after the heading row.
std::size_t Rows(const std::string& page)
{
    std::size_t count = 0;
    // The title table has rows of its own, so counting starts at the headings. With no heading row
    // the search starts at npos, finds nothing, and the count is 0.
    const std::size_t headings = page.find("<TR><TH>");
    for (std::size_t at = page.find("<TR><TD>", headings); at != std::string::npos; at = page.find("<TR><TD>", at + 1))
        ++count;
    return count;
}

TEST(ClientLists, EachReportListsItsClients)
{
    struct Case {
        int reportId;
        std::size_t rows;  // with a totals row where the report has one
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // Row counts include the closing rows: all billing has three clients and a totals row, 4. Its
    // totals are 100.00 + 100.00 billed, 100.00 + 40.00 paid, and 60.00 left. The averages use
    // different divisors: 80.00 is the single prior fee over one client, while 66.67 is 200.00
    // over all three, Acme's zero included.
    const Case cases[] = {
        {ReportId::ClientAdjustedGrossIncome, 2,
         {"<TD ALIGN=RIGHT>12,345.67<TR>", "<TD>111-22-3333<TD ALIGN=RIGHT>12,345</TABLE>"},
         {"Acme"}},
        {ReportId::ClientSelfEmployment, 1, {"Zeller", "<TD ALIGN=RIGHT>5,000<TD ALIGN=RIGHT>12,345"}, {"Adams"}},
        {ReportId::ClientEstimatedPayments, 1,
         {"Zeller", "<TD ALIGN=RIGHT>0<TD ALIGN=RIGHT>0<TD ALIGN=RIGHT>0<TD ALIGN=RIGHT>250<TD ALIGN=RIGHT>0"},
         {"Adams"}},
        {ReportId::ClientContactList, 3, {"<TD>aaron Adams<TD>555 &lt;1234&gt;<TD>&nbsp<TD>&nbsp<TD>&nbsp"}, {}},
        {ReportId::ClientMailingList, 3, {"<TD>1 Main St<TD>Toronto,, M5H 2N2, Canada"}, {"<TD>Toronto<TD>"}},
        {ReportId::UnpaidBilling, 2,
         {"<TD ALIGN=RIGHT>3<TD ALIGN=RIGHT>100.00<TD ALIGN=RIGHT>40.00<TD ALIGN=CENTER>&nbsp<TD ALIGN=RIGHT>60.00"},
         {"Zeller", "Acme"}},
        {ReportId::PaidBilling, 2,
         {"<TD ALIGN=RIGHT>7<TD ALIGN=RIGHT>100.00<TD ALIGN=RIGHT>100.00<TD ALIGN=CENTER>3/5/2017<TR>"},
         {"Adams", "Acme"}},
        {ReportId::AllBilling, 4,
         {"<TD><b>TOTALS</b><TD><b></b><TD ALIGN=RIGHT><b>200.00</b><TD ALIGN=RIGHT><b>140.00</b>"
          "<TD ALIGN=CENTER><b> </b><TD ALIGN=RIGHT><b>60.00</b>"},
         {}},
        {ReportId::AverageClientFees, 5,
         {"<TD ALIGN=RIGHT>80.00<TD ALIGN=RIGHT>100.00<TD ALIGN=RIGHT>25.00%",
          "<TD ALIGN=RIGHT>N/A<TD ALIGN=RIGHT>100.00<TD ALIGN=RIGHT>N/A",
          "<b>AVERAGE BILLING</b><TD ALIGN=RIGHT><b>80.00</b><TD ALIGN=RIGHT><b>66.67</b>"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportId);
        const std::string page = Reports::BuildClientListReport(c.reportId, 1, Practice());
        EXPECT_EQ(Rows(page), c.rows) << page;
        for (const char* part : c.present) EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
        for (const char* part : c.absent) EXPECT_EQ(page.find(part), std::string::npos) << part;
        // rfind from position 0 can match only at the very start, so this checks how the page
        // begins.
        EXPECT_EQ(page.rfind("<CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2>", 0), 0u);
    }
    // Ids this builder doesn't handle give an empty string, not a page without rows.
    EXPECT_TRUE(Reports::BuildClientListReport(15, 1, Practice()).empty()) << "the practice summary is its own";
    EXPECT_TRUE(Reports::BuildClientListReport(16, 1, Practice()).empty());
}

TEST(ClientLists, NamesAreEscapedOnceAndHeadingsSort)
{
    const std::string page = Reports::BuildClientListReport(38, 1, Practice());
    // Escaping twice would turn the ampersand into "&amp;amp;" and miss this match.
    EXPECT_NE(page.find("<TR><TD>Acme &amp; &lt;Sons&gt;<TD"), std::string::npos) << page;
    EXPECT_NE(page.find("<TH><a href=\"sort:1\">Client</a><TH><a href=\"sort:0\">Invoice Number</a>"), std::string::npos);
    EXPECT_NE(page.find("COLS=5>"), std::string::npos);

    // Names ignore case; invoice numbers and dates order as numbers.
    // The clients' initials in the order the report lists them.
    const auto order = [](int sortKey) {
        const std::string sorted = Reports::BuildClientListReport(38, sortKey, Practice());
        // The position of each name in the page stands for its row. Pairs compare by position
        // first, so sorting them gives the listed order; Acme is 'C' because Adams has taken 'A'.
        std::vector<std::pair<std::size_t, char>> found;
        for (const auto& [name, initial] : {std::pair{"Adams", 'A'}, {"Zeller", 'Z'}, {"Acme", 'C'}})
            found.emplace_back(sorted.find(name), initial);
        std::sort(found.begin(), found.end());
        std::string initials;
        for (const auto& entry : found) initials += entry.second;
        return initials;
    };
    EXPECT_EQ(order(1), "ACZ") << "aaron Adams, Acme, Ann Zeller: upper-cased display names";
    EXPECT_EQ(order(0), "ACZ") << "invoices 3, 5, 7";
    // Adams and Acme both lack a date, so they tie and keep the order they were given, ahead of
    // Zeller.
    EXPECT_EQ(order(5), "ACZ") << "blank dates before 3/5/2017, the rest as found";
    EXPECT_EQ(order(9), "CAZ") << "paid 0, 40.00, 100.00";
    EXPECT_EQ(order(42), "ZAC") << "an unknown key keeps the order given";
}

// Text keys are compared by their first sixteen bytes, upper-cased a word
// at a time, before whole: names sharing those bytes, differing in case
// only, ending at a word's edge, holding bytes either side of 'a' to 'z' or
// 0x80 and up, and equal names, which keep their order.
TEST(ClientLists, TextOrdersAreTheComparisonsAtEveryByte)
{
    // The characters ` and { lie just outside 'a' to 'z', @ and [ just outside 'A' to 'Z'. 0xE1,
    // 0xC1 and 0xFA are 'a', 'A' and 'z' with the top bit set, which upper-casing must leave alone
    // even when it handles eight bytes at once.
    const std::string alphabet = std::string("aAzZ`{@[ 0") + "\xE1\xC1\xFA\x80\xFF";
    // A fixed seed makes the same names on each run, so a failure can be repeated.
    std::mt19937 random(16);
    std::vector<ClientRec> practice;
    for (int i = 0; i < 300; ++i) {
        // A shared stem of 0, 8 or 16 bytes, then a short tail.
        std::string name = std::string(static_cast<std::size_t>(8 * (random() % 3)), 'M');
        // Zero to nine bytes: a tail may be empty, which leaves exact 0, 8 or 16 byte names and
        // plenty of duplicates, or may run past the next eight-byte word.
        for (std::size_t length = random() % 10; length > 0; --length)
            name += alphabet[random() % alphabet.size()];
        ClientRec client = Company(name.c_str());
        // The same text serves as name and number, so both keys below meet the same difficult
        // bytes.
        client.setEinSsn(name);
        practice.push_back(client);
    }
    for (const int key : {1, 2}) {
        SCOPED_TRACE(key);
        std::vector<const ClientRec*> expected;
        for (const ClientRec& client : practice)
            expected.push_back(&client);
        // The reference order calls the comparison directly on whole records, with no shortened
        // keys.
        std::stable_sort(expected.begin(), expected.end(), [key](const ClientRec* a, const ClientRec* b) {
            return Reports::ClientSortLess(*a, *b, key);
        });
        const Reports::ListedClients sorted = Reports::SortClients(practice, key, [](const ClientRec&) { return true; });
        ASSERT_EQ(sorted.size(), expected.size());
        // Addresses are compared, not names: two clients with equal names could swap places and
        // only their identity would tell. The practice must therefore stay unchanged while both
        // lists refer to it.
        for (std::size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(&sorted.client(i), expected[i]) << i << " " << sorted.name(i);
    }
}

}  // namespace
