// The appointment calendar's own style sheet, listed by this name in this
// folder's CMakeLists.txt with the calendar's arrows.
#pragma once

namespace Tax::CalendarPage::PageIds {

inline constexpr int kStyleSheet = 375;

}  // namespace Tax::CalendarPage::PageIds
