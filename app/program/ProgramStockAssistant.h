// The stock assistant in the running program: Tools > Stock Assistant
// (command 3547, also the Tools Center's entry), the interview page's
// IDC_STOCKASSISTANT button, and what the assistant's dialog asks of the
// program (reviews in the interview, the return marked modified, help).
#pragma once

#include <cstdint>
#include <string>

#include "app/pagerequests/PageButtonOwner.h"
#include "assistants/stockui/StockBrowserDlg.h"

class CTaxApp;
class CTaxView;

class ProgramStockAssistant final : public PageRequests::IPageButtonOwner<CTaxView>, public IStockAssistantHost {
public:
    static constexpr const char* kAlertsRunning =
        "You may not open Stock Assistant while running the alerts. Please finish the alerts and try again.";

    explicit ProgramStockAssistant(CTaxApp& app) : app_(app) {}

    // IDC_STOCKASSISTANT: the view's stock assistant message, which sends
    // the command to the main window.
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

    // Command 3547: refused while the review alerts run; otherwise the
    // assistant's dialog over the open return, and the interview or the
    // forms brought up to date afterwards.
    void Run();

    // IStockAssistantHost
    void ReviewCapitalGain(std::uint16_t copyNumber) override;
    void SetModified() override;
    void ShowHelp(const std::string& topic) override;

private:
    // The interview stands on the capital-gain summary while the dialog is
    // open and goes back to where it was afterwards.
    void ShowCapitalGainSummary(CTaxView& view);
    void LeaveCapitalGainSummary();

    CTaxApp& app_;
};
