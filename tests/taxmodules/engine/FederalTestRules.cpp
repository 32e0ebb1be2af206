#include "tests/taxmodules/engine/FederalTestRules.h"

#include "foundation/strings/StrHelpers.h"
#include "taxmodules/engine/EngineText.h"

void FederalTestRules::Recalculate(Engine::Module& module)
{
    if (runCounter != nullptr)
        ++*runCounter;
    module.SetCalcAmount("USMain", "Wages", module.SumAmount("W2", "Box1"));
    // From the field, so that a typed-over wage amount carries through.
    module.SetCalcAmount("USMain", "Tax", module.Amount("USMain", "Wages") / 10);
    module.SetCalcAmount("USMain", "Refund", module.SumAmount("W2", "Box2") - module.Amount("USMain", "Tax"));
}

void FederalTestRules::NewCopy(Engine::Module&, Engine::FormCopy& copy)
{
    if (StrEqualNoCase(copy.Definition().name, "W2"))
        copy.SetCalcText("St", "CA");
}
