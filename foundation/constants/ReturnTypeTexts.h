#pragma once

namespace Tax {

// Per return type 1 to 6, null for any other type; below the module host so
// the practice's records and client keys can use them.
// "1040", "1120S", "1120", "1065", "1041", "990".
const char* ReturnTypeName(int returnType);
// The choice of every return type where a list offers them one by one.
inline constexpr const char* kAllReturnTypes = "All Return Types";
// The return file's extension, no dot: "qa6", "qs6", "qc6", "qp6", "qe6",
// "qx6".
const char* ReturnFileExtension(int returnType);

}  // namespace Tax
