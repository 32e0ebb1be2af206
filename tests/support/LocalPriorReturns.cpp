/*
 * Makes tax returns by driving the program's own form modules, then hands back the bytes of the
 * files written. Every filer gets a new module host and data file: the modules are loaded, the
 * fields entered in the information form, the return recalculated, saved, closed and read back.
 * The state module has to be attached before the recalculation, and the file closed before its
 * bytes are read. The first failure ends the work with an error text and an empty list.
 */
#include "tests/support/LocalPriorReturns.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/returndata/ReturnData.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace TestSupport {

namespace {

// kept goes to the caller, its bytes empty until the file has been written; fields pairs form
// field names with the text entered in them.
struct PriorFiler {
    LocalPriorReturn kept;
    std::vector<std::pair<const char*, const char*>> fields;
};

std::vector<PriorFiler> Filers()
{
    return {
        {{"Pat", "Quill", "400-00-2015", "", {}},
         {{"TaxpayerFName", "Pat"}, {"TaxpayerLName", "Quill"}, {"TaxpayerSSN", "400-00-2015"},
          {"TaxpayerDOB", "03/14/1978"}, {"TaxpayerOcc", "Librarian"}, {"Address", "12 Elm Street"},
          {"City", "Springfield"}, {"State", "IL"}, {"Zip", "62704"}, {"FSSingle", "X"}}},
        {{"Ray", "Stone", "400-00-2016", "CA", {}},
         {{"TaxpayerFName", "Ray"}, {"TaxpayerLName", "Stone"}, {"TaxpayerSSN", "400-00-2016"},
          {"TaxpayerDOB", "07/02/1969"}, {"TaxpayerOcc", "Engineer"}, {"SpouseFName", "Dana"},
          {"SpouseLName", "Stone"}, {"SpouseSSN", "400-00-2017"}, {"SpouseDOB", "11/23/1971"},
          {"SpouseOcc", "Nurse"}, {"Address", "88 Ocean View Road"}, {"City", "Sacramento"}, {"State", "CA"},
          {"Zip", "95814"}, {"FSMFJ", "X"}}},
    };
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::vector<LocalPriorReturn> MakeLocalPriorReturns(const std::filesystem::path& programFolder,
                                                    const std::filesystem::path& folder, std::string& error)
{
    platform::SetProgramDirectory(programFolder.string());
    std::vector<LocalPriorReturn> made;
    // With no folder given, the files pass through the system's temporary directory and are
    // removed once read.
    const std::filesystem::path scratch = folder.empty() ? std::filesystem::temp_directory_path() : folder;
    for (PriorFiler& filer : Filers()) {
        CTaxModuleManager host;
        Tax::DesktopDataManager file;
        host.SetDataManager(&file);
        if (host.LoadFederal(1, "") == 0 || host.InitModuleForms() == 0) {
            error = "the 1040 modules of " + programFolder.string() + " cannot be loaded";
            return {};
        }
        // Quill has no state, so this step is passed over; for Stone it attaches CA.
        if (!filer.kept.state.empty() && host.AddModule(filer.kept.state.c_str()) == 0) {
            error = "the " + filer.kept.state + " module of " + programFolder.string() + " cannot be loaded";
            return {};
        }
        FormLocator info(&host, "USWTPINFO", 1, true);
        for (const auto& [name, value] : filer.fields) info.SetText(name, 0, value);
        host.GetFederalModule()->GetFormManager()->RecalculateAll();
        const std::filesystem::path path = scratch / (filer.kept.lastName + ".qa5");
        bool written = ReturnData::Save(host) == 1;
        // What the program of 2015 writes, so the import takes it as last year's.
        file.SetData("APPDATA", "2015 DESKTOP FINAL 1040 ");
        // The chain stops at the first step that does not return 1. Close and UnloadAll run either
        // way, before the result is looked at.
        written = written && file.Create(path.string().c_str()) == 1 && file.Save() == 1;
        file.Close(true);
        host.UnloadAll();
        if (!written) {
            error = "the return of " + filer.kept.firstName + " " + filer.kept.lastName + " cannot be written";
            return {};
        }
        ::chmod(path.c_str(), 0600);
        // The bytes have to be taken here, since the next step may delete the file.
        filer.kept.bytes = ReadFile(path);
        if (folder.empty()) std::filesystem::remove(path);
        made.push_back(filer.kept);
    }
    platform::SetProgramDirectory("");
    return made;
}

}  // namespace TestSupport
