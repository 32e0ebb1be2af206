#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/strings/xstring.h"
#include "store/keyedfile/DynamicDataMap.h"

namespace Tax {

// The in-memory keyed store on which the file-backed managers are built.
// Every key is upper-cased before it is stored, looked up or deleted.
//
// The file managers override the attachment operations, the envelope
// operations and the two header operations, which are pure here.
//
// Buffers handed back through out parameters (SaveToBuffer, GetAttachment,
// GetStoredAttachment) are allocated with malloc and released by the caller
// with free.
class DynamicDataManager {
public:
    // Enumeration cursor for GetStartPosition / GetNextKey.
    using Position = DynamicDataMap::const_iterator;

    DynamicDataManager();
    DynamicDataManager(const DynamicDataManager&) = delete;
    DynamicDataManager& operator=(const DynamicDataManager&) = delete;

    // Frees the map.
    virtual ~DynamicDataManager();

    // The attachment area. Here: 0 / nothing.
    virtual int LoadAttachments();
    virtual int LoadAttachmentsFromBuffer(const void* buffer, std::size_t length);
    virtual void ClearAttachments();
    virtual int SetAttachment(const xstring& key, const void* bytes, std::size_t size, const void* descriptor,
                              std::size_t descriptorSize);
    virtual int GetAttachment(const xstring& key, unsigned char*& bytes, std::size_t& size);
    virtual int GetStoredAttachment(const xstring& key, unsigned char*& bytes, std::size_t& size);
    virtual int DeleteAttachment(const xstring& key);
    virtual void DeleteAttachmentsByPrefix(const xstring& prefix);
    virtual void DeleteAllAttachments();

    // The enciphered envelope, which the file managers supply. Here there is
    // no envelope: LoadFromBuffer returns 0 and SaveToBuffer returns 0 with
    // the outputs null and 0.
    virtual int LoadFromBuffer(const void* buffer, std::size_t length);
    virtual int SaveToBuffer(unsigned char*& buffer, std::size_t& length);

    // Writes the plain layout into buffer, which must hold GetBufferSize()
    // bytes. GetBufferSize() on success; 0 otherwise.
    virtual int SaveDataToPtr(void* buffer);
    // Whether the store may be written: 1 in every class.
    virtual int CanWrite();
    // 1 when the 92-byte file header is acceptable to this manager.
    virtual int IsValidHeader(const void* header) = 0;
    // The header text this manager writes.
    virtual xstring GetHeaderText() = 0;

    // 1 stored; 0 refused (see DynamicDataMap::SetData).
    int SetData(const xstring& key, const void* bytes, std::size_t size);
    int SetData(const xstring& key, const std::vector<unsigned char>& bytes);
    // The value's 4 bytes, little-endian.
    int SetData(const xstring& key, std::int32_t value);
    // The text with its terminating NUL.
    int SetData(const xstring& key, const xstring& text);
    // Without these a string literal would pick the int32 or vector form.
    int SetData(const xstring& key, const char* text) { return SetData(key, xstring(text)); }

    // Copies the blob into buffer, which must hold GetDataSize(key) bytes.
    // 1 found and copied; 0 absent.
    int GetData(const xstring& key, void* buffer) const;
    // out is cleared first. 1 found; 0 absent.
    int GetData(const xstring& key, std::vector<unsigned char>& out) const;
    // 1 and text set when the blob ends with a NUL; 0 otherwise (logged when
    // the blob exists but has no NUL at its end).
    int GetString(const xstring& key, xstring& text) const;
    // Blob size; 0 when absent.
    std::int32_t GetDataSize(const xstring& key) const;
    bool KeyExists(const xstring& key) const;
    // 1 removed; 0 absent.
    int DeleteData(const xstring& key);

    // Keys in map order. GetNextKey moves pos past the key it returns, so the
    // caller may delete that key and carry on. 0 and an empty key at the end.
    void GetStartPosition(Position& pos) const;
    int GetNextKey(Position& pos, xstring& key) const;
    int GetCount() const;

    // The store itself, for the layout operations (SetHeaderInfo, LoadMap,
    // WriteMap, GetBufferSize, Clear).
    DynamicDataMap& GetMap() { return dataMap; }
    const DynamicDataMap& GetMap() const { return dataMap; }

protected:
    DynamicDataMap dataMap;
    // Length of the clear attachment area in the file as last read or
    // written; kept by the file managers, 0 here.
    std::int32_t attachmentAreaLength = 0;
};

}  // namespace Tax
