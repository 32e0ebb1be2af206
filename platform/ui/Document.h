// The data one window shows: path, title, modified mark, its views, and the framework's new/open/save logic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/CmdTarget.h"

namespace platform::ui {

class FrameWindow;
class SingleDocTemplate;
class View;

// Derived documents load and store their data in OnNewDocument,
// OnOpenDocument and OnSaveDocument; the framework decides when and asks the
// user for names and for leave to drop changes. Its table handles
// ID_FILE_SAVE, ID_FILE_SAVE_AS and ID_FILE_CLOSE.
class Document : public CmdTarget {
public:
    Document();
    ~Document() override;

    const std::string& GetTitle() const { return title_; }
    // Also re-titles the frames showing the document.
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return pathName_; }
    // Takes `path` (made absolute) as the document's file; the title becomes
    // its file name. With `addToRecentList` the application's recent-file
    // list gets it.
    virtual void SetPathName(const std::string& path, bool addToRecentList = true);
    void ClearPathName() { pathName_.clear(); }

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    // Empties the document for a new one: DeleteContents, no path, not
    // modified. False when the document could not be made.
    virtual bool OnNewDocument();
    // Default: DeleteContents and not modified; a derived document reads
    // `path` and answers false (having told the user) when it could not.
    virtual bool OnOpenDocument(const std::string& path);
    // Default: not modified; a derived document writes `path` and answers
    // false (having told the user) when it could not. It must not damage
    // an existing file when it fails.
    virtual bool OnSaveDocument(const std::string& path);
    // Destroys the frames showing the document, then DeleteContents.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}

    // When the document is modified, asks "Save changes to <name>?" (Yes /
    // No / Cancel); Yes saves. False on Cancel or a failed save.
    virtual bool SaveModified();
    // Saves to `path`; an empty path asks for a name through the file picker
    // (proposing the path, or with `replace` the title plus the template's
    // extension). With `replace` the document takes the new name. A failed
    // save leaves the file that was there, the name and the modified mark as
    // they were. False when cancelled or failed.
    virtual bool DoSave(const std::string& path, bool replace = true);
    // Save: to its own file, unless it has none or that file cannot be
    // written (missing or read-only), in which case it asks for a name.
    virtual bool DoFileSave();
    // Whether the frame may close; default SaveModified.
    virtual bool CanCloseFrame(FrameWindow* frame);

    // Tells every view but `sender` (null for all) of a change.
    void UpdateAllViews(View* sender, std::intptr_t hint = 0);
    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& GetViews() const { return views_; }
    virtual void OnChangedViewList() {}

    SingleDocTemplate* GetDocTemplate() const { return template_; }
    void SetDocTemplate(SingleDocTemplate* docTemplate) { template_ = docTemplate; }

    const MessageMap& GetMessageMap() const override;

protected:
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();

private:
    std::string title_;
    std::string pathName_;
    bool modified_ = false;
    std::vector<View*> views_;
    SingleDocTemplate* template_ = nullptr;
};

}  // namespace platform::ui
