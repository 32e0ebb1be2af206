/*
 * Wraps the platform's open-file dialog for the imports, turning the caller's title, filter,
 * extension and start folder into one request and its answer into a single path.
 */
#include "imports/run/ImportRun.h"

#include <vector>

#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"

namespace Imports {

std::string ChooseFile(const char* title, const char* filter, const char* extension, const std::string& folder)
{
    platform::FileDialogRequest request;
    request.open = true;
    request.title = title;
    request.initialFolder = folder.empty() ? platform::HomeDirectory() : folder;
    request.defaultExtension = extension;
    request.filter = filter;
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // Only the first path is used, however many the dialog returns.
    return chosen.empty() ? std::string() : chosen.front();
}

}  // namespace Imports
