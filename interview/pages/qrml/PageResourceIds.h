// The interview pages' own shell, scripts and style sheets, listed by these names in this folder's CMakeLists.txt.
// The scripts and sheets other folders' pages load too are html/browser's (SharedPageIds.h).
#pragma once

namespace InterviewPageIds {

inline constexpr int kShellPage = 1951;
inline constexpr int kShellScript = 1952;
inline constexpr int kInterviewScript = 1742;
inline constexpr int kResponsiveScript = 1945;
inline constexpr int kBookmarksScript = 1817;
inline constexpr int kDirectivesScript = 1944;
inline constexpr int kInvertIconsStyles = 1939;
// Two of the scripts the shell loads for Internet Explorer 8 alone (in a
// conditional comment no other engine reads); the program carries neither.
inline constexpr int kIe8ElementsScript = 1960;
inline constexpr int kIe8PolyfillScript = 1949;

}  // namespace InterviewPageIds
