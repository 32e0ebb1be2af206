/*
 * Supplies the sign-in loop with real modal dialogs and passes their outcomes back. The account
 * window returns a token and user name, while the firm choice leaves its outcome in the login
 * object.
 */
#include "clientmgr/signin/ProgramSignInWindows.h"

#include <memory>

#include "clientmgr/signin/AccountSignInModule.h"
#include "clientmgr/signin/PrepApiLogin.h"
#include "clientmgr/signin/PrepApiLoginBrowserDlg.h"
#include "online/prep/PrepApiClient.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"

int ProgramSignInWindows::ShowAccount(int, const std::string& expectedUser, std::string& token,
                                      std::string& userName)
{
    WaypLoginBrowserDlg dialog;
    dialog.setExpectedUser(expectedUser);
    dialog.DoModal();
    token = dialog.getToken();
    userName = dialog.getUsername();
    // A window closed without a result counts as cancelled. Other results pass through unchanged,
    // so their numbers must agree with the kAccount constants the loop compares them with.
    return dialog.getResult() == WaypLoginBrowserDlg::kNone ? kAccountCancelled : dialog.getResult();
}

void ProgramSignInWindows::ShowFirmChoice(PrepApiLogin& login)
{
    PrepApiLoginBrowserDlg dialog(login);
    dialog.DoModal();
}

void ProgramSignInWindows::Abandoned(PrepApiClient& client)
{
    client.setOffline(true);
}

void ProgramSignInWindows::InstallAccountModule()
{
    WaypLoginBrowserDlg::ModuleFactory previous = WaypLoginBrowserDlg::SetModuleFactory(
        [] { return std::unique_ptr<ISignInModule>(std::make_unique<AccountSignInModule>()); });
    // Setting a factory returns the one it replaces, so an earlier one is put back here.
    if (previous) WaypLoginBrowserDlg::SetModuleFactory(std::move(previous));
}
