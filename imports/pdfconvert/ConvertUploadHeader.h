// The fixed 296-byte header the conversion service expects in front of the
// uploaded PDF's bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ImportModel {

// Little-endian, no padding:
//   0  16  request name, zero-terminated: "TEMPLATE_NAMED6", or
//          "1040_TEMPLATE6" for the source software "NOT_SET"
//   16  4  -1    20  4  -1    24  4  0    28  1  0
//   29 260 source software, zero-terminated (at most 259 bytes kept)
//   289 7  unused
// Bytes after a text's terminating zero and the unused ones are zero.
class ConvertUploadHeader {
public:
    static constexpr std::size_t kSize = 296;
    static constexpr std::size_t kNameOffset = 0;
    static constexpr std::size_t kNameSize = 16;
    static constexpr std::size_t kSoftwareOffset = 29;
    static constexpr std::size_t kSoftwareSize = 260;

    // The source software the pickers send when the user did not know it.
    static constexpr std::string_view kUnknownSoftware = "NOT_SET";

    // A longer source software is cut to 259 bytes, so its terminating zero
    // always stays inside its field.
    explicit ConvertUploadHeader(std::string_view sourceSoftware);

    const std::array<unsigned char, kSize>& Bytes() const { return bytes_; }
    // The request body: the header, then the file's bytes.
    std::string Body(std::string_view fileBytes) const;

private:
    std::array<unsigned char, kSize> bytes_{};
};

}  // namespace ImportModel
