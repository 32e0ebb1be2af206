// "Checkout Manager": the checked-out clients on their page; the ticked
// ones are handed to the opener's release, then the dialog ends with 1.
// Cancel and the close box end it with 0.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "clientmgr/commands/PrepCheckoutManager.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

namespace ClientMgr {

// The Checkout Manager's page hands its posts to the dialog.
using PrepCheckoutManagerBrowser = PostingBrowser;

class PrepCheckoutManagerBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    using Release = std::function<void(const std::map<std::string, std::string>& posted)>;

    PrepCheckoutManagerBrowserDlg(PrepCheckoutManager listed, Release release, QWidget* parent = nullptr);
    ~PrepCheckoutManagerBrowserDlg() override;

    const PrepCheckoutManager& Data() const { return data_; }
    // One posted form: "cancel" ends with 0, anything else is released and
    // ends with 1.
    void OnPost(const HtmlBrowser::PostedFields& fields);

    void OnOK() override {}
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    PrepCheckoutManager data_;
    Release release_;
    Html::HtmlPageFile mainPage_;
};

}  // namespace ClientMgr
