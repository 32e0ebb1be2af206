/*
 * Guards a return behind its password and runs the commands that add, change or delete it. Each
 * command first passes CheckReturnPassword, then changes the entry through ReturnPassword, and
 * only after that marks the open return modified and saves it. A cancelled dialog or a refused
 * change ends the command before the mark and the save.
 */
#include "document/passwords/ReturnPasswordCommands.h"

#include "document/passwords/CAddPassword.h"
#include "document/passwords/CCheckPasswordDlg.h"
#include "document/passwords/ReturnPassword.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"

namespace Tax {

std::string ReturnPasswordCommands::OpenPrompt(const std::string& returnName)
{
    return "The return " + returnName +
           " is password protected. Enter the correct password below and click the OK button.";
}

bool ReturnPasswordCommands::CheckReturnPassword(DynamicDataManager& store, const std::string& prompt,
                                                 QWidget* parent)
{
    // Comes before the batch test, so that unprotected returns still open in a batch run.
    if (!ReturnPassword::IsProtected(store)) return true;
    // Nobody can type the password in a batch run; a protected return stays closed.
    if (AppServices().IsNoPromptMode()) {
        Log(2, "ReturnPasswordCommands::CheckReturnPassword protected return refused in batch mode");
        return false;
    }
    for (;;) {
        // Built anew on each turn, so a wrong password is not carried into the next try.
        CCheckPasswordDlg dialog(parent);
        if (!prompt.empty()) dialog.SetMessage(prompt);
        if (dialog.DoModal() != platform::IDOK) return false;
        // A match can also rewrite a clear entry in the store, so this check may change the
        // return's data.
        if (ReturnPassword::Matches(store, dialog.GetPassword())) return true;
        platform::MessageBox(kDeniedMessage, "", platform::MB_OK | platform::MB_ICONERROR);
    }
}

bool ReturnPasswordCommands::SetNewPassword(DynamicDataManager& store, QWidget* parent, IOpenReturn& openReturn,
                                            const std::string& prompt, bool addMode)
{
    // An unprotected return passes without a dialog; when adding to a protected one, the old
    // password is asked for first.
    if (!CheckReturnPassword(store, prompt, parent)) return false;
    CAddPassword dialog(parent);
    dialog.SetAddMode(addMode ? 1 : 0);
    if (dialog.DoModal() != platform::IDOK) return false;
    if (!ReturnPassword::Store(store, dialog.GetNewPassword())) return false;
    openReturn.SetModified();
    openReturn.Save();
    return true;
}

bool ReturnPasswordCommands::AddPassword(DynamicDataManager& store, QWidget* parent, IOpenReturn& openReturn)
{
    return SetNewPassword(store, parent, openReturn, "", true);
}

bool ReturnPasswordCommands::ChangePassword(DynamicDataManager& store, QWidget* parent, IOpenReturn& openReturn)
{
    return SetNewPassword(store, parent, openReturn, kChangePrompt, false);
}

bool ReturnPasswordCommands::DeletePassword(DynamicDataManager& store, QWidget* parent, IOpenReturn& openReturn)
{
    if (!CheckReturnPassword(store, kDeletePrompt, parent)) return false;
    // An unprotected return passes the check above but has no entry to remove, so the command ends
    // here with false and nothing is marked or saved.
    if (!ReturnPassword::Remove(store)) return false;
    openReturn.SetModified();
    platform::MessageBox(kUnprotectedMessage, "", platform::MB_OK | platform::MB_ICONWARNING);
    openReturn.Save();
    return true;
}

}  // namespace Tax
