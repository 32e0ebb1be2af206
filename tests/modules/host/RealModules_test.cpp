// The host with the project's stand-in calculation modules, copied from the
// build's module folder into a temporary program folder so each test stages
// exactly the modules it wants installed.

#include <dlfcn.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "modules/host/CTaxModuleManager.h"
#include "modules/host/ModuleReadAhead.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class RealModulesTest : public testing::Test {
protected:
    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so") || !fs::exists(source / "1120S_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        folder = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(folder.string());
    }
    void TearDown() override { platform::SetProgramDirectory(""); }

    // Copies every module file of the type (libraries, data files, module
    // information) except those named in `without`.
    void StageType(const std::string& prefix, const std::string& typeText, const std::vector<std::string>& without = {})
    {
        for (const auto& entry : fs::directory_iterator(source)) {
            const std::string name = entry.path().filename().string();
            const bool ofType = name.rfind(prefix, 0) == 0 || name == typeText + "PrepModuleInfo16.ini";
            if (!ofType || std::find(without.begin(), without.end(), name) != without.end())
                continue;
            fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
        }
    }
    std::string FirstInstalledState(const std::string& typeText) const
    {
        const std::string ini = (folder / (typeText + "PrepModuleInfo16.ini")).string();
        for (const char* code : {"AL", "AZ", "AR", "CA", "CO", "GA", "IL", "NY", "TX"})
            if (platform::GetPrivateProfileString("PrepModules", code, "", ini) == "1")
                return code;
        return {};
    }

    fs::path source;
    fs::path folder;
};

TEST_F(RealModulesTest, OnlyTheInstalledTypeLoads)
{
    StageType("1120S_", "1120S");
    CTaxModuleManager host;
    EXPECT_EQ(host.LoadFederal(1, ""), 0) << "no 1040 modules installed";
    EXPECT_EQ(host.GetModuleCount(), 0);
    host.UnloadAll();
    ASSERT_EQ(host.LoadFederal(2, ""), 1);
    EXPECT_EQ(host.GetFederalModule()->GetName(), "FEDERAL");
    EXPECT_FALSE(host.GetFederalModule()->GetVersion().empty());
    EXPECT_EQ(host.GetFederalModule()->GetFormManager()->IsFederal(), 1);
    EXPECT_NE(host.GetFederalModule()->GetPrintManager(), nullptr);
    host.UnloadAll();
    EXPECT_EQ(host.GetModuleCount(), 0);
}

TEST_F(RealModulesTest, NothingInstalled)
{
    CTaxModuleManager host;
    for (int type = 1; type <= 6; ++type)
        EXPECT_EQ(host.LoadFederal(type, ""), 0) << type;
    EXPECT_EQ(host.GetModuleCount(), 0);
}

TEST_F(RealModulesTest, StateWithoutItsDataFileIsSkipped)
{
    StageType("1040_", "1040");
    const std::string state = FirstInstalledState("1040");
    if (state.empty())
        GTEST_SKIP() << "no 1040 state module among the stand-ins";
    fs::remove(folder / ("1040_" + state + ".DAT"));
    CTaxModuleManager host;
    ASSERT_EQ(host.LoadFederal(1, ""), 1);
    EXPECT_EQ(host.FindModule(state.c_str()), nullptr);
    EXPECT_EQ(host.AddModule(state.c_str()), 0);
}

TEST_F(RealModulesTest, InstalledStatesLoadAndSwitchOn)
{
    StageType("1040_", "1040");
    const std::string state = FirstInstalledState("1040");
    if (state.empty())
        GTEST_SKIP() << "no 1040 state module among the stand-ins";
    CTaxModuleManager host;
    ASSERT_EQ(host.LoadFederal(1, ""), 1);
    // Federal first, then the installed states in ascending code order.
    std::vector<std::string> states;
    for (int i = 2; i <= host.GetModuleCount(); ++i)
        states.push_back(host.GetModuleAt(i)->GetName());
    EXPECT_EQ(host.GetModuleAt(1)->GetName(), "FEDERAL");
    EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));
    CTaxModule* module = host.FindModule(state.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->IsStateModule(), 1);
    ASSERT_EQ(host.GetFederalModule()->ResetForReturn(), 1);
    EXPECT_EQ(host.AddModule(state.c_str()), 1);
    EXPECT_EQ(module->IsActive(), 1);
    EXPECT_EQ(host.GetActiveModuleCount(), 2);
    module->SetActive(0);
    EXPECT_EQ(host.GetActiveModuleCount(), 1);
}

// How often `file` is opened while `work` runs, counted by the kernel.
// Reads and closes are watched too: the kernel merges two like events in a
// row.
int OpensDuring(const fs::path& file, const std::function<void()>& work)
{
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, file.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE) < 0) {
        if (watch >= 0) ::close(watch);
        return -1;
    }
    work();
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got = 0; (got = ::read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if ((event->mask & IN_OPEN) != 0) ++opens;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    ::close(watch);
    return opens;
}

bool IsLoaded(const fs::path& library)
{
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

// The modules read ahead on their own thread: the federal and the state
// modules' loads then find their libraries loaded and their catalogues read,
// and open their data files only for the host's own use.
TEST_F(RealModulesTest, TheModuleReadAheadServesTheFederalAndStateLoads)
{
    StageType("1040_", "1040");
    CTaxModuleManager host;
    // Opens of the federal and the California data files while the return
    // type's modules load.
    const auto load = [&] {
        std::pair<int, int> opens{-1, -1};
        opens.second = OpensDuring(folder / "1040_CA.DAT", [&] {
            opens.first = OpensDuring(folder / "1040_FEDERAL.DAT", [&] { ASSERT_EQ(host.LoadFederal(1, ""), 1); });
        });
        return opens;
    };
    {
        ModuleReadAhead ahead;
        ahead.Start(1, folder.string() + "/");
        ahead.Finish();
        for (const char* library : {"1040_FEDRULE.so", "1040_FEDPAGES.so", "1040_CARULE.so", "1040_NYRULE.so"})
            EXPECT_TRUE(IsLoaded(folder / library)) << library;
        EXPECT_EQ(load(), std::make_pair(1, 1));
        EXPECT_NE(host.FindModule("CA"), nullptr);
    }
    // Without the read ahead each load reads its catalogue itself too.
    host.UnloadAll();
    EXPECT_EQ(load(), std::make_pair(2, 2));
    EXPECT_EQ(host.GetFederalModule()->GetName(), "FEDERAL");
    EXPECT_NE(host.FindModule("CA"), nullptr);
}

TEST_F(RealModulesTest, AReadAheadWithoutModulesLeavesNothing)
{
    StageType("1120S_", "1120S");
    struct Case {
        int type;
        std::string folder;
    };
    const Case cases[] = {{1, folder.string() + "/"}, {0, folder.string() + "/"}, {99, folder.string() + "/"},
                          {2, ""}, {2, (folder / "missing").string() + "/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " in '" + c.folder + "'");
        ModuleReadAhead ahead;
        ahead.Start(c.type, c.folder);
        ahead.Finish();
        EXPECT_FALSE(IsLoaded(folder / "1040_FEDRULE.so"));
        EXPECT_FALSE(IsLoaded(folder / "1120S_FEDRULE.so"));
    }
    // Unknown types and missing folders aside, the staged type still loads.
    CTaxModuleManager host;
    EXPECT_EQ(host.LoadFederal(2, ""), 1);
}

}  // namespace
