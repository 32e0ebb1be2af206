/*
 * Checks the texts built for the client exports and the custom report, comparing them in memory
 * without writing a file. The customized export and the report take their cells from a callback,
 * here Cell, and leave out clients that have no display name. The comprehensive export reads one
 * return through IExportReturnValues, here FakeReturn, and writes one comma-separated line. Its
 * values are matched to the headings by position alone, so a stray comma or a missing value would
 * shift all that follow.
 */
#include "clientmgr/tools/ClientExports.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

Tax::ClientRec Client(const std::string& first, const std::string& last, const std::string& city)
{
    Tax::ClientRec client;
    client.setFirstName(first);
    client.setLastName(last);
    client.setCity(city);
    return client;
}

// A business client without its company name: no display name.
Tax::ClientRec Nameless(const std::string& city)
{
    Tax::ClientRec client = Client("Amy", "Adams", city);
    // The filing type is what makes this record a business. The personal name stays filled in, so
    // leaving the client out must come from the missing company name and not from blank fields.
    client.setFilingType(5);
    return client;
}

// Cell texts as the list shows them, for two columns.
std::string Cell(const Tax::ClientRec& client, const std::string& column)
{
    // The comma in "Adams, Amy" is needed: it shows whether an export strips commas from values or
    // keeps them.
    if (column == "Client") return client.getLastName() + ", " + client.getFirstName();
    if (column == "City") return client.getCity();
    return "?";
}

