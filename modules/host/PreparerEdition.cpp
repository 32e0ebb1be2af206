#include "modules/host/PreparerEdition.h"

#include "modules/host/CTaxModuleManager.h"

namespace PreparerEdition {

std::string GetPreparerEditionName(const CTaxModuleManager* host)
{
    const Tax::ProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    if (product == nullptr)
        return {};
    if (product->isEdition(7) || product->isEdition(8))
        return "Enterprise";
    if (product->isEdition(16))
        return "Unlimited";
    if (product->isEdition(12))
        return "Standard";
    return "Professional";
}

}  // namespace PreparerEdition
