/*
 * Answers whether the current user may use a feature, working from rights the caller has already
 * filled in. HasRight first settles the cases that do not depend on a single right, then asks
 * PrepUserRights::Right for the field behind the number. SetAdmin writes the same fields Right
 * reads. Nothing here loads rights, so securityActive and rightsLoaded must be set before HasRight
 * is called.
 */
#include "practice/records/UserRights.h"

#include "foundation/constants/GlobalConstants.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"

namespace Tax {

void PrepUserRights::SetAdmin(bool admin)
{
    IsAdmin = admin;
    // Clearing the flag stops here: after SetAdmin(true) and then SetAdmin(false), EditMasterForms
    // stays true although its default is false.
    if (!admin) return;
    CreateNewReturn = OpenReturn = DeleteReturn = PrintClient = ImportClient = ExportClient = EfileOnlineBackup = true;
    EditPracticeInformation = EditClientStatus = ModifyDirectories = ChangeGeneralFiling = ChangeMisc = ChangeCalc =
        InstallUpdates = EditPrepInfo = EditMasterForms = true;
    ViewClients = 1;
}

bool PrepUserRights::Right(int right) const
{
    switch (right) {
    case PrepRight::Admin: return IsAdmin;
    case PrepRight::CreateNewReturn: return CreateNewReturn;
    case PrepRight::OpenReturn: return OpenReturn;
    case PrepRight::DeleteReturn: return DeleteReturn;
    case PrepRight::PrintClient: return PrintClient;
    case PrepRight::ImportClient: return ImportClient;
    case PrepRight::ExportClient: return ExportClient;
    case PrepRight::EfileOnlineBackup: return EfileOnlineBackup;
    case PrepRight::InstallUpdates: return InstallUpdates;
    case PrepRight::EditPracticeInformation: return EditPracticeInformation;
    case PrepRight::EditClientStatus: return EditClientStatus;
    case PrepRight::ModifyDirectories: return ModifyDirectories;
    case PrepRight::ChangeGeneralFiling: return ChangeGeneralFiling;
    case PrepRight::ChangeMisc: return ChangeMisc;
    case PrepRight::ChangeCalc: return ChangeCalc;
    case PrepRight::EditPrepInfo: return EditPrepInfo;
    case PrepRight::EditMasterForms: return EditMasterForms;
    // A new right number needs its own case above, or it is refused to everyone but
    // administrators.
    default: return false;
    }
}

bool PrepUserSecurity::HasRight(int right, bool showMessage) const
{
    if (!securityActive) return true;
    // Rights that could not be read refuse, and say so when the caller shows
    // refusals: a command that does nothing without a word looks broken.
    if (!rightsLoaded) {
        if (showMessage) platform::MessageBox(kRightsUnreadableMessage, "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    // Must follow the rightsLoaded test, since a default record already grants rights such as
    // CreateNewReturn.
    if (rights.IsSuperAdmin || rights.IsAdmin) return true;
    // Online this overrides the stored field: right 11 is granted even when ModifyDirectories is
    // false.
    if (AppServices().IsPrepOnline() && (right == PrepRight::InstallUpdates || right == PrepRight::ModifyDirectories))
        return true;
    const bool granted = rights.Right(right);
    if (!granted && showMessage) platform::MessageBox(kInsufficientRightsMessage, "Quorin", platform::MB_OK);
    return granted;
}

int GetViewClientsIndex(const std::string& text)
{
    for (std::size_t i = 0; i < ViewClientsChoices.size(); ++i)
        if (StrEqualNoCase(text, ViewClientsChoices[i])) return static_cast<int>(i);
    return 1;
}

std::string GetViewClientsText(int index)
{
    // Negative values are turned away before the cast, which would make -1 a huge index.
    if (index < 0 || index >= static_cast<int>(ViewClientsChoices.size())) return {};
    return ViewClientsChoices[static_cast<std::size_t>(index)];
}

}  // namespace Tax
