/*
 * Checks, carries out and undoes the removal of clients. A client's key is also the path of its
 * return file, so the same string goes to IClientStore and to the file system.
 * RemoveClientByFileName does not look at check-out status, so callers have to run CheckDeletable
 * first. The restore path runs from LocalDeletedClients through UndeleteDataFrameDocument to the
 * page, and back through PostedDeletedKeys into RestoreClients. No state is kept here between
 * calls.
 */
#include "clientmgr/edit/ClientRemoval.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "html/browser/DataFrame.h"

namespace ClientEdit {

namespace fs = std::filesystem;

namespace {

// Keeps the leading dot, so ".ABC" becomes ".abc"; the extensions it is compared with must be
// written the same way. The unsigned char parameter matters because tolower is undefined for
// negative values.
std::string LowerExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension;
}

}  // namespace

// Stops at the first key that is refused, in the order given, and changes nothing. An empty list
// passes.
std::optional<DeleteRefusal> CheckDeletable(IClientStore& store, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys) {
        const std::optional<Tax::ClientRec> record = store.ReadClient(key);
        // Without a record the check-out status is unknown, so an unreadable client blocks the
        // whole delete.
        if (!record) return DeleteRefusal{kClientUnreadableText, true};
        if (record->getCheckOutStatus() == 1)
            return DeleteRefusal{"The file " + key + " is currently checked-out by " + record->getCheckOutOwner() +
                                     " and cannot be deleted.",
                                 false};
        if (record->getCheckOutStatus() == 2)
            return DeleteRefusal{"The file " + key + " is currently opened by " + record->getCheckOutOwner() +
                                     " and cannot be deleted while open.",
                                 false};
    }
    return std::nullopt;
}

std::string OneLocalPromptText(const std::string& key)
{
    return "The selected client will be removed from the Client Manager.\n\nWould you also like to delete the "
           "associated return file " +
           key + "?";
}

// Subfolders count as inside: with folder /data/clients, /data/clients/old/a.ret gives the
// relative path old/a.ret and is allowed, while /data/other/a.ret gives ../other/a.ret and is
// refused. Whatever cannot be resolved is refused too.
bool MayDeleteReturnFile(const std::string& path, const std::string& clientDataFolder)
{
    if (path.empty() || clientDataFolder.empty()) return false;
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::path(clientDataFolder), error);
    if (error || folder.empty()) return false;
    // The link itself is not followed out of the folder: a link is never a
    // return file to delete.
    if (fs::is_symlink(fs::symlink_status(path, error))) return false;
    const fs::path file = fs::weakly_canonical(fs::path(path), error);
    // A folder or a missing file fails here, because weakly_canonical also accepts paths that do
    // not exist.
    if (error || !fs::is_regular_file(fs::symlink_status(file, error))) return false;
    // This compares path text only, so both sides must already be canonical. The result is empty
    // when the paths share no root, such as two different drives.
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

std::string FileKeptText(const std::string& path)
{
    return "The return file " + path + " is not in the client data folder and was not deleted.";
}

// The record and file steps are independent: the file step runs whatever DeleteRecord answered,
// and the outcome reports each on its own.
RemoveOutcome RemoveClientByFileName(IClientStore& store, const std::string& key, bool deleteRecord, bool deleteFile,
                                     const std::string& clientDataFolder)
{
    RemoveOutcome outcome;
    if (deleteRecord) {
        store.LogActivity("Deleting file from client manager - " + key);
        outcome.recordRemoved = store.DeleteRecord(key);
    }
    if (deleteFile) {
        std::error_code error;
        // A missing file leaves both file flags false, which tells it apart from a refusal. The
        // link itself is examined, so a dangling link still counts as present and is then refused.
        if (!fs::exists(fs::symlink_status(key, error))) return outcome;
        if (!MayDeleteReturnFile(key, clientDataFolder)) {
            outcome.fileRefused = true;
            return outcome;
        }
        store.LogActivity("Permanently deleting file - " + key);
        outcome.fileRemoved = fs::remove(key, error);
    }
    return outcome;
}

// Looks only at the folder's top level. A folder that cannot be opened gives an empty list.
std::vector<DeletedClient> LocalDeletedClients(IClientStore& store, const std::string& clientDataFolder,
                                               const std::vector<std::string>& returnExtensions)
{
    std::vector<DeletedClient> clients;
    std::error_code error;
    std::vector<fs::path> files;
    // A successful increment clears the error, so an entry whose type cannot be read is skipped
    // without ending the loop.
    for (fs::directory_iterator it(clientDataFolder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string extension = LowerExtension(it->path());
        if (std::find(returnExtensions.begin(), returnExtensions.end(), extension) != returnExtensions.end())
            files.push_back(it->path());
    }
    // Directory iteration has no defined order, so sorting keeps the page's list stable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::optional<Tax::ClientRec> record = store.ReadClient(file.string());
        if (!record || !record->getDeleteFlag()) continue;
        std::string name = record->getClientDisplayName(true);
        // A record without a display name would otherwise be a blank line on the page.
        if (name.empty()) name = file.filename().string();
        clients.push_back({file.string(), name});
    }
    return clients;
}

// The lists are matched by position: the name at index 2 belongs to the key at index 2, so both
// must be filled in the same loop.
std::string UndeleteDataFrameDocument(const std::vector<DeletedClient>& clients)
{
    std::vector<std::string> names;
    std::vector<std::string> keys;
    for (const DeletedClient& client : clients) {
        names.push_back(client.name);
        keys.push_back(client.key);
    }
    return Html::DataFrameDocument(
        Html::DataFrameForm({{"clientNames", Html::DataFrameList(names)}, {"fileNames", Html::DataFrameList(keys)}}));
}

// The client keys arrive as the names of the posted fields, so the values are ignored. Other
// fields of the form drop out because they match no listed key.
std::vector<std::string> PostedDeletedKeys(const std::map<std::string, std::string>& posted,
                                           const std::vector<DeletedClient>& listed)
{
    std::vector<std::string> keys;
    for (const auto& entry : posted) {
        const std::string& key = entry.first;
        const bool known = std::any_of(listed.begin(), listed.end(), [&](const DeletedClient& c) { return c.key == key; });
        if (known && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> RestoreClients(IClientStore& store, const std::vector<std::string>& keys)
{
    std::vector<std::string> failed;
    for (const std::string& key : keys) {
        // Read afresh, so that what is written back is the current record with only its delete
        // flag changed.
        std::optional<Tax::ClientRec> record = store.ReadClient(key);
        if (!record) {
            failed.push_back(key);
            continue;
        }
        // This changes the copy in memory; nothing is restored until RestoreRecord succeeds. A
        // failure is noted and the next client is still tried.
        record->setDeleteFlag(false);
        if (store.RestoreRecord(*record))
            store.LogActivity("Restored deleted client - " + key);
        else
            failed.push_back(key);
    }
    return failed;
}

}  // namespace ClientEdit
