/*
 * Keeps one table of report rows in memory and answers, for an id, menu command, page button or
 * print name, which row it is and what texts, print styles and body builders go with it. The table
 * fills itself on first use; ReportRegistration then appends or removes rows and tells the one
 * installed listener. Texts and print styles are callables, worked out for the return type at each
 * request. Pointers from the Find functions lead into the table's vector and hold only until a row
 * is added or removed. The closing functions frame a page, cut its body out and read link
 * addresses.
 */
#include "reports/core/ReportCatalogue.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "foundation/constants/CommandIds.h"
#include "foundation/strings/StrHelpers.h"
#include "reports/core/ReportDispatch.h"

namespace Reports {

namespace {

namespace Command = ProgramCommand;

// Stands in for a listed row with a null title as well as for an unlisted id: the book pages and
// the summary of both years show it.
constexpr const char* kFallbackTitle = "Quorin 2016 Reports";

// Both kinds of corporation count here, for the K-1 wording and print names. The basis texts test
// SCorporation alone and must not use this.
bool IsCorporation(ReturnKind kind)
{
    return kind == ReturnKind::SCorporation || kind == ReturnKind::Corporation;
}

// "Shareholder", "Beneficiary" or "Partner": who receives the K-1s.
std::string Recipient(ReturnKind kind)
{
    if (IsCorporation(kind)) return "Shareholder";
    if (kind == ReturnKind::Fiduciary) return "Beneficiary";
    // Every kind not named above ends here, Individual and Exempt included, so the texts built
    // from this are never without a word for the recipient.
    return "Partner";
}

// The basis report knows shareholders only on an S corporation.
std::string BasisCaption(ReturnKind kind)
{
    // Corporation gets the partner wording here although Recipient answers "Shareholder" for it,
    // so the caption cannot be built from Recipient.
    return kind == ReturnKind::SCorporation ? "Shareholder Basis Summary" : "Partner Basis Summary";
}

// Wraps a fixed text as a callable that ignores the return type. The lambda keeps only the pointer
// and makes the string at each call, so the text must live as long as the row does, as a literal
// does.
KindText Text(const char* text)
{
    return [text](ReturnKind) { return std::string(text); };
}

// The print style counterpart of Text, with the same rule for the lifetime of `name`. Portrait
// unless the caller says otherwise.
KindPrintStyle Print(const char* name, bool landscape = false)
{
    return [name, landscape](ReturnKind) { return PrintStyle{name, landscape}; };
}

// The view prints under the dialog's name, in its own orientation.
KindPrintStyle AsDialog(KindPrintStyle dialog, bool landscape)
{
    // Only the name is taken from the dialog's style; its orientation is dropped. The current
    // depreciation summary thus prints as "Depr_Report" in both places, portrait from the dialog
    // and landscape from the view. `dialog` must hold a function, because calling an empty
    // std::function throws.
    return [dialog = std::move(dialog), landscape](ReturnKind kind) {
        return PrintStyle{dialog(kind).name, landscape};
    };
}

// The families of builders.
std::string DepreciationBody(CTaxModuleManager& host, int id, int, int sortKey, bool printing)
{
    return BuildDepreciationReportPage(host, id, sortKey, printing);
}
// SortedBuilder has no printing argument, so a page rebuilt for a followed sort link is always
// built with printing false. The id tells the builder which of the depreciation views is wanted.
std::string DepreciationSorted(CTaxModuleManager& host, int id, int sortKey)
{
    return BuildDepreciationReportPage(host, id, sortKey, false);
}
// The gains builder takes no printing flag, so the same call serves the screen and the printer;
// the module index is not needed either.
std::string GainsBody(CTaxModuleManager& host, int id, int, int sortKey, bool)
{
    return BuildCapitalGainsReport(host, id, sortKey);
}
std::string GainsSorted(CTaxModuleManager& host, int id, int sortKey)
{
    return BuildCapitalGainsReport(host, id, sortKey);
}
std::string DisposalBody(CTaxModuleManager& host, int id, int, int sortKey, bool printing)
{
    return BuildDisposalReport(host, id, sortKey, printing);
}
std::string DisposalSorted(CTaxModuleManager& host, int id, int sortKey)
{
    return BuildDisposalReport(host, id, sortKey, false);
}
std::string RecipientBody(CTaxModuleManager& host, int id, int, int, bool)
{
    return BuildK1RecipientReport(host, id);
}
// The sort key is dropped, so a sort link gives the same page as RecipientBody. The rows still set
// this function, because a null `sorted` would stand for the depreciation summary.
std::string RecipientSorted(CTaxModuleManager& host, int id, int)
{
    return BuildK1RecipientReport(host, id);
}
std::string BasisBody(CTaxModuleManager& host, int id, int, int, bool)
{
    return BuildBasisSummaryReport(host, id);
}
// Ignores the key and is set on the row for the same reason as RecipientSorted.
std::string BasisSorted(CTaxModuleManager& host, int id, int)
{
    return BuildBasisSummaryReport(host, id);
}
// A client report first shows in its own first order.
std::string ClientBody(CTaxModuleManager& host, int id, int, int, bool)
{
    // The caller's sort key is ignored in favour of 1; another order reaches a client report only
    // through ClientSorted.
    return BuildClientReport(host, id, 1);
}
std::string ClientSorted(CTaxModuleManager& host, int id, int sortKey)
{
    return BuildClientReport(host, id, sortKey);
}
std::string FilingInstructionsBody(CTaxModuleManager& host, int id, int moduleIndex, int, bool)
{
    // Both filing instruction rows share this builder, and the id passed on tells them apart. It
    // is the only body builder here that uses the module index.
    const std::string path = FilingInstructionsPath(host, id, moduleIndex);
    // An empty path gives an empty body, and no load is tried.
    return path.empty() ? std::string() : LoadDatPage(host, path);
}
// A page read whole from the module data files.
BodyBuilder DataPage(const char* path)
{
    // Only the path pointer is captured, so it must outlive the row. Id, sort key and printing
    // flag play no part: the page is the same for each request.
    return [path](CTaxModuleManager& host, int, int, int, bool) { return LoadDatPage(host, path); };
}

// A report of the practice's clients.
ReportEntry ClientReport(int id, const char* caption, const char* printName, int command)
{
    // The caption doubles as the row's name and page title. The designated initializers have to
    // follow the order of ReportEntry's members, or the code does not compile. viewPrint stays
    // null, so ViewPrintStyle answers "Report" for these rows.
    ReportEntry entry{.id = id, .name = caption, .caption = Text(caption), .title = Text(caption),
                      .dialogPrint = Print(printName)};
    entry.body = ClientBody;
    entry.sorted = ClientSorted;
    entry.command = command;
    entry.show = ReportShow::Practice;
    entry.waitCursor = true;
    return entry;
}

// A page of the module's books in the report dialog, for its federal form.
ReportEntry BookPage(int id, const char* name, const char* path, KindPrintStyle print)
{
    // Caption and title stay null, so the catalogue's fallback texts apply. `print` may be null as
    // well; DialogPrintStyle then answers an empty name.
    ReportEntry entry{.id = id, .name = name};
    entry.dialogPrint = std::move(print);
    entry.body = DataPage(path);
    return entry;
}

// A depreciation view of the return.
ReportEntry DepreciationReport(int id, const char* name, const char* caption, KindPrintStyle print)
{
    ReportEntry entry{.id = id, .name = name, .caption = Text(caption), .title = Text("2016 Depreciation Report"),
                      .dialogPrint = print};
    // dialogPrint has already taken its copy above, so `print` can be moved here. Moving it first
    // would leave the dialog with a moved-from function.
    entry.viewPrint = AsDialog(std::move(print), true);
    entry.body = DepreciationBody;
    entry.sorted = DepreciationSorted;
    return entry;
}

// The depreciation views of the return, this year's, the coming years', both
// years', the state's and the disposals.
void AddDepreciationReports(std::vector<ReportEntry>& entries)
{
    // The reference returned points into the vector, and the next add may reallocate it. Each row
    // is therefore completed before the next one is added; writing to `current` after `future` has
    // been added could touch freed memory. The same holds for the `add` of the functions below.
    const auto add = [&](ReportEntry entry) -> ReportEntry& { return entries.emplace_back(std::move(entry)); };

    ReportEntry& current = add(DepreciationReport(ReportId::Depreciation, "The depreciation summary",
                                                  "2016 Depreciation Summary", Print("Depr_Report")));
    // FindReportByPrintName compares against this text, ignoring case, so rewording it cuts off
    // whoever looks the row up by the old name.
    current.printName = "Depreciation Summary - Current";
    current.command = Command::ReportDepreciation;
    current.show = ReportShow::View;
    current.feature = "DEPRREPORT";

    ReportEntry& future =
        add(DepreciationReport(ReportId::FutureDepreciation, "The depreciation report",
                               "Future Years Depreciation Summary", Print("Depr_Next_Year_Report")));
    future.printName = "Depreciation Summary - Future";
    future.command = Command::ReportFutureDepreciation;
    future.show = ReportShow::View;
    future.feature = "DEPRREPORT";
    future.buttons = {"IDC_VIEWNYDEPR"};

    ReportEntry& state = add(DepreciationReport(ReportId::StateDepreciation, "The state depreciation report",
                                                "2016 State Depreciation Summary", Print("State_Depr_Report", true)));
    state.printName = "Depreciation Summary - State";
    state.command = Command::ReportStateDepreciation;
    state.show = ReportShow::View;
    state.feature = "DEPRREPORT";
    state.buttons = {"IDC_VIEWSTATEDEPR"};

    // Has no caption, title, view style or command, so it is found by id or button only. Its page
    // title is the fallback title, and GetReportCaption answers "2016 Depreciation Summary" for
    // it.
    ReportEntry& bothYears =
        add({.id = ReportId::DepreciationBothYears, .name = "The depreciation summary of both years"});
    bothYears.dialogPrint = Print("Depr_Next_Year_Report", true);
    bothYears.body = DepreciationBody;
    bothYears.sorted = DepreciationSorted;
    bothYears.buttons = {"IDC_VIEWDEPRSUM"};

    // Not made with DepreciationReport, because it has its own builder and its title differs;
    // dialog and view also share one landscape style here.
    ReportEntry& disposals = add({.id = ReportId::Disposals,
                                  .name = "The disposal summary",
                                  .caption = Text("2016 Disposal Summary"),
                                  .title = Text("2016 Disposal Summary"),
                                  .dialogPrint = Print("Disposal_Report", true),
                                  .viewPrint = Print("Disposal_Report", true),
                                  .body = DisposalBody,
                                  .sorted = DisposalSorted});
    disposals.printName = "Depreciation Summary - Disposals";
    disposals.command = Command::ReportDisposals;
    disposals.show = ReportShow::View;
    disposals.feature = "DEPRREPORT";
    disposals.buttons = {"IDC_VIEWDISPSUM"};
}

// The business return's partners or shareholders: the list, the
// distributive share and the basis summary.
void AddRecipientReports(std::vector<ReportEntry>& entries)
{
    const auto add = [&](ReportEntry entry) -> ReportEntry& { return entries.emplace_back(std::move(entry)); };

    ReportEntry& list = add({
        .id = ReportId::RecipientList,
        .name = "The partner list",
        .caption = [](ReturnKind kind) { return Recipient(kind) + " List"; },
        .title = [](ReturnKind kind) { return "2016 " + Recipient(kind) + " List"; },
        .dialogPrint = [](ReturnKind kind) {
            // There are only two dialog names, so a fiduciary return prints as
            // "Partner_List_Report" from the dialog, while the view's style below names it
            // "Beneficiary List".
            return PrintStyle{IsCorporation(kind) ? "Shareholder_List_Report" : "Partner_List_Report", false};
        },
        .viewPrint = [](ReturnKind kind) { return PrintStyle{Recipient(kind) + " List", true}; },
        .body = RecipientBody,
        .sorted = RecipientSorted,
    });
    list.command = Command::ReportRecipientList;
    list.show = ReportShow::View;
    list.waitCursor = true;
    list.buttons = {"IDC_VIEWPARTNERLIST"};

    ReportEntry& share =
        add({
            .id = ReportId::DistributiveShare,
            .name = "The distributive share report",
            .caption = [](ReturnKind kind) { return Recipient(kind) + " Distributive Share"; },
            .title = [](ReturnKind kind) { return "2016 " + Recipient(kind) + " Distributive Share Report"; },
            .dialogPrint = [](ReturnKind kind) {
                return PrintStyle{IsCorporation(kind) ? "Shareholder_Details_Report" : "Partner_Details_Report", true};
            },
            .viewPrint = [](ReturnKind kind) {
                return PrintStyle{Recipient(kind) + " Distributive Share Report", true};
            },
            .body = RecipientBody,
            .sorted = RecipientSorted,
        });
    share.command = Command::ReportDistributiveShare;
    share.show = ReportShow::View;
    share.waitCursor = true;
    share.buttons = {"IDC_VIEWPARTNERDETAILS"};

    // Held in a variable because the row needs it twice: as the dialog's style and, through
    // AsDialog, as the source of the view's name. Both come out landscape.
    const KindPrintStyle basisPrint = [](ReturnKind kind) {
        return PrintStyle{kind == ReturnKind::SCorporation ? "Shareholder_Basis_Summary_Report"
                                                           : "Partner_Basis_Summary_Report",
                          true};
    };
    // The title is built around the caption: an S corporation has the caption "Shareholder Basis
    // Summary" and the title "2016 Shareholder Basis Summary Report".
    ReportEntry& basis = add({.id = ReportId::BasisSummary,
                              .name = "The basis summary",
                              .caption = BasisCaption,
                              .title = [](ReturnKind kind) { return "2016 " + BasisCaption(kind) + " Report"; },
                              .dialogPrint = basisPrint,
                              .viewPrint = AsDialog(basisPrint, true),
                              .body = BasisBody,
                              .sorted = BasisSorted});
    basis.command = Command::ReportBasisSummary;
    basis.show = ReportShow::View;
    basis.waitCursor = true;
    basis.buttons = {"IDC_VIEWBASIS_SUMMARY"};
}

// The capital gains summaries.
void AddGainsReports(std::vector<ReportEntry>& entries)
{
    const auto add = [&](ReportEntry entry) -> ReportEntry& { return entries.emplace_back(std::move(entry)); };

    // Shares its builders with the long-term row; the id handed to them is what separates the two.
    ReportEntry& shortTerm =
        add({.id = ReportId::ShortTermGains,
             .name = "The short-term capital gains summary",
             .caption = Text("2016 Short Term Capital Gains Summary"),
             .title = Text("2016 Short Term Capital Gains Summary"),
             .dialogPrint = Print("ST_Capgain_Report"),
             .viewPrint = Print("ST_Capgain_Report"),
             .body = GainsBody,
             .sorted = GainsSorted});
    shortTerm.printName = "Capital Gains - Short Term Summary";
    shortTerm.command = Command::ReportShortTermGains;
    shortTerm.show = ReportShow::View;
    shortTerm.feature = "CGREPORT";
    shortTerm.buttons = {"IDC_VIEWSTCAPGAINS"};

    ReportEntry& longTerm =
        add({.id = ReportId::LongTermGains,
             .name = "The long-term capital gains summary",
             .caption = Text("2016 Long Term Capital Gains Summary"),
             .title = Text("2016 Long Term Capital Gains Summary"),
             .dialogPrint = Print("LT_Capgain_Report"),
             .viewPrint = Print("LT_Capgain_Report"),
             .body = GainsBody,
             .sorted = GainsSorted});
    longTerm.printName = "Capital Gains - Long Term Summary";
    longTerm.command = Command::ReportLongTermGains;
    longTerm.show = ReportShow::View;
    longTerm.feature = "CGREPORT";
    longTerm.buttons = {"IDC_VIEWLTCAPGAINS"};
}

// The reports of the practice's clients.
void AddClientReports(std::vector<ReportEntry>& entries)
{
    const auto add = [&](ReportEntry entry) -> ReportEntry& { return entries.emplace_back(std::move(entry)); };

    // ClientReport fills these rows completely, so the reference from add is not kept. They have
    // neither print center name nor buttons and are found by id or command.
    add(ClientReport(ReportId::ClientAdjustedGrossIncome, "2016 Adjusted Gross Income", "Client_AGI_Report",
                     Command::ClientReportAdjustedGrossIncome));
    add(ClientReport(ReportId::ClientSelfEmployment, "2016 Self-Employment", "Client_Report",
                     Command::ClientReportSelfEmployment));
    add(ClientReport(ReportId::ClientEstimatedPayments, "2017 Federal Estimated Tax Payments",
                     "Client_Estimated_Payments_Report", Command::ClientReportEstimatedPayments));
    add(ClientReport(ReportId::ClientContactList, "2016 Client Contact List", "Client_Contact_Report",
                     Command::ClientReportContactList));
    add(ClientReport(ReportId::ClientMailingList, "2016 Client Mailing List", "Client_Mailing_Report",
                     Command::ClientReportMailingList));
    add(ClientReport(ReportId::UnpaidBilling, "2016 Unpaid Billing Report", "Unpaid_Billing_Report",
                     Command::ClientReportUnpaidBilling));
    add(ClientReport(ReportId::AverageClientFees, "2016 Average Client Fees Report", "Client_Fees_Report",
                     Command::ClientReportAverageFees));
    add(ClientReport(ReportId::PracticeSummary, "2016 Practice Summary Report", "Client_Practice_Summary",
                     Command::ClientReportPracticeSummary));

    add(ClientReport(ReportId::PaidBilling, "2016 Paid Billing Report", "Paid_Billing_Report",
                     Command::ClientReportPaidBilling));
    add(ClientReport(ReportId::AllBilling, "2016 Billing Report", "All_Billing_Report",
                     Command::ClientReportAllBilling));

    // Only a print style is given: without body, command and buttons the row can be reached by id
    // alone.
    add({.id = ReportId::ClientManager,
         .name = "The client manager report",
         .dialogPrint = Print("Client Manager Report", true)});
}

// Pages of the module's books, most shown for a form of the return.
void AddBookPages(std::vector<ReportEntry>& entries)
{
    const auto add = [&](ReportEntry entry) -> ReportEntry& { return entries.emplace_back(std::move(entry)); };

    ReportEntry& lookahead =
        add(BookPage(ReportId::Lookahead, "The look-ahead report", "Federal Instructions/LOOKAHEAD.htm",
                     Print("Lookahead")));
    lookahead.command = Command::ReportLookahead;
    lookahead.show = ReportShow::FormDialog;
    lookahead.feature = "LK";
    lookahead.form = "USWEFQual";
    lookahead.buttons = {"IDC_PRINTLOOKAHEAD"};
    lookahead.buttonForm = true;

    add(BookPage(ReportId::Accuracy, "The accuracy report", "Program Help/accuracy.htm", Print("Accuracy_Report")));

    // Has no menu command, so it is found by id or button, and its null print style leaves the
    // dialog without a document name.
    ReportEntry& priorYear = add(BookPage(ReportId::PriorYearComparison, "The prior-year comparison",
                                          "Federal Instructions/pycomp.htm", nullptr));
    priorYear.buttons = {"IDC_PRIORYRCOMP"};
    priorYear.buttonForm = true;
    ReportEntry& joint = add(BookPage(ReportId::JointVersusSeparate, "The joint versus separate comparison",
                                      "Federal Instructions/jtvssep.htm", nullptr));
    joint.buttons = {"IDC_JTVSSEP"};
    joint.buttonForm = true;
    ReportEntry& averages = add(BookPage(ReportId::NationalAverages, "The national average report",
                                         "Federal Instructions/average.htm", Print("National_Avg")));
    averages.command = Command::ReportNationalAverages;
    averages.show = ReportShow::FormDialog;
    averages.feature = "NATAVG";
    averages.form = "USWAverages";
    averages.buttons = {"IDC_NATIONALAVERAGE"};
    averages.buttonForm = true;

    // BookPage does not fit the two filing instruction rows, since their path is worked out at
    // each build instead of being fixed. This one has no menu command; the paper one does.
    ReportEntry& efileInstructions =
        add({.id = ReportId::EfileFilingInstructions, .name = "The e-file filing instructions"});
    efileInstructions.dialogPrint = Print("EF_Filing_Inst");
    efileInstructions.body = FilingInstructionsBody;
    efileInstructions.buttons = {"IDC_PRINTEFFILINGINST"};
    efileInstructions.buttonForm = true;
    ReportEntry& paperInstructions = add({.id = ReportId::PaperFilingInstructions, .name = "The filing instructions"});
    paperInstructions.dialogPrint = Print("Filing_Inst");
    paperInstructions.body = FilingInstructionsBody;
    paperInstructions.command = Command::ReportPaperFilingInstructions;
    paperInstructions.show = ReportShow::FormDialog;
    paperInstructions.form = "USWFilingInst";
    paperInstructions.buttons = {"IDC_PRINTFILINGINST"};
    paperInstructions.buttonForm = true;

    ReportEntry& careScope = add(
        BookPage(ReportId::CareScope, "The care report", "Federal Instructions/CARESCOPE.htm", Print("Carescope")));
    careScope.command = Command::ReportCareScope;
    careScope.show = ReportShow::FormDialog;
    careScope.feature = "CS";
    careScope.form = "uswcarescope";
    careScope.buttons = {"IDC_PRINTCARESCOPE"};
    careScope.buttonForm = true;
}

// Reports another window shows (the e-file check, the calculators, the
// print and e-file managers): only their print names here.
void AddPrintedElsewhere(std::vector<ReportEntry>& entries)
{
    const auto add = [&](ReportEntry entry) -> ReportEntry& { return entries.emplace_back(std::move(entry)); };

    // The e-file check shows its own error reports: no body here.
    add({.id = ReportId::EfileErrors, .name = "The e-file error report",
         .caption = Text("Electronic Filing Error Report"), .dialogPrint = Print("EF_Report")});
    add({.id = ReportId::EfileStateErrors, .name = "The state e-file error report",
         .caption = Text("Electronic Filing Error Report"), .dialogPrint = Print("EF_State_Report")});

    // The calculators' schedules, shown with the calculator's own page.
    add({.id = ReportId::PaymentSchedule,
         .name = "The payment schedule",
         .dialogPrint = Print("Payment_Sched_Report")});
    add({.id = ReportId::InterestSchedule,
         .name = "The interest schedule",
         .dialogPrint = Print("Interest_Sched_Report")});

    add({.id = ReportId::CustomPrint, .name = "The custom print report", .dialogPrint = Print("Custom_Print", true)});
    add({.id = ReportId::EfileClients,
         .name = "The e-file client report",
         .dialogPrint = Print("EF_Client_Report", true)});
    add({.id = ReportId::RefundChanged,
         .name = "The client update summary",
         .dialogPrint = Print("Client_Refund_Changed")});
    add({.id = ReportId::EfileManager,
         .name = "The e-file manager report",
         .dialogPrint = Print("EF_Manager_Report", true)});
}

// Sets the order in which the rows are listed and searched. These rows do not pass through
// Collides: if two shared an id, command, button or print name, the Find functions would answer
// the earlier one and the later would stay hidden from that look-up.
std::vector<ReportEntry> ProgramEntries()
{
    std::vector<ReportEntry> entries;
    AddDepreciationReports(entries);
    AddRecipientReports(entries);
    AddGainsReports(entries);
    AddClientReports(entries);
    AddBookPages(entries);
    AddPrintedElsewhere(entries);
    return entries;
}

// A local static is built at the first call, so a ReportRegistration at namespace scope in another
// source file finds the table ready whatever the start-up order. It is complete before that
// registration's constructor ends, and so is destroyed after it.
std::vector<ReportEntry>& Entries()
{
    static std::vector<ReportEntry> entries = ProgramEntries();
    return entries;
}

// A local static for the same reason as Entries. It is empty until SetCatalogueListener installs
// something, so it is tested before each call.
CatalogueListener& Listener()
{
    static CatalogueListener listener;
    return listener;
}

// Keeps each look-up key of an added report unique. Keys the entry leaves out (null print name,
// command 0, no buttons) cannot collide. Print names and buttons are compared without case, so a
// button "idc_jtvssep" collides with "IDC_JTVSSEP".
bool Collides(const ReportEntry& entry)
{
    if (FindReport(entry.id) != nullptr) return true;
    if (entry.printName != nullptr && FindReportByPrintName(entry.printName) != nullptr) return true;
    if (entry.command != 0 && FindReportByCommand(entry.command) != nullptr) return true;
    return std::any_of(entry.buttons.begin(), entry.buttons.end(),
                       [](const char* button) { return FindReportByButton(button) != nullptr; });
}

}  // namespace

// This is the live table, not a copy: a loop over it must not create or destroy a registration
// that changes it.
const std::vector<ReportEntry>& ReportEntries()
{
    return Entries();
}

// A linear search where the first match wins; the other look-ups work the same way.
const ReportEntry* FindReport(int reportId)
{
    for (const ReportEntry& entry : Entries())
        if (entry.id == reportId) return &entry;
    return nullptr;
}

const ReportEntry* FindReportByPrintName(std::string_view name)
{
    // Rows without a print center name hold null and have to be skipped before the comparison.
    for (const ReportEntry& entry : Entries())
        if (entry.printName != nullptr && StrEqualNoCase(name, entry.printName)) return &entry;
    return nullptr;
}

const ReportEntry* FindReportByCommand(int command)
{
    // Rows without a menu command hold 0, so without this test a search for 0 would answer the
    // first of those rows.
    if (command == 0) return nullptr;
    for (const ReportEntry& entry : Entries())
        if (entry.command == command) return &entry;
    return nullptr;
}

// A row may list several buttons, and a match with one of them is enough.
const ReportEntry* FindReportByButton(std::string_view button)
{
    for (const ReportEntry& entry : Entries())
        for (const char* name : entry.buttons)
            if (StrEqualNoCase(button, name)) return &entry;
    return nullptr;
}

// The new listener hears only of later changes; rows already listed are not announced and have to
// be read from ReportEntries. An empty listener switches the calls off, and the one returned can
// be put back later.
CatalogueListener SetCatalogueListener(CatalogueListener listener)
{
    return std::exchange(Listener(), std::move(listener));
}

// The id is copied before the entry is moved away, since the destructor needs it to find the row.
// After a collision the table is unchanged, the listener is not called and added_ stays false.
ReportRegistration::ReportRegistration(ReportEntry entry) : id_(entry.id)
{
    // Has to come before the push: once in the table, the entry would collide with itself.
    if (Collides(entry)) return;
    Entries().push_back(std::move(entry));
    added_ = true;
    // Called after the push, so the listener's own look-ups already find the row. It gets a
    // reference into the vector and must not add or remove reports during the call.
    if (Listener()) Listener()(Entries().back(), true);
}

// Searches by id instead of remembering a position, which shifts when other registrations go. A
// rejected registration must leave first: if its id was the one taken, it would otherwise remove
// the other report's row.
ReportRegistration::~ReportRegistration()
{
    if (!added_) return;
    std::vector<ReportEntry>& entries = Entries();
    const auto at =
        std::find_if(entries.begin(), entries.end(), [&](const ReportEntry& entry) { return entry.id == id_; });
    if (at == entries.end()) return;
    // Comes before the erase because the listener is handed the row itself. During the call the
    // Find functions still answer it, so the listener has to go by its `listed` argument.
    if (Listener()) Listener()(*at, false);
    entries.erase(at);
}

std::string GetReportTitle(int reportId, ReturnKind kind)
{
    const ReportEntry* entry = FindReport(reportId);
    return entry != nullptr && entry->title ? entry->title(kind) : kFallbackTitle;
}

std::string GetReportCaption(int reportId, ReturnKind kind)
{
    // Caption and history title come from the same field and differ only in the fallback: the
    // history title stays empty where this one answers a fixed text.
    std::string caption = GetReportHistoryTitle(reportId, kind);
    return caption.empty() ? "2016 Depreciation Summary" : caption;
}

std::string GetReportHistoryTitle(int reportId, ReturnKind kind)
{
    const ReportEntry* entry = FindReport(reportId);
    return entry != nullptr && entry->caption ? entry->caption(kind) : std::string();
}

PrintStyle DialogPrintStyle(int reportId, ReturnKind kind)
{
    const ReportEntry* entry = FindReport(reportId);
    // Covers an unlisted id and a row with a null style alike; both give an empty name and
    // portrait.
    return entry != nullptr && entry->dialogPrint ? entry->dialogPrint(kind) : PrintStyle{};
}

PrintStyle ViewPrintStyle(int reportId, ReturnKind kind)
{
    const ReportEntry* entry = FindReport(reportId);
    return entry != nullptr && entry->viewPrint ? entry->viewPrint(kind) : PrintStyle{"Report", false};
}

// Leaves html and body open for the report's text, and ReportPageTail closes them, so the two
// belong together. The title goes in unescaped and must already be valid as HTML text.
std::string ReportPageHead(int reportId, ReturnKind kind)
{
    return "<html><head><title>" + GetReportTitle(reportId, kind) +
           "</title><STYLE type=\"text/css\">a{color:#0000FF}</style></head><body>";
}

std::string ReportPageTail()
{
    return "</body></html>";
}

// For example, "<html><BODY class=x>Hi</BODY></html>" is first cut to "Hi</BODY></html>" and then
// to "Hi".
std::string ExtractPageBody(std::string_view page)
{
    std::string body(page);
    // The search runs on a lower-cased copy, but the position is used on the original text, so
    // lower-casing must keep each byte in its place.
    std::size_t start = AsciiLower(body).find("<body");
    if (start != std::string::npos) {
        const std::size_t close = body.find('>', start);
        // Cuts through the end of the opening tag, attributes included. When no ">" follows,
        // nothing is cut.
        if (close != std::string::npos) body.erase(0, close + 1);
    }
    // Searched anew after the first cut, because that cut has shifted all positions.
    const std::size_t end = AsciiLower(body).find("</body>");
    if (end != std::string::npos) body.erase(end);
    return body;
}

// There is no sign or blank handling: "12abc" gives 12, while "-5" and " 7" give 0.
int ReadLeadingNumber(std::string_view text)
{
    long long value = 0;
    for (char c : text) {
        if (!AsciiIsDigit(c)) break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so `value` is at most INT_MAX before it is multiplied and the
        // long long cannot overflow. "2147483648" gives 2147483647.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

ReportLink ClassifyReportLink(std::string_view address)
{
    // "sort:12" becomes "SORT:12" and gives Sort with 12; a bare "sort:" gives 0.
    // "sortrefundchanged:3" passes on to the next test, since an R and not a colon follows its
    // "SORT".
    if (AsciiUpper(std::string(address)).find("SORT:") != std::string::npos)
        return {LinkKind::Sort, address.size() > 5 ? ReadLeadingNumber(address.substr(5)) : 0};
    constexpr std::string_view kRefundChanged = "sortrefundchanged:";
    // substr shortens itself to the address, so a shorter one simply does not match.
    // "sortrefundchanged:3" gives column 3, but "SortRefundChanged:3" fails the exact comparison
    // and ends as Other.
    if (address.substr(0, kRefundChanged.size()) == kRefundChanged)
        return {LinkKind::SortRefundChanged, ReadLeadingNumber(address.substr(kRefundChanged.size()))};
    if (StrStartsWithNoCase(address, "taxform:")) return {LinkKind::TaxForm, 0};
    if (StrStartsWithNoCase(address, "javascript:")) return {LinkKind::Script, 0};
    return {};
}

}  // namespace Reports
