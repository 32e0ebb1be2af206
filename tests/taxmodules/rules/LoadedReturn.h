#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ICalcForm;
class IFormManager;

namespace TaxModulesTest {

// A return held by the built stand-in modules of one return type, loaded the
// way the module host loads them: the federal calculation library from the
// program folder of the build, then state libraries attached to it. Values
// are written as the program writes them (setter, write flags, commit).
class LoadedReturn {
public:
    explicit LoadedReturn(const std::string& returnType);
    ~LoadedReturn();
    LoadedReturn(const LoadedReturn&) = delete;
    LoadedReturn& operator=(const LoadedReturn&) = delete;

    // False (with the reason in Error()) when the federal module did not load.
    bool Loaded() const { return federal != nullptr; }
    const std::string& Error() const { return error; }

    IFormManager& Federal() { return *federal; }
    // Loads, activates and attaches a state module; null when it fails.
    IFormManager* AddState(const std::string& code);

    static ICalcForm* AddCopy(IFormManager& module, const char* form, ICalcForm* parent = nullptr);
    static ICalcForm* Copy(IFormManager& module, const char* form, int position = 1);

    // Each writer fails the running test when the field does not exist.
    static void SetAmount(ICalcForm* copy, const char* field, std::int64_t cents, std::uint16_t row = 0);
    static void SetText(ICalcForm* copy, const char* field, const char* text, std::uint16_t row = 0);
    static void SetCheck(ICalcForm* copy, const char* field, bool on);
    static void SetReal(ICalcForm* copy, const char* field, double value);

    static std::int64_t Amount(ICalcForm* copy, const char* field, std::uint16_t row = 0);
    static std::int32_t Int(ICalcForm* copy, const char* field);
    static std::string Text(ICalcForm* copy, const char* field, std::uint16_t row = 0);
    static bool HasFlag(ICalcForm* copy, const char* field, std::uint32_t flag);

    // The program folder the build puts the modules into.
    static std::string ModuleFolder();

private:
    struct Library {
        void* handle = nullptr;
        IFormManager* manager = nullptr;
    };
    IFormManager* Load(const std::string& code, Library& into);

    std::string type;
    std::string error;
    Library federalLibrary;
    IFormManager* federal = nullptr;
    std::vector<Library> states;
};

}  // namespace TaxModulesTest
