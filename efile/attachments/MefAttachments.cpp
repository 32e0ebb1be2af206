/*
 * Keeps a return's PDF attachments in step in three places: the definitions that calculation
 * modules publish as text, the documents in the return's store, and each module's
 * "CurrentAttachments" list. Building a manager lists the modules, parses their definition texts
 * and then matches stored descriptors against the result, so the queries read a picture made in
 * that order. Adding and removing follow one path: load the attachment area, change it, update the
 * module's list, save, then release the area. Releasing depends on whether a save callback was
 * given. Destroying the manager rewrites lists that disagree with the store, so even a short-lived
 * manager can modify the return.
 */
#include "efile/attachments/MefAttachments.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/FileOps.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace MefAttachments {

std::string ErrorText(int code)
{
    switch (code) {
    case GeneralError:
        return "An error has occurred while attempting to perform this operation.  Please try again later.";
    case NotPdf:
        return "The file you've selected is not a PDF file.  Please verify you are loading the correct file and try "
               "again.";
    case TooLarge:
        return "The file you've selected is too large.  Try reducing your file size by lowering your scanner's DPI "
               "(dots per inch), scanning in gray-scale or black and white, and verifying you are scanning the image "
               "as a PDF and not as a larger file format such as a bitmap.";
    case OpenFailed:
        return "Quorin has failed to open the selected file.";
    case AlreadyOpen:
        return "This file is already open.";
    case DeleteFailed:
        return "Quorin has encountered an error while attempting to delete this attachment.  Please try again "
               "later.";
    default:
        return {};
    }
}

// The size is tested first, so an oversized file that is not a PDF reports TooLarge. The limit
// itself is excluded: 2097151 bytes pass and 2097152 do not. Fewer than four bytes, including
// none, give NotPdf before memcmp could read past the end.
int CheckPdfBytes(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() >= kMaxAttachmentBytes)
        return TooLarge;
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "%PDF", 4) != 0)
        return NotPdf;
    return Success;
}

// ----- descriptor -----

namespace {

// Each offset is the sum of the widths before it: 0, 32, 32 + 32 = 64, 64 + 1024 = 1088, and 1088
// + 260 gives kSize, 1348. A changed width needs new offsets and a new kSize, and records already
// stored would no longer decode.
constexpr std::size_t kOffsets[] = {0, 32, 64, 1088};
constexpr std::size_t kWidths[] = {AttachmentDescriptor::kModuleWidth, AttachmentDescriptor::kSpecialIndexWidth,
                                   AttachmentDescriptor::kDefinitionWidth, AttachmentDescriptor::kIrsNameWidth};

// The comparison is strict to leave room for the closing zero byte: a module text of 31 characters
// fits its 32 bytes, one of 32 does not. A zero inside the text is refused because Decode would
// stop there and return a shorter text.
bool FitsField(const std::string& text, std::size_t width)
{
    return text.size() < width && text.find('\0') == std::string::npos;
}

}  // namespace

bool AttachmentDescriptor::Fits() const
{
    return FitsField(module, kModuleWidth) && FitsField(specialIndex, kSpecialIndexWidth) &&
           FitsField(definition, kDefinitionWidth) && FitsField(irsName, kIrsNameWidth);
}

std::vector<unsigned char> AttachmentDescriptor::Encode() const
{
    // Starting from all zeros supplies both the padding and the terminators, since at most width -
    // 1 characters are copied into a field. A text that fails Fits() would be cut short here
    // without an error, so callers test it first.
    std::vector<unsigned char> bytes(kSize, 0);
    // The order of these pointers must match kOffsets and kWidths, and the same order in Decode.
    const std::string* texts[] = {&module, &specialIndex, &definition, &irsName};
    for (int i = 0; i < 4; ++i)
        std::memcpy(bytes.data() + kOffsets[i], texts[i]->data(), std::min(texts[i]->size(), kWidths[i] - 1));
    return bytes;
}

bool AttachmentDescriptor::Decode(const std::vector<unsigned char>& bytes, AttachmentDescriptor& out)
{
    if (bytes.size() != kSize)
        return false;
    std::string* texts[] = {&out.module, &out.specialIndex, &out.definition, &out.irsName};
    for (int i = 0; i < 4; ++i) {
        // strnlen keeps the read inside the field: a field with no zero byte yields its full width
        // rather than running into the next one.
        const char* start = reinterpret_cast<const char*>(bytes.data() + kOffsets[i]);
        *texts[i] = std::string(start, strnlen(start, kWidths[i]));
    }
    return true;
}

