// A return the program saved, read back in the test's own process through
// the stand-in modules (read only: the file is never written), so the day
// checks what the keys and clicks put into it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace DayTest {

class SavedReturn {
public:
    SavedReturn();
    ~SavedReturn();
    SavedReturn(const SavedReturn&) = delete;
    SavedReturn& operator=(const SavedReturn&) = delete;

    // The return of the type (1 1040, 2 1120S, 4 1065 ...) with the modules
    // of programFolder, and the state modules named (their data read too,
    // for HasState); false with the reason when it cannot be read.
    bool Open(const std::filesystem::path& file, int returnType, const std::filesystem::path& programFolder,
              std::string& error, const std::vector<std::string>& states = {});
    // The text of a field of the n-th copy of a form of the module ("" for
    // the federal one); empty when there is no such copy or field.
    std::string Text(const std::string& form, const std::string& field, int copy = 1,
                     const std::string& module = "") const;
    int Copies(const std::string& form, const std::string& module = "") const;
    // Whether the state module is on in the return.
    bool HasState(const std::string& module) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The newest return file of the folder whose name holds `part`; empty when
// there is none.
std::filesystem::path ReturnFileNamed(const std::filesystem::path& folder, const std::string& part);

}  // namespace DayTest
