// The MeF attachment manager's own page resources, listed by these names in
// this folder's CMakeLists.txt.
#pragma once

namespace MefAttachments::PageIds {

inline constexpr int kMainPage = 1665;
inline constexpr int kStepBodyAdd = 1664;
inline constexpr int kFooter = 1666;
inline constexpr int kHeader = 1667;
inline constexpr int kStepBodyList = 1668;
inline constexpr int kStyles = 1673;
inline constexpr int kPageScript = 1677;
inline constexpr int kStepBodyAddRequired = 1681;

}  // namespace MefAttachments::PageIds
