// The counted flush to disk.
#include "platform/core/DiskSync.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<std::uint64_t> g_syncs{0};

}  // namespace

int SyncToDisk(int fd)
{
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

std::uint64_t DiskSyncCount()
{
    return g_syncs.load(std::memory_order_relaxed);
}

}  // namespace platform
