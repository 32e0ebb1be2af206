#include "taxmodules/rules/Florida1040Rules.h"

#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/PreparerForms.h"

namespace TaxModules {

void Florida1040Rules::Recalculate(Engine::Module& module)
{
    module.SetNamedAmount("RefundOwe", 0);
    PreparerForms::ApplyStateDefaults(module);
}

}  // namespace TaxModules
