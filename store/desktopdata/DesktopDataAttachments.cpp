// The clear attachment area of DesktopDataManager: each attachment enciphered
// on its own, with a descriptor under the same key in the store.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/keyedfile/KeyedLayout.h"

namespace Tax {

namespace {

constexpr std::size_t kHeaderSize = EncryptedFileHeader::kSize;
constexpr const char* kAttachmentPrefixes[] = {"DOCATTACH_", "BINATTACH_", "EFATTACH_"};

bool BeginsWith(const xstring& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Enough of an area for the longest description and the index of the
// attachments a return usually holds.
constexpr std::size_t kFirstIndexRead = std::size_t{128} << 10;

// True when the area's index is exactly what DynamicDataMap::WriteMap writes
// for these entries and their blobs follow it in order up to the area's end:
// writing the area back byte for byte then equals rewriting it.
bool IsCanonicalArea(const std::vector<unsigned char>& prefix, std::size_t areaLength, const DynamicDataMap& header,
                     const std::vector<KeyedLayout::IndexEntry>& entries)
{
    using namespace KeyedLayout;
    const xstring& description = header.GetDescription();
    std::size_t indexLength = kDescriptionOffset + description.size() + 1 + 1 + kRecordSize * entries.size();
    for (const IndexEntry& entry : entries)
        indexLength += entry.key.size() + 1;
    if (indexLength > prefix.size() || description.size() + 1 > 0xFFFF)
        return false;
    std::vector<unsigned char> expected(indexLength, 0);
    std::memcpy(expected.data(), kTitle, sizeof kTitle - 1);
    WriteInt32(expected.data() + kVersionOffset, kWrittenVersion);
    WriteInt32(expected.data() + kCountOffset, static_cast<std::int32_t>(entries.size()));
    WriteUInt16(expected.data() + kDescriptionLengthOffset, static_cast<std::uint16_t>(description.size() + 1));
    std::memcpy(expected.data() + kDescriptionOffset, description.data(), description.size());
    std::size_t pos = kDescriptionOffset + description.size() + 1;
    for (const IndexEntry& entry : entries) {
        std::memcpy(expected.data() + pos, entry.key.data(), entry.key.size());
        pos += entry.key.size() + 1;
    }
    ++pos;
    std::uint64_t blobOffset = indexLength;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && !KeyLess()(MapKey(entries[i - 1].key), MapKey(entries[i].key)))
            return false;
        if (blobOffset > 0x7FFFFFFF)
            return false;
        WriteInt32(expected.data() + pos, static_cast<std::int32_t>(blobOffset));
        WriteInt32(expected.data() + pos + 4, entries[i].size);
        pos += kRecordSize;
        blobOffset += static_cast<std::uint64_t>(entries[i].size);
    }
    return blobOffset == areaLength && std::memcmp(expected.data(), prefix.data(), indexLength) == 0;
}

// Reads the index of the area that follows the header of source: the area's
// header fields into header, where each attachment lies into index. canonical
// tells whether the area may be written back byte for byte. False (logged)
// when the area is damaged or cannot be read.
bool ReadAreaIndex(const AttachmentFile& source, std::int32_t areaLength, DynamicDataMap& header,
                   StaticDataMap<AttachmentBlob>& index, bool& canonical)
{
    canonical = false;
    const auto length = static_cast<std::size_t>(areaLength);
    std::size_t available = std::min(length, kFirstIndexRead);
    std::vector<unsigned char> prefix;
    std::vector<KeyedLayout::IndexEntry> entries;
    KeyedLayout::IndexStatus status = KeyedLayout::IndexStatus::Damaged;
    for (;;) {
        prefix.resize(available);
        std::string error;
        if (!source.Read(static_cast<std::int64_t>(kHeaderSize), prefix.data(), available, error)) {
            Log(2, ("DesktopDataManager::LoadAttachments - " + error).c_str());
            return false;
        }
        if (header.SetHeaderInfo(prefix.data(), available) != 1)
            break;
        status = KeyedLayout::ReadIndex(prefix.data(), available, length, header.GetVersion(), header.GetCount(),
                                        entries);
        if (status != KeyedLayout::IndexStatus::NeedMore)
            break;
        available = std::min(length, available * 2);
    }
    if (status != KeyedLayout::IndexStatus::Sound) {
        Log(2, "DesktopDataManager::LoadAttachments - the attachment area is damaged and was dropped");
        return false;
    }
    canonical = header.GetVersion() == KeyedLayout::kWrittenVersion &&
                static_cast<std::size_t>(header.GetCount()) == entries.size() &&
                IsCanonicalArea(prefix, length, header, entries);
    for (KeyedLayout::IndexEntry& entry : entries) {
        auto blob = std::make_unique<AttachmentBlob>();
        blob->offset = static_cast<std::int64_t>(kHeaderSize) + entry.offset;
        blob->size = entry.size;
        index.Replace(std::move(entry.key), std::move(blob));
    }
    return true;
}

}  // namespace

