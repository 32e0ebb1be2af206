// A question for loops over many items: Yes, Yes to All, No, No to All.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class QLabel;
class QPushButton;

class CYesNoAllDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 711;
    // DoModal answers the id of the button pressed.
    static constexpr int kYes = 6;
    static constexpr int kYesToAll = 1201;
    static constexpr int kNo = 7;
    static constexpr int kNoToAll = 1202;
    static constexpr int kMessageControl = 1203;

    explicit CYesNoAllDlg(QWidget* parent = nullptr);
    CYesNoAllDlg(const std::string& message, const std::string& title, QWidget* parent = nullptr);

    const std::string& GetMessage() const { return message_; }
    const std::string& GetTitle() const { return title_; }

protected:
    bool OnInitDialog() override;

private:
    void Build();

    std::string message_;
    std::string title_;
    QLabel* messageLabel_ = nullptr;
};
