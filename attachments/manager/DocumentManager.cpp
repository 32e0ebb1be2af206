/*
 * Keeps the attachments of one return: list holds the records in memory, while the store keeps
 * each record under a prefixed key and the files' bytes in an attachment area. LoadAttachments
 * fills list from the store, adding and deleting change both, and SaveAll writes the listed
 * records back before it saves. Work on the bytes needs the area loaded, which AreaScope does for
 * one operation. To be viewed or opened, an attachment is first written to the path GetTempPath
 * names; new copies in the shared temporary folder are noted in the manifest, which
 * DeleteTempFiles clears when the manager tracks them.
 */
#include "attachments/manager/DocumentManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "attachments/manager/AttachmentHost.h"
#include "document/taxdoc/InterfaceStats.h"
#include "efile/misc/ProgramFolders.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/PageFileText.h"
#include "html/browser/ResourceReferences.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/core/ReplaceFile.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Attachments {

namespace {

constexpr const char* kCaption = "Quorin";

void LogError(const std::string& text)
{
    Tax::Log(2, text.c_str());
}

// Both separators count on every platform: "C:\scans\w2.pdf" gives "w2.pdf". A path that ends in a
// separator gives an empty name.
std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot only: "w2.final.pdf" gives "w2.final", and ".pdf" gives an empty name.
std::string WithoutExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Loads the store's attachment area for one operation and frees it after,
// unless it was loaded before (its unsaved changes stay then).
class AreaScope {
public:
    explicit AreaScope(Tax::DesktopDataManager* store_) : store(store_)
    {
        if (!store)
            return;
        // Scopes may nest: an inner one finds the area loaded, does not own it and leaves the
        // freeing to the outermost.
        if (store->AreAttachmentsLoaded()) {
            loaded = true;
            return;
        }
        loaded = store->LoadAttachments() != 0;
        loadedHere = loaded;
    }
    ~AreaScope()
    {
        if (loadedHere)
            store->ClearAttachments();
    }
    AreaScope(const AreaScope&) = delete;
    AreaScope& operator=(const AreaScope&) = delete;
    bool Loaded() const { return loaded; }

private:
    Tax::DesktopDataManager* store;
    bool loaded = false;
    bool loadedHere = false;
};

// The whole file at path, refused at kFileSizeLimit bytes or more: sized
// before it is read, so a large file costs no memory.
int ReadImportFile(const std::string& path, std::string& bytes)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return kAttachmentOpenFailed;
    // The limit itself is refused, so the largest file taken has kFileSizeLimit - 1 bytes.
    if (size >= kFileSizeLimit)
        return kAttachmentOver20MB;
    std::optional<std::string> read = platform::ReadWholeFile(path);
    if (!read)
        return kAttachmentOpenFailed;
    // It may have grown since it was sized.
    if (read->size() >= kFileSizeLimit)
        return kAttachmentOver20MB;
    bytes = std::move(*read);
    return kAttachmentOk;
}

// The attachment's bytes from the store; false when absent or unreadable.
bool ReadStoredBytes(Tax::DesktopDataManager& store, const std::string& key, std::string& bytes)
{
    unsigned char* buffer = nullptr;
    std::size_t size = 0;
    if (!store.GetAttachment(key, buffer, size))
        return false;
    // The buffer is this function's to release with free; owning it before the copy releases it
    // even when assign throws.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    bytes.assign(reinterpret_cast<const char*>(buffer), size);
    return true;
}

}  // namespace

