// The correction assistant: one rejection of Fix My Return corrected in a
// dialog of its own, opened from the rejection's Fix link. Its page is the
// federal module's assistant question for the rejection code, a classic page
// bound to the rejected copy; what is typed goes into the return and on to
// whoever hosts the correction center. Its Done button ends it.
#pragma once

#include <cstddef>
#include <string>

#include "html/browser/CTaxIVBrowserDlg.h"

class CorrectionCenter;
class CTaxIVBrowser;

class CTaxCorrectionAssistantDlg : public CTaxIVBrowserDlg {
    Q_OBJECT

public:
    // `page`: the center's page of the rejection.
    CTaxCorrectionAssistantDlg(QWidget* parent, CorrectionCenter& center, std::size_t page);
    ~CTaxCorrectionAssistantDlg() override;

    CTaxIVBrowser* Browser();
    // The rejection has an assistant page (built once the dialog starts).
    bool HasPage() const { return !m_strHtml.empty(); }

    void OnOK() override;
    void OnCancel() override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;
    // The page's field changes go on to the parent window; its Done button
    // ends the dialog.
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;
    // Learn More and glossary links as in the correction center.
    int OnBeforeNavigate(const std::string& address, int frame) override;

private:
    // The correction-mode flag as it was before the assistant opened.
    void RestoreCorrectionMode();

    CorrectionCenter& center_;
    std::size_t page_;
    bool wasInCorrection_ = false;
    bool restored_ = true;
};
