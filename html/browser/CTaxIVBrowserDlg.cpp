#include "html/browser/CTaxIVBrowserDlg.h"

int CTaxIVBrowserDlg::OnBeforeNavigate(const std::string& address, int /*frame*/)
{
    const Html::DialogLinks::Decision decision = Html::DialogLinks::ForIVBrowserDlg(address);
    if (decision.action == Html::DialogLinks::Action::ShowSample)
        ShowSamplePage(address);
    return decision.cancel;
}

int CTaxIVBrowserDlg::OnDocumentComplete(platform::ui::WPARAM /*wParam*/, platform::ui::LPARAM /*lParam*/)
{
    return 1;
}

void CTaxIVBrowserDlg::OnHelp() {}

void CTaxIVBrowserDlg::OnShowCalendar() {}

void CTaxIVBrowserDlg::OnCancel()
{
    CTaxBrowserDlg::OnCancel();
}
