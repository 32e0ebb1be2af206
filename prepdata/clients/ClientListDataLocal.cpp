#include "prepdata/clients/ClientListDataLocal.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <fstream>
#include <iterator>
#include <new>
#include <unordered_map>
#include <utility>

#include <unistd.h>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/SharedFile.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListFile.h"
#include "store/sessions/DataAccessLog.h"
#include "store/sessions/DataFileSession.h"

namespace Tax {

using ClientListFile::Header;
using ClientListFile::IndexEntry;

namespace {

constexpr const char* kCaption = DataFileSession::kCaption;
constexpr std::chrono::milliseconds kRetryWait = DataFileSession::kAttemptInterval;
// The question comes with the 62nd failed open in a row, after about 31 s.
constexpr int kFailuresBeforeQuestion = DataFileSession::kAttemptsBeforeQuestion;
// An index entry holds a key of at most 260 characters (the record's
// FileName), the token that may lengthen it, a zero byte and 9 bytes; an
// index beyond this per slot is damage, never read into memory.
constexpr std::int64_t kMaxEntryBytes = 300;

std::string ClientDataFolder()
{
    std::string folder;
    MiscDesktop::GetClientDataPath(folder);
    return folder;
}

void MakeListFolder(const std::string& listPath)
{
    const std::size_t slash = listPath.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return;
    if (!platform::MakePrivateFolders(listPath.substr(0, slash)))
        Log(2, ("ClientListDataLocal - unable to make the folder of " + listPath).c_str());
}

std::string WithPath(const char* pattern, const std::string& path)
{
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    return text;
}

// Up to count bytes from offset; fewer at the end of the file.
bool ReadAt(platform::SharedFile& file, std::int64_t offset, std::size_t count, std::string& out)
{
    out.assign(count, '\0');
    if (file.Seek(offset) != offset) return false;
    std::size_t got = 0;
    while (got < count) {
        const std::int64_t read = file.Read(out.data() + got, count - got);
        if (read < 0) return false;
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    out.resize(got);
    return true;
}

bool WriteAt(platform::SharedFile& file, std::int64_t offset, std::string_view bytes)
{
    return file.Seek(offset) == offset && file.Write(bytes.data(), bytes.size());
}

// Whether a header can describe a file of `size` bytes, asked before any
// byte past the header is read: counts not negative, the index right after
// the slots, and no longer than its entries can be. What is read then is
// bounded by the clients the header names, not by the file.
bool SizesAgree(const Header& header, std::int64_t size)
{
    if (header.recordCount < 0 || header.indexOffset != ClientListFile::SlotOffset(header.recordCount)) return false;
    if (header.indexOffset > size) return false;
    return size - header.indexOffset <= kMaxEntryBytes * header.recordCount;
}

// Reads a whole file past the share modes once `fits(header, size)` allows
// its size; false when it cannot be read or does not fit.
bool ReadBoundedFile(const std::string& path, std::string& bytes,
                     const std::function<bool(const Header&, std::int64_t)>& fits)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::int64_t size = in.tellg();
    std::string head(ClientListFile::kHeaderSize, '\0');
    Header header;
    if (size < ClientListFile::kHeaderSize || !in.seekg(0) || !in.read(head.data(), ClientListFile::kHeaderSize) ||
        !ClientListFile::ReadHeader(head, header) || !fits(header, size))
        return false;
    bytes = std::move(head);
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(bytes.data() + ClientListFile::kHeaderSize, size - ClientListFile::kHeaderSize)) return false;
    return true;
}

// A backup is a whole list file.
bool ReadListFile(const std::string& path, std::string& bytes)
{
    return ReadBoundedFile(path, bytes, SizesAgree);
}

// Whether a whole list file's bytes hold together.
bool IsSoundFile(std::string_view bytes)
{
    Header header;
    if (!ClientListFile::ReadHeader(bytes, header)) return false;
    if (header.indexOffset < ClientListFile::kHeaderSize || header.indexOffset > static_cast<std::int64_t>(bytes.size()))
        return false;
    return ClientListFile::IsConsistent(header, bytes.substr(static_cast<std::size_t>(header.indexOffset)),
                                        static_cast<std::int64_t>(bytes.size()));
}

// Works one store out on the header and the entries: the slot it writes
// and the slot's bytes. Nothing changes when the record does not pack.
bool PlanStore(Header& header, std::vector<IndexEntry>& entries, const std::string& folder, ClientRec record,
               std::int32_t& slot, std::string& slotBytes)
{
    if (record.getFileName().empty()) return false;
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (ClientListFile::KeyMatches(record.getFileName(), entries[i].key, folder)) matches.push_back(i);
    // A later entry of the same key (never written by this store) wins.
    const std::string key =
        matches.empty() ? ClientListFile::ToDataPathToken(record.getFileName(), folder) : entries[matches.back()].key;
    if (!matches.empty()) record.setDeleteFlag(false);
    if (ClientListFile::HasDataPathToken(key))
        record.setFileName(ClientListFile::ToDataPathToken(record.getFileName(), folder));
    if (!ClientListFile::PackSlot(record, slotBytes)) return false;

    header.changeCounter += 1;
    for (std::size_t i : matches) {
        if (entries[i].deleted == 1) header.deletedCount -= 1;
        entries[i].deleted = 0;
    }
    if (matches.empty()) {
        entries.push_back({key, header.recordCount, 0, 0});
        header.indexOffset += ClientListFile::kSlotSize;
        header.recordCount += 1;
    }
    header.changeCounter += 1;
    IndexEntry& entry = matches.empty() ? entries.back() : entries[matches.back()];
    entry.stamp = header.changeCounter;
    slot = entry.slot;
    return true;
}

}  // namespace

