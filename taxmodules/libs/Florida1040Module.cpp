#include <memory>

#include "taxmodules/engine/Rules.h"
#include "taxmodules/rules/Florida1040Rules.h"

std::unique_ptr<Engine::ModuleRules> Engine::CreateRules()
{
    return std::make_unique<TaxModules::Florida1040Rules>();
}
