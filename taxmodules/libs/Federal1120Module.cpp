#include <memory>

#include "taxmodules/engine/Rules.h"
#include "taxmodules/rules/Federal1120Rules.h"

std::unique_ptr<Engine::ModuleRules> Engine::CreateRules()
{
    return std::make_unique<TaxModules::Federal1120Rules>();
}
