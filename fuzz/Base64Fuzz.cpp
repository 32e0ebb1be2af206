// Base64 text from outside (attachments, web replies) decoded, and the
// decoded bytes encoded and decoded again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/crypto/Base64Coder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tax::CBase64Coder coder;
    const bool wellFormed = coder.DecodeBytes(reinterpret_cast<const char*>(data), size);
    if (!wellFormed)
        return 0;
    Tax::CBase64Coder again;
    again.EncodeBytes(coder.GetDecoded(), coder.GetDecodedLength());
    Tax::CBase64Coder back;
    if (!back.DecodeText(again.GetEncoded()) || back.GetDecodedLength() != coder.GetDecodedLength() ||
        std::memcmp(back.GetDecoded(), coder.GetDecoded(), coder.GetDecodedLength()) != 0)
        __builtin_trap();
    return 0;
}
