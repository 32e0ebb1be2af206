// The page resources of the practice's master information, its tabs, the
// preparer editor, the preparer preferences and Review Master Forms, listed by
// these names in this folder's CMakeLists.txt.
#pragma once

namespace MasterPrefs::PageIds {

// The master information's page, script and style sheet.
inline constexpr int kMasterPrefsPage = 1903;
inline constexpr int kMasterPrefsScript = 1904;
inline constexpr int kMasterPrefsStyles = 1905;
// The master information's tabs: page and script each.
inline constexpr int kPreparersPage = 1911;
inline constexpr int kPreparersScript = 1912;
inline constexpr int kFirmPage = 1913;
inline constexpr int kFirmScript = 1914;
inline constexpr int kClientStatusPage = 1915;
inline constexpr int kClientStatusScript = 1916;
inline constexpr int kSecurityPage = 1917;
inline constexpr int kSecurityScript = 1918;
inline constexpr int kDirectoriesPage = 1919;
inline constexpr int kDirectoriesScript = 1920;
inline constexpr int kGeneralPage = 1921;
inline constexpr int kGeneralScript = 1922;
// The preparer editor and the preparer preferences.
inline constexpr int kPrepInfoPage = 1880;
inline constexpr int kPrepInfoScript = 1881;
inline constexpr int kPrepInfoStyles = 1882;
inline constexpr int kPrepPrefsPage = 1890;
inline constexpr int kPrepPrefsScript = 1891;
inline constexpr int kPrepPrefsStyles = 1892;
// Review Master Forms: its shell, body, script and style sheets.
inline constexpr int kReviewShellPage = 2003;
inline constexpr int kReviewPage = 1883;
inline constexpr int kReviewScript = 1884;
inline constexpr int kReviewStyles = 1885;
inline constexpr int kReviewShellStyles = 2004;

}  // namespace MasterPrefs::PageIds
