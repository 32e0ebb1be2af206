// The browsers of the attachment pages: the Image Import dialog that shows
// the review of newly imported files, and the main view's document pane.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"

namespace Attachments {
class DocumentManager;
}

class CImageImportBrowserDlg;

// The review page: thumbnails on request; its posted rows go to the
// document manager and end the dialog.
class CImageImportBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    CImageImportBrowser(CImageImportBrowserDlg& dialog, Attachments::DocumentManager& manager);
    ~CImageImportBrowser() override;

    void OnPostForm(HtmlBrowser::PostedFields fields) override;
    std::string CTB_DoAttachmentFunction(const std::string& function, const std::string& argument) override;

private:
    CImageImportBrowserDlg& dialog_;
    Attachments::DocumentManager& manager_;
};

class CImageImportBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    // The result once the page has posted its rows.
    static constexpr int kPosted = 1149;
    static constexpr int kWidth = 850;
    static constexpr int kHeight = 510;

    explicit CImageImportBrowserDlg(Attachments::DocumentManager& manager, QWidget* parent = nullptr);
    ~CImageImportBrowserDlg() override;

    CImageImportBrowser* Browser();

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    Attachments::DocumentManager& manager_;
};

// The main view's document pane: the engine's PDF viewer on, and the pane
// page's edits, open and delete answered by the document manager.
class CImageImportBottomBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    // The control id of the pane in the main view.
    static constexpr int kControlId = 473;

    // Null: the open return's document manager.
    explicit CImageImportBottomBrowser(Attachments::DocumentManager* manager = nullptr);
    ~CImageImportBottomBrowser() override;

    // Shows the attachment (or the forms overview when the key has none).
    void ShowDocument(const std::string& key);

    std::string CTB_DoAttachmentFunction(const std::string& function, const std::string& argument) override;

private:
    Attachments::DocumentManager& Manager() const;

    Attachments::DocumentManager* manager_;
};

namespace Attachments {

// Shows the review of the keys just imported in the Image Import dialog,
// modally; the dialog's result.
int ShowImportReview(DocumentManager& manager, const std::vector<std::string>& keys);

// The pages' import into the open return: a return without its file is
// saved first (refused with a message while it still has none), then the
// files the user picks are imported and saved, `imported` (when given) told
// each new key before the review shows (so a link the caller adds is
// reviewed and saved with it), the review shown (and what it changed saved
// too), and the views list the attachments again. True when a file was
// imported.
using ImportedFile = std::function<void(DocumentManager& manager, const std::string& key)>;
bool ImportIntoOpenReturn(const ImportedFile& imported = {});

}  // namespace Attachments
