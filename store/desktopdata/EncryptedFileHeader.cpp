#include "store/desktopdata/EncryptedFileHeader.h"

#include <algorithm>
#include <cstring>

#include "store/keyedfile/KeyedLayout.h"

namespace Tax {

namespace {
constexpr std::size_t kPlainSizeOffset = 80;
constexpr std::size_t kChecksumOffset = 84;
constexpr std::size_t kAreaLengthOffset = 88;
}  // namespace

EncryptedFileHeader EncryptedFileHeader::WithText(const xstring& text)
{
    EncryptedFileHeader header;
    std::memcpy(header.headerText, text.data(), std::min(text.size(), kTextSize - 1));
    return header;
}

EncryptedFileHeader EncryptedFileHeader::Read(const void* bytes)
{
    const auto* in = static_cast<const unsigned char*>(bytes);
    EncryptedFileHeader header;
    std::memcpy(header.headerText, in, kTextSize);
    header.plainSize = KeyedLayout::ReadInt32(in + kPlainSizeOffset);
    header.checksum = KeyedLayout::ReadInt32(in + kChecksumOffset);
    header.attachmentAreaLength = KeyedLayout::ReadInt32(in + kAreaLengthOffset);
    return header;
}

void EncryptedFileHeader::Write(void* bytes) const
{
    auto* out = static_cast<unsigned char*>(bytes);
    std::memcpy(out, headerText, kTextSize);
    KeyedLayout::WriteInt32(out + kPlainSizeOffset, plainSize);
    KeyedLayout::WriteInt32(out + kChecksumOffset, checksum);
    KeyedLayout::WriteInt32(out + kAreaLengthOffset, attachmentAreaLength);
}

xstring EncryptedFileHeader::Text() const
{
    const void* nul = std::memchr(headerText, 0, kTextSize);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - headerText) : kTextSize;
    return xstring(headerText, length);
}

bool EncryptedFileHeader::TextBeginsWith(const xstring& prefix) const
{
    return !prefix.empty() && prefix.size() <= kTextSize &&
           std::memcmp(headerText, prefix.data(), prefix.size()) == 0;
}

}  // namespace Tax
