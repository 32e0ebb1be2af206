// Ties the one document to its frame and first view; New and Open go through it.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace platform::ui {

class Document;
class FrameWindow;
class View;

// Owns the one document; makes it, the frame (which becomes the main window
// when there is none) and the frame's first view on the first New or Open,
// and reuses them afterwards.
class SingleDocTemplate {
public:
    struct DocStrings {
        std::string docName;     // title of a new document ("Untitled" when empty)
        std::string filterName;  // picker description ("Return Files (*.qa6)")
        std::string filterExt;   // default extension (".qa6")
    };
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using FrameFactory = std::function<FrameWindow*()>;  // a new top-level frame, not yet created
    using ViewFactory = std::function<View*(QWidget* parent)>;

    SingleDocTemplate(DocStrings strings, DocumentFactory makeDocument, FrameFactory makeFrame, ViewFactory makeView);
    virtual ~SingleDocTemplate();
    SingleDocTemplate(const SingleDocTemplate&) = delete;
    SingleDocTemplate& operator=(const SingleDocTemplate&) = delete;

    // New (no path) or Open. An existing document is asked to save its
    // changes first (refusing gives null and WasCancelled()). A failed open
    // leaves an untouched document as it was (with its modified mark) and
    // turns a document the failed open emptied into a new one; a document
    // and frame made for the attempt are dropped. On success the document
    // takes the path (and, with `addToRecentList`, the recent-file list has
    // it) and the frame is updated and, with `makeVisible`, shown.
    virtual Document* OpenDocumentFile(const std::optional<std::string>& path, bool addToRecentList = true,
                                       bool makeVisible = true);

    Document* GetDocument() const { return document_.get(); }
    FrameWindow* GetFrame() const;
    const DocStrings& GetDocStrings() const { return strings_; }

    virtual bool SaveAllModified();
    // Closes the document (its frame is destroyed) and drops it.
    virtual void CloseAllDocuments(bool endSession);
    virtual void SetDefaultTitle(Document& document);

    // True when the last OpenDocumentFile stopped at the save question.
    bool WasCancelled() const { return cancelled_; }
    void ClearCancelled() { cancelled_ = false; }

    // Makes views of the template's view class (a frame's next first pane).
    const ViewFactory& GetViewFactory() const { return makeView_; }

protected:
    virtual std::unique_ptr<Document> CreateNewDocument();
    // Makes and creates a frame showing `document`; null (frame gone) on failure.
    virtual FrameWindow* CreateNewFrame(Document& document);
    virtual void InitialUpdateFrame(FrameWindow& frame, Document& document, bool makeVisible);

private:
    void DropFrame(FrameWindow* frame);

    DocStrings strings_;
    DocumentFactory makeDocument_;
    FrameFactory makeFrame_;
    ViewFactory makeView_;
    std::unique_ptr<Document> document_;
    QPointer<FrameWindow> frame_;
    bool cancelled_ = false;
};

}  // namespace platform::ui
