#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/xstring.h"
#include "platform/core/SharedFile.h"
#include "store/desktopdata/AttachmentFile.h"
#include "store/desktopdata/EncryptedFileHeader.h"
#include "store/desktopdata/OpenFlags.h"
#include "store/keyedfile/DynamicDataManager.h"
#include "store/keyedfile/DynamicDataMap.h"

namespace Tax {

struct DecompressStats;

// A keyed store kept in an encrypted data file on disk: a return file, a
// backup copy or a preparer data file.
//
// File layout: the 92-byte clear EncryptedFileHeader; the clear attachment
// area (a plain keyed layout of individually enciphered attachments,
// attachmentAreaLength bytes, possibly none); the body, which is the plain
// layout of the store compressed and then enciphered under the key that the
// header text selects.
//
// Return codes: 1 success; 0 nothing loaded or written; positive numbers are
// the platform's causes of a failed open (2 not found, 5 access denied, 11
// sharing violation); -1 cannot create; -2 short buffer or layout title
// refused; -3 key index bad; -4 no memory for the body; -5 compression or
// decompression failed; -6 header refused, unknown family, or ciphering
// failed; -7 checksum mismatch.
//
// Buffers handed back through out parameters belong to the caller, who
// releases them with free. One manager is used by one thread at a time.
class DesktopDataManager : public DynamicDataManager {
public:
    // Key families of header texts (GetEncryptionType).
    enum EncryptionType { kNoFamily = 0, kFamilyO = 1, kFamilyD = 2, kFamilyE = 3 };

    DesktopDataManager();
    // Frees the attachments, closes the file, frees the map.
    ~DesktopDataManager() override;

    // The attachment area. Keys are taken as given (callers
    // pass upper-case keys); only DeleteAttachmentsByPrefix upper-cases.
    // LoadAttachments reads the area's index only and keeps the file open
    // for reading: each attachment is read when it is asked for (a file
    // changed or cut short since then reads as unreadable, and a save that
    // needs its attachments fails). 1 loaded or already loaded; 0 the file
    // could not be read.
    int LoadAttachments() override;
    // buffer holds the file from its first byte; the attachments are copied.
    // 1, also when a damaged area is dropped; 0 when the header is refused.
    int LoadAttachmentsFromBuffer(const void* buffer, std::size_t length) override;
    void ClearAttachments() override;
    // Stores the enciphered attachment in the area and the descriptor under
    // the same key in the store. 1 when both are stored; 0 otherwise.
    int SetAttachment(const xstring& key, const void* bytes, std::size_t size, const void* descriptor,
                      std::size_t descriptorSize) override;
    // The bytes as given to SetAttachment. 1; 0 absent or unreadable (logged).
    int GetAttachment(const xstring& key, unsigned char*& bytes, std::size_t& size) override;
    // A copy of the stored blob (header text, NUL, enciphered bytes). 1; 0 absent.
    int GetStoredAttachment(const xstring& key, unsigned char*& bytes, std::size_t& size) override;
    // 1 when the key was removed from both the store and the area.
    int DeleteAttachment(const xstring& key) override;
    // Deletes the attachments whose keys begin with the prefix and saves.
    void DeleteAttachmentsByPrefix(const xstring& prefix) override;
    // Drops the area and every attachment descriptor; the next Save writes
    // no area.
    void DeleteAllAttachments() override;

    // The enveloped buffer (header and body, never an attachment area).
    // 1; 0 null or empty; -2 shorter than 92 bytes or title refused; -3 bad
    // layout; -5, -6 as DecryptData, and -6 for a refused header or an area
    // length that leaves no room for a body.
    int LoadFromBuffer(const void* buffer, std::size_t length) override;
    // 1 with a new buffer; 0 on failure (outputs null and 0).
    int SaveToBuffer(unsigned char*& buffer, std::size_t& length) override;

    // Accepts a header with the current or the previous year's D text; also
    // the two alternate texts where AcceptsAlternateHeaders answers 1.
    int IsValidHeader(const void* header) override;
    // The text written into every header: "Quorin Encrypted Data 16D".
    xstring GetHeaderText() override;
    // Whether the alternate texts are accepted: 0 (1 only in the
    // electronic-filing manager).
    virtual int AcceptsAlternateHeaders();
    // A query no caller makes: 0 in every class.
    virtual int ReservedQuery();
    // Whether saves track the closed state: 1 here, so the manager writes
    // DATAMGR CLOSED, closes the file at the end of Save and runs the backup
    // step. Preparer data managers answer 0.
    virtual int TracksClosedState();
    // Last year's text, still accepted: "Quorin Encrypted Data 15D".
    virtual xstring GetPreviousHeaderText();
    // The text of "EFATTACH" attachments: "Quorin Encrypted Data 16E".
    virtual xstring GetAttachmentHeaderText();
    // The first alternate text: "Quorin Encrypted Data 16D".
    virtual xstring GetAlternateHeaderText();
    // The second alternate text: "Quorin Encrypted Data 16O".
    virtual xstring GetSecondAlternateHeaderText();

