#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace KeyedTest {

using Bytes = std::vector<unsigned char>;

// Builds layouts by hand, piece by piece, so expected bytes never come from
// the writer under test.
inline void Append(Bytes& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

inline void Append(Bytes& out, std::initializer_list<unsigned char> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

inline void AppendZeros(Bytes& out, std::size_t count)
{
    out.insert(out.end(), count, 0);
}

inline void AppendInt32(Bytes& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    Append(out, {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                 static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)});
}

inline void PutInt32(Bytes& out, std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.at(at + i) = static_cast<unsigned char>(bits >> (8 * i));
}

// title padded with NULs to 100 bytes, then version and count.
inline Bytes Header(std::string_view title, std::int32_t version, std::int32_t count)
{
    Bytes out;
    Append(out, title);
    AppendZeros(out, 100 - title.size());
    AppendInt32(out, version);
    AppendInt32(out, count);
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline constexpr std::string_view kTitle = "QuoRIN Data File, QuoRIN,Inc.";
inline constexpr std::string_view kOldTitle = "QuoRIN Data File, by Tallowmere,Inc.";

}  // namespace KeyedTest
