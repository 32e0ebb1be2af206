#pragma once

#include <QIcon>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "forms/explorer/ExplorerTree.h"
#include "platform/ui/Window.h"

class CExpBar;
class CFormsTreeCtrl;
class CTaxModuleManager;
class ICalcForm;
class QMenu;
class QTreeWidgetItem;

namespace Explorer {
class IExplorerHost;
}

// The forms explorer: the explorer bar over a tree of every form of the
// open return by module and folder, with each form's copies and an "Add
// Copy" entry, and the attachments root. It follows copies added, deleted
// and retitled anywhere in the program through the messages below (sent on
// by the forms splitter view) and runs the commands on the caret entry.
class CFormsTreeView : public QWidget, public platform::ui::Window {
    Q_OBJECT

public:
    // Item data roles: the record index (-1 none), the entry kind, the image.
    static constexpr int kRecordRole = Qt::UserRole;
    static constexpr int kKindRole = Qt::UserRole + 2;
    static constexpr int kImageRole = Qt::UserRole + 3;
    static constexpr int kAttachmentKeyRole = Qt::UserRole + 4;

    // Messages of the commands.
    static constexpr const char* kCannotOpenDirectlyText =
        "The %s cannot be opened directly. This form requires additional entries on one of the related forms "
        "listed below. Please open one of the forms listed below through the forms view, make the necessary "
        "entries and this form will be automatically populated as needed.";
    static constexpr const char* kEnterDataFirstText =
        "You cannot open this form until you've entered data on your current form.";
    static constexpr const char* kNewAttachmentDeleteText = "You cannot delete the New Attachment item.";
    static constexpr const char* kDeleteAttachmentsText = "Do you wish to delete the selected attachments?";

    explicit CFormsTreeView(QWidget* parent = nullptr);
    ~CFormsTreeView() override;

    // Both must outlive the view.
    void SetModuleHost(CTaxModuleManager* host);
    void SetExplorerHost(Explorer::IExplorerHost* host) { explorerHost_ = host; }

    // Refills the filters from the modules and rebuilds (initial update, a
    // new return, states added or removed, a save). A rebuild of the same
    // return keeps the entries the user opened, the marks and the caret
    // where they still exist; another return's tree (and one whose caret
    // went) shows the shown form when `expand` asks.
    void Reload(bool sameReturn = false);
    void BuildTree(bool expand, bool sameReturn = true);
    // Makes the form's entry exist (at its place in print order) and refills
    // its copies.
    void SelectForm(const FormRec& record);
    // Refills the copies of every form whose copies changed (copies deleted
    // or added elsewhere in the program).
    void DropVanishedCopies();
    void RefreshCopyTitles();
    void ExpandToCurrentForm();
    // True when the copy stands in the tree afterwards.
    bool OnShowFormInTree(ICalcForm* copy);
    void OnCopyTitleChanged(ICalcForm* copy);
    void UpdateCommandState();
    // Lists the open return's attachments again under "Attachments".
    void RefreshAttachments();

    // The commands on the caret entry.
    void OnOpenCopy();
    void OnOpenQnA();
    void OnDeleteCopy();
    // The caret's copy in the quick-entry window (the field being typed is
    // committed first).
    void OnQuickEntry();

    // The entry whose record has the module, form and copy (the first four
    // levels, depth-first; a copy of 0 finds the form entry); null for none.
    QTreeWidgetItem* FindItem(const FormRec& record) const;
    // The record of an entry; null for the attachment entries.
    const FormRec* RecordOf(const QTreeWidgetItem* item) const;
    static Explorer::EntryKind KindOf(const QTreeWidgetItem* item);
    // The attachment key of an attachment entry; empty for others.
    static std::string AttachmentKeyOf(const QTreeWidgetItem* item);
    // The "Attachments" entry; null before the first build.
    QTreeWidgetItem* AttachmentsRoot() const;

    CFormsTreeCtrl* GetTreeCtrl() const { return tree_; }
    CExpBar* GetExplorerBar() const { return bar_; }
    const Explorer::CommandState& GetCommandState() const { return state_; }
    // The context menu for an entry as it would open (the caller owns it).
    QMenu* MakeContextMenu(QTreeWidgetItem* item);

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTreeWidgetItem* MakeItem(const Explorer::Entry& entry, QTreeWidgetItem* parent, int index = -1);
    void SetImage(QTreeWidgetItem* item, int image, int selectedImage);
    void FillCopies(QTreeWidgetItem* formItem);
    void UpdateFormImage(QTreeWidgetItem* formItem);
    void OnBarCommand(int id);
    void ShowContextMenu(QTreeWidgetItem* item, const QPoint& globalPos);
    bool OpenRelatedFormsInstead(const FormRec& record);
    void OpenAttachmentEntry(QTreeWidgetItem* entry);
    void DeleteAttachmentEntries(QTreeWidgetItem* caret);
    // The attachments changed here: the tree and the program's views follow.
    void AttachmentsChangedHere();
    // Which copies of the form the tree lists against what the module holds.
    bool CopiesChanged(QTreeWidgetItem* formItem) const;
    // An entry's name that outlives its item: its parent's, then its form
    // copy's module, form and copy, its attachment key, or its kind and text.
    std::string IdentityOf(const QTreeWidgetItem* item) const;

    CExpBar* bar_;
    CFormsTreeCtrl* tree_;
    CTaxModuleManager* host_ = nullptr;
    Explorer::IExplorerHost* explorerHost_ = nullptr;
    Explorer::Tree model_;
    Explorer::CommandState state_;
    std::map<int, QIcon> icons_;
};