// Meant for failure codes: kAttachmentOk has no case of its own and would get the general error
// text.
std::string WriteErrorText(int code)
{
    switch (code) {
    case kAttachmentBadFormat:
        return "The file you've selected is not a valid file format.  Please verify you are loading the correct "
               "file and try again.";
    case kAttachmentOver3MB:
        return "The file you've selected is too large.  The maximum allowed size is 3MB. Try reducing your file size "
               "or selecting a smaller file.";
    case kAttachmentOver20MB:
        return "The file you've selected is too large.  The maximum allowed size is 20MB. Try reducing your file "
               "size or selecting a smaller file.";
    case kAttachmentOverQuota:
        return "The file you've selected puts you over your file size limit.  Try removing any undesired files or "
               "selecting a smaller file.";
    case kAttachmentOpenFailed:
        return "Quorin has failed to open the selected file.";
    case kAttachmentAlreadyOpen:
        return "This file is already open.";
    case kAttachmentUploadFailed:
    case kAttachmentUploadFailed2:
        return "An error has occurred while uploading the selected file.  Please try again later.";
    case kAttachmentDeleteFailed:
        return "An error has occurred while attempting to delete this attachment.  Please try again later.";
    case kAttachmentRetrieveFailed:
        return "An error has occurred while attempting to retrieve the requested item.  Please try again later.";
    default:
        return "An error has occurred while attempting to perform this operation.  Please try again later.";
    }
}

// The extension comes without its dot and must match whole, letter case ignored: "PDF" passes,
// "docm" and an empty one do not.
bool IsOpenableExtension(const std::string& extension)
{
    for (const char* type : {"pdf", "jpg", "jpeg", "gif", "png", "bmp", "doc", "docx", "xls", "xlsx", "csv"})
        if (StrEqualNoCase(extension, type))
            return true;
    return false;
}

// Reduces a stored name to one that can be joined to a folder: any path is cut off, the stem keeps
// letters, digits and '_', the extension letters and digits. "x/my file(1).PDF" becomes
// "myfile1.PDF". The '_' must stay, as MakeKey tells equal names apart by a suffix such as "_0".
// Empty when no stem is left or the result is still no plain file name.
std::string PlainStoredName(const std::string& storedFileName)
{
    const std::string name = FileNameOf(storedFileName);
    const std::size_t dot = name.rfind('.');
    std::string stem;
    std::string extension;
    // Without a dot, dot is npos and min makes the whole name the stem.
    for (std::size_t i = 0; i < std::min(dot, name.size()); ++i)
        if (AsciiIsLetterOrDigit(name[i]) || name[i] == '_')
            stem += name[i];
    if (dot != std::string::npos)
        for (std::size_t i = dot + 1; i < name.size(); ++i)
            if (AsciiIsLetterOrDigit(name[i]))
                extension += name[i];
    // Room for the extension within a file name's 255 bytes.
    stem.resize(std::min<std::size_t>(stem.size(), 200));
    extension.resize(std::min<std::size_t>(extension.size(), 16));
    if (stem.empty())
        return {};
    std::string plain = extension.empty() ? stem : stem + "." + extension;
    return MiscDesktop::IsPlainFileName(plain) ? plain : std::string();
}

// The store is held by a bare pointer and not deleted here, so it must live as long as the manager
// uses it. Null is allowed: loading then gives an empty list, and adding and saving fail.
DocumentManager::DocumentManager(Tax::DesktopDataManager* store_, CTaxModuleManager* moduleHost, std::string manifest_,
                                 bool trackTempFiles_)
    : ImageManager(moduleHost), store(store_), manifest(std::move(manifest_)), trackTempFiles(trackTempFiles_)
{
}

DocumentManager::~DocumentManager()
{
    DeleteTempFiles();
}

// A manager that does not track temporary files, or has no manifest name, clears nothing, so it
// cannot remove copies another manager has listed.
void DocumentManager::DeleteTempFiles()
{
    if (trackTempFiles && !manifest.empty())
        Misc::ClearTempList(manifest);
}

// A return not yet saved under a name of its own has an empty or untitled path and counts as
// having no file.
bool DocumentManager::HasReturnFile() const
{
    if (!store)
        return false;
    const std::string path = store->GetPath();
    return !path.empty() && !IsUntitledFileName(path);
}

