/*
 * Answers res: addresses with bytes and a MIME type. ServeResourceUrl parses the address and
 * FindResource chooses by its module name: the program's compiled table, or the installed
 * IResourceModules for any other name. A "#23" resource the table lacks is looked for among the
 * public page libraries on disk, whose contents are kept in memory after the first successful
 * read.
 */
#include "html/browser/PageResources.h"

#include <fstream>
#include <map>
#include <mutex>

#include "foundation/strings/StrHelpers.h"
#include "html/browser/PageEnvironment.h"
#include "html/browser/SharedPageIds.h"

namespace Html {

// The generated table of the program's resources.
extern const ProgramResource kProgramResources[];
extern const std::size_t kProgramResourceCount;

namespace {

// Not owned and not locked: whoever installs an object must keep it alive until it is replaced.
IResourceModules* g_modules = nullptr;

}  // namespace

std::optional<std::string_view> FindProgramResource(std::string_view type, std::string_view name,
                                                    std::string* mimeType)
{
    // The first match wins. The view returned points straight into the table, so nothing is
    // copied; `mimeType` is left untouched when nothing matches.
    for (std::size_t i = 0; i < kProgramResourceCount; ++i) {
        const ProgramResource& resource = kProgramResources[i];
        if (StrEqualNoCase(type, resource.type) && StrEqualNoCase(name, resource.name)) {
            if (mimeType != nullptr)
                *mimeType = resource.mimeType;
            return std::string_view(reinterpret_cast<const char*>(resource.bytes), resource.size);
        }
    }
    return std::nullopt;
}

IResourceModules* SetResourceModules(IResourceModules* modules)
{
    IResourceModules* previous = g_modules;
    g_modules = modules;
    return previous;
}

std::string ResourceMimeType(std::string_view type, std::string_view name, std::string_view bytes)
{
    if (StrEqualNoCase(type, "GIF"))
        return "image/gif";
    if (StrEqualNoCase(type, "PNG"))
        return "image/png";
    if (StrEqualNoCase(type, "JPG"))
        return "image/jpeg";
    if (StrEqualNoCase(type, "#2"))
        return "image/bmp";
    if (StrEndsWithNoCase(name, ".CSS"))
        return "text/css";
    if (StrEndsWithNoCase(name, ".JS"))
        return "text/javascript";
    // Reached when neither type nor name has decided. Any text whose first character after
    // trimming is '<' counts as HTML.
    if (StrTrimView(bytes).starts_with('<'))
        return "text/html";
    return "text/plain";
}

std::optional<std::string> ReadSystemLibrary(std::string_view name, std::string* path)
{
    // The public page libraries are Debian's packages, read where they are
    // installed; the program carries no copy of them.
    static const std::pair<int, const char*> kLibraries[] = {
        {SharedPageIds::kJQueryScript, "/usr/share/javascript/jquery/jquery.min.js"},
        {SharedPageIds::kAngularScript, "/usr/share/javascript/angular.js/angular.min.js"},
        {SharedPageIds::kBootstrapScript, "/usr/share/javascript/bootstrap/js/bootstrap.min.js"},
        {SharedPageIds::kBootstrapStyles, "/usr/share/javascript/bootstrap/css/bootstrap.min.css"},
    };
    for (const auto& [resource, file] : kLibraries) {
        // A resource may have no shared name. The empty check below keeps an empty request from
        // matching such an entry.
        const std::string_view sharedName = SharedPageIds::SharedFileName(resource);
        if (!StrEqualNoCase(name, "#" + std::to_string(resource)) &&
            (sharedName.empty() || !StrEqualNoCase(name, sharedName)))
            continue;
        // Set before the read, so the caller learns the file even when it cannot be read.
        if (path != nullptr)
            *path = file;
        return ReadPageLibraryFile(file);
    }
    return std::nullopt;
}

std::optional<std::string> ReadPageLibraryFile(const std::string& file)
{
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> kept;
    // The lock is held through the read as well, so two threads asking for the same library at
    // once read it only once.
    const std::lock_guard lock(mutex);
    if (const auto found = kept.find(file); found != kept.end())
        return found->second;
    // A failed open stores nothing, so a later call tries the file again.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Read in pieces up to one byte past the limit: more is not a library.
    std::string bytes;
    char piece[64 * 1024];
    // The test is on gcount because the last, short piece already sets the stream's fail state. A
    // file of 100000 bytes gives 65536, then 34464, then 0, which ends the loop. At exactly the
    // limit one more read is made, which tells a file that just fits from a larger one.
    while (bytes.size() <= kPageLibraryLimit && in.read(piece, sizeof piece).gcount() > 0)
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kPageLibraryLimit)
        return std::nullopt;
    return kept.emplace(file, std::move(bytes)).first->second;
}

std::optional<PageBytes> FindResource(const ResourceRef& ref)
{
    if (StrEqualNoCase(ref.module, Environment().moduleName)) {
        std::string mime;
        const auto bytes = FindProgramResource(ref.type, ref.name, &mime);
        if (!bytes) {
            if (ref.type != "#23")
                return std::nullopt;
            std::string path;
            auto library = ReadSystemLibrary(ref.name, &path);
            if (!library)
                return std::nullopt;
            // The type comes from the file's path, since the request may have been "#N", which has
            // no extension.
            return PageBytes{std::move(*library), StrEndsWithNoCase(path, ".css") ? "text/css" : "text/javascript"};
        }
        return PageBytes{std::string(*bytes), mime};
    }
    if (g_modules == nullptr)
        return std::nullopt;
    auto bytes = g_modules->Find(ref);
    if (!bytes)
        return std::nullopt;
    // Must come before the bytes are moved into the answer, because the type may depend on their
    // first character.
    std::string mime = ResourceMimeType(ref.type, ref.name, *bytes);
    return PageBytes{std::move(*bytes), std::move(mime)};
}

std::optional<PageBytes> ServeResourceUrl(std::string_view url)
{
    const auto ref = ParseResourceReference(url);
    if (!ref)
        return std::nullopt;
    return FindResource(*ref);
}

}  // namespace Html