// The list file opened for one operation, with its header and index read.
class ClientListDataLocal::Session {
public:
    explicit Session(const char* caller) : info_(xstring(caller)) { info_.setLogChannel(DataLogChannel::ClientData); }
    ~Session()
    {
        if (file.IsOpen()) {
            LogAccess("File Closed");
            file.Close();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void LogAccess(const char* reason) { DataAccessLog::Write(info_, xstring(reason)); }
    void SetAccessMode(bool forWriting)
    {
        info_.setAccessMode(forWriting ? DataAccessMode::ReadWrite : DataAccessMode::ReadOnly);
    }

    // Reads the header and the index; false when they do not hold. A file
    // shorter than its header is a creation cut short, an empty list whose
    // header a writer puts in place, unless `shortIsDamage` (a backup says
    // the list held clients).
    bool Load(bool forWriting, bool shortIsDamage)
    {
        entries.clear();
        const std::int64_t size = file.Size();
        if (size < 0) return false;
        if (size < ClientListFile::kHeaderSize) {
            if (shortIsDamage) return false;
            header = Header{};
            loadedHeader = header;
            loadedIndex.clear();
            return !forWriting || WriteAt(file, 0, ClientListFile::WriteHeader(header));
        }
        std::string bytes;
        if (!ReadAt(file, 0, ClientListFile::kHeaderSize, bytes) || !ClientListFile::ReadHeader(bytes, header))
            return false;
        if (!SizesAgree(header, size)) return false;
        const std::int64_t indexSize = size - header.indexOffset;
        if (!ReadAt(file, header.indexOffset, static_cast<std::size_t>(indexSize), bytes)) return false;
        if (!ClientListFile::IsConsistent(header, bytes, size)) return false;
        loadedHeader = header;
        loadedIndex = bytes;
        return ClientListFile::ReadIndex(bytes, header.recordCount, entries);
    }

    // False when the slot cannot be read or does not decipher.
    bool ReadSlot(std::int32_t slot, ClientRec& record)
    {
        std::string bytes;
        return ReadAt(file, ClientListFile::SlotOffset(slot), ClientListFile::kSlotSize, bytes) &&
               bytes.size() == static_cast<std::size_t>(ClientListFile::kSlotSize) &&
               ClientListFile::UnpackSlot(bytes, record);
    }

    // The first (or last) entry whose key is the caller's; -1 when none.
    int Find(const std::string& key, bool last, bool activeOnly) const
    {
        int found = -1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (activeOnly && entries[i].deleted != 0) continue;
            if (!ClientListFile::KeyMatches(key, entries[i].key, folder)) continue;
            found = static_cast<int>(i);
            if (!last) break;
        }
        return found;
    }

    // One change: what it overwrites goes to the journal first, then the
    // slot and the index reach the disk before the header that makes them
    // the list's, and the journal goes. A change killed at any point leaves
    // the old header beside its journal, and the next writer puts it back.
    bool WriteChange(const std::string& listPath, std::int32_t slot, const std::string& slotBytes)
    {
        const std::string journalPath = JournalPathOf(listPath);
        ClientListFile::Journal journal{loadedHeader, -1, {}, loadedIndex};
        if (slot < loadedHeader.recordCount) {
            journal.slot = slot;
            if (!ReadAt(file, ClientListFile::SlotOffset(slot), ClientListFile::kSlotSize, journal.slotBytes) ||
                journal.slotBytes.size() != static_cast<std::size_t>(ClientListFile::kSlotSize))
                return false;
        }
        if (!platform::ReplaceFile(journalPath, ClientListFile::WriteJournal(journal)).ok) return false;

        const std::string index = ClientListFile::WriteIndex(entries);
        const std::int64_t end = header.indexOffset + static_cast<std::int64_t>(index.size());
        if (!WriteAt(file, ClientListFile::SlotOffset(slot), slotBytes)) return false;
        if (!WriteAt(file, header.indexOffset, index)) return false;
        if (file.Size() > end && !file.SetLength(end)) return false;
        if (!file.Flush()) return false;
        if (!WriteAt(file, 0, ClientListFile::WriteHeader(header)) || !file.Flush()) return false;
        ::unlink(journalPath.c_str());
        loadedHeader = header;
        loadedIndex = index;
        return true;
    }

    // Whether the list's header is still the one a journal beside it kept:
    // a change was cut short.
    bool ChangeCutShort(const std::string& listPath)
    {
        std::string journalHead;
        std::string fileHead;
        const std::string journalPath = JournalPathOf(listPath);
        if (!MiscDesktop::FileExists(journalPath)) return false;
        std::ifstream in(journalPath, std::ios::binary);
        journalHead.assign(ClientListFile::kHeaderSize, '\0');
        if (!in.read(journalHead.data(), ClientListFile::kHeaderSize)) return false;
        ReadAt(file, 0, ClientListFile::kHeaderSize, fileHead);
        // A file cut inside its creation has no header yet: the journal's
        // is that of a new list.
        if (fileHead.size() < static_cast<std::size_t>(ClientListFile::kHeaderSize))
            fileHead = ClientListFile::WriteHeader(Header{});
        return fileHead == journalHead;
    }

    // Puts back what the journal kept; the journal goes once the list is whole.
    bool RollBack(const std::string& listPath)
    {
        const std::string journalPath = JournalPathOf(listPath);
        std::string bytes;
        ClientListFile::Journal journal;
        // The journal keeps the list's header, one slot and the index as
        // they were: no more clients than the list's slots still hold, no
        // more bytes than those three.
        // (A list cut inside its creation is shorter than its header.)
        const std::int64_t listSize = std::max<std::int64_t>(file.Size(), ClientListFile::kHeaderSize);
        const auto fits = [listSize](const Header& kept, std::int64_t size) {
            return kept.recordCount >= 0 && ClientListFile::SlotOffset(kept.recordCount) <= listSize &&
                   size <= ClientListFile::kHeaderSize + 8 + ClientListFile::kSlotSize +
                               kMaxEntryBytes * kept.recordCount;
        };
        if (!ReadBoundedFile(journalPath, bytes, fits) || !ClientListFile::ReadJournal(bytes, journal)) return false;
        const std::int64_t end = journal.header.indexOffset + static_cast<std::int64_t>(journal.index.size());
        if (journal.slot >= 0 && !WriteAt(file, ClientListFile::SlotOffset(journal.slot), journal.slotBytes)) return false;
        if (!WriteAt(file, journal.header.indexOffset, journal.index) || !file.SetLength(end)) return false;
        if (!WriteAt(file, 0, ClientListFile::WriteHeader(journal.header)) || !file.Flush()) return false;
        LogAccess("Change cut short. Rolled back.");
        ::unlink(journalPath.c_str());
        return true;
    }

    static std::string JournalPathOf(const std::string& listPath) { return listPath + ".jnl"; }

    // Puts a new file with these bytes in place of the held one, renamed
    // over it with the writer's hold moved to it, so no opener ever finds
    // the list unheld or half written.
    bool ReplaceHeld(const std::string& path, std::string_view bytes, const char* failure)
    {
        platform::ReplaceOptions options;
        options.keepOpen = &file;
        options.keepAccess = platform::FileAccess::ReadWrite;
        options.keepShare = platform::ShareMode::DenyReadWrite;
        const platform::ReplaceResult result = platform::ReplaceFile(path, bytes, options);
        if (!result.ok) Log(2, ("ClientListDataLocal - " + std::string(failure) + ": " + result.message).c_str());
        return result.ok;
    }

    platform::SharedFile file;
    Header header;
    std::vector<IndexEntry> entries;
    // The header and index bytes as the file holds them now.
    Header loadedHeader;
    std::string loadedIndex;

    std::string folder = ClientDataFolder();

private:
    DataAccessInfo info_;
};

std::string ClientListDataLocal::BackupPathOf(const std::string& listPath)
{
    constexpr std::string_view kExtension = ".dat";
    if (listPath.size() > kExtension.size() &&
        StrEqualNoCase(std::string_view(listPath).substr(listPath.size() - kExtension.size()), kExtension))
        return listPath.substr(0, listPath.size() - kExtension.size()) + ".bak";
    return listPath + ".bak";
}

ClientListDataLocal::ClientListDataLocal(ListFile which, LockWaitPolicy policy)
    : path_(ClientDataFolder() + (which == ListFile::CheckedOut ? kCheckedOutFileName : kListFileName)),
      policy_(std::move(policy))
{
}

ClientListDataLocal::ClientListDataLocal(std::string path, LockWaitPolicy policy)
    : path_(std::move(path)), policy_(std::move(policy))
{
}

ClientListDataLocal::~ClientListDataLocal() = default;

bool ClientListDataLocal::fail(ClientListError error)
{
    lastError_ = error;
    return false;
}

std::unique_ptr<ClientListDataLocal::Session> ClientListDataLocal::acquire(bool forWriting, const char* caller)
{
    if (!AppServices().IsPrepInitialized()) {
        fail(ClientListError::Unreadable);
        return nullptr;
    }
    auto session = std::make_unique<Session>(caller);
    session->SetAccessMode(forWriting);
    int failures = 0;
    int vanished = 0;
    for (;;) {
        const bool exists = MiscDesktop::FileExists(path_);
        // A missing file is made by its opener, who then holds it alone; a
        // practice's first list makes its folder too, the user's alone.
        const bool writes = forWriting || !exists;
        if (!exists) MakeListFolder(path_);
        const int error = session->file.Open(
            path_, writes ? platform::FileAccess::ReadWrite : platform::FileAccess::Read,
            writes ? platform::ShareMode::DenyReadWrite : platform::ShareMode::DenyWrite,
            exists ? platform::OpenDisposition::OpenExisting : platform::OpenDisposition::OpenOrCreate);
        if (error == platform::FileError::None) break;
        // Removed between the look and the open: look again, a few times.
        if (error == platform::FileError::NotFound && exists && ++vanished < 3) continue;
        if (error != platform::FileError::SharingViolation && error != platform::FileError::AccessDenied) {
            Log(2, ("ClientListDataLocal - unable to open " + path_).c_str());
            fail(ClientListError::Unreadable);
            return nullptr;
        }
        if (policy_.stop.stop_requested()) {
            fail(ClientListError::Held);
            return nullptr;
        }
        if (policy_.sleep) {
            policy_.sleep(kRetryWait);
        } else {
            // Wakes at once when the stop is asked for.
            std::mutex mutex;
            std::unique_lock lock(mutex);
            std::condition_variable_any().wait_for(lock, policy_.stop, kRetryWait, [] { return false; });
        }
        if (policy_.stop.stop_requested()) {
            fail(ClientListError::Held);
            return nullptr;
        }
        if (++failures < kFailuresBeforeQuestion) continue;
        session->LogAccess("File Locked");
        // A worker, a batch run or a stopped wait has nobody to ask.
        if (!policy_.mayAsk || AppServices().IsNoPromptMode()) {
            fail(ClientListError::Held);
            return nullptr;
        }
        const char* question = error == platform::FileError::AccessDenied ? DataFileSession::kDeniedQuestion
                                                                          : DataFileSession::kLockedQuestion;
        if (platform::MessageBox(WithPath(question, path_), kCaption,
                                 platform::MB_YESNO | platform::MB_ICONEXCLAMATION) != platform::IDYES) {
            fail(ClientListError::Held);
            return nullptr;
        }
        failures = 0;
    }
    session->LogAccess("File Opened");
    return session;
}

std::unique_ptr<ClientListDataLocal::Session> ClientListDataLocal::open(bool forWriting, const char* caller)
{
    std::unique_ptr<Session> session = acquire(forWriting, caller);
    if (!session) return nullptr;
    if (session->ChangeCutShort(path_)) {
        // Only a writer puts the list back as it was before the change.
        if (!forWriting) {
            session.reset();
            return open(true, caller);
        }
        if (!session->RollBack(path_)) Log(2, ("ClientListDataLocal - a change cut short stays in " + path_).c_str());
    } else if (MiscDesktop::FileExists(Session::JournalPathOf(path_))) {
        // The change it kept was whole (its header was written), and no
        // writer can be at work while this open holds the file.
        ::unlink(Session::JournalPathOf(path_).c_str());
    }
    // Only a short file needs the backup's word (read then, not on every open).
    const std::int64_t size = session->file.Size();
    const bool shortIsDamage = size >= 0 && size < ClientListFile::kHeaderSize && backupHoldsClients();
    if (session->Load(forWriting, shortIsDamage)) return session;
    if (!forWriting) {
        // Only a writer may put the backup in place; another may have done
        // it meanwhile, which the writer's own check finds.
        session.reset();
        return open(true, caller);
    }
    if (!restoreBackup(*session) || !session->Load(true, true)) {
        Log(2, ("ClientListDataLocal - damaged and no sound backup: " + path_).c_str());
        fail(ClientListError::Damaged);
        return nullptr;
    }
    if (!policy_.mayAsk || AppServices().IsNoPromptMode()) return session;
    // The user reads what was lost with the file let go, so other
    // workstations are not kept waiting on the message; then the operation
    // opens the restored list afresh.
    session.reset();
    platform::MessageBox(DataFileSession::RestoredBackupMessage(path_, BackupPathOf(path_)), kCaption,
                         platform::MB_OK);
    return open(true, caller);
}

bool ClientListDataLocal::backupHoldsClients() const
{
    const std::string backupPath = BackupPathOf(path_);
    std::string bytes;
    ClientListFile::Header header;
    return MiscDesktop::FileExists(backupPath) && ReadListFile(backupPath, bytes) && IsSoundFile(bytes) &&
           ClientListFile::ReadHeader(bytes, header) && header.recordCount > header.deletedCount;
}

bool ClientListDataLocal::restoreBackup(Session& session)
{
    const std::string backupPath = BackupPathOf(path_);
    std::string bytes;
    if (!MiscDesktop::FileExists(backupPath) || !ReadListFile(backupPath, bytes) || !IsSoundFile(bytes)) return false;
    if (!session.ReplaceHeld(path_, bytes, "unable to restore the backup")) return false;
    session.LogAccess("File was corrupt. Restoring backup.");
    restoredBackup_ = true;
    return true;
}

bool ClientListDataLocal::createClientData()
{
    if (MiscDesktop::FileExists(path_)) return true;
    std::unique_ptr<Session> session = open(true, "Tax::ClientListDataLocal::createClientData");
    if (session) return true;
    if (lastError_ == ClientListError::Unreadable && AppServices().IsPrepInitialized() && policy_.mayAsk &&
        !AppServices().IsNoPromptMode())
        platform::MessageBox(WithPath(kCreateFailed, path_), kCaption, platform::MB_OK);
    return false;
}

bool ClientListDataLocal::accessSingleClient(const std::string& key, ClientRec& record)
{
    lastError_ = ClientListError::None;
    skippedSlots_ = 0;
    createClientData();
    std::unique_ptr<Session> session = open(false, "Tax::ClientListDataLocal::accessSingleClient");
    if (!session) return false;
    const int at = session->Find(key, false, false);
    if (at < 0) return false;
    ClientRec read;
    if (!session->ReadSlot(session->entries[at].slot, read)) {
        ++skippedSlots_;
        Log(2, ("ClientListDataLocal - a client's slot does not decipher in " + path_).c_str());
        return fail(ClientListError::Damaged);
    }
    read.setFileName(ClientListFile::FromDataPathToken(read.getFileName(), session->folder));
    record = std::move(read);
    return true;
}

bool ClientListDataLocal::readAll(const std::function<void(ClientRec&&)>& take,
                                  const std::function<void(std::size_t)>& expect)
{
    lastError_ = ClientListError::None;
    skippedSlots_ = 0;
    createClientData();
    std::unique_ptr<Session> session = open(false, "Tax::ClientListDataLocal::accessAllClients");
    if (!session) return false;
    const std::int32_t count = session->header.recordCount;
    // The slots in runs of a few hundred: one read a run, and no copy of
    // the whole list in memory beside its records.
    constexpr std::int32_t kRun = 256;
    std::string slots;
    try {
        // The header's count, checked against the file's size by the open.
        if (expect) expect(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)));
        for (std::int32_t first = 0; first < count; first += kRun) {
            const std::int32_t inRun = std::min(kRun, count - first);
            if (!ReadAt(session->file, ClientListFile::SlotOffset(first),
                        static_cast<std::size_t>(inRun) * ClientListFile::kSlotSize, slots))
                return fail(ClientListError::Unreadable);
            for (std::int32_t n = 0; n < inRun; ++n) {
                ClientRec record;
                const std::size_t at = static_cast<std::size_t>(n) * ClientListFile::kSlotSize;
                if (at + ClientListFile::kSlotSize > slots.size() ||
                    !ClientListFile::UnpackSlot(std::string_view(slots).substr(at, ClientListFile::kSlotSize),
                                                record)) {
                    ++skippedSlots_;
                    continue;
                }
                if (record.getDeleteFlag()) continue;
                record.setFileName(ClientListFile::FromDataPathToken(record.getFileName(), session->folder));
                take(std::move(record));
            }
        }
    } catch (const std::bad_alloc&) {
        // The list's clients do not fit in memory: said as an unreadable
        // list, not a crash of the client manager.
        Log(2, ("ClientListDataLocal - no memory for the " + std::to_string(count) + " clients of " + path_).c_str());
        return fail(ClientListError::Unreadable);
    }
    if (skippedSlots_ > 0)
        Log(2, ("ClientListDataLocal - skipped " + std::to_string(skippedSlots_) + " slots that do not decipher in " +
                path_)
                   .c_str());
    return true;
}

