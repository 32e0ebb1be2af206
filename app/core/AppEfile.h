// The application's electronic filing: the Return menu's filing commands and
// the e-file record of the computer the open return is worked on.
#pragma once

#include <string>

#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"

class CTaxModule;

// Commands: File Electronically (the menu item and the page button), File
// Paper, Check E-file Return Status (online and here), File State
// Electronically, the E-File Center and client statuses buttons, the state
// e-file link; the Preparer menu's Submit Client E-files and its two status
// pages.
class AppEfile final : public TaxApp::IEfileRole, public platform::ui::CmdTarget {
public:
    explicit AppEfile(const TaxApp::RoleContext& context)
        : app_(context.app), settings_(context.settings), return_(context.openReturn), roles_(context.roles)
    {
    }

    void SetReturnDeviceInfo() override;
    void SetCreateReturnDeviceID() override;
    void ClearCreateReturnDeviceType() override;

    // The status lookup's request body for the open return.
    static std::string EfileStatusRequestBody(const std::string& ssn, const std::string& zip,
                                              const std::string& lastName, int returnType);

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // The state e-file: the entry committed, then the e-file step of the
    // interview; a return without states says so.
    void OnFileStateElectronically();
    // The E-File Center; the command of its chosen link runs once it closed.
    void OnEfileCenter();
    // Preparer > Submit Client E-files: the batch of e-files Submit Later
    // left in the send folder (the preparer's right 7, the client manager
    // brought forward first).
    void OnSubmitClientEfiles();
    // The web pages of the clients' e-file statuses and the IRS refund
    // status.
    void OnClientEfileStatusesOnline();
    void OnIrsRefundStatusOnline();
    // The client manager on its reports tab, from a return's view.
    void OnClientEfileStatuses();
    // A return without states says so; else the state e-file web page.
    void OnStateEfileLink();
    // "EFAlerted" and "PiggyBackN" set, then the e-file step of the interview.
    void OnFileElectronically();
    void OnFilePaper();
    // The status web page of the return type.
    void OnCheckEfileStatusOnline();
    // Asks the status lookup (service 51) and shows its page.
    void OnCheckEfileStatus();
    // The program's bookkeeping is not the user's change: a return that was
    // not modified (a new one, one just opened) does not become modified by
    // it.
    void SetBookkeepingText(CTaxModule* module, const char* field, const std::string& text);

    platform::ui::Application& app_;
    AppSettings& settings_;
    TaxApp::IAppReturn& return_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IHelpRole, TaxApp::IProgram, TaxApp::IStatesRole, TaxApp::IViewsRole> roles_;
};
