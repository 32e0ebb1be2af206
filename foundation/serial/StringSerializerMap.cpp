#include "foundation/serial/StringSerializerMap.h"

#include <cstring>
#include <utility>

#include "foundation/log/ILogger.h"

namespace Tax {

std::size_t StringSerializerMap::GetDataSize() const
{
    std::size_t size = 0;
    try {
        for (const auto& [key, value] : m_map)
            size += key.size() + 1 + value.size() + 1;
        size += 1;
    } catch (...) {
        Log(2, "Error in StringSerializerMap::GetDataSize");
    }
    return size;
}

int StringSerializerMap::Serialize(unsigned char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    try {
        if (size != GetDataSize())
            return 0;
        for (const auto& [key, value] : m_map) {
            if (key.empty() || key.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
                Log(2, "Error in StringSerializerMap::Serialize");
                return 0;
            }
        }
        std::size_t p = 0;
        for (const auto& [key, value] : m_map) {
            std::memcpy(buffer + p, key.data(), key.size());
            p += key.size();
            buffer[p++] = 0;
            std::memcpy(buffer + p, value.data(), value.size());
            p += value.size();
            buffer[p++] = 0;
        }
        buffer[p] = 0;
        return 1;
    } catch (...) {
        Log(2, "Error in StringSerializerMap::Serialize");
        return 0;
    }
}

namespace {

// The zero-terminated text at p, bounded by length; false when its zero
// byte is missing.
bool TakeText(const unsigned char* buffer, std::size_t length, std::size_t& p, xstring& text)
{
    const void* zero = std::memchr(buffer + p, 0, length - p);
    if (!zero)
        return false;
    const auto end = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - buffer);
    text.assign(reinterpret_cast<const char*>(buffer + p), end - p);
    p = end + 1;
    return true;
}

}  // namespace

int StringSerializerMap::Deserialize(const unsigned char* buffer, std::size_t length)
{
    try {
        m_map.clear();
        if (!buffer)
            return length == 0 ? 1 : 0;
        std::size_t p = 0;
        while (p < length && buffer[p] != 0) {
            xstring key;
            xstring value;
            if (!TakeText(buffer, length, p, key) || p >= length || !TakeText(buffer, length, p, value)) {
                Log(2, "Error in StringSerializerMap::Deserialize");
                return 0;
            }
            m_map[key] = std::move(value);
        }
        return 1;
    } catch (...) {
        Log(2, "Error in StringSerializerMap::Deserialize");
        return 0;
    }
}

xstring StringSerializerMap::GetValue(const xstring& key) const
{
    const auto found = m_map.find(key);
    return found == m_map.end() ? xstring() : found->second;
}

xstring& StringSerializerMap::operator[](const xstring& key)
{
    return m_map[key];
}

bool StringSerializerMap::HasKey(const xstring& key) const
{
    return m_map.find(key) != m_map.end();
}

std::size_t StringSerializerMap::GetCount() const
{
    return m_map.size();
}

void StringSerializerMap::Clear()
{
    m_map.clear();
}

const StringSerializerMap::Map& StringSerializerMap::GetMap() const
{
    return m_map;
}

}  // namespace Tax
