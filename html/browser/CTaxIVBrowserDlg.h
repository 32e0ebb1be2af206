// Browser dialogs for interview-style pages: they never leave their page by an
// ordinary link (only the redirect page further in, and sample pages).
#pragma once

#include <functional>

#include "html/browser/CTaxBrowserDlg.h"

class CTaxIVBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit CTaxIVBrowserDlg(QWidget* parent = nullptr) : CTaxBrowserDlg(parent) {}

    int OnBeforeNavigate(const std::string& address, int frame) override;
    int OnDocumentComplete(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    void OnHelp() override;
    void OnShowCalendar() override;
    void OnCancel() override;

    // What makes these dialogs' browser: the program installs the classic
    // page browser (its inputs bound to the return's fields); none
    // installed, the plain browser.
    using BrowserFactory = std::function<CTaxBrowser*()>;
    static void SetBrowserFactory(BrowserFactory factory);

protected:
    CTaxBrowser* CreateBrowser() override;
};
