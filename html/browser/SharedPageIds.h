// The page resources html/browser lists: its own, and the style sheets and
// scripts that pages of many folders load, listed by these names in
// html/browser/CMakeLists.txt (their files stay beside the pages they came
// with). A folder's own pages are named in its own header.
#pragma once

#include <array>
#include <string_view>

namespace Html::SharedPageIds {

// The answer center's page and the print style sheet a page's
// "<%=cCSSDir%>da_print.css" becomes.
inline constexpr int kAnswerCenterPage = 2601;
inline constexpr int kPrintStyles = 1411;

inline constexpr int kMainInterfaceStyles = 1463;
inline constexpr int kInProductStyles = 1489;
inline constexpr int kPieBehavior = 1712;
inline constexpr int kImageViewScript = 1795;
// The interview's whole style sheet under the number the older pages use.
inline constexpr int kQuorinStyles = 1886;
// The same sheet under the number the question pages use ("quorin.min.css").
inline constexpr int kQuorinMinStyles = 1938;
inline constexpr int kNoResponsivenessStyles = 1934;
inline constexpr int kIe8Styles = 1959;
inline constexpr int kScriptLibrary = 1391;
// The reader of a data-frame document the practice's pages and the donation
// import's sign-in share.
inline constexpr int kPageDataScript = 1924;
// The key filters and checks of the practice pages' fields by data type.
inline constexpr int kPageFieldsScript = 1715;
// The page side of the program's calls (window.external) and the field
// events of the interview's and the assistants' pages.
inline constexpr int kDesktopScript = 377;
inline constexpr int kFormEventsScript = 1714;
inline constexpr int kFormUtilitiesScript = 1387;
inline constexpr int kLightWindowStyles = 1717;
inline constexpr int kLoadingOverlayScript = 1956;
// The filing page's print list tree (print/center's PrintListTree).
inline constexpr int kPrintListTreeScript = 1902;

// The public page libraries: the program carries no copy; they are read
// where Debian installs them (ReadSystemLibrary, PageStyleSheets).
inline constexpr int kJQueryScript = 1811;
inline constexpr int kJqueryUiTheme = 1814;
inline constexpr int kBootstrapStyles = 1856;
inline constexpr int kAngularScript = 1943;
inline constexpr int kBootstrapScript = 1946;

// The e-file submit layout's script, which the question pages also load
// for Internet Explorer 8 alone; the program carries no resource of it.
inline constexpr int kEfileSubmitScript = 1621;

// The shared files written into the page folder under a name of their own,
// so pages link them by that name; in the order the program writes them at
// start-up (app/core PageStyleSheets).
struct SharedFile {
    int resource;
    const char* name;
};
inline constexpr std::array<SharedFile, 10> kSharedFiles = {{
    {kMainInterfaceStyles, "main_interface.css"},
    {kInProductStyles, "inproduct.css"},
    {kPieBehavior, "PIE.htc"},
    {kImageViewScript, "image-view.js"},
    {kJqueryUiTheme, "jquery-ui-1.10.2.css"},
    {kBootstrapStyles, "bootstrap.min.css"},
    {kQuorinStyles, "quorin.css"},
    {kQuorinMinStyles, "quorin.min.css"},
    {kNoResponsivenessStyles, "prevent-responsiveness.css"},
    {kIe8Styles, "application-ie8.css"},
}};

// The file name a shared resource is written under; "" for one that has
// none.
constexpr std::string_view SharedFileName(int resource)
{
    for (const SharedFile& file : kSharedFiles)
        if (file.resource == resource) return file.name;
    return {};
}

}  // namespace Html::SharedPageIds