bool ClientListDataLocal::accessAllClients(std::map<std::string, ClientRec>& clients)
{
    clients.clear();
    return readAll([&clients](ClientRec&& record) {
        const std::string key = record.getFileName();
        clients.emplace(key, std::move(record));
    });
}

bool ClientListDataLocal::accessAllClients(std::vector<ClientRec>& clients)
{
    clients.clear();
    return readAll([&clients](ClientRec&& record) { clients.push_back(std::move(record)); },
                   [&clients](std::size_t count) { clients.reserve(count); });
}

bool ClientListDataLocal::insertClient(ClientRec& record)
{
    return storeRecord(record, "Tax::ClientListDataLocal::insertClient");
}

bool ClientListDataLocal::updateClient(const ClientRec& record)
{
    return storeRecord(record, "Tax::ClientListDataLocal::updateClient");
}

bool ClientListDataLocal::storeRecord(const ClientRec& record, const char* caller)
{
    lastError_ = ClientListError::None;
    if (record.getFileName().empty() || IsUntitledFileName(record.getFileName())) return false;
    if (!createClientData()) return false;
    std::unique_ptr<Session> session = open(true, caller);
    if (!session) return false;
    return writeRecord(*session, record) || fail(ClientListError::Unreadable);
}

bool ClientListDataLocal::updateClientIf(const std::string& key, const ClientJudge& judge)
{
    lastError_ = ClientListError::None;
    if (key.empty() || IsUntitledFileName(key)) return false;
    if (!createClientData()) return false;
    std::unique_ptr<Session> session = open(true, "Tax::ClientListDataLocal::updateClientIf");
    if (!session) return false;
    ClientRec record;
    const int at = session->Find(key, false, false);
    if (at >= 0) {
        if (!session->ReadSlot(session->entries[at].slot, record)) {
            ++skippedSlots_;
            return fail(ClientListError::Damaged);
        }
        record.setFileName(ClientListFile::FromDataPathToken(record.getFileName(), session->folder));
    } else {
        record.setFileName(key);
    }
    if (!judge(record, at >= 0)) return false;
    if (record.getFileName().empty() || IsUntitledFileName(record.getFileName())) return false;
    return writeRecord(*session, record) || fail(ClientListError::Unreadable);
}

