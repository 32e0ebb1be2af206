// The MeF attachment manager: its page set (the step pages, the style sheet
// and the data frame written as page files, the manager that answers the
// page's posts), its dialog and its browser.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "efile/attachments/AttachmentPages.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PostingBrowser.h"

namespace Attachments {
class DocumentManager;
}

class MefAttachmentsPageSet;

// The return's own PDF documents, as the document manager holds them.
class DocumentManagerSource final : public MefAttachments::IDocumentSource {
public:
    explicit DocumentManagerSource(Attachments::DocumentManager& manager) : manager_(manager) {}
    std::vector<MefAttachments::SourceDocument> Documents() const override;
    bool Read(const std::string& key, std::vector<unsigned char>& bytes) const override;

private:
    Attachments::DocumentManager& manager_;
};

// The attachment manager's pages hand their posts to the page set at once.
using MefAttachmentsBrowser = PostingBrowser;

class MefAttachmentsDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    MefAttachmentsDlg(QWidget* parent, MefAttachmentsPageSet& pages);
    int RunWithPage(const std::string& page);
    MefAttachmentsBrowser* Browser() { return static_cast<MefAttachmentsBrowser*>(GetBrowser()); }

    // Only the page set's own pages load in the dialog.
    int OnBeforeNavigate(const std::string& address, int frame) override;

protected:
    CTaxBrowser* CreateBrowser() override;

private:
    MefAttachmentsPageSet& pages_;
};

class MefAttachmentsPageSet {
public:
    // documents: may be null (no documents offered); open: how a viewed copy
    // is shown (the desktop's program for PDF files when empty).
    MefAttachmentsPageSet(std::unique_ptr<MefAttachments::MefDesktopAttachmentsMgr> manager,
                          const MefAttachments::IDocumentSource* documents,
                          std::function<void(const std::string&)> open = {});
    // The manager goes first (it brings the modules' lists in line), then the
    // viewed copies and the page files.
    ~MefAttachmentsPageSet();
    MefAttachmentsPageSet(const MefAttachmentsPageSet&) = delete;
    MefAttachmentsPageSet& operator=(const MefAttachmentsPageSet&) = delete;

    // Writes the style sheet, the steps and the first data frame; the main
    // page's text.
    std::string BuildPages();
    // BuildPages, then the dialog over parent until it is closed.
    void Show(QWidget* parent);

    // One post of the page: the data frame rewritten with the answer.
    void OnPost(const MefAttachments::PostedFields& posted);
    // True for an address of one of the set's pages.
    bool IsOwnPage(const std::string& address) const;

    MefAttachments::MefDesktopAttachmentsMgr& Manager() { return *manager_; }
    const std::string& DataFrameText() const { return dataFrame_.GetText(); }
    // The private folder of the viewed copies; empty until one was viewed.
    const std::string& ViewFolder() const { return viewFolder_; }

private:
    void WriteStep(Html::HtmlPageFile& file, int body, const char* pageId, const char* name);
    std::string MakeViewFolder();

    std::unique_ptr<MefAttachments::MefDesktopAttachmentsMgr> manager_;
    std::unique_ptr<MefAttachments::PageProtocol> protocol_;
    std::function<void(const std::string&)> open_;
    std::string viewFolder_;
    Html::HtmlPageFile styles_;
    Html::HtmlPageFile step1_;
    Html::HtmlPageFile step2_;
    Html::HtmlPageFile step2b_;
    Html::HtmlPageFile dataFrame_;
};
