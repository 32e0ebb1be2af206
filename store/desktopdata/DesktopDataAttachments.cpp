// The clear attachment area of DesktopDataManager: each attachment enciphered
// on its own, with a descriptor under the same key in the store.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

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

}  // namespace

int DesktopDataManager::LoadAttachments()
{
    if (!attachments.empty())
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
        const std::int64_t size = file.Size();
        if (size > 0 && file.Seek(0) == 0) {
            std::string whole(static_cast<std::size_t>(size), '\0');
            if (file.Read(whole.data(), whole.size()) == size)
                result = LoadAttachmentsFromBuffer(whole.data(), whole.size());
        }
    } catch (const std::exception&) {
        result = 0;
    }
    if (openedHere) {
        file.Close();
        isOpen = 0;
    }
    return result;
}

int DesktopDataManager::LoadAttachmentsFromBuffer(const void* buffer, std::size_t length)
{
    if (buffer == nullptr || length < kHeaderSize || !IsValidHeader(buffer))
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const EncryptedFileHeader header = EncryptedFileHeader::Read(bytes);
    attachments.Clear(true);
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

void DesktopDataManager::ClearAttachments()
{
    attachments.Clear(true);
    attachmentsLoaded = 0;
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
        return dataMap.SetData(key, descriptor, descriptorSize) == 1 ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int DesktopDataManager::GetAttachment(const xstring& key, unsigned char*& bytes, std::size_t& size)
{
    bytes = nullptr;
    size = 0;
    const DynamicMapRec* record = attachments.Find(key);
    if (record == nullptr || record->size <= 0 || !record->bytes)
        return 0;
    const unsigned char* blob = record->bytes.get();
    const std::size_t blobSize = static_cast<std::size_t>(record->size);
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
    const DynamicMapRec* record = attachments.Find(key);
    if (record == nullptr)
        return 0;
    const std::size_t blobSize = record->size > 0 ? static_cast<std::size_t>(record->size) : 0;
    auto* copy = static_cast<unsigned char*>(std::malloc(blobSize != 0 ? blobSize : 1));
    if (copy == nullptr)
        return 0;
    if (blobSize != 0)
        std::memcpy(copy, record->bytes.get(), blobSize);
    bytes = copy;
    size = blobSize;
    return 1;
}

int DesktopDataManager::DeleteAttachment(const xstring& key)
{
    const int fromStore = dataMap.DeleteData(key);
    const int fromArea = attachments.DeleteData(key);
    return fromStore == 1 && fromArea == 1 ? 1 : 0;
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
