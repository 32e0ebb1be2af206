// What a user of the practice may do: the rights record, the online
// preparer's security record, the local program user, and the test of one
// right.
#pragma once

#include <string>

namespace Tax {

// The numbers callers test; 8 is InstallUpdates although it is declared
// after ChangeCalc. Numbers outside 0..16 name no right.
namespace PrepRight {
constexpr int Admin = 0;
constexpr int CreateNewReturn = 1;
constexpr int OpenReturn = 2;
constexpr int DeleteReturn = 3;
constexpr int PrintClient = 4;
constexpr int ImportClient = 5;
constexpr int ExportClient = 6;
constexpr int EfileOnlineBackup = 7;
constexpr int InstallUpdates = 8;
constexpr int EditPracticeInformation = 9;
constexpr int EditClientStatus = 10;
constexpr int ModifyDirectories = 11;
constexpr int ChangeGeneralFiling = 12;
constexpr int ChangeMisc = 13;
constexpr int ChangeCalc = 14;
constexpr int EditPrepInfo = 15;
constexpr int EditMasterForms = 16;
}  // namespace PrepRight

inline constexpr const char* kInsufficientRightsMessage =
    "You have insufficient rights to access this feature. Please check with your system administrator to gain the "
    "appropriate rights.";
// A refusal because the user's rights could not be read (the practice's data
// or service did not answer): the user is told, never left at a dead button.
inline constexpr const char* kRightsUnreadableMessage =
    "Quorin could not read your user rights, so this feature is not available right now. Please try again in a "
    "moment; if this keeps happening, ask your system administrator to check your user rights.";

struct PrepUserRights {
    static constexpr unsigned int kClassVersion = 6;

    // Makes the user an administrator (every right, ViewClients 1) or takes
    // the administrator flag away, leaving the other rights as they are.
    // IsSuperAdmin never changes.
    void SetAdmin(bool admin);
    // The field behind a right number; false for a number outside 0..16.
    bool Right(int right) const;

    bool IsSuperAdmin = false;
    bool IsAdmin = false;
    bool CreateNewReturn = true;
    bool OpenReturn = true;
    bool DeleteReturn = true;
    bool PrintClient = true;
    bool ImportClient = true;
    bool ExportClient = true;
    bool EfileOnlineBackup = true;
    // 0 "Only Assigned Clients", 1 "Entire Practice"; stored, never tested.
    int ViewClients = 0;
    bool EditPracticeInformation = false;
    bool EditClientStatus = false;
    bool ModifyDirectories = true;
    bool ChangeGeneralFiling = false;
    bool ChangeMisc = false;
    bool ChangeCalc = false;
    bool InstallUpdates = true;
    bool EditPrepInfo = false;
    bool EditMasterForms = false;

    bool operator==(const PrepUserRights&) const = default;
};

// An online preparer's security; its JSON form is one flat object holding
// the rights' members beside PreparerID and Active.
struct PreparerSecurityRec {
    int PreparerID = -1;
    bool Active = true;
    PrepUserRights rights;

    bool operator==(const PreparerSecurityRec&) const = default;
};

// A local program user (the USERINFO list of the master file).
struct LocalUserRec {
    static constexpr unsigned int kClassVersion = 2;

    std::string username;
    // As kept by the security page (a password hash).
    std::string password;
    PrepUserRights userRights;

    bool operator==(const LocalUserRec&) const = default;
};

// The current user's rights as one check read them; never stored.
struct PrepUserSecurity {
    // User security is in force.
    bool securityActive = false;
    // The current user's rights were read.
    bool rightsLoaded = false;
    PrepUserRights rights;

    // The test alone: granted without security; refused without a message
    // when the rights could not be read; administrators hold every right;
    // online, InstallUpdates and ModifyDirectories are always granted. A
    // refusal shows kInsufficientRightsMessage when showMessage is set;
    // rights that could not be read refuse with kRightsUnreadableMessage.
    bool HasRight(int right, bool showMessage) const;
};

// The texts of ViewClients: index 0 "Only Assigned Clients", 1 "Entire
// Practice". The index of a text (letter case ignored; 1 when unknown), and
// the text of an index (empty outside the list).
int GetViewClientsIndex(const std::string& text);
std::string GetViewClientsText(int index);

}  // namespace Tax
