#include <memory>

#include "taxmodules/engine/Rules.h"
#include "taxmodules/rules/California1120SRules.h"

std::unique_ptr<Engine::ModuleRules> Engine::CreateRules()
{
    return std::make_unique<TaxModules::California1120SRules>();
}
