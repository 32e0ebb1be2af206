// The E-File Center: the e-file commands of the preparer on one page of
// links. A link ends the dialog with its command, which the caller runs once
// the dialog has closed; Close (or Escape) ends it with IDOK.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Dialog.h"

namespace Render {
class CHTMLWnd;
}
class QLabel;
class QPushButton;

namespace EfileCenter {

class CEFileCenterDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 841;
    static constexpr int kTitle = 1117;
    static constexpr int kPage = 110;
    static constexpr int kHelp = 57670;

    // is1040: the open return is a 1040 (the refund status link); help: the
    // Help button.
    CEFileCenterDlg(bool is1040, std::function<void()> help, QWidget* parent = nullptr);
    ~CEFileCenterDlg() override;

    bool OnInitDialog() override;
    // A link of the page ends the dialog with its command; others are
    // ignored.
    void OnLink(const std::string& href);

    const std::string& PageText() const { return page_; }
    Render::CHTMLWnd* Page() const { return html_; }

private:
    bool is1040_;
    std::function<void()> help_;
    std::string page_;
    QLabel* title_ = nullptr;
    Render::CHTMLWnd* html_ = nullptr;
};

}  // namespace EfileCenter
