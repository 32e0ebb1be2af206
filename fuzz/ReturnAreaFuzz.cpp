// The attachment area of a return file read from disk, where only its index
// is read at first and each attachment when asked for, against the same
// bytes read from memory; and the index read from every short prefix of a
// layout against the whole layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/strings/xstring.h"
#include "fuzz/FuzzSupport.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/keyedfile/DynamicDataMap.h"
#include "store/keyedfile/KeyedLayout.h"

namespace {

std::string Stored(Tax::DesktopDataManager& store, const Tax::xstring& key, int& found)
{
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    found = store.GetStoredAttachment(key, bytes, size);
    std::string out(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return out;
}

// A prefix either asks for more or reads the index as the whole layout does.
void CheckPrefixes(const std::uint8_t* data, std::size_t size)
{
    Tax::DynamicDataMap header;
    header.SetHeaderInfo(data, size);
    std::vector<Tax::KeyedLayout::IndexEntry> whole;
    const auto status =
        Tax::KeyedLayout::ReadIndex(data, size, size, header.GetVersion(), header.GetCount(), whole);
    for (std::size_t available = 0; available < size; available += 1 + available / 8) {
        std::vector<Tax::KeyedLayout::IndexEntry> part;
        const auto partStatus =
            Tax::KeyedLayout::ReadIndex(data, available, size, header.GetVersion(), header.GetCount(), part);
        if (partStatus == Tax::KeyedLayout::IndexStatus::NeedMore)
            continue;
        if (partStatus != status || part.size() != whole.size())
            __builtin_trap();
        for (std::size_t i = 0; i < part.size(); ++i)
            if (part[i].key != whole[i].key || part[i].offset != whole[i].offset || part[i].size != whole[i].size)
                __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckPrefixes(data, size);

    const std::string path = FuzzSupport::WriteInput("area.qa6", data, size).string();
    Tax::DesktopDataManager fromFile;
    if (fromFile.Retarget(path) != 1)
        return 0;
    Tax::DesktopDataManager fromMemory;
    const int loaded = fromFile.LoadAttachments();
    if (loaded != fromMemory.LoadAttachmentsFromBuffer(data, size))
        __builtin_trap();
    if (loaded != 1)
        return 0;
    const std::vector<Tax::xstring> keys = fromFile.GetAttachmentKeys();
    if (keys != fromMemory.GetAttachmentKeys())
        __builtin_trap();
    for (std::size_t i = 0; i < keys.size() && i < 16; ++i) {
        int foundOnFile = 0;
        int foundInMemory = 0;
        if (Stored(fromFile, keys[i], foundOnFile) != Stored(fromMemory, keys[i], foundInMemory) ||
            foundOnFile != foundInMemory)
            __builtin_trap();
        unsigned char* bytes = nullptr;
        std::size_t length = 0;
        if (fromFile.GetAttachment(keys[i], bytes, length) == 1)
            std::free(bytes);
    }
    return 0;
}
