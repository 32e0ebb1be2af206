#include "modules/product/ProductTitle.h"

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/services/AppServices.h"
#include "modules/product/ProductInfo.h"

namespace Tax {

std::string PreparerProductTitle(const ProductInfo* product, int returnType)
{
    const std::string own = AppServices().GetProfileString("Settings", "Product", "");
    if (!own.empty()) return own;
    const char* name = ReturnTypeName(returnType);
    const std::string edition = product != nullptr && product->isPreparer() ? " Preparer " : " ";
    std::string title = name ? std::string(kProductName) + edition + name : std::string(kProductName);
    if (product != nullptr && product->isEdition(6)) title += " - Firmwide Edition";
    return title;
}

}  // namespace Tax
