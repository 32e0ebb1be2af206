// The interview pages' own shell, scripts and style sheets, listed by these names in this folder's CMakeLists.txt.
// Other folders' pages load several of them too.
#pragma once

namespace InterviewPageIds {

inline constexpr int kShellPage = 1951;
inline constexpr int kShellScript = 1952;
inline constexpr int kDesktopScript = 377;
inline constexpr int kFormEventsScript = 1714;
inline constexpr int kInterviewScript = 1742;
inline constexpr int kResponsiveScript = 1945;
inline constexpr int kBookmarksScript = 1817;
inline constexpr int kDirectivesScript = 1944;
inline constexpr int kQuorinStyles = 1938;
inline constexpr int kNoResponsivenessStyles = 1934;
inline constexpr int kInvertIconsStyles = 1939;

}  // namespace InterviewPageIds
