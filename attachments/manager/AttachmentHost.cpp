/*
 * Holds two installed pointers, the program's host and the open return's manager, each in a
 * function-local static that its setter and getter share. With nothing installed the getters hand
 * out a do-nothing object, so callers need no null test.
 */
#include "attachments/manager/AttachmentHost.h"

#include <utility>

#include "attachments/manager/DocumentManager.h"

namespace Attachments {

namespace {

IAttachmentHost*& InstalledHost()
{
    static IAttachmentHost* host = nullptr;
    return host;
}

DocumentManager*& InstalledManager()
{
    static DocumentManager* manager = nullptr;
    return manager;
}

}  // namespace

IAttachmentHost* SetAttachmentHost(IAttachmentHost* host)
{
    return std::exchange(InstalledHost(), host);
}

IAttachmentHost& AttachmentHost()
{
    static NoAttachmentHost none;
    IAttachmentHost* host = InstalledHost();
    return host ? *host : none;
}

DocumentManager* SetOpenReturnManager(DocumentManager* manager)
{
    return std::exchange(InstalledManager(), manager);
}

DocumentManager& OpenReturnManager()
{
    // Tracks no temporary files, so its destruction at program end leaves the manifest's list
    // alone.
    static DocumentManager none(nullptr, nullptr, kOpenReturnManifest, false);
    DocumentManager* manager = InstalledManager();
    return manager ? *manager : none;
}

}  // namespace Attachments
