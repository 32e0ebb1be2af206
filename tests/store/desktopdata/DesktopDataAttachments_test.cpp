#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "store/desktopdata/DesktopDataManager.h"
#include "tests/store/desktopdata/DesktopDataFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace DesktopDataTest;
using Tax::DesktopDataManager;

std::string RandomText(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(generator());
    return bytes;
}

std::string Attachment(DesktopDataManager& manager, const char* key)
{
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (manager.GetAttachment(key, bytes, size) != 1)
        return "<absent>";
    std::string out(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return out;
}

std::string Stored(DesktopDataManager& manager, const char* key)
{
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (manager.GetStoredAttachment(key, bytes, size) != 1)
        return "<absent>";
    std::string out(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return out;
}

int SetAttachment(DesktopDataManager& manager, const char* key, const std::string& bytes, const std::string& descriptor)
{
    return manager.SetAttachment(key, bytes.data(), bytes.size(), descriptor.data(), descriptor.size());
}

class Attachments : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TestSupport::MakeTempDir("attachments");
        returnPath = (folder / "Return.qa6").string();
    }

    // A saved return holding three attachments and a few ordinary keys.
    void SaveReturnWithAttachments()
    {
        DesktopDataManager manager;
        ASSERT_EQ(1, manager.Create(returnPath));
        ASSERT_EQ(1, manager.LoadAttachments());
        ASSERT_EQ(1, SetAttachment(manager, "DOCATTACH_W2", document, "w2 descriptor"));
        ASSERT_EQ(1, SetAttachment(manager, "EFATTACH_8453", efile, "8453 descriptor"));
        ASSERT_EQ(1, SetAttachment(manager, "BINATTACH_PDF", binary, "pdf descriptor"));
        manager.SetData("VERSION", 16);
        manager.SetData("NAME", "Taxpayer");
        ASSERT_EQ(1, manager.Save());
    }

    std::string Area(const std::string& fileBytes)
    {
        const auto length = static_cast<std::size_t>(HeaderOf(fileBytes).attachmentAreaLength);
        return fileBytes.substr(Tax::EncryptedFileHeader::kSize, length);
    }

    RecordingServices services;
    fs::path folder;
    std::string returnPath;
    const std::string document = RandomText(20000, 1);
    const std::string efile = RandomText(700, 2);
    const std::string binary = RandomText(1, 3);
};

TEST_F(Attachments, HeaderTextFollowsTheKeyAndBothReadBack)
{
    DesktopDataManager manager;
    EXPECT_EQ(0, manager.LoadAttachments());  // no file to read yet
    ASSERT_EQ(1, SetAttachment(manager, "EFATTACH_1", efile, "d1"));
    ASSERT_EQ(1, SetAttachment(manager, "DOCATTACH_1", document, "d2"));
    const std::string e = Stored(manager, "EFATTACH_1");
    const std::string d = Stored(manager, "DOCATTACH_1");
    EXPECT_EQ(0, e.compare(0, 26, std::string("Quorin Encrypted Data 16E\0", 26)));
    EXPECT_EQ(0, d.compare(0, 26, std::string("Quorin Encrypted Data 16D\0", 26)));
    EXPECT_EQ(efile, Attachment(manager, "EFATTACH_1"));
    EXPECT_EQ(document, Attachment(manager, "DOCATTACH_1"));
    // The descriptors live in the store under the same keys.
    std::vector<unsigned char> raw;
    ASSERT_EQ(1, manager.GetData("EFATTACH_1", raw));
    EXPECT_EQ("d1", std::string(raw.begin(), raw.end()));
    EXPECT_EQ("<absent>", Attachment(manager, "DOCATTACH_2"));
    EXPECT_EQ("<absent>", Stored(manager, "DOCATTACH_2"));
}

TEST_F(Attachments, SavedAttachmentsReadBackFromANewManager)
{
    SaveReturnWithAttachments();
    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_GT(reader.GetAttachmentAreaLength(), 0);
    EXPECT_EQ(0, reader.AreAttachmentsLoaded());
    reader.Close(false);
    ASSERT_EQ(1, reader.LoadAttachments());
    EXPECT_EQ(0, reader.IsOpen());
    EXPECT_EQ(document, Attachment(reader, "DOCATTACH_W2"));
    EXPECT_EQ(efile, Attachment(reader, "EFATTACH_8453"));
    EXPECT_EQ(binary, Attachment(reader, "BINATTACH_PDF"));
}

