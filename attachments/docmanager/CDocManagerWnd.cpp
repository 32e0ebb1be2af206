/*
 * Shows clients and their attachments in a tree beside a browser pane that displays the chosen
 * one. Showing the window starts RefreshClients, whose worker leaves the rows in a mailbox and
 * posts a message; OnDisplayClients then fills model_ and redraws the tree from it. Tree rows and
 * model entries are matched by index, so a change to the model must be followed by SyncFolder or
 * RebuildTree. OnShowAttachment gets a temporary file through RunClientReturn and passes it to
 * ShowFile. currentItem_ and currentTempPath_ together record what was last shown, for redisplay,
 * zoom and opening outside the pane.
 */
#include "attachments/docmanager/CDocManagerWnd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "attachments/docmanager/ClientReturns.h"
#include "attachments/docmanager/ViewerFolders.h"
#include "attachments/manager/DocumentManager.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/CTaxBrowser.h"
#include "platform/core/Prompt.h"
#include "platform/ui/MenuResources.h"

using Attachments::AttachmentItem;
using Attachments::ClientAction;
using Attachments::ClientReturnOutcome;
using Attachments::DocTreeModel;
using Attachments::ItemKind;

namespace {

constexpr const char* kCaption = "Document Manager";

}  // namespace

// The client list a worker loaded, for the window to take on the
// user-interface thread; the last load wins.
struct CDocManagerWnd::Mailbox {
    // Guards rows, which the worker thread writes and the user-interface thread reads.
    std::mutex lock;
    std::vector<Attachments::ClientRow> rows;
};

namespace {

QIcon StandardIcon(int image)
{
    QStyle* style = QApplication::style();
    // Folders with and without documents share a picture, and an image number not listed here gets
    // the plain file icon.
    switch (image) {
    case Attachments::kImageOpenFolder:
    case Attachments::kImageOpenFolderWithDocument: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case Attachments::kImageClosedFolder:
    case Attachments::kImageClosedFolderWithDocument:
    case Attachments::kImageFolderWithDocument: return style->standardIcon(QStyle::SP_DirClosedIcon);
    case Attachments::kImagePdf: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case Attachments::kImagePicture: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}

// The item's picture, and another while it is selected.
QIcon TreeIcon(int image, int selectedImage)
{
    constexpr int kSize = 16;
    QIcon icon;
    icon.addPixmap(StandardIcon(image).pixmap(kSize), QIcon::Normal);
    icon.addPixmap(StandardIcon(selectedImage).pixmap(kSize), QIcon::Selected);
    return icon;
}

void SetNode(QTreeWidgetItem& item, const DocTreeModel::Node& node)
{
    item.setText(0, QString::fromStdString(node.text));
    // The number leads back to the attachment in the model; under a folder, 0 marks the "New
    // Attachment" row, which BuildContextMenu relies on.
    item.setData(0, CDocManagerWnd::kDataRole, QVariant::fromValue<qulonglong>(node.data));
    item.setData(0, CDocManagerWnd::kImageRole, node.image);
    item.setData(0, CDocManagerWnd::kSelectedImageRole, node.selectedImage);
    item.setIcon(0, TreeIcon(node.image, node.selectedImage));
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Failures are passed over on purpose: the error_code form does not throw, and an empty path means
// there is nothing to remove.
void RemoveFile(const std::string& path)
{
    std::error_code error;
    if (!path.empty())
        std::filesystem::remove(path, error);
}

}  // namespace

// A null practice is replaced by Attachments::ClientReturns(), so the other methods use practice_
// without checking it.
CDocManagerWnd::CDocManagerWnd(QWidget* parent, std::shared_ptr<Attachments::IClientReturns> practice)
    : QWidget(parent),
      platform::ui::Window(this),
      practice_(practice ? std::move(practice) : Attachments::ClientReturns()),
      mailbox_(std::make_shared<Mailbox>())
{
    setObjectName(QString::fromLatin1(kCaption));
    SetDlgCtrlID(kControlId);
    online_ = practice_->IsOnline();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("DocManagerTree"));
    tree_->setHeaderHidden(true);
    tree_->setFixedWidth(kTreeWidth);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->installEventFilter(this);
    layout->addWidget(tree_);

    pane_ = new CTaxBrowser();
    pane_->setObjectName(QStringLiteral("Document Viewer"));
    pane_->EnablePdfViewer(true);
    pane_->Create(this, kPaneId);
    layout->addWidget(pane_, 1);
    pane_->LoadHTML(Attachments::WelcomePage());

    // The viewer's copies of this window's clients, one private folder each,
    // all inside one private folder that goes with the window.
    // (Those of a program that ended without removing its own go at the
    // next start.)
    std::string temp;
    Misc::GetTempDirectory(temp);
    rootFolder_ = Attachments::MakeViewerFolder(temp);

    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { OnClickTree(item); });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnExpanding(item); });
    // While the tree is being rebuilt its selection changes are held back; RefreshClients and
    // OnDisplayClients emit stateChanged themselves once the state is consistent.
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!rebuilding_)
            emit stateChanged();
    });
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) { OnContextMenu(point); });
}

