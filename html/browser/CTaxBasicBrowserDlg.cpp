/*
 * Sorts a followed link by the decision of ForBasicBrowserDlg: samples go to ShowSamplePage,
 * external links to the desktop, and the decision's cancel value is returned for the navigation.
 */
#include "html/browser/CTaxBasicBrowserDlg.h"


CTaxBasicBrowserDlg::CTaxBasicBrowserDlg(QWidget* parent) : CTaxIVBrowserDlg(parent)
{
    m_bNoPrintOnEnter = 1;
}

int CTaxBasicBrowserDlg::OnBeforeNavigate(const std::string& address, int /*frame*/)
{
    using Html::DialogLinks::Action;
    const Html::DialogLinks::Decision decision = Html::DialogLinks::ForBasicBrowserDlg(address);
    if (decision.action == Action::ShowSample)
        ShowSamplePage(address);
    else if (decision.action == Action::OpenExternal)
        OpenOnDesktop(decision.argument);
    return decision.cancel;
}
