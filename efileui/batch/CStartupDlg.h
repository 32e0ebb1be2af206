// The small window over the program while a prepared e-file goes to the
// transfer service: the request blocks this thread, so the window says why
// the program does not answer.
#pragma once

#include <memory>
#include <string>

#include "efile/transfer/EfileTransfer.h"
#include "platform/ui/Dialog.h"

class QLabel;

namespace EfileBatch {

class CStartupDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 666;
    static constexpr int kText = 1142;
    static constexpr const char* kWaitText = "Please wait while Quorin submits your efile...";

    explicit CStartupDlg(QWidget* parent = nullptr);

    std::string Text() const;

protected:
    // Fills the text and centres the window on its parent.
    bool OnInitDialog() override;

private:
    QLabel* text_ = nullptr;
};

// The wait indicator of the transfer: a modeless CStartupDlg over `parent`
// for the time of one request, painted before the request blocks.
class StartupWait : public Efile::IWaitIndicator {
public:
    explicit StartupWait(QWidget* parent) : parent_(parent) {}
    ~StartupWait() override;
    void Show() override;
    void Hide() override;
    // The window while shown; null otherwise.
    CStartupDlg* Dialog() const { return dialog_.get(); }

private:
    QWidget* parent_;
    std::unique_ptr<CStartupDlg> dialog_;
};

}  // namespace EfileBatch
