// Watches a rectangle of an Xvfb screen through the file the server keeps
// it in (-fbdir): polls its pixels, hashes them, and keeps the polls for
// CountRegionDraws. What it sees is what the server has drawn, whatever the
// program says about its own painting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/core/BenchmarkMarkLine.h"
#include "bench/screen/RegionDraws.h"
#include "bench/screen/XwdImage.h"

namespace OnScreen {

class ScreenWatch {
public:
    ScreenWatch() = default;
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Maps the screen file; false with Error() when it is no screen image.
    bool Open(const std::string& path);
    const std::string& Error() const { return error_; }
    const XwdImage& Image() const { return image_; }

    // One poll of `rect`, clipped to the screen (an empty clip is blank).
    RegionPoll Poll(const Marks::ScreenRect& rect) const;

    // Polls `rect` about every `intervalUs` until `done` answers true for the
    // polls so far or `timeoutMs` passed; the polls, in time order.
    std::vector<RegionPoll> Watch(const Marks::ScreenRect& rect, const std::function<bool(const std::vector<RegionPoll>&)>& done,
                                  int timeoutMs, int intervalUs = 1000) const;

private:
    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
    XwdImage image_;
    std::string error_;
};

// CLOCK_MONOTONIC in nanoseconds, the clock of the program's marks.
std::int64_t MonotonicNs();

}  // namespace OnScreen
