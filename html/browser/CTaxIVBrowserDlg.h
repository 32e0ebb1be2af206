// Browser dialogs for interview-style pages: they never leave their page by an
// ordinary link (only the redirect page further in, and sample pages).
#pragma once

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
};