CDocManagerWnd::~CDocManagerWnd()
{
    viewFile_.Release();
    if (!rootFolder_.empty()) {
        // With an error code a folder that cannot be removed does not throw out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(rootFolder_, error);
    }
}

// Gives a client the folder numbered by its place in clientFolders_, adding the key on first use.
// The first client gets "c0/", the second "c1/", and asking again for the first gives "c0/" again.
// The result is empty when there is no root folder or the folder cannot be made.
std::string CDocManagerWnd::ClientFolder(const std::string& clientKey)
{
    if (rootFolder_.empty())
        return {};
    std::size_t index = 0;
    while (index < clientFolders_.size() && clientFolders_[index] != clientKey)
        ++index;
    if (index == clientFolders_.size())
        clientFolders_.push_back(clientKey);
    // Two clients' files of one name never meet.
    const std::string folder = rootFolder_ + "c" + std::to_string(index) + "/";
    // An existing folder is the normal case from a client's second attachment on. Mode 0700 keeps
    // other users of the machine out.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return folder;
}

void CDocManagerWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; those do not reload the client list.
    if (!event->spontaneous())
        RefreshClients();
}

void CDocManagerWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only a picture's layout depends on the pane's width. Mode 0 goes back to fitting, so
    // resizing also ends a zoom.
    if (!currentTempPath_.empty() && !currentItem_.empty() && MiscDesktop::IsImageFile(currentTempPath_))
        OnShowAttachment(0, true);
}

bool CDocManagerWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true uses the key up, so the tree does not also act on it.
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnOpenOrExpand();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteSelectedAttachment();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

platform::ui::LRESULT CDocManagerWnd::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                                 platform::ui::LPARAM lParam)
{
    switch (message) {
    // wParam carries the display mode; lParam 1 shows the current item again, any other value
    // takes the one selected in the tree.
    case WindowMessage::DocManagerShowAttachment: OnShowAttachment(static_cast<int>(wParam), lParam == 1); return 1;
    case WindowMessage::DocManagerDisplayClients: OnDisplayClients(); return 1;
    case WindowMessage::PageLoaded: return 1;
    case WindowMessage::BeforeNavigate: {
        // The message carries a pointer to the caller's string, so it has to be sent and not
        // posted: the string must still exist here. The answer 1 means the link was dealt with
        // here.
        const auto* url = reinterpret_cast<const std::string*>(wParam);
        return url && OnBeforeNavigate(*url) ? 1 : 0;
    }
    default: return Window::WindowProc(message, wParam, lParam);
    }
}

