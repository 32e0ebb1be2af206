// What the program's URL scheme serves: pages, style sheets, images and the
// other files a page refers to. The scheme handler asks the installed source;
// the default serves the files of the program's private temporary folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace HtmlBrowser {

// One request of a page's file. `path` is the URL's path without its leading
// '/', percent-decoded; `encodedPath` the same as it stood in the URL (for
// names that carry an escaped '#' or '/'); `query` the text after '?',
// as it stood. The fragment never reaches the program.
struct PageRequest {
    std::string path;
    std::string encodedPath;
    std::string query;
};

struct PageReply {
    std::string bytes;
    std::string mimeType;  // with its charset where it is text
};

// Answers on the user-interface thread, one request at a time.
class PageSource {
public:
    virtual ~PageSource() = default;
    // The file's bytes and type; nothing when there is no such file.
    virtual std::optional<PageReply> Serve(const PageRequest& request) = 0;
};

// Serves plain file names (no folder part, none that starts with '.') of
// regular files (no links) in the program's temporary folder
// (`Misc::GetTempDirectory`), where the browser writes its page files.
class TempFolderPageSource : public PageSource {
public:
    std::optional<PageReply> Serve(const PageRequest& request) override;
};

// The source in use; the temporary-folder source until another is installed.
PageSource& CurrentPageSource();
// Installs a source (not owned; null restores the default) and returns the
// one it replaced (null when that was the default).
PageSource* SetPageSource(PageSource* source);

// The type of a file by its extension (without regard to case): HTML, style
// sheets, scripts, images, PDF and plain text; anything else is
// "application/octet-stream". Text types say UTF-8.
std::string MimeTypeForName(std::string_view name);

// Reads a regular file in `folder` named by a plain name; nothing when the
// name has a folder part or starts with '.', or the file is a link, another
// kind of file, or cannot be read.
std::optional<std::string> ReadPlainFile(const std::string& folder, std::string_view name);

// The name a file directly in the program's temporary folder is served by
// (written out attachments, viewed files); empty for any other path.
std::string PageNameInTempFolder(const std::string& path);

}  // namespace HtmlBrowser
