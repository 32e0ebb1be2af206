// The sign-in pages' own resources: the offline sign-in and no-connection
// pages and the online sign-in's firm choice, listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace SignIn::PageIds {

inline constexpr int kOfflineLoginPage = 2741;
inline constexpr int kOfflineLoginScript = 2742;
inline constexpr int kOfflineStyles = 2743;
inline constexpr int kNoConnectionPage = 2744;
inline constexpr int kNoConnectionScript = 2745;
inline constexpr int kApiLoginPage = 2751;
inline constexpr int kApiLoginScript = 2752;
inline constexpr int kApiLoginStyles = 2753;

}  // namespace SignIn::PageIds
