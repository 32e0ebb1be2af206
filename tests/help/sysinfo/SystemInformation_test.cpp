// The System Information page from given facts: which sections and rows it
// holds and in what order, what a failed probe shows, and that nothing from
// outside reaches the page unescaped.

#include "help/sysinfo/SystemInformation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/misc/MiscTextStates.h"

namespace {

using SysInfo::BuildSystemInformationPage;
using SysInfo::FileEntry;
using SysInfo::ProductFacts;
using SysInfo::SystemFacts;

// The value cell of a row, as the page shows it.
std::string Row(const std::string& label, const std::string& value)
{
    // The text begins at the label cell, without the opening TR. Label and value go in as they
    // are, so a caller must write them already escaped. As both cells are in one string, a value
    // found in another row does not match.
    return "<TD WIDTH=\"35%\" VALIGN=\"TOP\"><B>" + label + "</B></TD><TD WIDTH=\"65%\" VALIGN=\"TOP\">" + value +
           "</TD></TR>";
}

// Title and version both carry the type, so a test can tell one product's rows from another's:
// "1040" gives version "16.1.1040".
ProductFacts Product(const std::string& type)
{
    ProductFacts product;
    product.title = "Quorin 2016 Preparer " + type;
    product.federalVersion = "16.1." + type;
    return product;
}

// The starting point of the tests: one product, and probes that succeeded. Program version, last
// federal update and Keystone edition are left unset, so their rows must be missing until a test
// sets them.
SystemFacts Facts()
{
    SystemFacts facts;
    facts.products["1040"] = Product("1040");
    facts.operatingSystem = "Debian GNU/Linux 12";
    // 8192 MB and 5 bytes, shown as 8192. The ull suffix is needed, since the product does not fit
    // in a 32-bit int.
    facts.totalMemoryBytes = 8ull * 1048576 * 1024 + 5;
    // One byte short of 4 MB must show as 3 MB: the value is cut, not rounded.
    facts.freeMemoryBytes = 3 * 1048576 + 1048575;
    facts.screenWidth = 1920;
    facts.screenHeight = 1080;
    facts.installationDirectory = "/opt/quorin16/";
    facts.browserVersion = "Qt WebEngine 6.4.2";
    facts.secureConnection = true;
    facts.clientDataDirectory = "/home/pat/Documents/Quorin 2016";
    return facts;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search goes on one character after each hit, so overlapping hits count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(SystemInformationPage, HoldsEveryRowInOrder)
{
    const std::string page = BuildSystemInformationPage(Facts());
    // The text "string:" stands in front of the HTML and is part of what is returned.
    ASSERT_TRUE(page.starts_with("string:<HTML><HEAD><TITLE>System Information</TITLE></HEAD><BODY>"));
    EXPECT_TRUE(page.ends_with("</TABLE></FONT></BODY></HTML>"));
    const std::string inOrder[] = {
        "<B>Quorin 2016 Preparer 1040</B></TD><TR>",
        Row("Federal Version:", "16.1.1040"),
        Row("Operating System:", "Debian GNU/Linux 12"),
        Row("Physical Memory:", "Total: 8192 MB, Free: 3 MB"),
        Row("Screen Resolution:", "1920 X 1080"),
        Row("Installation Directory:", "/opt/quorin16/"),
        Row("Web Browser Version:", "Qt WebEngine 6.4.2"),
        "document.write(\"Passed\")</script><noscript>Failed</noscript>",
        Row("SSL Test:", "Passed"),
        Row("Client Data Directory:", "/home/pat/Documents/Quorin 2016"),
        "<TR><TD>&nbsp;</TD></TR>",
        "<B>File Information:</B>",
    };
    std::size_t at = 0;
    for (const std::string& part : inOrder) {
        // Each search starts at the part found before, so a part that stands only further up the
        // page fails. This is what checks the order.
        const std::size_t found = page.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << page;
        at = found;
    }
    // No update date, no Keystone line.
    EXPECT_EQ(page.find("Last Federal Update:"), std::string::npos);
    EXPECT_EQ(page.find("Keystone"), std::string::npos);
}

// The program's and the federal modules' versions as major.minor, after the
// products; an unknown one has no row.
TEST(SystemInformationPage, VersionsOfTheProgramAndTheFederalModules)
{
    SystemFacts facts = Facts();
    // A version holds the major number in the upper 16 bits and the minor in the lower 16: (16 <<
    // 16) | 3 shows as 16.3.
    facts.programVersion = (16u << 16) | 3u;
    // The largest minor number, 65535, must not spill over into the major one.
    facts.federalCalcVersion = (1u << 16) | 65535u;
    const std::string page = BuildSystemInformationPage(facts);
    const std::size_t federal = page.find(Row("Federal Version:", "16.1.1040"));
    const std::size_t program = page.find(Row("Program Version:", "16.3"));
    const std::size_t calc = page.find(Row("Federal Calculation Module:", "1.65535"));
    const std::size_t system = page.find("Operating System:");
    // A missing row gives npos, the largest size_t, and "federal < npos" would hold; so the rows
    // must be found before their order is compared.
    ASSERT_NE(program, std::string::npos) << page;
    ASSERT_NE(calc, std::string::npos) << page;
    EXPECT_LT(federal, program);
    EXPECT_LT(program, calc);
    EXPECT_LT(calc, system);
    // The print module's version was not set, so it is unknown and has no row.
    EXPECT_EQ(page.find("Federal Print Module:"), std::string::npos);
    EXPECT_EQ(BuildSystemInformationPage(Facts()).find("Program Version:"), std::string::npos);
}

TEST(SystemInformationPage, ProductsInPageOrderOnlyWhenInstalled)
{
    SystemFacts facts = Facts();
    EXPECT_EQ(Count(BuildSystemInformationPage(facts), "Federal Version:"), 1u);

    // Added in an order unlike that of the page. The page's own order is neither by text nor by
    // number: 990 stands between 1065 and 1041.
    for (const char* type : {"1120S", "1120", "1041", "990", "1065"}) facts.products[type] = Product(type);
    const std::string page = BuildSystemInformationPage(facts);
    std::size_t at = 0;
    for (const char* type : {"1040", "1065", "990", "1041", "1120", "1120S"}) {
        // The closing tag is part of the search, or "1120" would also be found in "1120S".
        const std::size_t found = page.find("<B>Quorin 2016 Preparer " + std::string(type) + "</B>", at);
        ASSERT_NE(found, std::string::npos) << type;
        at = found;
    }
}

TEST(SystemInformationPage, StateRowsFollowTheModuleInformation)
{
    SystemFacts facts = Facts();
    // A reference into facts, so the changes below reach the page built from it.
    ProductFacts& product = facts.products["1040"];
    product.federalVersion.clear();
    // States are stored under their abbreviation with version and date of update; the page shows
    // the full name.
    product.states["NY"] = {"16.2.0", "2017-02-14 10:31:00"};
    // A date without a version: the version row must still appear, with the advice to reinstall.
    product.states["CA"] = {"", "2017-01-30"};
    product.states["AR"] = {"16.0.3", ""};
    product.states["KS"] = {"16.0.4", ""};
    const std::string page = BuildSystemInformationPage(facts);

    EXPECT_NE(page.find(Row("Federal Version:", "Unknown - Reinstall Quorin")), std::string::npos);
    EXPECT_NE(page.find(Row("California Version:", "Unknown - Reinstall Quorin")), std::string::npos);
    // Cut to the date.
    EXPECT_NE(page.find(Row("Last New York Update:", "2017-02-14")), std::string::npos);
    // Without a date only the version shows.
    EXPECT_NE(page.find(Row("Arkansas Version:", "16.0.3")), std::string::npos);
    // The row is left out altogether, not shown with an empty value.
    EXPECT_EQ(page.find("Last Arkansas Update:"), std::string::npos);
    EXPECT_NE(page.find(Row("Kansas Version:", "16.0.4")), std::string::npos);
    // The fixed order: Arkansas, California, Kansas, New York.
    EXPECT_LT(page.find("Arkansas Version:"), page.find("California Version:"));
    // "Kansas Version:" is not found inside "Arkansas Version:", because the case differs.
    EXPECT_LT(page.find("California Version:"), page.find("Kansas Version:"));
    EXPECT_LT(page.find("Kansas Version:"), page.find("New York Version:"));
    // Federal, the four states and the browser.
    EXPECT_EQ(Count(page, " Version:"), 6u);
}

// Each state name finds its own module: a name holding another ("Arkansas"
// holds "Kansas", "West Virginia" holds "Virginia") must not take its code.
TEST(SystemInformationPage, EveryStateNameHasItsOwnCode)
{
    std::set<std::string> codes;
    for (const std::string& name : SysInfo::StateNames()) {
        std::string code;
        // An empty or longer code fails the size check below, so a name that finds no module is
        // caught as well.
        Misc::StateNameToAbbreviation(code, name.c_str());
        EXPECT_EQ(code.size(), 2u) << name;
        // insert gives false when the code is already in the set, which means that two names share
        // it.
        EXPECT_TRUE(codes.insert(code).second) << name << " -> " << code;
    }
    EXPECT_EQ(codes.size(), 51u);
}

TEST(SystemInformationPage, FailedProbesChangeOnlyTheirRows)
{
    SystemFacts facts = Facts();
    // An empty optional stands for a probe that failed; for the browser version an empty string
    // does the same.
    facts.operatingSystem.reset();
    facts.browserVersion.clear();
    facts.secureConnection = false;
    facts.secureConnectionHelp = "http://www.example.test/tax_redirect.asp?link=desktopBillingHelp&a=1";
    facts.lastFederalUpdate = "2017-03-01T08:00";
    facts.keystoneEdition = true;
    const std::string page = BuildSystemInformationPage(facts);
    EXPECT_NE(page.find(Row("Operating System:", "Unable to determine Operating System")), std::string::npos);
    EXPECT_NE(page.find(Row("Web Browser Version:", "Unknown")), std::string::npos);
    // The "&" of the address is written as "&amp;" inside the link.
    EXPECT_NE(page.find(Row("SSL Test:",
                            "Failed (<a href=\"http://www.example.test/tax_redirect.asp?link=desktopBillingHelp&amp;a=1\" "
                            "target=\"_blank\">Learn More</a>)")),
              std::string::npos);
    // The time is cut off after a "T" as well as after a blank: "2017-03-01T08:00" shows as
    // "2017-03-01".
    EXPECT_NE(page.find(Row("Last Federal Update:", "2017-03-01")), std::string::npos);
    EXPECT_NE(page.find("<TR><TD><br></TD></TR><TR><TD><B>Keystone Edition</B></TD></TR><TR><TD>&nbsp;</TD></TR>"),
              std::string::npos);
    // The memory probe did not fail, so its row stays.
    EXPECT_NE(page.find("Physical Memory:"), std::string::npos);
}

// Folder names and versions are the machine's and the files' text: markup
// in them shows as text.
TEST(SystemInformationPage, TextFromOutsideIsEscaped)
{
    SystemFacts facts = Facts();
    facts.installationDirectory = "/opt/<script>alert(1)</script>/";
    facts.clientDataDirectory = "/home/pat/Tom & Jerry \"2016\"";
    facts.operatingSystem = "Evil <b>OS</b>";
    facts.products["1040"].states["NY"] = {"<i>1</i>", ""};
    // The name ends in ".so" and has a version, because otherwise the file would not be listed and
    // its escaping not be tested.
    facts.programFiles = {{"lib<x>.so", false, "1&2"}};
    const std::string page = BuildSystemInformationPage(facts);
    // The page has a script of its own for the browser row, so the search is for this script with
    // its alert and not for the bare tag.
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_NE(page.find("/opt/&lt;script&gt;alert(1)&lt;/script&gt;/"), std::string::npos);
    EXPECT_NE(page.find("Tom &amp; Jerry &quot;2016&quot;"), std::string::npos);
    EXPECT_NE(page.find("Evil &lt;b&gt;OS&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(page.find("&lt;i&gt;1&lt;/i&gt;"), std::string::npos);
    EXPECT_NE(page.find("lib&lt;x&gt;.so</TD><TD WIDTH=\"65%\" VALIGN=\"TOP\">1&amp;2"), std::string::npos);
}

TEST(SystemInformationPage, ListsProgramFilesWithAVersionInFolderOrder)
{
    SystemFacts facts = Facts();
    // Each entry is name, folder mark and version. Listed are the ".so" files, whatever their
    // case, and "quorin", which has no extension. The others each miss one condition: "x.so.bak"
    // and "notes.txt" have the wrong ending, "help" is a folder and "1040_FEDRULE.so" has no
    // version.
    facts.programFiles = {
        {"libquorin_webengine.so", false, "16.0.1"},
        {"quorin", false, "16.0.1"},
        {"X.SO", false, "1.2.3.4"},
        {"x.so.bak", false, "1.2.3.4"},
        {"help", true, "16.0.1"},
        {"1040_FEDRULE.so", false, ""},
        {"notes.txt", false, "1.0"},
    };
    std::string page = BuildSystemInformationPage(facts);
    // Everything from the heading to the end of the page is compared, so a row too many fails the
    // test as well as one missing.
    page = page.substr(page.find("File Information:"));
    const std::string cell = "<TD WIDTH=\"35%\" VALIGN=\"TOP\">";
    EXPECT_EQ(page, "File Information:</B></TD></TR>"
                    "<TR>" + cell + "libquorin_webengine.so</TD><TD WIDTH=\"65%\" VALIGN=\"TOP\">16.0.1</TD></TR>"
                    "<TR>" + cell + "quorin</TD><TD WIDTH=\"65%\" VALIGN=\"TOP\">16.0.1</TD></TR>"
                    "<TR>" + cell + "X.SO</TD><TD WIDTH=\"65%\" VALIGN=\"TOP\">1.2.3.4</TD></TR>"
                    "</TABLE></FONT></BODY></HTML>");
}

}  // namespace
