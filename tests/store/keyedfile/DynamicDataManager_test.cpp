#include "store/keyedfile/DynamicDataManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The smallest concrete store: the two header slots are all a subclass must add.
class PlainStore : public Tax::DynamicDataManager {
public:
    int IsValidHeader(const void* header) override { return header != nullptr ? 1 : 0; }
    Tax::xstring GetHeaderText() override { return "Plain"; }
    std::int32_t AttachmentAreaLength() const { return attachmentAreaLength; }
};

std::vector<std::string> KeysInOrder(const Tax::DynamicDataManager& store)
{
    std::vector<std::string> keys;
    Tax::DynamicDataManager::Position pos;
    store.GetStartPosition(pos);
    Tax::xstring key;
    while (store.GetNextKey(pos, key) == 1)
        keys.push_back(key);
    EXPECT_EQ("", key);
    return keys;
}

TEST(DynamicDataManagerTest, KeysAreUpperCasedInEverySpelling)
{
    PlainStore store;
    ASSERT_EQ(1, store.SetData("mixedKey", Tax::xstring("value")));
    const char* spellings[] = {"mixedkey", "MIXEDKEY", "MixedKey", "mIxEdKeY", "mixedKey"};
    for (const char* spelling : spellings) {
        SCOPED_TRACE(spelling);
        EXPECT_TRUE(store.KeyExists(spelling));
        EXPECT_EQ(6, store.GetDataSize(spelling));
        Tax::xstring text;
        EXPECT_EQ(1, store.GetString(spelling, text));
        EXPECT_EQ("value", text);
        Bytes bytes;
        EXPECT_EQ(1, store.GetData(spelling, bytes));
        EXPECT_EQ(6u, bytes.size());
        char buffer[6];
        EXPECT_EQ(1, store.GetData(spelling, buffer));
        EXPECT_STREQ("value", buffer);
    }
    EXPECT_EQ((std::vector<std::string>{"MIXEDKEY"}), KeysInOrder(store));
    EXPECT_TRUE(store.GetMap().Contains("MIXEDKEY"));

    // A store under another spelling replaces the same blob.
    ASSERT_EQ(1, store.SetData("MIXEDkey", Tax::xstring("other")));
    EXPECT_EQ(1, store.GetCount());
    EXPECT_EQ(1, store.DeleteData("MiXeDkEy"));
    EXPECT_EQ(0, store.DeleteData("mixedkey"));
    EXPECT_FALSE(store.KeyExists("MIXEDKEY"));
}

TEST(DynamicDataManagerTest, FormCopyKeysAreWrittenInCopyOrder)
{
    PlainStore store;
    store.SetData("formdata_fed_w2_10", Tax::xstring("ten"));
    store.SetData("FORMDATA_FED_W2_2", Tax::xstring("two"));
    store.SetData("FORMDATA_FED_W2_9", Tax::xstring("nine"));
    const std::vector<std::string> expected = {"FORMDATA_FED_W2_2", "FORMDATA_FED_W2_9", "FORMDATA_FED_W2_10"};
    EXPECT_EQ(expected, KeysInOrder(store));

    Bytes layout(store.GetMap().GetBufferSize());
    ASSERT_EQ(static_cast<int>(layout.size()), store.SaveDataToPtr(layout.data()));
    // The key list follows the 111-byte header of an empty description.
    const char* keys = reinterpret_cast<const char*>(layout.data()) + 111;
    for (const std::string& key : expected) {
        EXPECT_STREQ(key.c_str(), keys);
        keys += key.size() + 1;
    }
    EXPECT_EQ('\0', *keys);
}

TEST(DynamicDataManagerTest, GetStringNeedsTheTerminatingNul)
{
    TestSupport::LogCapture log;
    PlainStore store;
    ASSERT_EQ(1, store.SetData("Text", Tax::xstring("abc")));
    EXPECT_EQ(4, store.GetDataSize("TEXT"));
    ASSERT_EQ(1, store.SetData("Empty", Tax::xstring()));
    EXPECT_EQ(1, store.GetDataSize("EMPTY"));
    ASSERT_EQ(1, store.SetData("Literal", "lit"));
    EXPECT_EQ(4, store.GetDataSize("LITERAL"));
    ASSERT_EQ(1, store.SetData("Raw", "abc", 3));
    ASSERT_EQ(1, store.SetData("Inner", "ab\0cd", 6));

    Tax::xstring text = "unchanged";
    EXPECT_EQ(0, store.GetString("raw", text));
    EXPECT_EQ("unchanged", text);
    EXPECT_TRUE(log.Contains(2, "Invalid use of DynamicDataManager::GetString.  The value for key raw is not null "
                                "terminated"))
        << log.Dump();

    log.Clear();
    EXPECT_EQ(0, store.GetString("absent", text));
    EXPECT_EQ(1, store.GetString("text", text));
    EXPECT_EQ("abc", text);
    EXPECT_EQ(1, store.GetString("empty", text));
    EXPECT_EQ("", text);
    EXPECT_EQ(1, store.GetString("inner", text));
    EXPECT_EQ("ab", text);
    EXPECT_FALSE(log.Contains("GetString")) << log.Dump();
}

