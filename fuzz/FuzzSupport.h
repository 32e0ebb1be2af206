// What every fuzz target shares: a private folder for the files a parser
// reads, and the settings and INI folders pointed into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace FuzzSupport {

// A fresh folder (mode 0700) made on the first call and removed when the
// process ends. HOME, XDG_CONFIG_HOME and TMPDIR point into it, as do the
// settings root and the INI folder, so a target never touches the user's
// own files. No prompt handler is installed: a message box answers its
// default button (batch use).
const std::filesystem::path& PrivateFolder();

// Writes the bytes to name inside PrivateFolder() and returns the path.
std::filesystem::path WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// How often part occurs in text, overlapping occurrences counted.
std::size_t CountOf(std::string_view text, std::string_view part);

}  // namespace FuzzSupport
