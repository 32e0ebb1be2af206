// A screen file as Xvfb keeps it: the header read, and where it is accepted,
// every row of a rectangle over the whole image polled as the watch does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/screen/RegionDraws.h"
#include "bench/screen/XwdImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const OnScreen::XwdRead read = OnScreen::ReadXwdHeader(data, size);
    if (!read.ok) return 0;
    // Every pixel byte the header promises must lie within the input.
    const OnScreen::XwdImage& image = read.image;
    std::uint64_t sum = 0;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = data + image.pixelOffset + std::size_t{y} * image.bytesPerLine;
        for (std::uint32_t x = 0; x < image.width * (image.bitsPerPixel / 8); ++x) sum += row[x];
    }
    std::vector<OnScreen::RegionPoll> polls{{0, sum, false}, {1, sum + 1, false}};
    if (OnScreen::CountRegionDraws(sum, polls, 1).draws != 1) __builtin_trap();
    return 0;
}
