#include "html/browser/CBaseBrowserDlg.h"

#include "html/browser/CTaxBrowser.h"

CBaseBrowserDlg::CBaseBrowserDlg(QWidget* parent) : platform::ui::Dialog(parent, kTemplateId)
{
    // 186 x 90 dialog units of the 8-point dialog font.
    resize(279, 146);
}

CBaseBrowserDlg::~CBaseBrowserDlg()
{
    delete browser_;
}

CTaxBrowser* CBaseBrowserDlg::GetBrowser()
{
    if (browser_ == nullptr)
        browser_ = CreateBrowser();
    return browser_;
}

CTaxBrowser* CBaseBrowserDlg::CreateBrowser()
{
    return new CTaxBrowser();
}

bool CBaseBrowserDlg::OnInitDialog()
{
    return false;
}

void CBaseBrowserDlg::RunAfterPageCall(CTaxBrowser& caller, std::function<int()> run, std::function<void(int)> done)
{
    caller.RunAfterCall([run = std::move(run), done = std::move(done)] {
        const int result = run();
        if (done)
            done(result);
    });
}
