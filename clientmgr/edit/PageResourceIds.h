// The client pages' own resources (the client information editor, the bulk
// status update, Restore Deleted Clients), listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace ClientEdit::PageIds {

inline constexpr int kEditPage = 2151;
inline constexpr int kEditScript = 2152;
inline constexpr int kEditStyles = 2153;
inline constexpr int kBulkPage = 2154;
inline constexpr int kBulkScript = 2155;
inline constexpr int kBulkStyles = 2156;
inline constexpr int kUndeletePage = 1955;
inline constexpr int kUndeleteScript = 1954;
inline constexpr int kUndeleteStyles = 1953;

}  // namespace ClientEdit::PageIds
