// A menu and accelerator resource file beside the program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/ui/ResourceLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::PrivateFolder();
    std::string error;
    platform::ui::ResourceLoader::LoadJson(std::string(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
