// The classic interview pages' own scripts, listed by these names in this
// folder's CMakeLists.txt.
#pragma once

namespace Classic::PageIds {

inline constexpr int kPageScript = 1741;
// The noncash donation worksheet page's donee object.
inline constexpr int kWorksheetScript = 1826;

}  // namespace Classic::PageIds