    // Compresses, then enciphers under the key of the header text.
    // 1; -5 compression failed; -6 enciphering failed or no family.
    // compressedLength, when given, receives the length between the two
    // steps, the one MaxBodyBytes is reckoned from when the body is read.
    static int EncryptData(const xstring& headerText, const void* plain, std::size_t length,
                           unsigned char*& out, std::size_t& outLength, std::size_t* compressedLength = nullptr);
    // Deciphers, then decompresses. 1; -5 decompression failed (damaged, or
    // inflating past MaxBodyBytes, which is refused while inflating); -6
    // deciphering failed or no family. stats, when given, receives what the
    // decompression did with its buffer.
    static int DecryptData(const xstring& headerText, const void* cipher, std::size_t length,
                           unsigned char*& out, std::size_t& outLength, DecompressStats* stats = nullptr);

    // The most a body of compressedLength bytes may inflate to: a return's
    // layout holds some MiB, so anything past kBodyFloorBytes must also stay
    // within kMaxBodyRatio times its compressed size, and nothing passes
    // kMaxBodyBytes. A small damaged or hostile file thus costs little time
    // and memory before it is refused.
    static constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
    static constexpr std::size_t kBodyFloorBytes = std::size_t{16} << 20;
    static constexpr std::size_t kMaxBodyRatio = 100;
    static std::size_t MaxBodyBytes(std::size_t compressedLength);
    // The longest enciphered body that can hold a layout MaxBodyBytes lets
    // open: Open refuses a longer one before reading a byte of it, so a huge
    // file costs neither the memory nor the time of reading it.
    static std::size_t MostBodyFileBytes();
    // Whether a layout of plainLength bytes that compressed to
    // compressedLength may be written: only what Open will read back is
    // written, so a save never leaves a file that no longer opens.
    static bool FitsReadLimit(std::size_t plainLength, std::size_t compressedLength);
    // EncryptionType of a header text (prefix match; O, then D, then E).
    static int GetEncryptionType(const xstring& headerText);
    // Damage check of a plain layout; no key enters it.
    static std::uint32_t CalcChecksum(const void* bytes, std::size_t count);

    // Reads the file into the store (the map is not cleared first). The file
    // stays open once it could be opened. See the return codes above; a body
    // longer than MostBodyFileBytes is refused unread with -5.
    int Open(const xstring& path, unsigned flags);
    // A file holding the empty store (whatever keys the map still holds),
    // replacing one that is there whole; stays open. 1; -1 cannot be
    // created; 0, -5, -6 when the empty store cannot be written.
    int Create(const xstring& path);
    // Makes newPath the store's file without writing to it (Save As over
    // another file): the next Save writes the whole store there and replaces
    // a file that is there by a rename, so it is never emptied first. The
    // keys stay in memory; the attachment area is written only when it is
    // loaded. An existing file is opened as Create opens it. 1; -1 when an
    // existing file at newPath cannot be opened.
    int Retarget(const xstring& newPath);
    // Writes the store (and the attachment area) to path, then moves to
    // newPath when one is given. 1 written; 0 failed, and the file on disk is
    // then as it was. The new file replaces the old one whole (written beside
    // it, flushed, renamed over it), so handles that others hold on the old
    // file keep reading the old content.
    int Save(const char* newPath = nullptr);
    // The last Save or SaveToBuffer failed because the store holds more than
    // a return file may (FitsReadLimit); the file was left as it was.
    bool SaveRefusedAsTooLarge() const { return refusedAsTooLarge; }
    // Clears the map (blobs freed when clearMap) and closes the file.
    void Close(bool clearMap);
    // Byte-for-byte copy of the file to destination. 1; 0 failed.
    int CopyTo(const xstring& destination);
    // 1 when the file's first 92 bytes are an acceptable header; the probed
    // path becomes path.
    int IsValidFile(const xstring& path);
    // Opens file with the flags; fileError receives the platform's cause.
    int OpenFile(const xstring& path, unsigned flags, int& fileError, bool rememberPath);
    int IsOpen() const { return isOpen; }
    void SetNoBackupPrompt(int flag) { noBackupPrompt = flag; }

