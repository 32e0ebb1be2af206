// "Preparer Data Migration": the page that moves the practice between local
// and online storage once. The first answer comes from the checks; Continue
// copies and answers with the copy's errors; finish switches anyway, cancel
// closes. The dialog ends with IDOK in every case: the caller reads
// Data().isFinished().
#pragma once

#include <map>
#include <string>

#include "html/browser/PostingBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "prepdata/migration/PrepMigration.h"

namespace ClientMgr {

class PrepMigrationBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    PrepMigrationBrowserDlg(Tax::PrepMigrationHost host, PrepApiClient& session, std::string supportPhone,
                            QWidget* parent = nullptr);
    ~PrepMigrationBrowserDlg() override;

    Tax::PrepMigration& Data() { return data_; }
    // The first answer, then the answer to each continue.
    const std::string& LastFrame() const { return frame_; }
    // One posted form: "cancel" ends, "finish" switches and ends, any other
    // action continues; a post without an action changes nothing.
    void OnPost(const std::map<std::string, std::string>& posted);

    void OnOK() override {}
    void OnCancel() override;
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    void ShowFrame(const std::string& frame);

    Tax::PrepMigration data_;
    std::string supportPhone_;
    std::string frame_;
    Html::HtmlPageFile mainPage_;
};

}  // namespace ClientMgr
