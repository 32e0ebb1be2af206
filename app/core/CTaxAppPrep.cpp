// Client returns of the practice: opening with check-out, entering the open
// return, checking it back in as it closes and the warning about returns
// left checked out on leaving.
#include "app/core/CTaxApp.h"

#include <optional>

#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/ClientList.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PreparerData.h"
#include "view/controls/CDoNotShowAgain.h"

// Returns true once the document is open. While the practice is online and knows the path, the
// return must be checked out to this preparer first; offline, or for a path the list does not
// know, the file is opened directly.
bool CTaxApp::PrepOpenDocument(const std::string& requestedPath)
{
    static constexpr const char* kCaller = "CTaxApp::PrepOpenDocument";
    Tax::IClientList& practice = Tax::ClientList();
    std::string path = requestedPath;
    // Set just when this call takes the check-out itself. A return the preparer already held keeps
    // it false, so a failed opening does not check that return in.
    bool checkedOutHere = false;

    if (IsPrepOnline()) {
        if (std::optional<Tax::PracticeClient> client = practice.FindClientByPath(kCaller, path)) {
            // The list's own path replaces the requested one before the file test, the opening and
            // the later lookup, so these steps use the same path.
            if (!client->returnPath.empty()) path = client->returnPath;
            if (client->checkedOutToMe) {
                if (!MiscDesktop::FileExists(path)) {
                    const std::string text = client->returnTitle +
                                             " is checked out to you, but Quorin could not find the return on "
                                             "your computer. " +
                                             "Do you want to revert to the last available version of this return?";
                    if (platform::MessageBox(text, GetAppName(), platform::MB_OKCANCEL | platform::MB_ICONWARNING) !=
                        platform::IDOK)
                        return false;
                    // Passing true asks for the last available version again. This does not set
                    // checkedOutHere, since the return was the preparer's before the call.
                    if (!practice.CheckOutReturn(*client, true)) return false;
                }
            } else {
                if (!practice.CheckOutReturn(*client, false)) return false;
                checkedOutHere = true;
            }
        }
    }

    // The file checks, then the open return gives way to this one.
    const bool opened = OpenDocumentFile(path) != nullptr;
    if (opened) {
        if (checkedOutHere) {
            // This record is what lets OnPrepCloseReturn check the return in and
            // PrepWarnCheckedOutClients leave it out of its count. If it cannot be stored the
            // return still opens, but it then stays checked out on closing.
            Tax::AutoCheckout record;
            record.preparerId = Tax::OnlineSession().GetSessionPreparerId();
            record.clientFileTitle = MiscDesktop::GetFileTitle(path);
            if (!practice.SetAutoCheckout(record))
                Tax::Log(2, "CTaxApp::PrepOpenDocument unable to record the return opening checked out");
        }
        return true;
    }
    // A check-out made for this open is undone: nobody holds the return.
    if (checkedOutHere) {
        // Looked up again because the client found above has gone out of scope. A failure here is
        // logged, and the caller still gets false for the opening.
        std::optional<Tax::PracticeClient> client = practice.FindClientByPath(kCaller, path);
        if (!client || !practice.SetClientCheckedIn(*client))
            Tax::Log(2, ("CTaxApp::PrepOpenDocument unable to check " + MiscDesktop::GetFileTitle(path) + " in again")
                            .c_str());
    }
    return false;
}

void CTaxApp::PrepEnterReturn()
{
    const Tax::PrepPreferences prefs = Tax::PreparerData().GetPrepPrefs("CTaxApp::PrepEnterReturn");
    // A preference of 1 leads to the home page and other values to the forms. The command goes
    // through the main window, as a menu choice would, and without a window nothing happens.
    const platform::ui::CommandId command = prefs.initialReturnView == 1 ? ProgramCommand::Home : ProgramCommand::Forms;
    if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->SendMessage(platform::ui::WM_COMMAND, command);
}

std::string CTaxApp::CheckedOutWarningText(int count)
{
    return "Exiting Quorin now will leave " + std::to_string(count) + " " + (count == 1 ? "return" : "returns") +
           " checked out.\r\n\r\n" +
           "Other preparers will not be able to view or edit these returns until they are checked in.\r\n\r\n" +
           "Continue?";
}

