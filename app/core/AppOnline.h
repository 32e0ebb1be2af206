// The application's Online menu: the program update check (asked for by the
// user or at start-up), the state-module installation, the pages of the web
// site; and the feature notice that offers the update check.
#pragma once

#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"


// Commands: Check for Updates (the menus' items and the page button),
// Install State Module, and the web pages (IRS forms and questions, the web
// site and tax center, suggestions, the tax calendar, law, links and tips,
// resources, taxpayer and technical support, release dates, feedback).
class AppOnline final : public TaxApp::IOnlineRole, public platform::ui::CmdTarget {
public:
    explicit AppOnline(const TaxApp::RoleContext& context)
        : app_(context.app), services_(context.services), settings_(context.settings), roles_(context.roles)
    {
    }

    void CheckForUpdates() override;
    void RunStartupUpdateCheck() override;
    bool IsUserInitiatedUpdate() const override { return userInitiatedUpdate_; }
    void SetUserInitiatedUpdate(bool on) override { userInitiatedUpdate_ = on; }
    bool FeatureAvailable(const char* feature) override;

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // The state-module installation (edition 10: its download page).
    void OnInstallState();
    // The web page of one of the page commands above, in the user's browser.
    void OnWebPage(platform::ui::CommandId id);

    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    AppSettings& settings_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IProgram> roles_;
    bool userInitiatedUpdate_ = false;
};
