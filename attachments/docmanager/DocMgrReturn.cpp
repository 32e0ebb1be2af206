/*
 * Runs one operation on a client's attachments from start to finish. RunClientReturn looks the
 * client up through DocMgrReturn, ties a DocumentManager to its store and then goes through open,
 * load, password, action, stored list and close, in that order. The checkedOutHere flag records a
 * check-out made by Open, so a return the preparer already held stays checked out afterwards. The
 * caller's UnlockedReturns carries accepted passwords from one operation to the next.
 */
#include "attachments/docmanager/DocMgrReturn.h"

#include <filesystem>
#include <utility>

#include "attachments/docmanager/ClientReturns.h"
#include "attachments/manager/DocumentManager.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/OpenFlags.h"

namespace Attachments {

namespace {

constexpr const char* kCaption = "Document Manager";

void LogError(const std::string& text)
{
    Tax::Log(2, text.c_str());
}

}  // namespace

// path is copied from the member clientKey, declared before it, because the parameter has already
// been moved from. Locally the key stays the path; online the client's own path replaces it.
DocMgrReturn::DocMgrReturn(IClientReturns& practice_, std::string clientKey_)
    : practice(practice_), clientKey(std::move(clientKey_)), path(clientKey)
{
    const std::optional<ClientReturnInfo> client = practice.FindClient(clientKey);
    if (!client)
        return;
    found = true;
    checkedOutToMe = client->checkedOutToMe;
    if (!practice.IsOnline())
        return;
    path = client->path;
    std::error_code error;
    // A return not yet checked out to the preparer raises no question here, as Open asks for the
    // check-out itself. The error_code overload keeps exists from throwing; a failed look counts
    // as a missing file.
    if (!checkedOutToMe || std::filesystem::exists(path, error))
        return;
    const std::string question = client->returnTitle +
                                 " is checked out to you, but Quorin could not find the return on your computer. "
                                 "Do you want to revert to the last available version of this return?";
    if (platform::MessageBox(question, kCaption, platform::MB_OKCANCEL | platform::MB_ICONWARNING) == platform::IDOK)
        practice.CheckOut(clientKey, true);
    else
        usable = false;
}

DocMgrReturn::~DocMgrReturn() = default;

int DocMgrReturn::Open()
{
    if (!found)
        return -1;
    if (!checkedOutToMe) {
        if (!practice.CheckOut(clientKey, false))
            return -1;
        checkedOutHere = true;
    }
    const int status = store.Open(path, Tax::OpenFlags::OpenReadWrite);
    if (status != 1) {
        LogError("Attachments::DocMgrReturn::Open - " + path + " did not open: " + std::to_string(status));
        store.Close(true);
        // The operation ends here; a check-out made for it must not outlive it.
        if (checkedOutHere && !practice.CheckIn(clientKey))
            LogError("Attachments::DocMgrReturn::Open - " + clientKey + " could not be checked in");
        // Cleared even when the check-in failed, so a later Close does not try it a second time.
        checkedOutHere = false;
    }
    return status;
}

bool DocMgrReturn::Close()
{
    store.Close(true);
    if (!checkedOutHere)
        return true;
    // Cleared before the check-in, so a repeated Close only closes the store and returns true.
    checkedOutHere = false;
    return practice.CheckIn(clientKey);
}

bool UnlockedReturns::Contains(const std::string& clientKey) const
{
    for (const std::string& key : keys)
        if (StrEqualNoCase(key, clientKey))
            return true;
    return false;
}

void UnlockedReturns::Add(const std::string& clientKey)
{
    if (!Contains(clientKey))
        keys.push_back(clientKey);
}

bool CheckReturnPassword(IClientReturns& practice, UnlockedReturns& unlocked, const std::string& clientKey,
                         Tax::DesktopDataManager& store)
{
    if (unlocked.Contains(clientKey))
        return true;
    const std::string prompt = "The return " + GetFileNameFromPath(clientKey.c_str(), true) +
                               " is password protected. Enter the correct password below and click the OK button.";
    // A refusal is not remembered, so the next operation on this client asks again.
    if (!practice.CheckPassword(clientKey, prompt, store))
        return false;
    unlocked.Add(clientKey);
    return true;
}

ClientReturnResult RunClientReturn(IClientReturns& practice, UnlockedReturns& unlocked, const std::string& clientKey,
                                   ClientAction action, const std::string& attachmentKey,
                                   const std::string& tempFolder)
{
    ClientReturnResult result;
    DocMgrReturn clientReturn(practice, clientKey);
    if (action == ClientAction::Add && !clientReturn.Usable()) {
        result.outcome = ClientReturnOutcome::NotUsable;
        return result;
    }
    // The manager gets a pointer to the store inside clientReturn and must be declared after it:
    // locals are destroyed in reverse order, so the manager goes first.
    DocumentManager manager(&clientReturn.Store(), practice.Modules(), kDocManagerManifest, false);
    manager.SetTempFolder(tempFolder);
    if (clientReturn.Open() != 1) {
        if (action == ClientAction::Show)
            platform::MessageBox("Error opening file " + clientKey, kCaption, platform::MB_OK);
        result.outcome = ClientReturnOutcome::OpenFailed;
        return result;
    }
    manager.LoadAttachments();
    if (!CheckReturnPassword(practice, unlocked, clientKey, clientReturn.Store())) {
        // The destructor does no closing, so a return statement added anywhere after a successful
        // Open needs its own Close, or a check-out made here would remain.
        clientReturn.Close();
        result.outcome = ClientReturnOutcome::PasswordRefused;
        return result;
    }
    result.outcome = ClientReturnOutcome::Done;
    switch (action) {
    case ClientAction::Show:
        result.succeeded = manager.extractAttachment(attachmentKey);
        if (result.succeeded)
            result.tempPath = manager.GetTempPath(attachmentKey);
        break;
    case ClientAction::Add: {
        std::vector<std::string> added;
        result.succeeded = manager.AddFromDialog(&added);
        // Titles and extensions are read now, while the store is still open; the caller gets plain
        // copies that outlive the manager.
        for (const std::string& key : added)
            result.added.push_back({key, manager.GetTitle(key), manager.GetExtensionOf(key)});
        break;
    }
    case ClientAction::Delete:
        manager.DeleteAttachment(attachmentKey);
        // Success is judged by looking the key up afterwards, so an attachment that was already
        // absent counts as deleted.
        result.succeeded = manager.FindAttachment(attachmentKey) == nullptr;
        break;
    case ClientAction::SaveAs:
        result.succeeded = manager.SaveAttachmentAs(attachmentKey);
        break;
    }
    // The stored list follows the return itself, so it mends one that had
    // gone out of step, even when nothing changed.
    if ((action == ClientAction::Add || action == ClientAction::Delete) &&
        !practice.SetAttachmentList(clientKey, manager.ClientAttachmentList()))
        LogError("Attachments::RunClientReturn - the attachment list of " + clientKey + " was not stored");
    // A failed check-in is only logged: the action has run by then, and outcome and succeeded
    // still describe it.
    if (!clientReturn.Close())
        LogError("Attachments::RunClientReturn - " + clientKey + " could not be checked in");
    return result;
}

}  // namespace Attachments
