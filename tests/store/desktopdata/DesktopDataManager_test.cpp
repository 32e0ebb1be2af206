#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/crypto/Compression.h"
#include "foundation/crypto/DataCipher.h"
#include "platform/core/SharedFile.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/store/desktopdata/DesktopDataFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QuietFork.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace DesktopDataTest;
using Tax::DesktopDataManager;

constexpr const char* kCurrentText = "Quorin Encrypted Data 16D";

std::vector<unsigned char> RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<unsigned char> bytes(size);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(generator());
    return bytes;
}

// A zlib stream of `length` zero bytes, deflated a MiB at a time: a small
// body that inflates a thousand-fold.
std::string ZerosStream(std::size_t length)
{
    z_stream stream{};
    EXPECT_EQ(Z_OK, deflateInit(&stream, 9));
    const std::vector<unsigned char> zeros(std::size_t{1} << 20, 0);
    std::string out;
    char chunk[65536];
    std::size_t left = length;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t slice = std::min(left, zeros.size());
        left -= slice;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(slice);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// A return file whose body is the given zlib stream, enciphered.
std::string FileWithStream(const std::string& stream, std::size_t& bodyLength)
{
    unsigned char* body = nullptr;
    bodyLength = 0;
    EXPECT_TRUE(Tax::DataCipherEncrypt(&body, &bodyLength, reinterpret_cast<const unsigned char*>(stream.data()),
                                       stream.size(), kCurrentText));
    Tax::EncryptedFileHeader header = Tax::EncryptedFileHeader::WithText(kCurrentText);
    header.plainSize = 0x7FFFFFFF;
    std::string file(Tax::EncryptedFileHeader::kSize, '\0');
    header.Write(file.data());
    file.append(reinterpret_cast<const char*>(body), bodyLength);
    std::free(body);
    return file;
}

// ---------------------------------------------------------------------------
// Checksum, families, header texts

TEST(MaxBodyBytes, FloorThenRatioThenCap)
{
    constexpr std::size_t KiB = 1024, MiB = 1024 * 1024;
    const struct {
        std::size_t compressed;
        std::size_t bound;
    } cases[] = {
        {0, 16 * MiB},
        {100 * KiB, 16 * MiB},          // 100 times is 9.8 MiB: the floor
        {200 * KiB, 20000 * KiB},       // 100 times
        {400 * KiB, 40000 * KiB},
        {655 * KiB, 65500 * KiB},       // just under the cap
        {656 * KiB, 64 * MiB},          // 100 times would pass the cap
        {1000 * MiB, 64 * MiB},
        {static_cast<std::size_t>(-1), 64 * MiB},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bound, DesktopDataManager::MaxBodyBytes(c.compressed)) << c.compressed;
}


TEST(CalcChecksum, Cases)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        std::uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0u},
        {"one whole word", {0x01, 0x02, 0x03, 0x04}, 0x04030201u},
        {"word then three bytes", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, 0x01010505u},
        {"three letters", {'a', 'b', 'c'}, 0x00616263u},
        {"single high byte is sign-extended", {0xFF}, 0xFFFFFFFFu},
        {"equal words cancel", {1, 2, 3, 4, 1, 2, 3, 4}, 0u},
        {"high byte after a word", {0x00, 0x00, 0x00, 0x01, 0x80}, 0xFFFFFF81u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DesktopDataManager::CalcChecksum(c.bytes.data(), c.bytes.size())) << c.name;
}

