// The practice's set-up pages' own resources: the storage choice, the set-up
// wizard with its preparer assignment and the e-mail invitation, listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace Setup::PageIds {

inline constexpr int kStoragePage = 1930;
inline constexpr int kStorageScript = 1929;
inline constexpr int kStorageStyle = 1928;
inline constexpr int kStartupPage = 1923;
inline constexpr int kStartupScript = 1925;
inline constexpr int kStartupStyle = 1927;
inline constexpr int kInviteSelfPage = 1957;
inline constexpr int kInviteSelfScript = 1958;
inline constexpr int kInvitePage = 1937;
inline constexpr int kInviteScript = 1936;
inline constexpr int kInviteStyle = 1935;

}  // namespace Setup::PageIds
