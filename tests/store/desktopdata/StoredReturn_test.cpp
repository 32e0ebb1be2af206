// A small return kept in the repository, written once by an earlier build of
// the store: today's store must open it to the same contents, and write the
// same return back byte for byte when its IV is pinned.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "document/passwords/PasswordHash.h"
#include "document/passwords/ReturnPassword.h"
#include "foundation/crypto/AesCipher.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/store/desktopdata/DesktopDataFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace DesktopDataTest;
using Tax::DesktopDataManager;

const fs::path kStoredReturn = fs::path(TAX_TEST_SOURCE_DIR) / "data" / "SmallReturn.qa6";
constexpr const char* kPassword = "Ledger42";

std::string Text(const char* text)
{
    return std::string(text, std::strlen(text) + 1);
}

std::string Int32(std::int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// Form data over several keys, in the order the store keeps them: copy
// numbers of one form sort by value (2 before 10), other keys byte-wise.
const std::vector<std::pair<std::string, std::string>>& FormValues()
{
    static const std::vector<std::pair<std::string, std::string>> values = {
        {"BINATTACH_SCHEDULE", Text("schedule C receipts")},
        {"DOCATTACH_W2", Text("W-2 from Harbor Freightways")},
        {"EMPTY", std::string()},
        {"FORMDATA_1040_0_2", Text("Line1=52340;Line2a=120;Line7=18")},
        {"FORMDATA_1040_0_10", Text("Line1=0;Status=MFJ")},
        {"FORMDATA_1040_0_10_STATE", Text("VT")},
        {"FORMDATA_1040_1_1", Text("Dependent=Avery")},
        {"FORMDATA_W2_0_1", Text("Box1=52340.00;Box2=6120.55")},
        {"FORMDATA_W2_0_3", Text("Box1=1200.00;Box2=0")},
        {"NAME", Text("Jordan Taxpayer")},
        {"VERSION", Int32(16)},
    };
    return values;
}

// Attachment bytes: a compressible document and an incompressible scan.
std::string DocumentBytes()
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Wages, tips, other compensation " + std::to_string(i * 37 % 1000) + "\n";
    return text;
}

std::string ScanBytes()
{
    std::string bytes(3000, '\0');
    std::uint32_t state = 2463534242u;
    for (char& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<char>(state);
    }
    return bytes;
}

std::string PasswordEntry()
{
    return Tax::PasswordHash::Make(kPassword, std::string(Tax::PasswordHash::kSaltBytes, '\x5C'), 1000);
}

// The cipher's IV comes from the random source; a fixed one makes every save
// of the same return give the same bytes.
class PinnedIv {
public:
    PinnedIv()
    {
        primitives = Tax::AesDefaultPrimitives();
        primitives.randomBytes = [](unsigned char* out, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<unsigned char>(0xA0 + i);
            return true;
        };
        previous = Tax::AesSetPrimitives(&primitives);
    }
    ~PinnedIv() { Tax::AesSetPrimitives(previous); }
    PinnedIv(const PinnedIv&) = delete;
    PinnedIv& operator=(const PinnedIv&) = delete;

private:
    Tax::AesPrimitives primitives{};
    const Tax::AesPrimitives* previous = nullptr;
};

// Equal bytes, or where the first difference lies (binary files make poor
// failure messages).
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size()
                                         << ", first difference at byte " << at;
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

