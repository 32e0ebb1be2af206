#include "foundation/misc/ClientDataLocation.h"

#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"

namespace Misc {

namespace {
const char* const ProgramTitle = "Quorin 2016";
}  // namespace

bool CheckClientDataLocation(std::string& path)
{
    GetClientDataPath(path);
    std::string stored = path;
    if (CreateDirectoryWithMessage(stored, "Client Data", false, false)) return true;
    std::string fallback;
    GetClientDataPath(fallback, 0, true);
    // Folder names differ by case here, so only the same text is the default.
    if (path == fallback) {
        platform::MessageBox(kClientDataRoomMessage, ProgramTitle, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    // The folders go into the text as they are, whatever they hold.
    std::string question = kClientDataResetQuestion;
    const std::size_t first = question.find("%s");
    question.replace(first, 2, path);
    question.replace(question.find("%s", first + path.size()), 2, fallback);
    if (platform::MessageBox(question, ProgramTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return false;
    if (!CreateDirectoryWithMessage(fallback, "Client Data", true, false)) return false;
    Tax::AppServices().WriteProfileString("MASTERFORM", "PREPDATAPATH", fallback);
    path = fallback;
    return true;
}


}  // namespace Misc
