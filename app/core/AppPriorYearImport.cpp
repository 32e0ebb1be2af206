/*
 * Connects last year's practice import to the running application. The constructor wraps the
 * practice's own start-up pages in the import's start-up role and gives it this object as its
 * environment, together with hooks for the prior-year setting, the online client count and
 * messages. During an import the role calls back here for installed return types, storage state,
 * sessions, progress and the refresh of master forms. The practice, the open return, the sign-in
 * loop and the inner start-up are held by reference or passed on as such, so they must outlive
 * this object.
 */
#include "app/core/AppPriorYearImport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

#include "clientmgr/signin/PrepSignInLoop.h"
#include "app/core/ProgramMasterData.h"
#include "app/core/ProgramPracticeSetup.h"
#include "clientmgr/prepimport/PriorYearPracticeStartup.h"
#include "foundation/log/ILogger.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/prep/PrepApiClient.h"
#include "online/prep/PrepSignIn.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "prepdata/base/PriorYearSettings.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "view/controls/ProgressBarThread.h"

extern CTaxModuleManager theModuleManager;

namespace {

constexpr const char* kPreparerTitle = "Quorin 2016 Preparer Edition";

std::string ChoosePriorYearMasterFile(const std::string& folder)
{
    platform::FileDialogRequest request;
    request.open = true;
    request.title = "Locate 2015 Preparer Data File";
    request.initialFolder = folder;
    request.fileName = "pr15master.dat";
    request.filter = "2015 Preparer Data (pr15master.dat)|pr15master.dat||";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // A cancelled dialog gives an empty string.
    return chosen.empty() ? std::string() : chosen.front();
}

std::size_t PriorYearClientCount(PrepApiClient& client)
{
    Tax::ClientListDataRemote list(client, "2015", "PrepImportSource::onCheckClientData");
    std::vector<Tax::ClientRec> clients;
    // A list that cannot be read counts as 0, so the caller cannot tell a failed request from a
    // practice without clients.
    if (!list.accessAllClients(clients)) return 0;
    return clients.size();
}

}  // namespace

AppPriorYearImport::AppPriorYearImport(const TaxApp::RoleContext& parts, TaxApp::IPrepRole& practice,
                                       PracticeHooks practiceHooks, Tax::IPracticeStartup& inner)
    : services_(parts.services), return_(parts.openReturn), practice_(practice), hooks_(std::move(practiceHooks))
{
    PrepImport::PrepImportSource::Hooks hooks;
    hooks.priorYearOnline = &AppPriorYearImport::PriorYearOnlineSetting;
    hooks.priorYearClientCount = &PriorYearClientCount;
    hooks.tell = [](const std::string& text) { platform::MessageBox(text, kPreparerTitle, platform::MB_OK); };
    // The role receives this object while it is still under construction, after the references and
    // hooks are set. Because startup_ is the last member, it is destroyed before anything its
    // callbacks reach through this object.
    startup_ = std::make_unique<PrepImport::PriorYearPracticeStartup>(inner, *this, std::move(hooks),
                                                                      &ChoosePriorYearMasterFile);
}

// Defined here because the header only declares PriorYearPracticeStartup, and the unique_ptr needs
// the complete type to delete it.
AppPriorYearImport::~AppPriorYearImport() = default;

Tax::IPracticeStartup& AppPriorYearImport::Startup() { return *startup_; }

bool AppPriorYearImport::IsTypeInstalled(int returnType) { return ModuleDesktop::IsCalcModuleInstalled("FED", returnType); }

std::vector<std::string> AppPriorYearImport::MasterFormNames(int returnType)
{
    return PrepImport::DefaultMasterFormNames(returnType);
}

int AppPriorYearImport::CurrentReturnType() { return return_.CurrentReturnType(); }

bool AppPriorYearImport::SwitchProduct(int returnType) { return TaxApp::SwitchProductKeepingModules(return_, returnType); }

// Last year's master forms were saved by last year's modules: they are
// rewritten for this year's through the import's own store.
void AppPriorYearImport::UpdatePrepMasterData(Tax::MasterFormsMan& store)
{
    ProgramMasterData::Refresh(return_, theModuleManager, store);
}

namespace {

// The transfer runs on this (the window) thread: each step lets the window
// take its posted changes and repaints before the next type.
class TransferWindow final : public PrepImport::ITransferProgress {
public:
    TransferWindow(const std::string& title, std::size_t steps) : window_(title, kShowDelayMs)
    {
        window_.SetRange(0, static_cast<int>(steps));
    }
    void Step() override
    {
        window_.StepIt();
        // User input is held back while the other events run, so a click cannot start a second
        // command in the middle of the transfer. Qt keeps that input and delivers it later.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    static constexpr int kShowDelayMs = 250;
    ProgressBarThread window_;
};

}  // namespace

std::unique_ptr<PrepImport::ITransferProgress> AppPriorYearImport::ShowProgress(const std::string& title,
                                                                               std::size_t steps)
{
    return std::make_unique<TransferWindow>(title, steps);
}

bool AppPriorYearImport::IsPrepOnline() { return practice_.IsStorageOnline(); }

bool AppPriorYearImport::IsPrepOfflineMode() { return practice_.IsPrepOfflineMode(); }

bool AppPriorYearImport::HasPrepMasterData() { return PracticeHoldsMasterData(practice_); }

PrepApiClient* AppPriorYearImport::AppSession()
{
    // The pointer is borrowed from the practice and must not be deleted; it is null when storage
    // is not online. SignInPriorYear, by contrast, gives the caller a session of its own.
    return practice_.IsStorageOnline() ? &practice_.GetPrepApiClient() : nullptr;
}

std::unique_ptr<PrepApiClient> AppPriorYearImport::SignInPriorYear()
{
    auto client = std::make_unique<PrepApiClient>();
    // The sign-in loop has to be attached before the request that uses it. The client keeps its
    // address, so the loop must live as long as the returned session.
    client->setSignIn(&hooks_.signIn);
    // Any result but kPrepSignedIn discards the new client and returns null.
    if (client->requestSignIn(kPrepReasonOnDemand, "2015", false) != kPrepSignedIn) return nullptr;
    return client;
}

bool AppPriorYearImport::AllowDuplicatePreparers()
{
    return services_.GetProfileInt("SETTINGS", "ALLOWDUPLICATEPREPS", 0) != 0;
}

// The start-up updates the views after the preferences.
void AppPriorYearImport::RefreshClientManager() {}

// The hook must have been set, since calling an empty std::function throws.
void AppPriorYearImport::PracticeDataWritten() { hooks_.dataWritten(); }

std::optional<int> AppPriorYearImport::PriorYearOnlineSetting()
{
    const std::filesystem::path file = Tax::PriorYearSettings::UserSettingsFile();
    std::error_code error;
    // The error_code overload reports a bad path as "not a regular file" instead of throwing, so
    // an unreachable file is treated like a missing one.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const platform::SettingsStore store(file);
    const std::optional<platform::SettingsStore::Value> value = store.Get("SETTINGS", "PREPONLINE");
    // A missing value or one of another type gives no answer rather than 0. A stored number 0
    // comes back as 0, while the text "1" comes back as nothing, so the caller can tell "off" from
    // "unknown".
    if (!value || !std::holds_alternative<std::int32_t>(*value)) return std::nullopt;
    return std::get<std::int32_t>(*value);
}