class StoredReturn : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TestSupport::MakeTempDir("stored");
        copyPath = (folder / "SmallReturn.qa6").string();
        fs::copy_file(kStoredReturn, copyPath);
        fs::permissions(copyPath, fs::perms::owner_read | fs::perms::owner_write);
    }

    // The return as it was written into the repository.
    void WriteSmallReturn(const std::string& file)
    {
        DesktopDataManager manager;
        ASSERT_EQ(1, manager.Create(file));
        ASSERT_EQ(1, manager.LoadAttachments());
        const std::string document = DocumentBytes();
        const std::string scan = ScanBytes();
        ASSERT_EQ(1, manager.SetAttachment("DOCATTACH_W2", document.data(), document.size(),
                                           FormValues()[1].second.data(), FormValues()[1].second.size()));
        ASSERT_EQ(1, manager.SetAttachment("BINATTACH_SCHEDULE", scan.data(), scan.size(),
                                           FormValues()[0].second.data(), FormValues()[0].second.size()));
        for (const auto& [key, value] : FormValues())
            ASSERT_EQ(1, manager.SetData(key, value.data(), value.size()));
        const std::string entry = PasswordEntry();
        ASSERT_EQ(1, manager.SetData(Tax::ReturnPassword::kEntryKey, entry.data(), entry.size()));
        manager.GetMap().SetDescription("Small return");
        ASSERT_EQ(1, manager.Save());
    }

    // Every key in store order, with its value.
    static std::vector<std::pair<std::string, std::string>> Contents(DesktopDataManager& manager)
    {
        std::vector<std::pair<std::string, std::string>> contents;
        Tax::DynamicDataManager::Position pos;
        manager.GetStartPosition(pos);
        Tax::xstring key;
        while (manager.GetNextKey(pos, key) == 1) {
            std::vector<unsigned char> value;
            EXPECT_EQ(1, manager.GetData(key, value));
            contents.emplace_back(key, std::string(value.begin(), value.end()));
        }
        return contents;
    }

    static std::vector<std::pair<std::string, std::string>> ExpectedContents()
    {
        std::vector<std::pair<std::string, std::string>> expected{{"APPPASSWORD", PasswordEntry()}};
        expected.insert(expected.end(), FormValues().begin(), FormValues().end());
        return expected;
    }

    void ExpectSmallReturn(DesktopDataManager& manager)
    {
        EXPECT_EQ(ExpectedContents(), Contents(manager));
        EXPECT_EQ("Small return", manager.GetMap().GetDescription());
        EXPECT_TRUE(Tax::ReturnPassword::IsProtected(manager));
        EXPECT_TRUE(Tax::ReturnPassword::Matches(manager, kPassword));
        EXPECT_FALSE(Tax::ReturnPassword::Matches(manager, "ledger42"));
        ASSERT_EQ(1, manager.LoadAttachments());
        EXPECT_EQ(2u, manager.GetAttachmentKeys().size());
        EXPECT_EQ(DocumentBytes(), Attachment(manager, "DOCATTACH_W2"));
        EXPECT_EQ(ScanBytes(), Attachment(manager, "BINATTACH_SCHEDULE"));
        EXPECT_EQ("<absent>", Attachment(manager, "DOCATTACH_1099"));
    }

    RecordingServices services;
    fs::path folder;
    std::string copyPath;
};

TEST_F(StoredReturn, OpensWithEveryValueAndAttachment)
{
    DesktopDataManager manager;
    ASSERT_EQ(1, manager.Open(copyPath, Tax::OpenFlags::OpenReadWrite));
    EXPECT_GT(manager.GetAttachmentAreaLength(), 0);
    ExpectSmallReturn(manager);
}

TEST_F(StoredReturn, TodaysStoreWritesTheSameBytes)
{
    const std::string stored = ReadBytes(kStoredReturn);
    PinnedIv pinned;

    // Written from scratch.
    const std::string fresh = (folder / "Fresh.qa6").string();
    WriteSmallReturn(fresh);
    EXPECT_TRUE(SameBytes(stored, ReadBytes(fresh)));

    // Opened and saved again, the area kept as read and then rewritten from
    // the loaded attachments.
    for (const bool loadArea : {false, true}) {
        SCOPED_TRACE(loadArea ? "area loaded" : "area kept");
        fs::copy_file(kStoredReturn, copyPath, fs::copy_options::overwrite_existing);
        DesktopDataManager manager;
        ASSERT_EQ(1, manager.Open(copyPath, Tax::OpenFlags::OpenReadWrite));
        if (loadArea) {
            ASSERT_EQ(1, manager.LoadAttachments());
        }
        ASSERT_EQ(1, manager.Save());
        EXPECT_TRUE(SameBytes(stored, ReadBytes(copyPath)));

        DesktopDataManager reader;
        ASSERT_EQ(1, reader.Open(copyPath, Tax::OpenFlags::OpenReadWrite));
        ExpectSmallReturn(reader);
    }
}

}  // namespace
