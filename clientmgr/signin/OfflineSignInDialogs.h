// The offline sign-in and no-connection pages as dialogs of the HTML
// dialog framework, over their page logic.
#pragma once

#include <string>

#include "clientmgr/signin/OfflinePages.h"
#include "clientmgr/signin/ReloginPrompt.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"

namespace OfflineSignIn {

// One of the two dialogs: a posted form goes to OnPost; Enter does nothing.
class OfflinePageDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit OfflinePageDlg(QWidget* parent);
    void OnOK() override {}
    // A posted form: the logic's answer goes to the page, or the dialog ends.
    void OnPost(const HtmlBrowser::PostedFields& fields);
    const std::string& LastReply() const { return lastReply_; }

protected:
    CTaxBrowser* CreateBrowser() override;
    // The page of the resource with its script, style sheet and first data
    // frame written in.
    void PreparePage(int pageResource, int scriptResource, const char* pageName, const char* scriptObject,
                     const std::string& firstFrame);
    virtual bool Answer(const PostedForm& posted, std::string& out) = 0;

private:
    Html::HtmlPageFile page_;
    Html::HtmlPageFile styleSheet_;
    std::string scriptObject_;
    std::string lastReply_;
};

class PrepOfflineLoginBrowserDlg final : public OfflinePageDlg {
    Q_OBJECT

public:
    PrepOfflineLoginBrowserDlg(PrepOfflineLogin& logic, QWidget* parent = nullptr);
    PrepOfflineLogin& Logic() { return logic_; }
    // Escape and the close box cancel through the page's cancel form.
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    bool Answer(const PostedForm& posted, std::string& out) override { return logic_.onPost(posted, out); }

private:
    PrepOfflineLogin& logic_;
};

class PrepNoConnectionBrowserDlg final : public OfflinePageDlg {
    Q_OBJECT

public:
    PrepNoConnectionBrowserDlg(PrepNoConnection& logic, QWidget* parent = nullptr);
    PrepNoConnection& Logic() { return logic_; }
    // Escape and the close box: cancelled.
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    bool Answer(const PostedForm& posted, std::string& out) override { return logic_.onPost(posted, out); }

private:
    PrepNoConnection& logic_;
};

// The program's offline sign-in page for the re-login prompt.
class ProgramOfflineSignInWindow final : public IOfflineSignInWindow {
public:
    ProgramOfflineSignInWindow(const OfflineCredentialStore& credentials, AttemptGuard& guard)
        : credentials_(credentials), guard_(guard)
    {
    }
    int Run(int reason, const std::string& forceUsername, std::string& user) override;

private:
    const OfflineCredentialStore& credentials_;
    AttemptGuard& guard_;
};

// The no-connection page, shown once the service test failed (the caller's
// TestServiceConnection); its PrepNoConnection result.
int RunNoConnectionPage(bool hasCredentials);

}  // namespace OfflineSignIn
