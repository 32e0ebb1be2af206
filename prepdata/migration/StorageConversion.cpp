/*
 * Copies a whole practice from one storage to the other: master data, EIN book, master forms if a
 * form host is given, then the clients with their returns and attachments. The first three are
 * merged into what the target already holds, while clients are inserted as new ones. Master data
 * must go first, because writing the clients looks up statuses and a preparer in the target. Each
 * part opens its stores in its own block, so they are closed before a later part opens the same
 * file again. Errors are collected and do not stop the following parts.
 */
#include "prepdata/migration/StorageConversion.h"

#include <sys/stat.h>

#include <map>
#include <memory>

#include "foundation/constants/ReturnTypeTexts.h"
#include "online/prep/PrepApiClient.h"
#include "foundation/log/ILogger.h"
#include "platform/core/FileOps.h"
#include "practice/records/ClientRec.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "prepdata/einbook/EINDataRemote.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/masterforms/MasterFormsLocal.h"
#include "prepdata/migration/MasterDataTransfer.h"
#include "prepdata/migration/MasterFormsTransfer.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/MasterDataRemote.h"
#include "prepdata/online/MasterFormsRemote.h"
#include "prepdata/online/PrepReturnData.h"

namespace Tax::PrepImport {

namespace {

constexpr const char* kYear = "2016";

// The master data of one store into another's; `allowDuplicates`: the
// practice's duplicate rule for preparers.
void CopyMasterData(MasterDataMan& source, MasterDataMan& target, ErrorList& errors, bool allowDuplicates)
{
    ImportedMasterData from;
    from.read(source, errors);
    // A source that could not be read leaves the target's master data as it is, apart from the
    // default statuses added below.
    if (from.ok) {
        ImportedMasterData into;
        // What goes wrong while reading the target is kept from the caller, because any entry in
        // `errors` prevents the switch of the storage mode.
        ErrorList dropped;
        into.read(target, dropped);
        into.merge(from, allowDuplicates);
        into.write(target, errors);
    }
    // This follows the write so that the defaults fill only lists that are still empty after the
    // source's statuses have arrived.
    addDefaultStatuses(target);
}

void CopyEinBook(EINDataMan& source, EINDataMan& target)
{
    ImportedEinData from;
    from.read(source);
    ImportedEinData into;
    // The target's book is read first so that its entries under other EINs are part of what is
    // written back.
    into.read(target);
    into.merge(from);
    into.write(target);
}

// The module host of a copy's master forms whose progress windows are
// stages of the copy's own.
class StagedFormHost final : public IMasterFormHost {
public:
    // All three arguments are kept by reference and must outlive this host and the sets built on
    // it.
    StagedFormHost(IMasterFormHost& host, const ProgressStep& progress, PrepApiClient& session)
        : host_(host), progress_(progress), session_(session)
    {
    }

    std::unique_ptr<ITransferProgress> ShowProgress(const std::string& title, std::size_t steps) override
    {
        // The title is the only sign of the stage: the text of kGettingMasterForms means reading,
        // and any other title counts as saving. Changing how a set titles its window therefore
        // changes the stage reported here.
        const TransferStage stage =
            title == kGettingMasterForms ? TransferStage::GettingMasterForms : TransferStage::SavingMasterForms;
        if (progress_)
            progress_(stage, 0, steps);
        return std::make_unique<Stage>(*this, stage, steps);
    }
    bool IsTypeInstalled(int returnType) override { return host_.IsTypeInstalled(returnType); }
    std::vector<std::string> MasterFormNames(int returnType) override { return host_.MasterFormNames(returnType); }
    int CurrentReturnType() override { return host_.CurrentReturnType(); }
    bool SwitchProduct(int returnType) override { return host_.SwitchProduct(returnType); }
    void UpdatePrepMasterData(MasterFormsMan& store) override { host_.UpdatePrepMasterData(store); }

private:
    struct Stage final : ITransferProgress {
        Stage(StagedFormHost& host, TransferStage of, std::size_t steps) : owner(host), stage(of), total(steps) {}
        void Step() override
        {
            // The session is touched on each step even when nobody listens to the progress, as a
            // long copy brings no user input of its own.
            owner.session_.touchActivity();
            if (owner.progress_)
                owner.progress_(stage, ++done, total);
        }
        // The progress object refers back to its host, so it must be gone before the host is.
        StagedFormHost& owner;
        TransferStage stage;
        std::size_t total;
        std::size_t done = 0;
    };

