// What the backup and restore wizard asks of the program: the practice's
// clients, the open return, the online sign-in and rights, and what follows a
// restore. The program installs its answers; tests install their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace BackupWizard {

// A client of the practice as the wizard lists it.
struct WizardClient {
    std::string path;         // the return file, full path
    std::string displayName;  // the client's name as the client list shows it
    int returnType = 0;       // 1 1040, 2 1120S, 3 1120, 4 1065, 5 1041, 6 990
};

// How a restored return came through its opening as a client return.
enum class RestoredOpen {
    Opened,
    Failed,
    // It asks for its password, which nobody types during a restore.
    PasswordProtected,
};

class IWizardHost {
public:
    virtual ~IWizardHost() = default;
    // Every client of the practice.
    virtual std::vector<WizardClient> Clients() = 0;
    // The open return's file; empty for a return without one.
    virtual std::string OpenReturnPath() = 0;
    // The client data folder, with its trailing '/'.
    virtual std::string ClientDataFolder() = 0;
    // The preparer may back up online (right 7); a refusal is told here.
    virtual bool CheckOnlineRight() = 0;
    // The preparer signed in offline.
    virtual bool IsOfflineMode() = 0;
    // The online sign-in: the bearer token, nothing when the user did not
    // sign in.
    virtual std::optional<std::string> SignIn() = 0;
    // A restored return opened without prompts as a client return, its
    // client record brought up to date and its states attached.
    virtual RestoredOpen RegisterRestoredReturn(const std::string& path) = 0;
    // After the restored returns were registered: a new empty return, and
    // the client manager's list read again.
    virtual void AfterRestore() = 0;
    // The Yes / Yes to All / No / No to All question (CYesNoAllDlg's ids).
    virtual int AskYesNoAll(const std::string& text, const std::string& caption) = 0;
};

}  // namespace BackupWizard
