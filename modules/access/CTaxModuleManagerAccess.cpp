// The access layer's queries of the module host.

#include <array>
#include <utility>

#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

int CTaxModuleManager::GetReturnFormKind()
{
    const int returnType = GetProductInfo() != nullptr ? GetProductInfo()->getReturnType() : 0;
    static constexpr std::array<std::pair<int, int>, 5> businessKinds{{
        {Tax::ReturnType::Form1041, 5},
        {Tax::ReturnType::Form1065, 6},
        {Tax::ReturnType::Form1120, 7},
        {Tax::ReturnType::Form1120S, 8},
        {Tax::ReturnType::Form990, 11},
    }};
    for (const auto& [type, kind] : businessKinds)
        if (returnType == type)
            return kind;

    CTaxModule* federalModule = GetFederalModule();
    if (federalModule == nullptr)
        return 1;
    static constexpr std::array<std::pair<const char*, int>, 5> individualKinds{{
        {"Print1040EZ", 3},
        {"Print1040A", 2},
        {"Print1040SS", 4},
        {"Print1040NR", 9},
        {"Print1040NREZ", 10},
    }};
    for (const auto& [name, kind] : individualKinds)
        if (federalModule->GetNamedInt(name) == 1)
            return kind;
    return 1;
}

int CTaxModuleManager::HasMarkedCopies()
{
    CTaxModule* federalModule = GetFederalModule();
    IFormManager* manager = federalModule != nullptr ? federalModule->GetFormManager() : nullptr;
    if (manager == nullptr)
        return 0;
    constexpr std::uint32_t marks =
        CalcModule::CopyFlag::UserModified | CalcModule::CopyFlag::Imported | CalcModule::CopyFlag::ImportCreated;
    const std::int32_t formCount = manager->GetFormCount();
    for (std::int32_t id = 1; id <= formCount && id <= 0xFFFF; ++id) {
        const auto formId = static_cast<std::uint16_t>(id);
        const std::int32_t copies = manager->GetCopyCount(formId);
        for (std::int32_t position = 1; position <= copies; ++position) {
            ICalcForm* copy = manager->GetFormCopyAt(formId, position);
            if (copy != nullptr && copy->HasFlag(marks) && !copy->HasFlag(CalcModule::CopyFlag::Unlisted))
                return 1;
        }
    }
    return 0;
}
