#include "platform/ui/ResourceLoader.h"

#include <gtest/gtest.h>

#include "platform/ui/AcceleratorTable.h"
#include "platform/ui/MenuResources.h"

namespace {

using namespace platform::ui;

class ResourceLoaderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int id : {9201, 9202, 9301, 9302, 9303, 9304, 9305, 9306, 9307}) {
            MenuResources::Unregister(id);
            AcceleratorTable::Unregister(id);
        }
    }
};

TEST_F(ResourceLoaderTest, FolderOfResourceFilesFillsTheRegistries)
{
    std::string error;
    ASSERT_TRUE(ResourceLoader::LoadFolder("data/resources", &error)) << error;

    const std::optional<std::vector<MenuItem>> main = MenuResources::Find(9201);
    ASSERT_TRUE(main.has_value());
    ASSERT_EQ(main->size(), 2u);
    const MenuItem& file = (*main)[0];
    EXPECT_TRUE(file.popup);
    EXPECT_EQ(file.text, "&File");
    ASSERT_EQ(file.items.size(), 6u);
    EXPECT_EQ(file.items[0].id, ID_FILE_NEW);
    EXPECT_EQ(file.items[0].accelerator, "Ctrl+N");
    EXPECT_TRUE(file.items[2].separator);
    EXPECT_TRUE(file.items[3].popup);
    EXPECT_TRUE(file.items[3].items[0].grayed);
    EXPECT_EQ(file.items[5].id, ID_APP_EXIT);
    EXPECT_TRUE((*main)[1].items[0].checked);

    const std::optional<AcceleratorTable> keys = AcceleratorTable::Registered(9201);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->Find(QKeyCombination(Qt::ControlModifier, Qt::Key_N)), ID_FILE_NEW);
    EXPECT_EQ(keys->Find(QKeyCombination(Qt::Key_F2)), CommandId{148});

    EXPECT_TRUE(MenuResources::Find(9202).has_value()) << "the second file of the folder";
}