bool ClientListDataLocal::deleteClient(const std::string& key)
{
    lastError_ = ClientListError::None;
    createClientData();
    std::unique_ptr<Session> session = open(true, "Tax::ClientListDataLocal::deleteClient");
    if (!session) return false;
    const int at = session->Find(key, true, true);
    if (at < 0) return false;
    IndexEntry& entry = session->entries[at];
    ClientRec record;
    // A slot that does not decipher is never written back as a default
    // record marked deleted.
    if (!session->ReadSlot(entry.slot, record)) return fail(ClientListError::Damaged);
    record.setDeleteFlag(true);
    std::string slotBytes;
    if (!ClientListFile::PackSlot(record, slotBytes)) return fail(ClientListError::Unreadable);
    session->header.deletedCount += 1;
    session->header.changeCounter += 1;
    entry.deleted = 1;
    entry.stamp = session->header.changeCounter;
    if (!session->WriteChange(path_, entry.slot, slotBytes)) return fail(ClientListError::Unreadable);
    if (session->header.deletedCount >= kPurgeThreshold) purgeDeletedClients(*session);
    return true;
}

bool ClientListDataLocal::purgeDeletedClients(Session& session)
{
    std::vector<IndexEntry> kept;
    for (const IndexEntry& entry : session.entries)
        if (entry.deleted == 0) kept.push_back(entry);
    std::stable_sort(kept.begin(), kept.end(), [](const IndexEntry& a, const IndexEntry& b) { return a.slot < b.slot; });

    // The kept clients in their old order, each under its first slot with
    // its last record, stored as a store of each would number them.
    std::vector<std::string> slots;
    std::vector<IndexEntry> entries;
    std::unordered_map<std::string, std::size_t> byKey;
    for (const IndexEntry& entry : kept) {
        std::string bytes;
        ClientRec record;
        if (!ReadAt(session.file, ClientListFile::SlotOffset(entry.slot), ClientListFile::kSlotSize, bytes) ||
            !ClientListFile::UnpackSlot(bytes, record)) {
            // Dropping the slot would lose the client for good; the file
            // stays as it is until the slot is mended or the list rebuilt.
            Log(2, ("ClientListDataLocal - purge left out: a slot does not decipher in " + path_).c_str());
            return false;
        }
        const std::string key = AsciiLower(entry.key);
        if (auto found = byKey.find(key); found != byKey.end()) {
            slots[found->second] = std::move(bytes);
            continue;
        }
        byKey.emplace(key, slots.size());
        slots.push_back(std::move(bytes));
        entries.push_back({entry.key, 0, 0, 0});
    }
    Header header;
    header.recordCount = static_cast<std::int32_t>(entries.size());
    header.indexOffset = static_cast<std::int32_t>(ClientListFile::SlotOffset(header.recordCount));
    for (std::size_t n = 0; n < entries.size(); ++n) {
        entries[n].slot = static_cast<std::int32_t>(n);
        entries[n].stamp = static_cast<std::uint32_t>(2 * (n + 1));
    }
    header.changeCounter = static_cast<std::uint32_t>(2 * entries.size());

    std::string bytes = ClientListFile::WriteHeader(header);
    for (const std::string& slot : slots) bytes += slot;
    bytes += ClientListFile::WriteIndex(entries);
    if (!session.ReplaceHeld(path_, bytes, "purge not written")) return false;
    session.header = header;
    session.entries = std::move(entries);
    return true;
}

