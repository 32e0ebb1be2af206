// The start-up's own resources, listed by these names in this folder's
// CMakeLists.txt.
#pragma once

namespace AppCore::PageIds {

// The FAQ links by help-topic key ("FAQDefaultLinks.txt", JSON).
inline constexpr int kFaqLinks = 1987;

}  // namespace AppCore::PageIds