// ----- the manager -----

MefDesktopAttachmentsMgr::MefDesktopAttachmentsMgr(CTaxModuleManager* host, Tax::DesktopDataManager* store,
                                                   ModuleSource source, const Quorin::TransactionManager* record,
                                                   std::function<void()> save)
    : host_(host), store_(store), save_(std::move(save))
{
    // The order matters: definitions are looked up through the module list, and stored documents
    // are matched against the definitions. Loading is skipped when no stored descriptor both
    // decodes and belongs to a listed module.
    BuildModuleList(source, record);
    if (BuildDefinitions())
        LoadStoredAttachments();
}

MefDesktopAttachmentsMgr::~MefDesktopAttachmentsMgr()
{
    // The members are still alive here, but the host and the store are borrowed pointers, so both
    // must outlive the manager.
    SyncCurrentAttachments();
}

void MefDesktopAttachmentsMgr::BuildModuleList(ModuleSource source, const Quorin::TransactionManager* record)
{
    if (source == ModuleSource::ActiveModules) {
        if (!host_)
            return;
        // Active modules are counted from 1, unlike the record's items below, which start at 0.
        for (int n = 1; n <= host_->GetActiveModuleCount(); ++n) {
            CTaxModule* module = host_->GetActiveModuleAt(n);
            if (!module)
                continue;
            const std::string title = module->GetName();
            modules.push_back({title, "0"});
            // A module other than the federal one is listed seven times, with index 0 and 3 to 8,
            // because each index has its own pair of definition fields. An index without such a
            // field is passed over in BuildDefinitions.
            if (!StrEqualNoCase(title, "FEDERAL"))
                for (const char* index : {"3", "4", "5", "6", "7", "8"})
                    modules.push_back({title, index});
        }
        return;
    }
    const int count = record != nullptr ? record->GetModuleCount() : 0;
    for (int i = 0; i < count; ++i) {
        const Quorin::TransactionModule* item = record->GetModuleAt(i);
        if (item == nullptr || !item->IsSelected() || Quorin::TransactionModule::InReturnTypeSetA(item->GetReturnType()))
            continue;
        const std::int32_t type = item->GetReturnType();
        // Return types in set B use the plain definition fields, index "0"; another type becomes
        // the index itself, so type 5 leads to "RequiredAttachments5".
        const std::string index = Quorin::TransactionModule::InReturnTypeSetB(type) ? "0" : std::to_string(type);
        // The record's short name is replaced because the rest of this code compares with
        // "FEDERAL" and looks modules up by the listed name.
        const std::string name = StrEqualNoCase(item->GetName(), "FED") ? std::string("FEDERAL") : item->GetName();
        modules.push_back({name, index});
    }
}

// Fills the definitions from the modules' text fields. The result does not say whether definitions
// were found: it is true when at least one stored descriptor can be read and belongs to a listed
// module, which is what makes LoadStoredAttachments worth running.
bool MefDesktopAttachmentsMgr::BuildDefinitions()
{
    // Required lists are read for all modules before the optional ones. A definition named in both
    // therefore ends with category 2, as the later parse overwrites the category.
    for (int kind : {1, 2}) {
        for (const ModuleEntry& entry : modules) {
            CTaxModule* module = host_ ? host_->FindModule(entry.module.c_str()) : nullptr;
            IFormManager* forms = module ? module->GetFormManager() : nullptr;
            if (!forms)
                continue;
            std::string field = kind == 1 ? "RequiredAttachments" : "AllowedAttachments";
            if (entry.specialIndex != "0")
                field += entry.specialIndex;
            ICalcField* named = forms->GetNamedFieldAt(field.c_str(), 0);
            if (!named)
                continue;
            named->Commit();
            const std::string text = module->GetNamedTextString(field.c_str());
            if (text.empty())
                continue;
            // The kind is noted as soon as its text is not empty, before parsing, so
            // HasDefinitionsOfKind reports that a list exists, not that it held a usable
            // definition. Repeated kinds do no harm, as the vector is only searched.
            kindsFound.push_back(kind);
            ParseDefinitionList(text, entry, kind);
        }
    }
    for (const std::string& key : AttachmentKeys()) {
        AttachmentDescriptor descriptor;
        if (ReadDescriptor(key, descriptor) && IsModuleListed(descriptor.module, descriptor.specialIndex))
            return true;
    }
    return false;
}

