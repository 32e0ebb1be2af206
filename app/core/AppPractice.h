// The application's side of the preparer's practice: opening the practice
// storage with its sign-in, the client returns (check-out on opening,
// check-in on closing, the warning about returns left checked out), the
// practice's data copied into a client return and the master forms.
#pragma once

#include <memory>
#include <string>

#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "appointments/windows/ReminderActions.h"
#include "platform/ui/CmdTarget.h"
#include "clientmgr/roles/StoreReturnRecords.h"
#include "clientmgr/signin/PrepSignInLoop.h"
#include "clientmgr/signin/ProgramSignInWindows.h"
#include "document/passwords/StorePracticeSecurity.h"

class PrepApiClient;
class AppPriorYearImport;
class ProgramOnlineSession;
class ProgramPracticeSetup;
namespace PrepLogs {
class ILogEntryContext;
}

// Preparer > Appointment Manager of a practice kept online.
inline constexpr const char* kNoOnlineAppointmentsText =
    "The Appointment Manager keeps its appointments on this computer, so it is not available while the practice's "
    "data is kept online.";

// Commands: the Preparer menu's Master Information pages, Master Form Data
// of each return type, the master forms of the open return's type that pages
// ask for, and Edit My Preparer Information. The client manager's own
// commands reach the practice through the main frame.
class AppPractice final : public TaxApp::IPrepRole, public platform::ui::CmdTarget {
public:
    explicit AppPractice(const TaxApp::RoleContext& context);
    // The practice's roles this object installed go with it.
    ~AppPractice() override;
    AppPractice(const AppPractice&) = delete;
    AppPractice& operator=(const AppPractice&) = delete;

    void SetPracticeSecurity(Tax::IPracticeSecurity* security) override { practiceSecurity_ = security; }
    PrepApiClient& GetPrepApiClient() override;
    void ReadStorageSettings() override;
    bool IsStorageInitialized() const override { return storageInitialized_; }
    void SetStorageInitialized(bool on) override;
    bool IsStorageOnline() const override { return storageOnline_; }
    void SetStorageOnline(bool on) override;
    bool OpenPracticeStorage() override;
    bool InitializePrep(bool resetOnFailure) override;
    bool ConfirmProgramPassword() override;
    bool IsPrepOfflineMode() const override { return offlineMode_; }
    bool HasMasterData() const override { return masterDataPresent_; }
    const std::string& GetProgramUser() const override { return programUser_; }
    void SavePreferenceCache(bool session) override;
    bool PrepOpenDocument(const std::string& path) override;
    void PrepEnterReturn() override;
    bool PrepWarnCheckedOutClients() override;
    bool OnPrepCloseReturn(const std::string& path) override;
    bool TransferPrepData(int preparerId, bool contact) override;
    bool UpdatePrepData() override;
    void PrepNewReturn() override;
    void PrepReturnOpened() override;
    void OpenMasterForms(int returnType, int kind) override;
    void OpenMasterInformation(int page) override;

    const platform::ui::MessageMap& GetMessageMap() const override;

    // Edit My Preparer Information without an online preparer signed in.
    static constexpr const char* kEditMyPreparerLocalText =
        "Edit My Preparer Information is for a practice kept online, once a preparer has signed in. The preparers of "
        "this practice are edited under Preparer > Master Information > Preparers.";