bool ClientListDataLocal::removeClientListFile()
{
    lastError_ = ClientListError::None;
    if (!MiscDesktop::FileExists(path_)) return true;
    // Held alone while it goes, so no writer's change lands in a file that
    // is no longer the list. A damaged file goes as well (the rebuild).
    std::unique_ptr<Session> session = acquire(true, "Tax::ClientListDataLocal::removeClientListFile");
    if (!session) return false;
    if (::unlink(path_.c_str()) != 0) return fail(ClientListError::Unreadable);
    return true;
}

bool ClientListDataLocal::backUp()
{
    lastError_ = ClientListError::None;
    if (!MiscDesktop::FileExists(path_)) return false;
    // Read under a reader's hold, checked: the backup is only ever a sound
    // list. A list that is not is left as it is, for the next reader to put
    // back and say so, never restored here unseen.
    std::unique_ptr<Session> session = acquire(false, "Tax::ClientListDataLocal::backUp");
    if (!session || session->ChangeCutShort(path_) || !session->Load(false, false)) return false;
    const bool anyClient = std::any_of(session->entries.begin(), session->entries.end(),
                                       [](const IndexEntry& entry) { return entry.deleted == 0; });
    if (!anyClient) return false;
    std::string bytes;
    if (!ReadAt(session->file, 0, static_cast<std::size_t>(session->file.Size()), bytes) || !IsSoundFile(bytes))
        return fail(ClientListError::Unreadable);
    const platform::ReplaceResult result = platform::ReplaceFile(BackupPathOf(path_), bytes);
    if (!result.ok) {
        Log(2, ("ClientListDataLocal - backup not written: " + result.message).c_str());
        return fail(ClientListError::Unreadable);
    }
    return true;
}