TEST(DynamicDataManagerTest, IntegersAreStoredAsFourLittleEndianBytes)
{
    PlainStore store;
    ASSERT_EQ(1, store.SetData("n", static_cast<std::int32_t>(0x01020304)));
    ASSERT_EQ(1, store.SetData("neg", static_cast<std::int32_t>(-2)));
    Bytes bytes;
    ASSERT_EQ(1, store.GetData("N", bytes));
    EXPECT_EQ((Bytes{0x04, 0x03, 0x02, 0x01}), bytes);
    ASSERT_EQ(1, store.GetData("NEG", bytes));
    EXPECT_EQ((Bytes{0xFE, 0xFF, 0xFF, 0xFF}), bytes);
    bytes = {9, 9};
    EXPECT_EQ(0, store.GetData("absent", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(DynamicDataManagerTest, EnumerationSurvivesDeletingEachKey)
{
    PlainStore store;
    for (int i = 0; i < 50; ++i)
        store.SetData("KEY" + std::to_string(i), static_cast<std::int32_t>(i));
    Tax::DynamicDataManager::Position pos;
    store.GetStartPosition(pos);
    Tax::xstring key;
    std::vector<std::string> visited;
    while (store.GetNextKey(pos, key) == 1) {
        visited.push_back(key);
        EXPECT_EQ(1, store.DeleteData(key));
    }
    EXPECT_EQ(50u, visited.size());
    EXPECT_EQ(0, store.GetCount());
    EXPECT_EQ("", key);
}

TEST(DynamicDataManagerTest, SaveDataToPtrWritesThePlainLayout)
{
    PlainStore store;
    store.SetData("a", Tax::xstring("1"));
    store.SetData("b", Bytes{});
    const std::size_t size = store.GetMap().GetBufferSize();
    Bytes layout(size);
    ASSERT_EQ(static_cast<int>(size), store.SaveDataToPtr(layout.data()));

    PlainStore loaded;
    ASSERT_EQ(1, loaded.GetMap().SetHeaderInfo(layout.data(), layout.size()));
    ASSERT_EQ(1, loaded.GetMap().LoadMap(layout.data(), layout.size()));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), KeysInOrder(loaded));
    EXPECT_EQ(0, loaded.GetDataSize("b"));
    EXPECT_TRUE(loaded.KeyExists("b"));

    TestSupport::LogCapture log;
    EXPECT_EQ(0, store.SaveDataToPtr(nullptr));
}

TEST(DynamicDataManagerTest, SaveDataToPtrFailsWhenTheLayoutCannotBeRepresented)
{
    TestSupport::LogCapture log;
    PlainStore store;
    store.GetMap().SetDescription(std::string(70000, 'x'));
    Bytes buffer(16);
    EXPECT_EQ(0, store.SaveDataToPtr(buffer.data()));
}

TEST(DynamicDataManagerTest, BaseSlotsHaveNoAttachmentsOrEnvelope)
{
    PlainStore store;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&store);
    std::size_t size = 7;
    EXPECT_EQ(0, store.LoadAttachments());
    EXPECT_EQ(0, store.LoadAttachmentsFromBuffer("x", 1));
    store.ClearAttachments();
    EXPECT_EQ(0, store.SetAttachment("K", "a", 1, "d", 1));
    EXPECT_FALSE(store.KeyExists("K"));
    EXPECT_EQ(0, store.GetAttachment("K", bytes, size));
    EXPECT_EQ(nullptr, bytes);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(0, store.GetStoredAttachment("K", bytes, size));
    EXPECT_EQ(0, store.DeleteAttachment("K"));
    store.DeleteAttachmentsByPrefix("K");
    store.DeleteAllAttachments();
    EXPECT_EQ(0, store.LoadFromBuffer("x", 1));
    size = 9;
    EXPECT_EQ(0, store.SaveToBuffer(bytes, size));
    EXPECT_EQ(nullptr, bytes);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(1, store.CanWrite());
    EXPECT_EQ(0, store.AttachmentAreaLength());
}

// A store that reports its own end: the destructor that ran and the size of
// the block handed back to the allocator.
class ReportingStore : public PlainStore {
public:
    explicit ReportingStore(bool& flag) : destroyed(flag) {}
    ~ReportingStore() { destroyed = true; }

    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* block, std::size_t size)
    {
        freedBytes = size;
        ::operator delete(block);
    }
    static inline std::size_t freedBytes = 0;

private:
    bool& destroyed;
};

TEST(DynamicDataManagerTest, DestroyingThroughTheBaseFreesTheStore)
{
    bool destroyed = false;
    ReportingStore::freedBytes = 0;
    Tax::DynamicDataManager* store = new ReportingStore(destroyed);
    ASSERT_EQ(1, store->SetData("K", Bytes(1000, 1)));
    delete store;
    EXPECT_TRUE(destroyed) << "the subclass's destructor runs";
    EXPECT_EQ(sizeof(ReportingStore), ReportingStore::freedBytes) << "the whole object is freed, not the base part";
}

}  // namespace