// Rebuilds list from the store and drops whatever was in memory, so changes not yet written with
// WriteRecord or SaveAll are lost. With no store the list ends up empty.
void DocumentManager::LoadAttachments()
{
    ClearList();
    if (!store)
        return;
    Tax::DynamicDataManager::Position position{};
    store->GetStartPosition(position);
    Tax::xstring key;
    while (store->GetNextKey(position, key)) {
        // The store holds other data under its other keys; the prefix alone marks an attachment
        // record.
        if (!StrStartsWith(key, 0, kKeyPrefix))
            continue;
        std::vector<unsigned char> bytes;
        // An unreadable record is logged and left out of list. SaveAll writes listed records only,
        // so it does not overwrite the stored one.
        if (!store->GetData(key, bytes) || bytes.empty()) {
            LogError("Attachments::DocumentManager::LoadAttachments - the record of " + std::string(key) +
                     " could not be read");
            continue;
        }
        ImageAttachment attachment = FromBytes(bytes.data(), bytes.size());
        // The list, the pages' scripts and links name records by their store
        // key whatever the bytes say, so an edit, a view or a deletion
        // reaches the record that was read.
        attachment.id = key;
        for (ImageDetail& detail : attachment.Details())
            detail.attachmentId = key;
        for (ImageAssociation& association : attachment.Associations())
            association.attachmentId = key;
        list.push_back(std::move(attachment));
    }
    std::sort(list.begin(), list.end(), lessByTitle);
}

// Indexes follow the current order of list, by title after a load; adding or removing a record can
// shift them. Past the end the key is empty.
std::string DocumentManager::GetKeyAt(std::size_t index) const
{
    return index < list.size() ? list[index].id : std::string();
}

std::string DocumentManager::GetTitle(const std::string& key) const
{
    const ImageAttachment* attachment = FindAttachment(key);
    return attachment ? attachment->title : std::string();
}

// Puts the records into the store first, then saves the store. The open return is saved through
// the host, since its document has to take part; any other store saves itself, where only a result
// of 1 counts as success.
bool DocumentManager::SaveAll()
{
    if (!store)
        return false;
    for (const ImageAttachment& attachment : list)
        WriteRecord(attachment.id);
    if (AttachmentHost().IsOpenReturnStore(store))
        return AttachmentHost().SaveReturn();
    return store->Save() == 1;
}

// Changes the store's data in memory terms only through SetData; a key not in list, or no store,
// does nothing. SaveAll is what follows it with a save.
void DocumentManager::WriteRecord(const std::string& key)
{
    const ImageAttachment* attachment = FindAttachment(key);
    if (store && attachment)
        store->SetData(attachment->id, ToBytes(*attachment));
}

// Builds the store key from a file name without its extension: "w-2 form" gives the prefix and
// "W2FORM". If that key is taken, "_0", "_1" and so on are tried until one is free. With replace
// the plain key is returned even when taken, so that a write under it overwrites the old record.
std::string DocumentManager::MakeKey(const std::string& name, bool replace) const
{
    std::string base = kKeyPrefix + Misc::KeepAlphanumeric(name);
    // A name with no letter or digit ("(~).pdf") would leave the key bare
    // and its stored file nameless, so the document could not be shown.
    if (base.size() == std::string(kKeyPrefix).size())
        base += kUnnamedKey;
    // Uppercased before the store is asked, so names that differ only in case meet the same key
    // and get a suffix.
    AsciiMakeUpper(base);
    if (replace || !store || !store->KeyExists(base))
        return base;
    for (unsigned int n = 0;; ++n) {
        std::string candidate = base + "_" + std::to_string(n);
        if (!store->KeyExists(candidate))
            return candidate;
    }
}

// Derives the file's name from its unique key, so two imports called "w2.pdf" stay apart as
// "w2.pdf" and "w2_0.pdf". The prefix is taken out while the name still has the key's letter case.
std::string DocumentManager::MakeStoredFileName(const std::string& key, const std::string& extension)
{
    std::string name = key + "." + extension;
    StrReplaceAll(name, kKeyPrefix, "");
    AsciiMakeLower(name);
    return name;
}

