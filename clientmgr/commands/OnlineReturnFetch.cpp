/*
 * Copies one return's bytes from a store into a file in a local folder and hands back its path.
 * Fetch settles the name, the folder and the bytes before it creates the file; a failure on the
 * way gives an empty path, and a partly written copy is removed. After a successful Fetch the copy
 * stays until its path is given to Release.
 */
#include "clientmgr/commands/OnlineReturnFetch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/core/FileOps.h"
#include "prepdata/online/PrepReturnData.h"

namespace ClientMgr {

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    // One write may take fewer bytes than asked, so each round goes on from what is done; an
    // interrupted call is repeated.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

OnlineReturnFetch::OnlineReturnFetch(Tax::PrepReturnData& store, std::string folder)
    : store_(store), folder_(std::move(folder))
{
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string OnlineReturnFetch::Fetch(const std::string& key, const std::string& sourceName)
{
    // Only a plain name inside the folder: the name comes from the service.
    const std::string name = std::filesystem::path(sourceName).filename().string();
    if (name.empty() || name == "." || name == ".." || !platform::MakePrivateFolders(folder_)) return {};
    std::string bytes;
    if (!store_.getReturnData(key, bytes) || bytes.empty() || bytes.size() > kMaxReturnBytes) return {};
    const std::string copy = folder_ + name;
    std::error_code error;
    // An earlier copy of this name has to go first, since O_EXCL makes the open fail when the file
    // exists.
    std::filesystem::remove(copy, error);
    const int fd = platform::OpenPrivate(copy, O_WRONLY | O_CREAT | O_EXCL | O_TRUNC);
    if (fd < 0) return {};
    const bool written = WriteAll(fd, bytes);
    // The close runs even after a failed write, so the descriptor is not leaked, and its own error
    // counts because a write error may only show up there.
    const bool closed = ::close(fd) == 0;
    if (written && closed) return copy;
    std::filesystem::remove(copy, error);
    return {};
}

void OnlineReturnFetch::Release(const std::string& copy)
{
    std::error_code error;
    std::filesystem::remove(copy, error);
}

}  // namespace ClientMgr
