// The watch over a screen file: a small XWD image written here stands for
// Xvfb's screen; a rectangle's polls tell blank from drawn and follow a
// change of its pixels, and a file that is no screen image is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/screen/ScreenWatch.h"
#include "tests/support/TestEnvironment.h"

namespace {

constexpr std::uint32_t kWidth = 8;
constexpr std::uint32_t kHeight = 6;
// Twenty-five words of four bytes and no window name, so the pixels start at byte 100.
constexpr std::size_t kHeaderSize = 100;

// Words go out with the most significant byte first: 100 becomes 00 00 00 64 in hexadecimal.
void PutWord(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// A white 8 x 6 screen at 32 bits a pixel with a black 2 x 2 block at (5, 1).
std::vector<unsigned char> Screen8x6()
{
    // Filling with 0xff makes every pixel white before the header is written over the front. The
    // whole is 100 + 8 * 6 * 4 = 292 bytes.
    std::vector<unsigned char> out(kHeaderSize + kWidth * kHeight * 4, 0xff);
    const std::uint32_t words[25] = {kHeaderSize, 7, 2, 24, kWidth, kHeight, 0, 0, 32, 0, 32, 32, kWidth * 4, 4,
                                     0xff0000, 0xff00, 0xff, 8, 256, 0, kWidth, kHeight, 0, 0, 0};
    for (std::size_t i = 0; i < 25; ++i) PutWord(out, 4 * i, words[i]);
    // Three colour bytes of each pixel are cleared and the fourth keeps 0xff, as it lies outside
    // the colour masks. Pixel (5, 1) starts at 100 + (1 * 8 + 5) * 4 = 152.
    for (std::uint32_t y = 1; y < 3; ++y)
        for (std::uint32_t x = 5; x < 7; ++x)
            for (std::size_t b = 0; b < 3; ++b) out[kHeaderSize + (y * kWidth + x) * 4 + b] = 0;
    return out;
}

std::string Write(const std::vector<unsigned char>& bytes, const char* name)
{
    const std::string path = (TestSupport::MakeTempDir("screen") / name).string();
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the path is handed back.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(ScreenWatch, TellsBlankFromDrawnAndClipsToTheScreen)
{
    OnScreen::ScreenWatch watch;
    ASSERT_TRUE(watch.Open(Write(Screen8x6(), "screen0"))) << watch.Error();
    EXPECT_EQ(watch.Image().width, kWidth);

    // Blank means one colour throughout, not white: the black block alone is blank, and white with
    // some black is not. The rectangle at (6, 2) is clipped to columns 6 to 7 and rows 2 to 5,
    // where one block pixel remains. A rectangle with nothing left after clipping counts as blank.
    struct Case {
        const char* name;
        Marks::ScreenRect rect;
        bool blank;
    } cases[] = {
        {"white corner", {0, 0, 4, 4}, true},
        {"over the block", {4, 0, 4, 4}, false},
        {"the block alone", {5, 1, 2, 2}, true},
        {"partly off the screen, over the block", {6, 2, 10, 10}, false},
        {"wholly off the screen", {20, 20, 4, 4}, true},
        {"no area", {5, 1, 0, 2}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(watch.Poll(c.rect).blank, c.blank) << c.name;
    EXPECT_NE(watch.Poll({0, 0, 4, 4}).hash, watch.Poll({4, 0, 4, 4}).hash);
    // Unchanged pixels must hash alike from poll to poll, or a still screen would seem to be drawn
    // again and again.
    EXPECT_EQ(watch.Poll({4, 0, 4, 4}).hash, watch.Poll({4, 0, 4, 4}).hash);
}

TEST(ScreenWatch, FollowsTheFileAsItChanges)
{
    const std::string path = Write(Screen8x6(), "screen0");
    OnScreen::ScreenWatch watch;
    ASSERT_TRUE(watch.Open(path)) << watch.Error();
    // This poll has to come before the write below, as its hash stands for the old picture in both
    // later comparisons.
    const OnScreen::RegionPoll before = watch.Poll({0, 0, 4, 4});
    // The server draws one black pixel in the corner.
    {
        // Opening for reading and writing keeps the contents; opening for writing alone would
        // empty the file under the watch. The length is given because the zero bytes would end a
        // plain string, and the closing brace flushes them before the next poll.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(kHeaderSize));
        file.write("\0\0\0", 3);
    }
    const OnScreen::RegionPoll after = watch.Poll({0, 0, 4, 4});
    EXPECT_FALSE(after.blank);
    EXPECT_NE(after.hash, before.hash);

    // The condition is handed the polls so far and ends the watch once it is true, so exactly
    // three come back.
    const std::vector<OnScreen::RegionPoll> polls = watch.Watch(
        {0, 0, 4, 4}, [](const std::vector<OnScreen::RegionPoll>& soFar) { return soFar.size() == 3; }, 10000, 0);
    EXPECT_EQ(polls.size(), 3u);
    // The pixel changed before the watch began, so all three polls show the new picture. Against
    // the old hash that is one entry into new content, hence one draw.
    EXPECT_EQ(OnScreen::CountRegionDraws(before.hash, polls).draws, 1);
}

TEST(ScreenWatch, RefusesWhatIsNoScreenImage)
{
    std::vector<unsigned char> cut = Screen8x6();
    // One byte less, 291 instead of 292, leaves the header intact and only the last row
    // incomplete.
    cut.resize(cut.size() - 1);
    // The text case is 200 bytes long, more than the fixed header, so it has to be refused for
    // what it says and not for being short.
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", (TestSupport::MakeTempDir("screen") / "none").string()},
        {"empty", Write({}, "empty")},
        {"text", Write(std::vector<unsigned char>(200, 'x'), "text")},
        {"last row cut", Write(cut, "cut")},
    };
    for (const auto& c : cases) {
        OnScreen::ScreenWatch watch;
        EXPECT_FALSE(watch.Open(c.path)) << c.name;
        EXPECT_FALSE(watch.Error().empty()) << c.name;
        // A failed Open must leave the watch able to answer a poll.
        EXPECT_TRUE(watch.Poll({0, 0, 4, 4}).blank) << c.name << ": nothing mapped, nothing read";
    }
}

}  // namespace
