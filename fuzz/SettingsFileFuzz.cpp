// A settings file as the settings store finds it on disk (written by another
// version, damaged, edited by hand): read, then written through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = FuzzSupport::WriteInput("fuzz.settings", data, size);
    platform::SettingsStore store(path);
    for (const std::string& section : store.Sections()) {
        for (const std::string& key : store.Keys(section)) {
            store.GetInt(section, key, 0);
            store.GetString(section, key);
        }
    }
    if (!store.WriteString("Fuzz", "Key", "value") || store.GetString("Fuzz", "Key") != "value")
        __builtin_trap();
    store.DeleteSection("Fuzz");
    return 0;
}
