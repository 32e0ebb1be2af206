#include "tests/taxmodules/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/engine/Rules.h"
#include "taxmodules/gen/DatWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/taxmodules/engine/FederalTestRules.h"
#include "tests/taxmodules/engine/StateTestRules.h"

namespace EngineTest {

std::string DataPath(const std::string& name)
{
    return std::string(ENGINE_TEST_DATA) + "/" + name;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string BuildDat(const std::string& fixture, const std::filesystem::path& folder, const std::string& datName)
{
    Engine::Catalog catalog;
    std::string error;
    EXPECT_TRUE(Engine::CatalogJson::Parse(ReadFile(DataPath(fixture)), catalog, error)) << fixture << ": " << error;
    const std::string path = (folder / datName).string();
    EXPECT_TRUE(TaxModulesGen::DatWriter::Write(catalog, path, error)) << error;
    return path;
}

ManagerPtr MakeFederal(const std::string& fixture, int* runs)
{
    const auto folder = TestSupport::MakeTempDir("engine");
    ManagerPtr manager(
        Engine::MakeModule(BuildDat(fixture, folder, "1040_FEDERAL.DAT"), std::make_unique<FederalTestRules>(runs)));
    EXPECT_EQ(1, manager->Initialize());
    return manager;
}

ManagerPtr MakeState()
{
    const auto folder = TestSupport::MakeTempDir("engine");
    ManagerPtr manager(
        Engine::MakeModule(BuildDat("state_ca.json", folder, "1040_CA.DAT"), std::make_unique<StateTestRules>()));
    EXPECT_EQ(1, manager->Initialize());
    return manager;
}

Engine::Module& AsModule(IFormManager* manager)
{
    return *static_cast<Engine::Module*>(manager);
}

}  // namespace EngineTest
