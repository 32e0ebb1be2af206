// The form pane of the forms view: the form toolbar over one form window
// showing one copy of the return. It turns the forms view's commands into
// work on the form window and tells the forms view beside it (the splitter
// view that holds it) what the explorer should follow.
#pragma once

#include <string>
#include <vector>

#include "modules/interface/FormRec.h"
#include "platform/ui/View.h"

class CFormBar;
class CFormWnd;
class CTaxModuleManager;
class IFormsViewServices;
class QLabel;

class CFormsView : public platform::ui::View {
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
    // The pane keeps at least this width; the explorer beside it gives way.
    static constexpr int kMinimumWidth = 300;

    explicit CFormsView(QWidget* parent = nullptr);
    ~CFormsView() override;

    // The module host whose copies the pane shows; without one it shows
    // only what was asked for.
    void SetModuleHost(CTaxModuleManager* host);
    // Kept, not owned; may be null.
    void SetServices(IFormsViewServices* services) { services_ = services; }

    // Shows the copy (copy 0: a new copy of the form), committing and closing
    // the one shown before; false (and the copy stays) when the entry being
    // typed was refused.
    bool ShowForm(const FormRequest& request);
    // Shows copy 1 of the return's main form (the federal module's first
    // required form).
    void ShowMainForm();
    // The last form asked for; an empty form name until one is.
    const FormRequest& GetRequestedForm() const { return request_; }
    std::string GetText() const;
    CFormWnd* GetFormWindow() const { return formWindow_; }
    CFormBar* GetFormBar() const { return formBar_; }

    // The commands of the form toolbar and the forms view's menu.
    void OnFormCommand(int id);
    // File > Print Form prints the shown copy, as the toolbar's print does;
    // Edit > Undo and Edit > Calculator.
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override;
    // Commands the form window posts here go the whole way of the forms
    // view (its document among them).
    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    // New Copy, Next and Previous as the shown copy allows, zoom by level.
    void UpdateFormBar();

    // Shows the return's main form when nothing was asked for yet.
    void OnInitialUpdate() override;
    // The return changed: a copy that is gone gives way to the main form.
    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

    // --- what the explorer asks, through the forms view ---
    FormRec ShownForm();
    bool CommitPendingEntry();
    void OpenForm(const FormRec& form);
    void StartQna(const FormRec& form, const std::string& script, const std::string& question, bool w2c);
    bool DeleteCopies(const std::vector<FormRec>& copies);
    void CopiesDeleted();
    // Quick entry of the copy over the pane; it then shows what was stored.
    void QuickEntry(const FormRec& copy);

protected:
    void OnDestroy() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool OnFieldEditCommand(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui);
    void Refresh();
    bool LoadRequested();
    // Commits and closes the copy shown; a refused entry keeps it unless
    // force is set (the pane goes).
    bool CloseShownCopy(bool force = false);
    void ShowCopyInTree();
    void Zoom(int step);
    // The forms view holding the pane (it passes on to the explorer), null
    // when the pane stands alone.
    platform::ui::Window* FormsSplitter() const;

    CFormBar* formBar_;
    QLabel* label_;
    CFormWnd* formWindow_;
    CTaxModuleManager* host_ = nullptr;
    IFormsViewServices* services_ = nullptr;
    FormRequest request_;
};
