// The dialog shell of every HTML dialog: it owns the browser and makes it
// through a factory that each dialog replaces with its own browser class.
#pragma once

#include <functional>

#include "platform/ui/Dialog.h"

class CTaxBrowser;

class CBaseBrowserDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    // The dialog template: 186 x 90 dialog units with the hidden check box 1744.
    static constexpr int kTemplateId = 971;

    explicit CBaseBrowserDlg(QWidget* parent = nullptr);
    ~CBaseBrowserDlg() override;

    // Made by CreateBrowser at the first call, the same object afterwards.
    CTaxBrowser* GetBrowser();

    // Opens a browser dialog asked for from inside a call of a page's script:
    // `run` shows it (modally) after that call has returned, so the page's
    // renderer is never blocked while the dialog's own page loads; `done`
    // then gets its result (and hands it to the page by script).
    static void RunAfterPageCall(CTaxBrowser& caller, std::function<int()> run, std::function<void(int)> done);

protected:
    virtual CTaxBrowser* CreateBrowser();
    bool OnInitDialog() override;

private:
    CTaxBrowser* browser_ = nullptr;
};