void CDocManagerWnd::RefreshClients()
{
    online_ = practice_->IsOnline();
    rebuilding_ = true;
    tree_->clear();
    rebuilding_ = false;
    model_.Clear();
    // Nothing is selected until the clients are shown.
    emit stateChanged();
    // The worker holds the practice and the mailbox alive; the window may go
    // before it is done, and the handle then drops its message.
    std::thread([practice = practice_, mailbox = mailbox_, handle = Handle()] {
        std::vector<Attachments::ClientRow> rows = practice->ListClients();
        {
            // The lock is released before the message is posted, so the window need not wait for
            // this worker to take the rows.
            const std::lock_guard<std::mutex> lock(mailbox->lock);
            mailbox->rows = std::move(rows);
        }
        platform::ui::PostMessage(handle, WindowMessage::DocManagerDisplayClients);
    }).detach();
}

void CDocManagerWnd::OnDisplayClients()
{
    std::vector<Attachments::ClientRow> rows;
    {
        const std::lock_guard<std::mutex> lock(mailbox_->lock);
        // Copied, not moved: after two quick refreshes both messages may find the same last load,
        // and the second must not meet an empty list.
        rows = mailbox_->rows;
    }
    model_.Clear();
    {
        // Online, a folder's list is read when it is opened.
        const std::shared_ptr<void> masterData = online_ ? nullptr : practice_->HoldMasterDataForReading();
        for (const Attachments::ClientRow& row : rows) {
            // A client whose list cannot be read still gets its folder, only without attachments.
            std::vector<Tax::ClientAttachmentRec> list;
            if (!online_ && !practice_->GetAttachmentList(row.key, list))
                list.clear();
            model_.AddClient(row.key, row.text, list);
        }
    }
    RebuildTree();
    // The first client is selected if nothing has been shown yet, otherwise the item shown before
    // the reload. If that item is no longer in the model, no selection is made.
    if (!model_.Folders().empty()) {
        if (currentItem_.empty())
            Select({0, std::nullopt});
        else if (const auto position = model_.FindItem(currentItem_))
            Select(*position);
    }
    emit stateChanged();
    emit clientsDisplayed();
}

void CDocManagerWnd::RebuildTree()
{
    rebuilding_ = true;
    tree_->clear();
    for (std::size_t i = 0; i < model_.Folders().size(); ++i) {
        // Constructing the item with the tree as parent appends it, so it gets index i, by which
        // SyncFolder then looks it up.
        auto* item = new QTreeWidgetItem(tree_);
        Q_UNUSED(item);
        SyncFolder(i);
    }
    rebuilding_ = false;
}

void CDocManagerWnd::SyncFolder(std::size_t folder)
{
    QTreeWidgetItem* item = tree_->topLevelItem(static_cast<int>(folder));
    if (!item)
        return;
    const DocTreeModel::Folder& source = model_.Folders()[folder];
    // RebuildTree calls this with the flag already set, so the old value is put back instead of
    // false; otherwise signals would come through after the first folder.
    const bool wasRebuilding = rebuilding_;
    rebuilding_ = true;
    SetNode(*item, source.node);
    qDeleteAll(item->takeChildren());
    for (const DocTreeModel::Node& child : source.children)
        SetNode(*new QTreeWidgetItem(item), child);
    rebuilding_ = wasRebuilding;
}

void CDocManagerWnd::OnExpanding(QTreeWidgetItem* item)
{
    // Offline the lists were already read by OnDisplayClients, and rows below a folder have no
    // list of their own.
    if (!online_ || item->parent())
        return;
    const int index = tree_->indexOfTopLevelItem(item);
    if (index < 0)
        return;
    const auto folder = static_cast<std::size_t>(index);
    const std::string key = model_.ClientKeyOf(folder);
    // Starting the folder over makes each opening show the list as it is now. If the read below
    // fails, the folder stays in this reset state.
    model_.ResetFolder(folder);
    std::vector<Tax::ClientAttachmentRec> list;
    // Entries lacking a name, file name or extension are left out.
    if (practice_->GetAttachmentList(key, list))
        for (const Tax::ClientAttachmentRec& entry : list)
            if (!entry.Name.empty() && !entry.FileName.empty() && !entry.Extension.empty())
                model_.InsertAttachment(folder, {entry.Name, entry.FileName, entry.Extension, key});
    SyncFolder(folder);
}

