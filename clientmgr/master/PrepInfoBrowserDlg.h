// "Edit Preparer Information": the preparer editor's page over `PrepInfo`.
// Ends with 0 whether the preparer was saved or the page cancelled; the
// opener reads the preparer's key back from the editor.
#pragma once

#include <string>

#include "clientmgr/master/PrepInfo.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"

namespace MasterPrefs {

class PrepInfoBrowserDlg;

class PrepInfoBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    explicit PrepInfoBrowser(PrepInfoBrowserDlg& dialog) : dialog_(dialog) {}
    void OnPostForm(HtmlBrowser::PostedFields fields) override;

private:
    PrepInfoBrowserDlg& dialog_;
};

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
