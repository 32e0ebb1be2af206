#include "store/sessions/DataFileSession.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/core/SharedFile.h"
#include "store/desktopdata/EncryptedFileHeader.h"
#include "store/desktopdata/OpenFlags.h"
#include "store/sessions/DataAccessLog.h"
#include "store/sessions/MiscDataManager.h"

namespace Tax {

namespace {

// What one thread holds per file index. Managers die with the thread when
// no session released them first.
struct ThreadFiles {
    std::array<std::int32_t, DataFileSession::kFileCount> modes{};
    std::array<std::unique_ptr<MiscDataManager>, DataFileSession::kFileCount> managers;
};

ThreadFiles& ThisThread()
{
    thread_local ThreadFiles files;
    return files;
}

struct WaitSlot {
    std::mutex mutex;
    DataFileSession::WaitFunction wait;
};

WaitSlot& Waiter()
{
    static WaitSlot* slot = new WaitSlot;
    return *slot;
}

void WaitBetweenAttempts()
{
    DataFileSession::WaitFunction wait;
    {
        WaitSlot& slot = Waiter();
        std::lock_guard lock(slot.mutex);
        wait = slot.wait;
    }
    if (wait)
        wait(DataFileSession::kAttemptInterval);
    else
        std::this_thread::sleep_for(DataFileSession::kAttemptInterval);
}

xstring FormatText(const char* format, const xstring& path)
{
    xstring text = format;
    text.ReplaceFirst("%s", path.c_str());
    return text;
}

// The preparer data backup keeps "name.bak" beside "name.dat"; empty when
// the path has no ".dat" extension and so no backup copy.
xstring BackupPathFor(const xstring& path)
{
    constexpr std::size_t kExtLength = 4;
    if (path.size() <= kExtLength) return {};
    const xstring extension = path.Right(static_cast<int>(kExtLength));
    if (extension.CompareNoCase(".dat") != 0) return {};
    return path.Left(path.GetLength() - static_cast<int>(kExtLength)) + ".bak";
}

// "%x %I:%M %p" in local time, the locale's date.
xstring FormatBackupTime(std::int64_t secondsSince1970)
{
    const std::time_t when = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    if (!localtime_r(&when, &local)) return {};
    char buffer[128] = {};
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%x %I:%M %p", &local);
    return xstring(std::string(buffer, length));
}

// True when the file starts with the whole header of another year or kind
// of the program's data files: the manager's own text with other last three
// characters (two digits and a capital letter), the rest of the text NUL.
// That is not damage and must not be replaced by the backup copy. Any other
// refused header (a flipped byte, another program's bytes) is damage, as is
// a header that is accepted (the body failed to decipher) or a file too
// short for one.
bool WrittenByOtherVersion(MiscDataManager& manager, const xstring& path)
{
    // A plain read: it neither takes part in nor is stopped by share modes.
    std::ifstream in(path.c_str(), std::ios::binary);
    char header[EncryptedFileHeader::kSize] = {};
    if (!in.read(header, sizeof header) || manager.IsValidHeader(header) != 0) return false;
    const std::string own = manager.GetHeaderText().c_str();
    constexpr std::size_t kVersionLength = 3;
    if (own.size() <= kVersionLength || own.size() >= EncryptedFileHeader::kTextSize) return false;
    const std::size_t family = own.size() - kVersionLength;
    if (std::memcmp(header, own.data(), family) != 0) return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* version = header + family;
    if (!digit(version[0]) || !digit(version[1]) || version[2] < 'A' || version[2] > 'Z') return false;
    for (std::size_t i = own.size(); i < EncryptedFileHeader::kTextSize; ++i)
        if (header[i] != '\0') return false;
    return true;
}

bool IsDamage(int result)
{
    switch (result) {
    case 0:   // nothing after the header
    case -2:  // layout title refused
    case -3:  // key index bad
    case -5:  // does not inflate
    case -6:  // does not decipher (a refused header is sorted out first)
    case -7:  // checksum mismatch
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string DataFileSession::RestoredBackupMessage(const std::string& path, const std::string& backupPath)
{
    platform::SharedFile backup;
    if (backup.Open(backupPath, platform::FileAccess::Read, platform::ShareMode::DenyReadWrite,
                    platform::OpenDisposition::OpenExisting) != platform::FileError::None)
        return {};
    return "Unable to open file " + path + ". Loading backup file from " + FormatBackupTime(backup.ModificationTime()) +
           ". Any data entered after this time will need to be re-entered.";
}

DataFileSession::WaitFunction DataFileSession::SetWaitFunction(WaitFunction wait)
{
    WaitSlot& slot = Waiter();
    std::lock_guard lock(slot.mutex);
    return std::exchange(slot.wait, std::move(wait));
}

xstring DataFileSession::OpenPath(std::int32_t index)
{
    if (index < 0 || index >= kFileCount) return {};
    const MiscDataManager* manager = ThisThread().managers[index].get();
    return manager && manager->IsOpen() ? manager->GetPath() : xstring();
}

DataFileSession::~DataFileSession()
{
    if (!ValidIndex()) return;
    ThreadFiles& files = ThisThread();
    MiscDataManager* manager = files.managers[fileIndex].get();
    if (!manager) return;
    if (manager->IsOpen()) {
        // Another session of this thread owns the file; it stays for it.
        if (!closeOnDestroy) return;
        manager->Close(true);
        files.modes[fileIndex] = DataAccessMode::None;
        LogAccess("Destructor Close");
    }
    ReleaseManager();
}

MiscDataManager* DataFileSession::GetManager()
{
    if (!ValidIndex()) return nullptr;
    std::unique_ptr<MiscDataManager>& entry = ThisThread().managers[fileIndex];
    if (!entry) entry = std::make_unique<MiscDataManager>();
    return entry.get();
}

void DataFileSession::ReleaseManager()
{
    if (!ValidIndex()) return;
    ThisThread().managers[fileIndex].reset();
}

bool DataFileSession::IsOpen()
{
    if (!ValidIndex()) return false;
    const MiscDataManager* manager = ThisThread().managers[fileIndex].get();
    return manager && manager->IsOpen();
}

std::int32_t DataFileSession::GetMode() const
{
    return ValidIndex() ? ThisThread().modes[fileIndex] : DataAccessMode::None;
}

void DataFileSession::SetMode(std::int32_t mode)
{
    if (ValidIndex()) ThisThread().modes[fileIndex] = mode;
}

int DataFileSession::Save()
{
    if (!ValidIndex()) return 0;
    ThreadFiles& files = ThisThread();
    MiscDataManager* manager = files.managers[fileIndex].get();
    if (!manager || files.modes[fileIndex] != DataAccessMode::ReadWrite) return 0;
    return manager->Save(nullptr);
}

int DataFileSession::Create(const xstring& path)
{
    MiscDataManager* manager = GetManager();
    if (!manager) return 0;
    const int result = manager->Create(path);
    manager->Close(true);
    LogAccess("Create Close");
    return result;
}

int DataFileSession::CopyTo(const xstring& destination)
{
    if (!ValidIndex()) return 0;
    MiscDataManager* manager = ThisThread().managers[fileIndex].get();
    return manager && manager->CopyTo(destination) == 1 ? 1 : 0;
}

void DataFileSession::LogAccess(const char* reason) const
{
    DataAccessLog::Write(accessInfo, reason);
}

int DataFileSession::FailOpen(MiscDataManager& manager)
{
    // The manager's Open keeps the file open after most failures; a later
    // session of this thread must not find it open and save over it.
    if (manager.IsOpen()) manager.Close(true);
    ThisThread().modes[fileIndex] = DataAccessMode::None;
    return 0;
}

bool DataFileSession::RestoreFromBackup(MiscDataManager& manager, const xstring& path)
{
    const xstring backupPath = BackupPathFor(path);
    if (backupPath.IsEmpty()) {
        Log(2, ("DataFileSession::Open - no backup copy for " + path).c_str());
        return false;
    }

    const std::string message = RestoredBackupMessage(path, backupPath);
    if (message.empty()) {
        Log(2, ("DataFileSession::Open - unable to open backup copy " + backupPath).c_str());
        return false;
    }

    if (manager.IsOpen()) manager.Close(true);

    // Replaces the data file in one step, so a failed copy leaves it as it was.
    if (!platform::CopyFileKeepingTime(backupPath, path, false)) {
        Log(2, ("DataFileSession::Open - unable to restore " + path + " from " + backupPath).c_str());
        return false;
    }
    platform::MessageBox(message, kCaption, platform::MB_OK);
    LogAccess("File was corrupt. Restoring backup.");
    return true;
}

int DataFileSession::Open(const xstring& path, std::int32_t accessMode, std::int32_t index, bool doNotWait)
{
    fileIndex = index;
    if (!AppServices().IsPrepInitialized()) return 0;
    MiscDataManager* manager = GetManager();
    if (!manager) return 0;

    if (firstOpen) {
        // The file was opened by another session of this thread, which owns it.
        if (manager->IsOpen()) closeOnDestroy = false;
        firstOpen = false;
    }

    std::int32_t& threadMode = ThisThread().modes[fileIndex];
    if (manager->IsOpen()) {
        if (threadMode == DataAccessMode::ReadWrite || threadMode == accessMode) {
            LogAccess("Already open");
            return 1;
        }
        if (threadMode == DataAccessMode::ReadOnly) LogAccess("Elevating access");
        manager->Close(true);
    }

    unsigned flags = 0;
    if (accessMode == DataAccessMode::ReadOnly)
        flags = OpenFlags::ReadDenyWrite;
    else if (accessMode == DataAccessMode::ReadWrite)
        flags = OpenFlags::ReadWriteDenyRead;
    else {
        Log(2, ("DataFileSession::Open - invalid access mode for " + path).c_str());
        return FailOpen(*manager);
    }

    if (!MiscDesktop::FileExists(path) && Create(path) != 1) {
        platform::MessageBox(FormatText("Unable to create/update %s. Please verify you have enough space on your "
                                        "hard drive, and you have the appropriate rights to this location.",
                                        path),
                             kCaption, platform::MB_OK);
        return FailOpen(*manager);
    }

    int result = 0;
    int attempts = 0;
    bool restored = false;
    while (result != 1) {
        result = manager->Open(path, flags);
        threadMode = accessMode;

        if (doNotWait) {
            LogAccess(result == 1 ? "Successfully Opened" : "Do Not Wait");
            break;
        }
        if (result == 1) {
            LogAccess("Successfully opened");
            break;
        }

        if (IsDamage(result)) {
            if (result == -6 && WrittenByOtherVersion(*manager, path)) {
                Log(2, ("DataFileSession::Open - header refused: " + path).c_str());
                platform::MessageBox(
                    FormatText("Unable to open %s. The file was written by another version of the program.", path),
                    kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
                return FailOpen(*manager);
            }
            if (restored) {
                // The copy just restored is damaged as well; restoring it
                // again would only repeat the message.
                Log(2, ("DataFileSession::Open - backup copy damaged too: " + path).c_str());
                platform::MessageBox(
                    FormatText("Unable to open %s. The file and its backup copy are both damaged.", path), kCaption,
                    platform::MB_OK | platform::MB_ICONEXCLAMATION);
                return FailOpen(*manager);
            }
            if (!RestoreFromBackup(*manager, path)) return FailOpen(*manager);
            restored = true;
        }

        WaitBetweenAttempts();
        ++attempts;
        if (attempts < kAttemptsBeforeQuestion) continue;

        LogAccess("File Locked");
        // Batch runs have nobody to answer; the default button would retry forever.
        if (AppServices().IsNoPromptMode()) return FailOpen(*manager);
        const char* question = result == platform::FileError::AccessDenied ? kDeniedQuestion : kLockedQuestion;
        const int answer = platform::MessageBox(FormatText(question, path), kCaption,
                                                platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
        if (answer != platform::IDYES) return FailOpen(*manager);
        attempts = 0;
    }

    return result == 1 ? 1 : FailOpen(*manager);
}

}  // namespace Tax
