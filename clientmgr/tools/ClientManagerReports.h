// The client manager's two report pages as HTML text: the client list as
// the view shows it (report 29), and the update summary of the clients whose
// refund, amount owed or Schedule K income a program update changed
// (report 34). Every text taken from a client or a return is escaped once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ClientMgr {

inline constexpr const char* kClientListReportTitle = "Client Manager";
inline constexpr const char* kUpdateSummaryTitle = "Client Update Summary Report";
inline constexpr const char* kUpdateSummaryNothingText =
    "Your clients' refunds, amount owed, or Schedule K income were not affected by the latest federal and/or "
    "state updates.";
// The update summary's column links: this prefix and the column 1 to 5.
inline constexpr const char* kUpdateSummarySortScheme = "sortrefundchanged:";

// The list report's font in pixels for the number of named columns: the
// wider the table, the smaller the print.
int ClientListReportFontSize(int columnCount);

// The client list report: `columns` the view's column names in order,
// `rows` each row's texts by column name (a missing column is empty). A
// "Filename" column is left out; "Refund" is right-aligned.
std::string BuildClientListReport(const std::vector<std::string>& columns,
                                  const std::vector<std::map<std::string, std::string>>& rows);

// One row of the update summary: one changed module of one client.
struct UpdateSummaryRow {
    std::string name;
    std::string einSsn;
    std::string module;
    // Misc::FormatCents texts ("-12.50").
    std::string before;
    std::string after;

    bool operator==(const UpdateSummaryRow&) const = default;
};

// a sorts after b by column 1 to 5 (texts exactly, amounts as cents); any
// other column sorts by the name.
bool IsRefundRowAfter(const UpdateSummaryRow& a, const UpdateSummaryRow& b, int column);
// Ascending by the column; equal rows keep the reverse of their order, each
// placed before the first placed row it does not sort after.
std::vector<UpdateSummaryRow> SortUpdateSummaryRows(const std::vector<UpdateSummaryRow>& rows, int column);
// The update summary page sorted by `column`; negative amounts shown as
// their absolute value in parentheses.
std::string BuildUpdateSummaryReport(const std::vector<UpdateSummaryRow>& rows, int column);
// The column of a "sortrefundchanged:N" link, else 0.
int UpdateSummarySortColumn(const std::string& address);

// What collecting the update summary needs of the program: the settings
// that switch the summary on per return type, the clients, opening a return
// and its changed modules, and the progress.
class IUpdateSummarySource {
public:
    virtual ~IUpdateSummarySource() = default;
    // Setting CLIENTMGR/DoRefundChangedReport_<type> is not 0.
    virtual bool IsSwitchedOn(int returnType) = 0;
    struct Client {
        std::string displayName;
        std::string einSsn;
        std::string fileName;
        int returnType = 0;
    };
    // Opens the client's return; false when it does not open.
    virtual bool OpenReturn(const Client& client) = 0;
    // The open return's active modules whose amount changed: module name,
    // amount before and after in cents.
    struct ChangedModule {
        std::string module;
        std::int64_t before = 0;
        std::int64_t after = 0;
    };
    virtual std::vector<ChangedModule> ChangedModules() = 0;
    // One client done, opened or not.
    virtual void Advance() = 0;
};

// The settings' names, one per return type 1 to 6; empty for others.
std::string UpdateSummarySetting(int returnType);
// Opens every client return of a switched-on type in order and collects
// one row per changed module; a return that does not open is skipped.
std::vector<UpdateSummaryRow> CollectUpdateSummaryRows(const std::vector<IUpdateSummarySource::Client>& clients,
                                                       IUpdateSummarySource& source);

}  // namespace ClientMgr
