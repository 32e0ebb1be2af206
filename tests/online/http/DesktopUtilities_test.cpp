// Form-post texts, path helpers and file copies of the desktop utilities.
#include "online/http/DesktopUtilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DesktopUtilitiesTest, QueryStringInNameOrderWithOptionalEncoding)
{
    const std::map<std::string, std::string> fields = {{"b", "two words"}, {"a", "x/y"}};
    EXPECT_EQ(OnlineDesktop::BuildQueryString(fields, false), "a=x/y&b=two words");
    EXPECT_EQ(OnlineDesktop::BuildQueryString(fields, true), "a=x%2fy&b=two%20words");
    EXPECT_EQ(OnlineDesktop::BuildQueryString({}, true), "");
}

TEST(DesktopUtilitiesTest, UrlDecodeFollowsTheFormRules)
{
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"a+b", "a b"},
        {"%41%42", "AB"},
        {"%4G", std::string("\x04", 1)},
        {"%GG", std::string("\0", 1)},
        {"100%", std::string("100\0", 4)},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineDesktop::UrlDecode(c.in), c.out) << c.in;
}

TEST(DesktopUtilitiesTest, TrailingSeparatorAddedOrStripped)
{
    std::string path = "C:\\data\\\\\\";
    OnlineDesktop::SetTrailingBackslash(path, true);
    EXPECT_EQ(path, "C:\\data");
    OnlineDesktop::SetTrailingBackslash(path, false);
    EXPECT_EQ(path, "C:\\data/");
    OnlineDesktop::SetTrailingBackslash(path, false);
    EXPECT_EQ(path, "C:\\data/");
}

TEST(DesktopUtilitiesTest, PdfNamesAreMatchedWithCase)
{
    EXPECT_TRUE(OnlineDesktop::IsPdfFile("return.pdf"));
    EXPECT_FALSE(OnlineDesktop::IsPdfFile("RETURN.PDF"));
    EXPECT_FALSE(OnlineDesktop::IsPdfFile("pdf"));
}

TEST(DesktopUtilitiesTest, CopyFileCheckedKeepsAnExistingDestinationUnlessToldToOverwrite)
{
    const auto dir = TestSupport::MakeTempDir("copy");
    Write(dir / "from", "new");
    Write(dir / "to", "old");
    EXPECT_FALSE(OnlineDesktop::CopyFileChecked((dir / "missing").string(), (dir / "to").string(), false, true));
    EXPECT_TRUE(OnlineDesktop::CopyFileChecked((dir / "from").string(), (dir / "to").string(), false, false));
    EXPECT_EQ(Read(dir / "to"), "old");
    EXPECT_FALSE(OnlineDesktop::CopyFileChecked((dir / "from").string(), (dir / "to").string(), true, false));
    EXPECT_EQ(Read(dir / "to"), "old");
    EXPECT_TRUE(OnlineDesktop::CopyFileChecked((dir / "from").string(), (dir / "to").string(), true, true));
    EXPECT_EQ(Read(dir / "to"), "new");
    EXPECT_TRUE(OnlineDesktop::CopyFileChecked((dir / "from").string(), (dir / "fresh").string(), true, false));
    EXPECT_EQ(Read(dir / "fresh"), "new");
}

TEST(DesktopUtilitiesTest, LongPathNameNeedsEveryComponent)
{
    const auto dir = TestSupport::MakeTempDir("long");
    std::filesystem::create_directories(dir / "Sub Folder");
    Write(dir / "Sub Folder" / "file.txt", "x");
    std::string out = "untouched";
    ASSERT_TRUE(OnlineDesktop::GetLongPathName((dir / "Sub Folder" / "file.txt").string(), out));
    EXPECT_EQ(out, (dir / "Sub Folder" / "file.txt").string());
    out = "untouched";
    EXPECT_FALSE(OnlineDesktop::GetLongPathName((dir / "Nope" / "file.txt").string(), out));
    EXPECT_EQ(out, "untouched");
}

TEST(DesktopUtilitiesTest, ProductTypeTextAndDataFolder)
{
    TestSupport::FakeAppServices app;
    EXPECT_EQ(OnlineDesktop::GetProductTypeText(), "");
    app.SetReturnType(Tax::ReturnType::Form1120S);
    EXPECT_EQ(OnlineDesktop::GetProductTypeText(), "1120S");
    app.Set("MASTERFORM", "PREPDATAPATH", "/tmp/returns/");
    EXPECT_EQ(OnlineDesktop::GetDataFolder(true), OnlineDesktop::GetDataFolder(false));
    EXPECT_EQ(OnlineDesktop::GetDataFolder(false).rfind("/tmp/returns", 0), 0u) << OnlineDesktop::GetDataFolder(false);
}

}  // namespace