// Returns what follows the last dot of the file name, without the dot and in its own letter case.
// Dots in folder names do not count, as the path is cut off first.
std::string DocumentManager::GetFileExtension(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Imports one file as a new record with its bytes, and appends the new key to added when that is
// given. The caller must have the attachment area loaded and must call SaveAll afterwards;
// AddFromDialog does both once for all its files. The file is checked first, so its own error is
// reported even when there is no store.
int DocumentManager::AddFromFile(std::vector<std::string>* added, const std::string& title,
                                 const std::string& description, const std::string& path)
{
    std::string bytes;
    if (const int code = ReadImportFile(path, bytes); code != kAttachmentOk)
        return code;
    if (!store)
        return kAttachmentFailed;

    const std::string fileName = FileNameOf(path);
    const std::string key = MakeKey(WithoutExtension(fileName), false);
    AddAttachmentRecord(key, title, description);
    // Looked up after the record has been added, as the pointer leads into list and does not
    // survive a change to it.
    ImageAttachment* attachment = FindAttachment(key);
    if (!attachment)
        return kAttachmentFailed;
    std::string extension = GetFileExtension(path);
    StrReplaceAll(extension, ".", "");
    // The size fits 32 bits because ReadImportFile has already refused anything at the limit or
    // above. The original file name is kept beside the derived stored name.
    attachment->addDetail({}, MakeStoredFileName(key, extension), extension, {},
                          static_cast<std::int32_t>(bytes.size()), 0, ProductType::desktop, 0, fileName);
    attachment->addTag(kDefaultTag);

    const std::vector<unsigned char> record = ToBytes(*attachment);
    if (!store->SetAttachment(key, bytes.data(), bytes.size(), record.data(), record.size())) {
        // A record without its file would list a document that cannot be shown.
        std::erase_if(list, [&](const ImageAttachment& a) { return a.id == key; });
        LogError("Attachments::DocumentManager::AddFromFile - the store refused " + key);
        return kAttachmentFailed;
    }
    if (added)
        added->push_back(key);
    return kAttachmentOk;
}

// Imports the chosen files in order and stops at the first failure. If the second of three is too
// large, the first is still saved, the third is not tried, and the result is true. False means
// that nothing was imported.
bool DocumentManager::AddFromDialog(std::vector<std::string>* added)
{
    platform::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    request.title = "Add Attachment";
    request.filter = kFileFilter;
    const std::vector<std::string> paths = platform::ChooseFiles(request);
    if (paths.empty())
        return false;
    // Held over the whole loop and the save, so the area is loaded once and not freed between
    // files.
    AreaScope area(store);
    if (!area.Loaded())
        return false;
    // Counted once for each confirmed dialog, not once for each file.
    InterfaceStats::Increment(store, InterfaceStats::AttachmentsAdded);

    bool imported = false;
    for (const std::string& path : paths) {
        const int code = AddFromFile(added, WithoutExtension(FileNameOf(path)), {}, path);
        if (code != kAttachmentOk) {
            platform::MessageBox("Failed to import file " + path + ", error: " + WriteErrorText(code) +
                                     "\n\nAborting file import.",
                                 kCaption, platform::MB_OK);
            break;
        }
        imported = true;
    }
    if (imported)
        SaveAll();
    return imported;
}

// Removes the stored file and record, then the list entry, then the temporary copy. The area stays
// loaded until the end, so the save inside RemoveRecord still runs with it.
void DocumentManager::DeleteAttachment(const std::string& key)
{
    AreaScope area(store);
    if (!area.Loaded())
        return;
    // Taken now because GetTempPath needs the record, which RemoveRecord takes out of list.
    const std::string tempPath = GetTempPath(key);
    store->DeleteAttachment(key);
    // Refused only while the record is still stored; a record whose file was
    // missing is gone all the same.
    if (store->KeyExists(key)) {
        LogError("Attachments::DocumentManager::DeleteAttachment - the store kept " + key);
        return;
    }
    RemoveRecord(key);
    if (!tempPath.empty()) {
        // Mirrors extractAttachment, which lists a copy only when the manager has no temporary
        // folder of its own.
        if (tempFolder.empty())
            Misc::RemoveFromTempLists(FileNameOf(tempPath));
        // A copy that was never written is no failure; the error code keeps remove from throwing.
        std::error_code error;
        std::filesystem::remove(tempPath, error);
    }
}

// The entry must leave list before SaveAll, which writes each listed record to the store and would
// otherwise bring the deleted one back.
void DocumentManager::RemoveRecord(const std::string& key)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == key) {
            list.erase(it);
            break;
        }
    }
    SaveAll();
}

