// The program folders: the data folder's stored form, display paths, the
// override scripts' names, and the temporary-file manifests (private files,
// never reaching outside the temporary folder).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "efile/misc/ProgramFolders.h"
#include "foundation/misc/Misc.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Fixture that points the program's temporary folder at a fresh test folder through the
// PrepTempPath setting. The Misc calls take bare file names and resolve them there, while the
// helpers reach the same files through temp, so a test can plant files, make a call and look at
// what is left on disk.
class ProgramFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp = TestSupport::MakeTempDir("temp");
        app.Set("MASTERFORM", "PrepTempPath", temp.string());
        std::string folder;
        Misc::GetTempDirectory(folder);
        // Stops the test unless the setting took effect, since the tests go on to delete files by
        // bare name. The folder comes back with a trailing slash that temp itself lacks.
        ASSERT_EQ(temp.string() + "/", folder);
    }
    void Touch(const std::string& name) { std::ofstream(temp / name) << "x"; }
    std::string Read(const std::string& name)
    {
        std::ifstream in(temp / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static unsigned Mode(const fs::path& path)
    {
        // Zeroed first, so a path that stat cannot read yields mode 0 and fails the comparison
        // with 0600 or 0700.
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Drops the file type bits: a private regular file has st_mode 0100600 and gives 0600.
        return info.st_mode & 0777;
    }

    TestSupport::FakeAppServices app;
    fs::path temp;
};

TEST_F(ProgramFolders, ManifestsSweepTheirFiles)
{
    Touch("a.tmp");
    Touch("b.tmp");
    Touch("c.tmp");
    // b.tmp is listed twice and gone.tmp is never created: appending keeps the order and the
    // repeats, and accepts a name with no file behind it.
    ASSERT_TRUE(Misc::AppendTempListLine("pages.mf", "b.tmp"));
    ASSERT_TRUE(Misc::AppendTempListLine("pages.mf", "a.tmp"));
    ASSERT_TRUE(Misc::AppendTempListLine("pages.mf", "b.tmp"));
    ASSERT_TRUE(Misc::AppendTempListLine("pages.mf", "gone.tmp"));
    EXPECT_EQ(0600u, Mode(temp / "pages.mf"));
    EXPECT_EQ("b.tmp\na.tmp\nb.tmp\ngone.tmp\n", Read("pages.mf"));

    // Deletes a.tmp and rewrites the list without it, so b, a, b, gone becomes b, gone. The other
    // listed files stay on disk.
    Misc::UpdateTempList("pages.mf", "a.tmp", false);
    EXPECT_FALSE(fs::exists(temp / "a.tmp"));
    EXPECT_TRUE(fs::exists(temp / "b.tmp"));
    EXPECT_EQ("b.tmp\ngone.tmp\n", Read("pages.mf")) << "sorted, repeats once";
    EXPECT_EQ(0600u, Mode(temp / "pages.mf"));

    ASSERT_TRUE(Misc::AppendTempListLine("other.mf", "c.tmp"));
    // No manifest is named here, so the call has to find the one listing c.tmp by itself. That was
    // the sole line of other.mf.
    Misc::RemoveFromTempLists("c.tmp");
    EXPECT_FALSE(fs::exists(temp / "c.tmp"));
    EXPECT_FALSE(fs::exists(temp / "other.mf")) << "nothing left: the manifest goes";

    Misc::ClearTempList("pages.mf");
    EXPECT_FALSE(fs::exists(temp / "b.tmp"));
    EXPECT_FALSE(fs::exists(temp / "pages.mf")) << "a missing file counts as deleted";
    Misc::ClearTempList("never.mf");  // nothing to read, nothing changes
}

// A listed name with a folder part is never deleted, nor accepted.
TEST_F(ProgramFolders, ManifestsStayInsideTheTemporaryFolder)
{
    const fs::path outside = TestSupport::MakeTempDir("outside");
    std::ofstream(outside / "keep.txt") << "tax data";
    // A folder part is refused both in the listed name and in the manifest's own name.
    EXPECT_FALSE(Misc::AppendTempListLine("pages.mf", "../" + outside.filename().string() + "/keep.txt"));
    EXPECT_FALSE(Misc::AppendTempListLine("../escape.mf", "a.tmp"));
    // Written directly because AppendTempListLine would refuse these lines. ClearTempList must
    // therefore check what it reads, for a climbing relative path as well as an absolute one.
    std::ofstream(temp / "forged.mf") << "../" << outside.filename().string() << "/keep.txt\n"
                                      << outside.string() << "/keep.txt\n";
    Misc::ClearTempList("forged.mf");
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(temp / "forged.mf")) << "the refused lines stay listed";
}

