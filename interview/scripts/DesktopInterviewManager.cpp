/*
 * Serves script files from disk and passes interview events on to the view window. A script name
 * goes through StripIvs, IsSafeScriptName, FolderOf and ResolveFile in that order, so a path is
 * built only from a name that passed the character check. The two folders are filled in on the
 * first lookup unless SetScriptFolders has run before. The view pointer may be null, and each
 * method here that calls the view tests it first.
 */
#include "interview/scripts/DesktopInterviewManager.h"

#include <cctype>
#include <filesystem>

#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"

namespace {

std::string WithSlash(std::string folder)
{
    // An empty folder stays empty instead of turning into "/", the root of the file system.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string StripIvs(const std::string& script)
{
    return StrEndsWithNoCase(script, ".ivs") ? script.substr(0, script.size() - 4) : script;
}

}  // namespace

DesktopInterviewManager::DesktopInterviewManager(CTaxModuleManager* host) : InterviewManager(host) {}

void DesktopInterviewManager::SetScriptFolders(std::string program, std::string temp)
{
    programFolder = WithSlash(std::move(program));
    tempFolder = WithSlash(std::move(temp));
    foldersSet = true;
}

bool DesktopInterviewManager::IsSafeScriptName(const std::string& script)
{
    if (script.empty())
        return false;
    for (char c : script)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

std::string DesktopInterviewManager::FolderOf(const std::string& script)
{
    if (!foldersSet) {
        std::string temp;
        Misc::GetTempDirectory(temp);
        SetScriptFolders(platform::ProgramDirectory(), temp);
    }
    // The generated override alerts: "AD_" + module + "Overrides".
    const auto withoutModule = [](const std::string& name) {
        // Cuts the two characters after "AD_": "AD_USOverrides" becomes "AD_Overrides" and
        // matches, while "AD_USAlerts" becomes "AD_Alerts" and is looked up in the program folder.
        return name.size() >= 5 ? name.substr(0, 3) + name.substr(5) : name;
    };
    if (StrStartsWithNoCase(script, "AD_") && StrEqualNoCase(withoutModule(script), "AD_Overrides"))
        return tempFolder;
    return programFolder;
}

std::string DesktopInterviewManager::GetScriptPath(const std::string& script)
{
    const std::string name = StripIvs(script);
    if (!IsSafeScriptName(name)) {
        Tax::Log(2, ("DesktopInterviewManager::GetScriptPath refused the script name \"" + name +
                     "\": only letters, digits, \"_\" and \"-\" make a script file name")
                        .c_str());
        // Callers take the empty path as a refusal and must test for it before they open a file.
        return {};
    }
    return ResolveFile(name);
}

std::string DesktopInterviewManager::ResolveFile(const std::string& name)
{
    // Script names compare without regard to case; the file system may not.
    const std::string folder = FolderOf(name);
    // With an error code, a missing folder gives an empty scan, not an exception.
    std::error_code error;
    if (std::filesystem::is_regular_file(folder + name + ".ivs", error))
        return folder + name + ".ivs";
    // Reached when the exact spelling is missing: "IV_USMAIN" can still find "IV_USMain.ivs". The
    // spelling on disk is returned, since a case-sensitive file system opens no other.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string found = entry.path().filename().string();
        if (StrEqualNoCase(found, name + ".ivs") && entry.is_regular_file(error))
            return folder + found;
    }
    // Nothing matched, so this path names no regular file and the caller's own check or load fails
    // on it.
    return folder + name + ".ivs";
}

bool DesktopInterviewManager::ScriptFileExists(const std::string& fileName)
{
    const std::string name = StripIvs(fileName);
    if (!IsSafeScriptName(name)) {
        Tax::Log(2, ("DesktopInterviewManager::ScriptFileExists refused the script name \"" + name +
                     "\": only letters, digits, \"_\" and \"-\" make a script file name")
                        .c_str());
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(ResolveFile(name), error);
}

void DesktopInterviewManager::NotifyView(const void* value, int)
{
    if (m_pNotifyWnd != nullptr)
        m_pNotifyWnd->OnInterviewMessage(WindowMessage::InterviewNotify, 1, value);
}

bool DesktopInterviewManager::IsActive()
{
    return m_pNotifyWnd != nullptr && m_pNotifyWnd->IsCurrentView();
}

int DesktopInterviewManager::GetProductType()
{
    Tax::ProductInfo* product = m_pModuleManager != nullptr ? m_pModuleManager->GetProductInfo() : nullptr;
    return product != nullptr ? product->getReturnType() : 0;
}

void DesktopInterviewManager::SetUpQuestionFormRec(stQuestion& question)
{
    if (m_pNotifyWnd != nullptr && m_pNotifyWnd->IsCurrentView())
        m_pNotifyWnd->SetUpFormRec(question);
}
