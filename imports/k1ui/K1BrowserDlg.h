// The K-1 import dialog: the listed K-1s on the program's page, one box a
// row; Import posts the ticked rows and ends the dialog with kImportResult.
#pragma once

#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"

class QWidget;

// Keeps the posted "checks" (empty when absent) and ends its dialog.
class K1Browser : public CTaxBrowser {
    Q_OBJECT

public:
    void OnPostForm(HtmlBrowser::PostedFields fields) override;
    const std::string& Checks() const { return checks_; }

private:
    std::string checks_;
};

class K1BrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    static constexpr int kImportResult = 1149;
    static constexpr const char* kTitle = "K-1 Import";
    static constexpr const char* kHelpTopic = "Program Help/K1Import.htm";
    static constexpr int kPageScript = 1779;

    // page: BuildK1ImportPage's text; the page script is inserted here.
    K1BrowserDlg(const std::string& page, QWidget* parent);

    K1Browser* GetBrowser() { return static_cast<K1Browser*>(CTaxBrowserDlg::GetBrowser()); }
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;
};