TEST_F(Attachments, AreaIsKeptByteForByteWhenNotLoaded)
{
    SaveReturnWithAttachments();
    const std::string before = ReadBytes(returnPath);

    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    manager.SetData("NAME", "Changed");
    ASSERT_EQ(1, manager.Save());

    const std::string after = ReadBytes(returnPath);
    EXPECT_EQ(HeaderOf(before).attachmentAreaLength, HeaderOf(after).attachmentAreaLength);
    EXPECT_EQ(Area(before), Area(after));
    EXPECT_NE(before, after);

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    Tax::xstring name;
    EXPECT_EQ(1, reader.GetString("NAME", name));
    EXPECT_EQ("Changed", name);
    ASSERT_EQ(1, reader.LoadAttachments());
    EXPECT_EQ(document, Attachment(reader, "DOCATTACH_W2"));
}

TEST_F(Attachments, LoadedAreaIsRewrittenAndKeepsEveryAttachment)
{
    SaveReturnWithAttachments();
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    ASSERT_EQ(1, manager.LoadAttachments());
    ASSERT_EQ(1, SetAttachment(manager, "DOCATTACH_NEW", "added later", "new"));
    ASSERT_EQ(1, manager.Save());

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    ASSERT_EQ(1, reader.LoadAttachments());
    EXPECT_EQ(4u, reader.GetAttachmentKeys().size());
    EXPECT_EQ(document, Attachment(reader, "DOCATTACH_W2"));
    EXPECT_EQ(efile, Attachment(reader, "EFATTACH_8453"));
    EXPECT_EQ(binary, Attachment(reader, "BINATTACH_PDF"));
    EXPECT_EQ("added later", Attachment(reader, "DOCATTACH_NEW"));
}

TEST_F(Attachments, DeleteAttachmentOfADescriptorWithoutBlob)
{
    DesktopDataManager manager;
    manager.LoadAttachmentsFromBuffer(nullptr, 0);
    manager.GetMap().SetData("DOCATTACH_ORPHAN", "d", 1);
    ASSERT_EQ(1, SetAttachment(manager, "DOCATTACH_FULL", "bytes", "desc"));

    EXPECT_EQ(0, manager.DeleteAttachment("DOCATTACH_ORPHAN"));
    EXPECT_FALSE(manager.KeyExists("DOCATTACH_ORPHAN"));
    EXPECT_EQ(1, manager.DeleteAttachment("DOCATTACH_FULL"));
    EXPECT_FALSE(manager.KeyExists("DOCATTACH_FULL"));
    EXPECT_EQ("<absent>", Stored(manager, "DOCATTACH_FULL"));
    EXPECT_EQ(0, manager.DeleteAttachment("DOCATTACH_FULL"));
}

TEST_F(Attachments, DeleteAllThenSaveWritesNoArea)
{
    SaveReturnWithAttachments();
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    manager.DeleteAllAttachments();
    EXPECT_EQ(0, manager.GetAttachmentAreaLength());
    ASSERT_EQ(1, manager.Save());

    EXPECT_EQ(0, HeaderOf(ReadBytes(returnPath)).attachmentAreaLength);
    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    Tax::DynamicDataManager::Position pos;
    reader.GetStartPosition(pos);
    Tax::xstring key;
    std::vector<std::string> keys;
    while (reader.GetNextKey(pos, key) == 1)
        keys.push_back(key);
    EXPECT_EQ((std::vector<std::string>{"NAME", "VERSION"}), keys);
}

TEST_F(Attachments, DeleteByPrefixSavesWithoutThoseKeys)
{
    SaveReturnWithAttachments();
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    manager.DeleteAttachmentsByPrefix("docattach_");
    EXPECT_EQ(0, manager.AreAttachmentsLoaded());
    EXPECT_FALSE(manager.KeyExists("DOCATTACH_W2"));

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_FALSE(reader.KeyExists("DOCATTACH_W2"));
    EXPECT_TRUE(reader.KeyExists("EFATTACH_8453"));
    ASSERT_EQ(1, reader.LoadAttachments());
    EXPECT_EQ("<absent>", Attachment(reader, "DOCATTACH_W2"));
    EXPECT_EQ(efile, Attachment(reader, "EFATTACH_8453"));
}

