#pragma once

namespace TaxApp {
class IAppRun;
}

// Sets the application's no-prompt flag for the life of a multi-client run.
// The destructor clears it: it does not bring back an earlier value.
class BatchOperationGuard {
public:
    explicit BatchOperationGuard(TaxApp::IAppRun& run);
    ~BatchOperationGuard();
    BatchOperationGuard(const BatchOperationGuard&) = delete;
    BatchOperationGuard& operator=(const BatchOperationGuard&) = delete;

private:
    TaxApp::IAppRun& run;
};
