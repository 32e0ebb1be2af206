#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintManager.h"
#include "taxmodules/engine/Module.h"

// Shared set-up of the engine tests: module data files built from the
// fixture catalogues in tests/taxmodules/engine/data, and form managers over
// them that are released when the test ends.
namespace EngineTest {

struct ReleaseManager {
    void operator()(IFormManager* manager) const
    {
        if (manager != nullptr)
            manager->Release();
    }
    void operator()(IPrintManager* manager) const
    {
        if (manager != nullptr)
            manager->Release();
    }
};
using ManagerPtr = std::unique_ptr<IFormManager, ReleaseManager>;
using PrintPtr = std::unique_ptr<IPrintManager, ReleaseManager>;

// Path of a fixture file.
std::string DataPath(const std::string& name);
// Reads a whole file.
std::string ReadFile(const std::filesystem::path& path);
// Builds <folder>/<datName> from the fixture catalogue; fails the test on error.
std::string BuildDat(const std::string& fixture, const std::filesystem::path& folder, const std::string& datName);

// A module made over a freshly built data file and initialised, with the
// test rules of its kind (federal or state). runs counts the federal rules'
// runs when given.
ManagerPtr MakeFederal(const std::string& fixture = "federal_v1.json", int* runs = nullptr);
ManagerPtr MakeState();

// The engine module behind an interface pointer made by the helpers above.
Engine::Module& AsModule(IFormManager* manager);

}  // namespace EngineTest
