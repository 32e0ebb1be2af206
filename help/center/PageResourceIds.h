// The help center's guidance pages' head and tail and their style sheets,
// listed by these names in this folder's CMakeLists.txt.
// The guidance scripts are help/links' (help/links/PageResourceIds.h).
#pragma once

namespace HelpCenter::PageIds {

inline constexpr int kGuidanceHead = 1736;
inline constexpr int kGuidanceTail = 1737;
inline constexpr int kTaxGuidesStyles = 1730;
inline constexpr int kPrintTaxGuidesStyles = 1732;

}  // namespace HelpCenter::PageIds
