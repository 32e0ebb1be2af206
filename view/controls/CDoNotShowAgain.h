// A message with OK (or Yes and No) and the check box "Don't display in the
// future"; the caller keeps the check box's answer in a setting of its own.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"
#include "view/controls/DoNotShowAgainLayout.h"

class QCheckBox;
class QLabel;
class QPushButton;

class CDoNotShowAgain : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 1181;
    static constexpr int kOkButton = 1;
    static constexpr int kYesButton = 6;
    static constexpr int kNoButton = 7;
    static constexpr int kCheckBox = 1544;
    static constexpr int kMessageControl = 1030;
    static constexpr int kIconId = 128;

    explicit CDoNotShowAgain(QWidget* parent = nullptr);

    // Set before DoModal.
    void SetMessage(const std::string& message) { message_ = message; }
    const std::string& GetMessage() const { return message_; }
    // Yes and No in place of OK: DoModal answers IDOK for Yes, IDCANCEL for No.
    void SetYesNo(bool yesNo) { yesNo_ = yesNo; }
    bool IsYesNo() const { return yesNo_; }
    // The check box's state once the dialog ended with OK, Yes or No.
    int GetSuppress() const { return suppress_; }

    // The layout the dialog took in OnInitDialog.
    const DoNotShowAgainLayout& Layout() const { return layout_; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void OnYes();
    void OnNo();
    void Apply(const DoNotShowAgainLayout& layout);

    QCheckBox* checkBox_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    std::string message_;
    int suppress_ = 0;
    bool yesNo_ = false;
    DoNotShowAgainLayout layout_ = DoNotShowAgainLayout::Template();
};