TEST_F(ProgramFolders, DataFolderAndDisplayPaths)
{
    const std::string data = Misc::GetDataDirectory();
    std::string expanded;
    Misc::ExpandDocumentsPath(expanded, data);
    // A prefix test: rfind from position 0 can match only at the start. A data folder without the
    // placeholder skips the check of the stored form.
    if (data.rfind("%MY DOCUMENTS%", 0) == 0) {
        EXPECT_EQ("%MY DOCUMENTS%/Quorin 2016/", data) << "the stored form, never the expanded path";
    }
    EXPECT_TRUE(fs::is_directory(expanded)) << expanded;
    EXPECT_EQ(0700u, Mode(expanded));
    EXPECT_EQ(expanded, Misc::GetExpandedDataFolder());
    EXPECT_EQ(std::string::npos, Misc::GetExpandedDataFolder().find('%')) << "a path on disk, no placeholder";

    // Shown and stored again: only the documents word changes; file names
    // keep their case.
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Each pair is converted in both directions, so the two functions must undo each other here.
    // The third path holds the documents word in its middle and stays as it is, since just a
    // leading one counts.
    for (const Case& c : {Case{"%MY DOCUMENTS%/Quorin 2016/", "MY DOCUMENTS/Quorin 2016/"},
                          Case{"/home/ann/returns/", "/home/ann/returns/"},
                          Case{"/home/ann/My Documents/", "/home/ann/My Documents/"},
                          Case{"%MY DOCUMENTS%", "MY DOCUMENTS"}}) {
        EXPECT_EQ(c.shown, Misc::GetDisplayDataPath(c.stored));
        EXPECT_EQ(c.stored, Misc::MakeDocumentsRelative(c.shown));
    }
    // The word is matched in either case but written in capitals, so a lower-case placeholder does
    // not survive a round trip unchanged.
    EXPECT_EQ("MY DOCUMENTS/Quorin 2016/", Misc::GetDisplayDataPath("%my documents%/Quorin 2016/"));
    EXPECT_EQ("%MY DOCUMENTS%/PDF/", Misc::MakeDocumentsRelative("my documents/PDF/"));
    EXPECT_EQ("MY DOCUMENTSX/", Misc::MakeDocumentsRelative("MY DOCUMENTSX/")) << "only the whole word";
    EXPECT_EQ("", Misc::GetOverrideScriptPath(nullptr));
}

// Only a regular file named on the command line is opened.
TEST_F(ProgramFolders, ACommandLineFileMustBeARegularFile)
{
    const fs::path folder = TestSupport::MakeTempDir("cmdline");
    const fs::path file = folder / "Smith.q16";
    std::ofstream(file) << "x";
    EXPECT_TRUE(Misc::IsCommandLineFileAccepted(file.string()));
    EXPECT_FALSE(Misc::IsCommandLineFileAccepted((folder / "missing.q16").string()));
    EXPECT_FALSE(Misc::IsCommandLineFileAccepted(folder.string())) << "a folder";
    // /dev/null exists and can be opened, so a test for existence alone would let it through.
    EXPECT_FALSE(Misc::IsCommandLineFileAccepted("/dev/null")) << "a device";
    EXPECT_FALSE(Misc::IsCommandLineFileAccepted(""));
}

// The default PDF folder is the client data folder's and is made private
// on first use; a folder the user set comes back as set and is not made.
TEST_F(ProgramFolders, ThePdfFolder)
{
    const fs::path clients = TestSupport::MakeTempDir("clients");
    app.Set("MASTERFORM", "PREPDATAPATH", clients.string());
    const std::string fallback = clients.string() + "/PDF/";
    // Passing true asks for the default folder, which is worked out from PREPDATAPATH without
    // touching the disk.
    EXPECT_EQ(fallback, Misc::GetPDFFolder(true));
    EXPECT_FALSE(fs::exists(fallback)) << "asking for the default alone makes nothing";

    EXPECT_EQ(fallback, Misc::GetPDFFolder());
    EXPECT_TRUE(fs::is_directory(fallback));
    EXPECT_EQ(0700u, Mode(fallback));

    // Neither this folder nor its parent exists, so a call that created the user's folder would
    // show up below.
    const std::string chosen = (clients / "elsewhere" / "pdfs").string() + "/";
    app.Set("MASTERFORM", "PrepPDFPath", chosen);
    EXPECT_EQ(chosen, Misc::GetPDFFolder());
    EXPECT_FALSE(fs::exists(chosen));
    // With true the user's PrepPDFPath is passed over and the default still comes back.
    EXPECT_EQ(fallback, Misc::GetPDFFolder(true));
}

}  // namespace
