#pragma once

#include <memory>
#include <string>

#include "forms/details/FieldDetails.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "modules/interface/FormRec.h"

class CTaxModuleManager;
class CDetailsBrowserDlg;
namespace Attachments {
class DocumentManager;
class ImageManager;
}
namespace Html {
class PageFile;
}

// The details page's browser: a posted page is saved (or closes the dialog,
// or asks for help); "CheckOverride" answers the page whether saving will
// ask first; the attachment calls show, link, edit, open and delete the
// open return's attachments for the field.
class CDetailsBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    CDetailsBrowser(CDetailsBrowserDlg& dialog, CTaxModuleManager& host);

    void OnPostForm(HtmlBrowser::PostedFields fields) override;
    std::string CTB_DoAttachmentFunction(const std::string& function, const std::string& argument) override;

    // Shown once per dialog: set after the first refused save into a
    // calculated field.
    bool OverrideAcknowledged() const { return overrideAcknowledged_; }

private:
    std::string AttachmentCall(const std::string& function, const std::string& argument);

    CDetailsBrowserDlg& dialog_;
    CTaxModuleManager& host_;
    bool overrideAcknowledged_ = false;
};

// "Details": the line-item details of one field in an HTML dialog. Ends with
// kSaved when the page's lines and note were saved.
class CDetailsBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    static constexpr int kSaved = 1;
    static constexpr int kClosed = 1150;

    CDetailsBrowserDlg(CTaxModuleManager& host, const FormRec& field, QWidget* parent = nullptr);
    ~CDetailsBrowserDlg() override;

    CDetailsBrowser* Browser();
    const FormRec& FieldRef() const { return field_; }

    // Enter does nothing; Escape asks before the typed rows are dropped.
    void OnOK() override;
    void OnCancel() override;
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    CTaxModuleManager& host_;
    FormRec field_;
};

namespace Forms {

// Opens the details dialog for the field the address names (its fourth
// value the field id): a protected field only says so. After a save the
// field's copy is marked changed and the return modified. The dialog's
// result (CDetailsBrowserDlg::kSaved when saved), 0 when none was shown.
// The forms view's window and the interview pages call this.
int OpenLineItemDetails(CTaxModuleManager& host, const FormRec& field, QWidget* parent = nullptr);

// How many links of the open return's attachments name the field (its
// copy and field id).
int FieldAttachmentCount(const Attachments::ImageManager& manager, const FormRec& field);
// Links the attachment to the field once (description "<form title>
// (<copy>)"), saves and marks the return modified; false without the
// attachment or the field's module.
bool LinkAttachmentToField(CTaxModuleManager& host, Attachments::DocumentManager& manager, const std::string& key,
                           const FormRec& field);

// The outer page of the details dialog for the field (its frame page is
// FieldDetails::BuildDetailsHtml, served as "frmDetails.htm").
std::string DetailsPageHtml(const FieldDetails& details);

}  // namespace Forms