TEST_F(Attachments, DamagedAreaIsDroppedAndTheBodyStillOpens)
{
    SaveReturnWithAttachments();
    std::string bytes = ReadBytes(returnPath);
    bytes[Tax::EncryptedFileHeader::kSize] = 'X';  // the area's layout title
    WriteBytes(returnPath, bytes);

    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    EXPECT_EQ(1, manager.LoadAttachments());
    EXPECT_EQ(1, manager.AreAttachmentsLoaded());
    EXPECT_TRUE(manager.GetAttachmentKeys().empty());
    EXPECT_EQ("<absent>", Attachment(manager, "DOCATTACH_W2"));

    ASSERT_EQ(1, manager.Save());
    EXPECT_EQ(112, HeaderOf(ReadBytes(returnPath)).attachmentAreaLength);
}

TEST_F(Attachments, AreaLengthBeyondTheBufferIsDropped)
{
    SaveReturnWithAttachments();
    std::string bytes = ReadBytes(returnPath);
    DesktopDataManager manager;
    // The buffer cut inside the area.
    EXPECT_EQ(1, manager.LoadAttachmentsFromBuffer(bytes.data(), Tax::EncryptedFileHeader::kSize + 50));
    EXPECT_TRUE(manager.GetAttachmentKeys().empty());

    Tax::EncryptedFileHeader header = HeaderOf(bytes);
    header.attachmentAreaLength = -5;
    header.Write(bytes.data());
    EXPECT_EQ(1, manager.LoadAttachmentsFromBuffer(bytes.data(), bytes.size()));
    EXPECT_TRUE(manager.GetAttachmentKeys().empty());

    std::memcpy(bytes.data(), "QuoRIN Encrypted Data 14D", 25);
    EXPECT_EQ(0, manager.LoadAttachmentsFromBuffer(bytes.data(), bytes.size()));
    EXPECT_EQ(0, manager.LoadAttachmentsFromBuffer(bytes.data(), 91));
}

TEST_F(Attachments, UnreadableBlobsReadAsAbsent)
{
    // An area put together by hand: one blob without any NUL, one whose
    // enciphered bytes were damaged, one sound.
    DesktopDataManager source;
    ASSERT_EQ(1, SetAttachment(source, "DOCATTACH_GOOD", "good bytes", "g"));
    std::string damaged = Stored(source, "DOCATTACH_GOOD");
    damaged[damaged.size() - 3] ^= 0x40;

    Tax::DynamicDataMap area;
    area.SetData("DOCATTACH_NONUL", "ABC", 3);
    area.SetData("DOCATTACH_BROKEN", damaged.data(), damaged.size());
    const std::string good = Stored(source, "DOCATTACH_GOOD");
    area.SetData("DOCATTACH_GOOD", good.data(), good.size());
    Tax::DynamicDataMap body;
    body.SetData("DOCATTACH_NONUL", "d", 1);
    WriteBytes(returnPath, BuildFile("Quorin Encrypted Data 16D", Layout(body), Layout(area)));

    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    ASSERT_EQ(1, manager.LoadAttachments());
    EXPECT_EQ("<absent>", Attachment(manager, "DOCATTACH_NONUL"));
    EXPECT_EQ("ABC", Stored(manager, "DOCATTACH_NONUL"));
    EXPECT_EQ("<absent>", Attachment(manager, "DOCATTACH_BROKEN"));
    EXPECT_EQ("good bytes", Attachment(manager, "DOCATTACH_GOOD"));
}

