// The forms view: shows a form copy of the open return in a form window (the
// facsimile drawn from the form's layout). The forms explorer tree beside it
// is not built yet.
#pragma once

#include <string>

#include "platform/ui/View.h"

class CFormWnd;
class CTaxModuleManager;
class QLabel;

class CFormsSplitterView : public platform::ui::View {
    Q_OBJECT

public:
    // A form copy of a module, as the application asks for it.
    struct FormRequest {
        std::string moduleName;
        std::string formName;
        int copy = 0;
        bool addHistory = false;
    };

    explicit CFormsSplitterView(QWidget* parent = nullptr);
    ~CFormsSplitterView() override;

    // The module host whose copies the view shows; without one the view shows
    // only what was asked for.
    void SetModuleHost(CTaxModuleManager* host);

    // Shows the copy (copy 0: a new copy of the form), committing and closing
    // the one shown before; false (and the copy stays) when the entry being
    // typed was refused.
    bool ShowForm(const FormRequest& request);
    // The last form asked for; an empty form name until one is.
    const FormRequest& GetRequestedForm() const { return request_; }
    // How often the forms tree was asked to reload.
    int GetTreeRefreshCount() const { return treeRefreshes_; }
    void RefreshTree();
    std::string GetText() const;
    CFormWnd* GetFormWindow() const { return formWindow_; }
    // Shows copy 1 of the return's main form (the federal module's first
    // required form).
    void ShowMainForm();

    // Shows the return's main form when nothing was asked for yet.
    void OnInitialUpdate() override;
    // The return changed: a copy that is gone gives way to the main form.
    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

protected:
    void OnDestroy() override;

private:
    void Refresh();
    bool LoadRequested();
    // Commits and closes the copy shown; a refused entry keeps it unless
    // force is set (the view goes).
    bool CloseShownCopy(bool force = false);

    QLabel* label_;
    CFormWnd* formWindow_;
    CTaxModuleManager* host_ = nullptr;
    FormRequest request_;
    int treeRefreshes_ = 0;
};
