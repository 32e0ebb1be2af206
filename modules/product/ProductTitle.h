// The product's title as windows and pages show it.
#pragma once

#include <string>

namespace Tax {

class ProductInfo;

inline constexpr const char* kProductName = "Quorin 2016";

// The user's own title (setting "Product" of "Settings") when there is one;
// otherwise the product name, "Preparer" in a preparer edition, the return
// type's name and the firm-wide edition's mark. No product: the name alone.
std::string PreparerProductTitle(const ProductInfo* product, int returnType);

}  // namespace Tax
