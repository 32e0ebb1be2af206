/*
 * Keeps the installed practice behind a mutex, with NoClientReturns standing in until one is set
 * or when null is passed.
 */
#include "attachments/docmanager/ClientReturns.h"

#include <mutex>
#include <utility>

namespace Attachments {

namespace {

std::mutex installedLock;

std::shared_ptr<IClientReturns>& Installed()
{
    static std::shared_ptr<IClientReturns> installed = std::make_shared<NoClientReturns>();
    return installed;
}

}  // namespace

std::shared_ptr<IClientReturns> SetClientReturns(std::shared_ptr<IClientReturns> returns)
{
    if (!returns)
        returns = std::make_shared<NoClientReturns>();
    const std::lock_guard<std::mutex> lock(installedLock);
    // The old pointer is handed out, so its last release happens in the caller, after the lock is
    // gone.
    return std::exchange(Installed(), std::move(returns));
}

std::shared_ptr<IClientReturns> ClientReturns()
{
    const std::lock_guard<std::mutex> lock(installedLock);
    return Installed();
}

}  // namespace Attachments
