// What the master information's controllers and the preparer editor ask of
// the program: the practice's storage, the user's rights, messages, the
// federal module's choice lists, settings and the preparer editor's window.
// The logic below the dialogs calls only this role, so it is driven in
// tests with posted maps and a recording implementation.
#pragma once

#include <string>
#include <vector>

class CTaxModuleManager;

namespace MasterPrefs {

// A choice list of a federal field: the texts shown and the values kept.
struct ChoiceList {
    std::vector<std::string> labels;
    std::vector<std::string> values;
};

class IMasterPrefsServices {
public:
    virtual ~IMasterPrefsServices() = default;

    // The practice's data is kept online.
    virtual bool IsPrepOnline() = 0;
    // The current user holds the right (0 administrator, 9 edit practice,
    // 10 client statuses, 11 directories, 12-14 filing, miscellaneous and
    // calculation settings, 15 edit preparers); with `showMessage` a refusal
    // is shown.
    virtual bool CheckRight(int right, bool showMessage) = 0;
    // A message box; platform::MB_* style, answers the button (platform::ID*).
    virtual int MessageBox(const std::string& text, unsigned int style) = 0;
    // The choices of a field of the federal module ("PrepState",
    // "PrepForeignCountry"); empty lists when there is no such field.
    virtual ChoiceList NamedChoices(const std::string& field) = 0;
    // A choice label of "PrepForeignCountry" as the value the return keeps.
    virtual std::string CountryValue(const std::string& country) = 0;
    virtual int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) = 0;
    virtual void WriteProfileInt(const std::string& section, const std::string& key, int value) = 0;
    // The preparer editor for a preparer (-1 a new one) on its first tab
    // ("framePrepInfo", "frameInvite"), modal.
    virtual void EditPreparer(int prepKey, const std::string& initialFrame) = 0;
    // The practice's logs viewer, modal.
    virtual void ViewSecurityLogs() = 0;
};

// The program's answers over the practice roles, the settings and the
// module host; the preparer editor's window is the dialog layer's
// (`EditPreparer` and `ViewSecurityLogs` here say they are missing).
class ProgramMasterPrefsServices : public IMasterPrefsServices {
public:
    // The choice lists come from the host's federal module.
    explicit ProgramMasterPrefsServices(CTaxModuleManager& host) : host_(host) {}

    bool IsPrepOnline() override;
    bool CheckRight(int right, bool showMessage) override;
    int MessageBox(const std::string& text, unsigned int style) override;
    ChoiceList NamedChoices(const std::string& field) override;
    std::string CountryValue(const std::string& country) override;
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) override;
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
    void EditPreparer(int prepKey, const std::string& initialFrame) override;
    void ViewSecurityLogs() override;

protected:
    CTaxModuleManager& Host() { return host_; }

private:
    CTaxModuleManager& host_;
};

}  // namespace MasterPrefs