// Splits the text into definitions at "|" and their fields at ";": definition name, IRS name,
// description, instructions. "A;B;C;D|A;E;F;G" gives one definition A with two types, B and E. A
// piece with fewer than four fields is skipped, and fields beyond the fourth are ignored.
void MefDesktopAttachmentsMgr::ParseDefinitionList(const std::string& text, const ModuleEntry& entry, int kind)
{
    const std::vector<std::string> pieces = StrSplitNonEmpty(text, '|');
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        std::vector<std::string> fields = StrSplitNonEmpty(pieces[n], ';');
        for (std::string& field : fields)
            field = StrTrimmed(field);
        if (fields.size() < 4)
            continue;
        // The map is keyed by definition name alone. A name met again adds a type to the existing
        // entry, while module, index, category and storage id take the latest values.
        AttachmentDefinition& definition = definitions[fields[0]];
        definition.definition = fields[0];
        definition.module = entry.module;
        definition.specialIndex = entry.specialIndex;
        definition.types.push_back({fields[1], fields[2], fields[3]});
        definition.category = kind;
        // A placeholder id until a stored document is matched, when the real key replaces it. For
        // the first piece of the federal required list it is "unused_FEDERAL_1_0"; the last number
        // is the piece's position, skipped pieces included.
        definition.storageId =
            "unused_" + entry.module + "_" + std::to_string(kind) + "_" + std::to_string(static_cast<int>(n));
    }
}

// Copies the matching keys out before returning, so callers can delete entries while looping over
// the result without disturbing a walk through the store. Without a store the list is empty, which
// also keeps the loops over it from touching a null store.
std::vector<std::string> MefDesktopAttachmentsMgr::AttachmentKeys() const
{
    std::vector<std::string> keys;
    if (!store_)
        return keys;
    Tax::DynamicDataManager::Position position;
    store_->GetStartPosition(position);
    Tax::xstring key;
    while (store_->GetNextKey(position, key))
        if (key.rfind(kStoragePrefix, 0) == 0)
            keys.push_back(key);
    return keys;
}

bool MefDesktopAttachmentsMgr::ReadDescriptor(const std::string& key, AttachmentDescriptor& descriptor) const
{
    std::vector<unsigned char> bytes;
    return store_ && store_->GetData(key, bytes) && AttachmentDescriptor::Decode(bytes, descriptor);
}

bool MefDesktopAttachmentsMgr::IsModuleListed(const std::string& module, const std::string& specialIndex) const
{
    // The federal module is listed with any index as soon as anything is.
    for (const ModuleEntry& entry : modules)
        if ((entry.module == module && entry.specialIndex == specialIndex) || module == "FEDERAL")
            return true;
    return false;
}

// Ties each stored document to a definition, or turns it into an orphan when its definition or IRS
// name is no longer offered. It can run more than once on the same manager, since
// HasAttachedAttachments calls it again.
void MefDesktopAttachmentsMgr::LoadStoredAttachments()
{
    for (const std::string& key : AttachmentKeys()) {
        // A record of another size cannot be decoded, so the document and its record are both
        // removed under the same key. The area is loaded first because the document is deleted
        // from it.
        if (store_->GetDataSize(key) != static_cast<std::int32_t>(AttachmentDescriptor::kSize)) {
            Tax::Log(2, ("MefDesktopAttachmentsMgr::LoadStoredAttachments drops a damaged entry " + key).c_str());
            store_->LoadAttachments();
            store_->DeleteAttachment(key);
            store_->DeleteData(key);
            ReleaseArea();
            continue;
        }
        AttachmentDescriptor descriptor;
        if (!ReadDescriptor(key, descriptor) || !IsModuleListed(descriptor.module, descriptor.specialIndex))
            continue;
        bool matched = false;
        for (auto& [id, definition] : definitions) {
            if (definition.module != descriptor.module || definition.specialIndex != descriptor.specialIndex ||
                definition.definition != descriptor.definition)
                continue;
            matched = true;
            // The position of the matching IRS name becomes attachedTypeIndex. If the types are B
            // and E and the descriptor says E, the index is 1; when none matches, a fresh
            // definition stays at -1 and becomes an orphan below.
            for (std::size_t i = 0; i < definition.types.size(); ++i)
                if (definition.types[i].irsName == descriptor.irsName) {
                    definition.attachedTypeIndex = static_cast<std::int32_t>(i);
                    break;
                }
            definition.storageId = key;
            if (definition.attachedTypeIndex >= 0)
                break;
            // The definition exists but does not offer this IRS name. The category must be copied
            // before 3 overwrites it, and the document's own name is kept because no entry in
            // types carries it.
            definition.orphanHoldCategory = definition.category;
            definition.category = 3;
            definition.orphanName = descriptor.irsName;
        }
        // No definition has this module, index and name, so one is made from the descriptor alone.
        // Its types stay empty and attachedTypeIndex stays -1; the storage id still leads to the
        // document.
        if (!matched) {
            AttachmentDefinition orphan;
            orphan.module = descriptor.module;
            orphan.specialIndex = descriptor.specialIndex;
            orphan.definition = descriptor.definition;
            orphan.storageId = key;
            orphan.category = 3;
            orphan.orphanName = descriptor.irsName;
            definitions[descriptor.definition] = orphan;
        }
    }
}