int DesktopDataManager::LoadAttachments()
{
    if (!attachments.empty() || !attachmentIndex.empty())
        return 1;
    bool openedHere = false;
    if (!isOpen) {
        int cause = 0;
        if (!OpenFile(path, OpenFlags::OpenReadWrite, cause, false))
            return 0;
        openedHere = true;
    }
    int result = 0;
    try {
        AttachmentFile source;
        std::string error;
        if (source.Open(openPath, file.Descriptor(), error))
            result = LoadAreaFrom(std::move(source));
        else
            Log(2, ("DesktopDataManager::LoadAttachments - " + error).c_str());
    } catch (const std::exception&) {
        result = 0;
    }
    if (openedHere) {
        file.Close();
        isOpen = 0;
    }
    return result;
}

int DesktopDataManager::LoadAreaFrom(AttachmentFile source)
{
    unsigned char raw[kHeaderSize] = {};
    std::string error;
    if (source.Size() < static_cast<std::int64_t>(kHeaderSize) || !source.Read(0, raw, kHeaderSize, error) ||
        !IsValidHeader(raw))
        return 0;
    const EncryptedFileHeader header = EncryptedFileHeader::Read(raw);
    ClearAttachments();
    if (header.attachmentAreaLength != 0) {
        // An area that runs past the file is damaged: dropped like one that
        // fails to parse.
        const bool inside = header.attachmentAreaLength > 0 &&
                            header.attachmentAreaLength <= source.Size() - static_cast<std::int64_t>(kHeaderSize);
        bool canonical = false;
        if (inside && ReadAreaIndex(source, header.attachmentAreaLength, attachments, attachmentIndex, canonical)) {
            attachmentFile = std::move(source);
            loadedAreaLength = header.attachmentAreaLength;
            areaUnchanged = canonical;
        } else {
            ClearAttachments();
        }
    }
    attachmentsLoaded = 1;
    return 1;
}

int DesktopDataManager::LoadAttachmentsFromBuffer(const void* buffer, std::size_t length)
{
    if (buffer == nullptr || length < kHeaderSize || !IsValidHeader(buffer))
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const EncryptedFileHeader header = EncryptedFileHeader::Read(bytes);
    ClearAttachments();
    if (header.attachmentAreaLength != 0) {
        // An area that runs past the buffer is damaged: dropped like one that
        // fails to parse.
        const bool inside = header.attachmentAreaLength > 0 &&
                            static_cast<std::size_t>(header.attachmentAreaLength) <= length - kHeaderSize;
        bool loaded = false;
        try {
            const std::size_t areaLength = static_cast<std::size_t>(header.attachmentAreaLength);
            loaded = inside && attachments.SetHeaderInfo(bytes + kHeaderSize, areaLength) == 1 &&
                     attachments.LoadMap(bytes + kHeaderSize, areaLength) == 1;
        } catch (const std::exception&) {
            loaded = false;
        }
        if (!loaded)
            ClearAttachments();
    }
    attachmentsLoaded = 1;
    return 1;
}

