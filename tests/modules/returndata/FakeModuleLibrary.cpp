// A calculation and print library whose copies (1040_FEDRULE.so,
// 1040_FEDPAGES.so, 1040_CARULE.so ...) hand out the test program's fake
// modules: each copy asks the test program, by its own file name, for them.

#include <dlfcn.h>

#include <string>

#include "modules/interface/ModuleExports.h"

// Defined by the test program, which exports its symbols.
extern "C" IFormManager* ReturnDataTestFormManager(const char* libraryFileName);
extern "C" IPrintManager* ReturnDataTestPrintManager(const char* libraryFileName);

namespace {

std::string OwnFileName()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFileName), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

extern "C" {

TAX_MODULE_EXPORT IFormManager* MakeFormManager()
{
    return ReturnDataTestFormManager(OwnFileName().c_str());
}

TAX_MODULE_EXPORT IPrintManager* MakePrintManager()
{
    return ReturnDataTestPrintManager(OwnFileName().c_str());
}

TAX_MODULE_EXPORT const char* GetResourceText(std::int32_t, const char*, std::size_t* length)
{
    if (length != nullptr)
        *length = 0;
    return nullptr;
}
}
