#include "modules/access/ModuleDesktop.h"

#include <vector>

#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace ModuleDesktop {

ICalcForm* GetFormCopy(CTaxModuleManager* host, const FormRec& address)
{
    if (host == nullptr || !address.DesignatesCopy())
        return nullptr;
    CTaxModule* module = host->GetModuleAt(address.moduleIndex);
    IFormManager* manager = module != nullptr ? module->GetFormManager() : nullptr;
    return manager != nullptr ? manager->GetFormCopy(address.formId, address.copyNumber) : nullptr;
}

bool IsCalcModuleInstalled(const Tax::xstring& modulePart, int returnType)
{
    if (returnType == 0)
        returnType = Tax::AppServices().GetReturnType();
    const char* prefix = "1040_";
    switch (returnType) {
    case Tax::ReturnType::Form1120S: prefix = "1120S_"; break;
    case Tax::ReturnType::Form1120: prefix = "1120_"; break;
    case Tax::ReturnType::Form1065: prefix = "1065_"; break;
    case Tax::ReturnType::Form1041: prefix = "1041_"; break;
    case Tax::ReturnType::Form990: prefix = "990_"; break;
    default: break;
    }
    // A module part with wildcard characters would match other libraries.
    if (modulePart.find_first_of("*?/") != std::string::npos)
        return false;
    const std::string pattern = platform::ProgramDirectory() + prefix + modulePart + "RULE.so";
    return !platform::FindFiles(pattern).empty();
}

int CountInstalledReturnTypes()
{
    int installed = 0;
    for (int type = Tax::ReturnType::Form1040; type <= Tax::ReturnType::Form990; ++type)
        if (IsCalcModuleInstalled("FED", type))
            ++installed;
    return installed;
}

int DeleteModuleDetailKeys(CTaxModule* module)
{
    if (module == nullptr || module->GetFormManager() == nullptr || module->GetHost() == nullptr)
        return 0;
    Tax::DesktopDataManager* store = module->GetHost()->GetDataManager();
    if (store == nullptr)
        return 0;

    // Keys are kept upper-case; so are the prefixes compared with them. The
    // separator after the name keeps one module's keys from matching another
    // whose name begins the same way.
    Tax::xstring details = "DL_" + module->GetName() + "_";
    Tax::xstring notes = "DN_" + module->GetName() + "_";
    details.MakeUpper();
    notes.MakeUpper();

    std::vector<Tax::xstring> doomed;
    Tax::DynamicDataManager::Position position;
    store->GetStartPosition(position);
    Tax::xstring key;
    while (store->GetNextKey(position, key)) {
        if (key.compare(0, details.size(), details) == 0 || key.compare(0, notes.size(), notes) == 0)
            doomed.push_back(key);
    }
    int result = 1;
    for (const Tax::xstring& name : doomed)
        if (!store->DeleteData(name))
            result = 0;
    module->GetFormManager()->Activate();
    return result;
}

}  // namespace ModuleDesktop
