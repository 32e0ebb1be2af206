// The numbers of the page resources the attachment pages load.
#pragma once

namespace Attachments {

inline constexpr int kFormUtilitiesScript = 1387;
inline constexpr int kMainInterfaceStyles = 1463;
inline constexpr int kLightWindowStyles = 1717;
inline constexpr int kImagesPanelScript = 1792;
inline constexpr int kDocumentPaneScript = 1793;
inline constexpr int kImageViewScript = 1795;
inline constexpr int kReviewSection = 1798;
inline constexpr int kReviewPage = 1799;
inline constexpr int kAttachmentManagerScript = 1800;
inline constexpr int kReviewStyles = 1801;
inline constexpr int kFormsOverviewTail = 1803;
inline constexpr int kFormsOverviewPage = 1804;
inline constexpr int kJQueryResource = 1811;
inline constexpr int kLoadingOverlayScript = 1956;

}  // namespace Attachments
