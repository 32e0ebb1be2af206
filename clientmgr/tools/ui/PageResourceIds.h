// The copy of master data's own page resources, listed by these names in
// this folder's CMakeLists.txt.
#pragma once

namespace ClientMgr::PageIds {

inline constexpr int kCopyMasterDataPage = 2160;
inline constexpr int kCopyMasterDataScript = 2161;
inline constexpr int kCopyMasterDataStyles = 2162;

}  // namespace ClientMgr::PageIds
