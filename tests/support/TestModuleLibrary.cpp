// One calculation and print library for the tests that run the real module
// host over managers of their own (mocks or in-memory fakes). The tests copy it
// into a temporary program folder under module file names (1040_FEDRULE.so,
// 1040_FEDPAGES.so, 1040_CARULE.so ...) through TestSupport::ModuleLibraries;
// each copy asks the test program, by its own file name, for the managers it
// hands out. It carries no feature-switch document.

#include <dlfcn.h>

#include <string>

#include "modules/interface/ModuleExports.h"

// Defined in ModuleLibraries.cpp, inside the test program, which exports its
// symbols.
extern "C" IFormManager* TestModuleFormManager(const char* libraryFileName);
extern "C" IPrintManager* TestModulePrintManager(const char* libraryFileName);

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
    return TestModuleFormManager(OwnFileName().c_str());
}

TAX_MODULE_EXPORT IPrintManager* MakePrintManager()
{
    return TestModulePrintManager(OwnFileName().c_str());
}

TAX_MODULE_EXPORT const char* GetResourceText(std::int32_t, const char*, std::size_t* length)
{
    if (length != nullptr)
        *length = 0;
    return nullptr;
}
}