TEST_F(Attachments, SaveAsCarriesTheLoadedArea)
{
    SaveReturnWithAttachments();
    const std::string copy = (folder / "Copy.qa6").string();
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    ASSERT_EQ(1, manager.LoadAttachments());
    manager.Close(false);
    ASSERT_EQ(1, manager.Create(copy));
    ASSERT_EQ(1, manager.Save(copy.c_str()));
    manager.ClearAttachments();

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(copy, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(reader.KeyExists("NAME"));
    ASSERT_EQ(1, reader.LoadAttachments());
    EXPECT_EQ(document, Attachment(reader, "DOCATTACH_W2"));
}

// Writes bytes over part of the file in place, as a program that does not
// replace files would, and moves its time on so the change shows.
void OverwriteInPlace(const std::string& file, std::size_t at, const std::string& bytes)
{
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    const auto when = fs::last_write_time(file);
    fs::last_write_time(file, when + std::chrono::seconds(2));
}

TEST_F(Attachments, AttachmentsAreReadFromTheFileWhenAskedFor)
{
    SaveReturnWithAttachments();
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    ASSERT_EQ(1, manager.LoadAttachments());
    manager.Close(false);
    EXPECT_EQ((std::vector<Tax::xstring>{"BINATTACH_PDF", "DOCATTACH_W2", "EFATTACH_8453"}),
              manager.GetAttachmentKeys());
    EXPECT_EQ(document, Attachment(manager, "DOCATTACH_W2"));
    EXPECT_EQ(binary, Attachment(manager, "BINATTACH_PDF"));

    // Saved twice: the attachments follow each new file.
    manager.SetData("NAME", "Changed");
    ASSERT_EQ(1, manager.Save());
    ASSERT_EQ(1, SetAttachment(manager, "DOCATTACH_NEW", "added", "new"));
    ASSERT_EQ(1, manager.DeleteAttachment("BINATTACH_PDF"));
    ASSERT_EQ(1, manager.Save());
    EXPECT_EQ(document, Attachment(manager, "DOCATTACH_W2"));
    EXPECT_EQ("added", Attachment(manager, "DOCATTACH_NEW"));
    EXPECT_EQ("<absent>", Attachment(manager, "BINATTACH_PDF"));

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    ASSERT_EQ(1, reader.LoadAttachments());
    EXPECT_EQ((std::vector<Tax::xstring>{"DOCATTACH_NEW", "DOCATTACH_W2", "EFATTACH_8453"}),
              reader.GetAttachmentKeys());
    EXPECT_EQ(efile, Attachment(reader, "EFATTACH_8453"));
    EXPECT_EQ("added", Attachment(reader, "DOCATTACH_NEW"));
}

TEST_F(Attachments, FileChangedUnderneathGivesAnErrorNeverOtherBytes)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"written in place",
         [](const std::string& file) { OverwriteInPlace(file, fs::file_size(file) - 4000, std::string(200, 'Z')); },
         "was changed by another program"},
        {"cut short", [](const std::string& file) { fs::resize_file(file, 400); }, "was cut short"},
        {"emptied", [](const std::string& file) { fs::resize_file(file, 0); }, "was cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveReturnWithAttachments();
        DesktopDataManager manager;
        ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
        ASSERT_EQ(1, manager.LoadAttachments());
        manager.Close(false);
        c.change(returnPath);
        const std::string changed = ReadBytes(returnPath);

        TestSupport::LogCapture log;
        EXPECT_EQ("<absent>", Attachment(manager, "DOCATTACH_W2"));
        EXPECT_EQ("<absent>", Stored(manager, "EFATTACH_8453"));
        EXPECT_TRUE(log.Contains(2, c.logged)) << log.Dump();
        // A save would lose the attachments: it fails, and the file stays.
        EXPECT_EQ(0, manager.Save());
        EXPECT_EQ(changed, ReadBytes(returnPath));
    }
}

TEST_F(Attachments, FileReplacedUnderneathStillReadsAsLoaded)
{
    SaveReturnWithAttachments();
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    ASSERT_EQ(1, manager.LoadAttachments());
    manager.Close(false);

    // Another save renames a new file over the path: the one whose area was
    // indexed is still the one read.
    DesktopDataManager other;
    ASSERT_EQ(1, other.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    ASSERT_EQ(1, other.LoadAttachments());
    ASSERT_EQ(1, other.DeleteAttachment("DOCATTACH_W2"));
    ASSERT_EQ(1, SetAttachment(other, "DOCATTACH_AA", RandomText(20000, 9), "other"));
    ASSERT_EQ(1, other.Save());

    EXPECT_EQ(document, Attachment(manager, "DOCATTACH_W2"));
    EXPECT_EQ("<absent>", Attachment(manager, "DOCATTACH_AA"));
    EXPECT_EQ(efile, Attachment(manager, "EFATTACH_8453"));
}

TEST_F(Attachments, AreaWithALargeIndexLoads)
{
    // Enough attachments with long keys that the area's index alone takes
    // several reads.
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Create(returnPath));
    ASSERT_EQ(1, manager.LoadAttachments());
    const std::string padding(90, 'K');
    for (int i = 0; i < 2000; ++i) {
        const std::string key = "DOCATTACH_" + padding + std::to_string(i);
        ASSERT_EQ(1, SetAttachment(manager, key.c_str(), "bytes " + std::to_string(i), "d"));
    }
    ASSERT_EQ(1, manager.Save());

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    ASSERT_EQ(1, reader.LoadAttachments());
    EXPECT_EQ(2000u, reader.GetAttachmentKeys().size());
    for (const int i : {0, 999, 1999})
        EXPECT_EQ("bytes " + std::to_string(i), Attachment(reader, ("DOCATTACH_" + padding + std::to_string(i)).c_str()));
}

}  // namespace
