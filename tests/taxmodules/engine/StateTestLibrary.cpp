// Rules factory of the state test module library.
#include "tests/taxmodules/engine/StateTestRules.h"

std::unique_ptr<Engine::ModuleRules> Engine::CreateRules()
{
    return std::make_unique<StateTestRules>();
}
