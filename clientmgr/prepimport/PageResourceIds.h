// The prior-year import wizard's and import source's own page resources,
// listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace PrepImport::PageIds {

inline constexpr int kWizardPage = 1990;
inline constexpr int kWizardScript = 1991;
inline constexpr int kSourcePage = 1992;
inline constexpr int kSourceScript = 1993;

}  // namespace PrepImport::PageIds
