// The firm choice of the sign-in when the account belongs to several firms:
// one entry per firm (practice, firm name, location, shown as plain text)
// with a radio button, the first chosen; Continue binds the chosen firm,
// Cancel and the close box give up the choice. The logic is PrepApiLogin's;
// a choice made without the user never shows the dialog.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class PrepApiLogin;
class QButtonGroup;

class CFirmChoiceDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 972;
    static constexpr const char* kPrompt =
        "We found preparer info from multiple practices based on the information you provided. Please select a "
        "practice to continue.";

    CFirmChoiceDlg(PrepApiLogin& login, QWidget* parent = nullptr);

    // Asks the service and shows the dialog when a choice is left to the user.
    int DoModal() override;
    void OnOK() override;
    void OnCancel() override;
    QButtonGroup* Choices() const { return choices_; }

private:
    void Build();

    PrepApiLogin& login_;
    QButtonGroup* choices_ = nullptr;
};
