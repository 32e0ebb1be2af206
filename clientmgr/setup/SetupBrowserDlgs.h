// The practice's set-up pages as HTML dialogs: the storage choice, the setup
// wizard and the e-mail invitation. Each page's answers travel into it as
// data-frame text handed to its script; nothing is written to a page file
// but the page itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "clientmgr/master/MasterPrefsPageSet.h"
#include "clientmgr/master/ReviewMasterForms.h"
#include "clientmgr/setup/PrepInvite.h"
#include "clientmgr/setup/PrepStartup.h"
#include "clientmgr/setup/PrepStorage.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

namespace Setup {

// Where the practice's data lives. Ends with IDOK once the chosen storage
// opened, with 0 when the page was left without a choice.
class PrepStorageBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit PrepStorageBrowserDlg(IPrepStorageHost& host, QWidget* parent = nullptr);
    ~PrepStorageBrowserDlg() override;

    PrepStorage& Logic() { return logic_; }
    void OnPost(const HtmlBrowser::PostedFields& fields);
    // Enter does nothing; Escape and the close box are the page's Cancel.
    void OnOK() override {}
    void OnCancel() override;
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    PrepStorage logic_;
    Html::HtmlPageFile page_;
    Html::HtmlPageFile styleSheet_;
};

// The setup wizard: practice, preparers (online first the account's own
// preparer), master information and master forms. Escape and the close box
// check and save the steps like the last step's Close.
class PrepStartupBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    // `review`, when given, fills the master forms step with the review of
    // the practice's master forms; without it the step only tells of them.
    PrepStartupBrowserDlg(IPrepStartupHost& host, MasterPrefs::IMasterPrefsServices& services,
                          QWidget* parent = nullptr, MasterPrefs::IReviewMasterFormsServices* review = nullptr);
    ~PrepStartupBrowserDlg() override;

    PrepStartup& Logic() { return logic_; }
    MasterPrefs::MasterPrefsPageSet& PageSet() { return pageSet_; }
    void OnPost(const HtmlBrowser::PostedFields& fields);
    // The last answer to a part of the page ("main", "inviteSelf" or a
    // master information tab's index), for the program's tests.
    const std::string& LastAnswer(const std::string& part) { return answers_[part]; }
    void OnOK() override {}
    void OnCancel() override;
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    void Answer(const std::string& part, const std::string& text);

    PrepStartup logic_;
    MasterPrefs::MasterPrefsPageSet pageSet_;
    std::unique_ptr<MasterPrefs::CReviewMasterForms> review_;
    Html::HtmlPageFile reviewStyleSheet_;
    Html::HtmlPageFile page_;
    Html::HtmlPageFile styleSheet_;
    Html::HtmlPageFile prefsStyleSheet_;
    std::map<std::string, std::string> answers_;
};

// The e-mail invitation of one preparer. Ends with IDOK once it was sent.
class PrepInviteBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit PrepInviteBrowserDlg(PrepApiClient* client, QWidget* parent = nullptr);
    ~PrepInviteBrowserDlg() override;

    PrepInvite& Logic() { return logic_; }
    void OnPost(const HtmlBrowser::PostedFields& fields);
    void OnOK() override {}
    void OnCancel() override;
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    PrepInvite logic_;
    Html::HtmlPageFile page_;
    Html::HtmlPageFile styleSheet_;
};

}  // namespace Setup
