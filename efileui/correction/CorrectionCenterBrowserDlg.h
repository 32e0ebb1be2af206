// The correction center's dialog ("Fix My Return"): each page a classic page
// built by the center in its classic page browser, Continue and Back moving
// among the pages, the Complete page's choice, the description links, and
// only the center's own pages loading in it.
#pragma once

#include <string>

#include "html/browser/CTaxBrowserDlg.h"

class CorrectionCenter;
class CTaxIVBrowser;

class CorrectionCenterBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    static constexpr const char* kOverviewTopic = "Program Help/correctionassistant.htm";

    CorrectionCenterBrowserDlg(QWidget* parent, CorrectionCenter& center);
    ~CorrectionCenterBrowserDlg() override;

    CorrectionCenter& Center() { return center_; }
    CTaxIVBrowser* Browser();
    // True once the user chose to resubmit the corrected return.
    bool ResubmitChosen() const { return resubmit_; }

    // The Complete page's choice ("submit" resubmits); the dialog ends.
    void Finish(const std::string& choice);
    void OnOK() override;
    void OnCancel() override;
    // Every navigation but to the center's page is cancelled; the center's
    // links are answered here.
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;
    // The page's buttons: Continue, Back and the Complete page's choice.
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

private:
    void ShowDescription(const std::string& address);
    // The center's current page shown afresh.
    void ShowPage();

    CorrectionCenter& center_;
    bool resubmit_ = false;
};
