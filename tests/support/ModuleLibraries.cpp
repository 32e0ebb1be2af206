/*
 * Lets copied libraries fetch the managers a test registered, through two exported C functions. A
 * set enters its own address in a process-wide list when constructed and takes it out when
 * destroyed; Add fills its map, and both functions search the sets through the same lookup. The
 * list and the maps hold plain pointers.
 */
#include "tests/support/ModuleLibraries.h"

#include <algorithm>
#include <vector>

namespace {

// The live sets, oldest first; the newest that knows a file name answers.
std::vector<const TestSupport::ModuleLibraries*>& LiveSets()
{
    static std::vector<const TestSupport::ModuleLibraries*> sets;
    return sets;
}

const TestSupport::ModuleLibraries::Managers* Find(const char* libraryFileName)
{
    // Building a std::string from a null pointer is undefined, so null is looked up as an empty
    // name.
    const std::string name = libraryFileName != nullptr ? libraryFileName : "";
    // With sets A then B both knowing "x.so", B's entry ends the search, even if the manager asked
    // for is null there.
    for (auto set = LiveSets().rbegin(); set != LiveSets().rend(); ++set)
        if (const auto* managers = (*set)->Find(name))
            return managers;
    return nullptr;
}

}  // namespace

extern "C" IFormManager* TestModuleFormManager(const char* libraryFileName)
{
    const auto* managers = Find(libraryFileName);
    return managers != nullptr ? managers->forms : nullptr;
}

extern "C" IPrintManager* TestModulePrintManager(const char* libraryFileName)
{
    const auto* managers = Find(libraryFileName);
    return managers != nullptr ? managers->print : nullptr;
}

namespace TestSupport {

ModuleLibraries::ModuleLibraries(std::filesystem::path programFolder) : folder(std::move(programFolder))
{
    LiveSets().push_back(this);
}

ModuleLibraries::~ModuleLibraries()
{
    auto& sets = LiveSets();
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
}

void ModuleLibraries::Add(const std::string& fileName, IFormManager* forms, IPrintManager* print)
{
    std::filesystem::copy_file(TEST_MODULE_LIBRARY, folder / fileName,
                               std::filesystem::copy_options::overwrite_existing);
    routes[fileName] = {forms, print};
}

const ModuleLibraries::Managers* ModuleLibraries::Find(const std::string& fileName) const
{
    const auto found = routes.find(fileName);
    return found != routes.end() ? &found->second : nullptr;
}

}  // namespace TestSupport
