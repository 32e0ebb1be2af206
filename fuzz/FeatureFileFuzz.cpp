// A feature-switch document as a federal calculation library carries it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/strings/xstring.h"
#include "fuzz/FuzzSupport.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "modules/features/FeatureSwitchTable.h"

// Parses the bytes as one document into a table made new for each input, so no switch carries
// over. The table is not inspected; only a crash or sanitizer report fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::PrivateFolder();
    FeatureSwitchTable table;
    ParseDisabledFeatures(table, Tax::xstring(std::string(reinterpret_cast<const char*>(data), size)),
                          Tax::xstring("1040"));
    return 0;
}
