/*
 * Collects a SystemFacts value from the module information, the operating system, the screen, the
 * folders and a connection test, then hands it to the page builder. GatherSystemFacts fills the
 * fields in turn, with GatherProduct and ProgramFiles supplying the nested parts. A memory or
 * screen query that fails leaves its fields at zero, and the gathering goes on.
 */
#include "help/sysinfo/SystemFacts.h"

#include <sys/sysinfo.h>

#include <QGuiApplication>
#include <QScreen>
#include <filesystem>
#include <system_error>

#include "efile/misc/ProgramVersions.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/misc/OperatingSystemName.h"
#include "help/sysinfo/FileVersions.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/moduleinfo/CIniModuleInfo.h"
#include "modules/product/ProductInfo.h"
#include "online/http/SecureConnection.h"
#include "online/http/UrlBuilder.h"
#include "platform/core/Folders.h"
#include "view/controls/WaitCursor.h"

namespace SysInfo {

namespace {

constexpr int kWebService = 1;
constexpr int kFirmwideEdition = 6;
constexpr int kKeystoneEdition = 10;

ProductFacts GatherProduct(const std::string& type, bool firmwide)
{
    ProductFacts product;
    product.title = std::string("Quorin 2016 Preparer ") + (firmwide ? "Firmwide " : "") + type;
    product.federalVersion = ModuleInfo::GetModuleVersion("FED", type);
    CIniModuleInfo info;
    const std::vector<std::string> installed = info.InstalledModules(type);
    for (const std::string& name : StateNames()) {
        std::string code;
        Misc::StateNameToAbbreviation(code, name.c_str());
        // Only states with an installed module enter the map. The key is the code derived from the
        // state's name, and AppendProductSection derives it the same way to find the entry.
        if (code.empty() || !CIniModuleInfo::Names(installed, code)) continue;
        product.states[code] = {ModuleInfo::GetModuleVersion(code, type), info.GetDate(code)};
    }
    return product;
}

std::vector<FileEntry> ProgramFiles(const std::string& folder)
{
    std::vector<FileEntry> entries;
    std::error_code error;
    // The error_code overloads report file system errors without throwing: an unreadable folder
    // gives an empty list, and a failure part way keeps the entries found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        FileEntry entry;
        entry.name = it->path().filename().string();
        // An error here reads as "not a directory". The increment that follows sets the error
        // anew, so one such entry does not end the listing.
        entry.directory = it->is_directory(error);
        entry.version = ProgramFileVersion(entry.name);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

SystemFacts GatherSystemFacts(const Tax::ProductInfo* running, CTaxModuleManager* host)
{
    SystemFacts facts;
    Misc::ModuleVersions versions;
    Misc::GetModuleVersions(versions, host);
    facts.programVersion = host != nullptr ? versions.program : Misc::ProgramVersion();
    facts.federalCalcVersion = versions.federalCalc;
    facts.federalPrintVersion = versions.federalPrint;
    const bool firmwide = running != nullptr && running->isEdition(kFirmwideEdition);
    for (std::size_t i = 0; i < std::size(kProductTypes); ++i) {
        // The two arrays run in step: index 5 is product "1120S" with return-type code 2. An
        // insertion or reordering in one needs the same in the other.
        if (ModuleDesktop::IsCalcModuleInstalled("FED", kProductReturnTypes[i]))
            facts.products[kProductTypes[i]] = GatherProduct(kProductTypes[i], firmwide);
    }
    facts.lastFederalUpdate = CIniModuleInfo().GetDate("FED");
    if (std::string name; Misc::GetOperatingSystemName(name)) facts.operatingSystem = name;

    struct sysinfo memory {};
    if (sysinfo(&memory) == 0) {
        // The kernel counts memory in units of mem_unit bytes. The cast comes before the
        // multiplication so that the product is formed in 64 bits even where unsigned long has 32.
        facts.totalMemoryBytes = static_cast<std::uint64_t>(memory.totalram) * memory.mem_unit;
        facts.freeMemoryBytes = static_cast<std::uint64_t>(memory.freeram) * memory.mem_unit;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Qt gives the size in device-independent pixels; 1280 x 720 at a ratio of 1.5 becomes
        // 1920 x 1080.
        const QSize size = screen->size() * screen->devicePixelRatio();
        facts.screenWidth = size.width();
        facts.screenHeight = size.height();
    }
    facts.installationDirectory = platform::ProgramDirectory();
    // Each component as the file system names it.
    if (std::string named; MiscDesktop::GetLongPathName(facts.installationDirectory, named))
        facts.installationDirectory = named;
    facts.browserVersion = WebEngineVersion();
    facts.secureConnection = Misc::TestSecureConnection();
    if (!facts.secureConnection)
        facts.secureConnectionHelp =
            UrlBuilder(kWebService, "tax_redirect.asp?link=desktopBillingHelp", false, false).url;
    Misc::GetClientDataPath(facts.clientDataDirectory);
    facts.keystoneEdition = running != nullptr && running->isEdition(kKeystoneEdition);
    // Lists the folder settled above, so it must come after installationDirectory has its final
    // value.
    facts.programFiles = ProgramFiles(facts.installationDirectory);
    return facts;
}

std::string BuildSystemInformationPage(const Tax::ProductInfo* running, CTaxModuleManager* host)
{
    // Lives until the return expression is done, so it spans both the gathering and the building.
    const Controls::WaitCursor wait;
    return BuildSystemInformationPage(GatherSystemFacts(running, host));
}

}  // namespace SysInfo
