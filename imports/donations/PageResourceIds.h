// The donation import's own page resources, listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace DonationImport::PageIds {

inline constexpr int kPage = 2761;
inline constexpr int kScript = 2762;
inline constexpr int kStyleSheet = 2763;

}  // namespace DonationImport::PageIds
