/*
 * Runs a sign-in through a pluggable module and reduces its outcome to a result code, a user name
 * and a token. The factory must be installed before a dialog is constructed, since the module is
 * made in the constructor. Initialisation opens the module's window over the whole dialog; the
 * module's done message then leads to reading the fields and ending the dialog. Callers should
 * judge by the result code, as a failed sign-in also closes with IDOK.
 */
#include "online/updates/ui/WaypLoginBrowserDlg.h"

#include <QResizeEvent>

#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "platform/core/Prompt.h"

namespace {

WaypLoginBrowserDlg::ModuleFactory& Factory()
{
    // Created on first use, so a factory can be installed even during static initialisation of
    // another source file.
    static WaypLoginBrowserDlg::ModuleFactory factory;
    return factory;
}

}  // namespace

// Hands back the former factory, so a caller can put it back afterwards.
WaypLoginBrowserDlg::ModuleFactory WaypLoginBrowserDlg::SetModuleFactory(ModuleFactory factory)
{
    ModuleFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

WaypLoginBrowserDlg::WaypLoginBrowserDlg(QWidget* parent, std::string host)
    : platform::ui::Dialog(parent, IDD), host_(std::move(host))
{
    if (Factory()) module_ = Factory()();
}

WaypLoginBrowserDlg::~WaypLoginBrowserDlg()
{
    // Runs before the members are destroyed, so the module still exists to close its own window; a
    // window that was not opened is passed as null.
    if (module_) module_->CloseSignInWindow(signInWindow_);
}

int WaypLoginBrowserDlg::DoModal()
{
    // Without a module there is nothing to sign in with: say so, and the
    // sign-in counts as failed.
    if (!module_) {
        Tax::Log(2, "WaypLoginBrowserDlg::DoModal no sign-in module");
        platform::MessageBox(kUnavailableMessage, "", platform::MB_OK | platform::MB_ICONWARNING);
        result_ = kFailed;
        return 0;
    }
    return platform::ui::Dialog::DoModal();
}

bool WaypLoginBrowserDlg::OnInitDialog()
{
    platform::ui::Dialog::OnInitDialog();
    setWindowTitle(QStringLiteral("Quorin Preparer 2016"));
    setMinimumSize(700, 700);
    resize(700, 700);
    signInWindow_ = module_ ? module_->OpenSignInWindow(this, "2016", host_, false, WindowMessage::SignInDone) : nullptr;
    if (signInWindow_ != nullptr) {
        signInWindow_->setGeometry(rect());
        signInWindow_->show();
        if (!expectedUser_.empty()) module_->SuggestUserName(signInWindow_, expectedUser_);
    }
    return true;
}

void WaypLoginBrowserDlg::resizeEvent(QResizeEvent* event)
{
    platform::ui::Dialog::resizeEvent(event);
    // Resize events can arrive before the window has been opened.
    if (signInWindow_ != nullptr) signInWindow_->setGeometry(rect());
}

platform::ui::LRESULT WaypLoginBrowserDlg::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                                       platform::ui::LPARAM lParam)
{
    if (message == WindowMessage::SignInDone) {
        OnSignInDone();
        return 0;
    }
    return platform::ui::Dialog::WindowProc(message, wParam, lParam);
}

void WaypLoginBrowserDlg::OnSignInDone()
{
    // A missing status, or one other than "success" and "offline", counts as failed.
    const std::optional<std::string> status = module_->FetchSignInResult(signInWindow_, "status");
    if (status && *status == "success")
        result_ = kSuccess;
    else if (status && *status == "offline")
        result_ = kOffline;
    else
        result_ = kFailed;
    if (auto user = module_->FetchSignInResult(signInWindow_, "username")) userName_ = *user;
    if (auto token = module_->FetchSignInResult(signInWindow_, "token")) token_ = *token;
    // The comparison is exact, so a difference in letter case also makes it another user.
    if (!expectedUser_.empty() && userName_ != expectedUser_) {
        platform::MessageBox("Please sign in as " + expectedUser_ +
                                 " to continue, or restart Quorin if you want to sign in as a different user.",
                             "", platform::MB_OK);
        userName_.clear();
        result_ = kOtherUser;
    }
    EndDialog(platform::IDOK);
}

void WaypLoginBrowserDlg::OnCancel()
{
    CancelSignIn();
}

void WaypLoginBrowserDlg::CancelSignIn()
{
    result_ = kFailed;
    EndDialog(0);
}
