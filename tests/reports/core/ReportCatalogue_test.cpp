// The catalogue of report ids over every id and return type, a report added
// and taken out again, the page frame, the body cut out of a page and the
// links of a report page.

#include "reports/core/ReportCatalogue.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/strings/StrHelpers.h"

namespace {

using Reports::ReturnKind;

// Drives the report catalogue through its free functions and compares the answers with texts typed
// out here, so a change of wording in the catalogue has to be made in these tables too. Most tests
// walk a local table of cases: an id and return type go in and titles, captions and print styles
// come out, or a page or address goes in and its body or link comes out. The last two work on the
// list of entries itself, one reading it and one adding to it. That list is shared by the lookups,
// so the test that adds a report also takes it out again.
constexpr ReturnKind kEveryKind[] = {ReturnKind::Individual, ReturnKind::SCorporation, ReturnKind::Corporation,
                                     ReturnKind::Partnership, ReturnKind::Fiduciary, ReturnKind::Exempt};

TEST(ReportCatalogue, UnlistedIdsFallBack)
{
    // The listed ids run from 1 to 18 and from 22 to 40, so 0 and 41 stand just past the ends and
    // 19 to 21 fill the gap between. The two extremes would show a lookup that used the id as an
    // index or did arithmetic on it.
    for (int id : {-1, 0, 19, 20, 21, 41, INT_MIN, INT_MAX}) {
        for (ReturnKind kind : kEveryKind) {
            EXPECT_EQ(Reports::GetReportTitle(id, kind), "Quorin 2016 Reports") << id;
            EXPECT_EQ(Reports::GetReportCaption(id, kind), "2016 Depreciation Summary") << id;
            // The history title has no default text, unlike the title and caption above: an id
            // without a caption of its own gives an empty string here, not the depreciation
            // caption.
            EXPECT_EQ(Reports::GetReportHistoryTitle(id, kind), "") << id;
            // The two print styles fall back differently: the dialog's name is left empty, while
            // the view's becomes "Report". Both fall back to portrait.
            EXPECT_EQ(Reports::DialogPrintStyle(id, kind).name, "") << id;
            EXPECT_FALSE(Reports::DialogPrintStyle(id, kind).landscape) << id;
            EXPECT_EQ(Reports::ViewPrintStyle(id, kind).name, "Report") << id;
            EXPECT_FALSE(Reports::ViewPrintStyle(id, kind).landscape) << id;
        }
    }
}

// One row per id and return type where the texts differ; the expected texts
// are the catalogue's, typed out.
TEST(ReportCatalogue, TitlesCaptionsAndPrintNames)
{
    // The expected answers for one id and return type. The dialog and view pairs are kept apart
    // because one report can differ in both name and orientation: id 1 prints portrait from the
    // dialog and landscape from the view, and id 5 for a partnership is "Partner_List_Report" in
    // one and "Partner List" in the other.
    struct Case {
        int id;
        ReturnKind kind;
        const char* title;
        const char* caption;
        const char* history;
        const char* dialogName;
        bool dialogWide;
        const char* viewName;
        bool viewWide;
    };
    // Ids 5, 6 and 40 have several rows because their wording follows the return type. A
    // fiduciary's list speaks of beneficiaries in its title, caption and view name, yet keeps the
    // partner name in the dialog. Where an id has no text of its own the row holds the fallback:
    // ids 22 to 36 and 39 show the default title and caption with an empty history title, and ids
    // 3 and 4 have a caption but the default title.
    const Case cases[] = {
        {1, ReturnKind::Individual, "2016 Depreciation Report", "2016 Depreciation Summary", "2016 Depreciation Summary",
         "Depr_Report", false, "Depr_Report", true},
        {2, ReturnKind::Partnership, "2016 Depreciation Report", "Future Years Depreciation Summary",
         "Future Years Depreciation Summary", "Depr_Next_Year_Report", false, "Depr_Next_Year_Report", true},
        {3, ReturnKind::Individual, "Quorin 2016 Reports", "Electronic Filing Error Report",
         "Electronic Filing Error Report", "EF_Report", false, "Report", false},
        {4, ReturnKind::Individual, "Quorin 2016 Reports", "Electronic Filing Error Report",
         "Electronic Filing Error Report", "EF_State_Report", false, "Report", false},
        {5, ReturnKind::SCorporation, "2016 Shareholder List", "Shareholder List", "Shareholder List",
         "Shareholder_List_Report", false, "Shareholder List", true},
        {5, ReturnKind::Corporation, "2016 Shareholder List", "Shareholder List", "Shareholder List",
         "Shareholder_List_Report", false, "Shareholder List", true},
        {5, ReturnKind::Fiduciary, "2016 Beneficiary List", "Beneficiary List", "Beneficiary List", "Partner_List_Report",
         false, "Beneficiary List", true},
        {5, ReturnKind::Partnership, "2016 Partner List", "Partner List", "Partner List", "Partner_List_Report", false,
         "Partner List", true},
        {6, ReturnKind::SCorporation, "2016 Shareholder Distributive Share Report", "Shareholder Distributive Share",
         "Shareholder Distributive Share", "Shareholder_Details_Report", true, "Shareholder Distributive Share Report",
         true},
        {6, ReturnKind::Fiduciary, "2016 Beneficiary Distributive Share Report", "Beneficiary Distributive Share",
         "Beneficiary Distributive Share", "Partner_Details_Report", true, "Beneficiary Distributive Share Report",
         true},
        {6, ReturnKind::Partnership, "2016 Partner Distributive Share Report", "Partner Distributive Share",
         "Partner Distributive Share", "Partner_Details_Report", true, "Partner Distributive Share Report", true},
        {7, ReturnKind::Individual, "2016 Disposal Summary", "2016 Disposal Summary", "2016 Disposal Summary",
         "Disposal_Report", true, "Disposal_Report", true},
        {8, ReturnKind::Individual, "2016 Adjusted Gross Income", "2016 Adjusted Gross Income",
         "2016 Adjusted Gross Income", "Client_AGI_Report", false, "Report", false},
        {9, ReturnKind::Individual, "2016 Self-Employment", "2016 Self-Employment", "2016 Self-Employment",
         "Client_Report", false, "Report", false},
        {10, ReturnKind::Individual, "2017 Federal Estimated Tax Payments", "2017 Federal Estimated Tax Payments",
         "2017 Federal Estimated Tax Payments", "Client_Estimated_Payments_Report", false, "Report", false},
        {11, ReturnKind::Individual, "2016 Client Contact List", "2016 Client Contact List", "2016 Client Contact List",
         "Client_Contact_Report", false, "Report", false},
        {12, ReturnKind::Individual, "2016 Client Mailing List", "2016 Client Mailing List", "2016 Client Mailing List",
         "Client_Mailing_Report", false, "Report", false},
        {13, ReturnKind::Individual, "2016 Unpaid Billing Report", "2016 Unpaid Billing Report",
         "2016 Unpaid Billing Report", "Unpaid_Billing_Report", false, "Report", false},
        {14, ReturnKind::Individual, "2016 Average Client Fees Report", "2016 Average Client Fees Report",
         "2016 Average Client Fees Report", "Client_Fees_Report", false, "Report", false},
        {15, ReturnKind::Individual, "2016 Practice Summary Report", "2016 Practice Summary Report",
         "2016 Practice Summary Report", "Client_Practice_Summary", false, "Report", false},
        {16, ReturnKind::Individual, "2016 Short Term Capital Gains Summary", "2016 Short Term Capital Gains Summary",
         "2016 Short Term Capital Gains Summary", "ST_Capgain_Report", false, "ST_Capgain_Report", false},
        {17, ReturnKind::Individual, "2016 Long Term Capital Gains Summary", "2016 Long Term Capital Gains Summary",
         "2016 Long Term Capital Gains Summary", "LT_Capgain_Report", false, "LT_Capgain_Report", false},
        {18, ReturnKind::Partnership, "2016 Depreciation Report", "2016 State Depreciation Summary",
         "2016 State Depreciation Summary", "State_Depr_Report", true, "State_Depr_Report", true},
        {22, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Lookahead", false,
         "Report", false},
        {23, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Payment_Sched_Report",
         false, "Report", false},
        {24, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Interest_Sched_Report",
         false, "Report", false},
        {25, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Accuracy_Report", false,
         "Report", false},
        // 26 and 27 print a form instead of the page: no name.
        {26, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "", false, "Report",
         false},
        {27, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "", false, "Report",
         false},
        {28, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "National_Avg", false,
         "Report", false},
        {29, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Client Manager Report",
         true, "Report", false},
        {30, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "EF_Filing_Inst", false,
         "Report", false},
        {31, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Filing_Inst", false,
         "Report", false},
        {32, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Custom_Print", true,
         "Report", false},
        {33, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "EF_Client_Report", true,
         "Report", false},
        {34, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Client_Refund_Changed",
         false, "Report", false},
        {35, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "EF_Manager_Report", true,
         "Report", false},
        {36, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Depr_Next_Year_Report",
         true, "Report", false},
        {37, ReturnKind::Individual, "2016 Paid Billing Report", "2016 Paid Billing Report", "2016 Paid Billing Report",
         "Paid_Billing_Report", false, "Report", false},
        {38, ReturnKind::Individual, "2016 Billing Report", "2016 Billing Report", "2016 Billing Report",
         "All_Billing_Report", false, "Report", false},
        {39, ReturnKind::Individual, "Quorin 2016 Reports", "2016 Depreciation Summary", "", "Carescope", false,
         "Report", false},
        {40, ReturnKind::SCorporation, "2016 Shareholder Basis Summary Report", "Shareholder Basis Summary",
         "Shareholder Basis Summary", "Shareholder_Basis_Summary_Report", true, "Shareholder_Basis_Summary_Report",
         true},
        // A C corporation has shareholders on its K-1 lists but the basis
        // report knows only S corporations.
        {40, ReturnKind::Corporation, "2016 Partner Basis Summary Report", "Partner Basis Summary",
         "Partner Basis Summary", "Partner_Basis_Summary_Report", true, "Partner_Basis_Summary_Report", true},
    };
    for (const Case& c : cases) {
        // The checks below don't say which row they belong to, so the trace adds the id and the
        // return type, the latter as its number, to each failure in this pass.
        SCOPED_TRACE(testing::Message() << "id " << c.id << " kind " << static_cast<int>(c.kind));
        EXPECT_EQ(Reports::GetReportTitle(c.id, c.kind), c.title);
        EXPECT_EQ(Reports::GetReportCaption(c.id, c.kind), c.caption);
        EXPECT_EQ(Reports::GetReportHistoryTitle(c.id, c.kind), c.history);
        EXPECT_EQ(Reports::DialogPrintStyle(c.id, c.kind).name, c.dialogName);
        EXPECT_EQ(Reports::DialogPrintStyle(c.id, c.kind).landscape, c.dialogWide);
        EXPECT_EQ(Reports::ViewPrintStyle(c.id, c.kind).name, c.viewName);
        EXPECT_EQ(Reports::ViewPrintStyle(c.id, c.kind).landscape, c.viewWide);
    }
}

// The head takes its title from the catalogue, the same text as in the row for id 16 above, and
// leaves html and body open; the tail closes the two in reverse order. A builder therefore writes
// head, content and tail in that order. The comparison is exact, so a change of case or spacing in
// the markup fails too.
TEST(ReportCatalogue, PageFrame)
{
    EXPECT_EQ(Reports::ReportPageHead(Reports::ReportId::ShortTermGains, ReturnKind::Individual),
              "<html><head><title>2016 Short Term Capital Gains Summary</title><STYLE "
              "type=\"text/css\">a{color:#0000FF}</style></head><body>");
    EXPECT_EQ(Reports::ReportPageTail(), "</body></html>");
}

// The body is found in two independent steps, each ignoring case: what stands up to the '>' of the
// start tag is dropped, then what stands from the end tag on. A step that finds nothing leaves the
// text as it was, which is why a bare fragment comes back whole.
TEST(ReportCatalogue, PageBody)
{
    struct Case {
        const char* name;
        const char* page;
        const char* body;
    };
    // With attributes, the start tag ends at its '>', so BGCOLOR goes with it and "Text<P>More"
    // stays. Without a '>' the start tag doesn't count, and the page is returned from its first
    // character. With only an end tag, "text</BODY>tail" still loses its tail.
    const Case cases[] = {
        {"upper-case tags with attributes", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY BGCOLOR=\"#FFFFFF\">Text<P>More</BODY></HTML>",
         "Text<P>More"},
        {"mixed case", "<html><Body>a</bOdY>", "a"},
        {"no body tags", "<P>Just text</P>", "<P>Just text</P>"},
        {"start tag without its end", "before<body and nothing closes", "before<body and nothing closes"},
        {"end tag only", "text</BODY>tail", "text"},
        {"empty", "", ""},
        // The end is looked for in what is left after the start.
        {"end before start", "x</body>y<body>z", "z"},
    };
    for (const Case& c : cases) EXPECT_EQ(Reports::ExtractPageBody(c.page), c.body) << c.name;
}

TEST(ReportCatalogue, Links)
{
    using Reports::LinkKind;
    using Reports::ReportLink;
    struct Case {
        const char* address;
        ReportLink link;
    };
    // Reading the number stops at the first character that isn't a digit, so "3abc" gives 3 and
    // "x" or nothing gives 0; a number too large for int is held at INT_MAX. In the http address
    // the first five characters are "http:", so reading starts at "//example" and gives 0. The
    // refund link is matched in lower case only, and its upper-case form isn't a sort link either,
    // as no colon follows SORT. A tax form link leaves the number at 0 even when the address
    // carries ",2".
    const Case cases[] = {
        {"sort:1", {LinkKind::Sort, 1}},
        {"SORT:12", {LinkKind::Sort, 12}},
        {"Sort:3abc", {LinkKind::Sort, 3}},
        {"sort:", {LinkKind::Sort, 0}},
        {"sort:x", {LinkKind::Sort, 0}},
        {"sort:99999999999999", {LinkKind::Sort, INT_MAX}},
        // "SORT:" anywhere makes a sort link; the number is read after the
        // fifth character whatever stands there.
        {"http://example.com/sort:3", {LinkKind::Sort, 0}},
        {"sortrefundchanged:4", {LinkKind::SortRefundChanged, 4}},
        {"SORTREFUNDCHANGED:4", {LinkKind::Other, 0}},
        {"taxform:USDCAPGAIN,2", {LinkKind::TaxForm, 0}},
        {"TAXFORM:USDCAPGAIN,2", {LinkKind::TaxForm, 0}},
        {"javascript:window.print()", {LinkKind::Script, 0}},
        {"JavaScript:alert(1)", {LinkKind::Script, 0}},
        {"Program Help/accuracy.htm", {LinkKind::Other, 0}},
        {"https://example.com/", {LinkKind::Other, 0}},
        {"", {LinkKind::Other, 0}},
    };
    for (const Case& c : cases) {
        const ReportLink link = Reports::ClassifyReportLink(c.address);
        // The kinds are compared as numbers so that a failure prints readable values next to the
        // address.
        EXPECT_EQ(static_cast<int>(link.kind), static_cast<int>(c.link.kind)) << c.address;
        EXPECT_EQ(link.number, c.link.number) << c.address;
    }
}

// The program's reports each keep their own id, print center name, command
// and buttons, so a name or command reaches one report; a report with a
// command says how it is shown, and a form dialog names its form.
TEST(ReportCatalogue, EveryReportHasItsOwnIdNameCommandAndButtons)
{
    // The sets live across the whole walk: insert answers false in second when an earlier entry
    // already holds the value, so a clash is reported at the later of the two entries.
    std::set<int> ids;
    std::set<std::string> printNames;
    std::set<int> commands;
    std::set<std::string> buttons;
    for (const Reports::ReportEntry& entry : Reports::ReportEntries()) {
        SCOPED_TRACE(entry.id);
        EXPECT_TRUE(ids.insert(entry.id).second);
        EXPECT_NE(std::string(entry.name), "");
        // Compares addresses, not contents: the lookup must hand back the very entry in the list,
        // not a copy or another report that looks the same.
        EXPECT_EQ(Reports::FindReport(entry.id), &entry);
        // A null print name means the report has none, so such entries may be many and are left
        // out of the uniqueness check.
        if (entry.printName != nullptr) {
            // Names are folded to upper case before they are compared, because the lookup ignores
            // case: two names that differ only in case would reach the same report. The lookup
            // below is given the lower-case form to show this.
            EXPECT_TRUE(printNames.insert(AsciiUpper(entry.printName)).second) << entry.printName;
            EXPECT_EQ(Reports::FindReportByPrintName(AsciiLower(entry.printName)), &entry);
        }
        // Command 0 stands for no command and may be shared, so it is neither collected nor looked
        // up here.
        if (entry.command != 0) {
            EXPECT_TRUE(commands.insert(entry.command).second) << entry.command;
            EXPECT_NE(entry.show, Reports::ReportShow::None);
            EXPECT_EQ(Reports::FindReportByCommand(entry.command), &entry);
        }
        // Reads as a condition: if the report is shown as a form dialog, it must name a form.
        // Other reports may leave the form null.
        EXPECT_TRUE(entry.show != Reports::ReportShow::FormDialog || entry.form != nullptr);
        for (const char* button : entry.buttons) {
            EXPECT_TRUE(buttons.insert(AsciiUpper(button)).second) << button;
            EXPECT_EQ(Reports::FindReportByButton(button), &entry);
        }
    }
    // Fixed on purpose as a count: giving a report a print name, or taking one away, means
    // changing this number as well.
    EXPECT_EQ(printNames.size(), 6u) << "the print center's generated reports";
    // Entries without a command hold 0, so a plain comparison in the lookup would return the first
    // of them; 0 has to find nothing.
    EXPECT_EQ(Reports::FindReportByCommand(0), nullptr);
    EXPECT_EQ(Reports::FindReportByPrintName("No such report"), nullptr);
    EXPECT_EQ(Reports::FindReportByButton("IDC_NOSUCHREPORT"), nullptr);
}

// A report added to the catalogue is listed, texts and all, while its
// registration lives, and the program hears of it coming and going; one
// that would take another report's id, print name, command or button is
// refused and nobody hears of it.
TEST(ReportCatalogue, AnAddedReportIsListedWhileItsRegistrationLives)
{
    std::vector<std::pair<int, bool>> heard;
    // Setting a listener hands back the one that was there, which is kept to be restored at the
    // end. The new one notes the id and whether the report came or went, in order.
    Reports::CatalogueListener previous = Reports::SetCatalogueListener(
        [&](const Reports::ReportEntry& entry, bool listed) { heard.emplace_back(entry.id, listed); });
    // Builds an entry in which only the id and the three lookup keys vary, so each case below can
    // clash in one key at a time. It sets no view print style, and the checks below rely on that.
    const auto entry = [](int id, const char* printName, int command, const char* button) {
        Reports::ReportEntry added{.id = id, .name = "An added report"};
        added.caption = [](ReturnKind kind) {
            return std::string(kind == ReturnKind::Partnership ? "Partners' Added Summary" : "Added Summary");
        };
        added.title = [](ReturnKind) { return std::string("2016 Added Report"); };
        added.dialogPrint = [](ReturnKind) { return Reports::PrintStyle{"Added_Report", true}; };
        added.printName = printName;
        added.command = command;
        added.show = Reports::ReportShow::View;
        added.buttons = {button};
        return added;
    };
    {
        // The inner block sets the registration's lifetime: the report is taken out when the block
        // ends, and the checks after it depend on that.
        Reports::ReportRegistration added(entry(90, "Added Report", 0x7E53, "IDC_ADDEDREPORT"));
        // Stops the test here if the report wasn't added, since the lookups below are dereferenced
        // and would otherwise be null.
        ASSERT_TRUE(added.added());
        EXPECT_EQ(Reports::GetReportTitle(90, ReturnKind::Individual), "2016 Added Report");
        EXPECT_EQ(Reports::GetReportCaption(90, ReturnKind::Partnership), "Partners' Added Summary");
        // No history title was given, so the caption serves for it.
        EXPECT_EQ(Reports::GetReportHistoryTitle(90, ReturnKind::Individual), "Added Summary");
        EXPECT_EQ(Reports::DialogPrintStyle(90, ReturnKind::Individual).name, "Added_Report");
        EXPECT_EQ(Reports::ViewPrintStyle(90, ReturnKind::Individual).name, "Report") << "none of its own";
        EXPECT_EQ(Reports::FindReportByPrintName("ADDED REPORT")->id, 90);
        EXPECT_EQ(Reports::FindReportByCommand(0x7E53)->id, 90);
        EXPECT_EQ(Reports::FindReportByButton("idc_addedreport")->id, 90);

        // Counted after report 90 was added, so the size to be kept includes it.
        const std::size_t listed = Reports::ReportEntries().size();
        // Each entry takes one key that is in use and is otherwise free: a listed id, a print name
        // differing only in case, the command of report 90, and a listed button. The third shows
        // that added reports are guarded like the others. Null print names and command 0 repeat
        // here without counting as clashes.
        const Reports::ReportEntry clashes[] = {
            entry(Reports::ReportId::Depreciation, nullptr, 0, "IDC_ADDEDREPORT2"),
            entry(91, "depreciation summary - current", 0, "IDC_ADDEDREPORT3"),
            entry(92, nullptr, 0x7E53, "IDC_ADDEDREPORT4"),
            entry(93, nullptr, 0, "IDC_VIEWDISPSUM"),
        };
        for (const Reports::ReportEntry& clash : clashes) {
            SCOPED_TRACE(clash.id);
            Reports::ReportRegistration refused(clash);
            EXPECT_FALSE(refused.added());
            EXPECT_EQ(Reports::ReportEntries().size(), listed);
        }
        // By now the refused registrations have ended. The first of them carried this id, so its
        // end must not have taken out the report that really holds it.
        EXPECT_EQ(Reports::GetReportCaption(Reports::ReportId::Depreciation, ReturnKind::Individual),
                  "2016 Depreciation Summary");
    }
    // Exactly two calls, one for coming and one for going; a refused entry that was announced
    // would show up as a further pair.
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{90, true}, {90, false}}));
    EXPECT_EQ(Reports::FindReport(90), nullptr);
    // With its entry gone, the id is treated like one that was never listed and gets the default
    // title.
    EXPECT_EQ(Reports::GetReportTitle(90, ReturnKind::Individual), "Quorin 2016 Reports");
    EXPECT_EQ(Reports::FindReportByButton("IDC_ADDEDREPORT"), nullptr);
    // The listener set above writes into a local of this test, so the former one goes back before
    // that local ends.
    Reports::SetCatalogueListener(std::move(previous));
}

}  // namespace
