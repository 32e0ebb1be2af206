// The forms explorer view. A placeholder until the forms tree and the form window are built: it shows which form copy was asked for.
#pragma once

#include <string>

#include "platform/ui/View.h"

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

    void ShowForm(const FormRequest& request);
    // The last form asked for; an empty form name until one is.
    const FormRequest& GetRequestedForm() const { return request_; }
    // How often the forms tree was asked to reload.
    int GetTreeRefreshCount() const { return treeRefreshes_; }
    void RefreshTree();
    std::string GetText() const;

private:
    void Refresh();

    QLabel* label_;
    FormRequest request_;
    int treeRefreshes_ = 0;
};
