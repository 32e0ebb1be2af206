/*
 * Builds the System Information page as one HTML string from a SystemFacts value, without querying
 * the machine itself. BuildSystemInformationPage opens the table, appends the rows in display
 * order and closes it; AppendProductSection and AppendFileInformation add their groups of rows to
 * the same string. The helpers only append, so the order of calls is the order on the page. Plain
 * values go through AppendRow, which escapes them, while AppendRowHtml takes its value as finished
 * markup, so outside text must be escaped before it gets there.
 */
#include "help/sysinfo/SystemInformation.h"

#include <utility>

#include <cstdio>

#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"

namespace SysInfo {

namespace {

constexpr const char* kLabelCell = "<TD WIDTH=\"35%\" VALIGN=\"TOP\">";
constexpr const char* kValueCell = "<TD WIDTH=\"65%\" VALIGN=\"TOP\">";
constexpr const char* kUnknownModule = "Unknown - Reinstall Quorin";
constexpr std::size_t kDateLength = 10;
constexpr std::uint64_t kMegabyte = 1048576;

// A row whose value cell is already HTML.
void AppendRowHtml(std::string& page, const std::string& label, const std::string& valueHtml)
{
    page += "<TR>";
    page += kLabelCell;
    page += "<B>";
    Tax::AppendHtmlEscaped(page, label);
    page += "</B></TD>";
    page += kValueCell;
    page += valueHtml;
    page += "</TD></TR>";
}

// Escapes the value here because AppendRowHtml escapes only the label; passing an already escaped
// value would show its entities as text.
void AppendRow(std::string& page, const std::string& label, const std::string& value)
{
    AppendRowHtml(page, label, Tax::HtmlEscape(value));
}

}  // namespace

const std::vector<std::string>& StateNames()
{
    // Built on the first call and shared by reference afterwards. This order is the row order and
    // is not strictly alphabetical (Alaska before Alabama, Mississippi before Michigan), so
    // sorting the list would move rows.
    static const std::vector<std::string> names = {
        "Alaska", "Alabama", "Arkansas", "Arizona", "California", "Colorado", "Connecticut", "Delaware",
        "District of Columbia", "Florida", "Georgia", "Hawaii", "Iowa", "Idaho", "Illinois", "Indiana",
        "Kansas", "Kentucky", "Louisiana", "Maine", "Maryland", "Mississippi", "Michigan", "Minnesota",
        "Missouri", "Massachusetts", "Montana", "North Carolina", "North Dakota", "Nebraska", "New Hampshire",
        "New Jersey", "New Mexico", "Nevada", "New York", "Ohio", "Oklahoma", "Oregon", "Pennsylvania",
        "Rhode Island", "South Carolina", "South Dakota", "Tennessee", "Texas", "Utah", "Vermont", "Virginia",
        "Washington", "Wisconsin", "West Virginia", "Wyoming"};
    return names;
}

// Keeps the first 10 characters, so a text such as "01/15/2017 08:30" becomes "01/15/2017".
// Shorter text comes back whole, and empty text stays empty, which callers take as "no update
// row".
std::string ShortDate(const std::string& date)
{
    return date.substr(0, kDateLength);
}

// "quorin" and "libquorin_webengine.so" pass. "readme.txt" fails, as does a library with a number
// after its suffix such as "libx.so.1", and so does an empty name.
bool IsProgramFileName(const std::string& name)
{
    // Libraries by their suffix; the program itself carries none.
    return StrEndsWithNoCase(name, ".so") || (!name.empty() && name.find('.') == std::string::npos);
}

void AppendProductSection(std::string& page, const ProductFacts& product)
{
    // The title row stays open, as the page has always shown it.
    page += "<TR>";
    page += kLabelCell;
    page += "<B>";
    Tax::AppendHtmlEscaped(page, product.title);
    page += "</B></TD>";
    AppendRow(page, "Federal Version:", product.federalVersion.empty() ? kUnknownModule : product.federalVersion);
    for (const std::string& name : StateNames()) {
        std::string code;
        Misc::StateNameToAbbreviation(code, name.c_str());
        // Looked up by code while the loop runs over names, so the rows follow StateNames and not
        // the code order of the map. A state without an entry gets no row.
        const auto state = product.states.find(code);
        if (state == product.states.end()) continue;
        // An installed module without a version keeps its row and shows the reinstall text,
        // whereas a missing date merely drops the update row.
        AppendRow(page, name + " Version:", state->second.version.empty() ? kUnknownModule : state->second.version);
        const std::string date = ShortDate(state->second.lastUpdate);
        if (!date.empty()) AppendRow(page, "Last " + name + " Update:", date);
    }
    // A blank row sets this product apart from whatever follows.
    page += "<TR>";
    page += kLabelCell;
    page += "<br></TD></TR>";
}

void AppendFileInformation(std::string& page, const std::vector<FileEntry>& entries)
{
    page += "<TR>";
    page += kLabelCell;
    page += "<B>File Information:</B></TD></TR>";
    for (const FileEntry& entry : entries) {
        // ProgramFileVersion leaves the version empty for files that are not the program's own, so
        // unrelated libraries in the folder drop out here as well.
        if (entry.directory || entry.version.empty() || !IsProgramFileName(entry.name)) continue;
        page += "<TR>";
        page += kLabelCell;
        Tax::AppendHtmlEscaped(page, entry.name);
        page += "</TD>";
        page += kValueCell;
        Tax::AppendHtmlEscaped(page, entry.version);
        page += "</TD></TR>";
    }
}

std::string BuildSystemInformationPage(const SystemFacts& facts)
{
    std::string page = "string:<HTML><HEAD><TITLE>System Information</TITLE></HEAD><BODY>";
    page += "<H2 STYLE=\"text-align:center;\" ALIGN=CENTER>System Information</H2>";
    page += "<hr color=\"#000000\">";
    page += "<P><TABLE WIDTH=\"100%\" BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"2\">";

    // Walks the type list instead of the map, whose text order would put "1041" ahead of "1065"
    // and "990" last.
    for (const char* type : kProductTypes) {
        const auto product = facts.products.find(type);
        if (product != facts.products.end()) AppendProductSection(page, product->second);
    }
    const std::string federalDate = ShortDate(facts.lastFederalUpdate);
    if (!federalDate.empty()) AppendRow(page, "Last Federal Update:", federalDate);
    for (const auto& [label, version] : {std::pair{"Program Version:", facts.programVersion},
                                         std::pair{"Federal Calculation Module:", facts.federalCalcVersion},
                                         std::pair{"Federal Print Module:", facts.federalPrintVersion}}) {
        if (version == 0) continue;
        char number[16];
        // The high half is the major number and the low half the minor: 0x00100003 prints as
        // "16.3". The longest result, "65535.65535", takes 12 bytes with its terminator, so it
        // fits the buffer.
        std::snprintf(number, sizeof number, "%hu.%hu", static_cast<unsigned short>(version >> 16),
                      static_cast<unsigned short>(version & 0xFFFFu));
        AppendRow(page, label, number);
    }

    if (facts.operatingSystem)
        AppendRow(page, "Operating System:", *facts.operatingSystem);
    else
        AppendRowHtml(page, "Operating System:", "Unable to determine Operating System");

    char text[96];
    // The division drops the remainder, so 8589934592 bytes show as 8192 MB. AppendRow copies the
    // text into the page, which lets the buffer serve again for the screen size.
    std::snprintf(text, sizeof text, "Total: %llu MB, Free: %llu MB",
                  static_cast<unsigned long long>(facts.totalMemoryBytes / kMegabyte),
                  static_cast<unsigned long long>(facts.freeMemoryBytes / kMegabyte));
    AppendRow(page, "Physical Memory:", text);
    std::snprintf(text, sizeof text, "%d X %d", facts.screenWidth, facts.screenHeight);
    AppendRow(page, "Screen Resolution:", text);
    AppendRow(page, "Installation Directory:", facts.installationDirectory);
    AppendRow(page, "Web Browser Version:", facts.browserVersion.empty() ? "Unknown" : facts.browserVersion);
    // The page itself tells whether scripts run.
    AppendRowHtml(page, "Interview Test:",
                  "<script type=\"text/javascript\">document.write(\"Passed\")</script><noscript>Failed</noscript>");
    if (facts.secureConnection) {
        AppendRowHtml(page, "SSL Test:", "Passed");
    } else {
        // This value bypasses AppendRow's escaping because it holds a link, so the address is
        // escaped by itself before it goes into the attribute.
        AppendRowHtml(page, "SSL Test:",
                      "Failed (<a href=\"" + Tax::HtmlEscape(facts.secureConnectionHelp) +
                          "\" target=\"_blank\">Learn More</a>)");
    }
    AppendRow(page, "Client Data Directory:", facts.clientDataDirectory);
    if (facts.keystoneEdition) page += "<TR><TD><br></TD></TR><TR><TD><B>Keystone Edition</B></TD></TR>";
    page += "<TR><TD>&nbsp;</TD></TR>";
    AppendFileInformation(page, facts.programFiles);
    page += "</TABLE></FONT></BODY></HTML>";
    return page;
}

}  // namespace SysInfo
