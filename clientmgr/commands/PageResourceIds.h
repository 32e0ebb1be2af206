// The Checkout Manager's and the import selection's own page resources,
// listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace ClientMgr::PageIds {

inline constexpr int kCheckoutPage = 1747;
inline constexpr int kCheckoutScript = 1858;
inline constexpr int kImportSelectPage = 2157;
inline constexpr int kImportSelectScript = 2158;
inline constexpr int kImportSelectStyles = 2159;

}  // namespace ClientMgr::PageIds
