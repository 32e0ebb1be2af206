#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/strings/xstring.h"
#include "store/sessions/DataAccessInfo.h"

namespace Tax {

class MiscDataManager;

// How a preparer data store opens its data file. Each thread keeps, per file
// index 0 to 4, one MiscDataManager and the mode it holds the file in, so
// every store of a thread that uses the same file shares one open file and
// one in-memory copy. Other threads and processes are kept apart by the
// share modes of the open file: readers share, a writer excludes everyone.
//
// The first session of a thread that finds the file closed owns it: only the
// owner closes the file and releases the manager when destroyed.
//
// Open blocks the calling thread while another user holds the file and asks
// the user (platform::MessageBox) whether to keep waiting; the prompt handler
// carries a question from a worker thread to the user-interface thread.
// A session belongs to the thread that opened it.
class DataFileSession {
public:
    static constexpr int kFileCount = 5;
    // Failed attempts before the user is asked whether to keep waiting.
    static constexpr int kAttemptsBeforeQuestion = 62;
    static constexpr std::chrono::milliseconds kAttemptInterval{500};
    // The questions of a file held past the attempts (%s: the file's path),
    // shared by every store of the practice's files.
    static constexpr const char* kLockedQuestion =
        "Unable to open %s for reading/writing. The file is locked.\r\n\r\nWould you like to retry?";
    static constexpr const char* kDeniedQuestion =
        "Unable to open %s for reading/writing. The file could not be accessed. Please check your file "
        "rights.\r\n\r\nWould you like to retry?";
    static constexpr const char* kCaption = "Quorin 2016";
    // What the user is told when a damaged file was replaced by its backup.
    static std::string RestoredBackupMessage(const std::string& path, const std::string& backupPath);

    // The pause between two attempts to open a held file.
    using WaitFunction = std::function<void(std::chrono::milliseconds)>;

    DataFileSession() = default;
    ~DataFileSession();

    DataFileSession(const DataFileSession&) = delete;
    DataFileSession& operator=(const DataFileSession&) = delete;

    // 1 when this thread's manager for fileIndex holds the file open in mode
    // accessMode or better (2 covers 1); 0 otherwise. accessMode is 1 or 2.
    // A missing file is created first. With doNotWait a single attempt is
    // made. A damaged file is replaced by its ".bak" copy and the user told.
    int Open(const xstring& path, std::int32_t accessMode, std::int32_t fileIndex, bool doNotWait);

    // This thread's manager for the session's file index, created when
    // missing; null for an index outside 0 to 4. Owned by the thread.
    MiscDataManager* GetManager();
    bool IsOpen();
    std::int32_t GetMode() const;
    void SetMode(std::int32_t mode);

    // Writes the store back when this thread holds the file for writing.
    // 1 written; 0 otherwise.
    int Save();
    // Creates an empty store at path and closes it again; the manager's
    // Create result (0 without a manager).
    int Create(const xstring& path);
    // 1 when the open file was copied byte for byte to destination.
    int CopyTo(const xstring& destination);
    // Deletes this thread's manager for the file index.
    void ReleaseManager();

    DataAccessInfo accessInfo;

    // Replaces the pause between attempts (tests); an empty function restores
    // std::this_thread::sleep_for. Process-wide; returns the previous one.
    static WaitFunction SetWaitFunction(WaitFunction wait);

    // The full path of the file this thread holds open under fileIndex;
    // empty when none is open there.
    static xstring OpenPath(std::int32_t fileIndex);

private:
    void LogAccess(const char* reason) const;
    bool ValidIndex() const { return fileIndex >= 0 && fileIndex < kFileCount; }
    // Closes a file left open by a failed attempt, so no later session of
    // this thread takes it for an open store; always 0.
    int FailOpen(MiscDataManager& manager);
    // The damaged-file recovery; true when the backup was copied over path.
    bool RestoreFromBackup(MiscDataManager& manager, const xstring& path);

    bool closeOnDestroy = true;
    std::int32_t fileIndex = -1;
    bool firstOpen = true;
};

}  // namespace Tax