// Turns the selected row into indexes of the model: the second row in the third folder gives
// folder 2, child 1, and a folder itself has no child index.
std::optional<DocTreeModel::Position> CDocManagerWnd::SelectedPosition() const
{
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    QTreeWidgetItem* item = selected.front();
    if (QTreeWidgetItem* parent = item->parent())
        return DocTreeModel::Position{static_cast<std::size_t>(tree_->indexOfTopLevelItem(parent)),
                                      static_cast<std::size_t>(parent->indexOfChild(item))};
    return DocTreeModel::Position{static_cast<std::size_t>(tree_->indexOfTopLevelItem(item)), std::nullopt};
}

// Qt returns null for an index out of range, so a position that no longer exists gives null.
QTreeWidgetItem* CDocManagerWnd::ItemAt(const DocTreeModel::Position& position) const
{
    QTreeWidgetItem* folder = tree_->topLevelItem(static_cast<int>(position.folder));
    if (!folder || !position.child)
        return folder;
    return folder->child(static_cast<int>(*position.child));
}

void CDocManagerWnd::Select(const DocTreeModel::Position& position)
{
    // Selecting only updates the state of the commands; an attachment is shown by a click, Enter
    // or a direct call of OnShowAttachment.
    if (QTreeWidgetItem* item = ItemAt(position)) {
        tree_->setCurrentItem(item);
        if (item->parent())
            item->parent()->setExpanded(true);
    }
}

std::string CDocManagerWnd::GetSelectedClientKey() const
{
    const auto position = SelectedPosition();
    return position ? model_.ClientKeyOf(position->folder) : std::string();
}

bool CDocManagerWnd::CanZoomIn() const
{
    // fitMode_ is a switch with two positions, so for a picture exactly one of zooming in and
    // zooming out is possible.
    return MiscDesktop::IsImageFile(currentTempPath_) && fitMode_;
}

bool CDocManagerWnd::CanZoomOut() const
{
    return MiscDesktop::IsImageFile(currentTempPath_) && !fitMode_;
}

bool CDocManagerWnd::CanAddOrPrint() const
{
    return SelectedPosition().has_value();
}

bool CDocManagerWnd::CanDeleteOrSaveAs() const
{
    // "New Attachment" is no attachment: deleting or saving it does nothing.
    const auto position = SelectedPosition();
    return position && position->child && model_.KindAt(*position) == ItemKind::Attachment;
}

void CDocManagerWnd::OnClickTree(QTreeWidgetItem* item)
{
    // Posted, so the attachment is loaded after the tree has finished handling the click.
    if (item && item->parent())
        PostMessage(WindowMessage::DocManagerShowAttachment, 0, 0);
}

QMenu* CDocManagerWnd::BuildContextMenu(QTreeWidgetItem* item)
{
    ItemKind kind = ItemKind::Folder;
    if (item && item->parent())
        kind = item->data(0, kDataRole).toULongLong() == 0 ? ItemKind::NewAttachment : ItemKind::Attachment;
    const Attachments::ContextMenuTexts texts = Attachments::ContextMenuFor(kind);
    auto* menu = new QMenu(this);
    const std::pair<int, const std::string*> commands[] = {{kOpenOrExpand, &texts.openOrExpand},
                                                            {kCollapseOrDelete, &texts.collapseOrDelete},
                                                            {kAddOrSaveAs, &texts.addOrSaveAs}};
    for (const auto& [command, text] : commands) {
        // Each item's own letter, for the keyboard.
        QAction* action =
            menu->addAction(QString::fromStdString(platform::ui::MenuResources::WithFreeMnemonic(*menu, *text)));
        action->setData(command);
        // Only the first two commands can be greyed; adding or saving stays available for every
        // kind of row.
        action->setEnabled(!(texts.firstTwoGreyed && command != kAddOrSaveAs));
        connect(action, &QAction::triggered, this, [this, command = command] { RunMenuCommand(command); });
    }
    return menu;
}

