#include "html/browser/CBaseBrowserDlg.h"

#include <QKeySequence>
#include <QShortcut>

#include "html/browser/CTaxBrowser.h"

CBaseBrowserDlg::CBaseBrowserDlg(QWidget* parent) : platform::ui::Dialog(parent, kTemplateId)
{
    // 186 x 90 dialog units of the 8-point dialog font.
    resize(279, 146);
    // The page takes every key it is given, so Escape never reaches the
    // dialog's own handling there; as a shortcut of the window it cancels
    // the dialog wherever the keyboard is.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &CBaseBrowserDlg::reject);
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
