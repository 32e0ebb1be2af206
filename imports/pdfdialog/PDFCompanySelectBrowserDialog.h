// The source-software picker of a batch of prior-year PDFs: which program
// made them, asked once before the files are chosen.
#pragma once

#include <map>
#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"

// A post without "cancel" keeps its fields and ends the dialog with 1; a
// post with it ends the dialog with 0.
class PDFCompanySelectBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    void OnPostForm(HtmlBrowser::PostedFields fields) override;
};

// Modal: 1 once a product was chosen, 0 when cancelled or closed.
class PDFCompanySelectBrowserDialog : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit PDFCompanySelectBrowserDialog(QWidget* parent = nullptr);

    // The chosen product's identifier; "NOT_SET" when none was posted.
    std::string GetSourceSoftware() const;
    void SetPostedFields(std::map<std::string, std::string> fields) { posted_ = std::move(fields); }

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