TEST(CustomizedExport, SeparatorsFollowTheFileExtension)
{
    const std::vector<Tax::ClientRec> clients = {Client("Amy", "Adams", "Salem"), Client("Bo", "Baker", "Troy, NY")};
    const std::vector<std::string> columns = {"Client", "City"};
    const struct {
        const char* extension;
        std::string expected;
    } cases[] = {
        // Comma-separated: the commas inside values go.
        {"csv", "Client,City\r\nAdams Amy,Salem\r\nBaker Bo,Troy NY\r\n"},
        {"CSV", "Client,City\r\nAdams Amy,Salem\r\nBaker Bo,Troy NY\r\n"},
        // Tab-delimited: values keep their commas.
        {"txt", "Client\tCity\r\nAdams, Amy\tSalem\r\nBaker, Bo\tTroy, NY\r\n"},
        // Another extension: a tab-separated heading over comma-separated lines.
        {"dat", "Client\tCity\r\nAdams Amy,Salem\r\nBaker Bo,Troy NY\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        // The extension alone selects the separators, and its letter case does not matter. For
        // "csv" the cell "Adams, Amy" becomes "Adams Amy", while "txt" keeps the comma because
        // tabs part its columns.
        EXPECT_EQ(ClientMgr::BuildCustomizedExport(clients, columns, true, c.extension, Cell), c.expected);
    }
    EXPECT_EQ(ClientMgr::BuildCustomizedExport(clients, {"City"}, false, "csv", Cell), "Salem\r\nTroy NY\r\n")
        << "no heading unless asked";
}

TEST(CustomizedExport, NamelessClientsAndBrokenLinesAreLeftOut)
{
    const std::vector<Tax::ClientRec> nameless = {Nameless("Salem")};
    // The heading was asked for, but it is written only together with at least one client line, so
    // the result is completely empty.
    EXPECT_EQ(ClientMgr::BuildCustomizedExport(nameless, {"City"}, true, "csv", Cell), "")
        << "no client line, no heading";

    // A line break or tab inside a value would start a new line or column.
    const std::vector<Tax::ClientRec> clients = {Client("", "Adams", "Salem"), Client("Cy", "Clark", "Apt 4\r\nDover\t")};
    // Each control character becomes one space: "\r\n" leaves two between "Apt 4" and "Dover", and
    // the tab leaves one at the end. The first client has a last name only, and that is enough to
    // be kept.
    EXPECT_EQ(ClientMgr::BuildCustomizedExport(clients, {"City"}, true, "txt", Cell),
              "City\r\nSalem\r\nApt 4  Dover \r\n");
}

TEST(CustomReport, ChosenColumnsOfNamedClientsEscaped)
{
    const std::vector<Tax::ClientRec> clients = {Client("Bo", "Baker & Sons", "<Troy>"), Nameless("Salem")};
    const std::string page = ClientMgr::BuildCustomReport(clients, {"City", "Client"}, Cell);
    // rfind with position 0 can match only at the start, so this checks that the page begins with
    // the heading.
    EXPECT_EQ(page.rfind("<HTML><HEAD><TITLE>Client Custom Report</TITLE>", 0), 0u) << page;
    // The columns follow the requested order, City before Client. Markup characters in cells must
    // arrive as entities, or "<Troy>" would be taken for a tag and vanish from the page.
    EXPECT_NE(page.find("<TR><TH>City</TH><TH>Client</TH></TR><TR><TD>&lt;Troy&gt;</TD><TD>Baker &amp; Sons, Bo</TD>"
                        "</TR></TABLE>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("Salem"), std::string::npos) << "a client without a name is left out";
}

// A return's values by "FORM.Field"; copies' integers by "FORM.Field".
class FakeReturn final : public ClientMgr::IExportReturnValues {
public:
    std::map<std::string, std::string> texts;
    // Amounts are whole cents: -123456 is exported as "-1234.56".
    std::map<std::string, std::int64_t> amounts;
    std::map<std::string, std::int32_t> ints;
    // One number for each copy of a form. The vectors of two fields run in parallel, so position 1
    // of DepAge and of DepQual belongs to the same dependent.
    std::map<std::string, std::vector<std::int32_t>> copies;

    // An absent key gives nullopt and not an empty text, so the export can tell a missing field
    // from one that is blank.
    std::optional<std::string> Text(const std::string& form, const std::string& field) override
    {
        const auto found = texts.find(form + "." + field);
        return found != texts.end() ? std::optional(found->second) : std::nullopt;
    }
    std::optional<std::int64_t> Amount(const std::string& form, const std::string& field) override
    {
        const auto found = amounts.find(form + "." + field);
        return found != amounts.end() ? std::optional(found->second) : std::nullopt;
    }
    std::optional<std::int32_t> Int(const std::string& form, const std::string& field) override
    {
        const auto found = ints.find(form + "." + field);
        return found != ints.end() ? std::optional(found->second) : std::nullopt;
    }
    std::vector<std::int32_t> CopyInts(const std::string& form, const std::string& field) override
    {
        // A form without copies is an empty vector, which the export has to count as 0.
        const auto found = copies.find(form + "." + field);
        return found != copies.end() ? found->second : std::vector<std::int32_t>{};
    }
};

// The line's values by heading.
std::map<std::string, std::string> Values(const std::string& line)
{
    // Splits at every comma without any quoting rules, which works only because the export removes
    // commas from its values.
    std::vector<std::string> values;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        values.push_back(line.substr(start, comma - start));
    // The last value has no comma after it, so the loop does not reach it.
    values.push_back(line.substr(start));
    const std::vector<std::string>& headings = ClientMgr::ComprehensiveExportHeadings();
    EXPECT_EQ(values.size(), headings.size()) << line;
    std::map<std::string, std::string> byHeading;
    // Stops at the shorter of the two lists. A wrong number of values is reported by the check
    // above and does not read out of range here.
    for (std::size_t i = 0; i < values.size() && i < headings.size(); ++i) byHeading[headings[i]] = values[i];
    return byHeading;
}

TEST(ComprehensiveExport, HeadingHoldsTheFiftyEightNames)
{
    const std::string heading = ClientMgr::ComprehensiveExportHeading();
    EXPECT_EQ(ClientMgr::ComprehensiveExportHeadings().size(), 58u);
    EXPECT_EQ(heading.rfind("AGI,Alimony Paid,Alimony Received,", 0), 0u);
    EXPECT_NE(heading.find(",Rents/Royalties/Partnerships/etc.,"), std::string::npos);
    // The 12 characters are ",Wages," (7), "Zip" (3) and the line break (2). The heading carries
    // its own line break, unlike the line of a return, whose last value is compared as plain
    // "12345".
    EXPECT_EQ(heading.substr(heading.size() - 12), ",Wages,Zip\r\n");
}

TEST(ComprehensiveExport, ValuesOfOneReturn)
{
    // A negative capital gain fills the loss column and leaves the gains column empty. The
    // carryover adds its two fields: 100 + 250 cents give "3.50".
    FakeReturn loss;
    loss.texts = {{"USF1040.AGI", "52,300"}, {"USF1040.Street", "1 Elm St, Apt 2"}, {"USF1040.ZipCode", "12345"}};
    loss.amounts = {{"USF1040.CapGain", -123456}, {"USWCapLoss.CLCOLN8", 100}, {"USWCapLoss.CLCOLN13", 250},
                    {"USSchA.MortInt", 500000}};
    loss.ints = {{"USWPrepMnNm.FilingStatusCount", 4}};
    loss.copies = {{"USWDependents.DepAge", {5, 17, 30}}, {"USWDependents.DepQual", {1, 0, 2}}};
    std::map<std::string, std::string> values = Values(ClientMgr::ComprehensiveExportLine(loss));
    EXPECT_EQ(values["Capital Gains"], "");
    EXPECT_EQ(values["Capital Loss"], "-1234.56");
    EXPECT_EQ(values["Capital Loss Carryover"], "3.50");
    EXPECT_EQ(values["Mortgage Interest"], "") << "only when both fields exist";
    // Of the ages 5, 17 and 30 only 5 counts, since 17 is no longer under 17. The two dependents
    // match the two copies whose DepQual is not 0.
    EXPECT_EQ(values["Child Under 17"], "1");
    EXPECT_EQ(values["Dependents"], "2");
    EXPECT_EQ(values["Filing Status"], "Head of Household");
    EXPECT_EQ(values["Client No"], "");
    EXPECT_EQ(values["AGI"], "52300") << "a comma would shift the columns";
    EXPECT_EQ(values["Street Address"], "1 Elm St Apt 2");
    EXPECT_EQ(values["Zip"], "12345");
    EXPECT_EQ(values["Wages"], "") << "a missing field";

    // The opposite case: a positive amount fills the gains column, written without thousands
    // separators. With both mortgage fields present, 1 + 2 cents give "0.03", and filing status 9
    // has no name and stays empty.
    FakeReturn gain;
    gain.amounts = {{"USF1040.CapGain", 250000000}, {"USSchA.MortInt", 1}, {"USSchA.Sfm", 2}};
    gain.ints = {{"USWPrepMnNm.FilingStatusCount", 9}};
    values = Values(ClientMgr::ComprehensiveExportLine(gain));
    EXPECT_EQ(values["Capital Gains"], "2500000.00");
    EXPECT_EQ(values["Capital Loss"], "");
    EXPECT_EQ(values["Mortgage Interest"], "0.03");
    EXPECT_EQ(values["Child Under 17"], "0") << "no dependents";
    EXPECT_EQ(values["Filing Status"], "");

    FakeReturn nothing;
    // 9 + 4 + 44 make 57 commas, which part 58 values. The zeros are the tenth and fourteenth; a
    // count with nothing to count is 0, while a missing field is blank.
    EXPECT_EQ(ClientMgr::ComprehensiveExportLine(nothing), std::string(9, ',') + "0" + std::string(4, ',') + "0" + std::string(44, ','))
        << "an empty return: only the two counts";
}

}  // namespace