void DesktopDataManager::FollowSavedArea(std::int32_t newAreaLength)
{
    if (!attachmentsLoaded || newAreaLength <= 0 || !file.IsOpen())
        return;
    // The copies in memory stay when the new file cannot be taken: the
    // attachments then remain readable from where they are.
    AttachmentFile written;
    std::string error;
    DynamicDataMap header;
    StaticDataMap<AttachmentBlob> index;
    bool canonical = false;
    try {
        if (!written.Open(openPath, file.Descriptor(), error) ||
            !ReadAreaIndex(written, newAreaLength, header, index, canonical)) {
            if (!error.empty())
                Log(2, ("DesktopDataManager::Save - " + error).c_str());
            return;
        }
    } catch (const std::exception&) {
        return;
    }
    attachments.RemoveAll();
    attachmentIndex.RemoveAll();
    attachmentIndex.TakeRecords(index);
    attachmentFile = std::move(written);
    loadedAreaLength = newAreaLength;
    areaUnchanged = canonical;
}

void DesktopDataManager::ClearAttachments()
{
    attachments.Clear(true);
    attachmentIndex.RemoveAll();
    attachmentFile.Close();
    loadedAreaLength = 0;
    areaUnchanged = false;
    attachmentsLoaded = 0;
}

std::vector<xstring> DesktopDataManager::GetAttachmentKeys() const
{
    // Both maps are in map order and share no key.
    std::vector<xstring> keys;
    keys.reserve(attachments.size() + attachmentIndex.size());
    auto memory = attachments.begin();
    auto onFile = attachmentIndex.begin();
    while (memory != attachments.end() || onFile != attachmentIndex.end()) {
        if (onFile == attachmentIndex.end() ||
            (memory != attachments.end() && KeyLess()(memory->first, onFile->first)))
            keys.push_back((memory++)->first);
        else
            keys.push_back((onFile++)->first);
    }
    return keys;
}

int DesktopDataManager::FindBlob(const xstring& key, std::unique_ptr<unsigned char[]>& holder,
                                 const unsigned char*& blob, std::size_t& size) const
{
    blob = nullptr;
    size = 0;
    if (const DynamicMapRec* record = attachments.Find(key)) {
        blob = record->bytes.get();
        size = record->size > 0 ? static_cast<std::size_t>(record->size) : 0;
        return 1;
    }
    const AttachmentBlob* where = attachmentIndex.Find(key);
    if (where == nullptr)
        return 0;
    size = static_cast<std::size_t>(where->size);
    holder = std::make_unique_for_overwrite<unsigned char[]>(size != 0 ? size : 1);
    std::string error;
    if (!attachmentFile.Read(where->offset, holder.get(), size, error)) {
        Log(2, ("DesktopDataManager - cannot read attachment " + key + ": " + error).c_str());
        holder.reset();
        size = 0;
        return -1;
    }
    blob = holder.get();
    return 1;
}

bool DesktopDataManager::ReadAllAttachments()
{
    while (!attachmentIndex.empty()) {
        const auto first = attachmentIndex.begin();
        const xstring key = first->first;
        auto record = std::make_unique<DynamicMapRec>();
        record->size = first->second->size;
        if (record->size > 0) {
            record->bytes = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(record->size));
            std::string error;
            if (!attachmentFile.Read(first->second->offset, record->bytes.get(),
                                     static_cast<std::size_t>(record->size), error)) {
                Log(2, ("DesktopDataManager - cannot read attachment " + key + ": " + error).c_str());
                return false;
            }
        }
        attachments.Replace(key, std::move(record));
        attachmentIndex.Erase(key);
    }
    return true;
}

