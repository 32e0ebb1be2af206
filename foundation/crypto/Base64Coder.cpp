#include "foundation/crypto/Base64Coder.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Tax {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kNotBase64 = 254;
constexpr unsigned char kPadding = 255;
constexpr std::size_t kBufferStep = 4096;

// Characters with bit 7 set decode like their 7-bit counterparts: texts that
// passed through a high-bit-setting channel still decode.
constexpr std::array<unsigned char, 256> BuildDecodingTable()
{
    std::array<unsigned char, 256> table{};
    for (auto& entry : table)
        entry = kNotBase64;
    for (unsigned char value = 0; value < 64; ++value) {
        const auto c = static_cast<unsigned char>(kAlphabet[value]);
        table[c] = value;
        table[c + 128u] = value;
    }
    table['='] = kPadding;
    table['=' + 128u] = kPadding;
    return table;
}

// Built at compile time, so the shared table needs no lock.
constexpr std::array<unsigned char, 256> kDecodingTable = BuildDecodingTable();

// Replaces *buffer by a zeroed one of ((n / 4096) + 1) * 4096 bytes when n
// (plus the terminating zero) does not fit; otherwise zeroes what is there.
template <typename T>
void ReserveZeroed(T*& buffer, std::size_t& capacity, std::size_t n)
{
    if (n >= capacity) {
        if (n > static_cast<std::size_t>(-1) - kBufferStep)
            throw std::bad_alloc();
        const std::size_t size = (n / kBufferStep + 1) * kBufferStep;
        void* fresh = std::calloc(size, 1);
        if (!fresh)
            throw std::bad_alloc();
        std::free(buffer);
        buffer = static_cast<T*>(fresh);
        capacity = size;
        return;
    }
    std::memset(buffer, 0, capacity);
}

}  // namespace

CBase64Coder::~CBase64Coder()
{
    std::free(m_decoded);
    std::free(m_encoded);
}

void CBase64Coder::EncodeText(const char* text)
{
    if (!text)
        return;
    EncodeBytes(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

void CBase64Coder::EncodeBytes(const unsigned char* data, std::size_t length)
{
    if (!data)
        length = 0;
    LoadDecoded(data, length);
    // Twice the input always holds the four-for-three output and its zero.
    if (length > static_cast<std::size_t>(-1) / 2 - kBufferStep)
        throw std::bad_alloc();
    ReserveEncoded(2 * length);
    std::size_t pos = 0;
    for (; pos + 3 <= length; pos += 3)
        EncodeGroup(m_decoded + pos, 3);
    if (pos < length)
        EncodeGroup(m_decoded + pos, length - pos);
}

bool CBase64Coder::DecodeText(const char* text)
{
    if (!text)
        return true;
    return DecodeBytes(text, std::strlen(text));
}

bool CBase64Coder::DecodeBytes(const char* data, std::size_t length)
{
    if (!data)
        length = 0;
    LoadEncoded(data, length);
    // Room for three bytes per started group of four.
    ReserveDecoded(length / 4 * 3 + 3);

    const auto* chars = reinterpret_cast<const unsigned char*>(m_encoded);
    const std::size_t count = m_encodedLength;
    bool valid = count % 4 != 1;
    bool paddingSeen = false;
    for (std::size_t pos = 0; pos < count; pos += 4) {
        unsigned char values[4] = {kPadding, kPadding, kPadding, kPadding};
        for (std::size_t i = 0; i < 4 && pos + i < count; ++i)
            values[i] = kDecodingTable[chars[pos + i]];

        const bool lastGroup = pos + 4 >= count;
        for (std::size_t i = 0; i < 4; ++i) {
            if (values[i] == kNotBase64)
                valid = false;
            else if (values[i] == kPadding)
                paddingSeen = true;
            else if (paddingSeen)
                valid = false;  // data after padding
        }
        if (values[0] == kPadding || values[1] == kPadding || (!lastGroup && paddingSeen))
            valid = false;
        DecodeGroup(values);
    }
    return valid;
}

const unsigned char* CBase64Coder::GetDecoded() const
{
    return m_decoded;
}

const char* CBase64Coder::GetEncoded() const
{
    return m_encoded;
}

std::size_t CBase64Coder::GetDecodedLength() const
{
    return m_decodedLength;
}

std::size_t CBase64Coder::GetEncodedLength() const
{
    return m_encodedLength;
}

void CBase64Coder::ReserveEncoded(std::size_t n)
{
    ReserveZeroed(m_encoded, m_encodedCapacity, n);
    m_encodedLength = 0;
}

void CBase64Coder::ReserveDecoded(std::size_t n)
{
    ReserveZeroed(m_decoded, m_decodedCapacity, n);
    m_decodedLength = 0;
}

void CBase64Coder::LoadEncoded(const char* data, std::size_t length)
{
    ReserveEncoded(length);
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (!IsSkippedChar(c))
            m_encoded[m_encodedLength++] = static_cast<char>(c);
    }
}

void CBase64Coder::LoadDecoded(const unsigned char* data, std::size_t length)
{
    ReserveDecoded(length);
    if (length)
        std::memcpy(m_decoded, data, length);
    m_decodedLength = length;
}

void CBase64Coder::EncodeGroup(const unsigned char* bytes, std::size_t count)
{
    unsigned char group[3] = {0, 0, 0};
    std::memcpy(group, bytes, count < 3 ? count : 3);
    unsigned char values[4];
    SplitGroup(group, values);
    char* out = m_encoded + m_encodedLength;
    for (int i = 0; i < 4; ++i)
        out[i] = kAlphabet[values[i]];
    if (count == 1) {
        out[2] = '=';
        out[3] = '=';
    } else if (count == 2) {
        out[3] = '=';
    }
    m_encodedLength += 4;
}

void CBase64Coder::DecodeGroup(const unsigned char* values)
{
    std::size_t yielded = 3;
    if (values[2] == kPadding && values[3] == kPadding)
        yielded = 1;
    else if (values[3] == kPadding)
        yielded = 2;
    unsigned char bytes[3];
    JoinGroup(values, bytes);
    std::memcpy(m_decoded + m_decodedLength, bytes, yielded);
    m_decodedLength += yielded;
}

void CBase64Coder::SplitGroup(const unsigned char* bytes, unsigned char* values) const
{
    values[0] = static_cast<unsigned char>(bytes[0] >> 2);
    values[1] = static_cast<unsigned char>(((bytes[0] & 0x03) << 4) | (bytes[1] >> 4));
    values[2] = static_cast<unsigned char>(((bytes[1] & 0x0F) << 2) | (bytes[2] >> 6));
    values[3] = static_cast<unsigned char>(bytes[2] & 0x3F);
}

void CBase64Coder::JoinGroup(const unsigned char* values, unsigned char* bytes) const
{
    const unsigned v0 = values[0] & 0x3Fu;
    const unsigned v1 = values[1] & 0x3Fu;
    const unsigned v2 = values[2] & 0x3Fu;
    const unsigned v3 = values[3] & 0x3Fu;
    bytes[0] = static_cast<unsigned char>((v0 << 2) | (v1 >> 4));
    bytes[1] = static_cast<unsigned char>(((v1 & 0x0F) << 4) | (v2 >> 2));
    bytes[2] = static_cast<unsigned char>(((v2 & 0x03) << 6) | v3);
}

bool CBase64Coder::IsSkippedChar(unsigned char c) const
{
    return (c >= 7 && c <= 13) || c == 32;
}

}  // namespace Tax
