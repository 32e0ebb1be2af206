// "Edit Preparer Information": the preparer editor's page over `PrepInfo`.
// Ends with 0 whether the preparer was saved or the page cancelled; the
// opener reads the preparer's key back from the editor.
#pragma once

#include <string>

#include "clientmgr/master/PrepInfo.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

namespace MasterPrefs {

// The preparer editor's page hands its posts to the dialog.
using PrepInfoBrowser = PostingBrowser;

class PrepInfoBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit PrepInfoBrowserDlg(IMasterPrefsServices& services, QWidget* parent = nullptr);
    ~PrepInfoBrowserDlg() override;

    PrepInfo& Editor() { return editor_; }
    // One posted form: a reply goes to the page, anything else ends the
    // dialog.
    void OnPost(const HtmlBrowser::PostedFields& fields);
    const std::string& LastReply() const { return lastReply_; }

    void OnOK() override {}
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    PrepInfo editor_;
    Html::HtmlPageFile mainPage_;
    Html::HtmlPageFile styleSheet_;
    Html::HtmlPageFile bootstrapSheet_;
    Html::HtmlPageFile fixedWidthSheet_;
    std::string lastReply_;
};

}  // namespace MasterPrefs
