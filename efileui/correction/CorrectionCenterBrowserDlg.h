// The correction center's dialog ("Fix My Return") and its browser: the
// frame page with the page model's data frame, Continue and Back moving
// among the pages, the Complete page's choice, the description links, and
// only the center's own pages loading in it.
#pragma once

#include <string>

#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"

class CorrectionCenter;
class CorrectionCenterBrowserDlg;

// The interview page's calls reach the center's page model; Continue and
// Back move among the center's pages instead of the interview's.
class CorrectionCenterBrowser : public QRMLInterviewBrowser {
    Q_OBJECT

public:
    explicit CorrectionCenterBrowser(CorrectionCenterBrowserDlg& dialog);
    void OnPostForm(HtmlBrowser::PostedFields fields) override;
    void CTB_OnContinueBtn() override;
    void CTB_OnBackBtn() override;
    void CTB_OnIframeLoaded() override;

private:
    CorrectionCenterBrowserDlg& dialog_;
};

class CorrectionCenterBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    static constexpr int kFramePage = 1986;
    static constexpr int kPageScript = 1661;
    static constexpr int kStyleSheet = 1660;
    static constexpr const char* kOverviewTopic = "Program Help/correctionassistant.htm";

    CorrectionCenterBrowserDlg(QWidget* parent, CorrectionCenter& center);
    ~CorrectionCenterBrowserDlg() override;

    CorrectionCenter& Center() { return center_; }
    CorrectionCenterBrowser* Browser() { return static_cast<CorrectionCenterBrowser*>(GetBrowser()); }
    // The frame page with its scripts, as the dialog shows it.
    std::string BuildFramePage();
    // True once the user chose to resubmit the corrected return.
    bool ResubmitChosen() const { return resubmit_; }

    // The Complete page's choice ("submit" resubmits); the dialog ends.
    void Finish(const std::string& choice);
    void OnOK() override;
    void OnCancel() override;
    // Every navigation but the data frame's and the frame page's is
    // cancelled; the center's links are answered here.
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    void ShowDescription(const std::string& address);

    CorrectionCenter& center_;
    Html::HtmlPageFile styles_;
    bool resubmit_ = false;
};
