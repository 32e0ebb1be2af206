// The import wizard and the import source page as HTML dialogs: each page
// posts its forms to the dialog, whose logic answers with the fields the
// page's script reads back, or ends the dialog.
#pragma once

#include <map>
#include <string>

#include "clientmgr/prepimport/PrepImportSource.h"
#include "clientmgr/prepimport/PrepImportWizard.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

namespace PrepImport {

// What a page's dialog does with a post; the browser hands it over after
// the page's call has returned.
class PostedPageDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit PostedPageDlg(QWidget* parent) : CTaxBrowserDlg(parent) {}
    virtual void OnPost(const std::map<std::string, std::string>& posted) = 0;

protected:
    CTaxBrowser* CreateBrowser() override;
};

class PrepImportWizardBrowserDlg : public PostedPageDlg {
    Q_OBJECT

public:
    PrepImportWizardBrowserDlg(IImportEnvironment& env, PrepImportWizard::ChooseFile chooseFile,
                               PriorYearFiles files = PriorYearFiles::Default(), QWidget* parent = nullptr);
    ~PrepImportWizardBrowserDlg() override;

    PrepImportWizard& Logic() { return logic_; }
    void OnPost(const std::map<std::string, std::string>& posted) override;
    void OnOK() override {}
    // Escape and the close box post the page's cancel.
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    PrepImportWizard logic_;
    Html::HtmlPageFile page_;
};

class PrepImportSourceBrowserDlg : public PostedPageDlg {
    Q_OBJECT

public:
    PrepImportSourceBrowserDlg(IImportEnvironment& env, PrepImportSource::Hooks hooks, QWidget* parent = nullptr);
    ~PrepImportSourceBrowserDlg() override;

    PrepImportSource& Logic() { return logic_; }
    void OnPost(const std::map<std::string, std::string>& posted) override;
    void OnOK() override {}
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    PrepImportSource logic_;
    Html::HtmlPageFile page_;
};

}  // namespace PrepImport
