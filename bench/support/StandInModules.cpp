#include "bench/support/StandInModules.h"

#include <stdlib.h>

#include "platform/core/Folders.h"

namespace Bench {

std::string UseStandIn1040Modules(const std::filesystem::path& source, std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    if (!fs::exists(source / "1040_FEDRULE.so"))
        return "the stand-in 1040 modules are not built in " + source.string();
    char pattern[] = "/tmp/quorin-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return "no temporary folder";
    folder = pattern;
    for (const auto& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("1040_", 0) == 0)
            fs::copy_file(entry.path(), folder / name);
    }
    platform::SetProgramDirectory(folder.string());
    return {};
}

}  // namespace Bench
