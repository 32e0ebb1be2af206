// The shared files of the interview and program pages (style sheets and two
// scripts) written into the page folder once at start-up, the two interview
// style sheets scaled to the chosen interview size. The files stay open for
// the life of the application and go when it ends.
#pragma once

#include <array>
#include <optional>
#include <memory>
#include <string>

#include "html/browser/SharedPageIds.h"

namespace Html {
class HtmlPageFile;
}

class PageStyleSheets {
public:
    using FileSpec = Html::SharedPageIds::SharedFile;
    static constexpr std::size_t kFileCount = Html::SharedPageIds::kSharedFiles.size();
    // In the order they are written (html/browser's one table of them).
    static const std::array<FileSpec, kFileCount>& Files();

    PageStyleSheets();
    ~PageStyleSheets();
    PageStyleSheets(const PageStyleSheets&) = delete;
    PageStyleSheets& operator=(const PageStyleSheets&) = delete;

    // Writes the ten files for the interview scale (a percentage, 100 the
    // normal size). A missing resource gives an empty file; a file that
    // cannot be written is passed over.
    void Write(int scale);
    // The written file of that name's path; "" when it was not written.
    std::string PathOf(const std::string& name) const;

    // The declarations of the program's interview style sheet and of the
    // in-product pages' sheet grown with the scale; nothing changes at 100.
    static void ScaleMainInterface(std::string& text, int scale);
    static void ScaleInProduct(std::string& text, int scale);
    // The jQuery UI theme of the pages (their dialogs, date pickers and
    // tabs), as Debian installs its base theme; nullopt when it is missing
    // or is not a style sheet's size.
    static constexpr const char* kJqueryUiThemePath = "/usr/share/javascript/jquery-ui-themes/base/jquery-ui.css";
    static std::optional<std::string> ReadJqueryUiTheme(const std::string& path = kJqueryUiThemePath);

private:
    std::array<std::unique_ptr<Html::HtmlPageFile>, kFileCount> files_;
};
