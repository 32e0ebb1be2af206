// What the program asks of the practice: the preparer data, the client list,
// the online practice session and the appointments. The application, the
// main frame and the return document reach the practice only through this
// interface. Until the practice's own classes install themselves, the default
// answers for a practice kept on this computer with one preparer who holds
// every right, no client checked out and no appointments.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tax {

// A client of the practice as the program's shell sees it.
struct PracticeClient {
    int clientId = 0;
    // The file title of the client's return ("Smith" for ".../Smith.qa6").
    std::string fileTitle;
    // The client's display name followed by "'s Tax Return".
    std::string returnTitle;
    std::string returnPath;
    bool checkedOutToMe = false;
    int checkOutStatus = 0;
};

// The return that opening a client return checked out last, per preparer.
struct AutoCheckout {
    int preparerId = -1;
    std::string clientFileTitle;
};

// Preparer preferences the shell reads.
struct PrepPreferences {
    int showTips = 0;
    // 1 the interview view, any other value the forms explorer.
    int initialReturnView = 2;
};

struct Appointment {
    int prepKey = -1;
    std::string startDate;   // "m/d/yyyy"
    std::string startTime;   // "h:mmam" / "h:mmpm"
    std::string subject;
    std::string reminder;    // lead in minutes in its first two characters; "-1" never
    std::string dismissedBy;
};

class IPracticeServices {
public:
    virtual ~IPracticeServices() = default;

    // --- preparer rights and the online session ---
    // The signed-in preparer holds the right; with `prompt` a refusal is
    // explained to the user.
    virtual bool CheckPrepUserRight(int right, bool prompt);
    // Sign-in of the online session (reason, tax year, force): 2 signed in,
    // other values failures.
    virtual int RequestSignIn(int reason, const std::string& year, bool force);
    // The offline sign-in prompt with the same arguments and answers.
    virtual int RequestOfflineSignIn(int reason, const std::string& year, bool force);
    // The no-connection page: 1 cancel, 2 work offline, 3 retry with a connection.
    virtual int RunNoConnectionPage();
    // The storage choice (local or online) of a practice not set up yet.
    virtual void RunStorageChoice();
    virtual bool HasOnlineSession();
    virtual bool IsSessionOffline();
    // The session's preparer id; -1 when none.
    virtual int GetSessionPreparerId();
    virtual void EndOnlineSession();
    // No further online call is made through the session (the program is ending).
    virtual void MarkSessionOffline();
    // The user is at work: the session's and the offline sign-in prompt's
    // activity times are renewed (nothing without either).
    virtual void RenewActivity();
    // The keep-alive of the session and the idle watcher of the offline prompt.
    virtual void StartSessionWatchers();

    // --- preparer data ---
    // The firm preferences could be read.
    virtual bool ReadMasterPrefs();
    virtual bool GetClientDataLogsEnabled();
    // The current preparer's key; -1 when no preparer exists.
    virtual int GetCurrentPrepKey();
    virtual PrepPreferences GetPrepPrefs(const std::string& caller);
    // Fills the preference cache from the preference store / writes it back.
    virtual void LoadPreferenceCache();
    virtual void SavePreferenceCache();

    // --- start of the practice ---
    virtual bool IsPracticeMigrated();
    // Starts the update program with its preparer switch; false when it
    // could not be started.
    virtual bool LaunchUpdater();
    virtual bool ShouldImportMasterData();
    // The prior-year import wizard; true when it was completed.
    virtual bool RunImportWizard();
    // The start-up wizard; its choice of prior-year preferences.
    virtual int RunStartupWizard();
    // Imports the prior-year preferences (no choice: without the wizard's data).
    virtual void ImportPriorYearPreferences(std::optional<int> wizardChoice);
    virtual void ImportPriorYearMasterForms(int first, int second);
    virtual void CreateDefaultStatuses();
    virtual void UpdateOnlineStatus();

    // --- client list and check-out ---
    virtual std::optional<PracticeClient> FindClientByPath(const std::string& caller, const std::string& path);
    virtual std::optional<PracticeClient> FindClientByFileTitle(const std::string& caller,
                                                                const std::string& fileTitle);
    virtual std::vector<PracticeClient> GetCheckedOutClients(const std::string& caller, const std::string& year);
    // Checks the return out to this preparer; `revert` fetches the last
    // stored version. False on failure.
    virtual bool CheckOutReturn(const PracticeClient& client, bool revert);
    virtual bool CheckInReturn(const PracticeClient& client);
    virtual bool SetClientCheckedIn(const PracticeClient& client);
    virtual std::optional<AutoCheckout> GetAutoCheckout(int preparerId);
    virtual bool SetAutoCheckout(const AutoCheckout& record);

    // --- appointments ---
    virtual bool ShowReminders();
    virtual int GetNonEFSelectedPreparerID();
    // False when the appointments could not be read.
    virtual bool GetAppointments(std::vector<Appointment>& appointments);

    // --- return document ---
    // A client record as the return document creates it for an online
    // practice: filled from the open return, then given its check-out.
    struct NewClientRecord {
        // Set by InsertClient: the client number and its return's file name
        // (an online client's "Online Storage - Client ID <n>").
        int clientId = 0;
        std::string fileName;
        int checkOutPreparerId = -1;
        std::string checkOutOwner;
        int checkOutStatus = 0;
        // What the return gave (names, identification numbers), by field.
        std::vector<std::pair<std::string, std::string>> fields;
    };
    // Checks the return at `path` out with `status` (0 checked in, 1 online,
    // 2 local), asking and telling the user as needed; false refuses.
    virtual bool SetCheckoutStatus(const std::string& caller, const std::string& path, int status);
    // Brings the client list's record of the saved return up to date; the
    // paths are empty unless the return took a new name. False fails the save.
    virtual bool UpdateClientInfo(const std::string& path, const std::string& previousPath, int saveContext);
    // Exports the K-1 data of the return just saved at `path` to the K-1 store.
    virtual bool ExportK1Data(const std::string& caller, const std::string& path);
    // One line of the practice's activity log.
    virtual void AddActivityLogEntry(const std::string& entry);
    // The client record of the open return.
    virtual NewClientRecord FillClientRecFromReturn(const std::string& caller);
    // What is wrong with the record; empty when nothing.
    virtual std::vector<std::string> ValidateClientRec(const NewClientRecord& record);
    // An entry of the online practice's log; additionalInfo is JSON object text.
    virtual void AddDesktopLog(const std::string& entry, const std::string& source, const std::string& additionalInfo);
    // Adds the record to the client list, setting its id and file name.
    virtual bool InsertClient(const std::string& caller, NewClientRecord& record);
    // Adds the record to the checked-out list.
    virtual bool InsertCheckedOutClient(const std::string& caller, const NewClientRecord& record);

    // --- application start-up: storage choice and sign-in ---
    // The storage chosen on the last RunStorageChoice: 0 none (the page was
    // left without a choice), 1 this computer, 2 online. The application then
    // sets the storage up. Default: this computer.
    virtual int GetStorageChoice();
    // The practice's online service can be reached now: the sign-in runs;
    // otherwise the no-connection page is offered. Default: true.
    virtual bool CanReachService();
};

// The installed practice services; never null (the default until the
// practice installs its own). Not owned by the caller.
IPracticeServices& PracticeServices();
// Installs services (null restores the default); returns the previous ones.
IPracticeServices* SetPracticeServices(IPracticeServices* services);

}  // namespace Tax
