/*
 * Keeps the batch flag on for the guard's lifetime, through a reference that must outlive it.
 */
#include "app/core/BatchOperationGuard.h"

#include "app/core/RoleContext.h"

BatchOperationGuard::BatchOperationGuard(TaxApp::IAppRun& application) : run(application)
{
    run.SetBatchOperation(true);
}

BatchOperationGuard::~BatchOperationGuard()
{
    run.SetBatchOperation(false);
}
