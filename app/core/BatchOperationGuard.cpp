#include "app/core/BatchOperationGuard.h"

#include "app/core/CTaxApp.h"

BatchOperationGuard::BatchOperationGuard() : BatchOperationGuard(theApp) {}

BatchOperationGuard::BatchOperationGuard(CTaxApp& application) : app(application)
{
    app.SetBatchOperation(true);
}

BatchOperationGuard::~BatchOperationGuard()
{
    app.SetBatchOperation(false);
}
