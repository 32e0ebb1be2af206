#pragma once

#include <filesystem>
#include <map>
#include <string>

class IFormManager;
class IPrintManager;

namespace TestSupport {

// Copies of the test calculation and print library (TestModuleLibrary.cpp)
// in a program folder, under module file names, so the real module host loads
// managers the test made: each copy's MakeFormManager and MakePrintManager
// answer what Add gave for its file name, null for what it did not give.
//
// The copies find the managers through the test program's exported symbols:
// link tax_test_modules and set ENABLE_EXPORTS on the test. Sets may live side
// by side (a test's own host beside its fixture's); for a file name known to
// several, the newest answers. Destruction forgets the set's managers; the
// copies stay in the folder. Unload the modules first.
class ModuleLibraries {
public:
    explicit ModuleLibraries(std::filesystem::path programFolder);
    ~ModuleLibraries();
    ModuleLibraries(const ModuleLibraries&) = delete;
    ModuleLibraries& operator=(const ModuleLibraries&) = delete;

    // Copies the library into the folder as fileName ("1040_FEDRULE.so").
    void Add(const std::string& fileName, IFormManager* forms, IPrintManager* print);

    struct Managers {
        IFormManager* forms = nullptr;
        IPrintManager* print = nullptr;
    };
    // What the copy of that name hands out; null for a name not added here.
    const Managers* Find(const std::string& fileName) const;

private:
    std::filesystem::path folder;
    std::map<std::string, Managers> routes;
};

}  // namespace TestSupport
