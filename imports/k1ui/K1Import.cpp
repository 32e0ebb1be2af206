/*
 * Leads the user from the K-1 question to imported forms. Run picks a store, hands it to a
 * K1Transfer, lists the matching K-1s, shows them in the dialog and imports the rows that come
 * back. The same K1Transfer must serve both listing and import, since the posted rows are indices
 * into the list it loaded.
 */
#include "imports/k1ui/K1Import.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "imports/k1/K1Transfer.h"
#include "imports/k1ui/K1BrowserDlg.h"
#include "interview/scripts/K1ImportQuery.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "prepdata/k1/K1DataLocal.h"
#include "prepdata/k1/K1ImportPage.h"
#include "prepdata/k1/K1Stores.h"

namespace K1Import {

namespace {

constexpr const char* kCaller = "CTaxApp::loadK1Import";

std::unique_ptr<Tax::K1DataMan> OpenFile(const std::string& path)
{
    // Null stands both for no path and for a store that did not open; Run answers either with
    // kNoStore.
    if (path.empty()) return nullptr;
    auto store = std::make_unique<Tax::K1DataLocal>(path, Tax::K1DataLocal::kRead, kCaller);
    return store->IsOpen() ? std::move(store) : nullptr;
}

// Null with `cancelled` when the user cancelled the picker.
std::unique_ptr<Tax::K1DataMan> ChooseStore(Imports::IImportContext& context, bool& cancelled)
{
    // A null result has two meanings that this flag separates: with it set Run ends silently,
    // without it Run reports that no store was found.
    cancelled = false;
    if (!Tax::AppServices().IsPrepOnline()) return OpenFile(Tax::FindK1ImportFile());
    if (context.Say(kBrowseLocal, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return Tax::CreateK1DataMan(Tax::K1DataLocal::kRead, kCaller);
    platform::FileDialogRequest request;
    request.open = true;
    request.title = kPickerTitle;
    request.fileName = Tax::K1DataLocal::kFileName;
    request.filter = "K-1 Import Data File|*.dat||";
    request.defaultExtension = "dat";
    Misc::GetClientDataPath(request.initialFolder);
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    cancelled = chosen.empty() || chosen.front().empty();
    // Only a file that is there: reading a named path that names nothing
    // would make an empty data file.
    std::error_code error;
    if (cancelled || !std::filesystem::is_regular_file(chosen.front(), error)) return nullptr;
    return OpenFile(chosen.front());
}

// The K-1s a button imports: every K-1, the business ones or the estate's.
int K1Type(const std::string& button)
{
    // A button name that matches neither test falls through to 3.
    if (button == "IDC_K1IMPORT") return 5;
    return button == "IDC_K1IMPORTBUS" ? 4 : 3;
}

class PracticeK1Query final : public Tax::IK1ImportQuery {
public:
    bool HasK1ForReturn(CTaxModuleManager* host, int k1Type) override { return Tax::HasK1SSN(host, k1Type); }
};

}  // namespace

Tax::IK1ImportQuery& Query()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // It has no state of its own.
    static PracticeK1Query query;
    return query;
}

void K1DataImport::Run(Imports::IImportContext& context)
{
    // No button means the import was not started from the question, so the user is taken there,
    // and a button press then runs this again.
    if (context.Button().empty()) {
        context.GoToQuestion("IV_USBusInc", "K1Import");
        return;
    }
    bool cancelled = false;
    std::unique_ptr<Tax::K1DataMan> store = ChooseStore(context, cancelled);
    if (cancelled) return;
    if (store == nullptr) {
        context.Say(kNoStore, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    CTaxModuleManager* host = &context.Modules();
    Tax::K1Transfer transfer(std::move(store));
    if (!transfer.LoadK1List(host, K1Type(context.Button())) || !transfer.GetErrorText().empty() ||
        transfer.GetK1Keys().empty()) {
        context.Say(kNothingListed, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const auto tick = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    K1BrowserDlg dialog(Tax::BuildK1ImportPage(transfer.GetK1Keys(), transfer.GetCompanyNames(),
                                               static_cast<std::uint64_t>(tick)),
                        context.Parent());
    // Any other way of closing the dialog leaves the return untouched.
    if (dialog.DoModal() != K1BrowserDlg::kImportResult) return;
    const bool imported = transfer.ImportSelected(host, dialog.GetBrowser()->Checks());
    // Done even when the import failed, because some of the chosen K-1s may already have been
    // written before another one failed.
    context.Modified();
    context.ShowValues();
    if (imported && transfer.GetErrorText().empty()) {
        context.Say(kSucceeded, platform::MB_OK);
        return;
    }
    Tax::Log(2, ("CTaxApp::loadK1Import: " + transfer.GetErrorText()).c_str());
    context.Say(transfer.GetErrorText().empty() ? "The K-1 import did not finish." : transfer.GetErrorText(),
                platform::MB_OK);
}

}  // namespace K1Import