// True lets the program go on closing. That is also the answer, without a prompt, when the warning
// is switched off, the practice is not online, the session has no preparer id of at least 1, or no
// return would be left out.
bool CTaxApp::PrepWarnCheckedOutClients()
{
    static constexpr const char* kCaller = "CTaxApp::PrepWarnCheckedOutClients";
    Tax::IClientList& practice = Tax::ClientList();
    if (GetProfileInt("SETTINGS", "PREPWARNCHECKEDOUTCLIENTS", 1) == 0 || !IsPrepOnline()) return true;
    const int preparerId = Tax::OnlineSession().GetSessionPreparerId();
    if (preparerId < 1) return true;

    const std::vector<Tax::PracticeClient> clients = practice.GetCheckedOutClients(kCaller, "2016");
    // The open return stays out of the count only when opening it checked it
    // out: it is checked in as it closes.
    std::optional<Tax::PracticeClient> openClient;
    if (const platform::ui::Document* document = GetActiveDocument(); document && !document->GetPathName().empty())
        openClient = practice.FindClientByPath(kCaller, document->GetPathName());
    const std::optional<Tax::AutoCheckout> record = practice.GetAutoCheckout(preparerId);

    int count = 0;
    for (const Tax::PracticeClient& client : clients) {
        // The client must match both the open document and the record. With three returns checked
        // out and one of them opened and checked out by PrepOpenDocument, the count is 2; had that
        // one been checked out beforehand, with no record of it, the count would be 3.
        const bool closesWithTheProgram = openClient && record && client.fileTitle == openClient->fileTitle &&
                                          client.fileTitle == record->clientFileTitle;
        if (!closesWithTheProgram) ++count;
    }
    if (count <= 0) return true;

    CDoNotShowAgain prompt(GetMainWnd());
    prompt.SetMessage(CheckedOutWarningText(count));
    prompt.SetYesNo(true);
    const int answer = prompt.DoModal();
    // The wish not to be asked again is saved whichever button closed the prompt.
    if (prompt.GetSuppress()) WriteProfileInt("SETTINGS", "PREPWARNCHECKEDOUTCLIENTS", 0);
    return answer == platform::IDOK;
}

// False means that a check-in was tried and failed. Paths that are empty or untitled, and returns
// that need no check-in, give true.
bool CTaxApp::OnPrepCloseReturn(const std::string& path)
{
    static constexpr const char* kCaller = "CTaxApp::OnPrepCloseReturn";
    if (path.empty() || IsUntitledFileName(path)) return true;
    Tax::IClientList& practice = Tax::ClientList();

    if (!IsPrepOnline()) {
        // A practice on this computer: its own check-out mark.
        const std::optional<Tax::PracticeClient> client = practice.FindClientByPath(kCaller, path);
        if (client && client->checkOutStatus == 2) return practice.CheckInReturn(*client);
        return true;
    }
    // Offline the online list cannot be changed; the return stays out.
    if (IsPrepOfflineMode() || Tax::OnlineSession().IsSessionOffline()) return true;

    const int preparerId = Tax::OnlineSession().GetSessionPreparerId();
    const std::optional<Tax::AutoCheckout> record = practice.GetAutoCheckout(preparerId);
    std::string title = MiscDesktop::GetFileTitle(path);
    if (title.empty()) title = path;
    // No record for this title means that opening the return did not check it out. It was held
    // before, so closing leaves it checked out.
    if (!record || record->clientFileTitle != title) return true;

    bool checkedIn = true;
    const std::optional<Tax::PracticeClient> client = practice.FindClientByPath(kCaller, path);
    // The return may have been checked in by other means since it was opened; then there is just
    // the record to clear.
    if (client && client->checkedOutToMe) {
        checkedIn = practice.CheckInReturn(*client);
        if (!checkedIn) Tax::Log(2, ("CTaxApp::OnPrepCloseReturn unable to check " + title + " in").c_str());
    }
    // Storing a record with nothing but the preparer id removes the title that later calls compare
    // with. This happens after a failed check-in too, so the exit warning then counts that return.
    Tax::AutoCheckout cleared;
    cleared.preparerId = preparerId;
    if (!practice.SetAutoCheckout(cleared)) Tax::Log(2, "CTaxApp::OnPrepCloseReturn unable to clear the record");
    return checkedIn;
}