bool ClientListDataLocal::saveAllClients(const std::vector<ClientRec>& clients)
{
    lastError_ = ClientListError::None;
    if (!createClientData()) return false;
    std::unique_ptr<Session> session = open(true, "Tax::ClientListDataLocal::saveAllClients");
    if (!session) return false;
    if (clients.empty()) return true;
    // The stores are worked out on the file's bytes in memory and the result
    // renamed over the list at once: a batch is whole or not at all, and
    // costs one index and one header, not one per client.
    std::string image;
    if (!ReadAt(session->file, 0, static_cast<std::size_t>(std::max<std::int64_t>(session->file.Size(), 0)), image))
        return fail(ClientListError::Unreadable);
    if (image.size() < static_cast<std::size_t>(ClientListFile::kHeaderSize)) image = ClientListFile::WriteHeader({});
    for (const ClientRec& record : clients) {
        std::int32_t slot = 0;
        std::string slotBytes;
        if (!PlanStore(session->header, session->entries, session->folder, record, slot, slotBytes))
            return fail(ClientListError::Unreadable);
        const std::size_t at = static_cast<std::size_t>(ClientListFile::SlotOffset(slot));
        if (image.size() < at + slotBytes.size()) image.resize(at + slotBytes.size());
        image.replace(at, slotBytes.size(), slotBytes);
    }
    image.resize(static_cast<std::size_t>(session->header.indexOffset));
    image += ClientListFile::WriteIndex(session->entries);
    image.replace(0, ClientListFile::kHeaderSize, ClientListFile::WriteHeader(session->header));
    return session->ReplaceHeld(path_, image, "the list not written") || fail(ClientListError::Unreadable);
}

