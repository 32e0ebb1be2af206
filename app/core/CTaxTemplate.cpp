/*
 * Runs the framework's open and settles what the user sees afterwards. When no document comes
 * back, the CTaxDoc still in the template tells how far the failed open got, and that picks
 * between leaving things alone, resuming the last place and starting a new return. When one does
 * come back, its path is matched to its store before the return is shown.
 */
#include "app/core/CTaxTemplate.h"

#include "document/taxdoc/CTaxDoc.h"
#include "foundation/log/ILogger.h"
#include "platform/ui/Document.h"
#include "store/desktopdata/DesktopDataManager.h"

CTaxTemplate::CTaxTemplate(const TaxApp::RoleContext& parts, DocStrings strings, DocumentFactory makeDocument,
                           FrameFactory makeFrame, ViewFactory makeView)
    : SingleDocTemplate(std::move(strings), std::move(makeDocument), std::move(makeFrame), std::move(makeView)),
      openReturn(parts.openReturn),
      roles(parts.roles)
{
}

platform::ui::Document* CTaxTemplate::OpenDocumentFile(const std::optional<std::string>& path, bool addToRecentList,
                                                       bool makeVisible)
{
    // Read before the base call, since afterwards a document just made could not be told from one
    // reused.
    const bool existed = GetDocument() != nullptr;
    platform::ui::Document* document = SingleDocTemplate::OpenDocumentFile(path, addToRecentList, makeVisible);
    if (!document) {
        // Only a failed, uncancelled open of a named file over an existing document goes on to the
        // recovery below.
        if (!existed || WasCancelled() || !path) return nullptr;
        auto* taxDoc = dynamic_cast<CTaxDoc*>(GetDocument());
        if (taxDoc && taxDoc->LastFailedOpen() == CTaxDoc::FailedOpen::Kept) return nullptr;
        if (taxDoc && taxDoc->LastFailedOpen() == CTaxDoc::FailedOpen::KeptReloaded) {
            // The same return over modules loaded again: back to its last place.
            if (!roles.Views().IsClientManagerActive()) roles.History().ResumeLastPlace();
            return nullptr;
        }
        if (taxDoc) {
            SetDefaultTitle(*taxDoc);
            // A failure here is only logged: the modified mark is still cleared and the failed
            // open still shown.
            if (!taxDoc->OnNewDocument()) Tax::Log(2, "CTaxTemplate::OpenDocumentFile could not start a new return");
            openReturn.SetModified(false);
        }
        openReturn.ShowFailedOpen();
        return nullptr;
    }
    // The open return's store knows the file by its own path.
    if (auto* taxDoc = dynamic_cast<CTaxDoc*>(document); taxDoc && path && taxDoc->GetReturnStore()) {
        const std::string opened = taxDoc->GetReturnStore()->GetPath().c_str();
        if (!opened.empty() && opened != taxDoc->GetPathName()) taxDoc->SetPathName(opened, addToRecentList);
    }
    // The user's New is a client's new return in the preparer edition.
    if (!path && existed) roles.Prep().PrepNewReturn();
    openReturn.ShowReturn(!path, existed);
    return document;
}
