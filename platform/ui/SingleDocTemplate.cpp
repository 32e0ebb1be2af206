// New and Open for the one document, its frame and its first view.
#include "platform/ui/SingleDocTemplate.h"

#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {

void ReportCreateFailure()
{
    const Application* app = Application::Instance();
    MessageBox("Failed to create empty document.", app ? app->GetAppName() : std::string(),
               MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

SingleDocTemplate::SingleDocTemplate(DocStrings strings, DocumentFactory makeDocument, FrameFactory makeFrame,
                                     ViewFactory makeView)
    : strings_(std::move(strings)),
      makeDocument_(std::move(makeDocument)),
      makeFrame_(std::move(makeFrame)),
      makeView_(std::move(makeView))
{
}

SingleDocTemplate::~SingleDocTemplate()
{
    // The frame's views leave the document as they go.
    delete frame_.data();
    document_.reset();
}

FrameWindow* SingleDocTemplate::GetFrame() const
{
    FrameWindow* frame = frame_;
    return frame && !frame->IsBeingDestroyed() ? frame : nullptr;
}

Document* SingleDocTemplate::OpenDocumentFile(const std::optional<std::string>& path, bool addToRecentList,
                                              bool makeVisible)
{
    cancelled_ = false;
    bool created = false;
    FrameWindow* frame = nullptr;
    if (document_) {
        if (!document_->SaveModified()) {
            cancelled_ = true;
            return nullptr;
        }
        frame = GetFrame();
    } else {
        document_ = CreateNewDocument();
        if (!document_) {
            ReportCreateFailure();
            return nullptr;
        }
        document_->SetDocTemplate(this);
        created = true;
    }

    bool frameCreated = false;
    if (!frame) {
        frame = CreateNewFrame(*document_);
        if (!frame) {
            ReportCreateFailure();
            if (created) document_.reset();
            return nullptr;
        }
        frame_ = frame;
        frameCreated = true;
    }

    Document& document = *document_;
    if (!path) {
        SetDefaultTitle(document);
        if (!document.OnNewDocument()) {
            if (created) {
                DropFrame(frame);
                document_.reset();
            }
            return nullptr;
        }
    } else {
        const bool wasModified = document.IsModified();
        document.SetModifiedFlag(false);
        if (!document.OnOpenDocument(*path)) {
            if (created) {
                DropFrame(frame);
                document_.reset();
            } else if (!document.IsModified()) {
                // The document was not touched: it stays as it was.
                document.SetModifiedFlag(wasModified);
            } else {
                // The failed open emptied it: it becomes a new document.
                SetDefaultTitle(document);
                document.OnNewDocument();
            }
            return nullptr;
        }
        document.SetPathName(*path, addToRecentList);
    }

    Application* app = Application::Instance();
    if (frameCreated && app && !app->GetMainWnd()) app->SetMainWnd(frame);
    InitialUpdateFrame(*frame, document, makeVisible);
    return &document;
}

bool SingleDocTemplate::SaveAllModified()
{
    return !document_ || document_->SaveModified();
}

void SingleDocTemplate::CloseAllDocuments(bool)
{
    if (!document_) return;
    document_->OnCloseDocument();
    document_.reset();
}

void SingleDocTemplate::SetDefaultTitle(Document& document)
{
    document.SetTitle(strings_.docName.empty() ? "Untitled" : strings_.docName);
}

std::unique_ptr<Document> SingleDocTemplate::CreateNewDocument()
{
    return makeDocument_ ? makeDocument_() : nullptr;
}

FrameWindow* SingleDocTemplate::CreateNewFrame(Document& document)
{
    FrameWindow* frame = makeFrame_ ? makeFrame_() : nullptr;
    if (!frame) return nullptr;
    CreateContext context{makeView_, &document, this};
    if (!frame->LoadFrame(&context)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void SingleDocTemplate::InitialUpdateFrame(FrameWindow& frame, Document& document, bool makeVisible)
{
    frame.InitialUpdateFrame(&document, makeVisible);
}

void SingleDocTemplate::DropFrame(FrameWindow* frame)
{
    if (!frame) return;
    frame->DestroyWindow();
    if (frame_ == frame) frame_ = nullptr;
}

}  // namespace platform::ui
