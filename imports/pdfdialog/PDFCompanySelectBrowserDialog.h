// The source-software picker of a batch of prior-year PDFs: which program
// made them, asked once before the files are chosen.
#pragma once

#include <map>
#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

// The picker's page hands its post to the dialog at once.
using PDFCompanySelectBrowser = PostingBrowser;

// Modal: 1 once a product was chosen, 0 when cancelled or closed.
class PDFCompanySelectBrowserDialog : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit PDFCompanySelectBrowserDialog(QWidget* parent = nullptr);

    // The chosen product's identifier; "NOT_SET" when none was posted.
    std::string GetSourceSoftware() const;
    void SetPostedFields(std::map<std::string, std::string> fields) { posted_ = std::move(fields); }
    // The page's post: Cancel ends with 0, a choice is kept and ends with 1.
    void OnPost(const HtmlBrowser::PostedFields& fields);

    // The page text the dialog shows.
    static std::string BuildPage();

    void OnOK() override {}
    void OnCancel() override { OnCloseRequest(); }
    virtual void OnCloseRequest() { EndDialog(0); }

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    std::map<std::string, std::string> posted_;
    Html::HtmlPageFile sheets_[4];
};
