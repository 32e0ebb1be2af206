#include <memory>

#include "taxmodules/engine/Rules.h"
#include "taxmodules/rules/California1040Rules.h"

std::unique_ptr<Engine::ModuleRules> Engine::CreateRules()
{
    return std::make_unique<TaxModules::California1040Rules>();
}