    // "Exiting Quorin now will leave <count> return(s) checked out. ..."
    static std::string CheckedOutWarningText(int count);
    // Form encoding: "+" a blank, "%" and two hexadecimal digits that byte;
    // anything else, also a "%" without two digits after it, stays.
    static std::string UrlDecode(const std::string& text);

private:
    // Preparer > Master Information > a page (by the command's id).
    void OnMasterInformation(platform::ui::CommandId id);
    // Preparer > Master Form Data > a return type; its item goes when the
    // type's federal module is not installed.
    void OnMasterFormData(platform::ui::CommandId id);
    void OnUpdateMasterFormData(platform::ui::CmdUI& ui);
    // A master form of the open return's type (the pages' buttons).
    void OnCurrentMasterForm(platform::ui::CommandId id);
    // Security goes from the menu while the practice is online.
    void OnUpdateMasterSecurity(platform::ui::CmdUI& ui);
    // An online practice's own preparer in the preparer editor; elsewhere
    // it says where a preparer is edited.
    void OnEditMyPreparerInfo();
    void OnCopyMasterFormData();
    // Edit Client Copy and Copy Master Data to Currently-Open Client of the
    // charge by form, instruction letter, billing invoice and K-1 letter
    // (ProgramPreparerCommands.cpp).
    void OnEditClientCopy(platform::ui::CommandId id);
    void OnCopyMasterToOpenClient(platform::ui::CommandId id);
    // Grayed without an open client return, and the K-1 letter's where the
    // return type has none.
    void OnUpdateClientCopy(platform::ui::CmdUI& ui);
    // Preparer > Appointment Manager and Professional Reports: the client
    // manager on that tab.
    void OnClientManagerTab(platform::ui::CommandId id);
    // Edit Client Information: the client manager's own Edit Client(s)
    // Information, enabled only over its selection.
    void OnEditClientInformation();
    void OnUpdateEditClientInformation(platform::ui::CmdUI& ui);
    // File > Export Client(s): the customised and the comprehensive 1040 export.
    void OnExportClients(platform::ui::CommandId id);
    // Tools > Checkout Manager: an administrator releases the check-outs he
    // ticks (AppCheckoutManager.cpp).
    void OnCheckoutManager();
    void OnPreparerPreferences() {}
    // Ctrl+Alt+Shift+I: the owner moves the practice between local and
    // online storage; a finished move restarts the program
    // (ProgramPracticeMigration.cpp).
    void OnPracticeMigration();

    // The practice's stores hold something: a local practice's master file
    // exists, an online session signed in. Before that nothing is opened or
    // made, and the defaults of the roles answer.
    bool PracticeDataKept();
    // From then on the practice's stores answer for the preparer data, the
    // client list and the program sign-in, unless another answer was
    // installed before start-up; online through the application's session.
    // A local practice's client list and return records answer as soon as
    // its storage is set up, so its first saved return is listed.
    void InstallStoreRoles();
    Tax::IPracticeSecurity* Security();
    // An online practice's session answers the shell from the first sign-in
    // on, unless a session was installed before start-up.
    void InstallOnlineSession();

    // The practice uses nearly every part and hands them on to its pages
    // (set-up, last year's import, the practice's move).
    const TaxApp::RoleContext parts_;
    // The open return's records over the client list, installed with the
    // other store roles.
    std::unique_ptr<Tax::IOpenReturn> openReturn_;
    std::unique_ptr<Tax::StoreReturnRecords> returnRecords_;
    // The appointments of a local practice, for the reminder check.
    std::unique_ptr<Tax::ReminderActions::PracticeAppointments> appointments_;
    Tax::IPracticeSecurity* practiceSecurity_ = nullptr;
    // The sign-in reads the master data file unless a caller gave another.
    Tax::StorePracticeSecurity storeSecurity_;
    // The sign-in's windows and loop outlive the session they sign in.
    ProgramSignInWindows signInWindows_;
    PrepSignInLoop signInLoop_{signInWindows_};
    std::unique_ptr<PrepApiClient> prepApiClient_;
    std::unique_ptr<ProgramOnlineSession> onlineSession_;
    // The storage choice and the setup wizard, unless a start of the
    // practice was installed before start-up.
    std::unique_ptr<ProgramPracticeSetup> practiceSetup_;
    // The activity and e-file logs name the program's user and open return.
    std::unique_ptr<PrepLogs::ILogEntryContext> logContext_;
    // The session is the online stores' while the practice is open online.
    bool sessionInstalled_ = false;
    bool rolesInstalled_ = false;
    bool clientRolesInstalled_ = false;
    bool storageOnline_ = false;
    bool storageInitialized_ = false;
    bool offlineMode_ = false;
    bool masterDataPresent_ = false;
    std::string programUser_;
    // The practice's preference cache was filled at sign-in; it is written
    // back when the program ends.
    bool preferenceCacheLoaded_ = false;
    // The import of last year's practice and its start-up role; goes first.
    std::unique_ptr<AppPriorYearImport> priorYear_;
};
