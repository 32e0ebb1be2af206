#include <memory>

#include "taxmodules/engine/Rules.h"
#include "taxmodules/rules/NewYork1040Rules.h"

std::unique_ptr<Engine::ModuleRules> Engine::CreateRules()
{
    return std::make_unique<TaxModules::NewYork1040Rules>();
}
