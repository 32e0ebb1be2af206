#include "tests/taxmodules/engine/StateTestRules.h"

void StateTestRules::Recalculate(Engine::Module& module)
{
    const std::int64_t wages = module.FederalAmount("USMain", "Wages");
    std::int64_t withheld = 0;
    for (int position = 1; position <= module.FederalCopyCount("W2"); ++position)
        if (module.FederalText("W2", "St", position) == "CA")
            withheld += module.FederalAmount("W2", "Box2", position);
    module.SetCalcAmount("CAMain", "FedWages", wages);
    module.SetCalcAmount("CAMain", "StateWithheld", withheld);
    module.SetCalcAmount("CAMain", "RefundOwe", withheld - wages / 20);
}
