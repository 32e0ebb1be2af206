// The stock CSV import's own page resource, listed by these names in this folder's CMakeLists.txt.
#pragma once

namespace CsvImport::PageIds {

inline constexpr int kImportPage = 1716;

}  // namespace CsvImport::PageIds
