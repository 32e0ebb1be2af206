// "Preparer Preferences": the preferences page over `PrepPreferences`. The
// page posts once: OK stores and ends the dialog with IDOK, Cancel and the
// close box end it with 0 and store nothing.
#pragma once

#include <string>

#include "clientmgr/master/PrepPreferences.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

namespace MasterPrefs {

// The preparer preferences' page hands its posts to the dialog.
using PrepPreferencesBrowser = PostingBrowser;

class PrepPreferencesBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    // `auditOffer`: the audit-assistance offer is on, so its box is shown.
    PrepPreferencesBrowserDlg(IMasterPrefsServices& services, bool auditOffer, QWidget* parent = nullptr);
    ~PrepPreferencesBrowserDlg() override;

    PrepPreferences& Preferences() { return prefs_; }
    // The page's post: OK stores and ends with IDOK, anything else with 0.
    void OnPost(const HtmlBrowser::PostedFields& fields);
    // The data frame the page started from, for the program's tests.
    const std::string& DataFrameText() const { return dataFrame_; }

    void OnOK() override {}
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    PrepPreferences prefs_;
    bool auditOffer_;
    Html::HtmlPageFile mainPage_;
    Html::HtmlPageFile styleSheet_;
    Html::HtmlPageFile bootstrapSheet_;
    std::string dataFrame_;
};

}  // namespace MasterPrefs
