// The catalogue of report pages: one integer, the report id, selects a report
// or an informational page, and one row of the catalogue holds all there is
// to know of it: its page title, the caption of the report view, its history
// title, its print names and orientation, how its body is built, the print
// center's name of it, and the menu command and page buttons that show it.
// The frame around a page and what a link in a report page asks for are
// here too. No window.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/constants/ReportIds.h"


class CTaxModuleManager;

namespace Reports {

// The return types whose reports differ (K-1 recipients, basis, the state
// depreciation report).
enum class ReturnKind { Individual, SCorporation, Corporation, Partnership, Fiduciary, Exempt };

struct PrintStyle {
    std::string name;  // the document name; empty when the catalogue gives none
    bool landscape = false;
};

// Where the program shows a report from its menu command.
enum class ReportShow {
    None,        // no menu command
    View,        // the report view of the return
    FormDialog,  // the report dialog for a federal form of the return
    Practice,    // the report dialog of the practice's clients, no form
};

// The body of a report's page, without its frame (BuildReportHtml's
// arguments), and the body again in the order of a followed sort link.
using BodyBuilder = std::function<std::string(CTaxModuleManager& host, int reportId, int moduleIndex, int sortKey,
                                              bool printing)>;
using SortedBuilder = std::function<std::string(CTaxModuleManager& host, int reportId, int sortKey)>;
// A text of a report that may depend on the return type.
using KindText = std::function<std::string(ReturnKind kind)>;
using KindPrintStyle = std::function<PrintStyle(ReturnKind kind)>;

// One report.
struct ReportEntry {
    int id = 0;
    // The report as the user knows it ("The depreciation summary"): the name
    // of its page buttons' row.
    const char* name = "";
    // The view's caption and the history title; null for none.
    KindText caption{};
    // The title of its page; null: the catalogue's own title.
    KindText title{};
    // How the report dialog and the report view print it; null: no name in
    // the dialog, "Report" portrait in the view.
    KindPrintStyle dialogPrint{};
    KindPrintStyle viewPrint{};
    // Its body; null: an empty body.
    BodyBuilder body{};
    // Its body in a followed sort order; null: the depreciation summary's.
    SortedBuilder sorted{};
    // The name the print center's report items give it; null for none.
    const char* printName = nullptr;
    // The menu command that shows it, how, behind which feature switch (null:
    // always on), and for the form dialog the federal form it stands for.
    int command = 0;
    ReportShow show = ReportShow::None;
    const char* feature = nullptr;
    const char* form = nullptr;
    // The interview page's buttons that show it in the report dialog; with
    // buttonForm for the federal module's form record.
    std::vector<const char*> buttons{};
    bool buttonForm = false;
    // Building it reads every client or copy (the client, K-1 and basis
    // reports): the windows show the wait cursor while it is built.
    bool waitCursor = false;
};

// Every report: the program's own, then those added (ReportRegistration).
const std::vector<ReportEntry>& ReportEntries();
// The report of an id, of a print center name (any case), of a menu command
// or of a page button (any case); null for none.
const ReportEntry* FindReport(int reportId);
const ReportEntry* FindReportByPrintName(std::string_view name);
const ReportEntry* FindReportByCommand(int command);
const ReportEntry* FindReportByButton(std::string_view button);

// What the program does when the catalogue gains or loses a report (the
// page buttons' table follows); answers the one installed before.
using CatalogueListener = std::function<void(const ReportEntry& entry, bool listed)>;
CatalogueListener SetCatalogueListener(CatalogueListener listener);

// A report in the catalogue while this lives. One whose id, print name,
// command or a button another report has is not added (added() false).
class ReportRegistration {
public:
    explicit ReportRegistration(ReportEntry entry);
    ~ReportRegistration();
    ReportRegistration(const ReportRegistration&) = delete;
    ReportRegistration& operator=(const ReportRegistration&) = delete;

    bool added() const { return added_; }

private:
    int id_ = 0;
    bool added_ = false;
};

// The title of a page (the <title> of its frame); an id the catalogue does not
// list gives "Quorin 2016 Reports".
std::string GetReportTitle(int reportId, ReturnKind kind);
// The report view's caption in the explorer bar; ids without one of their own
// show "2016 Depreciation Summary", as the view always did.
std::string GetReportCaption(int reportId, ReturnKind kind);
// The title of the report view's history entry; empty for ids without one.
std::string GetReportHistoryTitle(int reportId, ReturnKind kind);

// How the report dialog prints the page of an id. For the filing
// instructions the caller puts the module's title and "_" in front while that
// module is loaded.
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