TEST(EncryptionType, FamilyOfEachText)
{
    struct Case {
        const char* text;
        int family;
    };
    const Case cases[] = {
        {"Quorin Encrypted Data 16O", 1},
        {"QuoRIN Encrypted Data 09O", 1},
        {"SmuASY Nwdshmljm Svsb 72V", 1},
        {"Quorin Encrypted Data 16D", 2},
        {"Quorin Encrypted Data 15D", 2},
        {"MxkDTW Uadmwwpcy Yrcq 35P", 2},
        {"QuoRIN Encrypted Data 10D 2", 2},
        {"QuoRIN Encrypted Data 09D", 2},
        {"Quorin Encrypted Data 16E", 3},
        {"WelTMG Vtgsqjdxl Jico 72R", 3},
        {"QuoRIN Encrypted Data 10E", 3},
        {"Quorin Encrypted Data 16D and more", 2},
        {"QuoRIN Encrypted Data 10D", 0},
        {"quorin encrypted data 16D", 0},
        {"Quorin Encrypted Data 16", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.family, DesktopDataManager::GetEncryptionType(c.text)) << c.text;
}

TEST(EncryptData, RoundTripsInEveryFamily)
{
    RecordingServices services;
    const auto plain = RandomBytes(10000, 1);
    for (const char* text : {"Quorin Encrypted Data 16O", "Quorin Encrypted Data 16D", "Quorin Encrypted Data 16E",
                             "QuoRIN Encrypted Data 10D 2"}) {
        unsigned char* cipher = nullptr;
        std::size_t cipherLength = 0;
        ASSERT_EQ(1, DesktopDataManager::EncryptData(text, plain.data(), plain.size(), cipher, cipherLength)) << text;
        unsigned char* back = nullptr;
        std::size_t backLength = 0;
        EXPECT_EQ(1, DesktopDataManager::DecryptData(text, cipher, cipherLength, back, backLength)) << text;
        EXPECT_EQ(plain, std::vector<unsigned char>(back, back + backLength)) << text;
        std::free(back);

        // Another year's text selects another key.
        EXPECT_NE(1, DesktopDataManager::DecryptData("Quorin Encrypted Data 15D", cipher, cipherLength, back,
                                                     backLength))
            << text;
        EXPECT_EQ(nullptr, back);
        std::free(cipher);
    }
}

TEST(EncryptData, TextOfNoFamilyIsRefusedAndLogged)
{
    RecordingServices services;
    TestSupport::LogCapture log;
    const char plain[] = "abc";
    unsigned char* out = nullptr;
    std::size_t outLength = 0;
    EXPECT_EQ(-6, DesktopDataManager::EncryptData("Other Data", plain, 3, out, outLength));
    EXPECT_EQ(nullptr, out);
    EXPECT_TRUE(log.Contains(2, "DynamicDataManager::EncryptData - Invalid encryption type - Other Data"))
        << log.Dump();
    EXPECT_EQ(-6, DesktopDataManager::DecryptData("Other Data", plain, 3, out, outLength));
    EXPECT_TRUE(log.Contains(2, "DynamicDataManager::DecryptData - Invalid encryption type - Other Data"))
        << log.Dump();
}

TEST(IsValidHeader, CurrentAndPreviousYearOnly)
{
    struct Case {
        const char* text;
        int accepted;
    };
    const Case cases[] = {
        {"Quorin Encrypted Data 16D", 1}, {"Quorin Encrypted Data 15D", 1}, {"Quorin Encrypted Data 16D tail", 1},
        {"QuoRIN Encrypted Data 14D", 0}, {"Quorin Encrypted Data 16O", 0}, {"Quorin Encrypted Data 16E", 0},
        {"Quorin Encrypted Data 16", 0},  {"", 0},
    };
    DesktopDataManager manager;
    for (const Case& c : cases) {
        unsigned char raw[Tax::EncryptedFileHeader::kSize] = {};
        Tax::EncryptedFileHeader::WithText(c.text).Write(raw);
        EXPECT_EQ(c.accepted, manager.IsValidHeader(raw)) << c.text;
    }
    EXPECT_EQ(0, manager.IsValidHeader(nullptr));
}

TEST(OpenFlags, DecodeTheFourCombinations)
{
    using platform::FileAccess;
    using platform::OpenDisposition;
    using platform::ShareMode;
    struct Case {
        unsigned flags;
        FileAccess access;
        ShareMode share;
        OpenDisposition disposition;
    };
    const Case cases[] = {
        {Tax::OpenFlags::CreateReadWrite, FileAccess::ReadWrite, ShareMode::DenyNone, OpenDisposition::OpenOrCreate},
        {Tax::OpenFlags::OpenReadWrite, FileAccess::ReadWrite, ShareMode::DenyNone, OpenDisposition::OpenExisting},
        {Tax::OpenFlags::ReadDenyWrite, FileAccess::Read, ShareMode::DenyWrite, OpenDisposition::OpenExisting},
        {Tax::OpenFlags::ReadWriteDenyRead, FileAccess::ReadWrite, ShareMode::DenyRead, OpenDisposition::OpenExisting},
        {0x1011, FileAccess::Write, ShareMode::DenyReadWrite, OpenDisposition::CreateAlways},
    };
    for (const Case& c : cases) {
        const Tax::OpenFlags::Mode mode = Tax::OpenFlags::Decode(c.flags);
        EXPECT_EQ(c.access, mode.access) << std::hex << c.flags;
        EXPECT_EQ(c.share, mode.share) << std::hex << c.flags;
        EXPECT_EQ(c.disposition, mode.disposition) << std::hex << c.flags;
    }
}

// ---------------------------------------------------------------------------
// Files on disk

class DesktopDataFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TestSupport::MakeTempDir("desktopdata");
        returnPath = (folder / "Return.qa6").string();
    }

    // A saved return with a few keys.
    std::string SaveSample(const std::string& where)
    {
        DesktopDataManager manager;
        EXPECT_EQ(1, manager.Create(where));
        manager.SetData("FORMDATA_1_10_1", "first");
        manager.SetData("Version", 16);
        manager.SetData("BLOB", RandomBytes(5000, 7));
        EXPECT_EQ(1, manager.Save());
        return ReadBytes(where);
    }

    RecordingServices services;
    fs::path folder;
    std::string returnPath;
};

TEST_F(DesktopDataFile, CreateGivesAnEmptyStoreThatReopens)
{
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Create(returnPath));
    EXPECT_EQ(1, manager.IsOpen());
    manager.Close(true);

    DesktopDataManager reader;
    EXPECT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_EQ(0, reader.GetCount());
    EXPECT_EQ(0, reader.GetAttachmentAreaLength());
    EXPECT_EQ(std::string(kCurrentText), HeaderOf(ReadBytes(returnPath)).Text());
}

