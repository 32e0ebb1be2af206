// The accounting-records import dialog: the chosen trial balance read into
// the match table of the program's own import page, the page in a browser
// dialog titled "Accounting Records Import", and its post imported into the
// open return.
#pragma once

#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"

class CTaxModuleManager;
class QWidget;

// Builds the match table's page files and hands the page's post to the
// import.
class BusinessCSVBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    static constexpr const char* kFramePage = "BusinessCsvFrame.htm";

    explicit BusinessCSVBrowser(CTaxModuleManager& host) : host_(host) {}

    // Reads the file (at most 32 MiB) and the return's tax line list and
    // writes the style sheets and the frame page; false after telling the
    // user why (no data, an unreadable or unrecognized file, no list).
    bool BuildImportPage(const std::string& path);
    // The import post: the import runs (after the replace question when
    // mapped lines hold amounts); the dialog ends with OK and the user hears
    // of the success, or of the failure, which ends it with Cancel. Kept
    // amounts leave the page open.
    void OnPostForm(HtmlBrowser::PostedFields fields) override;

    const std::string& FrameText() const { return frame_.GetText(); }

private:
    CTaxModuleManager& host_;
    Html::HtmlPageFile styles_;
    Html::HtmlPageFile lightwindow_;
    Html::HtmlPageFile frame_;
};

// Modal; OK after an import, Cancel (after asking) without one. Enter does
// nothing; the page's Help opens the program's help topic.
class BusinessCSVDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Accounting Records Import";
    static constexpr const char* kHelpTopic = "Program Help/BusinessCSVImport.htm";
    static constexpr const char* kLeaveQuestion =
        "Your changes will not be saved. Are you sure you want to continue?";

    BusinessCSVDlg(CTaxModuleManager& host, QWidget* parent);

    BusinessCSVBrowser* GetBrowser() { return static_cast<BusinessCSVBrowser*>(CTaxBrowserDlg::GetBrowser()); }
    // The import page's text (its own page with its scripts).
    static std::string BuildPage();

    void OnOK() override {}
    void OnCancel() override;
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    CTaxModuleManager& host_;
};

// The import from a chosen file: false when the file cannot be used or the
// dialog ended without an import.
bool RunBusinessCsvImport(CTaxModuleManager& host, const std::string& path, QWidget* parent);