bool ClientListDataLocal::replaceAllClients(const std::vector<ClientRec>& clients)
{
    lastError_ = ClientListError::None;
    // Held, not checked: a damaged list is what a rebuild replaces.
    std::unique_ptr<Session> session = acquire(true, "Tax::ClientListDataLocal::replaceAllClients");
    if (!session) return false;
    Header header;
    if (!session->ChangeCutShort(path_) && session->Load(true, false)) header.changeCounter = session->header.changeCounter;
    header.recordCount = 0;
    header.deletedCount = 0;
    header.indexOffset = ClientListFile::kHeaderSize;
    std::vector<IndexEntry> entries;
    std::string image = ClientListFile::WriteHeader(header);
    for (const ClientRec& record : clients) {
        std::int32_t slot = 0;
        std::string slotBytes;
        if (!PlanStore(header, entries, session->folder, record, slot, slotBytes)) return fail(ClientListError::Unreadable);
        const std::size_t at = static_cast<std::size_t>(ClientListFile::SlotOffset(slot));
        if (image.size() < at + slotBytes.size()) image.resize(at + slotBytes.size());
        image.replace(at, slotBytes.size(), slotBytes);
    }
    image.resize(static_cast<std::size_t>(header.indexOffset));
    image += ClientListFile::WriteIndex(entries);
    image.replace(0, ClientListFile::kHeaderSize, ClientListFile::WriteHeader(header));
    if (!session->ReplaceHeld(path_, image, "the rebuilt list not written")) return fail(ClientListError::Unreadable);
    // A journal of the old file means nothing to the new one.
    ::unlink(Session::JournalPathOf(path_).c_str());
    return true;
}

