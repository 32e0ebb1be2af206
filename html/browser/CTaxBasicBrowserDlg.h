// A browser dialog whose ordinary links open in the user's web browser while
// the dialog keeps its page; Enter never prints.
#pragma once

#include "html/browser/CTaxIVBrowserDlg.h"

class CTaxBasicBrowserDlg : public CTaxIVBrowserDlg {
    Q_OBJECT

public:
    explicit CTaxBasicBrowserDlg(QWidget* parent = nullptr);

    int OnBeforeNavigate(const std::string& address, int frame) override;
};
