#include "foundation/stream/xfstream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using Tax::xfstream;
using Tax::xstring;

namespace {

const std::ios_base::openmode kBinaryIn = std::ios_base::in | std::ios_base::binary;
const std::ios_base::openmode kBinaryOut = std::ios_base::out | std::ios_base::binary | std::ios_base::trunc;

xstring Fixture(const char* name)
{
    return (fs::path(TAX_TEST_SOURCE_DIR) / "data" / name).string();
}

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios_base::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios_base::binary) << bytes;
}

// ---- Open / Close --------------------------------------------------------------

TEST(XfstreamTest, OpeningAMissingFileLogsThePathAndTheSystemReason)
{
    TestSupport::LogCapture log;
    const xstring path = (TestSupport::MakeTempDir("open") / "missing.dat").string();
    xfstream file;
    EXPECT_EQ(0, file.Open(path, kBinaryIn));
    ASSERT_EQ(1u, log.lines().size()) << log.Dump();
    EXPECT_EQ(2, log.lines()[0].level);
    EXPECT_EQ("Error opening file " + path + ":  No such file or directory", log.lines()[0].text);
}

TEST(XfstreamTest, OpeningAFolderFails)
{
    TestSupport::LogCapture log;
    const xstring path = TestSupport::MakeTempDir("folder").string();
    xfstream file;
    EXPECT_EQ(0, file.Open(path, std::ios_base::in));
    EXPECT_FALSE(file.is_open());
    EXPECT_TRUE(log.Contains(2, "Error opening file " + path + ":  Is a directory")) << log.Dump();
}

TEST(XfstreamTest, OpenClearsAnEarlierFailure)
{
    TestSupport::LogCapture log;
    xfstream file;
    ASSERT_EQ(1, file.Open(Fixture("no_final_line_feed.txt"), std::ios_base::in));
    char buffer[100];
    EXPECT_EQ(0, file.Read(buffer, sizeof buffer));
    // The failure state stays until the next Open.
    EXPECT_EQ(0, file.Read(buffer, 1));
    EXPECT_EQ(2, log.Count("Error reading from file")) << log.Dump();

    ASSERT_EQ(1, file.Open(Fixture("lines_crlf.txt"), kBinaryIn));
    EXPECT_EQ(1, file.Read(buffer, 5));
    EXPECT_EQ("first", std::string(buffer, 5));
}

TEST(XfstreamTest, CloseReportsADelayedWriteFailure)
{
    TestSupport::LogCapture log;
    xfstream file;
    ASSERT_EQ(1, file.Open("/dev/full", std::ios_base::out | std::ios_base::binary));
    EXPECT_EQ(1, file.Write("buffered", 8));
    EXPECT_EQ(0, file.Close());
    EXPECT_TRUE(log.Contains(2, "Error closing file:  No space left on device")) << log.Dump();
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(1, file.Close());
}

// ---- Read ------------------------------------------------------------------------

TEST(XfstreamTest, ReadAtEndIsSilentReadPastEndIsLogged)
{
    TestSupport::LogCapture log;
    xfstream file;
    ASSERT_EQ(1, file.Open(Fixture("embedded_zero.bin"), kBinaryIn));
    char buffer[16] = {};
    EXPECT_EQ(1, file.Read(buffer, 9));
    EXPECT_EQ(0, file.Read(buffer, 1));
    EXPECT_TRUE(log.lines().empty()) << log.Dump();

    ASSERT_EQ(1, file.Open(Fixture("embedded_zero.bin"), kBinaryIn));
    EXPECT_EQ(0, file.Read(buffer, 10));
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ("Error reading from file:  Unexpected end of file.", log.lines()[0].text);
}

TEST(XfstreamTest, ReadNeedsABufferAndAnOpenFile)
{
    TestSupport::LogCapture log;
    xfstream file;
    char buffer[4];
    EXPECT_EQ(0, file.Read(nullptr, 4));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(0, file.Read(buffer, 4));
    EXPECT_TRUE(log.Contains(2, "Error reading from file:  Unknown file error.")) << log.Dump();
}

// ---- ReadLine --------------------------------------------------------------------

TEST(XfstreamTest, LinesKeepTheirCarriageReturnAndEndCleanly)
{
    TestSupport::LogCapture log;
    xfstream file;
    ASSERT_EQ(1, file.Open(Fixture("lines_crlf.txt"), std::ios_base::in));
    std::vector<std::string> lines;
    xstring line;
    while (file.peek() != EOF) {
        ASSERT_EQ(1, file.ReadLine(line, 64));
        lines.push_back(line);
    }
    EXPECT_EQ(0, file.ReadLine(line, 64));
    EXPECT_EQ("", line);
    EXPECT_EQ((std::vector<std::string>{"first line\r", "second line\r", "\r", "last line\r"}), lines);
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
}

TEST(XfstreamTest, LastLineWithoutLineFeedIsKeptButReportedAsEndOfFile)
{
    TestSupport::LogCapture log;
    xfstream file;
    ASSERT_EQ(1, file.Open(Fixture("no_final_line_feed.txt"), std::ios_base::in));
    xstring line;
    EXPECT_EQ(1, file.ReadLine(line, 0));
    EXPECT_EQ("one", line);
    EXPECT_EQ(1, file.ReadLine(line, 0));
    EXPECT_EQ(0, file.ReadLine(line, 0));
    EXPECT_EQ("no line feed", line);
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ("Error reading from file:  Unexpected end of file.", log.lines()[0].text);
}

// ---- GetSize / ReadAll -------------------------------------------------------------

