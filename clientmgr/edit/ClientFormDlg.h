// The client manager's HTML dialogs that post one form (the client
// information editor, the bulk status update, Restore Deleted Clients, the
// import selection, the copy of master data): the
// page with its script and style sheet, its first data frame handed in as a
// script string, and each posted form handed to the dialog after the page's
// call has returned. A post either ends the dialog or is refused with a
// line the page shows, keeping what the user typed.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostedForm.h"
#include "html/browser/PostingBrowser.h"

namespace ClientEdit {

// The client pages hand their posts to the dialog after the page's call.
using ClientFormBrowser = PostingBrowser;

struct ClientFormPage {
    int pageResource;
    int scriptResource;
    int styleResource;
    // The name the page is served by and the style sheet's file name its link names.
    const char* pageFile;
    const char* styleFile;
};

class ClientFormDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    ClientFormDlg(const ClientFormPage& page, QWidget* parent);
    ~ClientFormDlg() override;

    // One posted form: "cancel" ends with 0; else the dialog's answer.
    void OnPost(const HtmlBrowser::PostedFields& fields);
    // The last refusal shown on the page; empty when none.
    const std::string& LastRefusal() const { return lastRefusal_; }

    // Enter does not end the dialog; the page has its own buttons.
    void OnOK() override {}

protected:
    // The first data frame document the page reads.
    virtual std::string DataFrame() = 0;
    // A posted form other than cancel: a refusal to show, or none when the
    // dialog ended.
    virtual std::optional<std::string> OnSubmit(const std::map<std::string, std::string>& fields) = 0;
    // The posted name of the input the last refusal was about, which the
    // page gives the focus; empty for none.
    virtual std::string RefusedInput() const { return {}; }

    // The page's own text loaded, before its scripts go in: a dialog adds
    // the libraries its script needs, writes the shared style sheets its page
    // links and fills the page's markers.
    virtual void PreparePage(Html::HtmlPageFile& page) { (void)page; }
    // One shared style sheet (html/browser SharedPageIds.h) written under its
    // own file name beside the page, kept as long as the dialog.
    void WriteSharedSheet(int resource);

    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    ClientFormPage page_;
    Html::HtmlPageFile mainPage_;
    Html::HtmlPageFile styleSheet_;
    std::deque<Html::HtmlPageFile> sharedSheets_;
    std::string lastRefusal_;
};

}  // namespace ClientEdit
