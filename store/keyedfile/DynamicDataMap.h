#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/strings/xstring.h"
#include "store/keyedfile/StaticDataMap.h"

namespace Tax {

// A keyed store held in memory, parsed from and written to the plain keyed
// layout (version 20 when written). Keys are taken as given here, except
// that keys parsed from a layout are upper-cased.
//
// Sizes: a blob and a whole layout must each fit in a signed 32-bit count,
// since the layout's records are int32. Larger blobs are refused by SetData,
// and a map whose layout would not fit reports GetBufferSize 0.
class DynamicDataMap : public StaticDataMap<DynamicMapRec> {
public:
    DynamicDataMap() = default;
    ~DynamicDataMap() override = default;

    // Copies title, version and count from the layout's first 108 bytes and,
    // when the 16-bit length at offset 108 is not 0, the description at 110.
    // 1 when the title is accepted, 0 otherwise (the fields are copied
    // either way). 0 for a null layout or one shorter than 108 bytes.
    // The description is read only within length bytes.
    int SetHeaderInfo(const void* layout, std::size_t length);

    // Parses keys and blobs of a layout whose header SetHeaderInfo has just
    // read. 1 loaded; 0 bad, and the map is then cleared with its blobs.
    // Every offset, size and length is checked against length.
    int LoadMap(const void* layout, std::size_t length);

    // Writes the 111 + description-length header bytes. 1, or 0 on failure
    // (a description too long for its 16-bit length field).
    int WriteHeader(void* buffer);
    // Writes the whole layout into a buffer of GetBufferSize bytes.
    // 1 written; 0 the map cannot be represented (GetBufferSize is 0);
    // -2 the count of keys changed while writing.
    int WriteMap(void* buffer);

    // 111 + the description's length.
    std::size_t GetHeaderSize() const;
    // Bytes WriteMap writes; 0 when the layout would exceed 2^31 - 1 bytes
    // or the description exceeds 65534 bytes.
    std::size_t GetBufferSize() const;

    // Drops all blobs when freeBlobs is set; the header and the description
    // are zeroed in every case.
    void Clear(bool freeBlobs);

    // Stores a copy of size bytes under key, replacing any blob there.
    // 1 stored; 0 for a size above 2^31 - 1, null bytes with a size, or when
    // memory runs out.
    int SetData(const xstring& key, const void* bytes, std::size_t size);
    int SetData(const xstring& key, const std::vector<unsigned char>& bytes);

    // Copies the whole blob into buffer, which must hold GetSize(key) bytes.
    // 1 found and copied; 0 absent.
    int GetData(const xstring& key, void* buffer) const;
    // Assigns the blob to out. 1 found; 0 absent (out left alone).
    int GetData(const xstring& key, std::vector<unsigned char>& out) const;

    // 1 when the key existed and was removed; 0 otherwise.
    int DeleteData(const xstring& key);
    // Blob size; 0 when absent.
    std::int32_t GetSize(const xstring& key) const;
};

}  // namespace Tax
