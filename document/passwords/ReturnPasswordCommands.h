// The return-password steps of the File/Password commands and of opening or
// importing a protected return.
#pragma once

#include <string>

class QWidget;

namespace Tax {

class DynamicDataManager;

class ReturnPasswordCommands {
public:
    static constexpr const char* kChangePrompt = "Before assigning a new password, you must enter the old password below.";
    static constexpr const char* kDeletePrompt =
        "To delete the current password, enter the password below and click the OK button.";
    static constexpr const char* kDeniedMessage = "Invalid password, access to this file is denied.";
    static constexpr const char* kUnprotectedMessage = "Warning: This file is no longer password protected.";

    // What the application does around a changed password: the open return
    // is marked modified, then saved at once.
    class IOpenReturn {
    public:
        virtual ~IOpenReturn() = default;
        virtual void SetModified() = 0;
        virtual void Save() = 0;
    };

    // The prompt for opening or importing the return named `returnName`.
    static std::string OpenPrompt(const std::string& returnName);

    // True when access to the return is allowed: at once when it has no
    // password; otherwise the password dialog (with `prompt`, or its own text
    // when empty) comes back after every wrong password until the right one
    // (true) or Cancel (false). In no-prompt (batch) mode a protected return
    // is refused without asking.
    static bool CheckReturnPassword(DynamicDataManager& store, const std::string& prompt, QWidget* parent);

    // File/Password/Add and Change: the current password first, then the new
    // one; true when a new password was stored (then marked and saved).
    static bool AddPassword(DynamicDataManager& store, QWidget* parent, IOpenReturn& openReturn);
    static bool ChangePassword(DynamicDataManager& store, QWidget* parent, IOpenReturn& openReturn);

    // File/Password/Delete: the current password, then the entry goes; true
    // when a password was removed (then marked, reported and saved).
    static bool DeletePassword(DynamicDataManager& store, QWidget* parent, IOpenReturn& openReturn);

private:
    static bool SetNewPassword(DynamicDataManager& store, QWidget* parent, IOpenReturn& openReturn,
                               const std::string& prompt, bool addMode);
};

}  // namespace Tax
