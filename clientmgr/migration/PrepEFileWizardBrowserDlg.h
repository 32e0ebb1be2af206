// "Preparer E-File Wizard": closes before it is seen when the open return's
// preparer and the practice's EFIN are in order; otherwise the preparer page
// or the EFIN verification page. Every way out ends with IDOK.
#pragma once

#include <map>
#include <string>

#include "html/browser/PostingBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "prepdata/efilecheck/PrepEFileWizard.h"

namespace ClientMgr {

class PrepEFileWizardBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    PrepEFileWizardBrowserDlg(Tax::PrepEFileCheckHost host, PrepApiClient& client, QWidget* parent = nullptr);
    ~PrepEFileWizardBrowserDlg() override;

    Tax::PrepEFileWizard& Data() { return data_; }
    // The data frame the page shows now.
    const std::string& LastFrame() const { return frame_; }
    // True once the wizard ended while it was being set up (certified).
    bool EndedAtStart() const { return endedAtStart_; }
    void OnPost(const std::map<std::string, std::string>& posted);

    void OnOK() override {}
    void OnCancel() override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    Tax::PrepEFileWizard data_;
    std::string frame_;
    bool endedAtStart_ = false;
    Html::HtmlPageFile mainPage_;
};

}  // namespace ClientMgr
