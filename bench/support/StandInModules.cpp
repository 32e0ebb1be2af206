/*
 * Gives the module host a private folder holding one return type's modules, then makes that folder
 * the program directory, which stays set until a caller changes it.
 */
#include "bench/support/StandInModules.h"

#include <stdlib.h>

#include "platform/core/Folders.h"

namespace Bench {

std::string UseStandInModules(const std::filesystem::path& source, const std::string& type,
                              std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const std::string prefix = type + "_";
    // Checked before the folder is made, so a missing build leaves `folder` as the caller passed
    // it, with nothing to remove.
    if (!fs::exists(source / (prefix + "FEDRULE.so")))
        return "the stand-in " + type + " modules are not built in " + source.string();
    char pattern[] = "/tmp/quorin-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return "no temporary folder";
    folder = pattern;
    for (const auto& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            fs::copy_file(entry.path(), folder / name);
    }
    platform::SetProgramDirectory(folder.string());
    return {};
}

std::string UseStandIn1040Modules(const std::filesystem::path& source, std::filesystem::path& folder)
{
    return UseStandInModules(source, "1040", folder);
}

}  // namespace Bench
