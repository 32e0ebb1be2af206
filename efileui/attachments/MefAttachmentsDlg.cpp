/*
 * Shows the attachment manager as HTML pages in a browser dialog and answers what the user posts
 * there. MefAttachmentsPageSet::Show writes the pages to temporary files and runs
 * MefAttachmentsDlg modally; a post goes from the browser to OnPost, where the protocol object
 * handles it and its answer replaces dataFrame.htm. DocumentManagerSource lists and reads the
 * return's own documents. The dialog holds a reference to the page set, which therefore has to
 * outlive it and owns the manager, the protocol and the folder of viewed copies.
 */
#include "efileui/attachments/MefAttachmentsDlg.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "attachments/manager/DocumentManager.h"
#include "efileui/attachments/PageResourceIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/PageFile.h"
#include "html/browser/SharedPageIds.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

using MefAttachments::PageIds::kMainPage;
using MefAttachments::PageIds::kStepBodyAdd;
using MefAttachments::PageIds::kFooter;
using MefAttachments::PageIds::kHeader;
using MefAttachments::PageIds::kStepBodyList;
using MefAttachments::PageIds::kStyles;
using MefAttachments::PageIds::kPageScript;
using MefAttachments::PageIds::kStepBodyAddRequired;

using Html::SharedPageIds::kFormUtilitiesScript;
using Html::SharedPageIds::kLoadingOverlayScript;
using Html::SharedPageIds::kScriptLibrary;

// These have to match the names BuildPages writes: a page added there but not here would be
// refused by OnBeforeNavigate.
constexpr const char* kOwnNames[] = {"attachment-manager.css", "attachment-manager-step-1.htm",
                                     "attachment-manager-step-2.htm", "attachment-manager-step-2b.htm",
                                     "dataFrame.htm"};

}  // namespace

// ----- the return's documents -----

std::vector<MefAttachments::SourceDocument> DocumentManagerSource::Documents() const
{
    std::vector<MefAttachments::SourceDocument> documents;
    // There is no count to go by; the first empty key is taken as the end of the list.
    for (std::size_t n = 0;; ++n) {
        const std::string key = manager_.GetKeyAt(n);
        if (key.empty())
            break;
        documents.push_back({key, manager_.GetExtensionOf(key), manager_.GetTitle(key)});
    }
    return documents;
}

bool DocumentManagerSource::Read(const std::string& key, std::vector<unsigned char>& bytes) const
{
    Tax::DesktopDataManager* store = manager_.Store();
    // Only a document the manager lists: the posted key names nothing else.
    const std::vector<MefAttachments::SourceDocument> listed = Documents();
    const bool known = std::any_of(listed.begin(), listed.end(),
                                   [&](const MefAttachments::SourceDocument& document) { return document.key == key; });
    if (store == nullptr || !known)
        return false;
    // The area stays as it was found: loaded by someone else, or released.
    const bool wasLoaded = store->AreAttachmentsLoaded() != 0;
    if (!wasLoaded && !store->LoadAttachments())
        return false;
    unsigned char* data = nullptr;
    std::size_t size = 0;
    const bool read = store->GetAttachment(key, data, size) != 0;
    // The bytes are copied out because the buffer is the caller's to free. On a failed read the
    // caller's vector stays untouched, and free accepts the null pointer that data started with.
    if (read)
        bytes.assign(data, data + size);
    std::free(data);
    if (!wasLoaded)
        store->ClearAttachments();
    return read;
}

// ----- the browser and the dialog -----

MefAttachmentsDlg::MefAttachmentsDlg(QWidget* parent, MefAttachmentsPageSet& pages)
    : CTaxBrowserDlg(parent), pages_(pages)
{
    setObjectName(QStringLiteral("MefAttachmentsDlg"));
    m_bAttachmentManager = 1;
    SetMinTrackSize(600, 900);
}

CTaxBrowser* MefAttachmentsDlg::CreateBrowser()
{
    const auto toPages = [this](const HtmlBrowser::PostedFields& fields) {
        pages_.OnPost(HtmlBrowser::PlainPostedFields(fields));
    };
    return new PostingBrowser(*this, toPages, PostingBrowser::Delivery::AtOnce);
}

int MefAttachmentsDlg::RunWithPage(const std::string& page)
{
    // Set before DoModal, which returns only when the dialog has closed.
    m_strHtml = page;
    return DoModal();
}

int MefAttachmentsDlg::OnBeforeNavigate(const std::string& address, int /*frame*/)
{
    // 0 lets the navigation go on and 1 stops it. The frame number is ignored, so inner frames are
    // held to the same list as the main page.
    if (pages_.IsOwnPage(address))
        return 0;
    Tax::Log(2, ("MefAttachmentsDlg::OnBeforeNavigate refused " + address).c_str());
    return 1;
}

// ----- the page set -----

MefAttachmentsPageSet::MefAttachmentsPageSet(std::unique_ptr<MefAttachments::MefDesktopAttachmentsMgr> manager,
                                             const MefAttachments::IDocumentSource* documents,
                                             std::function<void(const std::string&)> open)
    : manager_(std::move(manager)), open_(std::move(open))
{
    MefAttachments::PageServices services;
    services.documents = documents;
    services.viewFolder = MakeViewFolder();
    // The callback captures this page set, so the set must stay in place while the protocol lives.
    // open_ is looked at on each call, with the platform's own opener as the fallback.
    services.open = [this](const std::string& path) {
        if (open_)
            open_(path);
        else
            platform::ShellOpen(path);
    };
    protocol_ = std::make_unique<MefAttachments::PageProtocol>(*manager_, std::move(services));
}

