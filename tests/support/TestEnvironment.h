#pragma once

#include <filesystem>

namespace TestSupport {

// Private folder of this test process, created before the first test and
// removed after the last; HOME and the XDG folders point inside it.
const std::filesystem::path& ProcessTempRoot();

// A fresh empty folder under ProcessTempRoot(), unique per call.
std::filesystem::path MakeTempDir(const char* hint = "t");

}  // namespace TestSupport
