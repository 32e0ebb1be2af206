// The page files every writer of the program's pages shares.
#include "html/browser/PageFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <filesystem>
#include <set>

namespace {

class PageFileNames : public testing::Test {
protected:
    void SetUp() override
    {
        base_ = std::filesystem::temp_directory_path() / ("pagefile-names-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base_);
        Html::PageFile::SetFolderBase(base_.string());
    }
    void TearDown() override
    {
        Html::PageFile::SetFolderBase("");
        std::filesystem::remove_all(base_);
    }
    std::filesystem::path base_;
};

TEST_F(PageFileNames, LiveFilesAreKnownByNameAndPathUntilReleased)
{
    Html::PageFile file;
    ASSERT_TRUE(file.Write("page.html", "<p>a</p>"));
    const std::string path = file.Path();
    EXPECT_TRUE(Html::IsPageFileName("page.html"));
    EXPECT_EQ(Html::PageFileNameAt(path), "page.html");
    EXPECT_EQ(Html::PageFileNameAt(base_.string() + "/page.html"), "");

    file.Release();
    EXPECT_FALSE(Html::IsPageFileName("page.html"));
    EXPECT_EQ(Html::PageFileNameAt(path), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(file.Path(), "");
    EXPECT_EQ(file.Name(), "");
}

// The run's folder is named for its process, so a later start can tell
// the folder of a run that crashed: the sweep takes that one and leaves the
// live run's folder and its files.
TEST_F(PageFileNames, TheFolderNamesItsRunAndOnlyAnEndedRunsFolderIsSwept)
{
    Html::PageFile file;
    ASSERT_TRUE(file.Write("page.html", "<p>a</p>"));
    const std::filesystem::path folder = std::filesystem::path(Html::PageFile::Folder()).parent_path();
    EXPECT_EQ(folder.parent_path(), base_);
    EXPECT_EQ(Html::PageFile::FolderProcess(folder.filename().string()), static_cast<long>(::getpid()));

    // A page folder left by a process no longer running.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::filesystem::path crashed = base_ / ("pages-" + std::to_string(child) + "-Ab12Cd");
    std::filesystem::create_directories(crashed);
    std::ofstream(crashed / "0123456789abcdef-page.html") << "<p>old</p>";

    EXPECT_EQ(Html::PageFile::RemoveStaleFolders(base_.string()), 1);
    EXPECT_FALSE(std::filesystem::exists(crashed));
    EXPECT_TRUE(std::filesystem::exists(file.Path())) << "this run's page stays";
    EXPECT_EQ(Html::FindPageFile("page.html")->bytes, "<p>a</p>");
    EXPECT_EQ(Html::PageFile::RemoveStaleFolders(base_.string()), 0);
    EXPECT_EQ(Html::PageFile::RemoveStaleFolders(""), 0);
}

// A page held in memory is served by its name like a written one, leaves no
// file in the page folder, and is gone once released; a later page of the
// same name is the one served.
TEST_F(PageFileNames, AHeldPageIsServedWithoutAFile)
{
    Html::PageFile held;
    ASSERT_TRUE(held.Hold("secret.htm", "<p>123-45-6789</p>"));
    EXPECT_EQ(held.Path(), "");
    EXPECT_EQ(held.Name(), "secret.htm");
    EXPECT_TRUE(Html::IsPageFileName("secret.htm"));
    const auto served = Html::FindPageFile("secret.htm");
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->bytes, "<p>123-45-6789</p>");
    EXPECT_EQ(Html::PageFileNameAt(""), "") << "no path names a held page";
    EXPECT_TRUE(std::filesystem::is_empty(Html::PageFile::Folder()));

    {
        Html::PageFile later;
        ASSERT_TRUE(later.Write("secret.htm", "<p>later</p>"));
        EXPECT_EQ(Html::FindPageFile("secret.htm")->bytes, "<p>later</p>");
    }
    EXPECT_EQ(Html::FindPageFile("secret.htm")->bytes, "<p>123-45-6789</p>");

    EXPECT_FALSE(held.Hold("../up.htm", "x")) << "a name with a folder part is refused";
    EXPECT_FALSE(Html::IsPageFileName("secret.htm")) << "the refused hold released the old page";
    ASSERT_TRUE(held.Hold("again.htm", "y"));
    held.Release();
    EXPECT_FALSE(Html::FindPageFile("again.htm").has_value());
    EXPECT_EQ(held.Name(), "");
}

TEST(RandomText, DrawsFromTheAlphabetOnly)
{
    const std::string text = Html::RandomText(2000, "abc");
    ASSERT_EQ(text.size(), 2000u);
    EXPECT_EQ(std::set<char>(text.begin(), text.end()), (std::set<char>{'a', 'b', 'c'}));
    EXPECT_NE(Html::RandomText(32, "0123456789abcdef"), Html::RandomText(32, "0123456789abcdef"));
    EXPECT_EQ(Html::RandomText(5, ""), "");
}

}  // namespace
