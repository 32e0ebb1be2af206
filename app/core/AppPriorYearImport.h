// The application's side of bringing last year's practice over: what the
// import asks of the application (storage, sessions, return types, the
// settings) and the practice start-up role that runs the import wizard and
// the import source page, installed unless another start-up was.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/core/RoleContext.h"
#include "clientmgr/prepimport/PriorYearImport.h"
#include "practice/services/PracticeStartup.h"

class PrepSignInLoop;
namespace PrepImport {
class PriorYearPracticeStartup;
}

class AppPriorYearImport final : public PrepImport::IImportEnvironment {
public:
    // What the import asks of the practice beyond its role: the sign-in
    // its own sessions use, and the stores installed once last year's data
    // is written.
    struct PracticeHooks {
        PrepSignInLoop& signIn;
        std::function<void()> dataWritten;
    };
    // Last year's import over `inner`, the practice's own set-up pages, which
    // answer what the import does not.
    AppPriorYearImport(const TaxApp::RoleContext& parts, TaxApp::IPrepRole& practice, PracticeHooks practiceHooks,
                       Tax::IPracticeStartup& inner);
    ~AppPriorYearImport() override;
    AppPriorYearImport(const AppPriorYearImport&) = delete;
    AppPriorYearImport& operator=(const AppPriorYearImport&) = delete;

    bool IsTypeInstalled(int returnType) override;
    std::vector<std::string> MasterFormNames(int returnType) override;
    int CurrentReturnType() override;
    bool SwitchProduct(int returnType) override;
    void UpdatePrepMasterData(Tax::MasterFormsMan& store) override;
    std::unique_ptr<PrepImport::ITransferProgress> ShowProgress(const std::string& title, std::size_t steps) override;
    bool IsPrepOnline() override;
    bool IsPrepOfflineMode() override;
    bool HasPrepMasterData() override;
    PrepApiClient* AppSession() override;
    std::unique_ptr<PrepApiClient> SignInPriorYear() override;
    bool AllowDuplicatePreparers() override;
    void RefreshClientManager() override;
    void PracticeDataWritten() override;

    // Last year's PREPONLINE from last year's settings, when kept as a number.
    static std::optional<int> PriorYearOnlineSetting();

    // The start-up role the starting application installs.
    Tax::IPracticeStartup& Startup();

private:
    Tax::IAppServices& services_;
    TaxApp::IAppReturn& return_;
    TaxApp::IPrepRole& practice_;
    PracticeHooks hooks_;
    std::unique_ptr<PrepImport::PriorYearPracticeStartup> startup_;
};
