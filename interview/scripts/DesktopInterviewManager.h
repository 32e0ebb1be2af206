// The program's interview manager: script files beside the program (the
// generated override alerts in the temporary folder) and the interview view
// that it notifies.
#pragma once

#include <string>

#include "interview/scripts/InterviewManager.h"
#include "interview/scripts/InterviewView.h"

class DesktopInterviewManager : public InterviewManager {
public:
    explicit DesktopInterviewManager(CTaxModuleManager* host);

    void SetNotifyWindow(IInterviewView* view) { m_pNotifyWnd = view; }
    IInterviewView* GetNotifyWindow() const { return m_pNotifyWnd; }

    // The folders the script files are looked up in (default: the program's
    // folder and the program's temporary folder), each ending in '/'.
    void SetScriptFolders(std::string programFolder, std::string tempFolder);

    // Script names reach file names from the scripts' own jumps and from
    // bookmarks stored in return files: only letters, digits, "_" and "-"
    // make a file name.
    static bool IsSafeScriptName(const std::string& script);

    std::string GetScriptPath(const std::string& script) override;
    bool ScriptFileExists(const std::string& fileName) override;
    void NotifyView(const void* value, int) override;
    bool IsDesktop() override { return true; }
    bool IsScriptDebugMode() override { return scriptDebugging; }
    bool IsActive() override;
    int GetProductType() override;
    void SetUpQuestionFormRec(stQuestion& question) override;

    // The developer's script-debugging switch.
    static void SetScriptDebugging(bool on) { scriptDebugging = on; }

private:
    std::string FolderOf(const std::string& script);
    std::string ResolveFile(const std::string& name);

    IInterviewView* m_pNotifyWnd = nullptr;
    std::string programFolder;
    std::string tempFolder;
    bool foldersSet = false;
    static inline bool scriptDebugging = false;
};
