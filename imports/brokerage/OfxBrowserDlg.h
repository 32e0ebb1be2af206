// The brokerage (1099) import dialog: the hosted import page in a browser
// that trusts the page's origin alone, and only with the documents'
// hand-back and the "Login" and "submitOFX" posts (CTaxBrowser::TrustOrigin).
#pragma once

#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "imports/ofx/Ofx.h"

class CTaxModuleManager;

namespace Tax {
class Ofx;
}

// The page's posts. "Login": the broker's adapter signs on with the typed
// login, the sales become the review form or the error text, which goes to
// the page's LoadStep2 as a script string (an unknown brokerage: an empty
// one). "submitOFX": the reviewed sales are written into the return and the
// dialog ends with 1. Any other post is ignored. The documents' hand-back
// is CTaxBrowser's own (the program imports them; "Cancel", and documents
// the program refuses whole, end with 2).
class OfxBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    OfxBrowser(CTaxModuleManager& host, const Tax::OfxLimits& limits);
    void OnPostForm(HtmlBrowser::PostedFields fields) override;

private:
    void Login(const HtmlBrowser::PostedFields& fields);

    CTaxModuleManager& host_;
    Tax::OfxLimits limits_;
};

// Modal; ends with 1 after an import, 2 when the page cancels or the window
// is closed. Enter never closes it; no Print or Close button (the page
// offers the ways out).
class OfxBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    // `address`: the hosted page (BrokeragePage.h), https only; its origin is
    // the one the browser trusts.
    OfxBrowserDlg(CTaxModuleManager& host, std::string address, const Tax::OfxLimits& limits = {},
                  QWidget* parent = nullptr);

    void OnOK() override {}
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    CTaxModuleManager& host_;
    std::string address_;
    Tax::OfxLimits limits_;
};
