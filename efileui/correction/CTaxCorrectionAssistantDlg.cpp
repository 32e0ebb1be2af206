/*
 * Runs one assistant page in a browser dialog and holds the shared correction-mode flag on
 * meanwhile. OnInitDialog gets the page from the center, and either ends the dialog with a message
 * or saves the flag, sets it and goes on to the base class. OnOK, OnCancel and the destructor all
 * restore the flag, and restored_ lets only the first of them act. Field changes are passed to the
 * parent window, and links are tried as help links before the base class sees them.
 */
#include "efileui/correction/CTaxCorrectionAssistantDlg.h"

#include "efile/correction/CorrectionPages.h"
#include "efileui/correction/CorrectionCenter.h"
#include "efileui/correction/CorrectionLinks.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Window.h"

CTaxCorrectionAssistantDlg::CTaxCorrectionAssistantDlg(QWidget* parent, CorrectionCenter& center, std::size_t page)
    : CTaxIVBrowserDlg(parent), center_(center), page_(page)
{
    setObjectName(QStringLiteral("CTaxCorrectionAssistantDlg"));
    m_strTitle = "Correction Assistant";
    m_bPrintButton = false;
    m_bNoPrintOnEnter = 1;
    m_bFitToPage = 1;
    SetMinTrackSize(420, 560);
}

CTaxCorrectionAssistantDlg::~CTaxCorrectionAssistantDlg()
{
    // Covers an end of the dialog that passes through neither OnOK nor OnCancel.
    RestoreCorrectionMode();
}

CTaxBrowser* CTaxCorrectionAssistantDlg::CreateBrowser()
{
    return new CTaxIVBrowser(center_.Host());
}

CTaxIVBrowser* CTaxCorrectionAssistantDlg::Browser()
{
    // The cast relies on CreateBrowser making a CTaxIVBrowser; the two have to change together.
    return static_cast<CTaxIVBrowser*>(GetBrowser());
}

// restored_ starts out true, so nothing is written back if the dialog ended before it changed the
// flag. After a start, the first call writes the saved value and later calls do nothing, so they
// cannot overwrite a newer state.
void CTaxCorrectionAssistantDlg::RestoreCorrectionMode()
{
    // Opened over the correction center, the flag stays on for the center.
    if (!restored_)
        Efile::SetInCorrection(wasInCorrection_);
    restored_ = true;
}

bool CTaxCorrectionAssistantDlg::OnInitDialog()
{
    // The browser builds the page before the base class start-up runs, so it has to exist by now.
    m_strHtml = center_.GetAssistantPageHtml(page_, *Browser());
    if (m_strHtml.empty()) {
        Tax::Log(2, ("CTaxCorrectionAssistantDlg has no page for the rejection at " + std::to_string(page_)).c_str());
        platform::MessageBox("There is no correction assistant for this error.", "Correction Assistant",
                             platform::MB_OK | platform::MB_ICONINFORMATION);
        EndDialog(platform::IDCANCEL);
        return false;
    }
    // The old value has to be saved before the flag is set; otherwise true would be saved each
    // time and correction mode would outlast the dialog.
    wasInCorrection_ = Efile::InCorrection();
    restored_ = false;
    Efile::SetInCorrection(true);
    Browser()->SetPageFileName("correction-assistant.htm");
    return CTaxIVBrowserDlg::OnInitDialog();
}

platform::ui::LRESULT CTaxCorrectionAssistantDlg::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                                            platform::ui::LPARAM lParam)
{
    // The base class does not see field changes. The parent's answer is returned, or 0 when the
    // parent is not a platform window.
    if (message == WindowMessage::FieldChanged) {
        if (auto* parent = dynamic_cast<platform::ui::Window*>(parentWidget()))
            return parent->SendMessage(message, wParam, lParam);
        return 0;
    }
    if (message == WindowMessage::PageButton) {
        // wParam carries the address of a string with the button's name, so the sender has to keep
        // that string alive until the call returns. Buttons with other names also return 1,
        // without any action.
        const auto* name = reinterpret_cast<const std::string*>(wParam);
        if (name != nullptr && (StrEqualNoCase(*name, "IDC_CLOSE") || StrEqualNoCase(*name, "IDC_CONTINUE")))
            EndDialog(platform::IDOK);
        return 1;
    }
    return CTaxIVBrowserDlg::WindowProc(message, wParam, lParam);
}

int CTaxCorrectionAssistantDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // Only the copy used for the help link test has its spaces decoded, "a%20b" becoming "a b";
    // the base class receives the address unchanged.
    std::string link = address;
    StrReplaceAll(link, "%20", " ");
    if (CorrectionLinks::FollowHelpLink(*this, *GetBrowser(), center_.Host(), link))
        return 1;
    return CTaxIVBrowserDlg::OnBeforeNavigate(address, frame);
}

void CTaxCorrectionAssistantDlg::OnOK()
{
    // Done before the base class closes the dialog, so that code running during the close already
    // sees the earlier mode.
    RestoreCorrectionMode();
    CTaxIVBrowserDlg::OnOK();
}

void CTaxCorrectionAssistantDlg::OnCancel()
{
    RestoreCorrectionMode();
    CTaxIVBrowserDlg::OnCancel();
}
