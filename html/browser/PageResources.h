// The resources a page reaches through res: addresses: the program's own
// (a table compiled into the program) and those of the loaded calculation
// modules (through IResourceModules).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "html/browser/ResourceReferences.h"

namespace Html {

// What a res: address or a page file answers with.
struct PageBytes {
    std::string bytes;
    std::string mimeType;
};

// One resource of the program: type ("GIF", "PNG", "JPG", "#23", "#2"), name
// ("IDP_…" or "#N"), its MIME type and its bytes.
struct ProgramResource {
    const char* type;
    const char* name;
    const char* mimeType;
    const unsigned char* bytes;
    std::size_t size;
};

// The bytes of the program's own resource (type and name compared without
// regard to case); nothing when it has none of that name.
std::optional<std::string_view> FindProgramResource(std::string_view type, std::string_view name,
                                                    std::string* mimeType = nullptr);

// The resources of the loaded calculation modules, addressed by the file name
// of their library ("res://1040_FEDRULE.SO/PNG/IDP_…").
class IResourceModules {
public:
    virtual ~IResourceModules() = default;
    // The bytes of that module's resource; nothing when no loaded module
    // library has that file name or it has no such resource.
    virtual std::optional<std::string> Find(const ResourceRef& ref) = 0;
};

// Null (the default) finds no module resource. Returns the previous one.
IResourceModules* SetResourceModules(IResourceModules* modules);

// The MIME type of a resource by its type, HTML resources by their first bytes.
std::string ResourceMimeType(std::string_view type, std::string_view name, std::string_view bytes);

// The bytes of a public page library the pages load (jQuery, AngularJS,
// Bootstrap's script and style sheet: SharedPageIds.h), asked for as "#N" or
// by its shared file name ("bootstrap.min.css"), read from where Debian
// installs it; nothing when it is not installed.
// `path` gets the file it reads.
std::optional<std::string> ReadSystemLibrary(std::string_view name, std::string* path = nullptr);

// The largest page library read (a library is a few hundred kilobytes).
inline constexpr std::size_t kPageLibraryLimit = 4 * 1024 * 1024;

// A page library file's bytes, read once per process: every question page
// asks for the same libraries, and they do not change while the program
// runs. Nothing (and nothing kept) when the file is missing or larger than
// kPageLibraryLimit.
std::optional<std::string> ReadPageLibraryFile(const std::string& file);

// A parsed res: address answered: the program's resource when the module is
// the program (PageEnvironment::moduleName, any case), else a module's.
std::optional<PageBytes> FindResource(const ResourceRef& ref);
// Parses and answers a whole res: address.
std::optional<PageBytes> ServeResourceUrl(std::string_view url);

}  // namespace Html