bool MefDesktopAttachmentsMgr::HasDefinitionsOfKind(int kind) const
{
    return std::find(kindsFound.begin(), kindsFound.end(), kind) != kindsFound.end();
}

bool MefDesktopAttachmentsMgr::HasOrphanedAttachments() const
{
    return std::any_of(definitions.begin(), definitions.end(),
                       [](const auto& entry) { return entry.second.category == 3; });
}

// A required definition whose stored document has an unknown IRS name has moved to category 3, so
// it counts as orphaned and not as missing.
bool MefDesktopAttachmentsMgr::IsRequiredAttachmentMissing() const
{
    return std::any_of(definitions.begin(), definitions.end(), [](const auto& entry) {
        return entry.second.category == 1 && entry.second.attachedTypeIndex < 0;
    });
}

// Reads the store again first, so a document added through this manager after it was built is
// seen. Orphans do not count as attached.
bool MefDesktopAttachmentsMgr::HasAttachedAttachments()
{
    LoadStoredAttachments();
    return std::any_of(definitions.begin(), definitions.end(), [](const auto& entry) {
        return entry.second.attachedTypeIndex != -1 && entry.second.category != 3;
    });
}

// Builds the prefix, module, index and IRS name into one upper-case key: "Ohio", "3" and "Form1"
// give "EFATTACH_OHIO_3_FORM1". If that is taken and replace is false, "_0", "_1" and so on are
// tried until one is free. Names differing only in case share a base key.
std::string MefDesktopAttachmentsMgr::MakeStorageKey(const std::string& module, const std::string& specialIndex,
                                                     const std::string& irsName, bool replace) const
{
    const std::string base = AsciiUpper(std::string(kStoragePrefix) + module + "_" + specialIndex + "_" + irsName);
    if (replace || !store_ || !store_->KeyExists(base))
        return base;
    for (int n = 0;; ++n) {
        const std::string key = base + "_" + std::to_string(n);
        if (!store_->KeyExists(key))
            return key;
    }
}