// Names the place of the viewer's copy without creating it; extractAttachment writes the file. The
// name comes from the first detail and passes through PlainStoredName, so a stored name cannot
// lead out of the folder. Empty for an unknown key, a record without details or a name with
// nothing usable, and callers test for that.
std::string DocumentManager::GetTempPath(const std::string& key) const
{
    const ImageAttachment* attachment = FindAttachment(key);
    if (!attachment || attachment->Details().empty())
        return {};
    const std::string name = PlainStoredName(attachment->Details().front().storedFileName);
    if (name.empty())
        return {};
    std::string folder = tempFolder;
    if (folder.empty())
        Misc::GetTempDirectory(folder);
    // Joined without a separator, so tempFolder has to end in one, as MakeViewerFolder's result
    // does.
    return folder + name;
}

// Gives the type recorded in the first detail, not the ending of the temporary file's name; empty
// when the record is unknown or has no details.
std::string DocumentManager::GetExtensionOf(const std::string& key) const
{
    const ImageAttachment* attachment = FindAttachment(key);
    return attachment && !attachment->Details().empty() ? attachment->Details().front().fileType : std::string();
}

bool DocumentManager::IsImage(const std::string& key) const
{
    const ImageAttachment* attachment = FindAttachment(key);
    return attachment && !attachment->Details().empty() && attachment->Details().front().isImage();
}

namespace {

// Copies the stored bytes to path through ReplaceFile. alreadyThere tells whether a file stood
// there before and stays false when the work ends before that test.
bool WriteFile(Tax::DesktopDataManager* store, const std::string& key, const std::string& path, bool durable,
               bool& alreadyThere)
{
    alreadyThere = false;
    if (!store || path.empty())
        return false;
    AreaScope area(store);
    if (!area.Loaded())
        return false;
    std::string bytes;
    if (!ReadStoredBytes(*store, key, bytes))
        return false;
    std::error_code error;
    // Asked before the write, since afterwards the file exists in either case.
    alreadyThere = std::filesystem::exists(path, error);
    platform::ReplaceOptions options;
    options.durable = durable;
    const platform::ReplaceResult result = platform::ReplaceFile(path, bytes, options);
    if (!result.ok)
        LogError("Attachments::DocumentManager::WriteAttachmentFile - " + result.message);
    return result.ok;
}

}  // namespace

// Durable, unlike the viewer's copies, as this file is the user's own and is not made again.
bool DocumentManager::WriteAttachmentFile(const std::string& key, const std::string& path, bool& alreadyThere)
{
    return WriteFile(store, key, path, true, alreadyThere);
}

// Writes the copy at GetTempPath anew on each call, replacing an older one, and returns whether it
// was written.
bool DocumentManager::extractAttachment(const std::string& key)
{
    const std::string path = GetTempPath(key);
    if (path.empty())
        return false;
    bool alreadyThere = false;
    // A viewer's copy is made again from the return whenever it is lost.
    const bool written = WriteFile(store, key, path, false, alreadyThere);
    // Only a file that was not there before is listed, so viewing an attachment twice adds one
    // line to the manifest. Copies in the manager's own temporary folder are not listed.
    if (written && !alreadyThere && tempFolder.empty())
        Misc::AppendTempListLine(manifest, FileNameOf(path));
    return written;
}

