// Saved form copies loaded into a stand-in module as a return is opened: the
// copy's blob loaded as it is, and the blob with its form map and module map
// converted through the module (data of another module version). The module
// is the federal 1040 module over its own catalogue, without arithmetic.
//
// Input: a selector byte (which form), then the module map and the form map,
// each after a 16-bit little-endian length, then the copy's blob.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ModuleUnderTest.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace {

bool TakeChunk(std::span<const unsigned char>& rest, std::span<const unsigned char>& chunk)
{
    if (rest.size() < 2)
        return false;
    const std::size_t length = rest[0] | (static_cast<std::size_t>(rest[1]) << 8);
    rest = rest.subspan(2);
    if (length > rest.size())
        return false;
    chunk = rest.first(length);
    rest = rest.subspan(length);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IFormManager& module = FuzzModule::Federal();
    if (size == 0)
        return 0;
    const std::string form = FuzzModule::FormName(data[0]);
    std::span<const unsigned char> rest(data + 1, size - 1);
    std::span<const unsigned char> moduleMap;
    std::span<const unsigned char> formMap;
    if (!TakeChunk(rest, moduleMap) || !TakeChunk(rest, formMap))
        return 0;
    const std::span<const unsigned char> blob = rest;

    if (ICalcForm* copy = module.AddFormCopy(module.GetFormId(form.c_str()), CalcModule::AddCopyMode::ForData, nullptr))
        copy->LoadData(blob);
    constexpr std::int32_t kSavedDay = 736299;
    module.ImportOldFormData(form.c_str(), kSavedDay, moduleMap, {}, formMap, blob);
    module.ImportFormData(form.c_str(), kSavedDay, moduleMap, formMap, blob, 0);
    module.Reset();
    return 0;
}
