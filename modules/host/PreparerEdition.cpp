#include "modules/host/PreparerEdition.h"

#include "modules/host/CTaxModuleManager.h"

#include "foundation/log/ILogger.h"
#include "modules/moduleinfo/CIniModuleInfo.h"

namespace PreparerEdition {

int InstalledEdition(int returnType)
{
    const char* type = Tax::ReturnTypeName(returnType);
    if (type == nullptr)
        return Tax::ProductInfo::kDefaultInstalledEdition;
    const std::string text = CIniModuleInfo().GetEditionText(type);
    if (text.empty())
        return Tax::ProductInfo::kDefaultInstalledEdition;
    // The preparer editions: the preparer, firm-wide, network and unlimited tiers.
    const int edition = Tax::EditionFromCodeText(text);
    if (edition == 3 || edition == 6 || edition == 10 || edition == 16)
        return edition;
    Tax::Log(2, ("PreparerEdition::InstalledEdition the " + std::string(type) + " installation records the edition \"" +
                 text + "\", which is no preparer edition; the preparer edition runs")
                    .c_str());
    return Tax::ProductInfo::kDefaultInstalledEdition;
}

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