    const xstring& GetPath() const { return path; }
    int GetNoBackupPrompt() const { return noBackupPrompt; }
    int AreAttachmentsLoaded() const { return attachmentsLoaded; }
    std::int32_t GetAttachmentAreaLength() const { return attachmentAreaLength; }
    // Keys of the attachments in the area as loaded and set since, in map
    // order.
    std::vector<xstring> GetAttachmentKeys() const;

    // Automatic backups and the backup reminder (AutoBackups.cpp).
    void RotateAutoBackups();
    Tax::xstring& GetBackupDirectory(Tax::xstring& out, bool userFolder, bool defaultOnly);
    Tax::xstring& GetBackupFileName(Tax::xstring& out, int days);
    Tax::xstring& GetLastBackupDate(Tax::xstring& out, bool forReturnFile, const Tax::xstring& otherPath);
    static bool IsDateOlderThan(const Tax::xstring& date, int days);
    bool IsBackupDue();
    void RecordBackupDate();
    int BackupTo(const Tax::xstring& destination, bool rememberFolder);
    // The step that ends a save of a return file: rotation, or the weekly reminder.
    void RunBackupStep(bool renamed, bool saveSucceeded);

private:
    enum class WriteOutcome {
        Written,
        Failed,
        // The move to a new name went wrong after the store was written: the
        // end-of-save steps are skipped.
        Abandoned,
    };
    WriteOutcome WriteStore(const char* newPath, bool& renamed);
    WriteOutcome MoveToNewPath(const xstring& newPath, bool& renamed);
    // A new file: header, attachment area, body. An area kept as loaded is
    // copied from attachmentFile while the file is written, never held
    // whole in memory.
    struct FileImage {
        std::string head;
        std::string area;
        std::int32_t areaFromAttachmentFile = 0;
        std::string body;
    };
    bool BuildFileImage(FileImage& image, std::int32_t& newAreaLength);
    bool BuildEmptyImage(std::string& image, int& result);
    // Opens newPath (create-or-open, never emptied) when it exists; a missing
    // one is only named, for the replacement to create whole, so an
    // interrupted write never leaves an empty file. False when an existing
    // file cannot be opened.
    bool TakeFile(const xstring& newPath);
    // Replaces the open file with image (temporary file, flush, rename) and
    // holds the new file open with the same flags. False leaves the old file.
    bool ReplaceOpenFile(const std::string& image);
    bool ReplaceOpenFile(const FileImage& image);
    // The area of the new file: kept byte for byte, rewritten from memory, or
    // none. False (logged) when attachments that must be kept cannot be read.
    bool BuildArea(FileImage& image, std::int32_t& newAreaLength);
    // Takes source as the file of the attachments and reads its area's
    // index. 1 (a damaged area is dropped); 0 the header is refused or the
    // file cannot be read.
    int LoadAreaFrom(AttachmentFile source);
    // After a save that wrote the loaded area: the attachments are read from
    // the new file from now on, and their copies in memory go.
    void FollowSavedArea(std::int32_t newAreaLength);
    // An attachment's stored blob: from memory, or read from the file into
    // holder. 1 found; 0 absent; -1 unreadable (logged).
    int FindBlob(const xstring& key, std::unique_ptr<unsigned char[]>& holder, const unsigned char*& blob,
                 std::size_t& size) const;
    // Reads every attachment still in the file into memory. False (logged)
    // when one cannot be read.
    bool ReadAllAttachments();

    xstring path;
    platform::SharedFile file;
    // Where file is open: path, or a file Open was asked to read.
    xstring openPath;
    int isOpen = 0;
    int noBackupPrompt = 0;
    bool refusedAsTooLarge = false;
    int attachmentsLoaded = 0;
    // Attachments set since the area was loaded, or copied from a buffer.
    DynamicDataMap attachments;
    // Attachments still in attachmentFile, each read when it is asked for.
    StaticDataMap<AttachmentBlob> attachmentIndex;
    AttachmentFile attachmentFile;
    // The area in attachmentFile may be written back byte for byte: nothing
    // was set, deleted or dropped since it was loaded.
    bool areaUnchanged = false;
    // The length of the area in attachmentFile.
    std::int32_t loadedAreaLength = 0;
    // The flags file was last opened with, so a rewritten file is held with
    // the same access and share mode.
    unsigned openFlags = OpenFlags::CreateReadWrite;
};

}  // namespace Tax
