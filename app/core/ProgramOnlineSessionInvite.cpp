#include <QApplication>
#include <string>

#include "app/core/ProgramOnlineSession.h"
#include "clientmgr/setup/PreparerLink.h"
#include "clientmgr/setup/SetupBrowserDlgs.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"

bool ProgramOnlineSession::InviteSelf(int preparerId)
{
    if (!HasOnlineSession()) return false;
    std::string refusal;
    if (Setup::InviteSelf(client_, preparerId, &refusal)) return true;
    platform::MessageBox(refusal, "", platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

bool ProgramOnlineSession::InviteByEmail(int preparerId)
{
    if (!HasOnlineSession()) return false;
    Setup::PrepInviteBrowserDlg dialog(&client_, QApplication::activeWindow());
    dialog.Logic().SetTarget(preparerId);
    return dialog.DoModal() != 0;
}
