// The framework's document logic: naming, saving with the save-as question, view bookkeeping.
#include "platform/ui/Document.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {

constexpr std::size_t kMaxFileNameLength = 255;

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::string DefaultExtension(const SingleDocTemplate* docTemplate)
{
    if (!docTemplate) return {};
    std::string extension = docTemplate->GetDocStrings().filterExt;
    if (!extension.empty() && extension.front() != '.') extension.insert(0, 1, '.');
    return extension;
}

}  // namespace

Document::Document() = default;

Document::~Document()
{
    for (View* view : views_) view->document_ = nullptr;
}

void Document::SetTitle(const std::string& title)
{
    title_ = title;
    for (View* view : views_)
        if (FrameWindow* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(true);
}

void Document::SetPathName(const std::string& path, bool addToRecentList)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    pathName_ = ec ? path : full.lexically_normal().string();
    SetTitle(FileNameOf(pathName_));
    if (addToRecentList)
        if (Application* app = Application::Instance()) app->AddToRecentFileList(pathName_);
}

bool Document::OnNewDocument()
{
    DeleteContents();
    pathName_.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const std::string&)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const std::string&)
{
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument()
{
    // The frames go first; they still see the document while they go.
    const std::vector<View*> views = views_;
    for (View* view : views) {
        if (std::find(views_.begin(), views_.end(), view) == views_.end()) continue;
        FrameWindow* frame = view->GetParentFrame();
        if (frame && !frame->IsBeingDestroyed())
            frame->DestroyWindow();
        else
            RemoveView(view);
    }
    while (!views_.empty()) RemoveView(views_.front());
    DeleteContents();
}

bool Document::SaveModified()
{
    if (!IsModified()) return true;
    std::string name = pathName_.empty() ? title_ : FileNameOf(pathName_);
    if (name.empty()) name = "Untitled";
    const Application* app = Application::Instance();
    const std::string caption = app ? app->GetAppName() : std::string();
    switch (MessageBox("Save changes to " + name + "?", caption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL: return false;
    case IDYES: return DoFileSave();
    default: return true;
    }
}

bool Document::DoSave(const std::string& path, bool replace)
{
    std::string newName = path;
    if (newName.empty()) {
        newName = pathName_;
        if (replace && newName.empty()) {
            newName = title_;
            const std::size_t bad = newName.find_first_of(":/\\");
            if (bad != std::string::npos) newName.erase(bad);
            if (newName.size() > kMaxFileNameLength) newName.erase(kMaxFileNameLength);
            newName += DefaultExtension(template_);
        }
        const std::string title = replace ? "Save As" : "Save Copy As";
        if (Application* app = Application::Instance()) {
            if (!app->DoPromptFileName(newName, title, false)) return false;
        } else {
            FileDialogRequest request;
            request.open = false;
            request.title = title;
            request.fileName = newName;
            const std::vector<std::string> chosen = ChooseFiles(request);
            if (chosen.empty() || chosen.front().empty()) return false;
            newName = chosen.front();
        }
    }
    // A failed save keeps what was there: the old file is not removed (the
    // user may have chosen to replace a file of value).
    if (!OnSaveDocument(newName)) return false;
    if (replace) SetPathName(newName);
    return true;
}

bool Document::DoFileSave()
{
    if (pathName_.empty()) return DoSave({});
    const std::optional<bool> readOnly = IsReadOnly(pathName_);
    if (!readOnly || *readOnly) return DoSave({});
    return DoSave(pathName_);
}

bool Document::CanCloseFrame(FrameWindow*)
{
    return SaveModified();
}

void Document::UpdateAllViews(View* sender, std::intptr_t hint)
{
    const std::vector<View*> views = views_;
    for (View* view : views) {
        if (view == sender) continue;
        if (std::find(views_.begin(), views_.end(), view) == views_.end()) continue;
        view->OnUpdate(sender, hint);
    }
}

void Document::AddView(View* view)
{
    if (!view || view->document_ == this) return;
    if (view->document_) view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
    OnChangedViewList();
}

void Document::RemoveView(View* view)
{
    auto found = std::find(views_.begin(), views_.end(), view);
    if (found == views_.end()) return;
    views_.erase(found);
    view->document_ = nullptr;
    OnChangedViewList();
}

void Document::OnFileSave()
{
    DoFileSave();
}

void Document::OnFileSaveAs()
{
    DoSave({});
}

void Document::OnFileClose()
{
    if (!SaveModified()) return;
    OnCloseDocument();
}

const MessageMap& Document::GetMessageMap() const
{
    static const MessageMap map = MessageMapBuilder<Document>(CmdTarget::GetMessageMap())
                                      .ON_COMMAND(ID_FILE_SAVE, &Document::OnFileSave)
                                      .ON_COMMAND(ID_FILE_SAVE_AS, &Document::OnFileSaveAs)
                                      .ON_COMMAND(ID_FILE_CLOSE, &Document::OnFileClose)
                                      .Build();
    return map;
}

}  // namespace platform::ui