int DesktopDataManager::SetAttachment(const xstring& key, const void* bytes, std::size_t size,
                                      const void* descriptor, std::size_t descriptorSize)
{
    try {
        const xstring text = BeginsWith(key, "EFATTACH") ? GetAttachmentHeaderText() : GetHeaderText();
        unsigned char* enciphered = nullptr;
        std::size_t encipheredLength = 0;
        if (EncryptData(text, bytes, size, enciphered, encipheredLength) != 1)
            return 0;
        std::vector<unsigned char> blob(text.begin(), text.end());
        blob.push_back(0);
        if (encipheredLength != 0)
            blob.insert(blob.end(), enciphered, enciphered + encipheredLength);
        std::free(enciphered);
        if (attachments.SetData(key, blob) != 1)
            return 0;
        attachmentIndex.Erase(key);
        areaUnchanged = false;
        return dataMap.SetData(key, descriptor, descriptorSize) == 1 ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int DesktopDataManager::GetAttachment(const xstring& key, unsigned char*& bytes, std::size_t& size)
{
    bytes = nullptr;
    size = 0;
    std::unique_ptr<unsigned char[]> holder;
    const unsigned char* blob = nullptr;
    std::size_t blobSize = 0;
    if (FindBlob(key, holder, blob, blobSize) != 1 || blobSize == 0)
        return 0;
    // A blob without its NUL (a damaged area) has no header text: absent.
    const void* nul = std::memchr(blob, 0, blobSize);
    if (nul == nullptr)
        return 0;
    const std::size_t textLength = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - blob);
    const xstring text(reinterpret_cast<const char*>(blob), textLength);
    unsigned char* plain = nullptr;
    std::size_t plainLength = 0;
    if (DecryptData(text, blob + textLength + 1, blobSize - textLength - 1, plain, plainLength) != 1)
        return 0;
    bytes = plain;
    size = plainLength;
    return 1;
}

int DesktopDataManager::GetStoredAttachment(const xstring& key, unsigned char*& bytes, std::size_t& size)
{
    bytes = nullptr;
    size = 0;
    std::unique_ptr<unsigned char[]> holder;
    const unsigned char* blob = nullptr;
    std::size_t blobSize = 0;
    if (FindBlob(key, holder, blob, blobSize) != 1)
        return 0;
    auto* copy = static_cast<unsigned char*>(std::malloc(blobSize != 0 ? blobSize : 1));
    if (copy == nullptr)
        return 0;
    if (blobSize != 0)
        std::memcpy(copy, blob, blobSize);
    bytes = copy;
    size = blobSize;
    return 1;
}

int DesktopDataManager::DeleteAttachment(const xstring& key)
{
    const int fromStore = dataMap.DeleteData(key);
    const bool fromMemory = attachments.DeleteData(key) == 1;
    const bool fromFile = attachmentIndex.Erase(key);
    if (fromMemory || fromFile)
        areaUnchanged = false;
    return fromStore == 1 && (fromMemory || fromFile) ? 1 : 0;
}

void DesktopDataManager::DeleteAttachmentsByPrefix(const xstring& prefix)
{
    if (attachmentAreaLength == 0)
        return;
    const xstring upper = KeyedLayout::UpperKey(prefix);
    std::vector<xstring> keys;
    for (const auto& entry : dataMap)
        if (BeginsWith(entry.first, upper.c_str()))
            keys.push_back(entry.first);
    if (!keys.empty() && LoadAttachments() == 1) {
        bool deleted = false;
        for (const xstring& key : keys)
            deleted = DeleteAttachment(key) == 1 || deleted;
        if (deleted)
            Save(nullptr);
    }
    ClearAttachments();
}

void DesktopDataManager::DeleteAllAttachments()
{
    if (attachmentAreaLength == 0)
        return;
    ClearAttachments();
    Position pos;
    GetStartPosition(pos);
    xstring key;
    while (GetNextKey(pos, key) == 1) {
        for (const char* prefix : kAttachmentPrefixes) {
            if (BeginsWith(key, prefix)) {
                DeleteData(key);
                break;
            }
        }
    }
    attachmentAreaLength = 0;
}

}  // namespace Tax
