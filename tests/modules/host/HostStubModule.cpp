// A calculation (and print) library for the host tests, loaded through
// dlopen exactly as a real module is. It makes nothing itself: the test
// opens the same file first and hands it the form manager and print manager
// (usually gmock mocks) that MakeFormManager and MakePrintManager answer.
// Nothing handed in means those exports answer null.
//
// Built three times: complete, without MakeFormManager
// (HOST_STUB_NO_FORM_EXPORT) and without MakePrintManager
// (HOST_STUB_NO_PRINT_EXPORT), so the host's missing-export paths run.

#include "modules/interface/ModuleExports.h"

namespace {

IFormManager* g_formManager = nullptr;
IPrintManager* g_printManager = nullptr;

}  // namespace

extern "C" {

TAX_MODULE_EXPORT void HostStubInject(IFormManager* formManager, IPrintManager* printManager)
{
    g_formManager = formManager;
    g_printManager = printManager;
}

#ifndef HOST_STUB_NO_FORM_EXPORT
IFormManager* MakeFormManager()
{
    return g_formManager;
}
#endif

#ifndef HOST_STUB_NO_PRINT_EXPORT
IPrintManager* MakePrintManager()
{
    return g_printManager;
}
#endif
}
