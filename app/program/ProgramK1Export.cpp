/*
 * Writes the K-1s of the open business return to a file the user picks. Run checks the K1EXPORT
 * switch, then the document and the federal module, and only then asks for the file, so no dialog
 * appears for an export that cannot start. A cancelled choice ends it without a message; a failed
 * transfer is both logged with the path and shown.
 */
#include "app/program/ProgramK1Export.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramUpdates.h"
#include "app/core/StartupObjects.h"
#include "foundation/log/ILogger.h"
#include "imports/k1/K1Transfer.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/features/DisabledFeatures.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "prepdata/k1/K1DataLocal.h"
#include "prepdata/k1/K1Stores.h"

namespace ProgramK1Export {

namespace {

constexpr const char* kCaller = "CTaxApp::OnK1Export";

// The issuer's name as the return names it for its type.
std::string IssuerName(int returnType)
{
    // Any other return type gives null here and so an empty issuer name, as a missing federal
    // module does.
    const char* named = returnType == CTaxApp::k1065    ? "PartnershipName"
                        : returnType == CTaxApp::k1120S ? "SCorporationName"
                        : returnType == CTaxApp::k1041  ? "EstateName"
                                                        : nullptr;
    CTaxModule* federal = theModuleManager.GetFederalModule();
    if (named == nullptr || federal == nullptr) return {};
    return federal->GetNamedTextString(named).c_str();
}

}  // namespace

void Run(CTaxApp& app)
{
    const DisabledFeatures* features = theModuleManager.GetDisabledFeatures();
    // A missing feature list counts as not switched off, and the export goes on.
    if (features != nullptr && features->isFeatureDisabled("K1EXPORT")) {
        ProgramUpdates::OfferProgramUpdate(app);
        return;
    }
    platform::ui::Document* document = app.GetActiveDocument();
    if (document == nullptr || theModuleManager.GetFederalModule() == nullptr) return;
    const int returnType = app.CurrentReturnType();

    platform::FileDialogRequest request;
    request.open = false;
    request.overwritePrompt = true;
    request.title = kTitle;
    request.filter = kFilter;
    request.defaultExtension = "dat";
    request.fileName = Tax::K1ExportFileName(returnType, IssuerName(returnType));
    // The dialog starts in the return's own folder: "C:/Returns/a.dat" gives "C:/Returns". An
    // empty path gives an empty folder.
    request.initialFolder = std::filesystem::path(document->GetPathName()).parent_path().string();
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return;

    auto store = std::make_unique<Tax::K1DataLocal>(chosen.front(), Tax::K1DataLocal::kWrite, kCaller);
    // The transfer takes over the store, and the local pointer is null from here on.
    Tax::K1Transfer transfer(std::move(store));
    if (transfer.ExportFile(&theModuleManager, returnType) == 1) return;
    Tax::Log(2, (std::string(kCaller) + ": " + chosen.front() + ": " + transfer.GetErrorText()).c_str());
    platform::MessageBox(kFailed + transfer.GetErrorText(), "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace ProgramK1Export
