/*
 * Checks three jobs done for the desktop: telling from file names which calculating modules are
 * installed, finding a form copy from its stored address, and deleting a module's detail keys from
 * the return's store. The first uses a folder of dummy files and a fake application with a current
 * return type. The other two use the mocked module host, whose store the last one fills and then
 * reads back in full.
 */
#include "modules/access/ModuleDesktop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "modules/interface/FormRec.h"
#include "platform/core/Folders.h"
#include "tests/modules/access/MockModuleHost.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::NiceMock;
using ::testing::Return;
using ModuleMocks::MockCalcForm;

// A program folder holding the named (empty) files for the life of the object.
class ProgramFolder {
public:
    // Each file holds a single zero byte and could not be loaded as a library, so the answers must
    // come from the names.
    explicit ProgramFolder(std::initializer_list<const char*> files) : folder(TestSupport::MakeTempDir("installed"))
    {
        for (const char* name : files)
            std::ofstream(folder / name).put('\0');
        platform::SetProgramDirectory(folder.string());
    }
    // Clears the program folder setting so that later tests do not look in this folder.
    ~ProgramFolder() { platform::SetProgramDirectory(""); }

private:
    std::filesystem::path folder;
};

TEST(InstalledModulesTest, LibraryNamesByTypeAndModule)
{
    // The second name differs in letter case and must still match. The last two are near misses:
    // one has the wrong extension and the other is a print library without the rule library.
    ProgramFolder program({"1040_FEDRULE.so", "1120s_fedrule.SO", "1040_CARULE.so", "1065_FEDRULE.DLL",
                           "990_FEDPAGES.so"});
    TestSupport::FakeAppServices app;
    app.SetReturnType(Tax::ReturnType::Form1120S);

    struct Case {
        const char* label;
        const char* module;
        int type;
        bool installed;
    };
    const Case cases[] = {
        {"1040 federal", "FED", 1, true},
        {"1120S federal, name in other case", "FED", 2, true},
        {"1120 federal missing", "FED", 3, false},
        {"1065 has only a Windows library", "FED", 4, false},
        {"990 has only its print library", "FED", 6, false},
        {"1040 state", "CA", 1, true},
        {"state of another type", "CA", 2, false},
        {"type 0 is the current type (1120S)", "FED", 0, true},
        {"unknown type counts as 1040", "CA", 42, true},
        {"a wildcard is no module name", "*", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.installed, ModuleDesktop::IsCalcModuleInstalled(c.module, c.type)) << c.label;

    // Type 0 must follow the application's current type at each call: the same question was true
    // for 1120S and is false now that it means 1120.
    app.SetReturnType(Tax::ReturnType::Form1120);
    EXPECT_FALSE(ModuleDesktop::IsCalcModuleInstalled("FED", 0));
    // The two are 1040 and 1120S. 1065 and 990 lack a usable federal rule library, and the
    // California library adds no return type of its own.
    EXPECT_EQ(2, ModuleDesktop::CountInstalledReturnTypes());
}

TEST(InstalledModulesTest, NothingInstalled)
{
    ProgramFolder program({});
    EXPECT_EQ(0, ModuleDesktop::CountInstalledReturnTypes());
}

TEST(FormCopyAddressTest, OnlyACompleteAddressOfALoadedModuleFindsACopy)
{
    AccessTest::MockModuleHost modules;
    NiceMock<MockCalcForm> copy;
    // Just form 3, copy 2 exists; for any other pair, such as copy 5, the mock returns null.
    ON_CALL(modules.federal.forms, GetFormCopy(3, 2)).WillByDefault(Return(&copy));

    struct Case {
        const char* label;
        FormRec address;
        ICalcForm* expected;
    };
    // Of the five numbers the first is the module, the third the form and the fourth the copy, and
    // a 0 in any of these makes the address incomplete. Module 2 is not loaded because California
    // was not added to this host.
    const Case cases[] = {
        {"federal form 3 copy 2", FormRec{1, 0, 3, 2, 0}, &copy},
        {"category and field do not matter", FormRec{1, 4, 3, 2, 9}, &copy},
        {"no module", FormRec{0, 0, 3, 2, 0}, nullptr},
        {"no form", FormRec{1, 0, 0, 2, 0}, nullptr},
        {"no copy", FormRec{1, 0, 3, 0, 0}, nullptr},
        {"module not loaded", FormRec{2, 0, 3, 2, 0}, nullptr},
        {"copy the module does not have", FormRec{1, 0, 3, 5, 0}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ModuleDesktop::GetFormCopy(&modules.host, c.address)) << c.label;
    EXPECT_EQ(nullptr, ModuleDesktop::GetFormCopy(nullptr, FormRec{1, 0, 3, 2, 0}));
}

TEST(DetailKeysTest, DeletesTheModulesDetailsAndNotesButKeepsFieldValues)
{
    AccessTest::MockModuleHost modules;
    ASSERT_TRUE(modules.AddCalifornia());
    Tax::DesktopDataManager& store = modules.store;
    // Keys are made of a kind, the module name and the rest, joined by underscores. DL_ and DN_
    // keys of FEDERAL must go. The match has to include the underscore after the name, or the key
    // of FEDERALX would be deleted as well.
    const char* keys[] = {
        "DL_FEDERAL_USW2_001_WAGES_000", "DN_FEDERAL_USW2_001_WAGES_000", "FV_FEDERAL_USW2_001_WAGES_000",
        "DL_CA_CA540_001_LINE1_000",     "DN_CA_CA540_001_LINE1_000",     "MODDATA_FEDERAL",
        // Not a key of the module FEDERAL although it begins like one.
        "DL_FEDERALX_F_001_A_000",
    };
    for (const char* key : keys)
        ASSERT_EQ(1, store.SetData(key, "x"));
    // Set after both modules are loaded, so activations during loading do not count: the deletion
    // itself must activate the module, exactly once.
    EXPECT_CALL(modules.federal.forms, Activate()).WillOnce(Return(1));

    EXPECT_EQ(1, ModuleDesktop::DeleteModuleDetailKeys(modules.host.GetFederalModule()));

    std::set<std::string> left;
    // Reads back all the keys left in the store, not just the deleted ones, so that a key removed
    // by mistake is noticed too. The set makes the comparison independent of the store's order.
    Tax::DynamicDataManager::Position position;
    store.GetStartPosition(position);
    Tax::xstring key;
    while (store.GetNextKey(position, key))
        left.insert(key);
    EXPECT_EQ((std::set<std::string>{"FV_FEDERAL_USW2_001_WAGES_000", "DL_CA_CA540_001_LINE1_000",
                                     "DN_CA_CA540_001_LINE1_000", "MODDATA_FEDERAL", "DL_FEDERALX_F_001_A_000"}),
              left);
    EXPECT_EQ(0, ModuleDesktop::DeleteModuleDetailKeys(nullptr));
}

}  // namespace
