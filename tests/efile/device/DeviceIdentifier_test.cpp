// The computer's identifier: what it is made of, the fallback when nothing
// can be read, and what a later reader gets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "efile/device/DeviceIdentifier.h"
#include "foundation/crypto/Sha1.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Builds the expected identifier apart from the class under test, so the tests compare two
// separate routes to the same digest. The buffer has 41 characters for 40 hex digits and a
// terminator, and the explicit length keeps the terminator out of the result.
std::string Sha1Hex(const std::string& text)
{
    unsigned char digest[20];
    Tax::Sha1Digest(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    char hex[41] = {};
    Tax::Sha1ToHex(digest, hex);
    return std::string(hex, 40);
}

// Each test gets its own temporary folder, which stands in for the root of the file system, and
// its own settings, so no identifier stored by one test reaches the next.
class DeviceIdentifierTest : public ::testing::Test {
protected:
    void SetUp() override { root = TestSupport::MakeTempDir("device"); }

    void Write(const std::string& relative, const std::string& text)
    {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a DeviceIdentifier reads it.
        std::ofstream(path) << text;
    }
    // The marker keeps a missing setting apart from one stored as an empty text.
    std::string Stored() { return app.Get("SETTINGS", "DEVICEID").value_or("<none>"); }

    std::filesystem::path root;
    TestSupport::FakeAppServices app;
};

bool IsLowerHex40(const std::string& text)
{
    return text.size() == 40 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(DeviceIdentifierTest, DigestOfTheUuidFollowedByTheLastDiskSerial)
{
    Write("sys/class/dmi/id/product_uuid", "4C4C4544-0042-3510-8052-B4C04F384E32\n");
    Write("etc/machine-id", "not-used-while-the-uuid-reads\n");
    Write("sys/block/sda/device/serial", "  FIRSTDISK \n");
    Write("sys/block/sdb/device/serial", "SECONDDISK\n");
    // A block device without a serial file must not disturb the search or blank a serial found
    // elsewhere.
    Write("sys/block/loop0/other", "x");
    Write("sys/block/vda/serial", "VIRTDISK\n");  // a virtual disk keeps it beside the device

    std::string serial;
    std::string uuid;
    ASSERT_TRUE(DeviceIdentifier(root.string()).QueryHardware(serial, uuid));
    EXPECT_EQ("4C4C4544-0042-3510-8052-B4C04F384E32", uuid);
    EXPECT_EQ("VIRTDISK", serial) << "the drive listed last wins";

    DeviceIdentifier(root.string()).Compute();
    // The two parts are joined with no separator, after the line ends and blanks around them are
    // trimmed.
    EXPECT_EQ(Sha1Hex("4C4C4544-0042-3510-8052-B4C04F384E32VIRTDISK"), Stored());
    EXPECT_TRUE(IsLowerHex40(Stored()));
    EXPECT_EQ(Stored(), DeviceIdentifier::Get());
}

TEST_F(DeviceIdentifierTest, TheMachineIdStandsInForAnUnreadableUuid)
{
    Write("etc/machine-id", "0123456789abcdef0123456789abcdef\n");
    DeviceIdentifier(root.string()).Compute();
    EXPECT_EQ(Sha1Hex("0123456789abcdef0123456789abcdef"), Stored()) << "the UUID part alone, no serial";
}

// Nothing readable: the fallback, never the digest of an empty text.
TEST_F(DeviceIdentifierTest, NothingReadableStoresTheFallback)
{
    Write("etc/machine-id", "\n");
    Write("sys/block/sda/device/serial", "   \n");
    // Both outputs start with old text to show that a failed query clears them instead of leaving
    // what the caller had.
    std::string serial = "stale";
    std::string uuid = "stale";
    EXPECT_FALSE(DeviceIdentifier(root.string()).QueryHardware(serial, uuid));
    EXPECT_EQ("", serial);
    EXPECT_EQ("", uuid);

    // A failed reading must replace the older value; otherwise Stored() would still give it after
    // Compute.
    app.Set("SETTINGS", "DEVICEID", "an older value");
    DeviceIdentifier(root.string()).Compute();
    EXPECT_EQ(DeviceIdentifier::kFallback, Stored());
    EXPECT_NE(Sha1Hex(""), Stored());
    EXPECT_TRUE(IsLowerHex40(DeviceIdentifier::kFallback));
}

TEST_F(DeviceIdentifierTest, GetWithoutAStoredValueAnswersTheFallback)
{
    EXPECT_EQ(DeviceIdentifier::kFallback, DeviceIdentifier::Get());
    EXPECT_EQ("<none>", Stored()) << "reading stores nothing";
    // A setting that exists but is empty has to count as missing, or callers would get an empty
    // identifier.
    app.Set("SETTINGS", "DEVICEID", "");
    EXPECT_EQ(DeviceIdentifier::kFallback, DeviceIdentifier::Get());
}

}  // namespace
