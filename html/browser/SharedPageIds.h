// The shared style sheets and scripts that pages of many folders load,
// listed by these names in html/browser/CMakeLists.txt.
#pragma once

namespace Html::SharedPageIds {

inline constexpr int kMainInterfaceStyles = 1463;
inline constexpr int kInProductStyles = 1489;
inline constexpr int kPieBehavior = 1712;
inline constexpr int kImageViewScript = 1795;
// The interview's whole style sheet under the number the older pages use.
inline constexpr int kQuorinStyles = 1886;
inline constexpr int kIe8Styles = 1959;
inline constexpr int kScriptLibrary = 1391;
// The reader of a data-frame document the practice's pages and the donation
// import's sign-in share.
inline constexpr int kPageDataScript = 1924;

}  // namespace Html::SharedPageIds