int MefDesktopAttachmentsMgr::AddFromFile(const std::string& module, const std::string& definition,
                                          const std::string& specialIndex, const std::string& irsName,
                                          const std::string& path, std::string& key, bool replace)
{
    key.clear();
    std::ifstream in(path, std::ios::binary);
    struct stat info {};
    // Opening alone is not enough: on some systems a directory opens as a stream, so only a
    // regular file goes on.
    if (!in || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return OpenFailed;
    // Sized before it is read: a large file costs no memory.
    if (static_cast<std::uint64_t>(info.st_size) >= kMaxAttachmentBytes)
        return TooLarge;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file cut short while it was read is a failed read, never an added attachment.
    if (static_cast<std::size_t>(in.gcount()) != bytes.size())
        return OpenFailed;
    // An empty file reaches this point, since reading zero bytes succeeds, and is turned away here
    // as NotPdf.
    if (const int code = CheckPdfBytes(bytes); code != Success)
        return code;
    return AddFromBytes(module, definition, specialIndex, irsName, bytes, key, replace);
}

// Stores bytes the caller has already checked: the size limit and the PDF signature are not tested
// here, only that there is something to store. The key stays empty on failure and is set only once
// the store has accepted the document.
int MefDesktopAttachmentsMgr::AddFromBytes(const std::string& module, const std::string& definition,
                                           const std::string& specialIndex, const std::string& irsName,
                                           const std::vector<unsigned char>& bytes, std::string& key, bool replace)
{
    key.clear();
    // Without the return's store or the module nothing can be kept: no
    // success the caller would report as an attachment stored.
    if (!store_ || !host_ || !host_->FindModule(module.c_str()))
        return GeneralError;
    const AttachmentDescriptor descriptor{module, specialIndex, definition, irsName};
    if (!descriptor.Fits() || bytes.empty())
        return GeneralError;
    // The area must be loaded before the document is put into it; from here on each way out goes
    // through ReleaseArea.
    if (!store_->LoadAttachments())
        return GeneralError;
    const std::string newKey = MakeStorageKey(module, specialIndex, irsName, replace);
    const std::vector<unsigned char> record = descriptor.Encode();
    const int stored = store_->SetAttachment(newKey, bytes.data(), bytes.size(), record.data(), record.size());
    if (stored != 1) {
        ReleaseArea();
        return GeneralError;
    }
    key = newKey;
    // The save inside AfterChange has to run before the area is released, otherwise the new
    // document would be cleared before it was written.
    AfterChange(module, irsName, true);
    ReleaseArea();
    return Success;
}

// The caller supplies the IRS name because the module's list holds names, not storage keys; it
// must be the name the document was added under. When the store does not confirm the deletion, the
// list is left alone and nothing is saved.
int MefDesktopAttachmentsMgr::RemoveAttachment(const std::string& module, const std::string& storageId,
                                               const std::string& irsName)
{
    if (!store_ || !store_->LoadAttachments())
        return DeleteFailed;
    const bool removed = store_->DeleteAttachment(storageId) == 1;
    if (!removed) {
        ReleaseArea();
        return DeleteFailed;
    }
    AfterChange(module, irsName, false);
    ReleaseArea();
    return Success;
}

void MefDesktopAttachmentsMgr::AfterChange(const std::string& module, const std::string& irsName, bool add)
{
    // The module's list is updated before the save so that the written return holds the document
    // change and the list change together.
    RecordCurrentAttachment(module, irsName, add);
    if (save_)
        save_();
    if (host_)
        ModuleAccess::SetFieldValue(host_->GetFederalModule(), "Modified", 1, 0);
}

// Callers must have a store and must be finished with the area, as the store is not tested here.
void MefDesktopAttachmentsMgr::ReleaseArea()
{
    // Without a save the change lives only in the loaded area: keep it.
    if (save_)
        store_->ClearAttachments();
}

int MefDesktopAttachmentsMgr::ViewAttachment(const std::string& storageId, const std::string& folder,
                                             std::string& writtenPath)
{
    writtenPath.clear();
    if (!store_ || !store_->LoadAttachments())
        return Success;
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (!store_->GetAttachment(storageId, bytes, size)) {
        ReleaseArea();
        return Success;
    }
    // The buffer is handed over by the store and has to be released with free, on the early
    // returns too. It is used after the area has been cleared, so it must not point into that
    // area.
    std::unique_ptr<unsigned char, decltype(&std::free)> held(bytes, &std::free);
    ReleaseArea();
    // "EFATTACH_OHIO_3_FORM1" becomes "ohio_3_form1". A key without "_" is used whole, since npos
    // + 1 wraps to 0. No file extension is added.
    std::string name = storageId.substr(storageId.find('_') + 1);
    AsciiMakeLower(name);
    // The key comes from the return file: only its own name is used.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return GeneralError;
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    // A failed write for whatever reason is reported as AlreadyOpen; the path is handed back only
    // after the write succeeded.
    if (!platform::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes), size)))
        return AlreadyOpen;
    writtenPath = path;
    return Success;
}

