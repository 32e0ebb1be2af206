#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/services/AppServices.h"
#include "store/sessions/MiscDataManager.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A preparer data file stays open across saves and leaves the return file's
// DATAMGR CLOSED flag alone.
TEST(MiscDataManagerTest, SaveKeepsTheFileOpenAndLeavesTheClosedFlagAlone)
{
    const std::string path = (TestSupport::MakeTempDir("misc") / "pr16client.dat").string();
    Tax::AppServices().WriteProfileInt("DATAMGR", "CLOSED", 7);

    Tax::MiscDataManager manager;
    EXPECT_EQ(0, manager.TracksClosedState());
    ASSERT_EQ(1, manager.Create(path));
    ASSERT_EQ(1, manager.SetData("client", "Ada"));
    ASSERT_EQ(1, manager.Save());
    EXPECT_EQ(1, manager.IsOpen());
    ASSERT_EQ(1, manager.SetData("client", "Grace"));
    ASSERT_EQ(1, manager.Save());
    manager.Close(true);
    EXPECT_EQ(0, manager.IsOpen());
    EXPECT_EQ(7, Tax::AppServices().GetProfileInt("DATAMGR", "CLOSED", 0));

    Tax::MiscDataManager reader;
    ASSERT_EQ(1, reader.Open(path, 0xA020));
    Tax::xstring client;
    ASSERT_EQ(1, reader.GetString("CLIENT", client));
    EXPECT_EQ("Grace", client);
}

}  // namespace