TEST_F(ResourceLoaderTest, FaultyFilesAreRefusedWholeWithAClearError)
{
    struct Case {
        const char* file;
        int menuId;
        const char* errorPart;
    };
    const std::vector<Case> cases = {
        // The error names the fault's place in the file, then the fault.
        {"truncated.json", 9301, "resource file: not valid JSON"},
        {"unknown-key.json", 9302, "menu 9302 item 1: unknown key \"shortcut\""},
        {"id-too-large.json", 9303, "menu 9303 item 1: \"id\" must be a whole number from 1 to 65535"},
        {"id-beyond-integers.json", 9306, "menu 9306 item 1: \"id\" must be a whole number from 1 to 65535"},
        {"two-chords.json", 9304, "accelerator table 9304 key 1: \"Ctrl+K, Ctrl+D\" is not one key combination"},
        {"text-not-string.json", 9305, "menu 9305 item 1: \"text\" must be text"},
        {"nested-popup-item.json", 9307, "menu 9307 item 1 \"&File\" item 2: \"id\" must be a number"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string path = std::string("data/faulty/") + c.file;
        EXPECT_FALSE(ResourceLoader::LoadFile(path, &error)) << c.file;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.file << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << "the error names the file: " << error;
        EXPECT_FALSE(MenuResources::Find(c.menuId).has_value()) << c.file << " registered nothing";
    }
}

TEST_F(ResourceLoaderTest, MissingFileAndFolderAreErrors)
{
    std::string error;
    EXPECT_FALSE(ResourceLoader::LoadFile("data/no-such.json", &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    EXPECT_FALSE(ResourceLoader::LoadFolder("data/no-such-folder", &error));
    EXPECT_FALSE(ResourceLoader::LoadJson("[1, 2]", &error));
    EXPECT_NE(error.find("must hold a JSON object"), std::string::npos) << error;
}

// A folder read ahead on a thread of its own registers what a plain read
// registers, and stops at the same faulty file with the same words.
TEST_F(ResourceLoaderTest, AFolderReadAheadLoadsAsAPlainReadDoes)
{
    struct Seen {
        bool loaded = false;
        std::string error;
        std::vector<int> menus;
    };
    const auto load = [&](const char* folder, bool readAhead) {
        if (readAhead) ResourceLoader::ReadFolderAhead(folder);
        Seen seen;
        seen.loaded = ResourceLoader::LoadFolder(folder, &seen.error);
        for (int id : {9201, 9202, 9301, 9302, 9303, 9304, 9305, 9306, 9307}) {
            if (MenuResources::Find(id)) seen.menus.push_back(id);
            MenuResources::Unregister(id);
            AcceleratorTable::Unregister(id);
        }
        return seen;
    };
    for (const char* folder : {"data/resources", "data/faulty", "data/no-such-folder"}) {
        SCOPED_TRACE(folder);
        const Seen plain = load(folder, false);
        const Seen ahead = load(folder, true);
        EXPECT_EQ(ahead.loaded, plain.loaded);
        EXPECT_EQ(ahead.error, plain.error);
        EXPECT_EQ(ahead.menus, plain.menus);
    }
    const Seen sound = load("data/resources", false);
    EXPECT_TRUE(sound.loaded) << sound.error;
    EXPECT_EQ(sound.menus, (std::vector<int>{9201, 9202}));
    // Read ahead for one folder, a load of another reads that one itself;
    // the first is still taken whole later.
    ResourceLoader::ReadFolderAhead("data/resources");
    const Seen other = load("data/faulty", false);
    EXPECT_FALSE(other.loaded);
    EXPECT_NE(other.error.find("data/faulty/"), std::string::npos) << other.error;
    EXPECT_EQ(load("data/resources", false).menus, (std::vector<int>{9201, 9202}));
}

// Files saved by Windows editors start with a byte-order mark and end lines with CR LF.
TEST_F(ResourceLoaderTest, FileSavedWithAByteOrderMarkLoads)
{
    std::string error;
    EXPECT_TRUE(ResourceLoader::LoadFile("data/odd/windows-bom.json", &error)) << error;
    EXPECT_TRUE(MenuResources::Find(9306).has_value());
}

}  // namespace

namespace {

// An edition's menu that holds what another does is named by it, and holds
// the other's items; one naming nothing before it is refused with the file.
TEST_F(ResourceLoaderTest, MenuSameAsAnotherHoldsItsItems)
{
    std::string error;
    ASSERT_TRUE(ResourceLoader::LoadJson(R"({"menus": [
        {"id": 9301, "items": [{"text": "&File", "items": [{"id": 57600, "text": "&New"}]}]},
        {"id": 9302, "sameAs": 9301}]})",
                                         &error))
        << error;
    const std::optional<std::vector<MenuItem>> original = MenuResources::Find(9301);
    const std::optional<std::vector<MenuItem>> same = MenuResources::Find(9302);
    ASSERT_TRUE(original && same);
    ASSERT_EQ(same->size(), 1u);
    EXPECT_EQ((*same)[0].text, "&File");
    ASSERT_EQ((*same)[0].items.size(), 1u);
    EXPECT_EQ((*same)[0].items[0].id, CommandId{57600});

    const struct {
        const char* json;
        const char* errorPart;
    } faulty[] = {
        {R"({"menus": [{"id": 9303, "sameAs": 9304}, {"id": 9304, "items": []}]})",
         "menu 9303: \"sameAs\" must name a menu given before it in the file"},
        {R"({"menus": [{"id": 9304, "items": []}, {"id": 9303, "sameAs": 9304, "items": []}]})",
         "menu 9303: unknown key \"items\""},
    };
    for (const auto& c : faulty) {
        EXPECT_FALSE(ResourceLoader::LoadJson(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_FALSE(MenuResources::Find(9303).has_value());
    }
}

}  // namespace