// Adds or removes one name in the comma-ended list, so "A," plus B becomes "A,B,". A name already
// there is not added twice, even when a second document shares it; SyncCurrentAttachments later
// rebuilds the list from the store.
void MefDesktopAttachmentsMgr::RecordCurrentAttachment(const std::string& module, const std::string& irsName,
                                                       bool add)
{
    CTaxModule* found = host_ ? host_->FindModule(module.c_str()) : nullptr;
    if (!found)
        return;
    std::vector<std::string> pieces = StrSplitNonEmpty(found->GetNamedTextString("CurrentAttachments"), ',');
    const auto at = std::find(pieces.begin(), pieces.end(), irsName);
    // True when there is nothing to do: adding a name that is present, or removing one that is
    // absent. Past this line, a removal has a valid position to erase.
    if (add == (at != pieces.end()))
        return;
    if (add)
        pieces.push_back(irsName);
    else
        pieces.erase(at);
    std::string text;
    for (const std::string& piece : pieces)
        text += piece + ",";
    ModuleAccess::SetFieldText(found, "CurrentAttachments", text.c_str(), 0);
    ModuleAccess::SetFieldValue(host_->GetFederalModule(), "Modified", 1, 0);
}

// Rebuilds each list from the stored descriptors and writes only those that differ, so a return
// already in step is not marked as modified.
void MefDesktopAttachmentsMgr::SyncCurrentAttachments()
{
    if (!host_)
        return;
    std::map<std::string, std::string> built;
    for (int n = 1; n <= host_->GetActiveModuleCount(); ++n)
        if (CTaxModule* module = host_->GetActiveModuleAt(n))
            built[module->GetName()];
    for (const std::string& key : AttachmentKeys()) {
        AttachmentDescriptor descriptor;
        if (store_->GetDataSize(key) == static_cast<std::int32_t>(AttachmentDescriptor::kSize) &&
            ReadDescriptor(key, descriptor))
            built[descriptor.module] += descriptor.irsName + ",";
    }
    for (const auto& [name, text] : built) {
        CTaxModule* module = host_->FindModule(name.c_str());
        if (!module)
            continue;
        const std::vector<std::string> current =
            StrSplitNonEmpty(module->GetNamedTextString("CurrentAttachments"), ',');
        const std::vector<std::string> wanted = StrSplitNonEmpty(text, ',');
        // The lists differ when their lengths do or when a wanted name is absent. Order alone does
        // not count: "B,A," is left as it is when the store yields "A,B,".
        bool differs = current.size() != wanted.size();
        for (const std::string& piece : wanted)
            differs = differs || std::find(current.begin(), current.end(), piece) == current.end();
        if (!differs)
            continue;
        ModuleAccess::SetFieldText(module, "CurrentAttachments", text.c_str(), 0);
        ModuleAccess::SetFieldValue(host_->GetFederalModule(), "Modified", 1, 0);
    }
}

// Builds a manager for the one question and destroys it on return, after the answer is worked out.
// The question is thus not purely a read: construction can drop damaged entries and destruction
// can rewrite the modules' lists.
bool MefDesktopAttachmentsMgr::EvaluateCondition(const std::string& condition, CTaxModuleManager* host,
                                                 Tax::DesktopDataManager* store,
                                                 const Quorin::TransactionManager* record)
{
    struct Prefix {
        const char* text;
        ModuleSource source;
        int question;  // 1, 2 kinds; 3 orphans; 4 required missing
    };
    // The opening bracket is part of each prefix, so the short required form cannot match the
    // "ALLMODULES" text and the order of the table does not matter. Matching is exact in case.
    static constexpr Prefix kPrefixes[] = {
        {"HAVEMEFREQUIREDATTACHMENTSALLMODULES(", ModuleSource::ActiveModules, 1},
        {"HAVEMEFOPTIONALATTACHMENTSALLMODULES(", ModuleSource::ActiveModules, 2},
        {"HAVEMEFREQUIREDATTACHMENTS(", ModuleSource::SubmissionItems, 1},
        {"HAVEMEFOPTIONALATTACHMENTS(", ModuleSource::SubmissionItems, 2},
        {"HAVEMEFORPHANEDATTACHMENTS(", ModuleSource::SubmissionItems, 3},
        {"MISSINGMEFREQUIREDATTACHMENTS(", ModuleSource::SubmissionItems, 4},
    };
    for (const Prefix& prefix : kPrefixes) {
        if (condition.rfind(prefix.text, 0) != 0)
            continue;
        MefDesktopAttachmentsMgr manager(host, store, prefix.source, record);
        switch (prefix.question) {
        case 1:
        case 2:
            return manager.HasDefinitionsOfKind(prefix.question);
        case 3:
            return manager.HasOrphanedAttachments();
        default:
            return manager.IsRequiredAttachmentMissing();
        }
    }
    return false;
}

}  // namespace MefAttachments
