#pragma once

#include <cstddef>
#include <map>

#include "foundation/strings/xstring.h"

namespace Tax {

// A text-to-text map stored as one flat block: for every entry in key order
// the key, a zero byte, the value, a zero byte; then one more zero byte.
// Keys are ordered byte-wise, case-sensitively.
class StringSerializerMap {
public:
    using Map = std::map<xstring, xstring>;

    // Bytes Serialize needs: per entry key length + 1 + value length + 1,
    // plus the final zero byte. An empty map needs 1.
    std::size_t GetDataSize() const;
    // Writes the block into a buffer of exactly GetDataSize() bytes.
    // Returns 1, or 0 (nothing beyond size written) for a null buffer, a size
    // that does not match, or an entry the block cannot hold (an empty key
    // would end the block early; a zero byte inside a text would split it).
    int Serialize(unsigned char* buffer, std::size_t size) const;
    // Empties the map and refills it from a block; a repeated key keeps its
    // last value. Returns 1, or 0 when a text runs past length without its
    // zero byte (the entries before it are kept).
    int Deserialize(const unsigned char* buffer, std::size_t length);

    // The value under key; empty when absent. Does not insert.
    xstring GetValue(const xstring& key) const;
    // The value under key, inserted empty when absent.
    xstring& operator[](const xstring& key);

    bool HasKey(const xstring& key) const;
    std::size_t GetCount() const;
    void Clear();
    const Map& GetMap() const;

private:
    Map m_map;
};

}  // namespace Tax
