// The Tools Center: a launcher page of the return's tools. Choosing one ends
// the dialog with its code; the caller starts the tool once it has closed.
// Close (or Escape) ends with IDOK and starts nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "reports/tools/ToolsList.h"

namespace Render {
class CHTMLWnd;
}
class QLabel;
class QPushButton;

namespace Reports {

class CToolsCenterDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1558;

    CToolsCenterDlg(std::vector<ToolEntry> tools, std::function<void()> help, QWidget* parent = nullptr);
    ~CToolsCenterDlg() override;

    bool OnInitDialog() override;
    // A link of the page: a tool's name ends the dialog with its code.
    void OnLink(const std::string& target);

    const std::vector<ToolEntry>& Tools() const { return tools_; }
    const std::string& PageText() const { return page_; }

private:
    std::vector<ToolEntry> tools_;
    std::function<void()> help_;
    std::string page_;
    QLabel* title_ = nullptr;
    Render::CHTMLWnd* html_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* helpButton_ = nullptr;
};

}  // namespace Reports