// Save As used to empty the target with Create while the store still held
// its keys: the empty file's header counted those keys and no keys followed,
// so the store's own Open refused it.
TEST_F(DesktopDataFile, CreateWhileKeysAreHeldWritesAnEmptyStoreThatReopens)
{
    struct Case {
        const char* name;
        bool fileThere;
    };
    for (const Case c : {Case{"new file", false}, Case{"over a saved return", true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / (std::string(c.name) + ".qa6")).string();
        if (c.fileThere) SaveSample(path);
        DesktopDataManager manager;
        manager.SetData("FORMDATA_1_10_1", "held");
        manager.SetData("Version", 16);
        ASSERT_EQ(1, manager.Create(path));
        EXPECT_TRUE(manager.KeyExists("FORMDATA_1_10_1")) << "the keys stay in memory";
        manager.Close(true);

        DesktopDataManager reader;
        EXPECT_EQ(1, reader.Open(path, Tax::OpenFlags::OpenReadWrite));
        EXPECT_EQ(0, reader.GetCount());
    }
}

TEST_F(DesktopDataFile, RetargetLeavesTheOtherFileUntilSaveReplacesItWhole)
{
    const std::string source = SaveSample(returnPath);
    const std::string otherPath = (folder / "Other.qa6").string();
    DesktopDataManager other;
    ASSERT_EQ(1, other.Create(otherPath));
    other.SetData("OLD", "other");
    ASSERT_EQ(1, other.Save());
    const std::string otherBefore = ReadBytes(otherPath);
    const std::string missingPath = (folder / "Missing.qa6").string();

    for (const std::string& target : {otherPath, missingPath}) {
        SCOPED_TRACE(target);
        DesktopDataManager manager;
        ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
        manager.Close(false);
        manager.SetData("NEW", "value");
        ASSERT_EQ(1, manager.Retarget(target));
        if (target == otherPath) {
            EXPECT_EQ(otherBefore, ReadBytes(target)) << "nothing is written before the save";
        } else {
            EXPECT_FALSE(fs::exists(target)) << "no empty file is made before the save";
        }
        ASSERT_EQ(1, manager.Save());
        EXPECT_EQ(source, ReadBytes(returnPath)) << "the store's old file is not written";

        DesktopDataManager reader;
        ASSERT_EQ(1, reader.Open(target, Tax::OpenFlags::OpenReadWrite));
        EXPECT_TRUE(reader.KeyExists("NEW"));
        EXPECT_TRUE(reader.KeyExists("FORMDATA_1_10_1"));
        EXPECT_FALSE(reader.KeyExists("OLD"));
    }
}

TEST_F(DesktopDataFile, CreateInAMissingFolderFails)
{
    DesktopDataManager manager;
    EXPECT_EQ(-1, manager.Create((folder / "missing" / "Return.qa6").string()));
}

TEST_F(DesktopDataFile, LargeStoreRoundTrips)
{
    std::vector<std::pair<std::string, std::vector<unsigned char>>> expected;
    const std::size_t sizes[] = {0, 1, 3, 4, 5, 255, 4096, 65537};
    for (int i = 0; i < 3000; ++i) {
        const std::size_t size = sizes[i % 8] + static_cast<std::size_t>(i % 3);
        expected.emplace_back("FORMDATA_1_" + std::to_string(i % 50) + "_" + std::to_string(i),
                              RandomBytes(size, static_cast<unsigned>(i)));
    }
    expected.emplace_back("BIG", RandomBytes(3 << 20, 99));

    DesktopDataManager writer;
    ASSERT_EQ(1, writer.Create(returnPath));
    for (const auto& [key, bytes] : expected)
        ASSERT_EQ(1, writer.SetData(key, bytes));
    ASSERT_EQ(1, writer.Save());
    EXPECT_EQ(0, writer.IsOpen());

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_EQ(static_cast<int>(expected.size()), reader.GetCount());
    for (const auto& [key, bytes] : expected) {
        std::vector<unsigned char> read;
        ASSERT_EQ(1, reader.GetData(key, read)) << key;
        EXPECT_EQ(bytes, read) << key;
    }
    EXPECT_EQ(fs::absolute(returnPath).lexically_normal().string(), std::string(reader.GetPath()));
}

TEST_F(DesktopDataFile, SmallFileInflatingPastItsBoundIsRefusedAsDamaged)
{
    const struct {
        const char* name;
        std::size_t inflated;
    } cases[] = {
        {"past the floor", 40u << 20},        // about 40 KB on disk
        {"past 100 times its size", 200u << 20},  // about 200 KB on disk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t bodyLength = 0;
        const std::string bytes = FileWithStream(ZerosStream(c.inflated), bodyLength);
        const std::size_t bound = DesktopDataManager::MaxBodyBytes(bodyLength);
        ASSERT_LT(bound, c.inflated);

        // Refused while inflating: the buffer never grew past the bound.
        unsigned char* plain = nullptr;
        std::size_t plainLength = 0;
        Tax::DecompressStats stats;
        EXPECT_EQ(-5, DesktopDataManager::DecryptData(kCurrentText, bytes.data() + 92, bodyLength, plain,
                                                      plainLength, &stats));
        EXPECT_EQ(nullptr, plain);
        EXPECT_GT(stats.largestBuffer, 0u);
        EXPECT_LE(stats.largestBuffer, bound);

        // The open fails as for any damaged body and changes nothing.
        const fs::path file = folder / "bomb.qa6";
        WriteBytes(file, bytes);
        TestSupport::LogCapture log;
        DesktopDataManager manager;
        manager.SetData("KEEP", "kept");
        EXPECT_EQ(-5, manager.Open(file.string(), Tax::OpenFlags::OpenReadWrite));
        EXPECT_TRUE(log.Contains(2, "DesktopDataManager::DecryptData - Damaged return body")) << log.Dump();
        EXPECT_EQ(1, manager.GetCount());
        manager.Close(true);
        EXPECT_EQ(bytes, ReadBytes(file));
    }
}

TEST_F(DesktopDataFile, LargeReturnPastTheFloorStillOpens)
{
    // 20 MiB of records that shrink about four-fold, as module data does.
    constexpr std::size_t kRecord = 1 << 20;
    std::mt19937 generator(11);
    DesktopDataManager writer;
    ASSERT_EQ(1, writer.Create(returnPath));
    std::vector<unsigned char> record(kRecord);
    for (int i = 0; i < 20; ++i) {
        for (std::size_t at = 0; at < kRecord; ++at)
            record[at] = static_cast<unsigned char>(at % 4 == 0 ? generator() : 48u + static_cast<unsigned>(i % 10));
        ASSERT_EQ(1, writer.SetData("FORMDATA_1_" + std::to_string(i), record));
    }
    ASSERT_EQ(1, writer.Save());
    const std::size_t onDisk = fs::file_size(returnPath);
    EXPECT_GT(20 * kRecord, DesktopDataManager::kBodyFloorBytes);
    EXPECT_LT(onDisk, 20 * kRecord / 2);

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_EQ(20, reader.GetCount());
    std::vector<unsigned char> read;
    ASSERT_EQ(1, reader.GetData("FORMDATA_1_19", read));
    EXPECT_EQ(record, read);
}

// Bytes this process has read through read(2) and its kin so far.
std::uint64_t CharactersRead()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return 0;
}

