// The donation assistant in the running program: Tools > Dudivozi Rodizozid
// (command 1051, also sent by the interview's IDC_DONATIONASSISTANT button
// and the help pane), the dialog's import link that runs the donation
// import and opens the assistant again, and what the dialog asks of the
// program.
#pragma once

#include "assistants/donationui/DonationBrowserDlg.h"

class CTaxApp;
class CTaxView;

class ProgramDonationAssistant final : public IDonationAssistantHost {
public:
    static constexpr const char* kAlertsRunning =
        "You may not open Dudivozi Rodizozid while running the alerts. Please finish the alerts and try again.";

    explicit ProgramDonationAssistant(CTaxApp& app) : app_(app) {}

    // Command 1051: the feature's notice when it is off; refused while the
    // review alerts run; otherwise the assistant over the open return, the
    // interview or the forms brought up to date afterwards, and after the
    // import link the import, then the assistant again when it succeeded.
    // The dialog's last result, 0 when none opened.
    int Run();

    // IDonationAssistantHost
    void SetModified() override;

private:
    // Off the noncash-donation worksheet's own pages to its summary before
    // the assistant, and back from the summary after it.
    void ShowDonationSummary(CTaxView& view);
    void LeaveDonationSummary();
    CTaxApp& app_;
};
