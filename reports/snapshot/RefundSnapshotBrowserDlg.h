#pragma once

#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"
#include "reports/snapshot/RefundSnapshotPage.h"

class CTaxModuleManager;
// The snapshot page hands its posts to the dialog at once.
using RefundSnapshotBrowser = PostingBrowser;

// "Refund Snapshot": the open return's refunds, its refund history and the
// illustrated federal calculation, as the program's own page. Modal; ends
// with IDOK when the page closes. Shows the history as it was when opened.
class RefundSnapshotBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    // The page resources, listed by these names in this folder's CMakeLists.txt.
    static constexpr int kPage = 1975;
    static constexpr int kPageScript = 1976;
    static constexpr int kDialScript = 1981;
    static constexpr const char* kDataFrameName = "refundsnapshot_dataframe.htm";
    static constexpr const char* kModuleFrameName = "refundsnapshot_moduleframe.htm";

    explicit RefundSnapshotBrowserDlg(CTaxModuleManager& host, QWidget* parent = nullptr);
    ~RefundSnapshotBrowserDlg() override;

    // Asks the page to close itself (its close posts the close form).
    virtual void RequestClose();
    // The page's post: "close" ends the dialog, "action" is answered.
    void OnPost(const HtmlBrowser::PostedFields& fields);
    // Answers a posted request into its frame file and hands it to the page.
    void Answer(const Reports::RefundSnapshotPage::Posted& posted);

    // The frame files as last written, for the program's tests.
    const std::string& DataFrameText() const { return dataFrame_.GetText(); }
    const std::string& ModuleFrameText() const { return moduleFrame_.GetText(); }

    void OnOK() override {}
    void OnCancel() override { RequestClose(); }
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    Reports::RefundSnapshotPage page_;
    Html::HtmlPageFile mainPage_;
    Html::HtmlPageFile dataFrame_;
    Html::HtmlPageFile moduleFrame_;
};