    IMasterFormHost& host_;
    const ProgressStep& progress_;
    PrepApiClient& session_;
};

// A check-out belongs to the storage the client comes from, so the copy starts without one. Both
// directions use this before the clients are written.
void ClearCheckOut(ClientRec& client)
{
    client.setCheckOutOwner("");
    client.setCheckOutFileName("");
    client.setCheckOutPreparerID(-1);
    client.setCheckOutStatus(0);
}

template <typename Rec>
int StatusIdNamed(const std::vector<Rec>& list, const std::string& name, int Rec::*id)
{
    // The first record of that name wins, and without one the first record of the list is used.
    // With 4 for "New Return" and 7 for "Imported", asking for "Imported" gives 7 and an unknown
    // name gives 4; an empty list gives -1. The member pointer lets one function serve both status
    // types.
    for (const Rec& status : list)
        if (status.Name == name)
            return status.*id;
    return list.empty() ? -1 : list.front().*id;
}

bool OnDisk(const std::string& path)
{
    struct stat info {};
    // lstat looks at a link itself, so a link whose target is gone still occupies its name; stat
    // would report that name as free.
    return ::lstat(path.c_str(), &info) == 0;
}

// The longest head of a UTF-8 text of at most `bytes` bytes that ends on a
// character boundary.
std::string CutUtf8(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to the character's
    // first byte. In "aé", three bytes long, a limit of 2 would split the é; the loop steps back
    // from 2 to 1 and leaves "a". Reading text[end] is within bounds because the text is longer
    // than the limit here.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string SafeFileTitle(const std::string& title)
{
    std::string safe;
    for (char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        // Path separators would let a title lead out of the folder, so they become underscores
        // like control characters. Bytes from 0x80 up pass unchanged, which keeps UTF-8 titles
        // whole.
        safe += (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') ? '_' : c;
    }
    // Leading dots go after the replacement, so the name is neither hidden nor a parent folder:
    // "../A" becomes ".._A" and then "_A". A title of dots alone ends up as "Client".
    const auto first = safe.find_first_not_of('.');
    safe = first == std::string::npos ? std::string() : safe.substr(first);
    return safe.empty() ? std::string("Client") : safe;
}

}  // namespace

std::string WithTrailingSeparator(const std::string& folder)
{
    // An empty folder stays empty, since adding a separator would turn it into the root directory.
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + '/';
}

// Tries the plain title first and then numbered ones, such as "Smith", "Smith(2)" and "Smith(3)",
// until a name is free. An empty result means that no name fits the length limit or that all
// numbers were used up.
std::string LocalReturnFileName(const std::string& folder, const ClientRec& client, std::set<std::string>& taken)
{
    const std::string dir = WithTrailingSeparator(folder);
    const char* ext = ReturnFileExtension(client.getReturnType());
    const std::string extension = std::string(".") + (ext ? ext : "qa6");
    const std::string title = SafeFileTitle(client.getReturnTitle());
    for (int n = 1; n < 100000; ++n) {
        const std::string number = n == 1 ? std::string() : "(" + std::to_string(n) + ")";
        // Only the title may shrink; folder, number and extension are needed in full. With a limit
        // of 100 bytes and 30 fixed ones, 70 remain for the title, and a longer number takes its
        // room from there. The test below ensures at least one byte remains.
        const std::size_t fixed = dir.size() + number.size() + extension.size();
        if (fixed >= ClientRec::kFileNameLimit)
            return {};
        const std::string base = CutUtf8(title, ClientRec::kFileNameLimit - fixed);
        // This happens when the first character alone needs more bytes than are left, such as a
        // two-byte letter with one byte of room.
        if (base.empty())
            return {};
        const std::string candidate = dir + base + number + extension;
        // `taken` covers names given out earlier in this run, whose files do not exist yet; the
        // disk check covers files that were there before.
        if (taken.count(candidate) || OnDisk(candidate))
            continue;
        taken.insert(candidate);
        return candidate;
    }
    return {};
}

bool addDefaultStatuses(MasterDataMan& store)
{
    // A list that could not be read is not an empty one: the practice's own
    // statuses must not be buried under the defaults.
    bool read = true;
    std::vector<ReturnStatusRec> returns;
    if (!store.GetReturnStatusList(returns)) {
        Tax::Log(2, "PrepImport::addDefaultStatuses the return statuses could not be read");
        read = false;
    } else if (returns.empty()) {
        // ImportedClientReturns::write looks up "Imported" by this exact text, so renaming it here
        // would give copied clients the first status of the list instead.
        for (const char* name : {"New Return", "Imported", "Waiting for Information", "In Progress",
                                 "Return Completed", "Billed", "Sent Organizer", "Filed Extension", "Amended Return",
                                 "Filed Electronically", "Filed Paper"}) {
            ReturnStatusRec status;
            status.ReturnStatusID = -1;
            status.Name = name;
            returns.push_back(status);
        }
        store.ReplaceReturnStatusList(returns);
    }
    std::vector<PayStatusRec> pays;
    // The payment statuses are handled even if the return statuses could not be read; the result
    // is false if either list failed.
    if (!store.GetPayStatusList(pays)) {
        Tax::Log(2, "PrepImport::addDefaultStatuses the payment statuses could not be read");
        read = false;
    } else if (pays.empty()) {
        // "Not Paid" is likewise looked up by name when the clients are written.
        for (const char* name : {"Not Paid", "Partially Paid", "Paid"}) {
            PayStatusRec status;
            status.PayStatusID = -1;
            status.Name = name;
            pays.push_back(status);
        }
        store.ReplacePayStatusList(pays);
    }
    return read;
}

void ImportedClientReturns::Step(TransferStage stage, std::size_t done, std::size_t total)
{
    // A count of 0 only announces the stage and its total; no work has been done that would count
    // as activity.
    if (done > 0)
        session_.touchActivity();
    if (progress_)
        progress_(stage, done, total);
}

void ImportedClientReturns::read(ClientListData& list, PrepReturnData& returns, MasterDataMan& master,
                                 ErrorList& errors)
{
    std::vector<ClientRec> clients;
    if (!list.accessAllClients(clients)) {
        errors.push_back("Could not read client list");
        // The read counts as done even though it failed; the error entry is what tells the
        // failure.
        readDone = true;
        return;
    }
    Step(TransferStage::GettingClients, 0, clients.size());
    std::size_t done = 0;
    for (ClientRec& client : clients) {
        ClientReturnEntry entry;
        entry.client = client;
        // A client whose return cannot be read stays in the list with `ok` false. write then skips
        // it but still counts it as a step.
        entry.ok = returns.getReturnData(client.getFileName(), entry.bytes);
        if (!entry.ok)
            errors.push_back("Could not open Client Return: " + client.getReturnTitle());
        // Attachments are found by the source's file name, so they must be fetched before
        // prepareForOnline or prepareForLocal replaces that name.
        master.GetClientAttachmentList(client.getFileName(), entry.attachments);
        entries.push_back(std::move(entry));
        Step(TransferStage::GettingClients, ++done, clients.size());
    }
    readDone = true;
}

void ImportedClientReturns::prepareForOnline()
{
    for (ClientReturnEntry& entry : entries) {
        ClearCheckOut(entry.client);
        // The service gives the client its key.
        entry.client.setFileName("");
    }
}

void ImportedClientReturns::prepareForLocal(const std::string& folder)
{
    std::set<std::string> taken;
    for (ClientReturnEntry& entry : entries) {
        // All names are chosen before any return is written, which is why the shared `taken` set
        // is needed: two clients titled "Smith" with the same extension get different files. The
        // name is built from title and return type, so the source's key plays no part.
        entry.client.setFileName(LocalReturnFileName(folder, entry.client, taken));
        ClearCheckOut(entry.client);
    }
}

void ImportedClientReturns::write(ClientListData& list, PrepReturnData& returns, MasterDataMan& master,
                                  ErrorList& errors)
{
    if (entries.empty())
        return;
    std::vector<ReturnStatusRec> returnStatuses;
    master.GetReturnStatusList(returnStatuses);
    std::vector<PayStatusRec> payStatuses;
    master.GetPayStatusList(payStatuses);
    // Status ids belong to one store, so the ids the clients bring along mean nothing here. They
    // are replaced by those of the target's own lists, read just above.
    importedStatus = StatusIdNamed(returnStatuses, "Imported", &ReturnStatusRec::ReturnStatusID);
    notPaidStatus = StatusIdNamed(payStatuses, "Not Paid", &PayStatusRec::PayStatusID);
    defaultPreparer = -1;
    // Without a current preparer the first one in the target's list takes over the clients, and
    // with an empty list the id stays -1.
    if (!master.GetCurrentPrepKey(defaultPreparer) || defaultPreparer == -1) {
        defaultPreparer = -1;
        std::vector<PreparerRec> preparers;
        if (master.GetPreparerList(preparers) && !preparers.empty())
            defaultPreparer = preparers.front().PreparerID;
    }
    Step(TransferStage::SavingClients, 0, entries.size());
    std::size_t done = 0;
    for (ClientReturnEntry& entry : entries) {
        if (entry.ok) {
            ClientRec& client = entry.client;
            client.setReturnStatusID(importedStatus);
            client.setPayStatusID(notPaidStatus);
            client.setPreparerID(defaultPreparer);
            // The client is inserted first because an online store gives it its key at that point.
            // The return and the attachments are then saved under the file name the record holds
            // after the insert, and neither is saved if the insert fails.
            if (list.insertClient(client)) {
                if (!returns.saveReturnData(client.getFileName(), entry.bytes))
                    errors.push_back("Could not save Client Return: " + client.getReturnTitle());
                master.SaveClientAttachmentList(client.getFileName(), entry.attachments);
            } else {
                errors.push_back("Could not create client: " + client.getReturnTitle());
            }
        }
        // Skipped and failed clients count too, so the progress reaches its total.
        Step(TransferStage::SavingClients, ++done, entries.size());
    }
}

ErrorList doLocalToOnline(PrepApiClient& session, const std::string& localFolder, const ProgressStep& progress,
                          IMasterFormHost* masterForms, bool allowDuplicatePreparers)
{
    static const std::string caller = "PrepImport::doLocalToOnline";
    const std::string dir = WithTrailingSeparator(localFolder);
    ErrorList errors;
    {
        MasterDataLocal source(xstring((dir + "pr16master.dat").c_str()), 1, caller, true);
        MasterDataRemote target(session, kYear, 2, caller);
        CopyMasterData(source, target, errors, allowDuplicatePreparers);
    }
    {
        EINDataLocal source(dir + "pr16db.dat", 1, caller);
        EINDataRemote target(session, kYear, 2, caller);
        CopyEinBook(source, target);
    }
    if (masterForms) {
        StagedFormHost host(*masterForms, progress, session);
        MasterFormsLocal source(xstring((dir + "pr16master.dat").c_str()), 1, caller, true);
        MasterFormsRemote target(session, kYear, 2, caller);
        // A type the online practice holds flags for keeps its own forms.
        ImportedMasterForms from(host, target);
        from.read(source, errors);
        if (from.ok) {
            // The cache scope surrounds the target's read, where the callback fetches all forms of
            // a type before they are asked for one by one.
            MasterFormsRemoteCache scope;
            ImportedMasterForms into(host, target);
            // Both sets work on the same types, so whatever was read from the source is also
            // written.
            into.types = from.types;
            ErrorList dropped;
            into.read(target, dropped, [&target](int type) { target.CacheAllMasterForms(type); });
            into.merge(from);
            into.write(target, errors);
        }
    }
    ImportedClientReturns clients(session, progress);
    {
        ClientListDataLocal list(dir + "pr16client.dat");
        PrepReturnDataLocal returns(false);
        MasterDataLocal master(xstring((dir + "pr16master.dat").c_str()), 1, caller, true);
        clients.read(list, returns, master, errors);
    }
    // This must stand between read and write: the return data was fetched under the local file
    // names, which are cleared here.
    clients.prepareForOnline();
    if (!clients.entries.empty()) {
        MasterDataRemote master(session, kYear, 2, caller);
        ClientListDataRemote list(session, kYear, caller);
        PrepReturnDataRemote returns(&session, kYear, caller, false);
        clients.write(list, returns, master, errors);
    }
    return errors;
}

ErrorList doOnlineToLocal(PrepApiClient& session, const std::string& targetFolder, const ProgressStep& progress,
                          IMasterFormHost* masterForms)
{
    static const std::string caller = "PrepImport::doOnlineToLocal";
    const std::string dir = WithTrailingSeparator(targetFolder);
    ErrorList errors;
    {
        MasterDataRemote source(session, kYear, 1, caller);
        // This store is opened for writing and has to be closed at the end of the block, because
        // the master forms and the clients below open the same file again.
        MasterDataLocal target(xstring((dir + "pr16master.dat").c_str()), 2, caller, true);
        // The practice is kept online while it moves: no duplicates.
        CopyMasterData(source, target, errors, false);
    }
    {
        EINDataRemote source(session, kYear, 1, caller);
        EINDataLocal target(dir + "pr16db.dat", 2, caller);
        CopyEinBook(source, target);
    }
    if (masterForms) {
        StagedFormHost host(*masterForms, progress, session);
        MasterFormsRemote source(session, kYear, 1, caller);
        MasterFormsLocal target(xstring((dir + "pr16master.dat").c_str()), 2, caller, true);
        // A type the folder's practice holds flags for keeps its own forms.
        ImportedMasterForms from(host, target);
        {
            // Here the online side is the source, so the cache is needed only while `from` is read
            // and ends before the local target is touched.
            MasterFormsRemoteCache scope;
            from.read(source, errors, [&source](int type) { source.CacheAllMasterForms(type); });
        }
        if (from.ok) {
            ImportedMasterForms into(host, target);
            into.types = from.types;
            ErrorList dropped;
            into.read(target, dropped);
            into.merge(from);
            into.write(target, errors);
        }
    }
    ImportedClientReturns clients(session, progress);
    {
        ClientListDataRemote list(session, kYear, caller);
        PrepReturnDataRemote returns(&session, kYear, caller, false);
        MasterDataRemote master(session, kYear, 1, caller);
        clients.read(list, returns, master, errors);
    }
    // The names depend on what is on disk in the target folder now, and the files themselves are
    // created only by the write below.
    clients.prepareForLocal(dir);
    if (!clients.entries.empty()) {
        // The master data is opened for writing as well, because each client's attachment list is
        // saved into it.
        MasterDataLocal master(xstring((dir + "pr16master.dat").c_str()), 2, caller, true);
        ClientListDataLocal list(dir + "pr16client.dat");
        PrepReturnDataLocal returns(false);
        clients.write(list, returns, master, errors);
    }
    return errors;
}

}  // namespace Tax::PrepImport
