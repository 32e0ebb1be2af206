// The practice's migration page's and the preparer's e-file wizard's own page
// resources, listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace ClientMgr::PageIds {

inline constexpr int kMigrationPage = 1977;
inline constexpr int kMigrationScript = 1978;
inline constexpr int kEFileWizardPage = 1972;
inline constexpr int kEFileWizardScript = 1973;

}  // namespace ClientMgr::PageIds
