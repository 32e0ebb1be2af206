// The guidance page's scripts (BuildGuidancePage), listed by these names in
// this folder's CMakeLists.txt; the page's head, tail and style sheets are
// the help center's (help/center/PageResourceIds.h).
#pragma once

namespace HelpLinks::PageIds {

inline constexpr int kGuidanceScript = 1738;
inline constexpr int kGuidanceNavigationScript = 1812;

}  // namespace HelpLinks::PageIds
