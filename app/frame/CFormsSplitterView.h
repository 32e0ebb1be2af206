// The forms view: the forms explorer (the tree of every copy of the return)
// beside the form pane, which shows one copy in a form window under the form
// toolbar. The splitter between them keeps its width in the settings.
#pragma once

#include <string>
#include <vector>

#include "forms/explorer/ExplorerHost.h"
#include "platform/ui/View.h"

class CFormBar;
class CFormWnd;
class CFormsTreeView;
class CTaxModuleManager;
class ICalcForm;
class IFormsViewServices;
class QLabel;
class QSplitter;

class CFormsSplitterView : public platform::ui::View, public Explorer::IExplorerHost {
    Q_OBJECT

public:
    // A form copy of a module, as the application asks for it.
    struct FormRequest {
        std::string moduleName;
        std::string formName;
        int copy = 0;
        bool addHistory = false;
    };

    // Unavailable commands say so.
    static constexpr const char* kNotAvailableText = "This command is not available yet.";

    explicit CFormsSplitterView(QWidget* parent = nullptr);
    ~CFormsSplitterView() override;

    // The module host whose copies the view shows; without one the view shows
    // only what was asked for.
    void SetModuleHost(CTaxModuleManager* host);
    // Kept, not owned; may be null.
    void SetServices(IFormsViewServices* services) { services_ = services; }

    // Shows the copy (copy 0: a new copy of the form), committing and closing
    // the one shown before; false (and the copy stays) when the entry being
    // typed was refused.
    bool ShowForm(const FormRequest& request);
    // The last form asked for; an empty form name until one is.
    const FormRequest& GetRequestedForm() const { return request_; }
    // How often the forms tree was asked to reload.
    int GetTreeRefreshCount() const { return treeRefreshes_; }
    // Rebuilds the explorer (modules or copies changed outside the view).
    void RefreshTree();
    std::string GetText() const;
    CFormWnd* GetFormWindow() const { return formWindow_; }
    CFormsTreeView* GetTreeView() const { return tree_; }
    CFormBar* GetFormBar() const { return formBar_; }
    QSplitter* GetSplitter() const { return splitter_; }

    // The explorer's column: shown or hidden (0x839).
    void OnShowTree(int how);
    bool IsTreeShown() const;
    // The commands of the form toolbar and the forms view's menu.
    void OnFormCommand(int id);
    // File > Print Form prints the shown copy, as the toolbar's print does;
    // Edit > Undo and Edit > Calculator.
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override;
    // New Copy, Next and Previous as the shown copy allows, zoom by level.
    void UpdateFormBar();
    // Shows copy 1 of the return's main form (the federal module's first
    // required form).
    void ShowMainForm();

    // Shows the return's main form when nothing was asked for yet.
    void OnInitialUpdate() override;
    // The return changed: a copy that is gone gives way to the main form.
    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

    // --- what the explorer asks of the view ---
    FormRec ShownForm() override;
    bool CommitPendingEntry() override;
    void OpenForm(const FormRec& form) override;
    void StartQna(const FormRec& form, const Explorer::QnaEntry& entry, bool w2c) override;
    bool DeleteCopies(const std::vector<FormRec>& copies) override;
    void CopiesDeleted() override;
    void HideTree() override;
    // Quick entry of the copy over the view; the view then shows what it
    // stored.
    void QuickEntry(const FormRec& copy) override;

protected:
    void OnDestroy() override;

private:
    bool OnFieldEditCommand(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui);
    void Refresh();
    bool LoadRequested();
    // Commits and closes the copy shown; a refused entry keeps it unless
    // force is set (the view goes).
    bool CloseShownCopy(bool force = false);
    void ShowCopyInTree();
    void Zoom(int step);

    QSplitter* splitter_;
    CFormsTreeView* tree_;
    QWidget* formPane_;
    CFormBar* formBar_;
    QLabel* label_;
    CFormWnd* formWindow_;
    CTaxModuleManager* host_ = nullptr;
    IFormsViewServices* services_ = nullptr;
    FormRequest request_;
    int treeRefreshes_ = 0;
};
