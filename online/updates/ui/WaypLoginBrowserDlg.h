// The sign-in to the online account: a sign-in module fills the dialog with
// its own page and, when the user has finished, posts 0x85A to the dialog,
// which reads the outcome (status, user name, token) and closes. The token is
// handed to the caller only: it is never logged or shown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Dialog.h"

// The sign-in module as the dialog uses it.
class ISignInModule {
public:
    virtual ~ISignInModule() = default;
    // Creates the sign-in window as a child of `parent`; it posts `doneMessage`
    // to the dialog when the user has finished. Null when it cannot.
    virtual QWidget* OpenSignInWindow(platform::ui::Dialog* parent, const std::string& taxYear,
                                      const std::string& host, bool flag, unsigned int doneMessage) = 0;
    // Closes the window (null allowed).
    virtual void CloseSignInWindow(QWidget* window) = 0;
    // A result field ("status", "username", "token"); nothing when it has no value.
    virtual std::optional<std::string> FetchSignInResult(QWidget* window, const std::string& field) = 0;
    // The user a second sign-in of the session is for, given once the
    // window is open: the window shows it, so only the password is typed.
    virtual void SuggestUserName(QWidget* /*window*/, const std::string& /*user*/) {}
};

class WaypLoginBrowserDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 971;
    enum SignInResult { kNone = 0, kOtherUser = 1, kSuccess = 2, kFailed = 3, kOffline = 4 };
    static constexpr const char* kUnavailableMessage =
        "The Quorin sign-in is not available on this computer. Please reinstall Quorin or try again later.";

    // The program's sign-in module, made once per dialog; none installed
    // means the sign-in cannot run here. Tests install their own.
    using ModuleFactory = std::function<std::unique_ptr<ISignInModule>()>;
    static ModuleFactory SetModuleFactory(ModuleFactory factory);

    // `host`: the host of the main web service, handed to the module.
    explicit WaypLoginBrowserDlg(QWidget* parent = nullptr, std::string host = {});
    ~WaypLoginBrowserDlg() override;

    void setExpectedUser(const std::string& user) { expectedUser_ = user; }
    int getResult() const { return result_; }
    std::string getUsername() const { return userName_; }
    std::string getToken() const { return token_; }

    // IDOK when the module reported an outcome, 0 when cancelled.
    int DoModal() override;
    // Enter does nothing: only the module ends the sign-in.
    void OnOK() override {}
    void OnCancel() override;
    virtual void CancelSignIn();

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;
    QWidget* SignInWindow() const { return signInWindow_; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSignInDone();

    std::unique_ptr<ISignInModule> module_;
    QWidget* signInWindow_ = nullptr;
    std::string host_;
    std::string expectedUser_;
    int result_ = kNone;
    std::string userName_;
    std::string token_;
};
