// The firm choice of the online sign-in as a page of the HTML dialog
// framework, over PrepApiLogin: the firms are asked for before anything is
// shown, and a choice made without the user (one firm, the previous one, an
// error) ends the dialog before the page shows.
#pragma once

#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

class PrepApiLogin;

class PrepApiLoginBrowserDlg final : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit PrepApiLoginBrowserDlg(PrepApiLogin& login, QWidget* parent = nullptr);
    PrepApiLogin& Login() { return login_; }
    // A posted form: once it ended the choice the dialog ends, else the
    // logic's answer (the "Failed" form) goes to the page.
    void OnPost(const HtmlBrowser::PostedFields& fields);
    // The data-frame document the page was last given.
    const std::string& LastFrame() const { return lastFrame_; }
    // Enter does nothing; Escape and the close box cancel as the page's
    // Cancel does.
    void OnOK() override {}
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    CTaxBrowser* CreateBrowser() override;

private:
    PrepApiLogin& login_;
    Html::HtmlPageFile page_;
    Html::HtmlPageFile styleSheet_;
    std::string lastFrame_;
};

// The firm choice page hands its posts to the dialog.
using PrepApiLoginBrowser = PostingBrowser;
