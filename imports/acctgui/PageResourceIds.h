// The accounting-records import's own page resources,
// listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace AcctgImport::PageIds {

inline constexpr int kImportPage = 1821;
inline constexpr int kStyleSheet = 1823;
inline constexpr int kPageScript = 1824;

}  // namespace AcctgImport::PageIds