TEST(XfstreamTest, GetSizeLeavesThePositionAlone)
{
    xfstream file;
    ASSERT_EQ(1, file.Open(Fixture("embedded_zero.bin"), kBinaryIn));
    char buffer[3];
    ASSERT_EQ(1, file.Read(buffer, 3));
    EXPECT_EQ(9u, file.GetSize());
    EXPECT_EQ(3, file.tellg());
    // Also once the end has been reached.
    char rest[6];
    ASSERT_EQ(1, file.Read(rest, 6));
    EXPECT_EQ(0, file.Read(rest, 1));
    EXPECT_EQ(9u, file.GetSize());
}

TEST(XfstreamTest, ReadAllAppendsOneZeroByte)
{
    xfstream file;
    ASSERT_EQ(1, file.Open(Fixture("lines_crlf.txt"), kBinaryIn));
    char skip[5];
    file.Read(skip, 5);
    Tax::BinaryOutArchive bytes{'o', 'l', 'd'};
    EXPECT_EQ(1, file.ReadAll(bytes));
    const std::string text = Contents(Fixture("lines_crlf.txt").c_str());
    ASSERT_EQ(text.size() + 1, bytes.size());
    EXPECT_EQ(text, std::string(bytes.begin(), bytes.end() - 1));
    EXPECT_EQ(0, bytes.back());
}

TEST(XfstreamTest, ReadAllStopsAtAZeroByteWithoutALogLine)
{
    TestSupport::LogCapture log;
    xfstream file;
    ASSERT_EQ(1, file.Open(Fixture("embedded_zero.bin"), kBinaryIn));
    Tax::BinaryOutArchive bytes;
    EXPECT_EQ(0, file.ReadAll(bytes));
    EXPECT_EQ((std::vector<unsigned char>{'K', 'E', 'Y', 0}), static_cast<const std::vector<unsigned char>&>(bytes));
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
}

TEST(XfstreamTest, ReadAllOfAnEmptyFileIsZero)
{
    TestSupport::LogCapture log;
    xfstream file;
    ASSERT_EQ(1, file.Open(Fixture("empty.txt"), kBinaryIn));
    Tax::BinaryOutArchive bytes{1};
    EXPECT_EQ(0, file.ReadAll(bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
}

// ---- Write -------------------------------------------------------------------------

TEST(XfstreamTest, WritesBytesLinesAndArchives)
{
    const fs::path path = TestSupport::MakeTempDir("write") / "out.txt";
    Tax::BinaryInArchive archive;
    archive.writeString("ab");
    archive.SetPosition(2);
    {
        xfstream file;
        ASSERT_EQ(1, file.Open(path.string(), kBinaryOut));
        EXPECT_EQ(1, file.Write("raw", 3));
        EXPECT_EQ(1, file.Write("x", 1, true));
        EXPECT_EQ(1, file.Write(xstring("line"), true));
        EXPECT_EQ(1, file.Write(xstring("tail")));
        EXPECT_EQ(1, file.Write(archive));
        EXPECT_EQ(3, archive.GetPosition());
        Tax::BinaryInArchive empty;
        EXPECT_EQ(0, file.Write(empty));
        EXPECT_EQ(1, file.Close());
    }
    EXPECT_EQ(std::string("rawx\nline\ntailab\0", 17), Contents(path));
}

TEST(XfstreamTest, WriteFailuresAreLogged)
{
    TestSupport::LogCapture log;
    xfstream file;
    ASSERT_EQ(1, file.Open(Fixture("empty.txt"), std::ios_base::in));
    EXPECT_EQ(0, file.Write("x", 1));
    EXPECT_EQ(1, log.Count("Error writing to file:  ")) << log.Dump();

    ASSERT_EQ(1, file.Open("/dev/full", std::ios_base::out | std::ios_base::binary));
    const std::string big(1 << 20, 'x');
    EXPECT_EQ(0, file.Write(big.data(), static_cast<std::uint32_t>(big.size())));
    EXPECT_TRUE(log.Contains(2, "Error writing to file:  No space left on device")) << log.Dump();
}

// ---- SaveFile ----------------------------------------------------------------------

TEST(XfstreamSaveFileTest, ReplacesTheFileAndKeepsItsPermissions)
{
    const fs::path dir = TestSupport::MakeTempDir("save");
    const fs::path path = dir / "return.qa6";
    WriteFile(path, "old contents that are longer");
    ::chmod(path.c_str(), 0640);

    EXPECT_EQ(1, xfstream::SaveFile(path.string(), "new", 3));
    EXPECT_EQ("new", Contents(path));
    struct stat info {};
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 0777);
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(XfstreamSaveFileTest, NewFilesArePrivate)
{
    const fs::path path = TestSupport::MakeTempDir("save") / "new.dat";
    EXPECT_EQ(1, xfstream::SaveFile(path.string(), "", 0));
    EXPECT_EQ("", Contents(path));
    struct stat info {};
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST(XfstreamSaveFileTest, FailureLeavesTheOldFileAndNoTemporary)
{
    TestSupport::LogCapture log;
    const fs::path dir = TestSupport::MakeTempDir("save");
    // A folder where the file should be: the final rename must fail.
    const fs::path blocked = dir / "blocked";
    fs::create_directory(blocked);
    WriteFile(blocked / "inside", "kept");
    EXPECT_EQ(0, xfstream::SaveFile(blocked.string(), "new", 3));
    EXPECT_EQ("kept", Contents(blocked / "inside"));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    EXPECT_TRUE(log.Contains(2, "Error writing to file " + blocked.string() + ":  ")) << log.Dump();

    const fs::path missingFolder = dir / "no such folder" / "file.dat";
    EXPECT_EQ(0, xfstream::SaveFile(missingFolder.string(), "new", 3));
    EXPECT_TRUE(log.Contains(2, "Error writing to file " + missingFolder.string() + ":  No such file or directory"))
        << log.Dump();
}

}  // namespace