// Proposes the title with the extension of the stored name and writes to the path the user picks.
// False covers a cancelled dialog as well as a failed write.
bool DocumentManager::SaveAttachmentAs(const std::string& key)
{
    std::string suggested = GetTitle(key) + "." + GetFileExtension(GetTempPath(key));
    // A bare dot means that both title and extension are empty, as for an unknown key.
    if (suggested == ".")
        return false;
    // A title is no path: the picker proposes a name in its own folder.
    for (char& c : suggested)
        if (c == '/' || c == '\\')
            c = '_';
    platform::FileDialogRequest request;
    request.open = false;
    request.overwritePrompt = true;
    request.title = "Save Attachment As";
    request.fileName = suggested;
    request.filter = kFileFilter;
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty())
        return false;
    bool alreadyThere = false;
    return WriteAttachmentFile(key, chosen.front(), alreadyThere);
}

// Shows the attachment in the program the system has for its type. Types outside
// IsOpenableExtension's list are not launched but offered for saving.
void DocumentManager::OpenAttachment(const std::string& key)
{
    if (!FindAttachment(key))
        return;
    const std::string path = GetTempPath(key);
    // Tests the name the system will be given, not the recorded file type, as that name decides
    // which program starts.
    if (!IsOpenableExtension(GetFileExtension(path))) {
        SaveAttachmentAs(key);
        return;
    }
    if (extractAttachment(key))
        platform::ShellOpen(path);
}

// Here tracking decides whether the name is listed, just as it decides in DeleteTempFiles whether
// the list is cleared.
void DocumentManager::RecordTempFile(const std::string& fileName)
{
    if (trackTempFiles)
        Misc::AppendTempListLine(manifest, fileName);
}

void DocumentManager::AddAssociationAndSave(const std::string& key, const std::string& description,
                                            const std::string& moduleName, const std::string& script,
                                            const std::string& fieldName, const std::string& formName,
                                            std::uint16_t copyId, std::uint16_t fieldIndex)
{
    AddAssociation(key, description, moduleName, script, fieldName, formName, copyId, fieldIndex);
    SaveAll();
}

// A picture serves as its own thumbnail through its temporary path, which shows something only
// once extractAttachment has written the file. Documents get a built-in icon by type, and an
// unknown type gets an empty address.
std::string DocumentManager::GetThumbnailUrl(const ImageDetail& detail) const
{
    if (detail.isImage())
        return GetTempPath(detail.attachmentId);
    if (detail.isDoc())
        return Html::ResourceUrl("IDP_IMAGE-DOC");
    if (detail.isXls())
        return Html::ResourceUrl("IDP_IMAGE-XLS");
    if (detail.isCsv())
        return Html::ResourceUrl("IDP_IMAGE-CSV");
    if (detail.isPdf())
        return Html::ResourceUrl("IDP_IMAGE-PDF");
    return {};
}

// The key goes in as an escaped script literal, so a quote in it cannot end the string early.
// "return false" keeps the browser from following the link after the call.
std::string DocumentManager::GetItemClickScript(const ImageDetail& detail, int, bool associationMode) const
{
    return std::string(associationMode ? "addAssociation(" : "showImage(") +
           HtmlBrowser::JsStringLiteral(detail.attachmentId) + ");return false;";
}

std::string DocumentManager::GetThumbnailUrlOf(const std::string& key) const
{
    const ImageAttachment* attachment = FindAttachment(key);
    if (!attachment || attachment->Details().empty())
        return {};
    return GetThumbnailUrl(attachment->Details().front());
}

// Entries keep the order of list. A record without details gets an empty extension, and
// DocTreeModel::AddClient skips such an entry.
std::vector<Tax::ClientAttachmentRec> DocumentManager::ClientAttachmentList() const
{
    std::vector<Tax::ClientAttachmentRec> entries;
    entries.reserve(list.size());
    for (const ImageAttachment& attachment : list)
        entries.push_back({attachment.id, attachment.title, GetExtensionOf(attachment.id)});
    return entries;
}

}  // namespace Attachments
