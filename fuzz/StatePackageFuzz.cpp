// A downloaded state-module package, read and installed into a private
// program folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "online/updates/StatePackage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<Updates::PackageFile> files;
    std::string reason;
    // Names must come out of the parser without a '/', because they are joined to a folder path on
    // install.
    if (Updates::ParseStatePackage(bytes, files, reason))
        for (const Updates::PackageFile& file : files)
            if (file.name.find('/') != std::string::npos) __builtin_trap();
    // Made on the first input and reused for the rest of the run, so files installed by one input
    // are still there for the next. The closing slash belongs to the folder argument.
    static const std::string folder = [] {
        const std::filesystem::path path = FuzzSupport::PrivateFolder() / "program";
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    // Size and digest are computed from the input itself, so both agree with it whatever it holds.
    Updates::InstallStatePackage(bytes, bytes.size(), Updates::Sha256Hex(bytes), "1040", "CA", "1.0", folder, reason);
    return 0;
}
