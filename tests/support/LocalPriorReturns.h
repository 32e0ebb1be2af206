// Last year's returns of the local services' practice, written through the
// stand-in 1040 modules as a 2015 return is kept: Pat Quill, single, and
// Ray and Dana Stone, married filing jointly, with California attached.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/LocalServices.h"

namespace TestSupport {

// The two returns, made with the modules of programFolder (the program's
// folder, which holds 1040_FEDRULE.so and 1040_CARULE.so); none, with the
// reason, when the modules cannot be loaded. Each is also written to
// `folder` (when given) as "<Last>.qa5", for the import from this computer.
std::vector<LocalPriorReturn> MakeLocalPriorReturns(const std::filesystem::path& programFolder,
                                                    const std::filesystem::path& folder, std::string& error);

}  // namespace TestSupport
