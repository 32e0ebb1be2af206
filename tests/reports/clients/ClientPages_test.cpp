// The client reports' pages over a practice that reaches their branches
// (couples sharing a name or not, companies, an address abroad, texts with
// trailing blanks and "&" or "<", billing paid, unpaid and none, equal names
// whose order only the stable sort keeps), pinned byte for byte to golden
// pages: each report in name order, the billing report in every order, the
// practice summary in two.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/constants/ReportIds.h"
#include "reports/clients/ClientLists.h"
#include "tests/reports/support/ReportReturn.h"

namespace ReportId = Reports::ReportId;

namespace {

using ReportsTest::ExpectGolden;
using Tax::ClientRec;

// Derives most fields from the invoice number so that clients differ without spelling each out.
// Invoice 7 gives number 123-45-6007, preparer 1 + 7 % 3 = 2, filing status 1 + 7 % 5 = 3, age 15
// + 49 = 64 and bracket 1 + 7 % 7 = 1. Changing an invoice number thus moves a client in several
// sections of the golden pages.
ClientRec Person(const char* first, const char* last, int invoice)
{
    ClientRec client;
    client.setReturnType(1);
    client.setFirstName(first);
    client.setLastName(last);
    client.setInvoiceNumber(invoice);
    client.setEinSsn("123-45-" + std::to_string(6000 + invoice));
    client.setPreparerID(1 + invoice % 3);
    client.setFilingStatus(1 + invoice % 5);
    client.setTaxpayerAge(static_cast<std::uint32_t>(15 + 7 * invoice));
    client.setTaxBracket(1 + invoice % 7);
    client.setAddress1(std::to_string(invoice) + " Oak Ave");
    client.setCity("Springfield");
    client.setState("IL");
    client.setZip("62701");
    return client;
}

// Sets no address, preparer, age or bracket, unlike Person, so a company shows how the pages print
// those fields when they are unset.
ClientRec Company(const char* name, int invoice)
{
    ClientRec client;
    client.setReturnType(2);
    client.setFilingType(7);
    client.setCompanyName(name);
    client.setInvoiceNumber(invoice);
    client.setEinSsn("98-76543" + std::to_string(invoice));
    return client;
}

// The order of the push_back calls is part of the expected result: clients that tie under a key
// are listed in this order. Adding, removing or moving a client changes the golden pages.
std::vector<ClientRec> Practice()
{
    std::vector<ClientRec> practice;
    ClientRec ann = Person("Ann", "Zeller", 7);
    ann.setMiddleInitial("Q");
    ann.setAgi(1234500);
    ann.setSelfEmploymentClient(true);
    ann.setSelfEmployment(500000);
    ann.setEstimatedTaxQtr3(25000);
    ann.setCurrentYearGrossBilling(10000);
    ann.setCurrentYearAmountPaid(10000);
    ann.setPriorYearGrossBilling(12000);
    // Day, month, year: this is 3 May 2017. The other dates are 25 December 2016 and 9 May 2017,
    // and the clients without one bring the blank case.
    ann.setDateInvoiceDelivered(TaxDate(3, 5, 2017));
    ann.setEmail("ann@example.com");
    ann.setItemizedDeductions(true);
    practice.push_back(ann);

    // Both spouses are named Adams, the case of a couple with a shared last name; Carl Doe and
    // Dana Roe below are the case with two.
    ClientRec couple = Person("aaron", "Adams", 3);
    couple.setSpouseFirstName("Beth");
    couple.setSpouseLastName("Adams");
    // A loss with odd cents, -2,500.75, so the page has to show both a sign and a fraction.
    couple.setAgi(-250075);
    couple.setEstimatedTaxApplied(10000);
    couple.setEstimatedTaxQtr1(2500);
    couple.setCurrentYearGrossBilling(25050);
    // Part paid: 250.50 less 40.00 leaves 210.50 owing.
    couple.setCurrentYearAmountPaid(4000);
    couple.setPriorYearGrossBilling(8000);
    couple.setDateInvoiceDelivered(TaxDate(25, 12, 2016));
    // Holds markup to escape and two trailing blanks in one text.
    couple.setPhone1("555 <1234>  ");
    couple.setEic(150000);
    couple.setImported(true);
    couple.setBalanceDue(5000);
    practice.push_back(couple);

    ClientRec apart = Person("Carl", "Doe", 11);
    apart.setSpouseFirstName("Dana");
    apart.setSpouseMiddleInitial("R");
    apart.setSpouseLastName("Roe");
    apart.setCurrentYearGrossBilling(5000);
    // Paid more than billed, 75.00 against 50.00, which makes the balance -25.00.
    apart.setCurrentYearAmountPaid(7500);
    apart.setDateInvoiceDelivered(TaxDate(9, 5, 2017));
    apart.setChildTax(100000);
    apart.setAdditionalChildTax(20000);
    practice.push_back(apart);

    ClientRec separate = Person("Eve", "Fox", 5);
    // Replaces the 1 that Person derives from invoice 5 (1 + 5 % 5), as this client has a spouse.
    separate.setFilingStatus(3);
    separate.setSpouseFirstName("Gus");
    separate.setSpouseLastName("Fox");
    separate.setSelfEmploymentClient(true);
    separate.setSelfEmployment(-12345);
    // Less than a dollar, with the other quarters left at their defaults.
    separate.setEstimatedTaxQtr4(99);
    separate.setFilingType(2);
    separate.setDepreciation(true);
    practice.push_back(separate);

    ClientRec abroad = Company("Acme & <Sons>", 9);
    abroad.setAddress1("1 Main St  ");
    abroad.setCity("Toronto ");
    abroad.setForeignProvince("");
    abroad.setForeignZip("M5H 2N2");
    abroad.setForeignCountry("Canada");
    abroad.setCurrentYearGrossBilling(100000);
    // The fee falls from 1,500.00 to 1,000.00, the negative counterpart of the rise from 80.00 to
    // 250.50 for the Adams couple.
    abroad.setPriorYearGrossBilling(150000);
    abroad.setFax("555-0199");
    practice.push_back(abroad);
    // Differs from the company before it only in case, so the two tie by name and invoice 9 stays
    // ahead of invoice 2. It has no billing at all.
    practice.push_back(Company("acme & <sons>", 2));

    ClientRec first = Person("Sam", "Lee", 13);
    first.setCurrentYearGrossBilling(3000);
    practice.push_back(first);
    // Same name and same fee as the client before, with invoice 1 after 13: by name the pair must
    // stay in this order, while by invoice or amount paid it can be told apart.
    ClientRec second = Person("Sam", "Lee", 1);
    second.setCurrentYearGrossBilling(3000);
    second.setCurrentYearAmountPaid(3000);
    practice.push_back(second);
    // Only the return type is set, so the client counts as an individual but has an empty name and
    // no number, address or billing.
    ClientRec blank;
    blank.setReturnType(1);
    practice.push_back(blank);
    ClientRec old = Person("Zed", "Young", 4);
    // Overrides the derived 15 + 28 = 43, putting this client well past 80.
    old.setTaxpayerAge(91);
    old.setUnderpaymentPenalty(1500);
    old.setUsedCapitalGainsTaxRates(true);
    old.setPhone2("555-0100");
    old.setEstimatedTaxQtr2(125000);
    practice.push_back(old);
    return practice;
}

TEST(ClientPages, EachReportInNameOrderMatchesItsGoldenPage)
{
    struct Case {
        int reportId;
        const char* golden;
    };
    for (const Case& c : {Case{ReportId::ClientAdjustedGrossIncome, "agi.html"},
                          Case{ReportId::ClientSelfEmployment, "self_employment.html"},
                          Case{ReportId::ClientEstimatedPayments, "estimated_payments.html"},
                          Case{ReportId::ClientContactList, "contact_list.html"},
                          Case{ReportId::ClientMailingList, "mailing_list.html"},
                          Case{ReportId::UnpaidBilling, "unpaid_billing.html"},
                          Case{ReportId::PaidBilling, "paid_billing.html"},
                          Case{ReportId::AllBilling, "all_billing.html"},
                          Case{ReportId::AverageClientFees, "average_fees.html"}}) {
        SCOPED_TRACE(c.golden);
        // Key 1 is the name order. The practice is built anew for each report, so no page can
        // depend on an earlier one.
        ExpectGolden("clients", c.golden, Reports::BuildClientListReport(c.reportId, 1, Practice()));
    }
}

TEST(ClientPages, TheBillingReportInEveryOrderAndThePracticeSummaryMatchTheirGoldenPages)
{
    std::string orders;
    // Eleven pages go into one golden text, each under its own "== sort" line, so a difference can
    // be traced to its key.
    for (int key = 0; key <= 10; ++key)
        orders += "== sort " + std::to_string(key) + "\n" +
                  Reports::BuildClientListReport(ReportId::AllBilling, key, Practice()) + "\n";
    ExpectGolden("clients", "all_billing_each_order.html", orders);

    // Person gives out preparers 1 to 3, and all three occur here. The name for 1 carries markup,
    // so the golden page also pins its escaping.
    const auto names = [](int id) { return id == 1 ? std::string("Pat <Lead> & Co") : "Preparer " + std::to_string(id); };
    // Two orders are needed because the preparers are listed as the sorted clients bring them up,
    // so the key can change that section.
    ExpectGolden("clients", "practice_summary.html",
                 Reports::BuildPracticeSummaryReport(1, Practice(), names) + "\n== sort 0\n" +
                     Reports::BuildPracticeSummaryReport(0, Practice(), names));
}

// The reports sort keys read once; the order must be the stable order of
// the comparison itself under every key.
TEST(ClientPages, SortingByKeysReadOnceKeepsTheComparisonsStableOrder)
{
    // Kept in one variable for the whole test: the checks compare addresses, and a second call to
    // Practice() would give different records.
    const std::vector<ClientRec> practice = Practice();
    // Starts at -1 so that a key below the range used for the billing pages is compared as well.
    for (int key = -1; key <= 10; ++key) {
        SCOPED_TRACE(key);
        std::vector<const ClientRec*> expected;
        for (const ClientRec& client : practice)
            if (client.getReturnType() == 1)
                expected.push_back(&client);
        // Filtering first and sorting after keeps ties in practice order, which SortClients has to
        // reproduce while it filters and sorts in one call.
        std::stable_sort(expected.begin(), expected.end(), [key](const ClientRec* a, const ClientRec* b) {
            return Reports::ClientSortLess(*a, *b, key);
        });
        const Reports::ListedClients sorted =
            Reports::SortClients(practice, key, [](const ClientRec& client) { return client.getReturnType() == 1; });
        // Stops here on a mismatch, since the loop indexes both lists by the same i. The filter
        // keeps eight of the ten clients, dropping the two companies.
        ASSERT_EQ(sorted.size(), expected.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            EXPECT_EQ(&sorted.client(i), expected[i]) << i;
            // The name held beside each client must belong to that same client after sorting, the
            // empty one included.
            EXPECT_EQ(sorted.name(i), expected[i]->getClientDisplayName(true));
        }
    }
}

}  // namespace
