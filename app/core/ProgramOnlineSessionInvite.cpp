/*
 * Carries out the session calls that need an online practice, and the waits for a pending sign-in.
 * The invitations and the status update do nothing without an online session, while the waits also
 * cover the offline prompt.
 */
#include <QApplication>
#include <QThread>
#include <string>

#include "app/core/ProgramOnlineSession.h"
#include "clientmgr/setup/PreparerLink.h"
#include "clientmgr/setup/SetupBrowserDlgs.h"
#include "online/prep/PrepApiClient.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"
#include "prepdata/online/MasterDataRemote.h"

bool ProgramOnlineSession::InviteSelf(int preparerId)
{
    if (!HasOnlineSession()) return false;
    std::string refusal;
    if (Setup::InviteSelf(client_, preparerId, &refusal)) return true;
    // The text comes from the failed call, which fills it in through the pointer.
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

void ProgramOnlineSession::UpdateOnlineStatus()
{
    if (!HasOnlineSession()) return;
    Tax::MasterDataRemote firm(client_, "2016", 2, "PrepImport::updateOnlineStatus");
    // A failure is only logged, so callers cannot tell that the record was not updated.
    if (!firm.SetIsOnline(Tax::AppServices().IsPrepOnline()))
        Tax::Log(2, "PrepImport::updateOnlineStatus the online practice record kept its storage mode");
}

void ProgramOnlineSession::WaitForSignIn()
{
    OfflineSignIn::ReloginPrompt* prompt = prompt_.get();
    // The prompts run on the user-interface thread: there a queued re-sign-in
    // is shown now instead of waited for.
    if (QCoreApplication::instance() == nullptr || QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // The client's own wait is left out on this thread. A program without an application
        // object takes this branch too.
        if (prompt != nullptr) prompt->waitForSignIn();
        return;
    }
    client_.waitForSignIn();
    if (prompt != nullptr) prompt->waitForSignIn();
}

bool ProgramOnlineSession::ReadyForWork()
{
    // An online sign-in still open or due answers false at once, without waiting.
    if (client_.signInOpenOrDue()) return false;
    OfflineSignIn::ReloginPrompt* prompt = prompt_.get();
    if (prompt == nullptr) return true;
    prompt->waitForSignIn();
    // Asked again after the wait, since the prompt may still be open or due.
    return !prompt->openOrDue();
}
