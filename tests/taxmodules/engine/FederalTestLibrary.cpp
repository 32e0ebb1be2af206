// Rules factory of the federal test module library.
#include "tests/taxmodules/engine/FederalTestRules.h"

std::unique_ptr<Engine::ModuleRules> Engine::CreateRules()
{
    return std::make_unique<FederalTestRules>();
}
