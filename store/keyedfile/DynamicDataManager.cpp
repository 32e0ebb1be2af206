#include "store/keyedfile/DynamicDataManager.h"

#include <exception>
#include <memory>

#include "foundation/log/ILogger.h"

namespace Tax {

using KeyedLayout::UpperKey;

DynamicDataManager::DynamicDataManager() = default;

DynamicDataManager::~DynamicDataManager()
{
    dataMap.Clear(true);
}

int DynamicDataManager::LoadAttachments()
{
    return 0;
}

int DynamicDataManager::LoadAttachmentsFromBuffer(const void* /*buffer*/, std::size_t /*length*/)
{
    return 0;
}

void DynamicDataManager::ClearAttachments() {}

int DynamicDataManager::SetAttachment(const xstring& /*key*/, const void* /*bytes*/, std::size_t /*size*/,
                                      const void* /*descriptor*/, std::size_t /*descriptorSize*/)
{
    return 0;
}

int DynamicDataManager::GetAttachment(const xstring& /*key*/, unsigned char*& bytes, std::size_t& size)
{
    bytes = nullptr;
    size = 0;
    return 0;
}

int DynamicDataManager::GetStoredAttachment(const xstring& /*key*/, unsigned char*& bytes, std::size_t& size)
{
    bytes = nullptr;
    size = 0;
    return 0;
}

int DynamicDataManager::DeleteAttachment(const xstring& /*key*/)
{
    return 0;
}

void DynamicDataManager::DeleteAttachmentsByPrefix(const xstring& /*prefix*/) {}

void DynamicDataManager::DeleteAllAttachments() {}

int DynamicDataManager::LoadFromBuffer(const void* /*buffer*/, std::size_t /*length*/)
{
    return 0;
}

int DynamicDataManager::SaveToBuffer(unsigned char*& buffer, std::size_t& length)
{
    buffer = nullptr;
    length = 0;
    return 0;
}

int DynamicDataManager::SaveDataToPtr(void* buffer)
{
    try {
        const std::size_t size = dataMap.GetBufferSize();
        if (dataMap.WriteMap(buffer) == 1)
            return static_cast<int>(size);
        return 0;
    } catch (const std::exception&) {
        Log(2, "EXCEPTION: DynamicDataManager::SaveDataToPtr() failed");
        return 0;
    }
}

int DynamicDataManager::CanWrite()
{
    return 1;
}

int DynamicDataManager::SetData(const xstring& key, const void* bytes, std::size_t size)
{
    return dataMap.SetData(UpperKey(key), bytes, size);
}

int DynamicDataManager::SetData(const xstring& key, const std::vector<unsigned char>& bytes)
{
    return dataMap.SetData(UpperKey(key), bytes);
}

int DynamicDataManager::SetData(const xstring& key, std::int32_t value)
{
    unsigned char bytes[4];
    KeyedLayout::WriteInt32(bytes, value);
    return dataMap.SetData(UpperKey(key), bytes, sizeof bytes);
}

int DynamicDataManager::SetData(const xstring& key, const xstring& text)
{
    return dataMap.SetData(UpperKey(key), text.c_str(), text.size() + 1);
}

int DynamicDataManager::GetData(const xstring& key, void* buffer) const
{
    return dataMap.GetData(UpperKey(key), buffer);
}

int DynamicDataManager::GetData(const xstring& key, std::vector<unsigned char>& out) const
{
    out.clear();
    return dataMap.GetData(UpperKey(key), out);
}

int DynamicDataManager::GetString(const xstring& key, xstring& text) const
{
    const DynamicMapRec* record = dataMap.Find(UpperKey(key));
    if (!record || record->size <= 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(record->bytes.get());
    if (bytes[record->size - 1] != '\0') {
        const xstring line = "Invalid use of DynamicDataManager::GetString.  The value for key " + key +
                             " is not null terminated";
        Log(2, line.c_str());
        return 0;
    }
    text = bytes;
    return 1;
}

std::int32_t DynamicDataManager::GetDataSize(const xstring& key) const
{
    return dataMap.GetSize(UpperKey(key));
}

bool DynamicDataManager::KeyExists(const xstring& key) const
{
    return dataMap.Contains(UpperKey(key));
}

int DynamicDataManager::DeleteData(const xstring& key)
{
    return dataMap.DeleteData(UpperKey(key));
}

void DynamicDataManager::GetStartPosition(Position& pos) const
{
    pos = dataMap.begin();
}

int DynamicDataManager::GetNextKey(Position& pos, xstring& key) const
{
    if (pos == dataMap.end()) {
        key.clear();
        return 0;
    }
    key = pos->first;
    ++pos;
    return 1;
}

int DynamicDataManager::GetCount() const
{
    return static_cast<int>(dataMap.size());
}

}  // namespace Tax