void CDocManagerWnd::OnContextMenu(const QPoint& point)
{
    QTreeWidgetItem* item = tree_->itemAt(point);
    if (!item)
        return;
    // The commands work on the selection, so the row under the pointer has to be selected before
    // the menu runs.
    tree_->setCurrentItem(item);
    emit stateChanged();
    // The menu is a child of this window, but owning it here deletes it after each use instead of
    // letting menus pile up until the window goes.
    std::unique_ptr<QMenu> menu(BuildContextMenu(item));
    menu->exec(tree_->viewport()->mapToGlobal(point));
}

void CDocManagerWnd::RunMenuCommand(int command)
{
    switch (command) {
    case kOpenOrExpand: OnOpenOrExpand(); break;
    case kCollapseOrDelete: OnCollapseOrDelete(); break;
    case kAddOrSaveAs: OnAddOrSaveAs(); break;
    default: break;
    }
}

void CDocManagerWnd::OnOpenOrExpand()
{
    const auto position = SelectedPosition();
    if (!position)
        return;
    if (!position->child) {
        QTreeWidgetItem* folder = ItemAt(*position);
        folder->setExpanded(!folder->isExpanded());
        return;
    }
    PostMessage(WindowMessage::DocManagerShowAttachment, 0, 0);
}

void CDocManagerWnd::OnCollapseOrDelete()
{
    const auto position = SelectedPosition();
    if (!position)
        return;
    if (!position->child)
        ItemAt(*position)->setExpanded(false);
    else if (model_.KindAt(*position) == ItemKind::Attachment)
        DeleteSelectedAttachment();
}

void CDocManagerWnd::OnAddOrSaveAs()
{
    const auto position = SelectedPosition();
    if (!position)
        return;
    // Folders and the "New Attachment" row both lead to adding; only a real attachment can be
    // saved.
    if (model_.KindAt(*position) == ItemKind::Attachment)
        SaveSelectedAttachmentAs();
    else
        AddAttachmentToClient();
}

// Finds the item, either the current one or the selected one, gets its file and shows it. Only
// when a file exists does the item become the current one. The mode is passed on to ShowFile.
void CDocManagerWnd::OnShowAttachment(int mode, bool redisplay)
{
    if (!practice_->HasRight(Attachments::kRightOpenReturn))
        return;
    std::string itemString;
    if (redisplay) {
        itemString = currentItem_;
    } else {
        const auto position = SelectedPosition();
        if (!position || !position->child)
            return;
        itemString = model_.ItemStringAt(*position);
        if (model_.KindAt(*position) == ItemKind::NewAttachment) {
            AddAttachmentToClient();
            return;
        }
    }
    const auto found = model_.FindItem(itemString);
    const AttachmentItem* attachment = found ? model_.Attachment(model_.NodeAt(*found).data) : nullptr;
    if (!attachment)
        return;
    // A copy, so that the item does not depend on the model's storage while RunClientReturn and
    // the display run.
    const AttachmentItem item = *attachment;

    std::string file;
    std::error_code error;
    // Zooming and resizing come through here again, so a copy still on disk is reused and the
    // client's return is not opened a second time.
    if (itemString == currentItem_ && std::filesystem::exists(currentTempPath_, error)) {
        file = currentTempPath_;
    } else {
        const std::string folder = ClientFolder(item.clientKey);
        const Attachments::ClientReturnResult result =
            Attachments::RunClientReturn(*practice_, unlocked_, item.clientKey, ClientAction::Show, item.key, folder);
        // Any other outcome leaves the pane as it was. A request that was done but did not succeed
        // shows a page saying so instead.
        if (result.outcome != ClientReturnOutcome::Done)
            return;
        if (result.succeeded)
            file = result.tempPath;
        else
            pane_->LoadHTML(Attachments::UnableToCreatePage(item.DisplayName(), folder));
    }
    if (file.empty() || !std::filesystem::exists(file, error))
        return;
    ShowFile(file, item, mode);

    currentItem_ = itemString;
    // The old file is removed only if the path has changed; with a reused file this would delete
    // the very copy on show.
    if (currentTempPath_ != file) {
        RemoveFile(currentTempPath_);
        currentTempPath_ = file;
    }
    emit stateChanged();
}

