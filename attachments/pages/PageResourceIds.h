// The numbers of the attachment pages' own resources, listed by these names
// in this folder's CMakeLists.txt. The shared scripts and sheets they load
// (jQuery, the form utilities, the light window, the loading overlay) are
// html/browser's (SharedPageIds.h).
#pragma once

namespace Attachments {

inline constexpr int kDocumentPaneScript = 1793;
inline constexpr int kReviewSection = 1798;
inline constexpr int kReviewPage = 1799;
inline constexpr int kAttachmentManagerScript = 1800;
inline constexpr int kReviewStyles = 1801;
inline constexpr int kFormsOverviewTail = 1803;
inline constexpr int kFormsOverviewPage = 1804;

}  // namespace Attachments
