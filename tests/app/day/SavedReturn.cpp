/*
 * Loads a saved return into a module host inside the test process and answers questions about its
 * forms. Open has to succeed first: it loads the federal and state modules, opens the file and
 * then reads the modules' data from it. Text, Copies and HasState look up what that left in the
 * shared State. ReturnFileNamed stands apart and picks a return file out of a folder.
 */
#include "tests/app/day/SavedReturn.h"

#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/returndata/ReturnData.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace DayTest {

// The host is given a pointer to file, so file is declared first and is destroyed after the host.
struct SavedReturn::State {
    Tax::DesktopDataManager file;
    CTaxModuleManager host;
    bool open = false;
};

SavedReturn::SavedReturn() : state_(std::make_unique<State>()) {}

SavedReturn::~SavedReturn()
{
    // The flag is set as soon as the file opens, so a return whose module data failed to load is
    // still closed here.
    if (state_->open) state_->file.Close(true);
    state_->host.UnloadAll();
}

bool SavedReturn::Open(const std::filesystem::path& file, int returnType, const std::filesystem::path& programFolder,
                       std::string& error, const std::vector<std::string>& states)
{
    platform::SetProgramDirectory(programFolder.string());
    state_->host.SetDataManager(&state_->file);
    if (state_->host.LoadFederal(returnType, "") == 0) {
        error = "the modules of return type " + std::to_string(returnType) + " cannot be loaded";
        return false;
    }
    for (const std::string& state : states)
        if (state_->host.AddModule(state.c_str()) == 0) {
            error = "the state module " + state + " cannot be loaded";
            return false;
        }
    if (state_->file.Open(file.string().c_str(), Tax::OpenFlags::kModeRead | Tax::OpenFlags::kShareDenyNone) != 1) {
        error = "cannot open " + file.string();
        return false;
    }
    state_->open = true;
    // Positions count from 1. The modules were added above, before this loop asks the host for its
    // count.
    for (int index = 1; index <= state_->host.GetModuleCount(); ++index)
        if (ReturnData::LoadModule(*state_->host.GetModuleAt(index)) == 0) {
            error = "a module's data of " + file.string() + " cannot be read";
            return false;
        }
    return true;
}

std::string SavedReturn::Text(const std::string& form, const std::string& field, int copy,
                              const std::string& module) const
{
    // With two copies, copy 3 ends here before a locator is built. An unknown module or form
    // counts 0 copies, so copy 1 ends here too.
    if (Copies(form, module) < copy) return {};
    FormLocator locator(&state_->host, form.c_str(), static_cast<std::uint16_t>(copy), true);
    return locator.GetText(field.c_str(), 0).c_str();
}

int SavedReturn::Copies(const std::string& form, const std::string& module) const
{
    CTaxModule* owner = module.empty() ? state_->host.GetFederalModule() : state_->host.FindModule(module.c_str());
    IFormManager* forms = owner != nullptr ? owner->GetFormManager() : nullptr;
    if (forms == nullptr) return 0;
    const std::uint16_t id = forms->GetFormId(form.c_str());
    // An id of 0 is taken as no such form.
    return id == 0 ? 0 : forms->GetCopyCount(id);
}

bool SavedReturn::HasState(const std::string& module) const
{
    CTaxModule* state = state_->host.FindModule(module.c_str());
    return state != nullptr && state->IsActive() != 0;
}

std::filesystem::path ReturnFileNamed(const std::filesystem::path& folder, const std::string& part)
{
    std::filesystem::path newest;
    std::filesystem::file_time_type when = std::filesystem::file_time_type::min();
    std::error_code error;
    // Given the error code, a folder that cannot be opened yields no entries instead of an
    // exception, and the result is an empty path.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        // A return file of 2016: ".qa6", ".qs6" and the others.
        const bool returnFile = extension.size() == 4 && extension[1] == 'q' && extension[3] == '6';
        if (!entry.is_regular_file() || !returnFile || name.find(part) == std::string::npos) continue;
        // The first match is taken whatever its time; later ones must be strictly newer, so a tie
        // keeps the one met first.
        if (newest.empty() || entry.last_write_time() > when) {
            newest = entry.path();
            when = entry.last_write_time();
        }
    }
    return newest;
}

}  // namespace DayTest
