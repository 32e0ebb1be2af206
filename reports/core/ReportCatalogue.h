// The catalogue of report pages: one integer, the report id, selects a report
// or an informational page; this gives its page title, the caption of the
// report view, its history title, its print names and orientation, the
// frame around a page, and what a link in a report page asks for. Pure: no
// module host, no window.
#pragma once

#include <string>
#include <string_view>

namespace Reports {

// The return types whose reports differ (K-1 recipients, basis, the state
// depreciation report).
enum class ReturnKind { Individual, SCorporation, Corporation, Partnership, Fiduciary, Exempt };

// The title of a page (the <title> of its frame); an id the catalogue does not
// list gives "Quorin 2016 Reports".
std::string GetReportTitle(int reportId, ReturnKind kind);
// The report view's caption in the explorer bar; ids without one of their own
// show "2016 Depreciation Summary", as the view always did.
std::string GetReportCaption(int reportId, ReturnKind kind);
// The title of the report view's history entry; empty for ids without one.
std::string GetReportHistoryTitle(int reportId, ReturnKind kind);

struct PrintStyle {
    std::string name;  // the document name; empty when the catalogue gives none
    bool landscape = false;
};
// How the report dialog prints the page of an id. For 30 and 31 the caller
// puts the module's title and "_" in front while that module is loaded.
PrintStyle DialogPrintStyle(int reportId, ReturnKind kind);
// How the report view prints it; ids without a name of their own print as
// "Report", portrait.
PrintStyle ViewPrintStyle(int reportId, ReturnKind kind);

// The frame the report windows put around a body.
std::string ReportPageHead(int reportId, ReturnKind kind);
std::string ReportPageTail();

// What lies between a page's body tags (found without regard to case); a
// page without "<body" keeps its start, without "</body>" its end.
std::string ExtractPageBody(std::string_view page);

// What a link of a report page asks for.
enum class LinkKind {
    Sort,               // rebuild the report in the order of `number`
    SortRefundChanged,  // the client update summary sorted by column `number`
    TaxForm,            // open a form copy (the dialog then closes)
    Script,             // "javascript:": run in the dialog, refused in the view
    Other,              // everything else goes to the help links
};
struct ReportLink {
    LinkKind kind = LinkKind::Other;
    int number = 0;

    bool operator==(const ReportLink&) const = default;
};
// "SORT:" anywhere in the upper-cased address makes a sort link, its number
// read from the sixth character on; then "sortrefundchanged:" (exact case),
// "taxform:" (any case) and "javascript:" (any case) at the start.
ReportLink ClassifyReportLink(std::string_view address);

// The decimal number at the start of `text`: digits up to the first other
// character, none giving 0; held to the largest int instead of overflowing.
int ReadLeadingNumber(std::string_view text);

}  // namespace Reports
