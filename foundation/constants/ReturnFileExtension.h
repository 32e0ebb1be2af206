#pragma once

namespace Tax {

// The return file's extension (no dot) of return types 1 to 6: "qa6" 1040,
// "qs6" 1120S, "qc6" 1120, "qp6" 1065, "qe6" 1041, "qx6" 990; null for any
// other type. Below the module host so the client keys can build paths.
const char* ReturnFileExtension(int returnType);

}  // namespace Tax