void CDocManagerWnd::ShowFile(const std::string& path, const AttachmentItem& item, int mode)
{
    const std::string fileName = GetFileNameFromPath(path.c_str(), true);
    const bool pdf = MiscDesktop::IsPdfFile(path);
    const bool picture = MiscDesktop::IsImageFile(path);
    if (pdf || picture) {
        // The pane reads the copy as a page file of its own: the program's
        // scheme serves nothing outside the temporary folder, and "file:"
        // stays off.
        if (!viewFile_.Write("docmgr" + std::to_string(++viewCount_) + "-" + fileName, ReadBytes(path),
                             "CDocManagerWnd::ShowFile"))
            return;
    }
    if (pdf) {
        pane_->Navigate(viewFile_.Path());
        return;
    }
    if (!picture) {
        // The pane shows only a page with a link for this type, so the copy of the previous
        // attachment is no longer needed.
        viewFile_.Release();
        pane_->LoadHTML(Attachments::OpenExternallyPage(item.DisplayName(), path));
        return;
    }
    if (mode == 0)
        fitMode_ = true;
    const int paneWidth = pane_->width();
    const int pictureWidth = QImageReader(QString::fromStdString(path)).size().width();
    // Mode 1 shows the picture unfitted, mode 2 fits it to the pane, and mode 0 fits it only if it
    // is too wide. In a pane 800 wide, a picture of 2000 is fitted to 800 - kFitMargin. A picture
    // whose size cannot be read has width -1 and is not fitted in mode 0.
    fitted_ = mode == 2 || (mode == 0 && fitMode_ && pictureWidth > paneWidth - kFitMargin);
    pane_->LoadHTML(Attachments::PicturePage(fileName, viewFile_.Name(), fitted_ ? paneWidth - kFitMargin : 0));
}

// The link serves only as a signal: what is opened is currentTempPath_, not a path taken from the
// address.
bool CDocManagerWnd::OnBeforeNavigate(const std::string& url)
{
    if (!StrStartsWithNoCase(url, Attachments::kOpenLinkPrefix))
        return false;
    // Only the types the import takes go to the desktop; others are saved.
    if (Attachments::IsOpenableExtension(Attachments::DocumentManager::GetFileExtension(currentTempPath_)))
        platform::ShellOpen(currentTempPath_);
    else
        platform::MessageBox("Use Save Attachment As to keep a copy of this file.", kCaption, platform::MB_OK);
    return true;
}

// Clears path and item together, so the next OnShowAttachment has to fetch a new file.
void CDocManagerWnd::ForgetCurrent()
{
    RemoveFile(currentTempPath_);
    currentTempPath_.clear();
    currentItem_.clear();
}

void CDocManagerWnd::PrintAttachment()
{
    if (!practice_->HasRight(Attachments::kRightPrintClient))
        return;
    pane_->PrintWithHeaderFooter({}, QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString());
}

void CDocManagerWnd::ZoomIn()
{
    if (!fitMode_)
        return;
    fitMode_ = false;
    // Asks for the opposite of what is on show. A wide picture that was fitted gets mode 1 and its
    // own size; a small one not fitted gets mode 2 and is widened to the pane. Neither mode
    // changes fitMode_, which was set just before.
    OnShowAttachment(fitted_ ? 1 : 2, true);
}

void CDocManagerWnd::ZoomOut()
{
    if (fitMode_)
        return;
    fitMode_ = true;
    // Reverses ZoomIn: the wide picture now unfitted gets mode 2, and the widened small one gets
    // mode 1.
    OnShowAttachment(fitted_ ? 1 : 2, true);
}