// An open run in a child of its own, so the peak memory it reports is the
// open's and nothing this process held before.
struct OpenInChild {
    int result = 0;
    std::uint64_t bytesRead = 0;
    long peakKib = 0;
};

OpenInChild OpenAlone(const fs::path& file)
{
    int channel[2];
    EXPECT_EQ(0, ::pipe(channel));
    const pid_t child = TestSupport::ForkWithLogWriterStopped();
    if (child == 0) {
        ::close(channel[0]);
        const std::uint64_t before = CharactersRead();
        DesktopDataManager manager;
        const int result = manager.Open(file.string(), Tax::OpenFlags::OpenReadWrite);
        const std::uint64_t read = CharactersRead() - before;
        const struct {
            int result;
            std::uint64_t read;
        } answer{result, read};
        const bool sent = ::write(channel[1], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    struct {
        int result;
        std::uint64_t read;
    } answer{};
    EXPECT_EQ(static_cast<ssize_t>(sizeof answer), ::read(channel[0], &answer, sizeof answer));
    ::close(channel[0]);
    int status = 0;
    struct rusage use {};
    EXPECT_EQ(child, ::wait4(child, &status, 0, &use));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return {answer.result, answer.read, use.ru_maxrss};
}

TEST_F(DesktopDataFile, HugeBodyIsRefusedBeforeItIsRead)
{
    // A sound small return, then one whose valid header fronts a 3 GiB body
    // (a sparse file: nothing of it is on the disk).
    DesktopDataManager writer;
    ASSERT_EQ(1, writer.Create(returnPath));
    ASSERT_EQ(1, writer.SetData("FORMDATA_1_1", "kept"));
    ASSERT_EQ(1, writer.Save());
    const fs::path huge = folder / "Huge.qa6";
    fs::copy_file(returnPath, huge);
    constexpr std::uintmax_t kHuge = std::uintmax_t{3} << 30;
    fs::resize_file(huge, kHuge);
    ASSERT_GT(kHuge, DesktopDataManager::MostBodyFileBytes());

    const OpenInChild small = OpenAlone(returnPath);
    EXPECT_EQ(1, small.result);
    const OpenInChild refused = OpenAlone(huge);
    EXPECT_EQ(-5, refused.result);
    // Its header and no more is read; memory stays where a small open's is.
    EXPECT_LT(refused.bytesRead, std::uint64_t{1} << 20);
    EXPECT_LT(refused.peakKib - small.peakKib, 8 * 1024);

    TestSupport::LogCapture log;
    DesktopDataManager reader;
    EXPECT_EQ(-5, reader.Open(huge.string(), Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(log.Contains(2, "longer than a return file holds")) << log.Dump();
}

TEST_F(DesktopDataFile, WhatASaveWritesOpensAgain)
{
    // Layouts of zeros shrink a thousand-fold: past the floor, the ratio
    // bound of the reader refuses them, so the save must refuse them too.
    const struct {
        const char* name;
        std::size_t zeros;
        bool saved;
    } cases[] = {
        {"well within", 1u << 20, true},
        {"at the floor", DesktopDataManager::kBodyFloorBytes - 4096, true},
        {"past the floor, a thousand-fold", DesktopDataManager::kBodyFloorBytes + (2u << 20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopDataManager writer;
        ASSERT_EQ(1, writer.Create(returnPath));
        ASSERT_EQ(1, writer.SetData("FORMDATA_1_1", "before"));
        ASSERT_EQ(1, writer.Save());
        const std::string before = ReadBytes(returnPath);

        DesktopDataManager manager;
        ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
        manager.Close(false);
        ASSERT_EQ(1, manager.SetData("FORMDATA_1_2", std::vector<unsigned char>(c.zeros, 0)));
        TestSupport::LogCapture log;
        EXPECT_EQ(c.saved ? 1 : 0, manager.Save());
        EXPECT_EQ(!c.saved, manager.SaveRefusedAsTooLarge());
        unsigned char* buffer = nullptr;
        std::size_t length = 0;
        EXPECT_EQ(c.saved ? 1 : 0, manager.SaveToBuffer(buffer, length));
        std::free(buffer);

        DesktopDataManager reader;
        const int reopened = reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite);
        EXPECT_EQ(1, reopened) << "a saved return that does not open again";
        if (c.saved) {
            EXPECT_EQ(2, reader.GetCount());
        } else {
            const std::string after = ReadBytes(returnPath);
            EXPECT_EQ(before.size(), after.size());
            EXPECT_TRUE(before == after) << "the refused save changed the file";
            EXPECT_TRUE(log.Contains(2, "more than a return file may hold")) << log.Dump();
        }
    }
}

TEST_F(DesktopDataFile, StatedPlainSizeOnlySizesTheFirstBuffer)
{
    // About 300 KB of layout, so a short guess grows the buffer several times.
    Tax::DynamicDataMap store;
    for (int i = 0; i < 300; ++i)
        store.SetData("FORMDATA_1_2_" + std::to_string(i), RandomBytes(1000, static_cast<unsigned>(i)));
    const std::string layout = Layout(store);
    const auto exact = static_cast<std::int32_t>(layout.size());
    const std::string good = BuildFile(kCurrentText, layout);

    const struct {
        const char* name;
        std::int32_t plainSize;
    } cases[] = {
        {"exact", exact},       {"zero", 0},          {"one", 1},
        {"one short", exact - 1}, {"one over", exact + 1}, {"ten times", exact * 10},
        {"largest", std::numeric_limits<std::int32_t>::max()}, {"negative", -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        Tax::EncryptedFileHeader header = HeaderOf(bytes);
        header.plainSize = c.plainSize;
        header.Write(bytes.data());
        WriteBytes(returnPath, bytes);
        DesktopDataManager reader;
        ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
        EXPECT_EQ(300, reader.GetCount());
        std::vector<unsigned char> read;
        ASSERT_EQ(1, reader.GetData("FORMDATA_1_2_299", read));
        EXPECT_EQ(RandomBytes(1000, 299), read);
        EXPECT_EQ(layout, Layout(reader.GetMap()));
    }
}

TEST_F(DesktopDataFile, SaveTracksClosedStateAndHeldPointer)
{
    int token = 0;
    services.SetHeldPointer(&token);
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Create(returnPath));
    services.closedWrites.clear();
    services.exchanges.clear();
    manager.SetData("KEY", "value");
    ASSERT_EQ(1, manager.Save());
    // 0 while writing, 1 when written, 1 again from the close.
    EXPECT_EQ((std::vector<int>{0, 1, 1}), services.closedWrites);
    ASSERT_EQ(2u, services.exchanges.size());
    EXPECT_EQ(nullptr, services.exchanges[0]);
    EXPECT_EQ(&token, services.exchanges[1]);
    EXPECT_EQ(&token, services.HeldPointer());
    EXPECT_EQ(0, manager.IsOpen());
}

TEST_F(DesktopDataFile, PreviousYearFileOpensAndIsSavedAsCurrent)
{
    Tax::DynamicDataMap map;
    map.SetData("OLD", "x", 2);
    WriteBytes(returnPath, BuildFile("Quorin Encrypted Data 15D", Layout(map)));

    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(manager.KeyExists("OLD"));
    manager.Close(false);
    ASSERT_EQ(1, manager.Save());
    EXPECT_EQ(std::string(kCurrentText), HeaderOf(ReadBytes(returnPath)).Text());
    DesktopDataManager reader;
    EXPECT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(reader.KeyExists("OLD"));
}

// Each damaged or foreign file: its code, nothing loaded, and the file on
// disk untouched by the attempt.
TEST_F(DesktopDataFile, DamagedFilesGiveTheirCodesAndStayUnchanged)
{
    const std::string good = SaveSample(returnPath);
    Tax::DynamicDataMap sample;
    sample.SetData("K", "v", 2);
    const std::string layout = Layout(sample);

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> codes;  // any of these
    };
    std::vector<Case> cases;
    {
        std::string bytes = good;
        bytes[84] ^= 0x01;  // checksum field
        cases.push_back({"tampered checksum", bytes, {-7}});
    }
    cases.push_back({"truncated body", good.substr(0, good.size() - 40), {-5, -6}});
    {
        std::string bytes = good;
        bytes[good.size() / 2] ^= 0x20;
        cases.push_back({"flipped body byte", bytes, {-5, -6}});
    }
    cases.push_back({"older year refused", BuildFile("QuoRIN Encrypted Data 14D", layout), {-6}});
    cases.push_back({"other family refused", BuildFile("Quorin Encrypted Data 16O", layout), {-6}});
    cases.push_back({"shorter than a header", good.substr(0, 50), {-6}});
    cases.push_back({"empty file", std::string(), {-6}});
    cases.push_back({"header only", good.substr(0, 92), {0}});
    {
        std::string bytes = BuildFile(kCurrentText, layout, std::string(300, 'a')).substr(0, 92 + 300);
        cases.push_back({"header and area without body", bytes, {0}});
    }
    {
        std::string bytes = good;
        Tax::EncryptedFileHeader header = HeaderOf(bytes);
        header.attachmentAreaLength = -100;
        header.Write(bytes.data());
        cases.push_back({"negative area length", bytes, {-6}});
    }
    {
        std::string bytes = good;
        Tax::EncryptedFileHeader header = HeaderOf(bytes);
        header.attachmentAreaLength = 0x7FFFFFF0;
        header.Write(bytes.data());
        cases.push_back({"area beyond the file", bytes, {0}});
    }
    {
        std::string bad = layout;
        bad[0] = 'X';  // layout title
        cases.push_back({"layout title refused", BuildFile(kCurrentText, bad), {-2}});
    }
    {
        std::string bad = layout;
        bad[104] = 5;  // count disagrees with the key list
        cases.push_back({"key index bad", BuildFile(kCurrentText, bad), {-3}});
    }

    for (const Case& c : cases) {
        const fs::path damaged = folder / "damaged.qa6";
        WriteBytes(damaged, c.bytes);
        TestSupport::LogCapture log;
        DesktopDataManager manager;
        manager.SetData("KEEP", "kept");
        const int code = manager.Open(damaged.string(), Tax::OpenFlags::OpenReadWrite);
        EXPECT_NE(c.codes.end(), std::find(c.codes.begin(), c.codes.end(), code)) << c.name << " gave " << code;
        // A failed open leaves the map as it was.
        EXPECT_EQ(1, manager.GetCount()) << c.name;
        EXPECT_TRUE(manager.KeyExists("KEEP")) << c.name;
        if (std::string(c.name) == "tampered checksum") {
            EXPECT_TRUE(log.Contains(2, "DesktopDataManager::Open - Checksum mismatch")) << log.Dump();
        }
        manager.Close(true);
        EXPECT_EQ(c.bytes, ReadBytes(damaged)) << c.name;
    }
}

TEST_F(DesktopDataFile, OpenReportsThePlatformCause)
{
    DesktopDataManager manager;
    EXPECT_EQ(platform::FileError::NotFound,
              manager.Open((folder / "absent.qa6").string(), Tax::OpenFlags::OpenReadWrite));

    SaveSample(returnPath);
    platform::SharedFile holder;
    ASSERT_EQ(0, Tax::OpenFlags::OpenSharedFile(holder, returnPath, Tax::OpenFlags::ReadWriteDenyRead));
    EXPECT_EQ(platform::FileError::SharingViolation, manager.Open(returnPath, Tax::OpenFlags::ReadDenyWrite));
    holder.Close();
    EXPECT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::ReadDenyWrite));
}

TEST_F(DesktopDataFile, LoadFromBufferCodes)
{
    DesktopDataManager writer;
    writer.SetData("ONE", "1");
    writer.SetData("TWO", RandomBytes(3000, 3));
    unsigned char* buffer = nullptr;
    std::size_t length = 0;
    ASSERT_EQ(1, writer.SaveToBuffer(buffer, length));
    const std::string good(reinterpret_cast<const char*>(buffer), length);
    std::free(buffer);
    EXPECT_EQ(0, HeaderOf(good).attachmentAreaLength);
    EXPECT_EQ(std::string(kCurrentText), HeaderOf(good).Text());

    auto withArea = [&good](std::int32_t area) {
        std::string bytes = good;
        Tax::EncryptedFileHeader header = HeaderOf(bytes);
        header.attachmentAreaLength = area;
        header.Write(bytes.data());
        return bytes;
    };
    std::string refused = good;
    std::memcpy(refused.data(), "QuoRIN Encrypted Data 14D", 25);

    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        {"good", good, 1},
        {"shorter than a header", good.substr(0, 91), -2},
        {"refused header", refused, -6},
        {"negative area", withArea(-1), -6},
        {"area beyond the buffer", withArea(static_cast<std::int32_t>(good.size())), -6},
        {"area leaving no body", withArea(static_cast<std::int32_t>(good.size() - 92)), -6},
        {"corrupt body", good.substr(0, good.size() - 1), -6},
    };
    for (const Case& c : cases) {
        DesktopDataManager reader;
        EXPECT_EQ(c.code, reader.LoadFromBuffer(c.bytes.data(), c.bytes.size())) << c.name;
        if (c.code == 1) {
            Tax::xstring text;
            EXPECT_EQ(1, reader.GetString("ONE", text));
            EXPECT_EQ("1", text);
            EXPECT_EQ(2, reader.GetCount());
        } else {
            EXPECT_EQ(0, reader.GetCount()) << c.name;
        }
    }
    DesktopDataManager reader;
    EXPECT_EQ(0, reader.LoadFromBuffer(nullptr, 100));
    EXPECT_EQ(0, reader.LoadFromBuffer(good.data(), 0));
}

// ---------------------------------------------------------------------------
// Saving never damages the file that was there

TEST_F(DesktopDataFile, FailedEncryptionLeavesTheFileAndNoTemporaries)
{
    const std::string before = SaveSample(returnPath);
    const auto entries = FolderEntries(folder);

    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    manager.SetData("NEW", "value");
    // A key setting the cipher refuses makes the body impossible to produce.
    services.Set("CRYPTO", "DataKeyD1", "not a key");
    EXPECT_EQ(0, manager.Save());
    EXPECT_EQ(before, ReadBytes(returnPath));
    EXPECT_EQ(entries, FolderEntries(folder));
}

TEST_F(DesktopDataFile, WriteFailureMidwayLeavesTheFile)
{
    const std::string before = SaveSample(returnPath);
    const auto entries = FolderEntries(folder);

    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    manager.SetData("PADDING", RandomBytes(200000, 5));

    // A file size limit below the new file stands in for a full disk.
    struct rlimit old{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    limit.rlim_cur = 100000;
    TestSupport::LogCapture log;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    const int result = manager.Save();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(0, result);
    EXPECT_TRUE(log.Contains(2, "DesktopDataManager::ReplaceOpenFile - cannot write ")) << log.Dump();
    EXPECT_TRUE(log.Contains(2, "Return.qa6: File too large")) << log.Dump();
    EXPECT_EQ(before, ReadBytes(returnPath));
    EXPECT_EQ(entries, FolderEntries(folder));
    // The store is still in memory and a later save succeeds.
    EXPECT_EQ(1, manager.Save());
    DesktopDataManager reader;
    EXPECT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(reader.KeyExists("PADDING"));
}

TEST_F(DesktopDataFile, ReadOnlyReturnIsNotReplaced)
{
    const std::string before = SaveSample(returnPath);
    fs::permissions(returnPath, fs::perms::owner_write, fs::perm_options::remove);
    DesktopDataManager manager;
    manager.SetData("X", "y");
    manager.Create(returnPath);  // refused: the read-only attribute holds
    EXPECT_EQ(before, ReadBytes(returnPath));
    EXPECT_EQ(0, manager.Save());
    EXPECT_EQ(before, ReadBytes(returnPath));
}

TEST_F(DesktopDataFile, FailedSaveDoesNotRotateBackups)
{
    services.SetPrepOnline(false);
    const fs::path backups = folder / "backups";
    fs::create_directories(backups);
    services.Set("MASTERFORM", "PrepAutoBackupPath", backups.string() + "/");
    services.Set("SETTINGS", "AUTOBACKUP", 1);

    SaveSample(returnPath);
    const auto afterGoodSave = FolderEntries(backups);
    ASSERT_FALSE(afterGoodSave.empty());
    std::vector<std::string> copies;
    for (const auto& name : afterGoodSave)
        copies.push_back(ReadBytes(backups / name));

    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    services.Set("CRYPTO", "DataKeyD1", "not a key");
    EXPECT_EQ(0, manager.Save());

    EXPECT_EQ(afterGoodSave, FolderEntries(backups));
    for (std::size_t i = 0; i < afterGoodSave.size(); ++i)
        EXPECT_EQ(copies[i], ReadBytes(backups / afterGoodSave[i])) << afterGoodSave[i];
    EXPECT_EQ(0, services.reminders);
}

// ---------------------------------------------------------------------------
// Names

TEST_F(DesktopDataFile, SameNameInOtherCaseSavesInPlace)
{
    SaveSample(returnPath);
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    manager.SetData("ADDED", "1");
    const std::string upper = (folder / "RETURN.QA6").string();
    EXPECT_EQ(1, manager.Save(upper.c_str()));
    EXPECT_FALSE(fs::exists(upper));
    EXPECT_EQ(fs::absolute(returnPath).lexically_normal().string(), std::string(manager.GetPath()));
    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(reader.KeyExists("ADDED"));
}

TEST_F(DesktopDataFile, UntitledSavedOverAnExistingReturnReplacesIt)
{
    SaveSample(returnPath);
    const std::string untitled = (folder / "Untitled").string();
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Create(untitled));
    manager.SetData("FRESH", "new return");
    EXPECT_EQ(1, manager.Save(returnPath.c_str()));

    EXPECT_FALSE(fs::exists(untitled));
    EXPECT_EQ(returnPath, std::string(manager.GetPath()));
    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(reader.KeyExists("FRESH"));
    EXPECT_FALSE(reader.KeyExists("BLOB"));
}

TEST_F(DesktopDataFile, UntitledSaveOntoAHeldReturnKeepsBothFiles)
{
    const std::string before = SaveSample(returnPath);
    const std::string untitled = (folder / "Untitled").string();
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Create(untitled));
    manager.SetData("FRESH", "new return");

    platform::SharedFile holder;
    ASSERT_EQ(0, Tax::OpenFlags::OpenSharedFile(holder, returnPath, Tax::OpenFlags::ReadDenyWrite));
    EXPECT_EQ(0, manager.Save(returnPath.c_str()));
    holder.Close();

    EXPECT_EQ(before, ReadBytes(returnPath));
    ASSERT_TRUE(fs::exists(untitled));
    EXPECT_EQ(untitled, std::string(manager.GetPath()));
    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(untitled, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(reader.KeyExists("FRESH"));
}

TEST_F(DesktopDataFile, SaveAsWritesTheOldFileAndMovesToTheNewName)
{
    SaveSample(returnPath);
    const std::string other = (folder / "Other.qa6").string();
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    manager.Close(false);
    manager.SetData("ADDED", "1");
    EXPECT_EQ(1, manager.Save(other.c_str()));
    EXPECT_EQ(other, std::string(manager.GetPath()));

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(reader.KeyExists("ADDED"));
}

TEST_F(DesktopDataFile, KeptOpenFileKeepsItsShareModeAcrossSaves)
{
    SaveSample(returnPath);
    services.closedWrites.clear();
    KeepOpenManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::ReadWriteDenyRead));
    manager.SetData("SESSION", "write");
    ASSERT_EQ(1, manager.Save());
    EXPECT_EQ(1, manager.IsOpen());
    EXPECT_TRUE(services.closedWrites.empty());

    // The rewritten file is held exactly as the old one was.
    platform::SharedFile other;
    EXPECT_EQ(platform::FileError::SharingViolation,
              Tax::OpenFlags::OpenSharedFile(other, returnPath, Tax::OpenFlags::ReadDenyWrite));
    ASSERT_EQ(1, manager.Save());
    EXPECT_EQ(platform::FileError::SharingViolation,
              Tax::OpenFlags::OpenSharedFile(other, returnPath, Tax::OpenFlags::ReadDenyWrite));
    manager.Close(true);
    EXPECT_EQ(0, Tax::OpenFlags::OpenSharedFile(other, returnPath, Tax::OpenFlags::ReadDenyWrite));
    other.Close();

    DesktopDataManager reader;
    ASSERT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::ReadDenyWrite));
    EXPECT_TRUE(reader.KeyExists("SESSION"));
}

