#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class QLineEdit;
class QPushButton;

namespace Quorin {

// Sends the open return file to the support team with the key support
// e-mailed to the user. A key that does not check keeps the dialog open; with
// a valid key the file is uploaded once (whatever the outcome the dialog then
// closes, having told the user). Neither the key nor the file is logged.
class CSendReturnToSupportDlg : public platform::ui::Dialog {
public:
    static constexpr int IDD = 1866;
    static constexpr int kKeyBox = 1771;
    static constexpr int kPrompt = 1060;
    static constexpr const char* kInvalidKey = "Invalid Key";
    static constexpr const char* kSent = "Return sent to Quorin Support!";

    // `returnPath` is the open return's file (empty when not saved yet).
    CSendReturnToSupportDlg(QWidget* parent, std::string returnPath);
    ~CSendReturnToSupportDlg() override;

    void OnOK() override;

    QLineEdit* KeyBox() const { return keyBox_; }
    QPushButton* OkButton() const { return okButton_; }

protected:
    bool OnInitDialog() override;

private:
    void OnKeyChanged();
    // Uploads the return with the checked key value; tells the user.
    void Send(const std::string& keyValue);

    std::string returnPath_;
    QLineEdit* keyBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

}  // namespace Quorin
