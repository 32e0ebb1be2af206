// The attachments of one return store: imported from files into the return
// file, listed by title, written out for viewers, saved elsewhere, deleted
// and linked to form copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "attachments/manager/ImageManager.h"
#include "practice/records/AttachmentRecords.h"

namespace Tax {
class DesktopDataManager;
}

namespace Attachments {

// Keys of this family begin with it; other families keep other prefixes.
inline constexpr const char* kKeyPrefix = "DOCATTACH_";
// The key's name part for a file whose name holds no letter or digit.
inline constexpr const char* kUnnamedKey = "DOCUMENT";
// The temporary-file lists of the open return and of the Document Manager.
inline constexpr const char* kOpenReturnManifest = "qr-tmp2.mf";
inline constexpr const char* kDocManagerManifest = "qr-tmp1.mf";
// A file this size or larger is refused.
inline constexpr std::uint64_t kFileSizeLimit = std::uint64_t{20} << 20;
// The pickers' filter: the types that may be imported, and opened.
inline constexpr const char* kFileFilter =
    "Documents and Images|*.pdf;*.jpg;*.jpeg;*.gif;*.png;*.bmp;*.doc;*.docx;*.xls;*.xlsx;*.csv|";
// The tag every imported file gets.
inline constexpr const char* kDefaultTag = "2016 Taxes";

// Result codes of the attachment operations; 0 is success.
enum AttachmentErrorCode : int {
    kAttachmentOk = 0,
    kAttachmentFailed = 1,
    kAttachmentBadFormat = 2,
    kAttachmentOver3MB = 3,
    kAttachmentOver20MB = 4,
    kAttachmentOverQuota = 5,
    kAttachmentOpenFailed = 6,
    kAttachmentAlreadyOpen = 7,
    kAttachmentUploadFailed = 8,
    kAttachmentUploadFailed2 = 9,
    kAttachmentDeleteFailed = 10,
    kAttachmentRetrieveFailed = 11,
};
// The message of a code; an unknown code gives the text of code 1.
std::string WriteErrorText(int code);

// Whether the desktop may open a file of this extension (no dot, any
// case): only the types the import filter names.
bool IsOpenableExtension(const std::string& extension);

// The name an attachment is written under in the temporary folder, made
// from a stored name that came with the return file: its last path part,
// only letters, digits and '_' before one extension of letters and digits.
// Empty when nothing is left.
std::string PlainStoredName(const std::string& storedFileName);

class DocumentManager : public ImageManager {
public:
    // store may be null (no return): every operation then reports failure.
    // With tracking, the files listed in the manifest go with the manager.
    DocumentManager(Tax::DesktopDataManager* store, CTaxModuleManager* modules, std::string manifest,
                    bool trackTempFiles);
    ~DocumentManager() override;

    Tax::DesktopDataManager* Store() const { return store; }
    // Whether the store has a file of its own: a return never saved has
    // none (or its first, untitled name).
    bool HasReturnFile() const;
    const std::string& ManifestName() const { return manifest; }

    // The list afresh from the store's "DOCATTACH_" records; a record that
    // cannot be read is skipped (logged).
    void LoadAttachments();
    // Empty past the end.
    std::string GetKeyAt(std::size_t index) const;
    std::string GetTitle(const std::string& key) const;
    // Writes every record; the open return is then saved through its
    // document, another store in place. True when saved.
    bool SaveAll();
    // Writes the record into the store (nothing without one); the file gets
    // it with the store's next save, the return's or SaveAll.
    void WriteRecord(const std::string& key);

    // "DOCATTACH_" and the name's letters and digits, upper-cased; unless
    // replacing, the first of it, "_0", "_1", ... the store does not hold.
    std::string MakeKey(const std::string& name, bool replace) const;
    // The key without "DOCATTACH_", a dot and the extension, lower-cased.
    static std::string MakeStoredFileName(const std::string& key, const std::string& extension);
    // The extension of the path's file name without its dot; empty if none.
    static std::string GetFileExtension(const std::string& path);

    // Imports one file under a new key. A result code; added (when given)
    // receives the key on success. A failed store write takes the record out
    // again. Needs the attachment area loaded (AddFromDialog loads it).
    int AddFromFile(std::vector<std::string>* added, const std::string& title, const std::string& description,
                    const std::string& path);
    // The picker, then each chosen file until one fails (told to the user);
    // saves when one was imported. True when at least one was.
    bool AddFromDialog(std::vector<std::string>* added);
    // Removes the attachment from the store, the list and the temporary
    // folder; nothing when the store refuses.
    void DeleteAttachment(const std::string& key);
    // Takes the record out of the list, then saves.
    void RemoveRecord(const std::string& key);

    // Where viewers find the attachment: the temporary folder and its plain
    // stored name. Empty without a record or a usable name.
    std::string GetTempPath(const std::string& key) const;
    std::string GetExtensionOf(const std::string& key) const;
    bool IsImage(const std::string& key) const;
    // Writes the file's bytes to path, replacing a file there whole;
    // alreadyThere tells whether one was. True when written.
    bool WriteAttachmentFile(const std::string& key, const std::string& path, bool& alreadyThere);
    // Writes the attachment to its temporary path afresh each time (another
    // return's file of that name is never shown in its place) and lists it
    // in the manifest once.
    bool extractAttachment(const std::string& key) override;
    // The save picker (which asks before replacing), then the write. True
    // only when the file was written.
    bool SaveAttachmentAs(const std::string& key);
    // Writes the attachment out afresh and hands it to the desktop's program
    // for its type; a type the import filter does not name is offered Save
    // As instead. Nothing without a record.
    void OpenAttachment(const std::string& key);
    // Viewers' copies go into this folder (ending in '/', private, made by
    // the caller) instead of the temporary folder; they are then listed in
    // no manifest, the folder's owner sweeping it. Empty: the temporary
    // folder.
    void SetTempFolder(std::string folder) { tempFolder = std::move(folder); }
    // Lists a file of the temporary folder to go with the manager (tracking).
    void RecordTempFile(const std::string& fileName);
    // Deletes the files listed to go with the manager now (tracking), as
    // its end does; it goes on listing new ones.
    void DeleteTempFiles();
    void AddAssociationAndSave(const std::string& key, const std::string& description, const std::string& moduleName,
                               const std::string& script, const std::string& fieldName, const std::string& formName,
                               std::uint16_t copyId, std::uint16_t fieldIndex);

    std::string GetThumbnailUrl(const ImageDetail& detail) const override;
    // The key travels as a script string literal.
    std::string GetItemClickScript(const ImageDetail& detail, int unused, bool associationMode) const override;
    // Of the first detail; empty without a record.
    std::string GetThumbnailUrlOf(const std::string& key) const;

    // The entries a client's stored attachment list keeps for this return,
    // in list order.
    std::vector<Tax::ClientAttachmentRec> ClientAttachmentList() const;

private:
    Tax::DesktopDataManager* store;
    std::string manifest;
    bool trackTempFiles;
    std::string tempFolder;
};

}  // namespace Attachments
