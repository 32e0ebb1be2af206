// "Review Master Forms": the installed return types' master forms, those
// that need a look marked; a click opens the master forms sheet on that
// form and the page is read again after it; "Do not show this warning
// again." with any post switches the warnings of what needed review off;
// Close ends the dialog.
#pragma once

#include <string>

#include "clientmgr/master/ReviewMasterForms.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

namespace MasterPrefs {

// Review Master Forms' page hands its posts to the dialog after its call (a post may open the master forms sheet).
using CReviewMasterFormsBrowser = PostingBrowser;

class CReviewMasterFormsBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    // The page data reads the master forms' states at once, so `Review()`
    // tells before the dialog is shown whether there is anything to review.
    explicit CReviewMasterFormsBrowserDlg(IReviewMasterFormsServices& services, QWidget* parent = nullptr);
    ~CReviewMasterFormsBrowserDlg() override;

    CReviewMasterForms& Review() { return review_; }
    // One post of the page: the sheet on a form (the page then reads the
    // answer), or Close (the dialog ends with 0).
    void OnPost(const HtmlBrowser::PostedFields& fields);
    // The last data frame handed to the page, for the program's tests.
    const std::string& DataFrameText() const { return dataFrame_; }

    void OnOK() override {}
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    CReviewMasterForms review_;
    Html::HtmlPageFile styleSheet_;
    Html::HtmlPageFile shellStyleSheet_;
    Html::HtmlPageFile productStyleSheet_;
    Html::HtmlPageFile bootstrapSheet_;
    Html::HtmlPageFile shellPage_;
    std::string dataFrame_;
};

}  // namespace MasterPrefs
