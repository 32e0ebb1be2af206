// The application's side of the preparer's practice: opening the practice
// storage with its sign-in, the client returns (check-out on opening,
// check-in on closing, the warning about returns left checked out), the
// practice's data copied into a client return and the master forms.
#pragma once

#include <string>

#include "app/core/AppRoles.h"

class CTaxApp;

// No commands: the client manager's own commands reach the practice
// through the main frame.
class AppPractice final : public TaxApp::IPrepRole {
public:
    explicit AppPractice(CTaxApp& app) : app_(app) {}

    void SetPracticeSecurity(Tax::IPracticeSecurity* security) override { practiceSecurity_ = security; }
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

    // "Exiting Quorin now will leave <count> return(s) checked out. ..."
    static std::string CheckedOutWarningText(int count);
    // Form encoding: "+" a blank, "%" and two hexadecimal digits that byte;
    // anything else, also a "%" without two digits after it, stays.
    static std::string UrlDecode(const std::string& text);

private:
    // The return type switched for the master forms; the open return's type
    // comes back when the other cannot be loaded.
    bool SwitchProductKeepingModules(int returnType);

    CTaxApp& app_;
    Tax::IPracticeSecurity* practiceSecurity_ = nullptr;
    bool storageOnline_ = false;
    bool storageInitialized_ = false;
    bool offlineMode_ = false;
    bool masterDataPresent_ = false;
    std::string programUser_;
    // The practice's preference cache was filled at sign-in; it is written
    // back when the program ends.
    bool preferenceCacheLoaded_ = false;
};
