// The Document Manager window: a tree of the practice's clients with the
// attachments kept in their return files, and a viewer pane showing the one
// selected. Each operation opens the client's return only for its length
// (RunClientReturn) and keeps the client's stored attachment list in step.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "attachments/docmanager/DocMgrReturn.h"
#include "attachments/docmanager/DocTreeModel.h"
#include "html/browser/PageFile.h"
#include "platform/ui/Window.h"

class CTaxBrowser;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace Attachments {
class IClientReturns;
}

class CDocManagerWnd : public QWidget, public platform::ui::Window {
    Q_OBJECT

public:
    static constexpr int kControlId = 328;
    static constexpr int kTreeId = 327;
    static constexpr int kPaneId = 329;
    // The tree's width; the pane takes the rest.
    static constexpr int kTreeWidth = 300;
    // A fitted picture is this much narrower than the pane.
    static constexpr int kFitMargin = 41;
    // Context-menu commands.
    static constexpr int kOpenOrExpand = 1010;
    static constexpr int kCollapseOrDelete = 1011;
    static constexpr int kAddOrSaveAs = 271;
    // Item data: the item string's index, the tree image and the one shown
    // while the item is selected.
    static constexpr int kDataRole = Qt::UserRole;
    static constexpr int kImageRole = Qt::UserRole + 1;
    static constexpr int kSelectedImageRole = Qt::UserRole + 2;

    // Null practice: the installed one (Attachments::ClientReturns()).
    explicit CDocManagerWnd(QWidget* parent = nullptr, std::shared_ptr<Attachments::IClientReturns> practice = {});
    ~CDocManagerWnd() override;

    // The operations of the toolbar and menu.
    void AddAttachmentToClient();
    void DeleteSelectedAttachment();
    void SaveSelectedAttachmentAs();
    void PrintAttachment();
    void ZoomIn();
    void ZoomOut();
    // Empties the tree and has a worker load the client list, which the
    // tree then shows (clientsDisplayed).
    void RefreshClients();
    // The client of the selected folder or of the selected item's folder;
    // empty without a selection.
    std::string GetSelectedClientKey() const;
    // The zoom commands apply to a picture shown; zoom in while fit mode is
    // on, zoom out while it is off.
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // The other commands want a selection: add and print any item, delete
    // and save as an attachment (not a folder, not "New Attachment").
    bool CanAddOrPrint() const;
    bool CanDeleteOrSaveAs() const;

    // The context menu for the item (its three commands, texts set and the
    // first two greyed for "New Attachment"); the caller owns it.
    QMenu* BuildContextMenu(QTreeWidgetItem* item);
    // Runs a context-menu command on the selection.
    void RunMenuCommand(int command);

    QTreeWidget* Tree() const { return tree_; }
    CTaxBrowser* Pane() const { return pane_; }
    const Attachments::DocTreeModel& Model() const { return model_; }
    const std::string& CurrentTempPath() const { return currentTempPath_; }
    const std::string& CurrentItemString() const { return currentItem_; }
    bool FitMode() const { return fitMode_; }
    bool Fitted() const { return fitted_; }
    // The page file the pane shows an attachment from; empty when none.
    const std::string& ViewedFileName() const { return viewFile_.Name(); }
    // The folder this window writes a client's viewer copies to (private).
    std::string ClientFolder(const std::string& clientKey);

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

signals:
    // The tree was rebuilt from the client list.
    void clientsDisplayed();
    // The selection or the shown attachment changed (toolbar state).
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Mailbox;

    // The selected item's place in the model; none without a selection.
    std::optional<Attachments::DocTreeModel::Position> SelectedPosition() const;
    QTreeWidgetItem* ItemAt(const Attachments::DocTreeModel::Position& position) const;
    void Select(const Attachments::DocTreeModel::Position& position);
    // The folder's row made again from the model (its children, images).
    void SyncFolder(std::size_t folder);
    void RebuildTree();
    void OnDisplayClients();
    void OnExpanding(QTreeWidgetItem* item);
    void OnClickTree(QTreeWidgetItem* item);
    void OnContextMenu(const QPoint& point);
    void OnOpenOrExpand();
    void OnCollapseOrDelete();
    void OnAddOrSaveAs();
    // Display mode 0 normal, 1 natural size, 2 fitted; redisplay shows the
    // current attachment again.
    void OnShowAttachment(int mode, bool redisplay);
    bool OnBeforeNavigate(const std::string& url);
    void ShowFile(const std::string& path, const Attachments::AttachmentItem& item, int mode);
    void ForgetCurrent();

    std::shared_ptr<Attachments::IClientReturns> practice_;
    std::shared_ptr<Mailbox> mailbox_;
    CTaxBrowser* pane_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    Attachments::DocTreeModel model_;
    Attachments::UnlockedReturns unlocked_;
    Html::PageFile viewFile_;
    std::string rootFolder_;
    std::vector<std::string> clientFolders_;
    std::string currentTempPath_;
    std::string currentItem_;
    unsigned viewCount_ = 0;
    bool fitted_ = false;
    bool fitMode_ = false;
    bool online_ = false;
    bool rebuilding_ = false;
};
