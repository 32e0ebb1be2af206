// A catalogue read ahead on another thread serves the next module of the same
// data file once, and never when the file changed since the read.

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "taxmodules/engine/CatalogReadAhead.h"
#include "tests/support/TestEnvironment.h"
#include "tests/taxmodules/engine/EngineFixture.h"
#include "tests/taxmodules/engine/FederalTestRules.h"

namespace {

using Engine::CatalogReadAhead::Read;
using Engine::CatalogReadAhead::Take;
using EngineTest::BuildDat;
using EngineTest::ManagerPtr;

// Runs a module over the file and returns its id. Where Initialize does not answer 1, the id stays
// empty, so a refused file gives an empty text.
std::string ModuleIdAfterInitialize(const std::string& dat, int& initialized)
{
    ManagerPtr manager(Engine::MakeModule(dat, std::make_unique<FederalTestRules>()));
    initialized = manager->Initialize();
    char id[64] = {};
    if (initialized == 1) manager->GetModuleId(id, sizeof id);
    return id;
}

TEST(CatalogReadAhead, TheNextModuleOfTheFileTakesItOnce)
{
    const auto folder = TestSupport::MakeTempDir("read-ahead");
    const std::string dat = BuildDat("federal_v1.json", folder, "1040_FEDERAL.DAT");

    // Read on another thread, as start-up does.
    std::thread([&] { Read(dat); }).join();
    // The thread has been joined, so the read is over before Take looks for its result.
    Engine::Catalog taken;
    ASSERT_TRUE(Take(dat, taken));
    EXPECT_EQ("FEDERAL", taken.module);
    EXPECT_EQ("12/01/2016 1.0", taken.version);
    EXPECT_FALSE(taken.forms.empty());
    EXPECT_FALSE(Take(dat, taken)) << "a kept catalogue serves one module";

    // A module's Initialize takes it, so nothing is left for a second one.
    Read(dat);
    int initialized = 0;
    EXPECT_EQ("12/01/2016 1.0", ModuleIdAfterInitialize(dat, initialized));
    EXPECT_EQ(1, initialized);
    // Nothing left to take shows that Initialize used up the kept catalogue.
    EXPECT_FALSE(Take(dat, taken));
}

TEST(CatalogReadAhead, AChangedOrOtherFileIsReadAgain)
{
    struct Case {
        const char* what;
        // Done between the read ahead and the module's Initialize.
        std::function<void(const std::string& dat, const std::filesystem::path& folder)> change;
        int initialized;
        const char* moduleId;
    };
    // The catalogue read ahead first is version 12/01/2016 1.0 each time. Version 2.0, or a failed
    // Initialize, therefore shows that the module did not use it.
    const Case cases[] = {
        {"replaced by a newer catalogue",
         [](const std::string&, const std::filesystem::path& folder) {
             BuildDat("federal_v2.json", folder, "1040_FEDERAL.DAT");
         },
         1, "01/15/2017 2.0"},
        {"written over in place, its times set back",
         [](const std::string& dat, const std::filesystem::path&) {
             struct stat before {};
             // A failed ASSERT leaves this function only; the case itself goes on.
             ASSERT_EQ(0, ::stat(dat.c_str(), &before));
             // The stream is a temporary, closed at the end of the statement. The write must reach
             // the file before the times are set back, or it would renew them.
             std::fstream(dat, std::ios::in | std::ios::out | std::ios::binary).write("XXXX", 4);
             // Access time first, then modification time, as utimensat expects. These times then
             // match the earlier ones; the content and the file's change time, which utimensat
             // cannot set back, do not.
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(0, ::utimensat(AT_FDCWD, dat.c_str(), times, 0));
         },
         0, ""},
        {"removed", [](const std::string& dat, const std::filesystem::path&) { std::filesystem::remove(dat); }, 0,
         ""},
        {"another file read ahead after it",
         [](const std::string&, const std::filesystem::path& folder) {
             // The module must get its own file's version, not the 2.0 that was read last.
             Read(BuildDat("federal_v2.json", folder, "1040_OTHER.DAT"));
         },
         1, "12/01/2016 1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = TestSupport::MakeTempDir("read-ahead");
        const std::string dat = BuildDat("federal_v1.json", folder, "1040_FEDERAL.DAT");
        Read(dat);
        c.change(dat, folder);
        int initialized = -1;
        EXPECT_EQ(c.moduleId, ModuleIdAfterInitialize(dat, initialized));
        EXPECT_EQ(c.initialized, initialized);
    }
}

TEST(CatalogReadAhead, AnUnreadableFileKeepsNothing)
{
    const auto folder = TestSupport::MakeTempDir("read-ahead");
    const std::string dat = (folder / "1040_FEDERAL.DAT").string();
    std::ofstream(dat) << "not a module data file";
    Read(dat);
    Engine::Catalog taken;
    EXPECT_FALSE(Take(dat, taken));
    // What was kept before is given up too.
    const std::string good = BuildDat("federal_v1.json", folder, "1040_GOOD.DAT");
    Read(good);
    Read(dat);
    // The good file is unchanged, so Take can fail only because the failed read dropped what was
    // kept.
    EXPECT_FALSE(Take(good, taken));
}

}  // namespace
