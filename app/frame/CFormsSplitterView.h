// The forms view: the forms explorer (the tree of every copy of the return)
// beside the form pane (CFormsView), which shows one copy in a form window
// under the form toolbar. The splitter between them keeps its width in the
// settings; the forms family's messages pass on to the pane they are for.
#pragma once

#include <string>
#include <vector>

#include "forms/explorer/ExplorerHost.h"
#include "platform/ui/View.h"

class CFormsTreeView;
class CFormsView;
class CTaxModuleManager;
class IFormsViewServices;
class QSplitter;

class CFormsSplitterView : public platform::ui::View, public Explorer::IExplorerHost {
    Q_OBJECT

public:
    explicit CFormsSplitterView(QWidget* parent = nullptr);
    ~CFormsSplitterView() override;

    // The module host whose copies the view shows; without one the view shows
    // only what was asked for.
    void SetModuleHost(CTaxModuleManager* host);
    // Kept, not owned; may be null.
    void SetServices(IFormsViewServices* services);

    // The form pane on the right.
    CFormsView* GetFormsView() const { return formsView_; }
    CFormsTreeView* GetTreeView() const { return tree_; }
    QSplitter* GetSplitter() const { return splitter_; }
    // How often the forms tree was asked to reload.
    int GetTreeRefreshCount() const { return treeRefreshes_; }
    // Rebuilds the explorer (modules or copies changed outside the view).
    void RefreshTree();
    // Makes the form's entry exist in the explorer (copy 0: where its first
    // copy belongs) and refills its copies, after copies were made or
    // removed elsewhere.
    void SelectForm(const FormRec& form);

    // The explorer's column: shown or hidden (0x839).
    void OnShowTree(int how);
    bool IsTreeShown() const;
    // The form pane's commands (print, preview, calculator, the field's
    // edit commands), then the document's.
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override;

    // The pane first, then the explorer, each shown as it was asked.
    void OnInitialUpdate() override;
    // The return changed: the pane follows, and the explorer is rebuilt.
    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

    // --- what the explorer asks of the view (the pane answers most) ---
    FormRec ShownForm() override;
    bool CommitPendingEntry() override;
    void OpenForm(const FormRec& form) override;
    void StartQna(const FormRec& form, const Explorer::QnaEntry& entry, bool w2c) override;
    bool DeleteCopies(const std::vector<FormRec>& copies) override;
    void CopiesDeleted() override;
    void HideTree() override;
    // Quick entry of the copy over the pane; the explorer then follows what
    // it stored.
    void QuickEntry(const FormRec& copy) override;

protected:
    // The pane goes first (it closes its copy and is remembered as the last
    // view opened).
    void OnDestroy() override;

private:
    QSplitter* splitter_;
    CFormsTreeView* tree_;
    CFormsView* formsView_;
    int treeRefreshes_ = 0;
    CTaxModuleManager* host_ = nullptr;
};
