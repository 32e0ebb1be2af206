/*
 * Builds the fixed header that goes in front of an uploaded PDF and joins the two into one request
 * body. The constructor writes its fields over an array that starts as zeros, so gaps and text
 * tails need no writing of their own.
 */
#include "imports/pdfconvert/ConvertUploadHeader.h"

#include <algorithm>
#include <cstdint>

namespace ImportModel {

namespace {

void PutInt32(unsigned char* at, std::int32_t value)
{
    // Shifting the unsigned form keeps the sign out of it; the low byte goes first, so -1 becomes
    // four FF bytes.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

void PutText(unsigned char* at, std::size_t fieldSize, std::string_view text)
{
    // One byte is held back for the zero, so fieldSize must be at least 1.
    const std::size_t kept = std::min(text.size(), fieldSize - 1);
    std::copy_n(text.begin(), kept, at);
    at[kept] = 0;
}

}  // namespace

ConvertUploadHeader::ConvertUploadHeader(std::string_view sourceSoftware)
{
    PutText(bytes_.data() + kNameOffset, kNameSize,
            sourceSoftware == kUnknownSoftware ? "1040_TEMPLATE6" : "TEMPLATE_NAMED6");
    PutInt32(bytes_.data() + 16, -1);
    PutInt32(bytes_.data() + 20, -1);
    PutInt32(bytes_.data() + 24, 0);
    bytes_[28] = 0;
    PutText(bytes_.data() + kSoftwareOffset, kSoftwareSize, sourceSoftware);
}

std::string ConvertUploadHeader::Body(std::string_view fileBytes) const
{
    std::string body;
    body.reserve(kSize + fileBytes.size());
    body.append(reinterpret_cast<const char*>(bytes_.data()), kSize);
    body.append(fileBytes);
    return body;
}

}  // namespace ImportModel
