// The stand-in modules' saved layouts read back from a return: the blob of a
// form copy, a form map and a module map. The first byte picks the layout.
#include <cstddef>
#include <cstdint>
#include <span>

#include "taxmodules/engine/SavedLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const unsigned char> bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        Engine::SavedCopy copy;
        if (Engine::SavedLayout::ReadCopy(bytes, copy)) {
            Engine::SavedCopy again;
            if (!Engine::SavedLayout::ReadCopy(Engine::SavedLayout::WriteCopy(copy), again) ||
                again.fields.size() != copy.fields.size())
                __builtin_trap();
        }
        break;
    }
    case 1: {
        Engine::SavedFormMap map;
        Engine::SavedLayout::ReadFormMap(bytes, map);
        break;
    }
    default: {
        Engine::SavedModuleMap map;
        Engine::SavedLayout::ReadModuleMap(bytes, map);
        break;
    }
    }
    Engine::SavedLayout::Fnv1a(bytes);
    return 0;
}
