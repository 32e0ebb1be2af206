// Client return files for the Document Manager's tests: real return files
// holding attachments imported from files the fixture writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "attachments/manager/DocumentManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/attachments/docmanager/FakePractice.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace DocManagerTest {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The attachment keys a return file holds, in title order.
inline std::vector<std::string> KeysIn(const std::string& returnPath)
{
    Tax::DesktopDataManager store;
    EXPECT_EQ(1, store.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
    Attachments::DocumentManager manager(&store, nullptr, "keys.mf", false);
    manager.LoadAttachments();
    std::vector<std::string> keys;
    for (std::size_t i = 0; !manager.GetKeyAt(i).empty(); ++i)
        keys.push_back(manager.GetKeyAt(i));
    store.Close(true);
    return keys;
}

class ClientReturnFixture : public ::testing::Test {
protected:
    void SetUp() override { folder = TestSupport::MakeTempDir("docmgr"); }

    // A file to import.
    std::string Source(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / "sources" / name;
        fs::create_directories(path.parent_path());
        WriteAll(path, bytes);
        return path.string();
    }

    // A client whose return (named after it) holds the files; its key is
    // the return's path, its stored list what the return holds.
    std::string AddClient(const std::string& name, const std::vector<std::string>& files)
    {
        const std::string path = (folder / (name + ".qa6")).string();
        Tax::DesktopDataManager store;
        EXPECT_EQ(1, store.Create(path));
        EXPECT_EQ(1, store.Save());
        FakePractice::Client& client = practice.Add(path, name);
        if (!files.empty()) {
            Attachments::DocumentManager manager(&store, nullptr, "fixture.mf", false);
            TestSupport::PromptScript prompts;
            prompts.ExpectFiles("Add Attachment", files);
            EXPECT_TRUE(manager.AddFromDialog(nullptr));
            client.list = manager.ClientAttachmentList();
        }
        store.Close(true);
        return path;
    }

    fs::path folder;
    std::shared_ptr<FakePractice> sharedPractice = std::make_shared<FakePractice>();
    FakePractice& practice = *sharedPractice;
};

}  // namespace DocManagerTest