void CDocManagerWnd::AddAttachmentToClient()
{
    if (!practice_->HasRight(Attachments::kRightOpenReturn))
        return;
    auto position = SelectedPosition();
    if (!position) {
        platform::MessageBox("Select the client you wish to add to, and try again", kCaption, platform::MB_OK);
        return;
    }
    const std::size_t folder = position->folder;
    // SyncFolder deletes and remakes the rows below the folder, so the selection is moved to the
    // folder, which stays.
    if (position->child)
        Select({folder, std::nullopt});
    const std::string clientKey = model_.ClientKeyOf(folder);
    const Attachments::ClientReturnResult result =
        Attachments::RunClientReturn(*practice_, unlocked_, clientKey, ClientAction::Add);
    std::optional<std::size_t> shown;
    bool existed = false;
    for (const Tax::ClientAttachmentRec& entry : result.added) {
        const AttachmentItem item{entry.Name, entry.FileName, entry.Extension, clientKey};
        // An attachment already listed keeps its row, so adding it again makes no duplicate; its
        // index is still noted for showing it.
        if (const auto child = model_.FindChild(folder, item.ItemString())) {
            shown = child;
            existed = true;
            continue;
        }
        shown = model_.InsertAttachment(folder, item);
        existed = false;
    }
    if (!result.added.empty())
        SyncFolder(folder);
    // Only a single added attachment is shown at once. After adding three, the tree lists them and
    // the pane stays as it is.
    if (result.added.size() != 1 || !shown)
        return;
    // The existing entry may have new contents. Without this OnShowAttachment would reuse the old
    // temporary file if that item was the current one.
    if (existed)
        ForgetCurrent();
    Select({folder, shown});
    OnShowAttachment(0, false);
}

void CDocManagerWnd::DeleteSelectedAttachment()
{
    if (!practice_->HasRight(Attachments::kRightOpenReturn))
        return;
    const auto position = SelectedPosition();
    if (!position || !position->child) {
        platform::MessageBox("Select the attachment you wish to delete, and try again", kCaption, platform::MB_OK);
        return;
    }
    if (model_.KindAt(*position) != ItemKind::Attachment)
        return;
    const DocTreeModel::Node node = model_.NodeAt(*position);
    // MB_DEFBUTTON2 makes No the default, so pressing Enter by habit deletes nothing.
    if (platform::MessageBox("Do you wish to delete " + node.text + "?", kCaption,
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
        platform::IDYES)
        return;
    // Item and key string are copied while the node still exists; RemoveChild below takes it out
    // of the model.
    const AttachmentItem item = *model_.Attachment(node.data);
    const std::string itemString = model_.ItemString(node.data);
    const Attachments::ClientReturnResult result = Attachments::RunClientReturn(
        *practice_, unlocked_, model_.ClientKeyOf(position->folder), ClientAction::Delete, item.key);
    if (result.outcome != ClientReturnOutcome::Done)
        return;
    // The selection leaves the attachment's row before that row is deleted, and the model is
    // changed before SyncFolder redraws from it.
    Select({position->folder, std::nullopt});
    model_.RemoveChild(position->folder, *position->child);
    SyncFolder(position->folder);
    Select({position->folder, std::nullopt});
    if (StrEqualNoCase(itemString, currentItem_)) {
        // The pane leaves the page before its copy is released and the temporary file is removed.
        pane_->Navigate("about:blank");
        viewFile_.Release();
        ForgetCurrent();
    }
    emit stateChanged();
}

void CDocManagerWnd::SaveSelectedAttachmentAs()
{
    if (!practice_->HasRight(Attachments::kRightOpenReturn))
        return;
    const auto position = SelectedPosition();
    if (!position || !position->child) {
        platform::MessageBox("Select the attachment you wish to save, and try again", kCaption, platform::MB_OK);
        return;
    }
    const AttachmentItem* item = model_.Attachment(model_.NodeAt(*position).data);
    if (!item)
        return;
    const AttachmentItem copy = *item;
    // Saving changes neither the model nor the tree, so nothing is redrawn afterwards.
    Attachments::RunClientReturn(*practice_, unlocked_, copy.clientKey, ClientAction::SaveAs, copy.key);
}