TEST_F(DesktopDataFile, SaveThroughAReadOnlyAccessFails)
{
    const std::string before = SaveSample(returnPath);
    KeepOpenManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::ReadDenyWrite));
    manager.SetData("X", "y");
    TestSupport::LogCapture log;
    EXPECT_EQ(0, manager.Save());
    EXPECT_EQ(before, ReadBytes(returnPath));
    EXPECT_TRUE(log.Contains(2, "DesktopDataManager::ReplaceOpenFile - " + returnPath + " is open for reading only"))
        << log.Dump();
}

// ---------------------------------------------------------------------------
// Copies and probes

TEST_F(DesktopDataFile, CopyToIsByteForByte)
{
    const std::string original = SaveSample(returnPath);
    const std::string copy = (folder / "copy.ba6").string();
    WriteBytes(copy, "old copy");
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_EQ(1, manager.CopyTo(copy));
    EXPECT_EQ(original, ReadBytes(copy));
    EXPECT_EQ(1, manager.IsOpen());
}

TEST_F(DesktopDataFile, CopyOfAMissingFileFailsAndCreatesNothing)
{
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Create(returnPath));
    manager.Close(true);
    fs::remove(returnPath);
    const std::string copy = (folder / "copy.ba6").string();
    EXPECT_EQ(0, manager.CopyTo(copy));
    EXPECT_FALSE(fs::exists(returnPath));
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(DesktopDataFile, IsValidFileProbesTheHeader)
{
    SaveSample(returnPath);
    Tax::DynamicDataMap map;
    const std::string old = (folder / "old.qa6").string();
    WriteBytes(old, BuildFile("QuoRIN Encrypted Data 14D", Layout(map)));
    const std::string tiny = (folder / "tiny.qa6").string();
    WriteBytes(tiny, "Quorin Encrypted Data 16D");

    DesktopDataManager manager;
    EXPECT_EQ(1, manager.IsValidFile(returnPath));
    EXPECT_EQ(returnPath, std::string(manager.GetPath()));
    EXPECT_EQ(0, manager.IsOpen());
    EXPECT_EQ(0, manager.IsValidFile(old));
    EXPECT_EQ(0, manager.IsValidFile(tiny));
    EXPECT_EQ(0, manager.IsValidFile((folder / "absent.qa6").string()));
}

}  // namespace
