// The correction center's dialog ("Fix My Return"): each page a classic page
// built by the center in its classic page browser, Continue and Back moving
// among the pages, the Complete page's choice, the description links, and
// only the center's own pages loading in it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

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
    // Where the field changes of the center's pages and of its correction
    // assistant go (the form window's host); none: nowhere.
    void SetFieldChangeTarget(platform::ui::Window* target) { fieldTarget_ = target; }
    // The correction assistant of the rejection at page `index`, modally;
    // the center's page shows the corrected values afterwards.
    void OpenAssistant(std::size_t index);
    // The question a followed bookmark asked for (script, question), which
    // the interview shows once the center has ended; empty for none.
    const std::pair<std::string, std::string>& FollowedQuestion() const { return followed_; }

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
    platform::ui::Window* fieldTarget_ = nullptr;
    bool resubmit_ = false;
    std::pair<std::string, std::string> followed_;
};
