// The page resources of the PDF Import dialog and the source-software
// picker (listed by these names in this folder's CMakeLists.txt).
#pragma once

namespace PdfImport {

inline constexpr int kMainTemplate = 4701;
inline constexpr int kSelectTemplate = 4702;
inline constexpr int kReviewTemplate = 4703;
inline constexpr int kSuccessTemplate = 4704;
inline constexpr int kPageScript = 4705;
inline constexpr int kSiteStyleSheet = 4706;
inline constexpr int kPickerPage = 4707;
inline constexpr int kPickerScript = 4708;
inline constexpr int kPickerStyleSheet = 4709;

}  // namespace PdfImport
