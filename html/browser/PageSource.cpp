/*
 * Serves the files pages ask for by name. The default source looks first among the live page files
 * and then reads a plain file from the temporary folder; MimeTypeForName gives the type in both
 * cases. PageNameInTempFolder goes the other way, from a full path to the name such a file is
 * served by. SetPageSource can put another source in place of the default.
 */
#include "html/browser/PageSource.h"

#include "html/browser/PageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"

namespace HtmlBrowser {

namespace {

PageSource* installedSource = nullptr;

// Only the part after the last dot counts: "a.tar.GZ" gives "gz". Without a dot the result is
// empty, which matches no known type.
std::string LowerExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(name.substr(dot + 1));
    AsciiMakeLower(extension);
    return extension;
}

}  // namespace

std::string MimeTypeForName(std::string_view name)
{
    // The array size must equal the number of rows. Spare rows would have an empty extension and
    // give names without one an empty type.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
        {"htm", "text/html; charset=utf-8"},
        {"html", "text/html; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"bmp", "image/bmp"},
        {"ico", "image/x-icon"},
        {"svg", "image/svg+xml"},
        {"pdf", "application/pdf"},
        {"xml", "text/xml; charset=utf-8"},
    }};
    const std::string extension = LowerExtension(name);
    for (const auto& [known, type] : kTypes)
        if (known == extension) return std::string(type);
    return "application/octet-stream";
}

std::optional<std::string> ReadPlainFile(const std::string& folder, std::string_view name)
{
    // A zero byte is refused because c_str() would end the path there and open a different file.
    // The test for a leading dot also covers "..".
    if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path.append(name);

    // O_NONBLOCK keeps the open from waiting for a writer when the name belongs to a named pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    // The check is made on the open descriptor, so what was checked is also what is read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::string data;
        data.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[65536];
        // Only a read that ends with 0 yields bytes; after an error the result stays empty, so a
        // partly read file is not served.
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(got));
        if (got == 0) bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

// The MIME type that comes with a live page file is dropped for MimeTypeForName's, which adds the
// charset to text types.
std::optional<PageReply> TempFolderPageSource::Serve(const PageRequest& request)
{
    // The page files the program's pages refer to by name (style sheets,
    // data frames, viewed images), from the files their writers hold open.
    if (auto pageFile = Html::FindPageFile(request.path))
        return PageReply{std::move(pageFile->bytes), MimeTypeForName(request.path)};
    std::string folder;
    Misc::GetTempDirectory(folder);
    auto bytes = ReadPlainFile(folder, request.path);
    if (!bytes) return std::nullopt;
    return PageReply{std::move(*bytes), MimeTypeForName(request.path)};
}

std::string PageNameInTempFolder(const std::string& path)
{
    std::string folder;
    Misc::GetTempDirectory(folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // The length check leaves at least one character after the folder, which name.front() below
    // needs. With the folder "/tmp/q/", the path "/tmp/q/a.png" gives "a.png" and
    // "/tmp/q/sub/a.png" gives nothing. The comparison is by text; links and ".." are not
    // resolved.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return {};
    std::string name = path.substr(folder.size());
    if (name.find('/') != std::string::npos || name.front() == '.') return {};
    return name;
}

PageSource& CurrentPageSource()
{
    static TempFolderPageSource defaultSource;
    return installedSource ? *installedSource : defaultSource;
}

PageSource* SetPageSource(PageSource* source)
{
    return std::exchange(installedSource, source);
}

}  // namespace HtmlBrowser
