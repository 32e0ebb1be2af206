// A state module as the state-download service delivers it: the module's
// calculation library and data file in one package. The package is checked
// against the size and SHA-256 the service named, its files are installed
// under the names the module host expects in the program folder, and the
// module is marked installed, so the host loads it with the next return of
// its type. Nothing in it is ever run as a program.
//
// Layout: the line "QUORIN-STATE-MODULE 1\n", then per file a line with its
// name, a line with its size in decimal and that many bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Updates {

struct PackageFile {
    std::string name;
    std::string bytes;
};

inline constexpr const char* kPackageMagic = "QUORIN-STATE-MODULE 1\n";

// False (with the reason) for anything but a well-formed package of at most
// eight files, each named by a plain file name.
bool ParseStatePackage(std::string_view bytes, std::vector<PackageFile>& files, std::string& reason);
std::string BuildStatePackage(const std::vector<PackageFile>& files);

// Lower-case hexadecimal SHA-256.
std::string Sha256Hex(std::string_view bytes);

// Checks the downloaded bytes (size and SHA-256 as named) and installs the
// state module `code` of the return type (type text such as "1040") into
// `programDirectory` (ending in '/'): exactly the files
// "<prefix>_<code>RULE.so" and "<prefix>_<code>.DAT" (names compared without
// regard to case; the folder part of a name is dropped), written through the
// safe replacement with mode 0644, then "PrepModules"/<code> = 1 and, when
// given, the version in the module information file. False with the reason
// when anything does not match; nothing is installed then.
bool InstallStatePackage(std::string_view bytes, std::uint64_t expectedSize, const std::string& expectedSha256,
                         const std::string& typeName, const std::string& code, const std::string& version,
                         const std::string& programDirectory, std::string& reason);

}  // namespace Updates
