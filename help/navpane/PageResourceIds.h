// The help pane's own page scripts, listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace HelpNav::PageIds {

inline constexpr int kAnswerSearchScript = 1241;
inline constexpr int kSideNavigationScript = 1792;

}  // namespace HelpNav::PageIds
