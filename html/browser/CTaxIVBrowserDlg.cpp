/*
 * Adapts the browser dialog to interview pages: ForIVBrowserDlg decides each navigation, the
 * finished-page, help and calendar hooks do no work, and the browser comes from one factory shared
 * by all these dialogs.
 */
#include "html/browser/CTaxIVBrowserDlg.h"

#include <utility>

#include "html/browser/CTaxBrowser.h"

namespace {

CTaxIVBrowserDlg::BrowserFactory& Factory()
{
    static CTaxIVBrowserDlg::BrowserFactory factory;
    return factory;
}

}  // namespace

void CTaxIVBrowserDlg::SetBrowserFactory(BrowserFactory factory)
{
    Factory() = std::move(factory);
}

CTaxBrowser* CTaxIVBrowserDlg::CreateBrowser()
{
    // An empty std::function throws when called, hence the test; a factory that returns null also
    // falls back to the base class's browser.
    if (Factory()) {
        if (CTaxBrowser* browser = Factory()()) return browser;
    }
    return CTaxBrowserDlg::CreateBrowser();
}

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