MefAttachmentsPageSet::~MefAttachmentsPageSet()
{
    // The protocol goes first because it was built on *manager_. The folder follows last, and a
    // failure to remove it is ignored so that the destructor does not throw over it.
    protocol_.reset();
    manager_.reset();
    if (!viewFolder_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(viewFolder_, error);
    }
}

std::string MefAttachmentsPageSet::MakeViewFolder()
{
    // Viewed copies live in a folder of their own inside the run's private
    // page folder, so they are the user's alone and go with the dialog.
    const std::string pages = Html::PageFile::Folder();
    if (pages.empty())
        return {};
    std::string pattern = pages + "attachments-XXXXXX";
    // mkdtemp replaces the six X in place, giving for example "attachments-a1B2c3", and creates
    // that folder for this user alone. viewFolder_ is set only after it succeeds, so the
    // destructor's remove_all never touches a folder that was not made here.
    if (::mkdtemp(pattern.data()) == nullptr) {
        Tax::Log(2, "MefAttachmentsPageSet could not make its folder for viewed attachments");
        return {};
    }
    viewFolder_ = pattern;
    return viewFolder_;
}

void MefAttachmentsPageSet::WriteStep(Html::HtmlPageFile& file, int body, const char* pageId, const char* name)
{
    file.Clear();
    file.LoadFromResource(kHeader);
    file.InsertScriptResource(kScriptLibrary);
    file.LoadFromResource(body);
    file.LoadFromResource(kFooter);
    // Replaced only after header, body and footer are loaded, so the mark is filled in whichever
    // part holds it.
    file.ReplaceNoCase("<%= PageID %>", pageId);
    file.PrepareTemplate();
    file.WriteToTempFile(name);
}

std::string MefAttachmentsPageSet::BuildPages()
{
    styles_.Clear();
    styles_.LoadFromResource(kStyles);
    styles_.PrepareTemplate();
    styles_.WriteToTempFile("attachment-manager.css");
    WriteStep(step1_, kStepBodyList, "step-1", "attachment-manager-step-1.htm");
    WriteStep(step2_, kStepBodyAdd, "step-2", "attachment-manager-step-2.htm");
    WriteStep(step2b_, kStepBodyAddRequired, "step-2b", "attachment-manager-step-2b.htm");
    dataFrame_.Clear();
    dataFrame_.Append(protocol_->RenderInitialPage());
    dataFrame_.WriteToTempFile("dataFrame.htm");

    Html::HtmlPageFile page;
    page.LoadFromResource(kMainPage);
    for (int script : {kFormUtilitiesScript, kPageScript, kLoadingOverlayScript})
        page.InsertScriptResource(script);
    page.ReplaceNoCase(".asp", ".htm");
    page.ReplaceNoCase("<html xmlns", "<html class=desktop xmlns");
    // The longer form has to go first: "a.htm?t=<%=Timer()%>" becomes "a.htm", while the shorter
    // one alone would leave "a.htm?". The second call then catches a mark that follows another
    // parameter, as in "a.htm?b=1&t=<%=Timer()%>".
    page.ReplaceNoCase("?t=<%=Timer()%>", "");
    page.ReplaceNoCase("t=<%=Timer()%>", "");
    page.ReplaceNoCase("<%=cTaxYear%>", "2016");
    page.SetIframeSource("dataFrame", "dataFrame.htm");
    page.PrepareTemplate();
    return page.GetText();
}

void MefAttachmentsPageSet::Show(QWidget* parent)
{
    const std::string page = BuildPages();
    MefAttachmentsDlg dialog(parent, *this);
    dialog.RunWithPage(page);
}

void MefAttachmentsPageSet::OnPost(const MefAttachments::PostedFields& posted)
{
    const std::string reply = protocol_->HandleRequest(posted);
    // The answer is written under the name BuildPages gave the main page's iframe, so the frame
    // shows it at its next load.
    dataFrame_.Clear();
    dataFrame_.Append(reply);
    dataFrame_.WriteToTempFile("dataFrame.htm");
}

bool MefAttachmentsPageSet::IsOwnPage(const std::string& address) const
{
    if (address == "about:blank")
        return true;
    // The added slash makes the match end with the origin, so a longer host name that merely
    // begins the same way is not taken for the program's own.
    const std::string origin = HtmlBrowser::ProgramOrigin() + "/";
    if (address.rfind(origin, 0) != 0)
        return false;
    std::string name = address.substr(origin.size());
    // Query and fragment are cut before comparing: "dataFrame.htm?x=1#top" counts as
    // "dataFrame.htm". A name inside a subfolder keeps its folder part and matches nothing.
    name = name.substr(0, name.find_first_of("?#"));
    return std::any_of(std::begin(kOwnNames), std::end(kOwnNames),
                       [&](const char* own) { return StrEqualNoCase(name, own); });
}
