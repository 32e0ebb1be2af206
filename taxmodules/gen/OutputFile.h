#pragma once

#include <string>
#include <string_view>

namespace TaxModulesGen {

// Writes a generated file so that a failed build step never leaves a damaged
// or half-written output behind (platform::ReplaceFile). The error names the
// file and the system's reason.
class OutputFile {
public:
    static bool Write(const std::string& path, std::string_view bytes, std::string& error);
    // The whole file; false (error set) when it cannot be read.
    static bool Read(const std::string& path, std::string& bytes, std::string& error);
};

}  // namespace TaxModulesGen
