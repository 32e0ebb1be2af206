#pragma once

class CTaxApp;

// Sets the application's no-prompt flag for the life of a multi-client run.
// The destructor clears it: it does not bring back an earlier value.
class BatchOperationGuard {
public:
    BatchOperationGuard();
    explicit BatchOperationGuard(CTaxApp& app);
    ~BatchOperationGuard();
    BatchOperationGuard(const BatchOperationGuard&) = delete;
    BatchOperationGuard& operator=(const BatchOperationGuard&) = delete;

private:
    CTaxApp& app;
};
