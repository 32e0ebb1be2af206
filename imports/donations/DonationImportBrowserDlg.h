// The donation import's sign-in page as a dialog of the HTML dialog
// framework: the page posts the account and the overwrite choice, the
// browser signs in and imports, and the page is told the outcome. A
// successful import ends the dialog with 1; closing it ends it with 0.
#pragma once

#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"
#include "imports/donations/DonationSignIn.h"

class CTaxModuleManager;

class donationAssistantImportDlg final : public CTaxBrowserDlg {
    Q_OBJECT

public:
    // The modal result after a successful import.
    static constexpr int kImported = 1;

    donationAssistantImportDlg(CTaxModuleManager* host, QWidget* parent = nullptr,
                               DonationServiceImport::Options options = {});

    // A posted sign-in: one sign-in and at most one import, then the page's
    // results call; a success ends the dialog.
    void OnPost(const HtmlBrowser::PostedFields& fields);
    // The outcome of the last post; Failed before any.
    const DonationImport::Result& LastResult() const { return result_; }
    // The results call the page was last given; empty before any.
    const std::string& LastCall() const { return lastCall_; }
    // The page's start data.
    const std::string& StartFrame() const { return startFrame_; }

    void OnOK() override {}
    // Escape and the close box: nothing imported.
    void OnCancel() override { EndDialog(0); }

protected:
    bool OnInitDialog() override;
    CTaxBrowser* CreateBrowser() override;

private:
    CTaxModuleManager* host_;
    DonationServiceImport::Options options_;
    Html::HtmlPageFile page_;
    Html::HtmlPageFile styleSheet_;
    DonationImport::Result result_;
    std::string lastCall_;
    std::string startFrame_;
};

// The donation import's sign-in page hands its posts to the dialog.
using donationAssistantImportBrowser = PostingBrowser;
