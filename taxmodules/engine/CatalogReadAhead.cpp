#include "taxmodules/engine/CatalogReadAhead.h"

#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <utility>

#include "taxmodules/engine/CatalogJson.h"

namespace Engine::CatalogReadAhead {

namespace {

// What tells one version of a file from another: a file replaced or written
// since the read differs in one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};
    timespec modified{};

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_ctim, status.st_mtim};
}

struct Kept {
    std::string path;
    FileIdentity identity;
    Catalog catalog;
};

std::mutex keptMutex;
std::optional<Kept> kept;

}  // namespace

void Read(const std::string& path)
{
    // The identity is taken before the read, so a change during it counts.
    const std::optional<FileIdentity> identity = IdentityOf(path);
    Catalog catalog;
    std::string error;
    const bool read = identity && CatalogJson::ReadDataFile(path, catalog, error);
    std::lock_guard lock(keptMutex);
    kept.reset();
    if (read)
        kept = Kept{path, *identity, std::move(catalog)};
}

bool Take(const std::string& path, Catalog& catalog)
{
    std::optional<Kept> taken;
    {
        std::lock_guard lock(keptMutex);
        taken.swap(kept);
    }
    if (!taken || taken->path != path || IdentityOf(path) != taken->identity)
        return false;
    catalog = std::move(taken->catalog);
    return true;
}

}  // namespace Engine::CatalogReadAhead
