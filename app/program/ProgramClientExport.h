// The practice's client exports and client reports of many clients: File >
// Export Client(s) > Customized Export and Comprehensive 1040 Export, and
// Preparer > Print Reports > Custom Reporting and Update Summary (also the
// start-up's update summary after a program update).
#pragma once

class CTaxApp;

namespace Reports {
class IReportHost;
}

namespace ProgramClientExport {

inline constexpr const char* kUpdateSummaryAfterUpdateQuestion =
    "You have recently updated Quorin, and it is possible that some of your clients' refunds, amount owed, or "
    "Schedule K income have changed as a result.  Quorin can generate a report which will show a list of your "
    "clients whose refund, amount owed, or Schedule K income has changed.  You may run this report at any time from "
    "the Preparer - Print Client Reports menu, however, any return you open and save after seeing this message may "
    "not be accurately reflected as changed or unchanged.  This report could take several minutes to run, depending "
    "on the size of your client list.\r\n\r\nWould you like Quorin to generate this report for you now?";
inline constexpr const char* kUpdateSummaryQuestion =
    "This report will show a list of your clients whose refunds, amount owed, or Schedule K income have changed as "
    "a result of your last Quorin federal and/or state updates.  However, any returns you have opened and saved "
    "after updating Quorin may not be accurately reflected as changed or unchanged.  This report could take several "
    "minutes to run, depending on the size of your client list.\r\n\r\nWould you like Quorin to generate this report "
    "for you now?";

// The update summary itself, which the client manager runs when told to:
// the returns of the switched-on types opened under the progress window,
// then the report, or word that nothing changed.
void RunUpdateSummary(CTaxApp& app, Reports::IReportHost& reports);

// Commands 3449, 3758, 3455 and 3468.
bool Handles(int command);
// Carries one out; the report dialogs go over `reports`. The custom report
// and the update summary expect their right checked and the client manager
// forward (the Print Reports handler does both).
void Run(CTaxApp& app, Reports::IReportHost& reports, int command);

}  // namespace ProgramClientExport