bool ClientListDataLocal::getModifiedClients(std::vector<ClientRec>& clients, std::uint32_t& stamp)
{
    lastError_ = ClientListError::None;
    skippedSlots_ = 0;
    createClientData();
    std::unique_ptr<Session> session = open(false, "Tax::ClientListDataLocal::getModifiedClients");
    if (!session) return false;
    if (session->header.changeCounter < stamp) return true;
    for (const IndexEntry& entry : session->entries) {
        if (entry.stamp <= stamp) continue;
        ClientRec record;
        if (!session->ReadSlot(entry.slot, record)) {
            ++skippedSlots_;
            continue;
        }
        record.setFileName(ClientListFile::FromDataPathToken(record.getFileName(), session->folder));
        clients.push_back(std::move(record));
    }
    stamp = session->header.changeCounter;
    return true;
}

bool ClientListDataLocal::getLastUpdated(std::uint32_t& stamp)
{
    lastError_ = ClientListError::None;
    createClientData();
    std::unique_ptr<Session> session = open(false, "Tax::ClientListDataLocal::getLastUpdated");
    if (!session) return false;
    stamp = session->header.changeCounter;
    return true;
}

// Brings a record into the open file: an existing client's slot (bringing
// back a deleted one) or a new slot where the index began.
bool ClientListDataLocal::writeRecord(Session& session, const ClientRec& record)
{
    std::int32_t slot = 0;
    std::string slotBytes;
    return PlanStore(session.header, session.entries, session.folder, record, slot, slotBytes) &&
           session.WriteChange(path_, slot, slotBytes);
}

}  // namespace Tax
