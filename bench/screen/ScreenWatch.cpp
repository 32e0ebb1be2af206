/*
 * Maps a screen file into memory and turns a rectangle of it into time-stamped polls, each with a
 * hash of the pixels and a flag for a single colour. Open comes first: it checks the header
 * through ReadXwdHeader and keeps the mapping and the layout, which Poll then uses to find its
 * rows. Watch calls Poll over and over on the caller's thread and hands the growing list to a
 * callback that decides when to stop. The mapping belongs to the object until its destructor.
 */
#include "bench/screen/ScreenWatch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace OnScreen {

std::int64_t MonotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

ScreenWatch::~ScreenWatch()
{
    if (bytes_ != nullptr) ::munmap(const_cast<unsigned char*>(bytes_), size_);
}

bool ScreenWatch::Open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // A length of 0 has to be refused here, since mmap fails on it.
    if (::fstat(fd, &info) != 0 || info.st_size <= 0) {
        ::close(fd);
        error_ = "empty screen file " + path;
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // MAP_SHARED lets the server's later writes to the file show through this mapping, so no poll
    // has to read the file again. The mapping outlives the descriptor, which can be closed at
    // once.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        error_ = "cannot map " + path + ": " + std::strerror(errno);
        return false;
    }
    const XwdRead read = ReadXwdHeader(static_cast<const unsigned char*>(mapped), size);
    if (!read.ok) {
        ::munmap(mapped, size);
        error_ = path + ": " + read.error;
        return false;
    }
    // Set only after the header has passed, so a failed first Open leaves bytes_ null and Poll
    // answers blank.
    bytes_ = static_cast<const unsigned char*>(mapped);
    size_ = size;
    image_ = read.image;
    return true;
}

RegionPoll ScreenWatch::Poll(const Marks::ScreenRect& rect) const
{
    RegionPoll poll;
    poll.ns = MonotonicNs();
    poll.blank = true;
    if (bytes_ == nullptr) return poll;
    // With x = -10 and width 50 the clip runs from 0 to 40. The sums are made in long so that a
    // large x plus width does not overflow int.
    const long left = std::max(0, rect.x);
    const long top = std::max(0, rect.y);
    const long right = std::min<long>(image_.width, long{rect.x} + rect.width);
    const long bottom = std::min<long>(image_.height, long{rect.y} + rect.height);
    if (left >= right || top >= bottom) return poll;
    const std::size_t pixel = image_.bitsPerPixel / 8;
    const std::size_t rowBytes = static_cast<std::size_t>(right - left) * pixel;
    // FNV-1a over the rows; the first pixel tells whether all are one colour.
    std::uint64_t hash = 1469598103934665603ull;
    const unsigned char* first = bytes_ + image_.pixelOffset + static_cast<std::size_t>(top) * image_.bytesPerLine +
                                 static_cast<std::size_t>(left) * pixel;
    for (long y = top; y < bottom; ++y) {
        // Rows are bytesPerLine apart, which may be more than the width's pixels take, so each
        // row's start is computed afresh.
        const unsigned char* row = bytes_ + image_.pixelOffset + static_cast<std::size_t>(y) * image_.bytesPerLine +
                                   static_cast<std::size_t>(left) * pixel;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            hash = (hash ^ row[i]) * 1099511628211ull;
            // Each byte is compared with the same byte of the first pixel: at 4 bytes a pixel,
            // byte 6 is held against byte 2.
            if (poll.blank && row[i] != first[i % pixel]) poll.blank = false;
        }
    }
    poll.hash = hash;
    return poll;
}

std::vector<RegionPoll> ScreenWatch::Watch(const Marks::ScreenRect& rect,
                                           const std::function<bool(const std::vector<RegionPoll>&)>& done,
                                           int timeoutMs, int intervalUs) const
{
    std::vector<RegionPoll> polls;
    const std::int64_t end = MonotonicNs() + std::int64_t{timeoutMs} * 1000000;
    // The time is checked before each poll, so a timeout of 0 gives an empty list.
    while (MonotonicNs() < end) {
        polls.push_back(Poll(rect));
        if (done(polls)) break;
        ::usleep(static_cast<useconds_t>(intervalUs));
    }
    return polls;
}

}  // namespace OnScreen
