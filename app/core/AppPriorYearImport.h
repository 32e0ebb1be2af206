// The application's side of bringing last year's practice over: what the
// import asks of the application (storage, sessions, return types, the
// settings) and the practice start-up role that runs the import wizard and
// the import source page, installed unless another start-up was.
#pragma once

#include <memory>
#include <optional>

#include "clientmgr/prepimport/PriorYearImport.h"
#include "practice/services/PracticeStartup.h"

class CTaxApp;
class AppPractice;
namespace PrepImport {
class PriorYearPracticeStartup;
}

class AppPriorYearImport final : public PrepImport::IImportEnvironment {
public:
    // Last year's import over `inner`, the practice's own set-up pages, which
    // answer what the import does not.
    AppPriorYearImport(CTaxApp& app, AppPractice& practice, Tax::IPracticeStartup& inner);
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
    CTaxApp& app_;
    AppPractice& practice_;
    std::unique_ptr<PrepImport::PriorYearPracticeStartup> startup_;
};
