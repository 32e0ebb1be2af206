/*
 * Checks the pages that the client manager prints and the rows behind them. The client list report
 * turns rows of named cells into an escaped table whose font size depends on the number of
 * columns. For the update summary, CollectUpdateSummaryRows walks the clients through an
 * IUpdateSummarySource, opens the returns of the switched-on types and makes one row for each
 * changed module. BuildUpdateSummaryReport shows such rows sorted by a column number, and its
 * headings carry links that UpdateSummarySortColumn turns back into that number.
 */
#include "clientmgr/tools/ClientManagerReports.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using ClientMgr::UpdateSummaryRow;

// Steps on by one character after each hit, so overlapping occurrences would be counted too.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ClientListReport, FontShrinksWithTheNumberOfColumns)
{
    struct Case {
        int columns;
        int pixels;
    };
    // The cases sit on both sides of each step: 14 columns still get 12 pixels and 15 get 10, then
    // 21 still get 10 and 22 get 8.
    for (const Case& c : {Case{1, 12}, Case{14, 12}, Case{15, 10}, Case{21, 10}, Case{22, 8}, Case{31, 8}})
        EXPECT_EQ(ClientMgr::ClientListReportFontSize(c.columns), c.pixels) << c.columns << " columns";
}

TEST(ClientListReport, WritesTheViewsColumnsWithoutTheFileNameAndRightAlignsTheRefund)
{
    // Cells are looked up by column name, so the second row may do without a Filename. That column
    // is dropped from the heading and from the rows alike, which keeps the cells under their
    // headings.
    const std::string page = ClientMgr::BuildClientListReport(
        {"Client", "Filename", "Refund"},
        {{{"Client", "Lee Smith"}, {"Filename", "/home/ann/Smith.qa6"}, {"Refund", "1,234"}},
         {{"Client", "Amy Adams"}, {"Refund", ""}}});
    EXPECT_NE(page.find("<TITLE>Client Manager</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("style=font-size:12px;"), std::string::npos);
    EXPECT_NE(page.find("<TH>Client<TH>Refund</TR>"), std::string::npos);
    EXPECT_EQ(page.find("Filename"), std::string::npos);
    EXPECT_EQ(page.find("Smith.qa6"), std::string::npos) << "the file name is never printed";
    // Spaces become non-breaking ones and each cell ends with one more, so "Lee Smith" contains
    // two. The refund is the column that is aligned to the right.
    EXPECT_NE(page.find("<TR><TD>Lee&nbsp;Smith&nbsp;<TD ALIGN=RIGHT>1,234&nbsp;</TR>"), std::string::npos);
    // An empty cell still draws its box.
    EXPECT_NE(page.find("<TR><TD>Amy&nbsp;Adams&nbsp;<TD ALIGN=RIGHT>&nbsp;&nbsp;</TR>"), std::string::npos);
    EXPECT_EQ(Count(page, "&nbsp;</TR>"), 2u) << "one table row per client";
}

TEST(ClientListReport, EveryCellAndColumnNameIsEscaped)
{
    const std::string page = ClientMgr::BuildClientListReport(
        {"Client", "Notes <b>"},
        {{{"Client", "Bo & <script>alert(1)</script>"}, {"Notes <b>", "\"quoted\" 'x'"}}});
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // Escaping has to come before the spaces are replaced. The other way round, the ampersand of
    // each "&nbsp;" would be escaped as well and the page would show it as text.
    EXPECT_NE(page.find("Bo&nbsp;&amp;&nbsp;&lt;script&gt;"), std::string::npos);
    EXPECT_EQ(page.find("\"quoted\""), std::string::npos);
}

TEST(UpdateSummaryReport, SortsByEachColumnTextsExactlyAndAmountsAsNumbers)
{
    const std::vector<UpdateSummaryRow> rows = {
        {"smith", "222", "FEDERAL", "0.00", "10.00"},
        {"Adams", "111", "CA", "-12.50", "1,000.00"},
        {"Baker", "333", "FEDERAL", "9.00", "-2.00"},
    };
    // Sorts the same unsorted rows for each column, so no expected order depends on an earlier
    // sort. Columns count from 1 in the order of the row's fields, with the name first.
    const auto names = [&](int column) {
        std::vector<std::string> out;
        for (const auto& row : ClientMgr::SortUpdateSummaryRows(rows, column)) out.push_back(row.name);
        return out;
    };
    // Upper case before lower case: the comparison is exact.
    EXPECT_EQ(names(1), (std::vector<std::string>{"Adams", "Baker", "smith"}));
    EXPECT_EQ(names(2), (std::vector<std::string>{"Adams", "smith", "Baker"}));
    // A row equal to one placed already goes before it.
    EXPECT_EQ(names(3), (std::vector<std::string>{"Adams", "Baker", "smith"}));
    // -12.50 before 0.00 before 9.00: numbers, not texts.
    EXPECT_EQ(names(4), (std::vector<std::string>{"Adams", "smith", "Baker"}));
    // 1,000.00 after 10.00.
    EXPECT_EQ(names(5), (std::vector<std::string>{"Baker", "smith", "Adams"}));
    EXPECT_EQ(names(9), names(1)) << "an unknown column sorts by the name";
}

TEST(UpdateSummaryReport, ShowsAmountsOwedInParenthesesAndLinksEachColumn)
{
    // Negative amounts lose their sign and get parentheses, so "-12.50" becomes "(12.50)" while
    // "0.00" stays as it is. The empty number of "Lee" becomes a non-breaking space.
    const std::string page =
        ClientMgr::BuildUpdateSummaryReport({{"Adams & Co", "12-3456789", "FEDERAL", "-12.50", "0.00"},
                                             {"Lee", "", "NY", "1,234.56", "-1,234,567.89"}},
                                            1);
    EXPECT_NE(page.find("<TD>Adams &amp; Co</TD>"), std::string::npos);
    EXPECT_NE(page.find("<TD ALIGN=\"CENTER\">(12.50)</TD><TD ALIGN=\"CENTER\">0.00</TD>"), std::string::npos);
    EXPECT_NE(page.find("<TD ALIGN=\"CENTER\">&nbsp;</TD>"), std::string::npos);
    EXPECT_NE(page.find("(1,234,567.89)"), std::string::npos);
    // The number after the colon is what UpdateSummarySortColumn reads back when the link is
    // followed.
    for (int column = 1; column <= 5; ++column)
        EXPECT_NE(page.find("href=\"sortrefundchanged:" + std::to_string(column) + "\""), std::string::npos);
}

TEST(UpdateSummaryReport, OnlyItsOwnColumnLinksSort)
{
    struct Case {
        const char* address;
        int column;
    };
    // 0 means that the address is not a sort link. The prefix must start the address, in any
    // letter case, and exactly one digit from 1 to 5 must follow, so "12" is not read as column 1.
    for (const Case& c : {Case{"sortrefundchanged:4", 4}, Case{"SortRefundChanged:1", 1}, Case{"sortrefundchanged:6", 0},
                          Case{"sortrefundchanged:", 0}, Case{"sortrefundchanged:12", 0},
                          Case{"https://example.com/sortrefundchanged:1", 0}})
        EXPECT_EQ(ClientMgr::UpdateSummarySortColumn(c.address), c.column) << c.address;
}

// Plays the returns for the collector and records what it does. The order of calls matters:
// ChangedModules has no argument and answers for the return that OpenReturn was given last.
class ScriptedSource : public ClientMgr::IUpdateSummarySource {
public:
    bool IsSwitchedOn(int returnType) override { return switchedOn.count(returnType) != 0; }
    bool OpenReturn(const Client& client) override
    {
        // Recorded before the result is known, so a return that fails to open still appears among
        // the opened ones.
        opened.push_back(client.fileName);
        current = client.fileName;
        return client.fileName != "missing";
    }
    std::vector<ChangedModule> ChangedModules() override
    {
        // Amounts are in cents, as in the exports: -1250 ends in the row as "-12.50".
        if (current == "smith") return {{"FEDERAL", -1250, 0}, {"CA", 100, 200}};
        return {};
    }
    void Advance() override { ++advanced; }

    std::set<int> switchedOn;
    std::vector<std::string> opened;
    std::string current;
    int advanced = 0;
};

TEST(UpdateSummaryCollect, OpensOnlySwitchedOnTypesAndCountsEveryClient)
{
    const std::vector<ClientMgr::IUpdateSummarySource::Client> clients = {
        {"Lee Smith", "123-45-6789", "smith", 1},
        {"Acme", "12-3456789", "acme", 2},
        {"Gone", "", "missing", 1},
        {"Amy", "", "adams", 1},
    };
    ScriptedSource none;
    EXPECT_TRUE(ClientMgr::CollectUpdateSummaryRows(clients, none).empty());
    EXPECT_TRUE(none.opened.empty()) << "no type switched on opens no return";
    // Progress advances once for each of the four clients even though no return was opened, so a
    // progress display still reaches its end.
    EXPECT_EQ(none.advanced, 4);

    ScriptedSource individual;
    individual.switchedOn = {1};
    const auto rows = ClientMgr::CollectUpdateSummaryRows(clients, individual);
    // Acme has type 2 and is skipped without being opened. "missing" fails to open and "adams" has
    // no changed modules, so neither adds a row, and the collection goes on after the failure.
    EXPECT_EQ(individual.opened, (std::vector<std::string>{"smith", "missing", "adams"}));
    EXPECT_EQ(individual.advanced, 4);
    // Rows keep the order of the clients and, within one client, that of the modules. Name and
    // number are repeated in both rows, because the rows may be sorted apart later.
    EXPECT_EQ(rows, (std::vector<UpdateSummaryRow>{{"Lee Smith", "123-45-6789", "FEDERAL", "-12.50", "0.00"},
                                                   {"Lee Smith", "123-45-6789", "CA", "1.00", "2.00"}}));
}

TEST(UpdateSummaryCollect, EachReturnTypeHasItsOwnSetting)
{
    // The types do not follow the order of the form numbers: 2 is 1120S and 3 is 1120. An unknown
    // type such as 7 gives an empty name instead of another type's setting.
    EXPECT_EQ(ClientMgr::UpdateSummarySetting(1), "DoRefundChangedReport_1040");
    EXPECT_EQ(ClientMgr::UpdateSummarySetting(2), "DoRefundChangedReport_1120S");
    EXPECT_EQ(ClientMgr::UpdateSummarySetting(3), "DoRefundChangedReport_1120");
    EXPECT_EQ(ClientMgr::UpdateSummarySetting(4), "DoRefundChangedReport_1065");
    EXPECT_EQ(ClientMgr::UpdateSummarySetting(5), "DoRefundChangedReport_1041");
    EXPECT_EQ(ClientMgr::UpdateSummarySetting(6), "DoRefundChangedReport_990");
    EXPECT_EQ(ClientMgr::UpdateSummarySetting(7), "");
}

}  // namespace
