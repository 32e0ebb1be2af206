// Tools > Checkout Manager: the practice's checked-out clients listed for an
// administrator, who undoes the check-outs he ticks; what could not be
// released is named.
#include <memory>

#include "app/core/AppPractice.h"
#include "clientmgr/commands/PrepCheckoutManager.h"
#include "clientmgr/commands/PrepCheckoutManagerBrowserDlg.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/ClientRec.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "view/controls/CDoNotShowAgain.h"
#include "view/controls/WaitCursor.h"

namespace {

// Builds a list of checked-out clients, shows it in a browser dialog and releases the ticked ones
// through a callback that the dialog is given. One flag, read at the start, picks both the source
// of the list and the way of release: the online service or the practice's own store. The callback
// leaves the keys that stayed checked out in a local vector, which is read after the dialog has
// closed to warn the administrator. A non-zero dialog result then makes the open document's views
// refresh.
constexpr int kRightAdmin = 0;
// The views' hint that the client manager reads its preferences and list again.
constexpr std::intptr_t kHintPreferences = 64;

constexpr const char* kOnlineWarning =
    "NOTE: By clicking \"Undo Checkouts\" you will lose any changes you have made to the returns.\r\n\r\nTo save "
    "your changes, please right-click on the return(s) in your client manager and click \"check in "
    "return(s)\".\r\n\r\nAre you sure you want to undo the checkout(s) and lose changes?";

}  // namespace

void AppPractice::OnCheckoutManager()
{
    // Both gates come before any client is read: a user without the right, or a client manager
    // that does not show, ends the command here.
    if (!Tax::PreparerData().CheckPrepUserRight(kRightAdmin, true)) return;
    if (!parts_.roles.Views().ShowClientManager()) return;
    const bool online = Tax::AppServices().IsPrepOnline();
    ClientMgr::PrepCheckoutManager data;
    if (online) {
        std::vector<Tax::ClientSummary> summaries;
        Tax::ClientListDataRemote(GetPrepApiClient(), "2016", "PrepCheckoutManager::PrepCheckoutManager")
            .getAllCheckedOutClients(summaries);
        data = ClientMgr::PrepCheckoutManager::FromOnline(summaries);
    } else {
        std::vector<Tax::ClientRec> clients;
        // The store lives only inside this if, so it is gone before the dialog opens; a local
        // release makes its own.
        if (std::unique_ptr<Tax::ClientListData> store =
                Tax::CreateClientListData("PrepCheckoutManager::PrepCheckoutManager"))
            store->accessAllClients(clients);
        data = ClientMgr::PrepCheckoutManager::FromLocal(
            std::move(clients), Tax::ClientNamesFirstNameFirst("PrepCheckoutManager::PrepCheckoutManager"));
    }
    std::vector<std::string> notReleased;
    auto release = [&](const std::map<std::string, std::string>& posted) {
        const ClientMgr::PrepCheckoutManager& listed = data;
        if (online) {
            // A missing setting counts as 1, so the warning shows until the user has suppressed
            // it.
            if (Tax::AppServices().GetProfileInt("SETTINGS", "SHOWCHECKOUTMANAGERWARNING", 1) != 0) {
                CDoNotShowAgain warning(parts_.app.GetMainWnd());
                warning.SetMessage(kOnlineWarning);
                warning.SetYesNo(true);
                const int answer = warning.DoModal();
                // Saved before the answer is looked at, so the wish not to be asked again holds
                // after a No as well.
                if (warning.GetSuppress() != 0)
                    Tax::AppServices().WriteProfileInt("SETTINGS", "SHOWCHECKOUTMANAGERWARNING", 0);
                if (answer != platform::IDYES) return;
            }
            // Made after the question, so the wait cursor covers the work and not the prompt.
            Controls::WaitCursor wait;
            const std::vector<std::string> keys = listed.PostedKeys(posted);
            // The entries are written before the request goes out, so a key is logged as soon as
            // its release is tried.
            for (const std::string& key : keys)
                Tax::ReturnRecords().AddActivityLogEntry(ClientMgr::PrepCheckoutManager::kLogEntry + Tax::FileTitleOf(key));
            // The service gives one answer for the whole batch: if it fails, three posted keys
            // become three names in the notice. With no keys no request is sent.
            if (!keys.empty() &&
                !Tax::ClientListDataRemote(GetPrepApiClient(), "2016", "PrepCheckoutManager::UpdateClients")
                     .undoReturnCheckout(keys))
                notReleased = keys;
            return;
        }
        Controls::WaitCursor wait;
        std::unique_ptr<Tax::ClientListData> store = Tax::CreateClientListData("PrepCheckoutManager::UpdateClients");
        if (!store) return;
        notReleased = listed.UpdateLocal(*store, posted,
                                         [](const std::string& entry) { Tax::ReturnRecords().AddActivityLogEntry(entry); });
    };
    int result = 0;
    {
        // The inner block destroys the dialog before the notice and the refresh; it uses data and
        // release, which must outlive it.
        ClientMgr::PrepCheckoutManagerBrowserDlg dialog(data, release, parts_.app.GetMainWnd());
        result = dialog.DoModal();
    }
    if (!notReleased.empty())
        platform::MessageBox(ClientMgr::PrepCheckoutManager::NotReleasedText(notReleased), parts_.app.GetAppName(),
                             platform::MB_OK | platform::MB_ICONWARNING);
    if (result != 0)
        if (platform::ui::Document* document = parts_.openReturn.GetActiveDocument())
            document->UpdateAllViews(nullptr, kHintPreferences);
}
