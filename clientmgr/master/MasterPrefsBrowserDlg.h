// The master information dialog: one page with six tabs, each answered by
// its controller through the page set. Posts are answered in place: the
// data frame's text is handed to the page's script.
#pragma once

#include <map>
#include <string>

#include "clientmgr/master/MasterPrefsPageSet.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

namespace MasterPrefs {

// The master information's page hands its posts to the dialog after its call (a post may open the preparer editor).
using MasterPrefsBrowser = PostingBrowser;

class MasterPrefsBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit MasterPrefsBrowserDlg(IMasterPrefsServices& services, QWidget* parent = nullptr);
    ~MasterPrefsBrowserDlg() override;

    MasterPrefsPageSet& PageSet() { return pageSet_; }
    // One posted form, handled after the page's call: answered into the
    // page, or the dialog ends (result 0).
    void OnPost(const HtmlBrowser::PostedFields& fields);
    // The last answer to a tab (-1 the main page), for the program's tests.
    const std::string& LastAnswer(int page) { return answers_[page]; }

    // Enter does nothing; Esc and the close box ask the page to close,
    // which validates the tab and saves every tab first.
    void OnOK() override {}
    void OnCancel() override;
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    MasterPrefsPageSet pageSet_;
    Html::HtmlPageFile mainPage_;
    Html::HtmlPageFile styleSheet_;
    std::map<int, std::string> answers_;
};

}  // namespace MasterPrefs
