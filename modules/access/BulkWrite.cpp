#include "modules/access/BulkWrite.h"

#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"

namespace ModuleAccess {

namespace {

IFormManager* FormsOf(CTaxModule* module)
{
    return module != nullptr ? module->GetFormManager() : nullptr;
}

}  // namespace

BulkWrite::BulkWrite(CTaxModuleManager* host) : moduleHost(host)
{
    if (host == nullptr)
        return;
    CTaxModule* federal = host->GetFederalModule();
    if (IFormManager* forms = FormsOf(federal)) {
        forms->BeginBulkWrite();
        begun.push_back(federal->GetName());
    }
    for (int index = 1; index <= host->GetModuleCount(); ++index) {
        CTaxModule* module = host->GetModuleAt(index);
        if (module == federal)
            continue;
        if (IFormManager* forms = FormsOf(module)) {
            forms->BeginBulkWrite();
            begun.push_back(module->GetName());
        }
    }
}

BulkWrite::~BulkWrite()
{
    // By name: a module the writes unloaded is not reached through a stale
    // pointer, and one loaded meanwhile never began.
    for (const Tax::xstring& name : begun)
        if (IFormManager* forms = FormsOf(moduleHost->FindModule(name.c_str())))
            forms->EndBulkWrite();
}

}  // namespace ModuleAccess
